#include <gtest/gtest.h>

#include <cmath>

#include "BarrelDistort.h"
#include "../PictureFixture.h"

namespace {

bool Correct(CQuorinImage16& src, CQuorinImage16& dst, double k, bool crop)
{
    BARREL_PARAM param;
    param.dStrength = k;
    param.nCrop = crop;
    CBarrelDistort barrel;
    return RunOn(barrel, &src, &dst, &param);
}

} // namespace

TEST(BarrelDistortTest, BlendWeighsTheFirstPixelByTheFraction)
{
    const CPixel16 a{1000, 0, 65535, 200}, b{3001, 65535, 0, 100};
    struct Case {
        double t;
        CPixel16 expected;
    } cases[] = {
        {0.0, b},
        {1.0, a},
        {0.5, {2000, 32767, 32767, 150}},   // (128 a + 128 b) >> 8
        {0.25, {2500, 49151, 16383, 125}},  // (64 a + 192 b) >> 8
        {0.999, {1007, 255, 65279, 199}},   // n = 255: a little of b stays
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SamePixel(CBarrelDistort::BlendPixel(a, b, c.t), c.expected)) << c.t;
}

TEST(BarrelDistortTest, NoStrengthCopiesEvenWithTheCrop)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 41, 29, 3);
    ASSERT_TRUE(Correct(src, dst, 0.0, true));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(BarrelDistortTest, FullStrengthKeepsTheCornersAndEnlargesTheMiddle)
{
    // With k = 1 a corner (a quarter diagonal squared from the centre) is
    // scaled by 1.25 x 0.8 = 1; the centre by 0.8.
    CQuorinImage16 src, dst;
    FillWith(src, 200, 100, [](int x, int y) { return CPixel16{uint16_t(100 * x), uint16_t(100 * y), 7, 65535}; });
    ASSERT_TRUE(Correct(src, dst, 1.0, false));
    EXPECT_TRUE(SamePixel(At(dst, 0, 0), At(src, 0, 0)));
    // Ten pixels right of the centre the source is read about eight pixels
    // right of it.
    EXPECT_NEAR(At(dst, 110, 50).b, 100 * 108, 20);
    EXPECT_NEAR(At(dst, 100, 60).g, 100 * 58, 20);
    EXPECT_EQ(At(dst, 100, 50).b, 100 * 100);
}

TEST(BarrelDistortTest, UncoveredPixelsAreTransparentAndTheCropAvoidsThem)
{
    // k = -1 pulls the middle of the long edges from beyond the picture.
    CQuorinImage16 src, dst;
    FillWith(src, 200, 100, [](int, int) { return CPixel16{9000, 9000, 9000, 65535}; });
    ASSERT_TRUE(Correct(src, dst, -1.0, false));
    EXPECT_EQ(At(dst, 100, 0).a, 0);
    EXPECT_EQ(At(dst, 100, 99).a, 0);
    EXPECT_EQ(At(dst, 100, 50).a, 65535);

    ASSERT_TRUE(Correct(src, dst, -1.0, true));
    const int w = int(dst.m_nWidth), h = int(dst.m_nHeight);
    EXPECT_LT(w, 200);
    EXPECT_LT(h, 100);
    EXPECT_NEAR(double(w) / h, 2.0, 0.1);
    const std::pair<int, int> probes[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1},
                                          {0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}};
    for (auto [x, y] : probes)
        EXPECT_GT(At(dst, x, y).a, 0) << x << "," << y;
}

TEST(BarrelDistortTest, StrengthIsHeldToItsRange)
{
    CQuorinImage16 src, a, b;
    FillRandom(src, 30, 20, 8);
    ASSERT_TRUE(Correct(src, a, 1.0, false));
    ASSERT_TRUE(Correct(src, b, 7.5, false));
    EXPECT_TRUE(SameBytes(a, b));
}

TEST(BarrelDistortTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src;
    FillRandom(src, 230, 170, 2);
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) { ASSERT_TRUE(Correct(src, out, -0.6, true)); });
}
