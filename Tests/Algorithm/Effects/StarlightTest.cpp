/*
 * Runs the star filter on synthetic pictures through RunFilter, then reads both the destination
 * pixels and the star list and parameters that the filter object keeps. MakeCross draws the stamp
 * and Param builds the usual settings around it. Every run happens inside a helper scope, which
 * installs the global algorithm thread and sets the pool size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Channel8.h"
#include "FilterFixture.h"
#include "Starlight.h"

namespace {

// A plus sign: the star shape of a cross filter.
void MakeCross(CChannel8& shape, unsigned side)
{
    // An odd side puts both arms through the exact centre: 65 gives row 32 and column 32. The
    // buffer is zeroed first so that nothing but the arms carries light.
    shape.Create(side, side);
    std::memset(shape.GetBuffer(), 0, shape.m_nbyteSize);
    for (unsigned i = 0; i < side; ++i) {
        shape.GetRow(side / 2)[i] = 255;
        shape.GetRow(i)[side / 2] = 255;
    }
}

STARLIGHT_PARAM Param(const CChannel8& shape)
{
    STARLIGHT_PARAM param;
    param.nRadius = 12;
    param.nIntensity = 50;
    // The shape is held by address, so it must outlive every run that uses this set.
    param.pStar = &shape;
    return param;
}

TEST(StarlightTest, NoBrightSpotOrNoIntensityChangesNothing)
{
    ScopedHelpers helpers(1);
    CChannel8 cross;
    MakeCross(cross, 65);
    CQuorinImage16 dark, dst;
    FillRandom(dark, 700, 500, 5);
    // Alpha stays random, so the byte comparison below covers it too.
    for (uint32_t i = 0; i < dark.m_nTotalPixel; ++i) {
        CPixel16& p = dark.GetBuffer()[i];
        p.r /= 2;  // luma at most 32,767
        p.g /= 2;
        p.b /= 2;
    }
    STARLIGHT_PARAM param = Param(cross);
    CStarlight star;
    ASSERT_TRUE(RunFilter(star, dark, dst, &param));
    EXPECT_TRUE(star.m_rgStars.empty());
    EXPECT_TRUE(SameBytes(dark, dst));

    CQuorinImage16 bright;
    FillRandom(bright, 700, 500, 6);
    // The set is passed by address, so this change reaches the next run. Stars are still expected
    // in the list: intensity acts on the drawing, not on the search.
    param.nIntensity = 0;
    ASSERT_TRUE(RunFilter(star, bright, dst, &param));
    EXPECT_FALSE(star.m_rgStars.empty());
    EXPECT_TRUE(SameBytes(bright, dst));
}

TEST(StarlightTest, OneIsolatedSpotGivesOneStarAtItsPlace)
{
    // 1,024 columns: the spot copy has the picture's size. Of the 3 x 3 spot
    // one pixel is kept.
    ScopedHelpers helpers(1);
    CChannel8 cross;
    MakeCross(cross, 65);
    CQuorinImage16 src, dst;
    FillFlat(src, 1024, 600, {2000, 2000, 2000, 65535});
    // Nine equal pixels centred on (600, 200). Any of them may be the one kept, hence the
    // tolerance of 1 below.
    for (unsigned y = 199; y <= 201; ++y)
        for (unsigned x = 599; x <= 601; ++x)
            src.GetRow(y)[x] = {65535, 65535, 65535, 65535};
    STARLIGHT_PARAM param = Param(cross);
    CStarlight star;
    ASSERT_TRUE(RunFilter(star, src, dst, &param));
    ASSERT_EQ(star.m_rgStars.size(), 1u);
    const int x = star.m_rgStars[0].x, y = star.m_rgStars[0].y;
    EXPECT_NEAR(x, 600, 1);
    EXPECT_NEAR(y, 200, 1);
    // Bright and well above its surroundings; the run's jitter adds up to 15.
    EXPECT_GT(star.m_rgStars[0].strength, 160);
    // Light along the arms of the cross, none beside them or beyond them
    // (radius 12, and the neighbours' stamps one pixel farther).
    EXPECT_GT(dst.GetRow(unsigned(y))[x + 10].g, 2000);
    EXPECT_GT(dst.GetRow(unsigned(y - 10))[x].g, 2000);
    // This point is within the radius but on the diagonal between the arms.
    EXPECT_EQ(dst.GetRow(unsigned(y - 6))[x - 6].g, 2000);
    EXPECT_EQ(dst.GetRow(unsigned(y))[x + 20].g, 2000);
    EXPECT_EQ(dst.GetRow(unsigned(y))[x].a, 65535);
}

TEST(StarlightTest, StarsAtTheBorderAreClipped)
{
    ScopedHelpers helpers(1);
    CChannel8 cross;
    MakeCross(cross, 65);
    CQuorinImage16 src, dst;
    FillFlat(src, 1024, 300, {2000, 2000, 2000, 65535});
    for (unsigned y = 0; y <= 1; ++y)
        for (unsigned x = 1022; x <= 1023; ++x)
            src.GetRow(y)[x] = {65535, 65535, 65535, 65535};
    STARLIGHT_PARAM param = Param(cross);
    CStarlight star;
    ASSERT_TRUE(RunFilter(star, src, dst, &param));
    ASSERT_EQ(star.m_rgStars.size(), 1u);
    // Column 1012 and row 11 are 10 or 11 pixels from the star, whichever pixel of the spot was
    // kept, so both lie within the radius of 12.
    EXPECT_GT(dst.GetRow(1)[1012].g, 2000);
    EXPECT_GT(dst.GetRow(11)[1023].g, 2000);
    EXPECT_EQ(dst.GetRow(12)[0].g, 2000) << "nothing wraps to the other side";
    EXPECT_EQ(dst.GetRow(299)[1023].g, 2000);
}

TEST(StarlightTest, SameBytesForAnyHelperCount)
{
    CChannel8 cross;
    MakeCross(cross, 101);
    CQuorinImage16 src;
    FillRandom(src, 1500, 900, 9);
    STARLIGHT_PARAM param = Param(cross);
    param.nHighlight = 90;
    param.dRotation = 0.3;
    for (uint8_t rainbow : {0, 1}) {
        param.bRainbow = rainbow;
        // Fresh for each rainbow setting, as the two settings are not compared with each other.
        CQuorinImage16 first;
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) {
                CStarlight star;
                // A new filter with the same seed repeats the same jitter, leaving the helper
                // count as the difference between runs.
                star.SetSeed(5);
                return RunFilter(star, src, out, &param);
            },
            first);
    }
}

TEST(StarlightTest, MissingShapeFailsAndFieldsAreClamped)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 40, 30, 1);
    STARLIGHT_PARAM param;
    CStarlight star;
    // The set has no shape yet, and the run must report that as a failure.
    EXPECT_FALSE(RunFilter(star, src, dst, &param));
    CChannel8 cross;
    MakeCross(cross, 9);
    param.pStar = &cross;
    param.nRadius = 0;
    param.nIntensity = 900;
    param.nHighlight = -50;
    ASSERT_TRUE(RunFilter(star, src, dst, &param));
    EXPECT_EQ(star.m_param.nRadius, 1);
    EXPECT_EQ(star.m_param.nIntensity, 100);
    EXPECT_EQ(star.m_param.nHighlight, 0);
}

}  // namespace
