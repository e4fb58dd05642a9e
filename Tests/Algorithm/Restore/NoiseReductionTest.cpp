#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "FilterFixture.h"
#include "NoiseReduction.h"

namespace {

// Grey picture with Gaussian noise of sigma around a level; grey keeps the
// luma equal to the value.
void MakeNoisyGrey(CQuorinImage16& image, unsigned w, unsigned h, int level, double sigma, uint32_t seed)
{
    image.Create(w, h);
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, sigma);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i) {
        const uint16_t v = uint16_t(std::clamp(level + noise(rng), 0.0, 65535.0));
        image.GetBuffer()[i] = {v, v, v, 65535};
    }
}

double Deviation(const CQuorinImage16& image, unsigned x0, unsigned x1, unsigned y0, unsigned y1)
{
    double sum = 0, sq = 0;
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const double v = image.GetRow(y)[x].g;
            sum += v;
            sq += v * v;
            ++n;
        }
    const double mean = sum / n;
    return std::sqrt(sq / n - mean * mean);
}

NOISE_REDUCTION_PARAM LumaOnly(int amount, uint8_t method)
{
    NOISE_REDUCTION_PARAM param;
    param.nAmount = amount;
    param.nCleanColor = 0;
    param.nMethod = method;
    return param;
}

TEST(NoiseReductionTest, SmallPicturesComeBackUnchanged)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 255, 255, 7);
    NOISE_REDUCTION_PARAM param;  // the chroma stage on
    CNoiseReduction nr;
    ASSERT_TRUE(RunFilter(nr, src, dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(NoiseReductionTest, ColourOnlyWithoutChromaKeepsTheDirectionalSmoothing)
{
    // On a horizontal step (rows up to 9 at 10,000, below at 40,000) the pixel
    // (50, 10) is raised by 3,000. It lies on a horizontal edge (direction 1),
    // and so do its left and right neighbours: it becomes the mean of the
    // three, 40,000 + 3,000 / 3. An isolated bright pixel elsewhere keeps its
    // value: its left and right neighbours see a vertical edge, the
    // perpendicular direction, and are left out.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    src.Create(300, 20);
    for (unsigned y = 0; y < 20; ++y)
        for (unsigned x = 0; x < 300; ++x) {
            const uint16_t v = y < 10 ? 10000 : 40000;
            src.GetRow(y)[x] = {v, v, v, 65535};
        }
    src.GetRow(10)[50] = {43000, 43000, 43000, 65535};
    src.GetRow(4)[200] = {30000, 30000, 30000, 65535};
    NOISE_REDUCTION_PARAM param = LumaOnly(60, 1);
    param.nColorOnly = 1;
    CNoiseReduction nr;
    ASSERT_TRUE(RunFilter(nr, src, dst, &param));
    EXPECT_EQ(nr.m_Work.GetRow(10)[50].r, 41000);
    EXPECT_EQ(nr.m_Work.GetRow(4)[200].r, 30000);
    EXPECT_EQ(nr.m_Work.GetRow(12)[120].r, 40000);
    // The edge magnitude of the raised pixel, |3 * 10,000 - 3 * 40,000| =
    // 90,000, is limited to 65,535.
    EXPECT_EQ(nr.m_Work.GetRow(10)[50].a, 65535);
    EXPECT_EQ(nr.m_Work.GetRow(15)[50].a, 0);
    EXPECT_EQ(dst.GetRow(10)[50].a, 65535);
}

TEST(NoiseReductionTest, BlocksAverageAwayNoiseInEveryMethod)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src;
    MakeNoisyGrey(src, 320, 300, 30000, 1500, 1);
    const double before = Deviation(src, 20, 300, 20, 280);
    for (uint8_t method : {0, 1, 2}) {
        CQuorinImage16 dst;
        NOISE_REDUCTION_PARAM param = LumaOnly(80, method);
        CNoiseReduction nr;
        ASSERT_TRUE(RunFilter(nr, src, dst, &param));
        const double after = Deviation(dst, 20, 300, 20, 280);
        EXPECT_LT(after, before * 0.6) << "method " << int(method);
        // A weak amount cleans less than a strong one.
        param.nAmount = 5;
        CQuorinImage16 weak;
        ASSERT_TRUE(RunFilter(nr, src, weak, &param));
        EXPECT_GT(Deviation(weak, 20, 300, 20, 280), after) << "method " << int(method);
    }
}

TEST(NoiseReductionTest, NormalMethodLeavesUnreachedBordersAtTheSmoothedLuma)
{
    // Normal blocks start every third row and column from 0 and write their
    // 3 x 3 centre: row and column 0 and the last rows and columns are never
    // written (the block rows end below H - 5, columns below W - 5).
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    MakeNoisyGrey(src, 300, 270, 20000, 2000, 2);
    NOISE_REDUCTION_PARAM smoothOnly = LumaOnly(70, 1);
    smoothOnly.nColorOnly = 1;
    CNoiseReduction plain, full;
    ASSERT_TRUE(RunFilter(plain, src, dst, &smoothOnly));
    NOISE_REDUCTION_PARAM param = LumaOnly(70, 1);
    ASSERT_TRUE(RunFilter(full, src, dst, &param));
    auto same = [&](unsigned x, unsigned y) { return plain.m_Work.GetRow(y)[x].r == full.m_Work.GetRow(y)[x].r; };
    for (unsigned x = 0; x < 300; ++x)
        for (unsigned y : {0u, 268u, 269u})
            ASSERT_TRUE(same(x, y)) << x << "," << y;
    for (unsigned y = 0; y < 270; ++y)
        for (unsigned x : {0u, 298u, 299u})
            ASSERT_TRUE(same(x, y)) << x << "," << y;
    int changed = 0;
    for (unsigned y = 1; y < 268; ++y)
        for (unsigned x = 1; x < 298; ++x)
            changed += !same(x, y);
    EXPECT_GT(changed, 297 * 267 * 9 / 10);
}

TEST(NoiseReductionTest, BytesAreTheSameForAnyHelperCount)
{
    // 600 x 560 is cut into block-stage tasks of 498 rows.
    CQuorinImage16 src;
    MakeNoisyGrey(src, 600, 560, 25000, 3000, 3);
    for (uint8_t method : {0, 1, 2}) {
        NOISE_REDUCTION_PARAM param = LumaOnly(100, method);
        CQuorinImage16 first;
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) {
                CNoiseReduction nr;
                return RunFilter(nr, src, out, &param);
            },
            first);
    }
}

TEST(NoiseReductionTest, RecordIsClampedAndUnknownMethodsActAsNormal)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, normal, other;
    MakeNoisyGrey(src, 280, 40, 30000, 1000, 4);
    NOISE_REDUCTION_PARAM param = LumaOnly(0, 1);
    CNoiseReduction nr;
    ASSERT_TRUE(RunFilter(nr, src, normal, &param));
    EXPECT_EQ(nr.m_param.nAmount, 1);
    param.nAmount = 5000;
    ASSERT_TRUE(RunFilter(nr, src, normal, &param));
    EXPECT_EQ(nr.m_param.nAmount, 100);
    param.nMethod = 9;
    ASSERT_TRUE(RunFilter(nr, src, other, &param));
    EXPECT_TRUE(SameBytes(normal, other));
}

}  // namespace

namespace {

TEST(NoiseReductionTest, AmountSuggestionFollowsTheNoise)
{
    // Flat mid-grey: no deviation, the least amount. Below 96 rows the
    // reduced copy has fewer than three rows: no opinion. Grey noise of
    // sigma 3,000 measures about (3,000 - 1,000) / 32 + 8 = 70 (the flattest
    // places are picked on the reduced copy, so a little more).
    CQuorinImage16 flat;
    FillFlat(flat, 200, 96, {30000, 30000, 30000, 65535});
    EXPECT_EQ(CNoiseReduction::AutoGetAmount(&flat), 8);
    FillFlat(flat, 200, 95, {30000, 30000, 30000, 65535});
    EXPECT_EQ(CNoiseReduction::AutoGetAmount(&flat), 50);
    CQuorinImage16 noisy;
    MakeNoisyGrey(noisy, 640, 480, 30000, 3000, 9);
    EXPECT_NEAR(CNoiseReduction::AutoGetAmount(&noisy), 72, 5);
    EXPECT_EQ(CNoiseReduction::AutoGetAmount(nullptr), 50);
}

TEST(NoiseReductionTest, FaintTintsAreTakenAsNeutralStrongOnesKept)
{
    // Neutral grey with a 6 x 6 patch tinted by 1,500 in U (within 2,000 of
    // neutral) and one tinted by 5,000. At amount 10 chroma samples count
    // within 140 * 10 + 3,000 = 4,400: the faint patch is averaged with the
    // neutral samples around it, the strong one only with itself (the half
    // size copy softens its 3 x 3 half-size pixels a little).
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    src.Create(300, 280);
    for (unsigned y = 0; y < 280; ++y)
        for (unsigned x = 0; x < 300; ++x) {
            uint16_t u = 32768;
            if (y >= 100 && y < 106 && x >= 100 && x < 106)
                u = 32768 + 1500;
            if (y >= 100 && y < 106 && x >= 200 && x < 206)
                u = 32768 + 5000;
            src.GetRow(y)[x] = {32768, u, 30000, 65535};  // V, U, Y
        }
    src.ToRGB();
    NOISE_REDUCTION_PARAM param;
    param.nAmount = 10;
    param.nColorOnly = 1;
    CNoiseReduction nr;
    ASSERT_TRUE(RunFilter(nr, src, dst, &param));
    EXPECT_LT(nr.m_Work.GetRow(103)[103].g, 32768 + 800);
    EXPECT_GT(nr.m_Work.GetRow(103)[203].g, 32768 + 3000);
    EXPECT_NEAR(nr.m_Work.GetRow(50)[50].g, 32768, 30);
    // The luma is the source's.
    EXPECT_NEAR(nr.m_Work.GetRow(103)[103].r, 30000, 30);
}

}  // namespace
