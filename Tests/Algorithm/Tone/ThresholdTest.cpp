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

TEST(Threshold, AdaptiveRangeOfUniformAreas)
{
    // A uniform area of luma f has no range of its own: with 2 f at most
    // 65,537 it gets max(f - 15,000, 0) to f + 30,000, above that
    // max(f - 45,000, 0) to f. The threshold lies at t % of that range and
    // the grey transition 15 x softness to each side of it.
    struct Case {
        int luma, threshold, softness, want;
    };
    const Case cases[] = {
        {20000, 50, 0, 0},          // 5,000..50,000: 27,500
        {20000, 30, 0, 65535},      // 5,000 + 13,500 = 18,500
        {10000, 50, 0, 0},          // 0..40,000: 20,000
        {50000, 50, 0, 65535},      // 5,000..50,000: 27,500
        {50000, 100, 0, 65535},     // 50,000: at the threshold is white
        {20000, 33, 20, 49151},     // 19,850, grey from 19,550 to 20,150: 450 * 65,535 / 600
        {20000, 33, 5, 65535},      // grey from 19,775 to 19,925 only
        {0, 0, 0, 65535},           // 0..30,000: threshold 0
    };
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        FillUniform(src, 30, 20, Grey(c.luma, 4321));
        ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_ADAPTIVE, c.threshold, c.softness))
            << c.luma << " at " << c.threshold;
        int checked = 0;
        for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i, ++checked)
            ASSERT_TRUE(SamePixel(dst.GetBuffer()[i], Grey(c.want, 4321)))
                << "luma " << c.luma << " threshold " << c.threshold << " softness " << c.softness << ": "
                << dst.GetBuffer()[i];
        EXPECT_EQ(checked, 600);
    }
}

TEST(Threshold, AdaptiveFollowsTheLocalBrightness)
{
    // Stripes 32 pixels wide, 5,000 / 25,000 on the left half and
    // 40,000 / 60,000 on the right. A fixed threshold of 50 % makes the left
    // black and the right white. The reduced copy is 100 x 37, its stripes
    // 10 pixels wide; a neighbourhood of 50 looks 10 reduced pixels to the
    // right and 11 to the left, so every window holds both levels of its
    // half: 5,000..25,000 widened to 0..35,000 (threshold 17,500) on the
    // left, 40,000..60,000 widened to 25,000..60,000 (42,500) on the right.
    // Both halves keep their stripes.
    const unsigned w = 320, h = 120;
    CQuorinImage16 src, dst;
    ASSERT_TRUE(src.Create(w, h));
    const auto dark = [](unsigned x) { return (x / 32) % 2 == 0; };
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const int base = x < w / 2 ? 5000 : 40000;
            src.GetRow(y)[x] = Grey(base + (dark(x) ? 0 : 20000));
        }
    THRESHOLD_PARAM param;
    param.nMethod = THRESHOLD_PARAM::METHOD_ADAPTIVE;
    param.nThreshold = 50;
    param.nNeighbourhood = 50;
    CThreshold t;
    ASSERT_TRUE(RunAlgorithm(t, &src, &dst, &param));
    // The middle half of every stripe, away from where windows reach over
    // the halves' border (11 reduced pixels: 36 columns).
    int checked = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            if (x % 32 < 8 || x % 32 >= 24 || (x + 40 > w / 2 && x < w / 2 + 40))
                continue;
            ASSERT_EQ(dst.GetRow(y)[x].g, dark(x) ? 0 : 65535) << x << "," << y;
            ++checked;
        }
    EXPECT_EQ(checked, int(h) * 16 * 8);
    ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_FIXED, 50, 0));
    EXPECT_EQ(dst.GetRow(60)[40].g, 0) << "a fixed threshold blackens the dark half's bright stripes too";
}

TEST(Threshold, AdaptiveNeighbourhoodWidensTheReach)
{
    // Luma 20,000 left of column 100, 50,000 from there on; threshold 10 %.
    // Alone, the dark side's range is 5,000..50,000 and its threshold 9,500:
    // white. Where the window reaches the bright side (more than about
    // 23,300 above 20,000), the threshold rises above 20,000: black. The
    // window reaches neighbourhood / 5 reduced pixels to the right, beyond
    // the blurred step for neighbourhoods of 25 and more, and the copy is
    // reduced by 2: neighbourhood 50 blackens 10 more columns than 25.
    const auto blackColumns = [](int neighbourhood) {
        CQuorinImage16 src, dst;
        FillUniform(src, 200, 100, Grey(20000));
        for (unsigned y = 0; y < 100; ++y)
            for (unsigned x = 100; x < 200; ++x)
                src.GetRow(y)[x] = Grey(50000);
        THRESHOLD_PARAM param;
        param.nMethod = THRESHOLD_PARAM::METHOD_ADAPTIVE;
        param.nThreshold = 10;
        param.nNeighbourhood = neighbourhood;
        CThreshold t;
        if (!RunAlgorithm(t, &src, &dst, &param))
            return -1;
        int black = 0;
        for (unsigned x = 0; x < 100; ++x)
            black += dst.GetRow(50)[x].g == 0;
        return black;
    };
    const int narrow = blackColumns(25), wide = blackColumns(50);
    ASSERT_GE(narrow, 0);
    EXPECT_GT(narrow, 0) << "the bright side reaches the dark one through the window";
    EXPECT_LT(wide, 100) << "the far dark side stays white";
    EXPECT_NEAR(wide - narrow, 10, 2) << narrow << " and " << wide << " black columns";
}

TEST(Threshold, AdaptiveOnThinAndSmallImages)
{
    // A strip whose reduced height would be 0 keeps one row; an image
    // smaller than the reduced copy is enlarged for it.
    for (const auto& size : {std::make_pair(300u, 2u), std::make_pair(2u, 500u), std::make_pair(7u, 5u)}) {
        CQuorinImage16 src, dst;
        FillPhoto(src, size.first, size.second);
        ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_ADAPTIVE)) << size.first << " x " << size.second;
        int blackWhite = 0;
        for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
            const CPixel16 p = dst.GetBuffer()[i];
            blackWhite += (p.g == 0 || p.g == 65535) && p.b == p.g && p.r == p.g && p.a == src.GetBuffer()[i].a;
        }
        EXPECT_EQ(blackWhite, int(dst.m_nTotalPixel)) << size.first << " x " << size.second;
    }
}

TEST(Threshold, AdaptiveAbortLeavesTheCopy)
{
    ScopedHelpers helpers(2);
    CAlgorithmThread& t = helpers.Thread();
    t.m_bRunning = true;
    t.Abort();
    CQuorinImage16 src, dst;
    FillPhoto(src, 120, 90);
    const bool ok = BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_ADAPTIVE, 50, 10);
    t.m_bRunning = false;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(Threshold, AdaptiveSameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src, first;
    FillPhoto(src, 410, 260, 8);
    {
        ScopedHelpers none(0);
        ASSERT_TRUE(BlackWhite(src, first, THRESHOLD_PARAM::METHOD_ADAPTIVE, 45, 30));
    }
    int grey = 0;
    for (uint32_t i = 0; i < first.m_nTotalPixel; ++i)
        grey += first.GetBuffer()[i].g != 0 && first.GetBuffer()[i].g != 65535;
    EXPECT_GT(grey, 0) << "the softness leaves some grey";
    for (int n : {1, 8}) {
        ScopedHelpers helpers(n);
        CQuorinImage16 dst;
        ASSERT_TRUE(BlackWhite(src, dst, THRESHOLD_PARAM::METHOD_ADAPTIVE, 45, 30));
        EXPECT_TRUE(SameBytes(first, dst)) << n << " helpers";
    }
}
