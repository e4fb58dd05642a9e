/*
 * Checks the film look filter, mostly on small images whose result can be worked out by hand. A
 * test fills a source, sets fields of a default FILM_ADJUST_PARAM and calls Film, which builds a
 * new filter, fixes its grain seed and runs it, so no filter state passes from one run to the
 * next. ScopedHelpers comes first in each test and sets the number of helpers for the runs that
 * follow. Expected pixels are exact where the arithmetic is known, and are bounds where noise or
 * rounding decides.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EnhanceDynamic.h"
#include "FilmAdjust.h"
#include "MessageCodes.h"
#include "ToneFixture.h"

namespace {

// The seed has to be fixed before the run for the grain to repeat; the default serves tests that
// don't look at grain. The filter keeps raw pointers to the arguments, which is fine because it
// ends with this call.
bool Film(CQuorinImage16& src, CQuorinImage16& dst, const FILM_ADJUST_PARAM& param, uint64_t seed = 1)
{
    CAFilmAdjust film;
    film.FixGrainSeed(seed);
    return RunAlgorithm(film, &src, &dst, &param);
}

// Mean absolute difference of green between two images.
double MeanGreenDifference(const CQuorinImage16& a, const CQuorinImage16& b)
{
    double sum = 0;
    // The 16-bit values are promoted to int before the subtraction, so a negative difference
    // doesn't wrap. b must have at least as many pixels as a, and a must not be empty, or the mean
    // would divide by 0.
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i)
        sum += std::abs(a.GetBuffer()[i].g - b.GetBuffer()[i].g);
    return sum / a.m_nTotalPixel;
}

} // namespace

TEST(FilmAdjust, NothingSetCopiesAndReportsDone)
{
    ScopedHelpers helpers(0);
    RecordingReceiver receiver;
    helpers.Thread().SetNotifySprite(&receiver);
    CQuorinImage16 src, dst;
    FillPhoto(src, 30, 20);
    ASSERT_TRUE(Film(src, dst, FILM_ADJUST_PARAM()));
    EXPECT_TRUE(SameBytes(src, dst));
    bool done = false;
    for (const auto& m : receiver.Take())
        done = done || (m.code == SMES_ALGORITHM && m.wparam == 100);
    EXPECT_TRUE(done) << "progress 100 was reported";
    // The receiver is destroyed before helpers, being declared later, so the thread must let go of
    // it here.
    helpers.Thread().SetNotifySprite(nullptr);
}

TEST(FilmAdjust, ExposureAndTemperatureCurves)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    // Each pixel has its own alpha, so a changed alpha or a swapped pixel would show.
    FillRow(src, {{10000, 10000, 10000, 1}, {15535, 15535, 15535, 2}, {65535, 65535, 65535, 3}});
    FILM_ADJUST_PARAM param;
    // One stop multiplies by 2.69 below the roll-off, rounded; white stays.
    param.nExposure = 10;
    ASSERT_TRUE(Film(src, dst, param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {26900, 26900, 26900, 1})) << dst.GetBuffer()[0];
    // 15,535 * 2.69 = 41,789.15, rounded down.
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {41789, 41789, 41789, 2})) << dst.GetBuffer()[1];
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[2], {65535, 65535, 65535, 3}));

    // Cooler by 400: c = 1,100; blue gains 1.1, red 1 / 1.1.
    param = FILM_ADJUST_PARAM();
    param.nTemperature = 400;
    ASSERT_TRUE(Film(src, dst, param));
    // Pixels are written blue, green, red, alpha: 10,000 * 1.1 = 11,000 for blue and 10,000 / 1.1
    // = 9,091 for red.
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {11000, 10000, 9091, 1})) << dst.GetBuffer()[0];
    param.nTemperature = -400;
    ASSERT_TRUE(Film(src, dst, param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {9091, 10000, 11000, 1})) << dst.GetBuffer()[0];
}

TEST(FilmAdjust, LowestSaturationTakesTheColourOut)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRow(src, {{10000, 20000, 40000, 1}});
    FILM_ADJUST_PARAM param;
    param.nSaturation = -50;
    ASSERT_TRUE(Film(src, dst, param));
    const CPixel16 p = dst.GetBuffer()[0];
    EXPECT_NEAR(p.r, p.g, 2) << p;
    EXPECT_NEAR(p.b, p.g, 2) << p;
}

TEST(FilmAdjust, PositiveContrastIsTheDynamicRangeLiftOfTheWholeImage)
{
    ScopedHelpers helpers(8);
    CQuorinImage16 src, dst, lifted;
    FillPhoto(src, 1200, 800);
    FILM_ADJUST_PARAM param;
    param.nContrast = 20;
    ASSERT_TRUE(Film(src, dst, param));

    // These are the lift settings that a film contrast of 20 has to stand for. With helpers
    // present, a lift done strip by strip could differ from this run over the whole image.
    ENHANCE_DYNAMIC_PARAM lift;
    lift.nMethod = ENHANCE_DYNAMIC_PARAM::METHOD_SINGLE_HDR;
    lift.dRatio = 2.0;
    lift.nShadows = lift.nHighlights = 60;
    lift.nFeather = 20;
    lift.nContrast = 60;
    CEnhanceDynamic dynamic;
    ASSERT_TRUE(RunAlgorithm(dynamic, &src, &lifted, &lift));
    EXPECT_TRUE(SameBytes(dst, lifted)) << "one task: the lift sees the whole image";
}

TEST(FilmAdjust, SharpeningTreatsEveryRowAlike)
{
    ScopedHelpers helpers(0);
    // A vertical edge: every row the same, so every row of the result must be
    // the same too, the outermost ones included.
    CQuorinImage16 src, dst;
    src.Create(12, 9);
    for (unsigned y = 0; y < 9; ++y)
        for (unsigned x = 0; x < 12; ++x)
            src.GetRow(y)[x] = x < 6 ? CPixel16{10000, 10000, 10000, 65535} : CPixel16{30000, 30000, 30000, 65535};
    FILM_ADJUST_PARAM param;
    param.nSharpness = 30;
    ASSERT_TRUE(Film(src, dst, param));
    for (unsigned y = 1; y < 9; ++y)
        EXPECT_EQ(0, std::memcmp(dst.GetRow(0), dst.GetRow(y), 12 * sizeof(CPixel16))) << "row " << y;
    // Far from the edge nothing changes; beside it the contrast overshoots.
    EXPECT_EQ(dst.GetRow(4)[0].g, 10000);
    EXPECT_EQ(dst.GetRow(4)[11].g, 30000);
    EXPECT_LT(dst.GetRow(4)[5].g, 10000);
    EXPECT_GT(dst.GetRow(4)[6].g, 30000);
    // At 5 the blur takes 5 of the 20 weights from the bright side:
    // 10,000 + 30 * (10,000 - 15,000) / 30; at 4 one weight.
    EXPECT_EQ(dst.GetRow(4)[5].g, 5000);
    // One weight of 20 makes the blur 11,000, so 10,000 + 30 * (10,000 - 11,000) / 30 = 9,000.
    // Column 6 mirrors column 5: its blur is 25,000, which gives 35,000.
    EXPECT_EQ(dst.GetRow(4)[4].g, 9000);
    EXPECT_EQ(dst.GetRow(4)[6].g, 35000);
}

TEST(FilmAdjust, GrainRepeatsWithItsSeedAndIsStrongerInTheDark)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 dark, bright, a, b, c;
    FillUniform(dark, 64, 48, {5000, 5000, 5000, 65535});
    FillUniform(bright, 64, 48, {60000, 60000, 60000, 65535});
    FILM_ADJUST_PARAM param;
    param.nGrain = 60;
    ASSERT_TRUE(Film(dark, a, param, 7));
    ASSERT_TRUE(Film(dark, b, param, 7));
    ASSERT_TRUE(Film(dark, c, param, 8));
    EXPECT_TRUE(SameBytes(a, b));
    EXPECT_FALSE(SameBytes(a, c));
    const double darkGrain = MeanGreenDifference(dark, a);
    EXPECT_GT(darkGrain, 100);
    for (unsigned y = 0; y < 48; ++y) {
        EXPECT_EQ(a.GetRow(y)[0].g, 5000) << "the outer columns have no full neighbourhood";
        EXPECT_EQ(a.GetRow(y)[63].g, 5000);
    }
    // The first result in b is no longer needed. The seed stays 7, so only the brightness differs
    // from the run that gave darkGrain.
    ASSERT_TRUE(Film(bright, b, param, 7));
    EXPECT_GT(darkGrain, 1.3 * MeanGreenDifference(bright, b));
    // Each pixel moves its three channels by the same amount.
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i)
        ASSERT_TRUE(a.GetBuffer()[i].r == a.GetBuffer()[i].g && a.GetBuffer()[i].b == a.GetBuffer()[i].g);
}
