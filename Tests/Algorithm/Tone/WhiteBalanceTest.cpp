#include <gtest/gtest.h>

#include "AutoLevel.h"
#include "SpotMetering.h"
#include "ToneFixture.h"
#include "WhiteBalance.h"

namespace {

bool Balance(CQuorinImage16& src, CQuorinImage16& dst, CPixel16 param, CWhiteBalance* wb = nullptr)
{
    CWhiteBalance own;
    return RunAlgorithm(wb ? *wb : own, &src, &dst, &param);
}

} // namespace

TEST(WhiteBalance, NeutralReferenceChangesNothing)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 40, 30);
    ASSERT_TRUE(Balance(src, dst, {30000, 30000, 30000, CWhiteBalance::WB_MODE_GIVEN}));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(WhiteBalance, NoChangeModeLeavesTheDestinationAlone)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 8, 8);
    FillUniform(dst, 3, 3, {1, 2, 3, 4});
    ASSERT_TRUE(Balance(src, dst, {0, 0, 0, CWhiteBalance::WB_MODE_NONE}));
    EXPECT_EQ(dst.m_nWidth, 3u);
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[4], {1, 2, 3, 4}));
}

TEST(WhiteBalance, GivenReferenceBecomesGrey)
{
    // The reference's luma is (3 * 40,000 + 6 * 30,000 + 20,000) / 10 =
    // 32,000: each channel is scaled by 32,000 / its reference value, and a
    // pixel of the reference's colour turns grey (below the roll-off knee).
    CQuorinImage16 src, dst;
    FillRow(src, {{10000, 15000, 20000, 500}, {2000, 3000, 4000, 600}});
    ASSERT_TRUE(Balance(src, dst, {20000, 30000, 40000, CWhiteBalance::WB_MODE_GIVEN}));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {16000, 16000, 16000, 500})) << dst.GetBuffer()[0];
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {3200, 3200, 3200, 600})) << dst.GetBuffer()[1];
}

TEST(WhiteBalance, DarkReferenceChannelsAreRaisedBeforeTheirSlope)
{
    // Red 0 is raised to 256; luma d = (3 * 256 + 6 * 20,000 + 20,000) / 10 =
    // 14,076, so red gains 14,076 / 256 and green and blue 14,076 / 20,000.
    CQuorinImage16 src, dst;
    FillRow(src, {{10000, 10000, 100, 65535}});
    ASSERT_TRUE(Balance(src, dst, {20000, 20000, 0, CWhiteBalance::WB_MODE_GIVEN}));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {7038, 7038, 5498, 65535})) << dst.GetBuffer()[0];

    // A reference above 58,000 in any channel is halved first: the gains
    // stay the same ratios.
    CQuorinImage16 halved;
    ASSERT_TRUE(Balance(src, halved, {40000, 40000, 60000, CWhiteBalance::WB_MODE_GIVEN}));
    CQuorinImage16 plain;
    ASSERT_TRUE(Balance(src, plain, {20000, 20000, 30000, CWhiteBalance::WB_MODE_GIVEN}));
    EXPECT_TRUE(SameBytes(halved, plain));
}

TEST(WhiteBalance, AutomaticChoiceTakesTheNearlyGreyPixels)
{
    // A grey scene under warm light (too much red, too little blue) with a
    // quarter of strongly green pixels, which must not be taken for grey. A
    // black and a white pixel keep the automatic levels from changing it.
    CQuorinImage16 src, dst;
    src.Create(64, 64);
    for (unsigned y = 0; y < 64; ++y) {
        for (unsigned x = 0; x < 64; ++x) {
            const int v = 4000 + int(x + y) * 400;
            src.GetRow(y)[x] = y < 16 ? CPixel16{2000, 50000, 3000, 65535}
                                      : CPixel16{uint16_t(v * 8 / 10), uint16_t(v), uint16_t(v * 12 / 10), 65535};
        }
    }
    src.GetRow(63)[0] = {0, 0, 0, 65535};
    src.GetRow(63)[1] = {65535, 65535, 65535, 65535};
    // The plain mean of the levelled image is pulled toward green; the
    // reference taken from the nearly grey pixels makes the scene's greys
    // neutral.
    CWhiteBalance wb;
    ASSERT_TRUE(Balance(src, dst, {0, 0, 0, CWhiteBalance::WB_MODE_AUTO}, &wb));
    EXPECT_EQ(wb.m_param.a, CWhiteBalance::WB_MODE_AUTO);
    for (unsigned x : {10u, 20u, 30u}) {
        const CPixel16 p = dst.GetRow(40)[x];
        EXPECT_LT(std::abs(p.g - p.r), p.g / 25) << x << " " << p;
        EXPECT_LT(std::abs(p.g - p.b), p.g / 25) << x << " " << p;
    }
    EXPECT_GT(dst.GetRow(0)[0].g, 4 * dst.GetRow(0)[0].r) << "the green area stays green";

    // The softened choice keeps part of the cast.
    CQuorinImage16 soft;
    ASSERT_TRUE(Balance(src, soft, {0, 0, 0, CWhiteBalance::WB_MODE_AUTO_SOFT}, &wb));
    EXPECT_EQ(wb.m_param.a, CWhiteBalance::WB_MODE_AUTO_SOFT);
    EXPECT_FALSE(SameBytes(soft, dst));
}

TEST(WhiteBalance, AutomaticChoiceOnAFlatImageKeepsTheMean)
{
    // Too few pixels inside the brightness window: the levelled mean is the
    // reference, and the run still succeeds.
    CQuorinImage16 src, dst;
    FillUniform(src, 3, 3, {1000, 1200, 1400, 65535});
    CWhiteBalance wb;
    ASSERT_TRUE(Balance(src, dst, {0, 0, 0, 0}, &wb));
    CQuorinImage16 levelled;
    CAutoLevel levels;
    ASSERT_TRUE(levels.AutoLevel(&src, &levelled, 0));
    EXPECT_TRUE(SamePixel(wb.m_param, {levelled.GetBuffer()[0].b, levelled.GetBuffer()[0].g,
                                       levelled.GetBuffer()[0].r, 0}));
    EXPECT_FALSE(RunAlgorithm(wb, &levelled, nullptr, nullptr));
}

TEST(SpotMetering, SpotLumaBecomesTheMidTone)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 20, 20);
    CSpotMetering spot;
    // Luma (3 * 25,000 + 6 * 25,000 + 25,000) / 10 = 25,000: nothing to do.
    CPixel16 param{25000, 25000, 25000, 1};
    ASSERT_TRUE(RunAlgorithm(spot, &src, &dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));

    // Luma 5,000 is raised to 10,000: a slope of 2.5 below the knee.
    FillRow(src, {{1000, 2000, 4000, 123}, {10000, 10000, 10000, 7}});
    param = {5000, 5000, 5000, 9};
    ASSERT_TRUE(RunAlgorithm(spot, &src, &dst, &param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {2500, 5000, 10000, 123})) << dst.GetBuffer()[0];
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {25000, 25000, 25000, 7}));

    // A very bright spot is limited to 50,000: the slope is 0.5.
    param = {65535, 65535, 65535, 9};
    ASSERT_TRUE(RunAlgorithm(spot, &src, &dst, &param));
    EXPECT_EQ(dst.GetBuffer()[0].r, 2000);
}

TEST(SpotMetering, WithoutASpotTheImageGetsAutomaticLevels)
{
    CQuorinImage16 src, dst, levelled;
    FillPhoto(src, 30, 20);
    CAutoLevel levels;
    ASSERT_TRUE(levels.AutoLevel(&src, &levelled, 0));
    CSpotMetering spot;
    const CPixel16 param{40000, 40000, 40000, 0};
    ASSERT_TRUE(RunAlgorithm(spot, &src, &dst, &param));
    EXPECT_TRUE(SameBytes(levelled, dst));
    ASSERT_TRUE(RunAlgorithm(spot, &src, &dst, nullptr));
    EXPECT_TRUE(SameBytes(levelled, dst));
}
