/*
 * Checks hue, saturation and lightness shifts, colour balance, and a contrast that works on
 * saturation, using pixels whose results can be worked out by hand. Four hue knots and an offset
 * become a table with one weight per hue, and that weight limits an adjustment to part of the
 * colour circle. The adjustment record's mode decides which of its fields count, so tests reset
 * the record before they switch to another setting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ColorAdjust.h"
#include "ColorContrast.h"
#include "ColorSpace.h"
#include "ToneFixture.h"

namespace {

// A new CColorAdjust is built for each call, so nothing carries over between two runs in the same
// test.
bool Adjust(CQuorinImage16& src, CQuorinImage16& dst, const COLOR_ADJUST_PARAM& param)
{
    CColorAdjust adjust;
    return RunAlgorithm(adjust, &src, &dst, &param);
}

// The pixel is taken by value because the conversion overwrites it in place, leaving the
// saturation where green was.
int Saturation(CPixel16 p)
{
    CColorSpace::RGBToHSL(&p, 1);
    return p.g;
}

} // namespace

TEST(ColorAdjust, RangeToMapRisesHoldsAndFalls)
{
    const int32_t range[4] = {10000, 20000, 30000, 40000};
    // RangeToMap gets a bare pointer, so the table must already hold an entry for each of the
    // 65,536 hues.
    std::vector<uint8_t> map(65536);
    // Halfway up, 5,000 * 255 / 10,000 = 127.5 is cut to 127; halfway down the cut share is taken
    // from 255, which leaves 128. For the same reason 39,999 still weighs 1.
    RangeToMap(range, 0, map.data());
    const std::pair<int, int> at[] = {{0, 0},       {9999, 0},     {10000, 0},   {15000, 127}, {20000, 255},
                                      {25000, 255}, {29999, 255},  {35000, 128}, {39999, 1},   {40000, 0},
                                      {65535, 0}};
    for (const auto& [hue, weight] : at)
        EXPECT_EQ(map[size_t(hue)], weight) << hue;
    // The offset turns the circle: a range across red.
    RangeToMap(range, 60000, map.data());
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[20536], 127) << "60,000 + 20,536 is 15,000 on the circle";
    EXPECT_EQ(map[30536], 255);
}

TEST(ColorAdjust, NothingSetReturnsACopy)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillPhoto(src, 30, 20);
    COLOR_ADJUST_PARAM param;
    param.nRed = 50;  // a balance value, unused in the hue mode
    ASSERT_TRUE(Adjust(src, dst, param));
    EXPECT_TRUE(SameBytes(src, dst));
    // The record is reset first, since the red value left from above would count in the balance
    // mode.
    param = COLOR_ADJUST_PARAM();
    param.nMode = 1;
    param.nHue = 40;  // unused in the balance mode
    ASSERT_TRUE(Adjust(src, dst, param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(ColorAdjust, HueShiftOfHundredTurnsHalfACircle)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRow(src, {{0, 0, 40000, 65535}, {0, 40000, 0, 65535}});
    COLOR_ADJUST_PARAM param;
    // Half a circle takes red from hue 0 to cyan, and green from one third to five sixths, which
    // is magenta. The tolerance of 2 leaves room for rounding on the way to HSL and back.
    param.nHue = 100;
    ASSERT_TRUE(Adjust(src, dst, param));
    const CPixel16 cyan = dst.GetBuffer()[0];
    const CPixel16 magenta = dst.GetBuffer()[1];
    EXPECT_LE(cyan.r, 2);
    EXPECT_NEAR(cyan.g, 40000, 2);
    EXPECT_NEAR(cyan.b, 40000, 2);
    EXPECT_NEAR(magenta.r, 40000, 2);
    EXPECT_LE(magenta.g, 2);
    EXPECT_NEAR(magenta.b, 40000, 2);

    // Saturation -100 takes all colour out.
    param = COLOR_ADJUST_PARAM();
    param.nSaturation = -100;
    ASSERT_TRUE(Adjust(src, dst, param));
    EXPECT_TRUE(dst.GetBuffer()[0].r == dst.GetBuffer()[0].g && dst.GetBuffer()[0].g == dst.GetBuffer()[0].b);
}

TEST(ColorAdjust, ColourBalanceBalancesTowardTheReferenceGrey)
{
    ScopedHelpers helpers(0);
    // Red +10: reference red 32,768 + 2,560, green and blue 32,768; luma
    // 33,536. Red gains 33,536 / 35,328, green and blue 33,536 / 32,768.
    CQuorinImage16 src, dst;
    FillRow(src, {{10000, 10000, 10000, 42}});
    COLOR_ADJUST_PARAM param;
    param.nMode = 1;
    param.nRed = 10;
    ASSERT_TRUE(Adjust(src, dst, param));
    // 10,000 * 33,536 / 35,328 = 9,492.8 and 10,000 * 33,536 / 32,768 = 10,234.4, both rounded to
    // the nearest value.
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {10234, 10234, 9493, 42})) << dst.GetBuffer()[0];
}

TEST(ColorAdjust, HueRangeLimitsTheChangeToColoursInIt)
{
    ScopedHelpers helpers(0);
    // Red (hue 0), green (hue a third) and a grey; the range covers red only
    // (turned by the offset so that it runs across 0).
    CQuorinImage16 src, dst;
    FillRow(src, {{5000, 5000, 40000, 1}, {5000, 40000, 5000, 2}, {20000, 20000, 20000, 3}});
    COLOR_ADJUST_PARAM param;
    param.nLightness = 50;
    param.nHueRange = 1;
    // With the offset of 5,000, red at hue 0 reads 5,000, inside the plateau from 2,000 to 8,000.
    // Green at about 21,845 reads 26,845, past the end at 10,000.
    const int32_t range[4] = {0, 2000, 8000, 10000};
    std::copy(range, range + 4, param.rgRange);
    param.nRangeOffset = 5000;
    ASSERT_TRUE(Adjust(src, dst, param));
    EXPECT_GT(dst.GetBuffer()[0].r, 50000) << "red is in the range and brightened";
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], src.GetBuffer()[1])) << "green lies outside";
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[2], src.GetBuffer()[2])) << "grey has no saturation to weigh by";

    // Without the range the grey brightens too.
    param.nHueRange = 0;
    ASSERT_TRUE(Adjust(src, dst, param));
    EXPECT_GT(dst.GetBuffer()[2].g, 25000);
}

TEST(ColorContrast, ZeroAmountCopies)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 30, 20);
    COLOR_CONTRAST_PARAM param;
    CColorContrast contrast;
    ASSERT_TRUE(RunAlgorithm(contrast, &src, &dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(ColorContrast, SaturationMovesAwayFromItsSurroundings)
{
    // A dull square in a colourful field and a colourful square in a dull
    // field.
    CQuorinImage16 src, dst;
    src.Create(200, 100);
    const CPixel16 vivid{10000, 15000, 45000, 65535};
    const CPixel16 dull{24000, 25000, 27000, 65535};
    for (unsigned y = 0; y < 100; ++y) {
        for (unsigned x = 0; x < 200; ++x) {
            const bool left = x < 100;
            // Each half holds a square of 4 x 4 pixels at 48 to 51. Comparing left with inner
            // swaps the two colours inside the square, so one expression paints both halves.
            const bool inner = (x % 100) >= 48 && (x % 100) < 52 && y >= 48 && y < 52;
            src.GetRow(y)[x] = (left != inner) ? vivid : dull;
        }
    }
    COLOR_CONTRAST_PARAM param;
    param.nAmount = 100;
    CColorContrast contrast;
    ASSERT_TRUE(RunAlgorithm(contrast, &src, &dst, &param));
    EXPECT_DOUBLE_EQ(contrast.m_dRadius, 2.0);
    // Only the direction of the change is checked, at one pixel inside each square, against the
    // saturation that pixel had before.
    EXPECT_LT(Saturation(dst.GetRow(50)[50]), Saturation(dull)) << "dull in vivid: duller";
    EXPECT_GT(Saturation(dst.GetRow(50)[150]), Saturation(vivid)) << "vivid in dull: more vivid";
    EXPECT_EQ(dst.GetRow(50)[150].a, 65535);
}
