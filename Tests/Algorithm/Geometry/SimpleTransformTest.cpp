#include <gtest/gtest.h>

#include <cstring>

#include "../PictureFixture.h"
#include "SimpleTransform.h"

namespace {

// The columns and rows of the source that each result pixel shows, row by
// row, read from the tags.
std::vector<std::pair<int, int>> Origins(const CQuorinImage16& img)
{
    std::vector<std::pair<int, int>> out;
    for (unsigned y = 0; y < img.m_nHeight; ++y)
        for (unsigned x = 0; x < img.m_nWidth; ++x)
            out.emplace_back(img.GetRow(y)[x].b, img.GetRow(y)[x].g);
    return out;
}

using Origin = std::vector<std::pair<int, int>>;

} // namespace

TEST(SimpleTransformTest, QuarterTurnsAndMirrorsOfASmallPicture)
{
    // The 3 x 2 picture   a b c      turned right:  d a    turned left:  c f
    //                     d e f                     e b                  b e
    //                                               f c                  a d
    // with a = (0, 0), b = (1, 0), c = (2, 0), d = (0, 1), e = (1, 1), f = (2, 1).
    const std::pair<int, int> a{0, 0}, b{1, 0}, c{2, 0}, d{0, 1}, e{1, 1}, f{2, 1};
    struct Case {
        const char* name;
        bool (CSimpleTransform::*op)(CQuorinImage16*);
        unsigned w, h;
        Origin expected;
    } cases[] = {
        {"right", &CSimpleTransform::RotateRight, 2, 3, {d, a, e, b, f, c}},
        {"left", &CSimpleTransform::RotateLeft, 2, 3, {c, f, b, e, a, d}},
        {"horizontal", &CSimpleTransform::FlipHorizon, 3, 2, {c, b, a, f, e, d}},
        {"vertical", &CSimpleTransform::FlipVertical, 3, 2, {d, e, f, a, b, c}},
    };
    for (const Case& k : cases) {
        CQuorinImage16 img;
        FillTagged(img, 3, 2, 1234);
        CSimpleTransform t;
        ASSERT_TRUE((t.*k.op)(&img)) << k.name;
        EXPECT_EQ(img.m_nWidth, k.w) << k.name;
        EXPECT_EQ(img.m_nHeight, k.h) << k.name;
        EXPECT_EQ(Origins(img), k.expected) << k.name;
        EXPECT_EQ(At(img, 0, 0).a, 1234) << k.name;
    }
}

TEST(SimpleTransformTest, ChannelFormsMatchTheImageForms)
{
    // A plane of 150 x 70 (more than two turning tiles each way) transformed
    // like an image whose blue word holds the same values.
    auto value = [](int x, int y) { return uint8_t(x * 7 + y * 13); };
    using ImageOp = bool (CSimpleTransform::*)(CQuorinImage16*);
    using PlaneOp = bool (CSimpleTransform::*)(CChannel8*);
    const std::pair<ImageOp, PlaneOp> ops[] = {
        {&CSimpleTransform::RotateRight, &CSimpleTransform::RotateRight},
        {&CSimpleTransform::RotateLeft, &CSimpleTransform::RotateLeft},
        {&CSimpleTransform::FlipHorizon, &CSimpleTransform::FlipHorizon},
        {&CSimpleTransform::FlipVertical, &CSimpleTransform::FlipVertical},
    };
    for (const auto& op : ops) {
        CQuorinImage16 img;
        FillWith(img, 150, 70, [&](int x, int y) { return CPixel16{value(x, y), 0, 0, 0}; });
        CChannel8 ch;
        FillChannel(ch, 150, 70, value);
        CSimpleTransform t;
        ASSERT_TRUE((t.*op.first)(&img));
        ASSERT_TRUE((t.*op.second)(&ch));
        ASSERT_EQ(ch.m_nWidth, img.m_nWidth);
        ASSERT_EQ(ch.m_nHeight, img.m_nHeight);
        for (uint32_t i = 0; i < ch.m_nbyteSize; ++i)
            ASSERT_EQ(ch.GetBuffer()[i], img.GetBuffer()[i].b) << i;
    }
}

TEST(SimpleTransformTest, FourTurnsOrTwoFlipsRestoreThePicture)
{
    ScopedHelpers helpers(8);
    CQuorinImage16 original, img;
    FillRandom(original, 133, 71, 5);
    img.DuplicateFrom(&original);
    CSimpleTransform t;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(t.RotateRight(&img));
    EXPECT_TRUE(SameBytes(original, img));
    ASSERT_TRUE(t.RotateLeft(&img));
    ASSERT_TRUE(t.RotateRight(&img));
    EXPECT_TRUE(SameBytes(original, img));
    ASSERT_TRUE(t.FlipHorizon(&img));
    ASSERT_TRUE(t.FlipHorizon(&img));
    ASSERT_TRUE(t.FlipVertical(&img));
    ASSERT_TRUE(t.FlipVertical(&img));
    EXPECT_TRUE(SameBytes(original, img));
}

TEST(SimpleTransformTest, CropKeepsTheInclusiveRectangleAndRefusesWhatIsOutside)
{
    struct Case {
        wxRect rect;
        bool ok;
        int x, y, w, h;  // the expected result: its first source pixel and size
    } cases[] = {
        {wxRect(2, 1, 3, 2), true, 2, 1, 4, 3},
        {wxRect(5, 3, -3, -2), true, 2, 1, 4, 3},   // extents counted from the other corner
        {wxRect(0, 0, 9, 5), true, 0, 0, 10, 6},    // the whole picture
        {wxRect(9, 5, 0, 0), true, 9, 5, 1, 1},     // one pixel
        {wxRect(0, 0, 10, 5), false, 0, 0, 0, 0},   // one column too wide
        {wxRect(-1, 0, 3, 3), false, 0, 0, 0, 0},
        {wxRect(1, 1, -2, 0), false, 0, 0, 0, 0},  // reaches column -1
        {wxRect(3, 6, 0, 0), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CQuorinImage16 img;
        FillTagged(img, 10, 6);
        CChannel8 ch;
        FillChannel(ch, 10, 6, [](int x, int y) { return uint8_t(10 * y + x); });
        CSimpleTransform t;
        EXPECT_EQ(t.Crop(&img, c.rect), c.ok);
        EXPECT_EQ(t.Crop(&ch, c.rect), c.ok);
        if (!c.ok) {
            // A refused crop leaves the target alone.
            EXPECT_EQ(img.m_nWidth, 10u);
            EXPECT_EQ(ch.m_nWidth, 10u);
            continue;
        }
        ASSERT_EQ(int(img.m_nWidth), c.w);
        ASSERT_EQ(int(img.m_nHeight), c.h);
        ASSERT_EQ(int(ch.m_nWidth), c.w);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                EXPECT_TRUE(SamePixel(At(img, x, y), Tagged(c.x + x, c.y + y)));
                EXPECT_EQ(ch.GetRow(unsigned(y))[x], 10 * (c.y + y) + c.x + x);
            }
    }
}

TEST(SimpleTransformTest, EmptyTargetsAreRefused)
{
    CQuorinImage16 img;
    CChannel8 ch;
    CSimpleTransform t;
    EXPECT_FALSE(t.RotateRight(&img));
    EXPECT_FALSE(t.FlipVertical(&ch));
    EXPECT_FALSE(t.Crop(&img, wxRect(0, 0, 0, 0)));
    EXPECT_FALSE(t.FreeCrop(&img));
    EXPECT_FALSE(t.RotateLeft(static_cast<CQuorinImage16*>(nullptr)));
}

TEST(SimpleTransformTest, AffineFitsMissTheCornerTheyLeaveOut)
{
    // A parallelogram is met by all four fits; moving corner 3 from (10, 10)
    // to (12, 14) misses by 2 + 4 wherever each fit puts the corner it does
    // not use.
    const wxPoint square[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    const wxPoint skew[4] = {{0, 0}, {10, 0}, {0, 10}, {12, 14}};
    using Fit = double (*)(const wxPoint*, double&, double&, double&, double&, double&, double&);
    const Fit fits[] = {CaculatePerspective012, CaculatePerspective013, CaculatePerspective023,
                        CaculatePerspective123};
    for (Fit fit : fits) {
        double a, b, c, d, e, f;
        EXPECT_DOUBLE_EQ(fit(square, a, b, c, d, e, f), 0);
        EXPECT_DOUBLE_EQ(fit(skew, a, b, c, d, e, f), 6);
    }
    double a, b, c, d, e, f;
    CaculatePerspective123(skew, a, b, c, d, e, f);
    // Through corners 1, 2, 3: the unit square's (0, 0) lands at (-2, -4).
    EXPECT_DOUBLE_EQ(c, -2);
    EXPECT_DOUBLE_EQ(f, -4);
    EXPECT_DOUBLE_EQ(a * 1 + b * 0 + c, 10);
    EXPECT_DOUBLE_EQ(d * 0 + e * 1 + f, 10);
}

TEST(SimpleTransformTest, FourCornerCropSizeIsTheMeanOfOppositeEdges)
{
    CSimpleTransform t;
    // Top edge 10, bottom edge 20 (mean 15); left edge 5, right edge
    // hypot(10, 5) = 11.18 (mean 8.09, rounded 8).
    const wxPoint corners[4] = {{0, 0}, {10, 0}, {0, 5}, {20, 5}};
    t.FCCaculateSize(corners);
    EXPECT_EQ(t.m_nWidth, 15);
    EXPECT_EQ(t.m_nHeight, 8);
}

TEST(SimpleTransformTest, FourCornerCropOfAnAlignedRectangleCopiesItOpaque)
{
    // Corners on a 10 x 10 square of a 20 x 20 picture: output pixel (j, i)
    // lands on source pixel (j, i), whose colour it takes with full alpha
    // whatever the source alpha. The blended maps put some positions a
    // rounding error past the pixel, which then takes 1/256 of its
    // neighbour (1000 apart in red).
    CQuorinImage16 img;
    FillTagged(img, 20, 20, 300);
    const wxPoint corners[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    CSimpleTransform t;
    t.FCCaculateParam(corners);
    t.FCCaculateSize(corners);
    ASSERT_TRUE(t.FreeCrop(&img));
    ASSERT_EQ(img.m_nWidth, 10u);
    ASSERT_EQ(img.m_nHeight, 10u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const CPixel16 p = At(img, x, y), expected = Tagged(x, y);
            EXPECT_EQ(p.b, expected.b) << x << "," << y;
            EXPECT_EQ(p.g, expected.g) << x << "," << y;
            EXPECT_NEAR(p.r, expected.r, 1000 / 256 + 2) << x << "," << y;
            EXPECT_EQ(p.a, 65535);
        }
}

TEST(SimpleTransformTest, FourCornerCropBlendsBetweenPixels)
{
    // Stretched to twice the width, every odd column lies halfway between
    // two source columns: (1000 + 2001) / 2 truncated.
    CQuorinImage16 img;
    FillWith(img, 20, 20, [](int x, int) { return CPixel16{uint16_t(1000 * (x + 1) + x), 0, 0, 0}; });
    const wxPoint corners[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    CSimpleTransform t;
    t.FCCaculateParam(corners);
    t.m_nWidth = 20;
    t.m_nHeight = 10;
    ASSERT_TRUE(t.FreeCrop(&img));
    EXPECT_EQ(At(img, 0, 3).b, 1000);
    EXPECT_EQ(At(img, 1, 3).b, (1000 + 2001) / 2);
    EXPECT_EQ(At(img, 2, 3).b, 2001);
    EXPECT_EQ(At(img, 5, 3).b, (3002 + 4003) / 2);
}

TEST(SimpleTransformTest, FourCornerCropRefusesTinyResultsAndSources)
{
    struct Case {
        int side;          // corners on a side x side square
        unsigned srcW, srcH;
        bool ok;
    } cases[] = {
        {5, 20, 20, true},
        {4, 20, 20, false},
        {5, 1, 20, false},  // a source one pixel wide has no 2 x 2 block
        {5, 20, 1, false},
        {5, 2, 2, true},
    };
    for (const Case& c : cases) {
        CQuorinImage16 img;
        FillTagged(img, c.srcW, c.srcH);
        const wxPoint corners[4] = {{0, 0}, {c.side, 0}, {0, c.side}, {c.side, c.side}};
        CSimpleTransform t;
        t.FCCaculateParam(corners);
        t.FCCaculateSize(corners);
        EXPECT_EQ(t.FreeCrop(&img), c.ok) << c.side << " " << c.srcW << "x" << c.srcH;
        if (c.ok) {
            EXPECT_EQ(int(img.m_nWidth), c.side);
            for (uint32_t i = 0; i < img.m_nTotalPixel; ++i)
                EXPECT_EQ(img.GetBuffer()[i].a, 65535);
        } else {
            EXPECT_EQ(img.m_nWidth, c.srcW);
        }
    }
}

TEST(SimpleTransformTest, FourCornerCropOutsideThePictureReadsTheEdgeBlock)
{
    // Corners far right and below: every sample comes from the last 2 x 2
    // block, weighted by the position's own fraction.
    CQuorinImage16 img;
    FillWith(img, 8, 8, [](int x, int y) { return CPixel16{uint16_t(100 * x), uint16_t(100 * y), 0, 0}; });
    const wxPoint corners[4] = {{1000, 1000}, {1010, 1000}, {1000, 1010}, {1010, 1010}};
    CSimpleTransform t;
    t.FCCaculateParam(corners);
    t.FCCaculateSize(corners);
    ASSERT_TRUE(t.FreeCrop(&img));
    // Integer positions give the block's left column and top row: 600.
    EXPECT_EQ(At(img, 0, 0).b, 600);
    EXPECT_EQ(At(img, 3, 7).g, 600);
}

TEST(SimpleTransformTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 source;
    FillRandom(source, 301, 257, 9);
    const wxPoint corners[4] = {{13, 7}, {290, 30}, {2, 240}, {280, 250}};
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) {
        out.DuplicateFrom(&source);
        CSimpleTransform t;
        t.FCCaculateParam(corners);
        t.FCCaculateSize(corners);
        ASSERT_TRUE(t.FreeCrop(&out));
        ASSERT_TRUE(t.RotateRight(&out));
        ASSERT_TRUE(t.FlipHorizon(&out));
    });
}
