#include <gtest/gtest.h>

#include "DiffuseFilter.h"
#include "FilterFixture.h"
#include "GaussBlur.h"
#include "SampleClamp.h"

namespace {

TEST(DiffuseFilterTest, BlendingWithNeutralSettingsGivesAnExactCopy)
{
    // Highlight 0 and shadow 0 make the tone curve the identity.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 50, 41, 5);
    DIFFUSE_PARAM param;
    param.dRadius = 4.0;
    param.nAmount = 0;
    CDiffuseFilter diffuse;
    ASSERT_TRUE(RunFilter(diffuse, src, dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(DiffuseFilterTest, ToneCurveAndMixOnFlatAreas)
{
    // A flat picture blurs to itself, so each result is the tone curve of the
    // value mixed in. Values worked out by hand from the curve's ramps.
    struct Case {
        uint8_t glow;
        int highlight, shadow, amount;
        uint16_t in, out;
    };
    const Case cases[] = {
        {1, 0, 0, 10, 50000, 50000},    // below the glow ramp (55,000)
        {1, 0, 0, 10, 57500, 60776},    // T = 2,500 * 65,535 / 5,000 = 32,767
        {1, 0, 0, 100, 60000, 65535},   // top of the ramp, limited
        {1, 100, 0, 100, 50000, 65535}, // ramp 45,000 .. 57,000: T = 27,306
        {1, 100, 0, 50, 50000, 63653},
        {0, 50, 20, 50, 30000, 32536},  // T = 29,400 * 65,535 / 54,935 = 35,072
        {0, 50, 20, 100, 600, 0},       // at 30 s the curve is still 0
        {0, 50, 20, 100, 55535, 65535}, // from n = 65,535 - 200 h on: full
    };
    ScopedHelpers helpers(1);
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        FillFlat(src, 30, 20, {c.in, c.in, c.in, 777});
        DIFFUSE_PARAM param;
        param.bGlow = c.glow;
        param.nHighlight = c.highlight;
        param.nShadow = c.shadow;
        param.nAmount = c.amount;
        param.dRadius = 5.0;
        CDiffuseFilter diffuse;
        ASSERT_TRUE(RunFilter(diffuse, src, dst, &param));
        const CPixel16 p = dst.GetRow(10)[15];
        EXPECT_EQ(p.g, c.out) << int(c.glow) << " h" << c.highlight << " s" << c.shadow << " a" << c.amount << " v"
                              << c.in;
        EXPECT_EQ(p.a, 777);
    }
}

TEST(DiffuseFilterTest, TasksGiveTheBytesOfOneWholeImagePass)
{
    CQuorinImage16 src;
    FillRandom(src, 1200, 800, 8);
    DIFFUSE_PARAM param;
    param.bGlow = 1;
    param.nHighlight = 40;
    param.nAmount = 60;
    param.dRadius = 7.5;
    CQuorinImage16 first;
    ExpectSameForHelpers(
        {0, 1, 8},
        [&](CQuorinImage16& out) {
            CDiffuseFilter diffuse;
            return RunFilter(diffuse, src, out, &param);
        },
        first);

    // The same from the whole picture: curve, blur, add.
    ScopedHelpers helpers(0);
    CDiffuseFilter diffuse;
    diffuse.m_param = param;
    diffuse.BuildToneCurve();
    CQuorinImage16 mapped, blurred;
    ASSERT_TRUE(diffuse.Preprocess(&src, &mapped));
    CGaussBlur blur;
    ASSERT_TRUE(blur.GaussBlur(&mapped, &blurred, 7.5));
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        const uint16_t* v = &src.GetBuffer()[i].b;
        const uint16_t* b = &blurred.GetBuffer()[i].b;
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ((&first.GetBuffer()[i].b)[c], ClampWord(v[c] + 60 * b[c] / 100)) << i;
    }
}

TEST(DiffuseFilterTest, RecordFieldsAreClamped)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 10, 10, 1);
    DIFFUSE_PARAM param;
    param.nAmount = 250;
    param.nHighlight = -4;
    param.nShadow = 1000;
    param.dRadius = -1;
    CDiffuseFilter diffuse;
    ASSERT_TRUE(RunFilter(diffuse, src, dst, &param));
    EXPECT_EQ(diffuse.m_param.nAmount, 100);
    EXPECT_EQ(diffuse.m_param.nHighlight, 0);
    EXPECT_EQ(diffuse.m_param.nShadow, 100);
    EXPECT_EQ(diffuse.m_param.dRadius, 0.0);
}

}  // namespace
