// The edit view's composition: display sizes at every zoom step, the
// checkerboard, and layers merged through the tables against a plain
// per-pixel reference at every zoom step.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "BlendMode.h"
#include "OVLayer.h"
#include "QuorinImage16.h"
#include "ViewCompose.h"
#include "ZoomableView.h"

namespace {

TEST(ViewCompose, DisplaySizeAtEveryZoomStep)
{
    // 600 x 400 source pixels at each of the sixteen steps, worked out by
    // hand (times the ratio, plus one half, cut).
    const wxSize want[CZoomableView::kRatioCount] = {
        {60, 40},     {150, 100},   {200, 133},   {300, 200},   {400, 267},   {600, 400},
        {1200, 800},  {1800, 1200}, {2400, 1600}, {3000, 2000}, {3600, 2400}, {4200, 2800},
        {4800, 3200}, {5400, 3600}, {6000, 4000}, {12000, 8000}};
    for (int i = 0; i < CZoomableView::kRatioCount; ++i)
        EXPECT_EQ(CViewCompose::DisplaySize(wxSize(600, 400), CZoomableView::kRatioSet[i]), want[i]) << i;
    EXPECT_EQ(CViewCompose::DisplaySize(wxSize(3, 2), 0.1), wxSize(1, 1)) << "never below one pixel";
    EXPECT_EQ(CViewCompose::DisplaySize(wxSize(7, 5), 1.0 + 1e-12), wxSize(7, 5));
}

TEST(ViewCompose, CheckerboardOfEightPixelCells)
{
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(20, 17));
    CViewCompose::FillChecker(&image);
    struct Case {
        unsigned x, y;
        uint16_t v;
    };
    const Case cases[] = {{0, 0, 0xF0F0}, {7, 7, 0xF0F0}, {8, 0, 0xA0A0}, {0, 8, 0xA0A0},
                          {8, 8, 0xF0F0}, {15, 0, 0xA0A0}, {16, 0, 0xF0F0}, {19, 16, 0xF0F0}};
    for (const Case& c : cases) {
        const CPixel16 p = image.GetRow(c.y)[c.x];
        EXPECT_TRUE(p.r == c.v && p.g == c.v && p.b == c.v && p.a == 0xFFFF) << c.x << "," << c.y;
    }
}

// Hand-worked merges: opacity weighting, the 2 x 2 mean, a transparent
// pixel, the first-row rule and the display limit.
TEST(ViewCompose, PinnedMerges)
{
    COVLayer layer;
    ASSERT_TRUE(layer.m_Bmp.Create(2, 2));
    CPixel16* p = layer.m_Bmp.GetBuffer();
    p[0] = {0, 0, 0, 65535};
    p[1] = {100, 100, 100, 65535};
    p[2] = {200, 200, 200, 65535};
    p[3] = {301, 301, 301, 65535};

    // Reduced to one pixel: (0 + 100 + 200 + 301) / 4 = 150, full weight.
    CQuorinImage16 one;
    ASSERT_TRUE(one.Create(1, 1));
    CViewCompose::FillChecker(&one);
    CViewCompose::MergeLayer(&one, layer, wxRect(0, 0, 2, 2), 0.5);
    EXPECT_EQ(one.GetBuffer()[0].g, 150);

    // White at opacity 128 over the light grey: w = 128 x 255 / 255 = 128,
    // 61680 + (65535 - 61680) x 128 / 255 = 61680 + 1935.
    for (int i = 0; i < 4; ++i)
        p[i] = {65535, 65535, 65535, 65535};
    layer.m_nOpacity = 128;
    CQuorinImage16 shown;
    ASSERT_TRUE(shown.Create(16, 1));
    CViewCompose::FillChecker(&shown);
    CViewCompose::MergeLayer(&shown, layer, wxRect(0, 0, 16, 1), 1.0);
    EXPECT_EQ(shown.GetBuffer()[0].r, 63615);
    EXPECT_EQ(shown.GetBuffer()[1].r, 63615);
    EXPECT_EQ(shown.GetBuffer()[2].r, 0xF0F0) << "right of the layer nothing is merged";

    // An alpha below 256 weighs nothing when enlarging.
    layer.m_nOpacity = 255;
    p[0].a = 255;
    CViewCompose::FillChecker(&shown);
    CViewCompose::MergeLayer(&shown, layer, wxRect(0, 0, 16, 1), 1.0);
    EXPECT_EQ(shown.GetBuffer()[0].r, 0xF0F0);
    EXPECT_EQ(shown.GetBuffer()[1].r, 0xFFFF);

    // A layer starting at (1, 1), enlarged twice: display row 1 lies half a
    // row above it and shows its first row; display column 1 lies half a
    // column left of it and shows nothing.
    p[0].a = 65535;
    layer.m_x = 1;
    layer.m_y = 1;
    CQuorinImage16 big;
    ASSERT_TRUE(big.Create(8, 8));
    CViewCompose::FillChecker(&big);
    CViewCompose::MergeLayer(&big, layer, wxRect(0, 0, 4, 4), 2.0);
    EXPECT_EQ(big.GetRow(0)[2].r, 0xF0F0);
    EXPECT_EQ(big.GetRow(1)[2].r, 0xFFFF);
    EXPECT_EQ(big.GetRow(2)[1].r, 0xF0F0);
    EXPECT_EQ(big.GetRow(2)[2].r, 0xFFFF);

    // A layer placed as far out as an int goes shows nothing.
    for (int far : {INT_MIN, INT_MAX}) {
        layer.m_x = far;
        layer.m_y = 0;
        CViewCompose::FillChecker(&big);
        CViewCompose::MergeLayer(&big, layer, wxRect(0, 0, 4, 4), 2.0);
        EXPECT_EQ(big.GetRow(2)[2].r, 0xF0F0) << far;
    }

    // A display wider than 4000 pixels shows only the checkerboard.
    CQuorinImage16 wide;
    ASSERT_TRUE(wide.Create(4001, 1));
    CViewCompose::FillChecker(&wide);
    layer.m_x = layer.m_y = 0;
    CViewCompose::MergeLayer(&wide, layer, wxRect(0, 0, 2, 1), 2000.5);
    EXPECT_EQ(wide.GetBuffer()[0].r, 0xF0F0);
}

// The layer position a display position shows, worked out with integers:
// document position = origin + d x visible / display (exact when the
// display is visible x ratio), then the rules of the two tables.
int Source(int d, int visible, int display, int origin, int start, int size, bool firstRow)
{
    const int num = d * visible + (origin - start) * display;  // c x display
    int c0 = num >= 0 ? num / display : -((-num + display - 1) / display);
    if (num < 0 && num % display == 0)
        --c0;  // a negative whole position also steps one down
    if (firstRow && c0 == -1)
        return 0;
    return c0 < 0 || c0 >= size ? -1 : c0;
}

void ReferenceMerge(CQuorinImage16& display, const COVLayer& layer, const wxRect& visible, double ratio)
{
    const CQuorinImage16& bmp = layer.m_Bmp;
    const int dw = int(display.m_nWidth), dh = int(display.m_nHeight);
    for (int y = 0; y < dh; ++y) {
        const int r0 = Source(y, visible.height, dh, visible.y, layer.m_y, int(bmp.m_nHeight), true);
        if (r0 < 0)
            continue;
        const int r1 = std::min(r0 + 1, int(bmp.m_nHeight) - 1);
        for (int x = 0; x < dw; ++x) {
            const int c0 = Source(x, visible.width, dw, visible.x, layer.m_x, int(bmp.m_nWidth), false);
            if (c0 < 0)
                continue;
            const int c1 = std::min(c0 + 1, int(bmp.m_nWidth) - 1);
            CPixel16 top;
            int w;
            if (ratio >= 1.0) {
                top = bmp.GetRow(unsigned(r0))[c0];
                w = layer.m_nOpacity * (top.a >> 8) / 255;
            } else {
                const CPixel16 q[4] = {bmp.GetRow(unsigned(r0))[c0], bmp.GetRow(unsigned(r0))[c1],
                                       bmp.GetRow(unsigned(r1))[c0], bmp.GetRow(unsigned(r1))[c1]};
                top.b = uint16_t((q[0].b + q[1].b + q[2].b + q[3].b) / 4);
                top.g = uint16_t((q[0].g + q[1].g + q[2].g + q[3].g) / 4);
                top.r = uint16_t((q[0].r + q[1].r + q[2].r + q[3].r) / 4);
                top.a = uint16_t((q[0].a + q[1].a + q[2].a + q[3].a) / 4);
                w = layer.m_nOpacity * top.a / 65535;
            }
            if (w == 0)
                continue;
            CPixel16& d = display.GetRow(unsigned(y))[x];
            CPixel16 out = d;
            BlendPixel(&d, &top, &out, layer.m_nBlendMode);
            d.b = uint16_t(d.b + (out.b - d.b) * w / 255);
            d.g = uint16_t(d.g + (out.g - d.g) * w / 255);
            d.r = uint16_t(d.r + (out.r - d.r) * w / 255);
        }
    }
}

bool FillRandom(COVLayer& layer, unsigned w, unsigned h, unsigned seed)
{
    if (!layer.m_Bmp.Create(w, h))
        return false;
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < layer.m_Bmp.m_nTotalPixel; ++i)
        layer.m_Bmp.GetBuffer()[i] = {uint16_t(rng()), uint16_t(rng()), uint16_t(rng()),
                                      uint16_t(i % 3 == 0 ? 65535 : rng())};
    return true;
}

TEST(ViewCompose, TablesGiveThePerPixelReferenceAtEveryZoomStep)
{
    COVLayer back, top;
    ASSERT_TRUE(FillRandom(back, 90, 70, 1));
    ASSERT_TRUE(FillRandom(top, 37, 29, 2));
    top.m_x = -3;
    top.m_y = 5;
    top.m_nOpacity = 180;
    top.m_nBlendMode = 5;  // multiply
    const wxRect visible(6, 4, 60, 60);
    int compared = 0;
    for (double ratio : CZoomableView::kRatioSet) {
        const wxSize size = CViewCompose::DisplaySize(visible.GetSize(), ratio);
        ASSERT_NEAR(size.x, 60 * ratio, 1e-6) << "the display is the visible part times the ratio";
        CQuorinImage16 fast, plain;
        ASSERT_TRUE(fast.Create(unsigned(size.x), unsigned(size.y)));
        ASSERT_TRUE(plain.Create(unsigned(size.x), unsigned(size.y)));
        CViewCompose::FillChecker(&fast);
        CViewCompose::FillChecker(&plain);
        for (const COVLayer* layer : {&back, &top}) {
            CViewCompose::MergeLayer(&fast, *layer, visible, ratio);
            ReferenceMerge(plain, *layer, visible, ratio);
        }
        ASSERT_EQ(std::memcmp(fast.GetBuffer(), plain.GetBuffer(), size_t(fast.m_nbyteSize)), 0) << ratio;
        ++compared;
    }
    EXPECT_EQ(compared, CZoomableView::kRatioCount);
}

} // namespace

namespace {

// The tab tip: longer side 200, alpha min(255, 512 x (h - i) / h) by row.
TEST(ViewCompose, ThumbnailOfTheViewFadesOutInItsLowerHalf)
{
    CQuorinImage8 view, thumb;
    EXPECT_FALSE(CViewCompose::MakeThumbnail(view, &thumb));
    ASSERT_TRUE(view.Create(400, 100));
    for (uint32_t i = 0; i < view.m_nTotalPixel; ++i)
        view.GetBuffer()[i] = {10, 20, 30, 255};
    ASSERT_TRUE(CViewCompose::MakeThumbnail(view, &thumb));
    ASSERT_EQ(thumb.m_nWidth, 200u);
    ASSERT_EQ(thumb.m_nHeight, 50u);
    struct Case {
        unsigned row;
        uint8_t alpha;
    };
    const Case cases[] = {{0, 255}, {25, 255}, {26, 245}, {49, 10}};
    for (const Case& c : cases) {
        const CPixel8 p = thumb.GetRow(c.row)[100];
        EXPECT_EQ(p.a, c.alpha) << c.row;
        EXPECT_TRUE(p.b == 10 && p.g == 20 && p.r == 30) << c.row;
    }
    ASSERT_TRUE(view.Create(50, 120));
    ASSERT_TRUE(CViewCompose::MakeThumbnail(view, &thumb));
    EXPECT_EQ(thumb.m_nWidth, 83u) << "50 x 200 / 120, cut";
    EXPECT_EQ(thumb.m_nHeight, 200u);
}

} // namespace
