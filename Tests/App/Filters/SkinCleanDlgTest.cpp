// The skin smoothing dialog without a window: the record its step stores,
// at every offset, and the picker's icon carrying the skin colour.
#include <gtest/gtest.h>

#include "FilterRecordSupport.h"
#include "SkinCleanDlg.h"
#include "SourceColourPick.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

} // namespace

TEST(SkinCleanDlg, TheStoredRecordHasEveryFieldInPlace)
{
    CSkinCleanDlg dlg;
    FilterLayer layer(dlg, 20, 10);
    ASSERT_TRUE(layer.ok);
    CSliderSprite pink, light, radius, amount;
    SetSlider(pink, 0, 100, 1, 30);
    SetSlider(light, -3, 7, 1, -2);
    SetSlider(radius, 1, 16, 1, 6);
    SetSlider(amount, 0, 100, 1, 80);
    dlg.m_pPink = &pink;
    dlg.m_pLight = &light;
    dlg.m_pRadius = &radius;
    dlg.m_pAmount = &amount;
    dlg.m_nNoiseReduction = 1;
    dlg.m_picker.m_colour = CPixel16{100, 200, 300, 65535};
    ASSERT_NE(dlg.FillRecord(), nullptr);
    uint8_t stored[sizeof(SKIN_CLEAN_PARAM)];
    StoreParamRecord(dlg.Record(), stored);
    // Size, radius 6, strength 80, light -2, pink 30, noise reduction on,
    // texture off, then the colour as B, G, R, A.
    const std::vector<uint8_t> expected = {40, 0, 0, 0,    6,   0,   0,    0,    80,   0, 0, 0, 0xFE, 0xFF,
                                           0xFF, 0xFF, 30, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 100, 0, 200, 0, 0x2C, 0x01, 0xFF, 0xFF};
    EXPECT_EQ(Bytes(stored, sizeof stored), expected);
}

TEST(SourceColourPick, TheIconCarriesTheColourInItsCorner)
{
    CQuorinImage8 base, icon;
    ASSERT_TRUE(base.Create(24, 24));
    // Clear around the eyedropper, as the skin's icons are.
    std::fill_n(base.GetBuffer(), base.m_nTotalPixel, CPixel8{10, 20, 30, 0});
    // Linear 65535 red is sRGB 255, opaque on the clear ground.
    ASSERT_TRUE(CSourceColourPick::SwatchIcon(&base, CPixel16{0, 0, 65535, 65535}, &icon));
    const CPixel8 corner = icon.GetRow(7)[7], beside = icon.GetRow(8)[7], base0 = base.GetRow(0)[0];
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.a, 255);
    EXPECT_EQ(beside.r, 30) << "the square is 8 x 8";
    EXPECT_EQ(beside.a, 0);
    EXPECT_EQ(base0.r, 30) << "the base stays as it was";
    EXPECT_FALSE(CSourceColourPick::SwatchIcon(nullptr, CPixel16{}, &icon));
}
