/*
 * Stretches small hand-made images with automatic levels and automatic contrast and compares the
 * output with values worked out by hand. Levels take the black and white ends from each colour
 * channel, while contrast takes one pair of ends from the luma and applies it to all three. The
 * last argument is the per mille of pixels ignored at either end, so 0 makes the extreme values
 * themselves the ends. Each check reads the destination after a successful call, which is why the
 * calls are asserted.
 */
#include <gtest/gtest.h>

#include "AutoLevel.h"
#include "ToneFixture.h"

TEST(AutoLevel, LinearLevelsStretchEachChannelBetweenItsOwnEnds)
{
    // Blue spans 5,000..50,000, green 10,000..45,000, red 20,000..60,000; the
    // middle pixel sits halfway in each.
    CQuorinImage16 src, dst;
    // Blue's middle gives (27,500 - 5,000) * 65,535 / 45,000 = 32,767.5, and the other two
    // channels give the same; the fraction is dropped, hence 32,767. The fourth value is alpha,
    // which has to come through unstretched.
    FillRow(src, {{5000, 10000, 20000, 7}, {27500, 27500, 40000, 8}, {50000, 45000, 60000, 9}});
    CAutoLevel levels;
    ASSERT_TRUE(levels.AutoLevel16(&src, &dst, 0));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {0, 0, 0, 7}));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {32767, 32767, 32767, 8})) << dst.GetBuffer()[1];
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[2], {65535, 65535, 65535, 9}));

    // The display kind stretches in encoded terms: the ends are the same,
    // the middle lies lower.
    ASSERT_TRUE(levels.AutoLevel(&src, &dst, 0));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {0, 0, 0, 7}));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[2], {65535, 65535, 65535, 9}));
    EXPECT_LT(dst.GetBuffer()[1].b, 32767);
    EXPECT_GT(dst.GetBuffer()[1].b, 20000);
}

TEST(AutoLevel, FullRangeStaysAndPointsStopAtTheirLimits)
{
    CQuorinImage16 src, dst;
    FillRow(src, {{0, 0, 0, 1}, {1234, 33333, 65000, 2}, {65535, 65535, 65535, 3}});
    CAutoLevel levels;
    ASSERT_TRUE(levels.AutoLevel16(&src, &dst, 0));
    EXPECT_TRUE(SameBytes(src, dst)) << "an image spanning the full range keeps its values";
    ASSERT_TRUE(levels.AutoLevel(&src, &dst, 0));
    EXPECT_LE(MaxColourDifference(src, dst), 1) << "the display kind changes it only by rounding";

    // Nearly uniform: black stops at 30,000 and white at 40,000, so 35,000
    // lands in the middle instead of being blown apart.
    FillUniform(src, 4, 4, {35000, 35000, 35000, 65535});
    // With the limited ends the result is (35,000 - 30,000) * 65,535 / 10,000, cut to 32,767. Both
    // the level and the contrast routine must keep these limits.
    ASSERT_TRUE(levels.AutoLevel16(&src, &dst, 0));
    EXPECT_EQ(dst.GetBuffer()[5].g, 32767);
    ASSERT_TRUE(levels.AutoContrast16(&src, &dst, 0));
    EXPECT_EQ(dst.GetBuffer()[5].r, 32767);
}

TEST(AutoLevel, ClipIgnoresThatShareOfOutliers)
{
    // 1,000 pixels: two outliers at 100 and 65,535, the rest 10,000..50,000.
    CQuorinImage16 src, dst;
    src.Create(1000, 1);
    for (int i = 0; i < 1000; ++i) {
        // The ramp hits its ends at i = 2 and i = 997, where (i - 2) / 995 is 0 and 1. The two
        // values on either side of that are overwritten with the outliers below.
        const uint16_t v = uint16_t(10000 + 40000 * (i - 2) / 995);
        src.GetBuffer()[i] = {v, v, v, 65535};
    }
    src.GetBuffer()[0] = src.GetBuffer()[1] = {100, 100, 100, 65535};
    src.GetBuffer()[998] = src.GetBuffer()[999] = {65535, 65535, 65535, 65535};
    ASSERT_EQ(src.GetBuffer()[2].b, 10000);
    ASSERT_EQ(src.GetBuffer()[997].b, 50000);

    CAutoLevel levels;
    ASSERT_TRUE(levels.AutoLevel16(&src, &dst, 2.0));
    EXPECT_EQ(dst.GetBuffer()[2].b, 0) << "two per mille of 1,000 pixels: both outliers are clipped";
    EXPECT_EQ(dst.GetBuffer()[997].r, 65535);
    ASSERT_TRUE(levels.AutoLevel16(&src, &dst, 0));
    // Here black is 100 and white 65,535, so 10,000 becomes 9,900 * 65,535 / 65,435 = 9,915 in
    // integer arithmetic.
    EXPECT_EQ(dst.GetBuffer()[2].b, 9900 * 65535 / 65435) << "without clip the outliers are the ends";
    ASSERT_TRUE(levels.AutoContrast16(&src, &dst, 2));
    EXPECT_EQ(dst.GetBuffer()[2].g, 0);
}

TEST(AutoLevel, ContrastStretchesAllChannelsByTheLuma)
{
    // Lumas 5,000 and (30,000 + 3 * 60,000 + 6 * 45,000) / 10 = 48,000.
    CQuorinImage16 src, dst;
    FillRow(src, {{5000, 5000, 5000, 65535}, {30000, 45000, 60000, 65535}});
    CAutoLevel levels;
    // Red lies above the white end taken from the luma: 55,000 * 65,535 / 43,000 would be 83,824,
    // so it is held at 65,535.
    ASSERT_TRUE(levels.AutoContrast16(&src, &dst, 0));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {0, 0, 0, 65535}));
    // (v - 5,000) * 65,535 / 43,000
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {38101, 60962, 65535, 65535})) << dst.GetBuffer()[1];
}

TEST(AutoLevel, EmptySourceFails)
{
    CQuorinImage16 src, dst;
    CAutoLevel levels;
    EXPECT_FALSE(levels.AutoLevel(&src, &dst, 0));
    EXPECT_FALSE(levels.AutoContrast16(&src, &dst, 0));
    EXPECT_FALSE(levels.AutoLevel16(nullptr, &dst, 0));
}
