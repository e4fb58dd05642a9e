// The blur dialog without a window: the radius in pixels for both units and
// the 8 bytes its step stores.
#include <gtest/gtest.h>

#include "AdvBlurDlg.h"
#include "FilterRecordSupport.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

} // namespace

TEST(AdvBlurDlg, TheRadiusIsInPixelsOrAShareOfTheSmallerSide)
{
    struct Case {
        double shown;
        bool pixels;
        unsigned width, height;
        double radius;
    };
    const Case cases[] = {
        {0.5, true, 3000, 2000, 0.5},
        {32.0, true, 10, 10, 32.0},     // pixels ignore the layer
        {1, false, 3000, 2000, 20.0 / 3}, // 1 % of 2000 over 3
        {60, false, 900, 300, 60.0},      // the smaller side counts
        {0, true, 100, 100, 0.1},         // never 0
        {5, false, 0, 0, 0.1},            // no layer
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CAdvBlurDlg::RadiusInPixels(c.shown, c.pixels, c.width, c.height), c.radius)
            << c.shown << (c.pixels ? " px" : " %") << " on " << c.width << "x" << c.height;
}

TEST(AdvBlurDlg, TheStepStoresThePixelRadiusNotTheSliderValue)
{
    CAdvBlurDlg dlg;
    FilterLayer layer(dlg, 600, 450);
    ASSERT_TRUE(layer.ok);
    CSliderSprite radius;
    SetSlider(radius, 1, 60, 1, 10);
    dlg.m_pRadius = &radius;
    dlg.m_bPixels = false;
    dlg.FillRecord();
    // 10 % of 450 over 3 = 15.0: 0x402E000000000000, little-endian.
    EXPECT_EQ(Bytes(&dlg.Record(), sizeof dlg.Record()), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x2E, 0x40}));
}
