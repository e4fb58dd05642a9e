/*
 * Checks the 65,536-entry tables that map 16-bit samples: the sample is the index, the entry its
 * new value. The curve tests fill a table through MakeCurve, which picks the shape by a kind
 * number, or through the direct Make calls, then read entries at the ends, at bends and where
 * values are limited. Others squeeze a table into a short record and expand it again, or run
 * tables over random images and compare pixels with direct lookups. Identity() supplies the table
 * that maps each value to itself, as a start or as the expected result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ColorSpace.h"
#include "CurveFactory.h"
#include "EngineFixture.h"

namespace {

using Curve = std::vector<uint16_t>;

Curve Identity()
{
    Curve c(65536);
    for (int i = 0; i < 65536; ++i)
        c[size_t(i)] = uint16_t(i);
    return c;
}

} // namespace

TEST(CurveFactory, IdentityAndUnknownKinds)
{
    CCurveFactory f;
    // The fill of 7 shows that kind 0x100 writes the whole table and does not rely on what was
    // there. The 0x101 call below then works on that identity, and a gain of 1 must leave it
    // alone.
    Curve c(65536, 7);
    f.MakeCurve(c.data(), 0x100, 0, 0);
    EXPECT_EQ(c, Identity());
    f.MakeCurve(c.data(), 0x101, 1.0, 0);
    EXPECT_EQ(c, Identity());
    Curve d(65536, 9);
    f.MakeCurve(d.data(), 7, 3.0, 4.0);
    EXPECT_EQ(d, Curve(65536, 9)) << "an unknown kind changes nothing";
}

TEST(CurveFactory, LineCurve)
{
    CCurveFactory f;
    Curve c = Identity();
    f.MakeCurve(c.data(), 0x101, 2.0, 0);
    // Doubling fits up to input 32767 (65534). Input 32768 would give 65536, one more than a
    // uint16_t holds, so from there on the entries must stay at 65535 and not wrap to 0.
    EXPECT_EQ(c[1000], 2000);
    EXPECT_EQ(c[32767], 65534);
    for (int i = 32768; i < 65536; ++i)
        ASSERT_EQ(c[size_t(i)], 65535) << i;

    // The top n inputs blend from the gained value back to the identity.
    c = Identity();
    f.MakeLineCurve(c.data(), 0.5, 1000);
    EXPECT_EQ(c[64535], 32268);
    EXPECT_EQ(c[65535], 65535);
    // The input halfway through the blend: t = 500 * 256 / 1000 = 128, so both weights are 128.
    // The gained value is 65035 * 0.5 rounded to 32518, and (128 * 32518 + 65035 * 128) >> 8 =
    // 48776.
    const int v = 65035;
    const int t = (v - 64535) * 256 / 1000;
    EXPECT_EQ(c[size_t(v)], ((256 - t) * 32518 + v * t) >> 8);
}

TEST(CurveFactory, GammaAndSineContrast)
{
    CCurveFactory f;
    Curve c(65536);
    f.MakeCurve(c.data(), 2, 2.0, 0);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[32768], 16384) << "(32768 / 65535)^2 of 65535, rounded";
    EXPECT_EQ(c[65535], 65535);

    // The sum for input 16384 is just under 0.35 * 65536 = 22937.6 and the entry is 22937, so this
    // curve truncates, while the gamma curve above rounds.
    c = Identity();
    f.MakeCurve(c.data(), 4, 0.1, 0);
    // x = 1/4: sin(6.283 / 4) is 1 less 1e-8, so (0.1 + 0.25) of 65536.
    EXPECT_EQ(c[16384], 22937);
    EXPECT_EQ(c[0], 0);
    // With an amount of 1.0 the same input would reach about 1.25 * 65536 = 81920, which is beyond
    // the range and must be limited.
    c = Identity();
    f.MakeSinConCurve(c.data(), 1.0);
    EXPECT_EQ(c[16384], 65535) << "limited to 65535";
}

TEST(CurveFactory, ContrastCurve)
{
    CCurveFactory f;
    // A contrast of 1 keeps the middle value for these three n, but it is not an exact identity:
    // input 0 comes out as 1.
    for (int n : {0, 100, 40000}) {
        Curve c = Identity();
        f.MakeContrastCurve(c.data(), 1.0, n);
        EXPECT_EQ(c[32768], 32768) << n;
        EXPECT_EQ(c[0], 1) << n;
    }
    Curve c = Identity();
    f.MakeCurve(c.data(), 0x103, 2.0, 0);
    // Distances from the middle value 32768 double: 1000 above becomes 2000 above (34768), and
    // 1000 below becomes 2000 below (30768). The top end is limited to 65535.
    EXPECT_EQ(c[33768], 34768);
    EXPECT_EQ(c[31768], 30768);
    EXPECT_EQ(c[65535], 65535);
}

TEST(CurveFactory, LevelCurve)
{
    CCurveFactory f;
    Curve c(65536);
    f.MakeCurve(c.data(), 5, 1000, 2000);
    EXPECT_EQ(c[999], 0);
    EXPECT_EQ(c[1000], 0);
    // Halfway between the two levels the value is 32767.5, and the cast drops the fraction to give
    // 32767.
    EXPECT_EQ(c[1500], int(500 * 65535.0 / 1000));
    EXPECT_EQ(c[2000], 65535);
    // Equal levels leave a range of width 0 to divide by. The result must be a hard step instead,
    // with the level itself already on the white side.
    f.MakeLevelCurve(c.data(), 3000, 3000);
    EXPECT_EQ(c[2999], 0);
    EXPECT_EQ(c[3000], 65535);
}

TEST(CurveFactory, LevelCurveInDisplayTerms)
{
    CCurveFactory f;
    Curve c(65536);
    f.MakeCurve(c.data(), 6, 0, 65535);
    // Full range: decoding what was encoded gives the identity, within rounding.
    for (int i : {0, 1, 100, 5000, 32768, 65534})
        EXPECT_NEAR(c[size_t(i)], i, 1) << i;
    EXPECT_EQ(c[65535], 65535);

    f.MakeCurve(c.data(), 6, 1000, 20000);
    EXPECT_EQ(c[1000], 0);
    EXPECT_EQ(c[20000], 65535);
    // The expected value is built in the encoded scale: both levels and the input are encoded, the
    // input's position between the levels is taken there, and that fraction is decoded. Adding 0.5
    // rounds to nearest, unlike kind 5, which truncates.
    const double a = CColorSpace::LineToGamma(1000 / 65535.0), b = CColorSpace::LineToGamma(20000 / 65535.0);
    const double mid = CColorSpace::LineToGamma(8000 / 65535.0);
    EXPECT_EQ(c[8000], int(CColorSpace::GammaToLine((mid - a) / (b - a)) * 65535 + 0.5));
}

TEST(CurveFactory, CompactRecord)
{
    CCurveFactory f;
    // From knot 5 on the knots checked here lie 512 apart: 1024 + 125 * 512 = 65024 for knot 130.
    // Knot 131 would fall on 65536, so it is held at the last valid index, 65535.
    EXPECT_EQ(CCurveFactory::KnotInput(5), 1024);
    EXPECT_EQ(CCurveFactory::KnotInput(6), 1536);
    EXPECT_EQ(CCurveFactory::KnotInput(130), 65024);
    EXPECT_EQ(CCurveFactory::KnotInput(131), 65535);

    uint16_t record[CCurveFactory::kRecordSize];
    Curve c = Identity();
    f.CompressCurve(c.data(), record);
    EXPECT_EQ(record[2], 300);
    // The fill of 1 makes an entry that DecompressCurve leaves out show up, except at input 1.
    // Straight segments between the knots rebuild the identity exactly.
    Curve back(65536, 1);
    f.DecompressCurve(back.data(), record);
    EXPECT_EQ(back, Identity());

    std::fill(record, record + CCurveFactory::kRecordSize, uint16_t(1000));
    f.DecompressCurve(back.data(), record);
    EXPECT_EQ(back, Curve(65536, 1000));

    // A falling segment truncates toward zero.
    c = Identity();
    f.CompressCurve(c.data(), record);
    // Knots 1 and 2 lie at inputs 128 and 300, so this segment drops from 1000 to 0 over 172
    // steps. At input 129, -1000 / 172 gives -5 and the entry is 995; rounding down would give
    // 994.
    record[1] = 1000;
    record[2] = 0;
    f.DecompressCurve(back.data(), record);
    EXPECT_EQ(back[128], 1000);
    EXPECT_EQ(back[129], 1000 + (1 * -1000) / 172);
    EXPECT_EQ(back[200], 1000 + (72 * -1000) / 172);
    EXPECT_EQ(back[300], 0);
}

TEST(CurveFactory, Hermite)
{
    // The arguments are x0, x1, y0, y1, the slopes at both ends, and x. With zero slopes the cubic
    // is symmetric, so its middle is the mean of 2 and 5.
    EXPECT_DOUBLE_EQ(hermite(0, 1, 2, 5, 0, 0, 0), 2);
    EXPECT_DOUBLE_EQ(hermite(0, 1, 2, 5, 0, 0, 1), 5);
    EXPECT_DOUBLE_EQ(hermite(0, 1, 2, 5, 0, 0, 0.5), 3.5);
    // The line y = 3x is its own Hermite cubic.
    EXPECT_NEAR(hermite(1, 4, 3, 12, 3, 3, 2.5), 7.5, 1e-12);
}

TEST(CurveFactory, ApplyCurveOnAnyHelperCount)
{
    CCurveFactory f;
    Curve c(65536);
    f.MakeCurve(c.data(), 2, 0.45, 0);
    CQuorinImage16 src;
    FillRandom(src, 900, 1100, 12);
    CQuorinImage16 expected;
    for (int helpers : {0, 1, 2, 8}) {
        // The helper count holds for one round. Seed 13 gives dst the same start in each round, so
        // the result without helpers can serve as the reference for the others.
        ScopedHelpers pool(helpers);
        CQuorinImage16 dst;
        FillRandom(dst, 900, 1100, 13);
        CQuorinImage16 before;
        before.DuplicateFrom(&dst);
        f.ApplyCurve(c.data(), &dst, 2, &src);
        // The last pixel of the image is checked, so work shared out in parts must reach the very
        // end.
        const CPixel16 p = dst.GetRow(1099)[899];
        EXPECT_EQ(p.r, c[src.GetRow(1099)[899].r]);
        EXPECT_EQ(p.g, before.GetRow(1099)[899].g) << "other components stay";
        // With no source the destination is read and written in place. The first call changed only
        // red, so blue still holds the values saved in before.
        f.ApplyCurve(c.data(), &dst, 0, nullptr);
        EXPECT_EQ(dst.GetRow(1099)[899].b, c[before.GetRow(1099)[899].b]);
        if (helpers == 0)
            expected.DuplicateFrom(&dst);
        else
            EXPECT_TRUE(SameBytes(expected, dst)) << helpers;
    }
    CQuorinImage16 small, dst;
    FillRandom(small, 10, 10, 1);
    FillRandom(dst, 20, 10, 2);
    CQuorinImage16 before;
    before.DuplicateFrom(&dst);
    f.ApplyCurve(c.data(), &dst, 1, &small);
    EXPECT_TRUE(SameBytes(before, dst)) << "a smaller source is refused";
}

TEST(CurveFactory, ApplyCurvesMapsThreeChannelsInOnePass)
{
    CCurveFactory f;
    Curve blue(65536), green(65536), red(65536);
    // Three clearly different tables, so that a swapped channel cannot give the expected pixel.
    for (int i = 0; i < 65536; ++i) {
        blue[size_t(i)] = uint16_t(65535 - i);
        green[size_t(i)] = uint16_t(i / 3);
        red[size_t(i)] = uint16_t(i | 1);
    }
    CQuorinImage16 src, dst;
    FillRandom(src, 700, 600, 21);
    dst.Create(3, 3);
    ASSERT_TRUE(f.ApplyCurves(blue.data(), green.data(), red.data(), &dst, &src));
    ASSERT_EQ(dst.m_nWidth, 700u) << "the destination takes the source's size";
    // First, inner and last pixel: 700 * 600 - 1 = 419999.
    for (uint32_t i : {0u, 12345u, 419999u}) {
        const CPixel16 s = src.GetBuffer()[i], d = dst.GetBuffer()[i];
        EXPECT_EQ(d.b, blue[s.b]);
        EXPECT_EQ(d.g, green[s.g]);
        EXPECT_EQ(d.r, red[s.r]);
        EXPECT_EQ(d.a, s.a) << "alpha is the source's";
    }
    // In place: the same as from a copy.
    CQuorinImage16 inPlace;
    inPlace.DuplicateFrom(&src);
    ASSERT_TRUE(f.ApplyCurves(blue.data(), green.data(), red.data(), &inPlace, nullptr));
    EXPECT_TRUE(SameBytes(inPlace, dst));
    CQuorinImage16 empty;
    EXPECT_FALSE(f.ApplyCurves(blue.data(), green.data(), red.data(), &dst, &empty));
    EXPECT_FALSE(f.ApplyCurves(nullptr, green.data(), red.data(), &dst, &src));
}
