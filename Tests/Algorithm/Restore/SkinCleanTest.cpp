/*
 * Checks the skin smoothing filter on made-up pictures whose left part is noisy skin colour and
 * whose right part, if there is one, is noisy blue. The tests look at the skin mask, at how far
 * the noise drops inside it, at the untouched pixels outside it, and at the added texture, which
 * is random unless a seed is set. Settings go in through a parameter record, and the filter's own
 * clamped copy is read back after a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ColorSpace.h"
#include "FilterFixture.h"
#include "SkinClean.h"

namespace {

const CPixel16 kSkin{12000, 18000, 30000, 65535};
const CPixel16 kBlue{40000, 12000, 5000, 65535};

// Left part skin-coloured with noise, right part blue with noise.
void MakeFace(CQuorinImage16& image, unsigned w, unsigned h, unsigned skinColumns, uint32_t seed)
{
    // One noise value moves all three channels of a pixel in rough proportion, so lightness varies
    // while hue hardly does: skin at n = 1500 has hue 20.4 degrees instead of 20. The noise
    // therefore doesn't push skin pixels out of the mask. The same seed gives the same picture.
    image.Create(w, h);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-1500, 1500);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const CPixel16 base = x < skinColumns ? kSkin : kBlue;
            const int n = noise(rng);
            image.GetRow(y)[x] = {uint16_t(base.b + n / 2), uint16_t(base.g + n * 3 / 4), uint16_t(base.r + n),
                                  65535};
        }
}

double Deviation(const CQuorinImage16& image, unsigned x0, unsigned x1, unsigned y0, unsigned y1)
{
    // Standard deviation of the red channel, as the root of the mean square minus the squared
    // mean. The end bounds are exclusive, and the window must hold at least one pixel because n
    // divides.
    double sum = 0, sq = 0;
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const double v = image.GetRow(y)[x].r;
            sum += v;
            sq += v * v;
            ++n;
        }
    return std::sqrt(sq / n - (sum / n) * (sum / n));
}

TEST(SkinCleanTest, NeutralSettingsGiveTheSource)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    MakeFace(src, 120, 80, 60, 1);
    SKIN_CLEAN_PARAM param;
    param.nAmount = 0;
    CSkinClean skin;
    ASSERT_TRUE(RunFilter(skin, src, dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(SkinCleanTest, SkinIsFoundByItsColour)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src;
    FillFlat(src, 40, 30, kSkin);
    CSkinClean skin;
    // The mask is built without a run here, so the source has to be set by hand. FillFlat later
    // refills the same object, which keeps this pointer valid.
    skin.m_pSrcImage = &src;
    ASSERT_TRUE(skin.BuildSkinMask());
    EXPECT_EQ(skin.m_chMask.GetRow(15)[20], 255);
    FillFlat(src, 40, 30, kBlue);
    ASSERT_TRUE(skin.BuildSkinMask());
    EXPECT_EQ(skin.m_chMask.GetRow(15)[20], 0);
    // A skin colour at the very top of saturation or lightness.
    skin.m_param.skinColor = {65535, 65535, 65535, 65535};
    FillFlat(src, 40, 30, {65535, 65535, 65535, 65535});
    ASSERT_TRUE(skin.BuildSkinMask());
}

TEST(SkinCleanTest, SmoothingStaysOnTheSkin)
{
    // Gaussian path, full amount: the skin half gets smoother, the blue half
    // (hue far from the skin's) is not touched at all.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    // The border lies at column 100. Skin has blue near 12000 and the other part near 40000, so at
    // column 95 the limit of 20000 is crossed once about 2/7 of the colour comes from across the
    // border.
    MakeFace(src, 200, 120, 100, 2);
    SKIN_CLEAN_PARAM param;
    param.nAmount = 100;
    param.nRadius = 4;
    CSkinClean skin;
    ASSERT_TRUE(RunFilter(skin, src, dst, &param));
    EXPECT_LT(Deviation(dst, 20, 80, 20, 100), Deviation(src, 20, 80, 20, 100) * 0.5);
    for (unsigned y = 0; y < 120; ++y)
        for (unsigned x = 130; x < 200; ++x)
            ASSERT_EQ(std::memcmp(&dst.GetRow(y)[x], &src.GetRow(y)[x], sizeof(CPixel16)), 0) << x << "," << y;
    // No blue leaks into the skin beside the border.
    for (unsigned y = 10; y < 110; ++y)
        ASSERT_LT(dst.GetRow(y)[95].b, 20000) << y;

    // The noise-reduction path smooths too.
    param.nUseNoiseReduction = 1;
    // The same filter object now gets a larger picture, so buffers sized for the first run must
    // not be relied on.
    CQuorinImage16 big, bigOut;
    MakeFace(big, 600, 300, 300, 3);
    ASSERT_TRUE(RunFilter(skin, big, bigOut, &param));
    EXPECT_LT(Deviation(bigOut, 40, 260, 40, 260), Deviation(big, 40, 260, 40, 260) * 0.7);
}

TEST(SkinCleanTest, TextureDiffersFromRunToRunUnlessSeeded)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, a, b;
    MakeFace(src, 100, 60, 100, 4);
    SKIN_CLEAN_PARAM param;
    param.nAddTexture = 1;
    CSkinClean skin;
    ASSERT_TRUE(RunFilter(skin, src, a, &param));
    ASSERT_TRUE(RunFilter(skin, src, b, &param));
    EXPECT_FALSE(SameBytes(a, b));
    // One call covers both runs below: each must start the random numbers again from the seed
    // instead of carrying on where the last one stopped.
    skin.SetSeed(11);
    ASSERT_TRUE(RunFilter(skin, src, a, &param));
    ASSERT_TRUE(RunFilter(skin, src, b, &param));
    EXPECT_TRUE(SameBytes(a, b));
}

TEST(SkinCleanTest, SameBytesForAnyHelperCount)
{
    CQuorinImage16 src;
    MakeFace(src, 1100, 900, 700, 5);
    for (int nr : {0, 1}) {
        SKIN_CLEAN_PARAM param;
        param.nAmount = 70;
        param.nLight = 3;
        param.nPink = 40;
        param.nUseNoiseReduction = nr;
        param.nAddTexture = 1;
        CQuorinImage16 first;
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) {
                // A new filter with a fixed seed for each run leaves the helper count as the only
                // difference; unseeded texture would make the bytes differ anyway.
                CSkinClean skin;
                skin.SetSeed(6);
                return RunFilter(skin, src, out, &param);
            },
            first);
    }
}

TEST(SkinCleanTest, RecordFieldsAreClamped)
{
    // A radius of 0 would divide by zero in the weights.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    MakeFace(src, 40, 30, 20, 6);
    SKIN_CLEAN_PARAM param;
    param.nRadius = 0;
    param.nLight = 50;
    param.nPink = -9;
    CSkinClean skin;
    ASSERT_TRUE(RunFilter(skin, src, dst, &param));
    EXPECT_EQ(skin.m_param.nRadius, 1);
    EXPECT_EQ(skin.m_param.nLight, 7);
    EXPECT_EQ(skin.m_param.nPink, 0);
    // Weights: 255 at the centre, reach where they reach 0.
    EXPECT_EQ(skin.m_rgWeights[127], 255);
    // The table is centred on index 127, so offset d is read at 127 + d. At the reach the weight
    // is 0 and one step before it still positive, so no contributing neighbour is cut off.
    EXPECT_GT(skin.m_nReach, 1);
    EXPECT_EQ(skin.m_rgWeights[127 + skin.m_nReach], 0);
    EXPECT_GT(skin.m_rgWeights[127 + skin.m_nReach - 1], 0);
}

}  // namespace
