/*
 * Pins down the arithmetic of toning (CToneMaker) and of stepwise variations (CVisual) with
 * hand-worked pixels. The toning tests start with the single-value function and the neutral
 * curves, then run whole images through Tone. The variation tests use both ways in: SetParam
 * followed by GetChangedImage, which takes the step size as an argument, and the queued run, which
 * reads it from the parameter record. CVisual keeps its curves between calls, so one test reuses
 * an object with another step size to show that no stale curve survives.
 */
#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "ToneFixture.h"
#include "ToneMaker.h"
#include "Visual.h"

namespace {

// A new CToneMaker for every call, so curves made for an earlier parameter can't affect the
// result.
bool Tone(CQuorinImage16& src, CQuorinImage16& dst, const TONE_MAKER_PARAM& param)
{
    CToneMaker tone;
    return RunAlgorithm(tone, &src, &dst, &param);
}

} // namespace

TEST(ToneMaker, ValueChangeFadesGainsOutTowardWhite)
{
    struct Case {
        int value;
        double factor;
        int want;
    };
    // The weight t shrinks as the value nears white. For 65,535 it is 1 * 256 / 49,152 = 0, so
    // white stays white at factor 2. For 30,000 at factor 100 the product alone, 3,000,000 * t, is
    // far beyond 24 bits, hence the limit.
    const Case cases[] = {
        // k = 16,384; t = 25,536 * 256 / 49,152 = 133; (80,000 * 133 + 123 * 40,000) >> 8
        {40000, 2.0, 60781},
        {10000, 2.0, 20000},  // below k: the plain product
        {65535, 2.0, 65535},
        {1000, 0.5, 500},     // factors below 1 scale only
        {60000, 1.0, 60000},
        {30000, 100.0, 65535},  // a sum beyond 24 bits is white
        {30000, 0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CToneMaker::GetValueChange(c.value, c.factor), c.want) << c.value << " x " << c.factor;
}

TEST(ToneMaker, BandsStartAtTheLinearValuesOfFixedSRGBLevels)
{
    EXPECT_EQ(g_sRGB[64], 3334);
    EXPECT_EQ(g_sRGB[120], 12206);
    EXPECT_EQ(g_sRGB[160], 22840);
    EXPECT_EQ(g_sRGB[192], 34244);
}

TEST(ToneMaker, NeutralColoursLeaveTheCurvesAtTheIdentity)
{
    CToneMaker tone;
    ASSERT_TRUE(tone.PrepareCurve());
    const uint16_t* curves = tone.GetCurve();
    // The three channel tables lie one after another, so the low 16 bits of the index are the
    // input value. ASSERT stops at the first wrong entry instead of reporting thousands.
    for (int i = 0; i < 3 * 65536; ++i)
        ASSERT_EQ(curves[i], i & 0xffff) << i;
}

TEST(ToneMaker, GreyMixAndAmount)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRow(src, {{10000, 20000, 40000, 17}, {65535, 65535, 65535, 18}});
    TONE_MAKER_PARAM param;
    ASSERT_TRUE(Tone(src, dst, param));
    EXPECT_TRUE(SameBytes(src, dst)) << "grey mix and amount 0";

    // (30 * 40,000 + 59 * 20,000 + 11 * 10,000) / 100
    param.nRedShare = 30, param.nGreenShare = 59, param.nBlueShare = 11;
    param.nGreyMix = 100;
    ASSERT_TRUE(Tone(src, dst, param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {24900, 24900, 24900, 17})) << dst.GetBuffer()[0];
    // Half way to the grey.
    param.nGreyMix = 50;
    ASSERT_TRUE(Tone(src, dst, param));
    // Each channel meets the grey of 24,900 in the middle: (10,000 + 24,900) / 2 = 17,450 for
    // blue, and likewise 22,450 and 32,450.
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {17450, 22450, 32450, 17})) << dst.GetBuffer()[0];

    // Shares adding up to 300 % are limited before the curves are read.
    param.nRedShare = param.nGreenShare = param.nBlueShare = 100;
    // For the white pixel the sum is 3 * 65,535 = 196,605, which would index far past a table of
    // 65,536 entries. The amount of 100 makes sure the curves are really used.
    param.nGreyMix = 100;
    param.nAmount = 100;
    ASSERT_TRUE(Tone(src, dst, param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {65535, 65535, 65535, 18}));
}

TEST(ToneMaker, BandColoursTintTheirTones)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    // 1,000 lies below the lowest band start, 3,334, and 50,000 above the highest, 34,244, so one
    // pixel is a plain shadow and the other a plain highlight.
    FillRow(src, {{1000, 1000, 1000, 1}, {50000, 50000, 50000, 2}});
    TONE_MAKER_PARAM param;
    param.nAmount = 100;
    // A warm highlight: luma 52,000, factors 60 / 52 red, 50 / 52 green,
    // 40 / 52 blue.
    param.clrHighlight = CPixel16{40000, 50000, 60000, 65535};
    ASSERT_TRUE(Tone(src, dst, param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], src.GetBuffer()[0])) << "shadows keep their neutral colour";
    // Green and blue have factors below 1 and are only scaled: 50,000 * 50 / 52 = 48,076 and
    // 50,000 * 40 / 52 = 38,461, cut off. Red would reach 57,692, but its gain fades toward white
    // and stops at 53,215.
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {38461, 48076, 53215, 2})) << dst.GetBuffer()[1];

    // A black shadow colour (luma 0) makes the shadows black instead of
    // dividing by zero.
    param = TONE_MAKER_PARAM();
    param.nAmount = 100;
    param.clrShadow = CPixel16{0, 0, 0, 65535};
    ASSERT_TRUE(Tone(src, dst, param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {0, 0, 0, 1})) << dst.GetBuffer()[0];
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], src.GetBuffer()[1]));
}

TEST(Visual, NoStepsCopy)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillPhoto(src, 20, 10);
    CVisual visual;
    ASSERT_TRUE(visual.GetChangedImage(&src, &dst, 50));
    EXPECT_TRUE(SameBytes(src, dst));
    // With no steps set, the copy is made without building any curves.
    EXPECT_FALSE(visual.HaveCurves());
    VISUAL_PARAM param;
    // A step size alone changes nothing while all the steps are 0.
    param.nStepSize = 80;
    ASSERT_TRUE(RunAlgorithm(visual, &src, &dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(Visual, StepsAtStepSize50)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRow(src, {{10000, 10000, 10000, 3}});
    struct Case {
        int brightness, red;
        CPixel16 want;
    };
    const Case cases[] = {
        {1, 0, {15000, 15000, 15000, 3}},  // gain 1 + 50 / 100
        {-1, 0, {7500, 7500, 7500, 3}},    // gain 1 - 50 / 200
        // Red target 36,268 against a luma of 33,818: red up, the others
        // down so that the luma stays.
        {0, 1, {9690, 9690, 10724, 3}},
    };
    // In the red case, 10,000 * 36,268 / 33,818 gives 10,724. With weights of 3, 6 and 1 the luma
    // is (3 * 10,724 + 7 * 9,690) / 10 = 10,000, the same as before.
    for (const Case& c : cases) {
        VISUAL_PARAM param;
        param.nBrightness = c.brightness;
        param.nRed = c.red;
        CVisual visual;
        visual.SetParam(&param);
        ASSERT_TRUE(visual.GetChangedImage(&src, &dst, 50));
        EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], c.want)) << c.brightness << "/" << c.red << " " << dst.GetBuffer()[0];
    }
}

TEST(Visual, ChangingTheStepSizeRebuildsTheCurves)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, at50, at20, again;
    FillPhoto(src, 30, 20);
    VISUAL_PARAM param;
    param.nContrast = 2;
    param.nBlue = -1;
    CVisual visual;
    visual.SetParam(&param);
    ASSERT_TRUE(visual.GetChangedImage(&src, &at50, 50));
    EXPECT_TRUE(visual.HaveCurves());
    // The same object still holds curves for 50; reusing them would make both images equal.
    ASSERT_TRUE(visual.GetChangedImage(&src, &at20, 20));
    EXPECT_FALSE(SameBytes(at50, at20));
    // The step size passed as an argument is also stored in the object's own parameter.
    EXPECT_EQ(visual.m_param.nStepSize, 20);
    // A fresh object at 20 gives the same: nothing of the old curves stays.
    CVisual fresh;
    fresh.SetParam(&param);
    ASSERT_TRUE(fresh.GetChangedImage(&src, &again, 20));
    EXPECT_TRUE(SameBytes(at20, again));
    // The queued form maps the same way.
    param.nStepSize = 20;
    CVisual queued;
    ASSERT_TRUE(RunAlgorithm(queued, &src, &again, &param));
    EXPECT_TRUE(SameBytes(at20, again));
}
