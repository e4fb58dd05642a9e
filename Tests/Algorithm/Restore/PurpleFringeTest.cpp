#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ColorSpace.h"
#include "FilterFixture.h"
#include "PurpleFringe.h"

namespace {

// Saturation of a pixel in the HSL form of the image core.
int Saturation(CPixel16 p)
{
    CColorSpace::RGBToHSL(&p, 1);
    return p.g;
}

int MaxChannelError(const CQuorinImage16& a, const CQuorinImage16& b, unsigned x0, unsigned x1)
{
    int worst = 0;
    for (unsigned y = 0; y < a.m_nHeight; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const CPixel16 p = a.GetRow(y)[x], q = b.GetRow(y)[x];
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return worst;
}

// Columns [0, 20) dark, [20, 44) bright; a coloured column on each side of
// the edge, and a coloured area from column 44 on whose right part lies far
// from any edge.
void MakeFringes(CQuorinImage16& image, CPixel16 fringe)
{
    image.Create(70, 30);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 70; ++x) {
            CPixel16 p = x < 20 ? CPixel16{3000, 3000, 3000, 65535} : CPixel16{50000, 50000, 50000, 65535};
            if (x == 19 || x == 20 || x >= 44)
                p = fringe;
            image.GetRow(y)[x] = p;
        }
}

TEST(PurpleFringeTest, PickedHueAndItsComplementLoseColourAtEdges)
{
    ScopedHelpers helpers(1);
    // The dialog's fringe colour has hue 0.75 of the circle; this purple
    // 0.729, this yellow green 0.25 (the complement), this red 0.
    const CPixel16 purple{40000, 8000, 20000, 65535};
    const CPixel16 green{8000, 40000, 24000, 65535};
    const CPixel16 red{8000, 8000, 40000, 65535};
    struct Case {
        CPixel16 colour;
        bool removed;
    };
    for (const Case& c : {Case{purple, true}, Case{green, true}, Case{red, false}}) {
        CQuorinImage16 src, dst;
        MakeFringes(src, c.colour);
        PURPLE_FRINGE_PARAM param;  // the dialog's purple
        CPurpleFringe fringe;
        ASSERT_TRUE(RunFilter(fringe, src, dst, &param));
        const CPixel16 atEdge = dst.GetRow(15)[20];
        if (c.removed)
            EXPECT_LT(Saturation(atEdge), Saturation(c.colour) / 4) << c.colour.r;
        else
            EXPECT_NEAR(Saturation(atEdge), Saturation(c.colour), 8) << c.colour.r;
        // Flat areas keep their colour (up to the HSL round trip) whatever the hue.
        EXPECT_LE(MaxChannelError(src, dst, 56, 70), 4);
        EXPECT_LE(MaxChannelError(src, dst, 30, 40), 4);
        EXPECT_EQ(dst.GetRow(15)[20].a, 65535);
    }
}

TEST(PurpleFringeTest, ScalingModeDesaturatesBesideStrongSteps)
{
    // Amounts 0: no channel moves, but edges lose colour. A step of 213 grey
    // codes gives edge 3 * 213 / 2.5 = 255: full grey beside it; far from it
    // nothing changes at all.
    ScopedHelpers helpers(1);
    const uint8_t darkCode = 20, lightCode = 233;
    CQuorinImage16 src, dst;
    src.Create(40, 20);
    for (unsigned y = 0; y < 20; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            const uint16_t v = g_sRGB[x < 20 ? darkCode : lightCode];
            // A tint small enough to keep the grey codes.
            src.GetRow(y)[x] = {uint16_t(v - v / 200), v, uint16_t(v + v / 200), 65535};
        }
    CChannel8 gray;
    ASSERT_TRUE(src.BuildGrayChannel(&gray));
    ASSERT_EQ(gray.GetRow(5)[5], darkCode);
    ASSERT_EQ(gray.GetRow(5)[30], lightCode);
    PURPLE_FRINGE_PARAM param;
    param.nMode = 1;
    CPurpleFringe fringe;
    ASSERT_TRUE(RunFilter(fringe, src, dst, &param));
    for (unsigned x : {19u, 20u}) {
        const CPixel16 p = dst.GetRow(10)[x];
        EXPECT_EQ(p.r, p.g) << x;
        EXPECT_EQ(p.b, p.g) << x;
    }
    EXPECT_EQ(std::memcmp(dst.GetRow(10), src.GetRow(10), 18 * sizeof(CPixel16)), 0);
    EXPECT_EQ(std::memcmp(dst.GetRow(10) + 22, src.GetRow(10) + 22, 18 * sizeof(CPixel16)), 0);
}

TEST(PurpleFringeTest, PositiveRedAmountPullsRedTowardTheCentre)
{
    // A red spot right of the centre of a flat grey picture: with a positive
    // red amount the red channel is read from farther out (here by about one
    // pixel), so the spot shows nearer the centre; green and the centre pixel
    // stay where they are.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillFlat(src, 401, 101, {20000, 20000, 20000, 65535});
    for (unsigned y = 48; y <= 52; ++y)
        for (unsigned x = 378; x <= 382; ++x)
            src.GetRow(y)[x].r = 60000;
    src.GetRow(50)[200] = {1000, 2000, 3000, 65535};
    PURPLE_FRINGE_PARAM param;
    param.nMode = 1;
    param.nRed = 100;
    CPurpleFringe fringe;
    ASSERT_TRUE(RunFilter(fringe, src, dst, &param));
    auto centre = [](const CQuorinImage16& image) {
        double sum = 0, weight = 0;
        for (unsigned x = 300; x < 401; ++x) {
            const double excess = image.GetRow(50)[x].r - 20000.0;
            sum += x * excess;
            weight += excess;
        }
        return sum / weight;
    };
    EXPECT_NEAR(centre(src), 380.0, 1e-9);
    EXPECT_LT(centre(dst), 379.5);
    EXPECT_GT(centre(dst), 378.0);
    EXPECT_EQ(dst.GetRow(50)[200].r, 3000);
    EXPECT_EQ(dst.GetRow(50)[380].g, 20000);
}

TEST(PurpleFringeTest, BothModesAreTheSameForAnyHelperCount)
{
    CQuorinImage16 src;
    FillRandom(src, 1100, 900, 44);
    for (int mode : {0, 1}) {
        PURPLE_FRINGE_PARAM param;
        param.nMode = mode;
        param.nRed = 60;
        param.nBlue = -45;
        CQuorinImage16 first;
        ExpectSameForHelpers(
            {0, 1, 8},
            [&](CQuorinImage16& out) {
                CPurpleFringe fringe;
                return RunFilter(fringe, src, out, &param);
            },
            first);
    }
}

TEST(PurpleFringeTest, AmountsAreClampedToTheirRange)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 16, 16, 2);
    PURPLE_FRINGE_PARAM param;
    param.nMode = 1;
    param.nRed = 2000000000;
    param.nBlue = -7000;
    CPurpleFringe fringe;
    ASSERT_TRUE(RunFilter(fringe, src, dst, &param));
    EXPECT_EQ(fringe.m_param.nRed, 100);
    EXPECT_EQ(fringe.m_param.nBlue, -100);
}

}  // namespace
