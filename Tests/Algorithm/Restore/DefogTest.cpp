#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "ColorSpace.h"
#include "Defog.h"
#include "FilterFixture.h"

namespace {

TEST(DefogTest, NoAmountKeepsThePictureUpToTheGammaRoundTrip)
{
    // Amount 0: white point 65,535 and black point 0 everywhere.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 300, 200, 1);
    DEFOG_PARAM param;
    param.nAmount = 0;
    CDefog defog;
    ASSERT_TRUE(RunFilter(defog, src, dst, &param));
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        const CPixel16 a = src.GetBuffer()[i], b = dst.GetBuffer()[i];
        ASSERT_LE(std::abs(a.r - b.r), 1) << i;
        ASSERT_LE(std::abs(a.g - b.g), 1) << i;
        ASSERT_LE(std::abs(a.b - b.b), 1) << i;
        ASSERT_EQ(a.a, b.a);
    }
}

TEST(DefogTest, FlatAreasStretchByTheirBrightness)
{
    // A flat picture has the local maximum and minimum of its own value. Dark
    // areas (mid-level below 10,000) move the white point most, bright ones
    // (30,000 and above) the black point; full white keeps its value (black
    // and white points meet). Expected words from the stretch worked out
    // step by step (sRGB curve on the 0..1 range).
    struct Case {
        uint16_t in;
        int amount;
        uint16_t out;
    };
    const Case cases[] = {{5000, 50, 3568}, {40000, 50, 19838}, {20000, 100, 7371}, {65535, 100, 65535}};
    ScopedHelpers helpers(1);
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        FillFlat(src, 240, 160, {c.in, c.in, c.in, 4321});
        DEFOG_PARAM param;
        param.nAmount = c.amount;
        CDefog defog;
        ASSERT_TRUE(RunFilter(defog, src, dst, &param));
        ASSERT_EQ(defog.m_RangeMap.GetRow(80)[120].r, c.in) << "flat maximum";
        ASSERT_EQ(defog.m_RangeMap.GetRow(80)[120].g, c.in) << "flat minimum";
        EXPECT_EQ(dst.GetRow(80)[120].g, c.out) << c.in << " at " << c.amount;
        EXPECT_EQ(dst.GetRow(80)[120].a, 4321);
    }
}

TEST(DefogTest, TableOfLinearWordsMatchesTheCurve)
{
    // Every sampled position, and positions right beside the table's steps,
    // give the integer part of 65,535 times the decoded value.
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> any(0, 1);
    auto exact = [](double t) { return uint16_t(65535 * CColorSpace::GammaToLine(t)); };
    for (int i = 0; i < 300000; ++i) {
        const double t = any(rng);
        ASSERT_EQ(CDefog::LinearWord(t), exact(t)) << t;
    }
    for (int i = 0; i <= (1 << 20); i += 97) {
        for (double t : {std::nextafter(i / double(1 << 20), 0.0), i / double(1 << 20),
                         std::nextafter(i / double(1 << 20), 1.0)}) {
            if (t >= 0 && t <= 1) {
                ASSERT_EQ(CDefog::LinearWord(t), exact(t)) << t;
            }
        }
    }
    EXPECT_EQ(CDefog::LinearWord(0.0404499), exact(0.0404499));
    EXPECT_EQ(CDefog::LinearWord(1.0), 65535);
    EXPECT_EQ(CDefog::LinearWord(0.0), 0);
}

TEST(DefogTest, SameBytesForAnyHelperCount)
{
    CQuorinImage16 src;
    FillRandom(src, 1000, 1200, 9);
    DEFOG_PARAM param;
    param.nAmount = 80;
    CQuorinImage16 first;
    ExpectSameForHelpers(
        {0, 1, 8},
        [&](CQuorinImage16& out) {
            CDefog defog;
            return RunFilter(defog, src, out, &param);
        },
        first);
}

TEST(DefogTest, RecordFieldsAreClamped)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 50, 30, 2);
    DEFOG_PARAM param;
    param.nWindow = 0;
    param.nAmount = 101;
    CDefog defog;
    ASSERT_TRUE(RunFilter(defog, src, dst, &param));
    EXPECT_EQ(defog.m_param.nWindow, 2);
    EXPECT_EQ(defog.m_param.nAmount, 100);
}

}  // namespace
