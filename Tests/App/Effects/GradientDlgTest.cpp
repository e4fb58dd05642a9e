// The graduated filter's illustration, without a window: the checkerboard,
// the rim and the filter colour over the squares, worked out by hand.
#include <gtest/gtest.h>

#include "GradientDlg.h"

namespace {

struct Probe {
    int x, y;
    int r, g, b;
};

// A 100 x 100 illustration: centre (50, 50), radius 45.
void Expect(const CGradientDlg::LOOK& look, std::initializer_list<Probe> probes, const char* name)
{
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.Create(100, 100));
    CGradientDlg::DrawIllustration(look, &picture);
    for (const Probe& p : probes) {
        const CPixel8 c = picture.GetRow(unsigned(p.y))[p.x];
        EXPECT_EQ(int(c.r), p.r) << name << " at " << p.x << "," << p.y;
        EXPECT_EQ(int(c.g), p.g) << name << " at " << p.x << "," << p.y;
        EXPECT_EQ(int(c.b), p.b) << name << " at " << p.x << "," << p.y;
        EXPECT_EQ(int(c.a), 255);
    }
}

} // namespace

TEST(GradientDlg, TheIllustrationLaysTheFilterOverTheCheckerboard)
{
    // Exposure mode, 0 EV, strength 50 (opacity 75 / 255), black above the
    // band and white below it at rotation 0. (50, 20) lies at 16 % of the
    // span on a grey-100 square: 100 * 180 / 255 = 70; (50, 80) at 83 %:
    // (100 * 180 + 255 * 75) / 255 = 145.
    CGradientDlg::LOOK exposure;
    exposure.ev = 0;
    Expect(exposure,
           {{2, 2, 220, 220, 220}, {12, 2, 100, 100, 100}, {50, 5, 64, 64, 64}, {50, 20, 70, 70, 70},
            {50, 80, 145, 145, 145}},
           "0 EV");
    // At -1 EV the squares inside the disc are halved first: 50 -> 110.
    CGradientDlg::LOOK darker;
    darker.ev = -1.0;
    Expect(darker, {{50, 80, 110, 110, 110}, {12, 2, 100, 100, 100}}, "-1 EV");
    // Colour mode, a band of width 0 at 40 %, red then blue at opacity 50:
    // (50, 30) lies at 27 % on a grey-220 square, (50, 45) at 44 % on a
    // grey-100 square.
    CGradientDlg::LOOK colour;
    colour.exposure = false;
    colour.start = colour.end = 40;
    colour.first = CPixel16{0, 0, 65535, 65535};
    colour.second = CPixel16{65535, 0, 0, 65535};
    Expect(colour, {{50, 30, 226, 176, 176}, {50, 45, 80, 80, 130}}, "colour");
    // Turned by 90 degrees the filter runs from left to right.
    CGradientDlg::LOOK turned = colour;
    turned.rotation = 90;
    Expect(turned, {{30, 50, 226, 176, 176}, {45, 50, 80, 80, 130}}, "turned");
}
