/*
 * Runs the shadow maker on pictures that hold one rectangle of visible pixels and checks both the
 * shadow bitmap and the position it reports. Object paints the input, Record fills the parameters,
 * and RunFilter takes both through the maker, whose m_nResultLeft and m_nResultTop are read after
 * the run. The shadow is cropped to the visible part of the object, so its position is the crop's
 * corner plus the object's position plus the scaled offset, less the margin that softness adds.
 */
#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include "FilterFixture.h"
#include "SimpleShadowMaker.h"

namespace {

// A transparent picture with an opaque rectangle.
void Object(CQuorinImage16& image, unsigned w, unsigned h, wxRect opaque, uint16_t alpha = 65535)
{
    FillFlat(image, w, h, CPixel16{500, 600, 700, 0});
    // GetBottom and GetRight of a wxRect are the last row and column inside it, so the + 1 makes
    // them exclusive ends: top 10 with height 20 covers rows 10 to 29.
    for (int y = opaque.y; y < opaque.GetBottom() + 1; ++y)
        for (int x = opaque.x; x < opaque.GetRight() + 1; ++x)
            image.GetRow(unsigned(y))[x].a = alpha;
}

SHADOW_PARAM Record(int softness, int opacity, int dx, int dy, int left, int top)
{
    SHADOW_PARAM p;
    p.nSoftness = softness;
    p.nOpacity = opacity;
    p.nOffsetX = dx;
    p.nOffsetY = dy;
    p.nObjectLeft = left;
    p.nObjectTop = top;
    return p;
}

TEST(SimpleShadowMakerTest, HardShadowIsTheMovedSilhouette)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 object, shadow;
    Object(object, 100, 80, wxRect(20, 10, 20, 20));
    // Measured from the rectangle's corner at (20, 10) this is shadow pixel (5, 5). The expected
    // alpha has passed through 8 bits: 0x8000 >> 8 is 128, and 128 * 257 is 32896, not the 32768
    // that went in.
    object.GetRow(15)[25].a = 0x8000;  // a half-transparent pixel inside
    // Shorter side 80: the reference length is 1000, so thousandths are
    // pixels. Softness 4 stays below 5000 / 1000: no feathering, no margin.
    SHADOW_PARAM p = Record(4, 100, 10, -5, 7, 3);
    CSimpleShadowMaker maker;
    ASSERT_TRUE(RunFilter(maker, object, shadow, &p));
    EXPECT_EQ(maker.m_nResultLeft, 20 + 7 + 10);
    EXPECT_EQ(maker.m_nResultTop, 10 + 3 - 5);
    ASSERT_EQ(shadow.m_nWidth, 20u);
    ASSERT_EQ(shadow.m_nHeight, 20u);
    int checked = 0;
    for (unsigned y = 0; y < 20; ++y)
        for (unsigned x = 0; x < 20; ++x, ++checked) {
            const CPixel16 s = shadow.GetRow(y)[x];
            ASSERT_EQ(s.b | s.g | s.r, 0);
            ASSERT_EQ(s.a, (x == 5 && y == 5) ? 128 * 257 : 65535) << x << ", " << y;
        }
    EXPECT_EQ(checked, 400);
}

TEST(SimpleShadowMakerTest, OpacityScalesTheAlpha)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 object, shadow;
    Object(object, 30, 30, wxRect(5, 5, 10, 10));
    // opacity * 255 * 257 / 100, floored
    struct Case {
        int opacity;
        int alpha;
    } cases[] = {{100, 65535}, {50, 32767}, {1, 655}, {0, 0}};
    for (const Case& c : cases) {
        SHADOW_PARAM p = Record(0, c.opacity, 0, 0, 0, 0);
        CSimpleShadowMaker maker;
        ASSERT_TRUE(RunFilter(maker, object, shadow, &p));
        ASSERT_EQ(shadow.m_nWidth, 10u);
        EXPECT_EQ(shadow.GetRow(4)[6].a, c.alpha) << "opacity " << c.opacity;
    }
}

TEST(SimpleShadowMakerTest, OffsetsFollowTheReferenceLength)
{
    ScopedHelpers helpers(0);
    // Shorter side 1500: offset 10 is 15 pixels, -1 is -1.5, floored to -2.
    CQuorinImage16 object, shadow;
    Object(object, 1600, 1500, wxRect(100, 200, 4, 4));
    // The offset of -1 tells flooring from truncation: 200 - 2 is 198, while cutting -1.5 to -1
    // would give 199.
    SHADOW_PARAM p = Record(0, 100, 10, -1, 0, 0);
    CSimpleShadowMaker maker;
    ASSERT_TRUE(RunFilter(maker, object, shadow, &p));
    EXPECT_EQ(maker.m_nResultLeft, 115);
    EXPECT_EQ(maker.m_nResultTop, 198);
    EXPECT_EQ(shadow.m_nWidth, 4u);
}

TEST(SimpleShadowMakerTest, SoftShadowGrowsByThreeRadii)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 object, shadow;
    Object(object, 100, 100, wxRect(40, 40, 20, 20));
    // Reference 1000, softness 10: radius 2, margin 6.
    SHADOW_PARAM p = Record(10, 100, 0, 0, 0, 0);
    CSimpleShadowMaker maker;
    ASSERT_TRUE(RunFilter(maker, object, shadow, &p));
    EXPECT_EQ(maker.m_nResultLeft, 34);
    EXPECT_EQ(maker.m_nResultTop, 34);
    // The margin is added on both sides: 20 + 2 * 6 = 32.
    ASSERT_EQ(shadow.m_nWidth, 32u);
    ASSERT_EQ(shadow.m_nHeight, 32u);
    const CPixel16* mid = shadow.GetRow(16);
    EXPECT_EQ(mid[16].a, 65535);          // deep inside
    EXPECT_EQ(shadow.GetRow(0)[0].a, 0);  // the far corner of the margin
    // The edge is soft: just outside the silhouette there is some shadow,
    // just inside it is no longer full.
    EXPECT_GT(mid[5].a, 0);
    // Column 6 is the silhouette's first own column (40 - 34), column 5 the last one of the
    // margin.
    EXPECT_LT(mid[6].a, 65535);
    EXPECT_GT(mid[6].a, mid[5].a);
}

TEST(SimpleShadowMakerTest, NothingVisibleGivesNoShadowAndSucceeds)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 object, shadow;
    FillFlat(object, 20, 20, CPixel16{9, 9, 9, 0});
    // The destination starts with a picture, so the null buffer below shows that the run released
    // it. Success therefore does not promise a bitmap.
    FillFlat(shadow, 5, 5, CPixel16{1, 1, 1, 1});
    SHADOW_PARAM p = Record(50, 100, 30, 30, 5, 5);
    CSimpleShadowMaker maker;
    ASSERT_TRUE(RunFilter(maker, object, shadow, &p));
    EXPECT_EQ(shadow.GetBuffer(), nullptr);
    EXPECT_EQ(maker.m_nResultLeft, 0);
    EXPECT_EQ(maker.m_nResultTop, 0);
}

TEST(SimpleShadowMakerTest, ShortRecordKeepsTheDefaultOpacityAndOffsets)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 object, shadow;
    Object(object, 10, 10, wxRect(2, 2, 4, 4));
    SHADOW_PARAM p = Record(0, 100, 50, 50, 0, 0);
    // The opacity of 100 and the offsets of 50 lie beyond the stated size and must be ignored. The
    // expected 32767 is what opacity 50 gives, and a left of 2 means no offset.
    p.nSize = 8;  // softness only
    CSimpleShadowMaker maker;
    ASSERT_TRUE(RunFilter(maker, object, shadow, &p));
    EXPECT_EQ(maker.m_nResultLeft, 2);
    EXPECT_EQ(shadow.GetRow(0)[0].a, 32767);
}

TEST(SimpleShadowMakerTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 object, first;
    Object(object, 1400, 1100, wxRect(300, 200, 700, 600));
    SHADOW_PARAM p = Record(20, 70, 15, 25, 10, 10);
    ExpectSameForHelpers(
        {0, 1, 8},
        [&](CQuorinImage16& out) {
            CSimpleShadowMaker maker;
            return RunFilter(maker, object, out, &p);
        },
        first);
}

} // namespace
