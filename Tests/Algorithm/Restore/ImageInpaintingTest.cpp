#include <gtest/gtest.h>

#include <cstring>
#include <wx/gdicmn.h>

#include "Channel8.h"
#include "FilterFixture.h"
#include "ImageInpainting.h"

namespace {

constexpr CPixel16 kRed = {0, 0, 65535, 65535};
constexpr CPixel16 kGrey = {30000, 30000, 30000, 65535};

// A texture repeating every 5 columns and 7 rows, all values distinct.
CPixel16 Texture(int x, int y)
{
    const int k = (x % 5) * 7 + y % 7;
    return CPixel16{uint16_t(1000 + 1500 * k), uint16_t(60000 - 1300 * k), uint16_t(5000 + 900 * ((k * 3) % 35)),
                    65535};
}

void Textured(CQuorinImage16& image, int w, int h)
{
    image.Create(unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.GetRow(unsigned(y))[x] = Texture(x, y);
}

void Area(CChannel8& area, int w, int h, wxRect hole, uint8_t value = 255)
{
    area.Create(unsigned(w), unsigned(h));
    std::memset(area.GetBuffer(), 0, area.m_nbyteSize);
    for (int y = hole.y; y <= hole.GetBottom(); ++y)
        std::memset(area.GetRow(unsigned(y)) + hole.x, value, size_t(hole.width));
}

void Paint(CQuorinImage16& image, wxRect r, CPixel16 p)
{
    for (int y = r.y; y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= r.GetRight(); ++x)
            image.GetRow(unsigned(y))[x] = p;
}

bool Same(CPixel16 a, CPixel16 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Fill(CQuorinImage16& src, CQuorinImage16& dst, CChannel8& area, int block, int extend = 0, int feather = 0)
{
    INPAINT_PARAM p;
    p.pArea = &area;
    p.nBlockSize = block;
    p.nExtendMode = extend;
    p.nFeatherArea = feather;
    CImageInpainting fill;
    return RunFilter(fill, src, dst, &p);
}

// Pixels of `image` inside `r` that are still the hole's red.
int RedLeft(const CQuorinImage16& image, wxRect r)
{
    int n = 0;
    for (int y = r.y; y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= r.GetRight(); ++x)
            n += image.GetRow(unsigned(y))[x].r > 60000 && image.GetRow(unsigned(y))[x].g < 5000;
    return n;
}

TEST(ImageInpaintingTest, PeriodicTextureIsRestoredExactly)
{
    ScopedHelpers helpers(0);
    // Blocks of 10 search at full size: a position that matches the hole's
    // surroundings exactly exists (any shift by whole periods), and pasting
    // it brings back the texture itself.
    CQuorinImage16 truth, src, dst;
    Textured(truth, 120, 100);
    Textured(src, 120, 100);
    const wxRect hole(50, 40, 17, 13);
    Paint(src, hole, kRed);
    CChannel8 area;
    Area(area, 120, 100, hole);
    ASSERT_TRUE(Fill(src, dst, area, 10));
    EXPECT_TRUE(SameBytes(truth, dst));
}

TEST(ImageInpaintingTest, CoarseSearchFillsTheHoleAndLeavesTheRest)
{
    ScopedHelpers helpers(0);
    for (int block : {16, 30}) {
        CQuorinImage16 truth, src, dst;
        Textured(truth, 240, 200);
        Textured(src, 240, 200);
        const wxRect hole(100, 80, 30, 25);
        Paint(src, hole, kRed);
        CChannel8 area;
        Area(area, 240, 200, hole);
        ASSERT_TRUE(Fill(src, dst, area, block)) << "block " << block;
        EXPECT_EQ(RedLeft(dst, hole), 0) << "block " << block;
        int changed = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 240; ++x)
                changed += !hole.Contains(x, y) && !Same(dst.GetRow(unsigned(y))[x], truth.GetRow(unsigned(y))[x]);
        EXPECT_EQ(changed, 0) << "block " << block << ": pixels outside the area changed";
    }
}

TEST(ImageInpaintingTest, FirstCandidateInRowOrderWinsTies)
{
    ScopedHelpers helpers(0);
    // A flat picture: every usable square matches the hole's border exactly.
    // The hole is one 10-pixel tile at (60, 60) with margin 2; the search
    // starts at (20, 20), and the refinement around it starts one pixel
    // above and left, at (19, 19), which also matches and so is the source.
    // The dot at (25, 26) lies inside that source square at offset (6, 7),
    // away from the compared border, and lands at (58 + 6, 58 + 7).
    CQuorinImage16 src, dst;
    FillFlat(src, 120, 120, kGrey);
    const CPixel16 dot = {111, 222, 333, 65535};
    src.GetRow(26)[25] = dot;
    const wxRect hole(60, 60, 10, 10);
    Paint(src, hole, kRed);
    CChannel8 area;
    Area(area, 120, 120, hole);
    ASSERT_TRUE(Fill(src, dst, area, 10));
    EXPECT_TRUE(Same(dst.GetRow(65)[64], dot));
    EXPECT_EQ(RedLeft(dst, hole), 0);
}

TEST(ImageInpaintingTest, AreaNearTheEdgeIsFilledThroughTheCanvas)
{
    ScopedHelpers helpers(0);
    for (wxRect hole : {wxRect(1, 30, 12, 12), wxRect(70, 0, 10, 8), wxRect(107, 60, 12, 12)}) {
        CQuorinImage16 truth, src, dst;
        Textured(truth, 120, 100);
        Textured(src, 120, 100);
        Paint(src, hole, kRed);
        CChannel8 area;
        Area(area, 120, 100, hole);
        ASSERT_TRUE(Fill(src, dst, area, 10)) << hole.x << ", " << hole.y;
        ASSERT_EQ(dst.m_nWidth, 120u);
        ASSERT_EQ(dst.m_nHeight, 100u);
        EXPECT_EQ(RedLeft(dst, hole), 0) << hole.x << ", " << hole.y;
        int changed = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x)
                changed += !hole.Contains(x, y) && !Same(dst.GetRow(unsigned(y))[x], truth.GetRow(unsigned(y))[x]);
        EXPECT_EQ(changed, 0) << hole.x << ", " << hole.y;
    }
}

TEST(ImageInpaintingTest, LargeAreasAreRefusedOutsideExtendMode)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    Textured(src, 60, 60);
    CChannel8 area;
    Area(area, 60, 60, wxRect(0, 0, 60, 21));  // 1260 of 3600 pixels: more than a third
    EXPECT_FALSE(Fill(src, dst, area, 8));
    Area(area, 60, 60, wxRect(0, 0, 60, 20));  // exactly a third
    EXPECT_TRUE(Fill(src, dst, area, 8));
    // A channel of another size than the image.
    CChannel8 other;
    Area(other, 30, 30, wxRect(10, 10, 4, 4));
    EXPECT_FALSE(Fill(src, dst, other, 8));
}

TEST(ImageInpaintingTest, ExtendModeFillsOnlyTheSoftEdge)
{
    ScopedHelpers helpers(0);
    // Half the picture is the area: too much for a fill, accepted for extend.
    // Tiles deep inside it hold no softened value from 17 to 249 and are
    // skipped; their pixels end opaque black.
    CQuorinImage16 src, dst;
    Textured(src, 200, 200);
    const wxRect object(40, 20, 120, 160);
    Paint(src, object, kRed);
    CChannel8 area;
    Area(area, 200, 200, object);
    ASSERT_TRUE(Fill(src, dst, area, 16, 1));
    EXPECT_TRUE(Same(dst.GetRow(100)[100], (CPixel16{0, 0, 0, 65535})));
    // The border of the area was filled from outside.
    EXPECT_EQ(RedLeft(dst, wxRect(40, 90, 3, 20)), 0);
    EXPECT_EQ(RedLeft(dst, wxRect(90, 20, 20, 3)), 0);
}

TEST(ImageInpaintingTest, FeatheredAreaIsHandedBackSoftened)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    Textured(src, 200, 200);
    CChannel8 area;
    Area(area, 200, 200, wxRect(90, 90, 20, 20));
    // Block 40: margin 8, feather radius 2.
    ASSERT_TRUE(Fill(src, dst, area, 40, 0, 1));
    const uint8_t* row = area.GetRow(100);
    EXPECT_GT(row[89], 0);
    EXPECT_LT(row[90], 255);
    EXPECT_EQ(row[100], 255);
}

TEST(ImageInpaintingTest, BestRadiusGrowsWithTheAreaWidth)
{
    ScopedHelpers helpers(0);
    CImageInpainting fill;
    CChannel8 scratch, blob, wide, medium;
    Area(scratch, 300, 300, wxRect(20, 150, 260, 3));
    Area(blob, 600, 600, wxRect(50, 50, 500, 500));
    Area(medium, 300, 300, wxRect(100, 100, 40, 40));
    EXPECT_EQ(fill.DecideBestRadius(&scratch), 8);
    EXPECT_EQ(fill.DecideBestRadius(&blob), 63);
    const int r = fill.DecideBestRadius(&medium);
    EXPECT_GT(r, 8);
    EXPECT_LT(r, 63);
    // Samples below 128 do not count.
    Area(wide, 300, 300, wxRect(50, 50, 200, 200), 100);
    EXPECT_EQ(fill.DecideBestRadius(&wide), 8);
}

TEST(ImageInpaintingTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src, first;
    FillRandom(src, 300, 260, 9);
    // Smooth the noise a little along rows so that matches differ in quality.
    for (unsigned y = 0; y < src.m_nHeight; ++y)
        for (unsigned x = 1; x < src.m_nWidth; ++x) {
            CPixel16& p = src.GetRow(y)[x];
            const CPixel16& q = src.GetRow(y)[x - 1];
            p.r = uint16_t((p.r + 3 * q.r) / 4);
            p.g = uint16_t((p.g + 3 * q.g) / 4);
            p.b = uint16_t((p.b + 3 * q.b) / 4);
        }
    CChannel8 area;
    for (int block : {8, 20}) {
        Area(area, 300, 260, wxRect(120, 100, 45, 38));
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) { return Fill(src, out, area, block); }, first);
    }
}

} // namespace
