#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "../PictureFixture.h"
#include "Rotate.h"
#include "SimpleTransform.h"

namespace {

bool Turn(CQuorinImage16& src, CQuorinImage16& dst, double angle, bool crop)
{
    ROTATE_PARAM param;
    param.dAngle = angle;
    param.nCrop = crop;
    CRotate rotate;
    return RunOn(rotate, &src, &dst, &param);
}

} // namespace

TEST(RotateTest, NoAngleCopiesAndIgnoresTheCrop)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 37, 23, 1);
    ASSERT_TRUE(Turn(src, dst, 0.0, true));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(RotateTest, AnglesThatAreNotNumbersAreRefused)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 8, 8, 1);
    for (double angle : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(Turn(src, dst, angle, false)) << angle;
}

TEST(RotateTest, UniformPictureKeepsItsColourWithTransparentCorners)
{
    // Half-transparent in the source: the turned picture is opaque anyway.
    const CPixel16 colour{1234, 40000, 65535, 20000};
    CQuorinImage16 src, dst;
    FillWith(src, 60, 40, [&](int, int) { return colour; });
    ASSERT_TRUE(Turn(src, dst, 0.5, false));
    // 40 sin 0.5 + 60 cos 0.5 = 71.8 and 60 sin 0.5 + 40 cos 0.5 = 63.9.
    ASSERT_EQ(dst.m_nWidth, 71u);
    ASSERT_EQ(dst.m_nHeight, 63u);
    const CPixel16 centre = At(dst, 35, 31);
    EXPECT_TRUE(SamePixel(centre, CPixel16{1234, 40000, 65535, 65535}));
    for (auto [x, y] : {std::pair{0, 0}, {70, 0}, {0, 62}, {70, 62}})
        EXPECT_EQ(At(dst, x, y).a, 0) << x << "," << y;
    // Every pixel is the colour, at most scaled with its coverage.
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
        const CPixel16& p = dst.GetBuffer()[i];
        if (p.a == 65535) {
            ASSERT_TRUE(SamePixel(p, centre)) << i;
        }
        ASSERT_LE(p.b, 1234);
    }
}

TEST(RotateTest, QuarterTurnSwapsTheSidesAndMatchesTheLosslessTurn)
{
    // The residue of cos(pi / 2) is truncated away from the size; the
    // content is the lossless quarter turn but for a blend of at most 1/256
    // with a neighbour in each direction (1000 and 3000 apart here), and a
    // truncation after each blend.
    CQuorinImage16 src, dst, lossless;
    FillWith(src, 9, 5, [](int x, int y) { return CPixel16{uint16_t(1000 * x + 3000 * y), 0, 0, 65535}; });
    lossless.DuplicateFrom(&src);
    CSimpleTransform().RotateRight(&lossless);
    for (double angle : {M_PI / 2, 3.1415926 / 2}) {
        ASSERT_TRUE(Turn(src, dst, angle, false));
        ASSERT_EQ(dst.m_nWidth, 5u);
        ASSERT_EQ(dst.m_nHeight, 9u);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_NEAR(At(dst, x, y).b, At(lossless, x, y).b, (1000 + 3000) / 256 + 2) << x << "," << y;
    }
}

TEST(RotateTest, CropKeepsTheLargestOpaqueRectangleOfTheTurnedProportions)
{
    // 300 x 200 turned by 0.1: the turned image is 318 x 228. The largest
    // centred rectangle of that shape inside the turned picture has the scale
    // a = min(W / (Wn cos + Hn sin), H / (Wn sin + Hn cos)).
    CQuorinImage16 src, dst;
    FillWith(src, 300, 200, [](int, int) { return CPixel16{500, 600, 700, 65535}; });
    const double t = 0.1;
    ASSERT_TRUE(Turn(src, dst, t, true));
    const double Wn = 318, Hn = 228;
    const double a = std::min(300 / (Wn * std::cos(t) + Hn * std::sin(t)), 200 / (Wn * std::sin(t) + Hn * std::cos(t)));
    EXPECT_NEAR(dst.m_nWidth, a * Wn, 3);
    EXPECT_NEAR(dst.m_nHeight, a * Hn, 3);
    EXPECT_LT(dst.m_nWidth, 300u);
    EXPECT_LT(dst.m_nHeight, 200u);
    const int w = int(dst.m_nWidth) - 1, h = int(dst.m_nHeight) - 1;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}})
        EXPECT_GT(At(dst, x, y).a, 0) << x << "," << y;
}

TEST(RotateTest, DestinationMayBeTheSource)
{
    CQuorinImage16 src, copy, dst;
    FillRandom(src, 31, 17, 4);
    copy.DuplicateFrom(&src);
    ASSERT_TRUE(Turn(src, dst, 0.7, true));
    ASSERT_TRUE(Turn(copy, copy, 0.7, true));
    EXPECT_TRUE(SameBytes(dst, copy));
}

TEST(RotateTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src;
    FillRandom(src, 203, 151, 7);
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) { ASSERT_TRUE(Turn(src, out, -0.37, true)); });
}
