// The edit view's histogram picture.
#include <gtest/gtest.h>

#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "ViewHistogram.h"

namespace {

bool Fill(CQuorinImage16& image, unsigned count, CPixel16 p)
{
    if (!image.Create(count, 1))
        return false;
    for (unsigned i = 0; i < count; ++i)
        image.GetBuffer()[i] = p;
    return true;
}

::testing::AssertionResult Pixel(const CQuorinImage8& pic, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    const CPixel8 p = pic.GetRow(unsigned(y))[x];
    if (p.r == r && p.g == g && p.b == b && p.a == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(p.r) << "," << int(p.g) << ","
                                         << int(p.b) << "," << int(p.a);
}

TEST(ViewHistogram, EmptyPicturesForNoLayerFewPixelsOrTransparency)
{
    CQuorinImage16 layer;
    CQuorinImage8 pic;
    ASSERT_TRUE(CViewHistogram::Draw(nullptr, &pic, 38));
    EXPECT_EQ(pic.m_nWidth, 128u);
    EXPECT_EQ(pic.m_nHeight, 38u);
    const auto blank = [&] {
        for (uint32_t i = 0; i < pic.m_nTotalPixel; ++i) {
            const CPixel8 p = pic.GetBuffer()[i];
            if (p.r || p.g || p.b || p.a)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(blank());
    ASSERT_TRUE(Fill(layer, 5000, {30000, 30000, 30000, 0}));
    ASSERT_TRUE(CViewHistogram::Draw(&layer, &pic, 38));
    EXPECT_TRUE(blank()) << "a fully transparent layer";
    ASSERT_TRUE(Fill(layer, 1279, {30000, 30000, 30000, 65535}));
    ASSERT_TRUE(CViewHistogram::Draw(&layer, &pic, 38));
    EXPECT_TRUE(blank()) << "fewer than 1280 pixels";
}

// Pure red: the red bar at bin 127, green and blue at bin 0, luminance
// (3 x 65535 / 10) >> 9 = 38. Every bar is full height.
TEST(ViewHistogram, BarsAddUpInTheirBytes)
{
    CQuorinImage16 layer;
    CQuorinImage8 pic;
    ASSERT_TRUE(Fill(layer, 2000, {0, 0, 65535, 65535}));
    ASSERT_TRUE(CViewHistogram::Draw(&layer, &pic, 38));
    int checked = 0;
    for (int y : {0, 20, 37}) {
        EXPECT_TRUE(Pixel(pic, 127, y, 80, 0, 0));
        EXPECT_TRUE(Pixel(pic, 0, y, 0, 80, 80));
        EXPECT_TRUE(Pixel(pic, 38, y, 140, 140, 140));
        EXPECT_TRUE(Pixel(pic, 60, y, 0, 0, 0));
        ++checked;
    }
    EXPECT_EQ(checked, 3);
    // Grey: all four bars in one bin, 80 + 140 in every byte.
    ASSERT_TRUE(Fill(layer, 2000, {0x4000, 0x4000, 0x4000, 65535}));
    ASSERT_TRUE(CViewHistogram::Draw(&layer, &pic, 38));
    EXPECT_TRUE(Pixel(pic, 0x4000 >> 9, 10, 220, 220, 220));
}

// 100 grey pixels in every bin and 100 more in bin 0: the scale is 200
// (below the cap of 4 x 12900 / 128 = 400), so the other bins' bars reach
// half the height: v < 38 x 100 / 200 = 19 holds for v = 1 to 18, rows 20
// to 37.
TEST(ViewHistogram, BarHeightsAgainstTheLargestBin)
{
    CQuorinImage16 layer;
    ASSERT_TRUE(layer.Create(12900, 1));
    for (unsigned i = 0; i < 12900; ++i) {
        const uint16_t v = i < 12800 ? uint16_t((i % 128) << 9) : 0;
        layer.GetBuffer()[i] = {v, v, v, 65535};
    }
    CQuorinImage8 pic;
    ASSERT_TRUE(CViewHistogram::Draw(&layer, &pic, 38));
    int lit = 0;
    for (int y = 0; y < 38; ++y)
        lit += pic.GetRow(unsigned(y))[1].r == 220;
    EXPECT_EQ(lit, 18);
    EXPECT_TRUE(Pixel(pic, 1, 19, 0, 0, 0));
    EXPECT_TRUE(Pixel(pic, 1, 20, 220, 220, 220));
    // The largest bin reaches v < 38, every row but the top one.
    EXPECT_TRUE(Pixel(pic, 0, 1, 220, 220, 220));
    EXPECT_TRUE(Pixel(pic, 0, 0, 0, 0, 0));
}

} // namespace
