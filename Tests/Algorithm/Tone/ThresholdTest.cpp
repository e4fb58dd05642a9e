#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "Threshold.h"
#include "ToneFixture.h"

namespace {

bool BlackWhite(CQuorinImage16& src, CQuorinImage16& dst, int method, int threshold = 50, int softness = 0,
                CThreshold* own = nullptr)
{
    THRESHOLD_PARAM param;
    param.nMethod = method;
    param.nThreshold = threshold;
    param.nSoftness = softness;
    CThreshold plain;
    CThreshold& t = own ? *own : plain;
    t.FixJitterSeed(3);
    return RunAlgorithm(t, &src, &dst, &param);
}

CPixel16 Grey(int v, uint16_t a = 65535)
{
    return CPixel16{uint16_t(v), uint16_t(v), uint16_t(v), a};
}

} // namespace

TEST(Threshold, FixedThresholdWithSoftness)
{
    struct Case {
        int threshold, softness, luma, want;
    };
    const Case cases[] = {
        {50, 0, 32766, 0},
        {50, 0, 32767, 65535},
        {0, 0, 0, 65535},
        {100, 0, 65534, 0},
        {100, 0, 65535, 65535},
        // Centre 32,767, grey from 32,567 to 32,967.
        {50, 10, 32567, 0},
        {50, 10, 32667, 100 * 65535 / 400},
        {50, 10, 32966, 399 * 65535 / 400},
        {50, 10, 32967, 65535},
    };
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        FillRow(src, {Grey(c.luma, 77)});
        ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_FIXED, c.threshold, c.softness));
        EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], Grey(c.want, 77)))
            << c.threshold << "/" << c.softness << " luma " << c.luma << ": " << dst.GetBuffer()[0];
    }
    // The luma weighs red 3, green 6 and blue 1: (3 * 50,000 + 6 * 30,000 + 0) / 10 = 33,000.
    CQuorinImage16 src, dst;
    FillRow(src, {{0, 30000, 50000, 1}, {65535, 30000, 20000, 1}});
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_FIXED));
    EXPECT_EQ(dst.GetBuffer()[0].b, 65535);
    EXPECT_EQ(dst.GetBuffer()[1].b, 0) << "luma 30,553";
}

TEST(Threshold, UnknownMethodLeavesACopy)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 10, 10);
    ASSERT_TRUE(BlackWhite(src, dst, 9));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(Threshold, DiffusionKeepsBlackAndWhiteAndAveragesGrey)
{
    CQuorinImage16 src, dst;
    for (int v : {0, 65535}) {
        FillUniform(src, 40, 30, Grey(v, 1234));
        ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_DIFFUSION));
        EXPECT_TRUE(SameBytes(src, dst)) << v;
    }
    // A quarter grey turns about a quarter of the pixels white; alpha stays.
    FillUniform(src, 100, 100, Grey(16384, 999));
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_DIFFUSION));
    int white = 0;
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
        const CPixel16 p = dst.GetBuffer()[i];
        ASSERT_TRUE((p.g == 0 || p.g == 65535) && p.r == p.g && p.b == p.g && p.a == 999) << i;
        white += p.g == 65535;
    }
    EXPECT_NEAR(white, 2500, 250);
    // The jitter repeats with its seed.
    CQuorinImage16 again;
    ASSERT_TRUE(BlackWhite(src, again, THRESHOLD_PARAM::METHOD_DIFFUSION));
    EXPECT_TRUE(SameBytes(dst, again));
}

TEST(Threshold, HalftoneCellsFollowThePattern)
{
    // Grey whose cell code is 120: level 8 without a remainder, so every
    // cell shows the same eight white pixels.
    ASSERT_EQ(g_sRGBTab[g_sRGB[120]], 120);
    CQuorinImage16 src, dst;
    FillUniform(src, 16, 12, Grey(g_sRGB[120], 5));
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_HALFTONE));
    const bool whiteAt[4][4] = {
        {false, true, false, false},
        {false, true, true, true},
        {true, true, true, false},
        {false, false, true, false},
    };
    for (unsigned y = 0; y < 12; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            const CPixel16 p = dst.GetRow(y)[x];
            EXPECT_TRUE(SamePixel(p, Grey(whiteAt[y % 4][x % 4] ? 65535 : 0, 5))) << x << "," << y;
        }
    }
    // Level 0 gives black cells, 16 and above white ones; cells at the right
    // and bottom edges may be cut.
    FillUniform(src, 7, 6, Grey(0));
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_HALFTONE));
    EXPECT_TRUE(SamePixel(dst.GetRow(5)[6], Grey(0)));
    FillUniform(src, 7, 6, Grey(g_sRGB[245]));
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_HALFTONE));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
        ASSERT_EQ(dst.GetBuffer()[i].g, 65535) << i;
}

TEST(Threshold, HalftoneSpreadsTheRemainderToLaterCells)
{
    // Two cells of code 134: the first is level 8 with a remainder of 14, of
    // which 14 * 40 / 100 = 5 goes right; 139 makes the second level 9.
    ASSERT_EQ(g_sRGBTab[g_sRGB[134]], 134);
    CQuorinImage16 src, dst;
    FillUniform(src, 8, 4, Grey(g_sRGB[134]));
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_HALFTONE));
    int white[2] = {0, 0};
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 8; ++x)
            white[x / 4] += dst.GetRow(y)[x].g == 65535;
    EXPECT_EQ(white[0], 8);
    EXPECT_EQ(white[1], 9);
}
