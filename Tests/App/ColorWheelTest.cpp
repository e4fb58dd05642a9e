#include <gtest/gtest.h>

#include "ColorWheel.h"
#include "QuorinImage8.h"

namespace {

// A 300 x 330 picker whose wheel area ends at row 300: wheel centre
// (130, 140), radius 110; lightness bar (260, 40, 20, 240).
CColorWheel MakeWheel(CPixel16 colour = CPixel16{0, 0, 65535, 65535})
{
    CColorWheel wheel;
    wheel.Layout(300, 300);
    wheel.SetColor(colour);
    return wheel;
}

} // namespace

TEST(ColorWheel, LayoutFollowsTheDialogSize)
{
    const CColorWheel wheel = MakeWheel();
    EXPECT_EQ(wheel.GetCentre(), wxPoint(130, 140));
    EXPECT_EQ(wheel.GetRadius(), 110);
    EXPECT_EQ(wheel.GetBarRect(), wxRect(260, 40, 20, 240));
    EXPECT_EQ(wheel.GetSwatchRect(), wxRect(10, 308, 30, 30));
}

TEST(ColorWheel, HueRunsCounterClockwiseFromTheRight)
{
    const CColorWheel wheel = MakeWheel();
    struct Case {
        int dx, dy; // from the centre, screen rows down
        int hue, sat;
    } const cases[] = {
        {50, 0, 0, 29788},       // right
        {0, -50, 16383, 29788},  // top of the vertical axis
        {30, -30, 8191, 25276},  // up and right
        {-30, 30, 40959, 25276}, // down and left
        {30, 30, 57345, 25276},  // down and right
        {0, 0, 49153, 0},        // the centre: no saturation
    };
    int checked = 0;
    for (const Case& c : cases) {
        int hue = -1;
        int sat = -1;
        ASSERT_TRUE(wheel.GetHueAndSat(130 + c.dx, 140 + c.dy, &hue, &sat, false)) << c.dx << "," << c.dy;
        EXPECT_EQ(hue, c.hue) << c.dx << "," << c.dy;
        EXPECT_EQ(sat, c.sat) << c.dx << "," << c.dy;
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST(ColorWheel, ClicksNearTheRimAndOnTheBar)
{
    CColorWheel wheel = MakeWheel(CPixel16{0, 65535, 0, 65535});
    // Three pixels outside the rim: the rim hue at full saturation, half lightness.
    ASSERT_TRUE(wheel.Click(wxPoint(130 + 113, 140)));
    EXPECT_EQ(wheel.GetHSL().r, 0);
    EXPECT_EQ(wheel.GetHSL().g, 65535);
    EXPECT_EQ(wheel.GetHSL().b, 32768);
    EXPECT_EQ(wheel.GetColor().r, 65535);
    EXPECT_LE(wheel.GetColor().g, 2);
    EXPECT_LE(wheel.GetColor().b, 2);
    EXPECT_EQ(wheel.GetColor().a, 65535);

    // Six pixels outside: nothing.
    EXPECT_FALSE(wheel.Click(wxPoint(130 + 116, 140)));
    EXPECT_EQ(wheel.GetColor().r, 65535);

    // The top row of the bar is black whatever the hue.
    ASSERT_TRUE(wheel.Click(wxPoint(270, 40)));
    EXPECT_EQ(wheel.GetHSL().b, 0);
    EXPECT_EQ(wheel.GetColor().r, 0);
    EXPECT_EQ(wheel.GetColor().g, 0);
    EXPECT_EQ(wheel.GetColor().b, 0);
    // Up to five pixels beside the bar still counts; the hue is kept.
    ASSERT_TRUE(wheel.Click(wxPoint(284, 278)));
    EXPECT_EQ(wheel.GetHSL().b, 65259);
    EXPECT_EQ(wheel.GetHSL().r, 0);
    EXPECT_FALSE(wheel.Click(wxPoint(286, 150)));
}

TEST(ColorWheel, BarRowsAndRimCoverage)
{
    const CColorWheel wheel = MakeWheel();
    EXPECT_EQ(wheel.GetBrightness(41), 0);
    EXPECT_EQ(wheel.GetBrightness(278), 65259);
    EXPECT_EQ(wheel.GetHuePix(130, 140).a, 255);
    EXPECT_EQ(wheel.GetHuePix(130 + 108, 140 + 17).a, 170); // 109.33 from the centre
    EXPECT_EQ(wheel.GetHuePix(130, 140 - 110).a, 0);
    const CPixel8 outside = wheel.GetHuePix(0, 0);
    EXPECT_EQ(outside.a, 0);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    // The centre is the grey of half lightness.
    const CPixel8 centre = wheel.GetHuePix(130, 140);
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
}

TEST(ColorWheel, PresetsAndMarkers)
{
    CColorWheel wheel = MakeWheel();
    ASSERT_TRUE(wheel.PickPreset(0));
    EXPECT_EQ(wheel.GetColor().r, 65535);
    EXPECT_EQ(wheel.GetColor().g, 65535);
    EXPECT_EQ(wheel.GetColor().b, 65535);
    EXPECT_EQ(wheel.GetColor().a, 65535);
    ASSERT_TRUE(wheel.PickPreset(10)); // light red
    EXPECT_EQ(wheel.GetColor().r, 65535);
    EXPECT_EQ(wheel.GetColor().g, 32767);
    EXPECT_EQ(wheel.GetColor().b, 32767);
    EXPECT_FALSE(wheel.PickPreset(16));
    EXPECT_FALSE(wheel.PickPreset(-1));

    // Drawing finds the marker of a saturated red at the wheel's right rim
    // and the bar row of half lightness half-way down.
    ASSERT_TRUE(wheel.PickPreset(2));
    CQuorinImage8 canvas;
    ASSERT_TRUE(canvas.Create(300, 360));
    wheel.DrawHueRound(&canvas);
    wheel.DrawBright(&canvas);
    EXPECT_NEAR(wheel.GetHueMarker().x, 130 + 109, 1);
    EXPECT_NEAR(wheel.GetHueMarker().y, 140, 1);
    EXPECT_NEAR(wheel.GetBrightMarkerRow(), 40 + 1 + 119, 1);
    // The swatch shows the colour, the bar is framed in light grey.
    const CPixel8 swatch = canvas.GetRow(320)[20];
    EXPECT_EQ(swatch.r, 255);
    EXPECT_EQ(swatch.g, 0);
    EXPECT_EQ(canvas.GetRow(40)[265].r, 230);
}
