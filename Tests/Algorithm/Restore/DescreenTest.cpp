#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ColorSpace.h"
#include "Descreen.h"
#include "FilterFixture.h"
#include "Transform.h"

namespace {

// Every colour word taken to its nearest 8-bit sRGB code and back.
bool IsQuantisedCopy(const CQuorinImage16& src, const CQuorinImage16& dst)
{
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        const CPixel16 a = src.GetBuffer()[i], b = dst.GetBuffer()[i];
        if (b.r != g_sRGB[g_sRGBTab[a.r]] || b.g != g_sRGB[g_sRGBTab[a.g]] || b.b != g_sRGB[g_sRGBTab[a.b]] ||
            b.a != a.a)
            return false;
    }
    return true;
}

// Grey code 128 with a vertical grating of period 8 (40 codes deep): its DCT
// sits at column frequency 64, band 32.
void MakeGrating(CQuorinImage16& image, unsigned w, unsigned h)
{
    image.Create(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const uint16_t v = g_sRGB[int(128 + 40 * std::cos(2 * M_PI * x / 8))];
            image.GetRow(y)[x] = {v, v, v, 65535};
        }
}

double RowSpread(const CQuorinImage16& image, unsigned y)
{
    double lo = 1e9, hi = -1e9;
    for (unsigned x = 40; x < image.m_nWidth - 40; ++x) {
        const double code = g_sRGBTab[image.GetRow(y)[x].g];
        lo = std::min(lo, code);
        hi = std::max(hi, code);
    }
    return hi - lo;
}

TEST(DescreenTest, NothingRemovedStillQuantisesToSrgbCodes)
{
    ScopedHelpers helpers(1);
    for (auto size : {std::make_pair(500u, 300u), std::make_pair(100u, 60u), std::make_pair(20u, 7u)}) {
        CQuorinImage16 src, dst;
        FillRandom(src, size.first, size.second, 3);
        DESCREEN_PARAM param;
        param.nPattern = 7;  // not a pattern size: nothing is removed
        param.nLumaOnly = 0;
        CDescreen descreen;
        ASSERT_TRUE(RunFilter(descreen, src, dst, &param));
        EXPECT_TRUE(IsQuantisedCopy(src, dst)) << size.first << " x " << size.second;
    }
}

TEST(DescreenTest, BigPatternsAreTreatedFromLowerBands)
{
    // The grating lies in band 32: above the big pattern's 21, below the
    // small pattern's 85.
    ScopedHelpers helpers(1);
    EXPECT_EQ(CDescreen::LowestBand(0), 85);
    EXPECT_EQ(CDescreen::LowestBand(1), 51);
    EXPECT_EQ(CDescreen::LowestBand(2), 21);
    EXPECT_EQ(CDescreen::LowestBand(-1), 256);
    CQuorinImage16 src, small, big;
    MakeGrating(src, 400, 300);
    DESCREEN_PARAM param;
    param.nPattern = 0;
    CDescreen descreen;
    ASSERT_TRUE(RunFilter(descreen, src, small, &param));
    param.nPattern = 2;
    ASSERT_TRUE(RunFilter(descreen, src, big, &param));
    // 80 codes from trough to crest before; the big pattern leaves a ripple.
    EXPECT_GT(RowSpread(small, 150), 70);
    EXPECT_LT(RowSpread(big, 150), 20);
}

TEST(DescreenTest, StrengthSetsWhereCoefficientsAreWeakenedOrRemoved)
{
    // One treated band of ones with a few outstanding coefficients: the
    // band's robust mean stays 1 (the outliers exceed four times the plain
    // mean). Strength 100: everything above 1.8 goes. Strength 0: only what
    // exceeds 6.3 goes, nothing is weakened.
    CTransform panel;
    ASSERT_TRUE(panel.Create(8));
    auto reset = [&] {
        std::fill(panel.GetBuffer(), panel.GetBuffer() + 256 * 256, 0.0);
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                if ((i + j) / 2 == 100)
                    panel.GetBuffer()[i * 256 + j] = (i % 2) ? 1.0 : -1.0;
        panel.GetBuffer()[100 * 256 + 100] = 5.0;
        panel.GetBuffer()[99 * 256 + 101] = -7.0;
        panel.GetBuffer()[0] = 1000.0;  // the DC term is never touched
    };
    CDescreen descreen;
    descreen.m_param.nPattern = 0;
    reset();
    descreen.m_param.nStrength = 100;
    descreen.CleanPanel(&panel);
    EXPECT_EQ(panel.GetBuffer()[100 * 256 + 100], 0.0);
    EXPECT_EQ(panel.GetBuffer()[99 * 256 + 101], 0.0);
    EXPECT_EQ(std::fabs(panel.GetBuffer()[100 * 256 + 101]), 1.0);
    EXPECT_EQ(panel.GetBuffer()[0], 1000.0);
    reset();
    descreen.m_param.nStrength = 0;
    descreen.CleanPanel(&panel);
    EXPECT_EQ(panel.GetBuffer()[100 * 256 + 100], 5.0);
    EXPECT_EQ(panel.GetBuffer()[99 * 256 + 101], 0.0);
    // A band without a typical magnitude (all zero) stays as it is.
    for (int k = 0; k < 256 * 256; ++k)
        ASSERT_FALSE(std::isnan(panel.GetBuffer()[k]));
}

TEST(DescreenTest, BandMeansLeaveOutliers)
{
    std::vector<double> magnitudes(256 * 256, 0.0);
    // Band 10 (i + j of 20 and 21): ones, and one value of 100.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            if ((i + j) / 2 == 10)
                magnitudes[size_t(i) * 256 + j] = 1.0;
    magnitudes[size_t(10) * 256 + 10] = 100.0;
    std::vector<double> means(512, -1.0);
    CDescreen::GetAverageMap(magnitudes, means.data());
    EXPECT_DOUBLE_EQ(means[10], 1.0);
    EXPECT_DOUBLE_EQ(means[11], 0.0);
}

TEST(DescreenTest, LumaOnlyAndHelpersAgree)
{
    CQuorinImage16 src;
    MakeGrating(src, 420, 400);
    for (int luma : {0, 1}) {
        DESCREEN_PARAM param;
        param.nPattern = 2;
        param.nLumaOnly = luma;
        CQuorinImage16 first;
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) {
                CDescreen descreen;
                return RunFilter(descreen, src, out, &param);
            },
            first);
        EXPECT_LT(RowSpread(first, 200), 20) << "luma only " << luma;
    }
}

}  // namespace
