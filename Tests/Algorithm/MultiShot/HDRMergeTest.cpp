#include <gtest/gtest.h>

#include <functional>

#include "AutoLevel.h"
#include "ColorSpace.h"
#include "../PictureFixture.h"
#include "HDRMerge.h"
#include "QuorinImage8.h"

namespace {

constexpr unsigned kW = 40;
constexpr unsigned kH = 30;

void GreyPhoto(CQuorinImage8& img, const std::function<int(int, int)>& grey)
{
    img.Create(kW, kH);
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const uint8_t g = uint8_t(std::clamp(grey(int(x), int(y)), 0, 255));
            img.GetRow(y)[x] = CPixel8{g, g, g, 255};
        }
}

// Three exposures of a gradient, 40 levels apart, and a reference frame with
// its own colours and a partial alpha.
struct Exposures {
    CQuorinImage8 photo[3];
    CQuorinImage16 source;
    Exposures()
    {
        for (int k = 0; k < 3; ++k)
            GreyPhoto(photo[k], [k](int x, int y) { return 30 + 60 * k + 2 * x + y; });
        source.Create(kW, kH);
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x)
                source.GetRow(y)[x] = CPixel16{uint16_t(1000 * x), uint16_t(500 * y), 7000, 40000};
    }
    // Linear light of exposure k at (x, y): the photos are grey, so each
    // colour is the 8-bit sRGB table's value.
    int Linear(int k, int x, int y) const { return g_sRGB[photo[k].GetRow(unsigned(y))[x].g]; }
};

// The merge's expected result: `blend` gives the linear grey of each pixel
// inside the photos (the last column and row map onto the photos' edge and
// keep the source), then the automatic contrast stretch with a clip of 1.
bool Expected(const Exposures& ex, const std::function<int(int, int)>& blend, CQuorinImage16& out)
{
    CQuorinImage16 merged;
    if (!merged.DuplicateFrom(&ex.source))
        return false;
    for (unsigned y = 0; y + 1 < kH; ++y)
        for (unsigned x = 0; x + 1 < kW; ++x) {
            const uint16_t v = uint16_t(blend(int(x), int(y)));
            CPixel16& p = merged.GetRow(y)[x];
            p.b = p.g = p.r = v;
        }
    CAutoLevel level;
    return level.AutoContrast(&merged, &out, 1);
}

bool RunMerge(CHDRMerge& merge, Exposures& ex, HDRMERGE_PARAM& param, CQuorinImage16& out)
{
    merge.m_pSrcImage = &ex.source;
    merge.m_pDstImage = &out;
    merge.m_pParam = &param;
    return merge.DoAlgorithm();
}

HDRMERGE_PARAM Param(Exposures& ex, int count, int enhance, int high, int low)
{
    HDRMERGE_PARAM p;
    p.nCount = count;
    p.rgPhoto[0] = &ex.photo[0];
    p.rgPhoto[1] = count == 3 ? &ex.photo[1] : nullptr;
    p.rgPhoto[2] = &ex.photo[2];
    p.pGuide = &ex.photo[1];
    p.nEnhance = enhance;
    p.nHighShare = high;
    p.nMidShare = 77;  // not read
    p.nLowShare = low;
    return p;
}

TEST(HDRMergeTest, WithoutEnhancementTheWeightsAreTheShares)
{
    ScopedHelpers helpers(0);
    Exposures ex;
    // Three exposures: 60, 256 - 100 - 60 = 96 and 100 of 256.
    HDRMERGE_PARAM three = Param(ex, 3, 0, 60, 100);
    CHDRMerge merge;
    CQuorinImage16 out, expected;
    ASSERT_TRUE(RunMerge(merge, ex, three, out));
    ASSERT_TRUE(Expected(ex, [&](int x, int y) {
        return (60 * ex.Linear(0, x, y) + 96 * ex.Linear(1, x, y) + 100 * ex.Linear(2, x, y)) / 256;
    }, expected));
    EXPECT_TRUE(SameBytes(out, expected));
    // Two exposures (any count but 3): slots 0 and 2 with 60 and 100.
    HDRMERGE_PARAM two = Param(ex, 2, 0, 60, 100);
    ASSERT_TRUE(RunMerge(merge, ex, two, out));
    ASSERT_TRUE(Expected(ex, [&](int x, int y) {
        return (60 * ex.Linear(0, x, y) + 100 * ex.Linear(2, x, y)) / 160;
    }, expected));
    EXPECT_TRUE(SameBytes(out, expected));
}

TEST(HDRMergeTest, BrightAreasComeFromTheDarkestShot)
{
    ScopedHelpers helpers(0);
    Exposures ex;
    // A guide black on the left, white on the right. With enhancement
    // 20000 the brightness shift t is v - 32768: black gives the weights
    // 0, 0, 256 (all from the brightest shot), white 255, 0, 1.
    CQuorinImage8 guide;
    GreyPhoto(guide, [](int x, int) { return x < int(kW) / 2 ? 0 : 255; });
    HDRMERGE_PARAM p = Param(ex, 3, 20000, 60, 100);
    p.pGuide = &guide;
    CHDRMerge merge;
    CQuorinImage16 out, expected;
    ASSERT_TRUE(RunMerge(merge, ex, p, out));
    ASSERT_TRUE(Expected(ex, [&](int x, int y) {
        return x < int(kW) / 2 ? ex.Linear(2, x, y) : (255 * ex.Linear(0, x, y) + ex.Linear(2, x, y)) / 256;
    }, expected));
    EXPECT_TRUE(SameBytes(out, expected));
}

TEST(HDRMergeTest, PixelsOutsideEveryExposureKeepTheSource)
{
    ScopedHelpers helpers(0);
    Exposures ex;
    HDRMERGE_PARAM p = Param(ex, 3, 0, 60, 100);
    for (SHAKE_MAP& m : p.rgMap)
        m.c = 1e6;
    CHDRMerge merge;
    CQuorinImage16 out, expected;
    ASSERT_TRUE(RunMerge(merge, ex, p, out));
    CAutoLevel level;
    ASSERT_TRUE(level.AutoContrast(&ex.source, &expected, 1));
    EXPECT_TRUE(SameBytes(out, expected));
}

TEST(HDRMergeTest, BlurredGuideOfAFlatPhotoStaysFlat)
{
    ScopedHelpers helpers(0);
    Exposures ex;
    CQuorinImage8 guide;
    GreyPhoto(guide, [](int, int) { return 128; });
    HDRMERGE_PARAM p = Param(ex, 3, 5000, 60, 100);
    p.pGuide = &guide;
    p.nBlurRadius = 2;
    CHDRMerge merge;
    CQuorinImage16 out;
    ASSERT_TRUE(RunMerge(merge, ex, p, out));
    ASSERT_EQ(merge.m_grayMap.m_nWidth, kW);
    // Away from the edges, which the mask blur darkens.
    int checked = 0;
    for (unsigned y = 10; y < kH - 10; ++y)
        for (unsigned x = 10; x < kW - 10; ++x, ++checked)
            ASSERT_EQ(merge.m_grayMap.GetRow(y)[x], g_sRGB[128]) << x << ',' << y;
    EXPECT_EQ(checked, int((kW - 20) * (kH - 20)));
}

TEST(HDRMergeTest, SameBytesForAnyNumberOfHelpers)
{
    Exposures ex;
    HDRMERGE_PARAM p = Param(ex, 3, 9000, 70, 90);
    p.rgMap[0].c = 0.4;
    p.rgMap[2].f = -0.7;
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) {
        CHDRMerge merge;
        ASSERT_TRUE(RunMerge(merge, ex, p, out));
    });
}

TEST(HDRMergeTest, RefusesAMissingRecordOrAGuideOfAnotherSize)
{
    ScopedHelpers helpers(0);
    Exposures ex;
    CQuorinImage8 small;
    small.Create(kW - 1, kH);
    HDRMERGE_PARAM p = Param(ex, 3, 0, 60, 100);
    p.pGuide = &small;
    CHDRMerge merge;
    CQuorinImage16 out;
    EXPECT_FALSE(RunMerge(merge, ex, p, out));
    p.pGuide = nullptr;
    EXPECT_FALSE(RunMerge(merge, ex, p, out));
    merge.m_pParam = nullptr;
    EXPECT_FALSE(merge.DoAlgorithm());
}

} // namespace
