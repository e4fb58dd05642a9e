/*
 * Checks three ways of lifting shadows and lowering highlights: a curve through movable knots,
 * blending by luma masks, and a mix of a darkened and a brightened rendering. The third uses a
 * ratio that is either given in the record or derived from the grey histogram, and the automatic
 * case may also stretch the result. Param builds a record without touching the ratio, so a test
 * that wants a given ratio sets it afterwards.
 */
#include <gtest/gtest.h>

#include "Channel8.h"
#include "CurveFactory.h"
#include "EnhanceDynamic.h"
#include "MessageCodes.h"
#include "ToneFixture.h"

namespace {

bool Enhance(CQuorinImage16& src, CQuorinImage16& dst, const ENHANCE_DYNAMIC_PARAM& param)
{
    CEnhanceDynamic dynamic;
    return RunAlgorithm(dynamic, &src, &dst, &param);
}

ENHANCE_DYNAMIC_PARAM Param(int method, int shadows, int highlights, int feather = 10, int contrast = 50)
{
    ENHANCE_DYNAMIC_PARAM p;
    p.nMethod = method;
    p.nShadows = shadows;
    p.nHighlights = highlights;
    p.nFeather = feather;
    p.nContrast = contrast;
    return p;
}

} // namespace

TEST(EnhanceDynamic, NoShadowsNoHighlightsCopyInEveryMethod)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 40, 30);
    for (int method : {0, 1, 2, 7}) {
        // Feather and contrast are deliberately not 0: on their own they must not change the
        // image.
        ASSERT_TRUE(Enhance(src, dst, Param(method, 0, 0, 30, 80)));
        EXPECT_TRUE(SameBytes(src, dst)) << "method " << method;
    }
    ASSERT_TRUE(Enhance(src, dst, Param(7, 50, 50)));
    EXPECT_TRUE(SameBytes(src, dst)) << "an unknown method";
}

TEST(EnhanceDynamic, CurveMethodMovesItsKnots)
{
    CQuorinImage16 src, dst;
    FillRow(src, {{0, 0, 0, 1}, {8000, 8000, 8000, 2}, {32768, 32768, 32768, 3}, {57355, 57355, 57355, 4},
                  {65535, 65535, 65535, 5}});
    // Shadows 20: the knot at 8,000 goes to (20 + 80) * 100 = 10,000; without
    // highlights the one at 57,355 goes to 65,536 - 8,000.
    ASSERT_TRUE(Enhance(src, dst, Param(0, 20, 0)));
    const uint16_t want[5] = {0, 10000, 32768, 57536, 65535};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dst.GetBuffer()[i].r, want[i]) << i;
    // Highlights 40 pull that knot down to 65,536 - 12,000.
    ASSERT_TRUE(Enhance(src, dst, Param(0, 0, 40)));
    EXPECT_EQ(dst.GetBuffer()[3].g, 53536);
    EXPECT_EQ(dst.GetBuffer()[1].g, 8000);
}

TEST(EnhanceDynamic, BlendingLeavesMidTonesAndReadsAClampedRecord)
{
    // Luma 20,000 lies between the shadow and the highlight masks.
    CQuorinImage16 src, dst;
    FillUniform(src, 30, 30, {20000, 20000, 20000, 65535});
    ASSERT_TRUE(Enhance(src, dst, Param(1, 80, 80)));
    EXPECT_TRUE(SameBytes(src, dst));

    // Highlights -25 would divide by zero; the record reads them as 0.
    FillPhoto(src, 40, 30);
    CQuorinImage16 zero;
    ASSERT_TRUE(Enhance(src, dst, Param(1, 60, -25)));
    // The run with highlights 0 is the reference. The last check makes sure the two results do not
    // agree merely because nothing happened.
    ASSERT_TRUE(Enhance(src, zero, Param(1, 60, 0)));
    EXPECT_TRUE(SameBytes(dst, zero));
    EXPECT_FALSE(SameBytes(dst, src)) << "the shadows are lifted";
}

TEST(EnhanceDynamic, RatioFromTheHistogram)
{
    CChannel8 grey;
    ASSERT_TRUE(grey.Create(10, 10));
    std::fill(grey.GetBuffer(), grey.GetBuffer() + 100, uint8_t(128));
    EXPECT_EQ(CEnhanceDynamic::GetRatioByHistogram(grey), 2.0) << "1.5, raised to 2";
    // 10 black and 15 white pixels make 25 extremes in 100; the other 75 keep the 128 from the
    // first fill.
    std::fill(grey.GetBuffer(), grey.GetBuffer() + 10, uint8_t(0));
    std::fill(grey.GetBuffer() + 10, grey.GetBuffer() + 25, uint8_t(255));
    EXPECT_DOUBLE_EQ(CEnhanceDynamic::GetRatioByHistogram(grey), 2.5) << "25 % extremes";
    // The whole channel is refilled, so the extremes no longer count and only the level of 221
    // decides.
    std::fill(grey.GetBuffer(), grey.GetBuffer() + 100, uint8_t(221));
    EXPECT_EQ(CEnhanceDynamic::GetRatioByHistogram(grey), 4.0) << "5.5, limited to 4";
}

TEST(EnhanceDynamic, SingleHDRMixesTheRenderings)
{
    ScopedHelpers helpers(0);
    RecordingReceiver receiver;
    // The receiver must be in place before the run, as its progress messages are compared below.
    helpers.Thread().SetNotifySprite(&receiver);
    // Shadows and highlights 100 with contrast 0: the darkened and the
    // brightened rendering weigh 128 each and the source nothing.
    CQuorinImage16 src, dst;
    FillUniform(src, 12, 12, {30000, 30000, 30000, 65535});
    ENHANCE_DYNAMIC_PARAM param = Param(2, 100, 100, 0, 0);
    param.dRatio = 2.0;
    ASSERT_TRUE(Enhance(src, dst, param));
    // The two curves use the ratio 2.0 and its inverse 0.5, in opposite order. Each rendering is
    // cut to an integer before it is weighted, so the expected value does the same.
    const int dark = int(hermite(0, 65536, 0, 65536, 0.5, 2.0, 30000));
    const int bright = int(hermite(0, 65536, 0, 65536, 2.0, 0.5, 30000));
    EXPECT_EQ(dst.GetBuffer()[40].g, (128 * dark + 128 * bright) / 256);
    std::vector<uint64_t> progress;
    for (const auto& m : receiver.Take())
        progress.push_back(m.wparam);
    // The whole sequence is compared, so an additional, missing or reordered progress step fails
    // the test.
    EXPECT_EQ(progress, (std::vector<uint64_t>{5, 20, 80, 100}));
    // The receiver is declared after the helpers and destroyed before them, so the thread must let
    // go of it first.
    helpers.Thread().SetNotifySprite(nullptr);
}

TEST(EnhanceDynamic, SmallImagesAreNotStretched)
{
    // Fewer than 84 pixels: the automatic ratio's stretch runs from 0 to
    // 65,535 and changes nothing, so the result is that of the ratio given.
    CQuorinImage16 src, automatic, given;
    // 9 x 9 gives 81 pixels, just below the limit.
    FillPhoto(src, 9, 9);
    ENHANCE_DYNAMIC_PARAM param = Param(2, 40, 30, 0, 20);
    ASSERT_TRUE(Enhance(src, automatic, param));
    CChannel8 grey;
    ASSERT_TRUE(src.BuildGrayChannel(&grey));
    // The second run gets the ratio the first should have derived for itself, which leaves the
    // stretch as the only possible difference.
    param.dRatio = CEnhanceDynamic::GetRatioByHistogram(grey);
    ASSERT_TRUE(Enhance(src, given, param));
    EXPECT_TRUE(SameBytes(automatic, given));

    // On a larger image the automatic ratio stretches the result.
    FillPhoto(src, 30, 30);
    // The record is built anew to drop the ratio set above; with it, this run would not be
    // automatic.
    param = Param(2, 40, 30, 0, 20);
    ASSERT_TRUE(Enhance(src, automatic, param));
    ASSERT_TRUE(src.BuildGrayChannel(&grey));
    param.dRatio = CEnhanceDynamic::GetRatioByHistogram(grey);
    ASSERT_TRUE(Enhance(src, given, param));
    EXPECT_FALSE(SameBytes(automatic, given));
}
