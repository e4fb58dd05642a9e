// The skin smoothing dialog without a window: the record its step stores,
// at every offset.
#include <gtest/gtest.h>

#include "FilterRecordSupport.h"
#include "SkinCleanDlg.h"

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
    dlg.m_picker.SetColour(CPixel16{100, 200, 300, 65535});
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
