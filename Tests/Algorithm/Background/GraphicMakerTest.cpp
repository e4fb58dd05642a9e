#include <gtest/gtest.h>

#include <cstring>

#include "FilterFixture.h"
#include "GraphicMaker.h"

namespace {

constexpr CPixel16 kFirst = {1000, 2000, 3000, 40000};
constexpr CPixel16 kSecond = {33000, 2000, 0, 50000};

GRAPHIC_PARAM Record(int type, int x1, int y1, int x2, int y2)
{
    GRAPHIC_PARAM p;
    p.nType = type;
    p.nX1 = x1;
    p.nY1 = y1;
    p.nX2 = x2;
    p.nY2 = y2;
    p.clrFirst = kFirst;
    p.clrSecond = kSecond;
    return p;
}

bool Same(CPixel16 a, CPixel16 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult Is(const CQuorinImage16& image, int x, int y, CPixel16 want)
{
    const CPixel16 got = image.GetRow(unsigned(y))[x];
    if (Same(got, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << got.b << "/" << got.g << "/"
                                         << got.r << "/" << got.a << ", want " << want.b << "/" << want.g << "/"
                                         << want.r << "/" << want.a;
}

TEST(GraphicMakerTest, SolidAndCoincidingPointsGiveTheFirstColourWithItsAlpha)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    FillFlat(src, 10, 10, CPixel16{7, 8, 9, 1234});
    // 54 % of 10 pixels is still pixel 5: the points coincide for every type.
    struct Case {
        int type, x2, y2;
    } cases[] = {{0, 0, 100}, {1, 54, 54}, {2, 54, 54}, {3, 54, 54}, {2, 50, 50}};
    for (const Case& c : cases) {
        GRAPHIC_PARAM p = Record(c.type, 50, 50, c.x2, c.y2);
        CGraphicMaker maker;
        CQuorinImage16 dst;
        ASSERT_TRUE(RunFilter(maker, src, dst, &p)) << "type " << c.type;
        int checked = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x, ++checked)
                ASSERT_TRUE(Is(dst, x, y, kFirst)) << "type " << c.type;
        EXPECT_EQ(checked, 100);
    }
}

TEST(GraphicMakerTest, OtherTypesCopyTheSource)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    FillRandom(src, 13, 7, 5);
    for (int type : {4, 100, -1}) {
        GRAPHIC_PARAM p = Record(type, 0, 0, 100, 100);
        CGraphicMaker maker;
        CQuorinImage16 dst;
        ASSERT_TRUE(RunFilter(maker, src, dst, &p));
        EXPECT_TRUE(SameBytes(src, dst)) << "type " << type;
    }
}

// On a 64-pixel-wide picture the points at 25 %, 50 % and 75 % are the
// pixels 16, 32 and 48, so the shares below are exact binary fractions.
TEST(GraphicMakerTest, GradientsFollowTheirAxis)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    FillFlat(src, 64, 64, CPixel16{0, 0, 0, 4321});
    // Colour at share s: blue 1000 + 32000 s, green 2000, red 3000 (1 - s).
    auto at = [](double s) {
        return CPixel16{uint16_t(1000 + 32000 * s), 2000, uint16_t(3000 * (1 - s)), 4321};
    };
    struct Case {
        int type, x1, y1, x2, y2;
        int x, y;
        double s;
    } cases[] = {
        // linear from x 16 to x 48, constant along columns
        {1, 25, 0, 75, 0, 0, 9, 0.0},
        {1, 25, 0, 75, 0, 16, 0, 0.0},
        {1, 25, 0, 75, 0, 24, 63, 0.25},
        {1, 25, 0, 75, 0, 40, 30, 0.75},
        {1, 25, 0, 75, 0, 63, 5, 1.0},
        // reflected about x 32, reaching the second colour 16 pixels away on either side
        {3, 50, 0, 75, 0, 32, 7, 0.0},
        {3, 50, 0, 75, 0, 24, 7, 0.5},
        {3, 50, 0, 75, 0, 40, 7, 0.5},
        {3, 50, 0, 75, 0, 16, 7, 1.0},
        {3, 50, 0, 75, 0, 2, 7, 1.0},
        // radial around (32, 32) with radius 16
        {2, 50, 50, 75, 50, 32, 32, 0.0},
        {2, 50, 50, 75, 50, 38, 40, 0.625},  // distance 10
        {2, 50, 50, 75, 50, 48, 32, 1.0},    // on the circle
        {2, 50, 50, 75, 50, 44, 48, 1.0},    // distance 20, beyond it
        {2, 50, 50, 75, 50, 32, 24, 0.5},
    };
    for (const Case& c : cases) {
        GRAPHIC_PARAM p = Record(c.type, c.x1, c.y1, c.x2, c.y2);
        CGraphicMaker maker;
        CQuorinImage16 dst;
        ASSERT_TRUE(RunFilter(maker, src, dst, &p));
        EXPECT_TRUE(Is(dst, c.x, c.y, at(c.s))) << "type " << c.type;
    }
}

TEST(GraphicMakerTest, DiagonalLinearGradientIsConstantAcrossItsNormal)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    FillFlat(src, 100, 100, CPixel16{0, 0, 0, 65535});
    GRAPHIC_PARAM p = Record(1, 0, 0, 100, 100);
    CGraphicMaker maker;
    CQuorinImage16 dst;
    ASSERT_TRUE(RunFilter(maker, src, dst, &p));
    // (30, 70), (50, 50) and (70, 30) lie on the normal through the middle
    // of the axis from (0, 0) to (100, 100): share one half.
    for (auto xy : {std::make_pair(30, 70), std::make_pair(50, 50), std::make_pair(70, 30)})
        EXPECT_TRUE(Is(dst, xy.first, xy.second, CPixel16{17000, 2000, 1500, 65535}));
}

TEST(GraphicMakerTest, ShortRecordKeepsTheDefaults)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    FillFlat(src, 4, 4, CPixel16{1, 2, 3, 4});
    // Only the type reaches the maker: a solid picture of the default white.
    GRAPHIC_PARAM p = Record(0, 0, 0, 100, 100);
    p.nSize = 8;
    CGraphicMaker maker;
    CQuorinImage16 dst;
    ASSERT_TRUE(RunFilter(maker, src, dst, &p));
    EXPECT_TRUE(Is(dst, 3, 3, CPixel16{65535, 65535, 65535, 65535}));
    EXPECT_EQ(maker.m_param.nSize, 40);
}

TEST(GraphicMakerTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src, first;
    FillRandom(src, 1200, 900, 11);
    for (int type : {1, 2, 3}) {
        GRAPHIC_PARAM p = Record(type, 20, 70, 90, 10);
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) {
                CGraphicMaker maker;
                return RunFilter(maker, src, out, &p);
            },
            first);
    }
}

} // namespace
