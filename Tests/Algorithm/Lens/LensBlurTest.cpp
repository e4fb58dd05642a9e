#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../PictureFixture.h"
#include "LensBlur.h"

namespace {

void Aperture(CChannel8& ap, const std::function<uint8_t(int, int)>& value)
{
    ap.Create(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ap.GetRow(unsigned(y))[x] = value(x, y);
}

void Disc(CChannel8& ap)
{
    Aperture(ap, [](int x, int y) { return uint8_t(std::hypot(x - 63.5, y - 63.5) < 60 ? 255 : 0); });
}

void Uniform(CQuorinImage16& img, unsigned w, unsigned h, CPixel16 p)
{
    FillWith(img, w, h, [p](int, int) { return p; });
}

bool Blur(CQuorinImage16& src, CQuorinImage16& dst, const CChannel8& aperture, double radius, double angle = 0,
          int highlight = 0, const CChannel8* depth = nullptr, bool runSums = true)
{
    LENSBLUR_PARAM param;
    param.pAperture = &aperture;
    param.pDepth = depth;
    param.dRadius = radius;
    param.dAngle = angle;
    param.nHighlight = highlight;
    CLensBlur blur;
    blur.m_bRunSums = runSums;
    return RunOn(blur, &src, &dst, &param);
}

} // namespace

TEST(LensBlurTest, NoDiameterOrNoDepthKeepsThePicture)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, dst;
    FillRandom(src, 40, 30, 1);
    CChannel8 disc;
    Disc(disc);
    ASSERT_TRUE(Blur(src, dst, disc, 0.9));
    EXPECT_TRUE(SameBytes(src, dst));
    // Depths of 0 and 1 are in focus whatever the radius.
    CChannel8 depth;
    depth.Create(40, 30);
    for (uint32_t i = 0; i < depth.m_nbyteSize; ++i)
        depth.GetBuffer()[i] = uint8_t(i % 2);
    ASSERT_TRUE(Blur(src, dst, disc, 20, 0, 0, &depth));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(LensBlurTest, RefusesApertureAndDepthOfTheWrongSize)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRandom(src, 40, 30, 1);
    CChannel8 small, disc, depth;
    small.Create(64, 64);
    Disc(disc);
    depth.Create(30, 40);
    EXPECT_FALSE(Blur(src, dst, small, 5));
    EXPECT_FALSE(Blur(src, dst, disc, 5, 0, 0, &depth));
}

TEST(LensBlurTest, HighlightStretchOfAFlatPicture)
{
    // A flat picture blurs to itself through the highlight curve: h 0 is
    // the identity; with h 100 values from 45535 up are white and 40000
    // becomes 32767 (40000 - 32768) / 12767 + 32768 = 51329. Alpha is not
    // stretched. A negative h pulls white down: 32767 x 32767 / 34767 + 32768.
    ScopedHelpers helpers(0);
    CChannel8 disc;
    Disc(disc);
    struct Case {
        uint16_t in;
        int highlight;
        uint16_t out;
    } cases[] = {{50000, 0, 50000}, {50000, 100, 65535}, {45535, 100, 65535}, {40000, 100, 51329},
                 {30000, 100, 30000}, {65535, -10, 63650}};
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        Uniform(src, 30, 30, CPixel16{c.in, c.in, 1000, 50000});
        ASSERT_TRUE(Blur(src, dst, disc, 6, 0, c.highlight));
        const CPixel16& mid = At(dst, 15, 15);
        EXPECT_EQ(mid.b, c.out) << c.in << " h " << c.highlight;
        EXPECT_EQ(mid.r, 1000);
        EXPECT_EQ(mid.a, 50000);
    }
}

TEST(LensBlurTest, KernelsOfTooLittleWeightKeepTheSource)
{
    // An aperture of ones: a 10-pixel kernel weighs at most 100, never more
    // than 128. With twos, only pixels whose kernel lies mostly outside (a
    // corner sees 5 x 5 of it: 50) keep their value.
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRandom(src, 30, 30, 2);
    CChannel8 ones, twos;
    Aperture(ones, [](int, int) { return uint8_t(1); });
    Aperture(twos, [](int, int) { return uint8_t(2); });
    ASSERT_TRUE(Blur(src, dst, ones, 5));
    EXPECT_TRUE(SameBytes(src, dst));
    ASSERT_TRUE(Blur(src, dst, twos, 5));
    EXPECT_TRUE(SamePixel(At(dst, 0, 0), At(src, 0, 0)));
    EXPECT_FALSE(SamePixel(At(dst, 15, 15), At(src, 15, 15)));
}

TEST(LensBlurTest, ABrightDotBloomsIntoTheTurnedAperture)
{
    // A bar across the upper half of the aperture: the dot spreads into a
    // bar on one side of it; turned half a circle, onto the other side.
    ScopedHelpers helpers(0);
    CQuorinImage16 src, up, down;
    Uniform(src, 41, 41, CPixel16{0, 0, 0, 65535});
    src.GetRow(20)[20] = CPixel16{65535, 65535, 65535, 65535};
    CChannel8 bar;
    Aperture(bar, [](int x, int y) { return uint8_t(y >= 24 && y < 48 && x >= 16 && x < 112 ? 255 : 0); });
    ASSERT_TRUE(Blur(src, up, bar, 8));
    ASSERT_TRUE(Blur(src, down, bar, 8, M_PI));
    int litAbove = 0, litBelow = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            if (At(up, x, y).b > 0)
                (y < 20 ? litAbove : litBelow) += y != 20;
            if (At(down, x, y).b > 0)
                (y < 20 ? litBelow : litAbove) += y != 20;
        }
    // The bloom is 16 kernel pixels of 3 rows by 12 columns in each picture;
    // both lie on mirrored sides.
    EXPECT_GT(litAbove + litBelow, 40);
    EXPECT_TRUE(litAbove == 0 || litBelow == 0) << litAbove << " " << litBelow;
}

TEST(LensBlurTest, LargeDiametersComputeOnePixelInFour)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRandom(src, 60, 50, 3);
    CChannel8 disc;
    Disc(disc);
    for (double radius : {20.0, 40.0}) {
        ASSERT_TRUE(Blur(src, dst, disc, radius));
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x) {
                if (x & 1) {
                    ASSERT_TRUE(SamePixel(At(dst, x, y), At(dst, x - 1, y))) << x << "," << y;
                } else if (y & 1) {
                    ASSERT_TRUE(SamePixel(At(dst, x, y), At(dst, x, y - 1))) << x << "," << y;
                }
            }
    }
}

TEST(LensBlurTest, RadiusAbove64IsHeldAt64)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, a, b;
    FillRandom(src, 40, 40, 4);
    CChannel8 disc;
    Disc(disc);
    ASSERT_TRUE(Blur(src, a, disc, 64.7));
    ASSERT_TRUE(Blur(src, b, disc, 500));
    EXPECT_TRUE(SameBytes(a, b));
}

TEST(LensBlurTest, DepthIsRoundedUpToAnEvenDiameter)
{
    // Depth 3 everywhere under a largest diameter of 20 uses the kernel of
    // side 4 from the stack: the same as a uniform blur of diameter 4.
    ScopedHelpers helpers(0);
    CQuorinImage16 src, uniform, byDepth;
    FillRandom(src, 36, 28, 5);
    CChannel8 disc, depth;
    Disc(disc);
    depth.Create(36, 28);
    std::fill_n(depth.GetBuffer(), depth.m_nbyteSize, uint8_t(3));
    ASSERT_TRUE(Blur(src, uniform, disc, 2, 0.3));
    ASSERT_TRUE(Blur(src, byDepth, disc, 10, 0.3, 0, &depth));
    EXPECT_TRUE(SameBytes(uniform, byDepth));
}

TEST(LensBlurTest, SameBytesForAnyNumberOfHelpers)
{
    // 3000 columns make bands of 100 rows: three of them, whatever the
    // helpers. The depth varies from in focus to the sparse diameters.
    CQuorinImage16 src;
    FillRandom(src, 3000, 260, 6);
    CChannel8 disc, depth;
    Disc(disc);
    depth.Create(3000, 260);
    for (unsigned y = 0; y < 260; ++y)
        for (unsigned x = 0; x < 3000; ++x)
            depth.GetRow(y)[x] = uint8_t((x / 40 + y / 30) % 4 == 0 ? 40 : (x + y) % 9);
    CQuorinImage16 reference;
    for (int n : {0, 1, 8}) {
        ScopedHelpers helpers(n);
        CQuorinImage16 out;
        ASSERT_TRUE(Blur(src, out, disc, 20, 1.0, 30, &depth));
        if (n == 0)
            reference.DuplicateFrom(&out);
        else
            EXPECT_TRUE(SameBytes(reference, out)) << n << " helpers";
    }
}

TEST(LensBlurTest, RunSumsGiveThePlainWeightedSums)
{
    // A grey, ragged aperture (many runs a row) and depths over the whole
    // range, sparse and coarse diameters included, near every edge.
    ScopedHelpers helpers(4);
    CQuorinImage16 src, byRuns, plain;
    FillRandom(src, 180, 140, 7);
    CChannel8 ragged, depth;
    Aperture(ragged, [](int x, int y) {
        const double r = std::hypot(x - 60.0, y - 70.0);
        return uint8_t(r < 55 ? 255 - (x * 7 + y * 3) % 90 : 0);
    });
    depth.Create(180, 140);
    for (unsigned y = 0; y < 140; ++y)
        for (unsigned x = 0; x < 180; ++x)
            depth.GetRow(y)[x] = uint8_t((x * 13 + y * 29) % 140);
    const CChannel8* depths[] = {nullptr, &depth};
    for (const CChannel8* d : depths) {
        for (double radius : {7.0, 20.0, 50.0}) {
            ASSERT_TRUE(Blur(src, byRuns, ragged, radius, 0.4, 20, d, true));
            ASSERT_TRUE(Blur(src, plain, ragged, radius, 0.4, 20, d, false));
            EXPECT_TRUE(SameBytes(byRuns, plain)) << radius << (d ? " with depth" : "");
        }
    }
}
