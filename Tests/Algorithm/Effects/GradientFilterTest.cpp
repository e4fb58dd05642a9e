/*
 * Compares the gradient filter with the two renderings it mixes. Renderings() makes both from the
 * same source and record, by film exposure or by toning, and the tests then check which of them
 * shows in which rows or columns. Angle, start and end decide where the change lies, and opacity
 * decides how much of the source remains. Other tests compare helper counts and check the limits
 * of the record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FilmAdjust.h"
#include "FilterFixture.h"
#include "GradientFilter.h"
#include "ToneMaker.h"

namespace {

// The two renderings the filter blends, made by the algorithms it uses.
void Renderings(const GRADIENT_PARAM& param, CQuorinImage16& src, CQuorinImage16& first, CQuorinImage16& second)
{
    // A nonzero kind blends two exposures, kind 0 two tonings. An ASSERT that fails in here leaves
    // only this function; the calling test goes on with whatever the images hold.
    if (param.nKind) {
        for (int k = 0; k < 2; ++k) {
            FILM_ADJUST_PARAM film;
            // The first rendering is one step darker and the second one step brighter than
            // dExposure, in tenths: 0.5 gives -5 and 15. The cast cuts toward zero.
            film.nExposure = int32_t((param.dExposure + (k ? 1 : -1)) * 10);
            CAFilmAdjust adjust;
            ASSERT_TRUE(RunFilter(adjust, src, k ? second : first, &film));
        }
        return;
    }
    for (int k = 0; k < 2; ++k) {
        TONE_MAKER_PARAM tone;
        // The shares add up to 100. One colour is used for shadows, midtones and highlights, so
        // each rendering is toned with a single colour.
        tone.nRedShare = 33;
        tone.nGreenShare = 33;
        tone.nBlueShare = 34;
        tone.nGreyMix = 0;
        tone.nAmount = 50;
        tone.clrShadow = tone.clrMidtone = tone.clrHighlight = k ? param.clrSecond : param.clrFirst;
        CToneMaker toning;
        ASSERT_TRUE(RunFilter(toning, src, k ? second : first, &tone));
    }
}

bool SameRow(const CQuorinImage16& a, const CQuorinImage16& b, unsigned y)
{
    // Compares alpha along with the colours. Both images must have the same width, since the
    // length comes from the first one.
    return std::memcmp(a.GetRow(y), b.GetRow(y), a.m_nWidth * sizeof(CPixel16)) == 0;
}

TEST(GradientFilterTest, NoOpacityGivesTheSource)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 64, 48, 3);
    // With opacity 0 neither rendering may leave a trace, whichever kind made it, and the match
    // includes alpha.
    for (int kind : {0, 1}) {
        GRADIENT_PARAM param;
        param.nKind = kind;
        param.nOpacity = 0;
        CGradientFilter filter;
        ASSERT_TRUE(RunFilter(filter, src, dst, &param));
        EXPECT_TRUE(SameBytes(src, dst)) << "kind " << kind;
    }
}

TEST(GradientFilterTest, AtAngleZeroTheFirstRenderingIsOnTop)
{
    // Full opacity, transition from 40 % to 60 % of the gradient: with the
    // half diagonal R = 50 of an 80 x 60 picture, rows above 30 - 0.2 * 50 =
    // 20 show the first rendering, rows from 40 on the second; between, a
    // mix.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst, first, second;
    FillRandom(src, 80, 60, 4);
    for (int kind : {0, 1}) {
        GRADIENT_PARAM param;
        param.nKind = kind;
        param.dExposure = 0.5;
        // The two colours are far apart, one mostly blue and the other mostly red, so the toned
        // renderings are easy to tell apart.
        param.clrFirst = {60000, 1000, 2000, 65535};
        param.clrSecond = {1000, 3000, 60000, 65535};
        param.nOpacity = 100;
        param.nStart = 40;
        param.nEnd = 60;
        CGradientFilter filter;
        ASSERT_TRUE(RunFilter(filter, src, dst, &param));
        Renderings(param, src, first, second);
        for (unsigned y = 0; y < 60; ++y) {
            if (y <= 20) {
                EXPECT_TRUE(SameRow(dst, first, y)) << "kind " << kind << ", row " << y;
            }
            if (y >= 40) {
                EXPECT_TRUE(SameRow(dst, second, y)) << "kind " << kind << ", row " << y;
            }
        }
        // Row 30 is the middle of the transition, so it must match neither rendering.
        EXPECT_FALSE(SameRow(dst, first, 30));
        EXPECT_FALSE(SameRow(dst, second, 30));
        // Alpha is the source's.
        EXPECT_EQ(dst.GetRow(5)[5].a, src.GetRow(5)[5].a);
    }
}

TEST(GradientFilterTest, EqualStartAndEndMeetInAHardEdgeThroughTheCentre)
{
    // Turned by 90 degrees the gradient runs from left to right: columns up
    // to the centre show the first rendering, the others the second.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst, first, second;
    FillRandom(src, 41, 20, 5);
    GRADIENT_PARAM param;
    // Kind, exposure and colours keep their defaults. Renderings() reads the same record, so the
    // expected pixels follow those defaults.
    param.nOpacity = 100;
    param.nAngle = 90;
    // Equal values leave a transition of width 0, which cannot be divided by; the filter must
    // switch from one rendering to the other with no mixed column.
    param.nStart = param.nEnd = 50;
    CGradientFilter filter;
    ASSERT_TRUE(RunFilter(filter, src, dst, &param));
    Renderings(param, src, first, second);
    for (unsigned y = 0; y < 20; ++y)
        for (unsigned x = 0; x < 41; ++x) {
            // The middle column of 41 is x = 20, with 20 columns on each side, and it belongs to
            // the first rendering.
            const CPixel16 want = x <= 20 ? first.GetRow(y)[x] : second.GetRow(y)[x];
            const CPixel16 got = dst.GetRow(y)[x];
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
        }
}

TEST(GradientFilterTest, HalfOpacityMixesWithTheSourceAndHelpersAgree)
{
    CQuorinImage16 src;
    FillRandom(src, 1200, 800, 6);
    GRADIENT_PARAM param;
    // An opacity that is not a round half makes swapped weights show: 37 and 63 give different
    // sums.
    param.nOpacity = 37;
    param.nAngle = 30;
    CQuorinImage16 out;
    ExpectSameForHelpers(
        {0, 1, 8},
        [&](CQuorinImage16& result) {
            CGradientFilter filter;
            return RunFilter(filter, src, result, &param);
        },
        out);
    // The top-left corner lies wholly on the first rendering's side.
    ScopedHelpers helpers(1);
    CQuorinImage16 first, second;
    Renderings(param, src, first, second);
    const CPixel16 s = src.GetRow(0)[0], f = first.GetRow(0)[0], o = out.GetRow(0)[0];
    // The source weighs 100 - 37 = 63. Both products are added before the single division, so only
    // one fraction is cut: 1000 and 2000 give (63000 + 74000) / 100 = 1370.
    EXPECT_EQ(o.g, (s.g * 63 + 37 * f.g) / 100);
}

TEST(GradientFilterTest, RecordFieldsAreClamped)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 16, 16, 7);
    GRADIENT_PARAM param;
    // Each value lies beyond one limit. The exposure is held at 1, the percentages between 0 and
    // 100, and the filter's own copy shows the result after the run.
    param.dExposure = 9;
    param.nOpacity = 300;
    param.nStart = -5;
    param.nEnd = 900;
    CGradientFilter filter;
    ASSERT_TRUE(RunFilter(filter, src, dst, &param));
    EXPECT_EQ(filter.m_param.dExposure, 1.0);
    EXPECT_EQ(filter.m_param.nOpacity, 100);
    EXPECT_EQ(filter.m_param.nStart, 0);
    EXPECT_EQ(filter.m_param.nEnd, 100);
}

}  // namespace
