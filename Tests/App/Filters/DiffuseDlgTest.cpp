// The diffuse glow dialog without a window: the record its step stores, at
// every offset, in both modes.
#include <gtest/gtest.h>

#include "DiffuseDlg.h"
#include "FilterRecordSupport.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

std::vector<uint8_t> Stored(const CDiffuseDlg& dlg)
{
    uint8_t bytes[sizeof(DIFFUSE_PARAM)];
    StoreParamRecord(dlg.Record(), bytes);
    return Bytes(bytes, sizeof bytes);
}

} // namespace

TEST(DiffuseDlg, TheStoredRecordHasEveryFieldInPlace)
{
    struct Case {
        int mode;
        double radius; // slider, percent
        int amount, highlight, shadow;
        std::vector<uint8_t> bytes;
    };
    // On a 600 x 450 layer: 2.5 % is 2.5 x 450 / 300 = 3.75 pixels
    // (0x400E000000000000); 0 % stays 0. The shadow is stored in the adding
    // mode too, though it is not used there.
    const Case cases[] = {
        {1, 2.5, 70, 20, 40, {32, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0E, 0x40,
                              70, 0, 0, 0, 20, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0.0, 100, 0, 100, {32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               100, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CDiffuseDlg dlg;
        FilterLayer layer(dlg, 600, 450);
        ASSERT_TRUE(layer.ok);
        CSliderSprite radius, amount, highlight, shadow;
        SetSlider(radius, 0, 250, 10, c.radius);
        SetSlider(amount, 0, 100, 1, c.amount);
        SetSlider(highlight, 0, 100, 1, c.highlight);
        SetSlider(shadow, 0, 100, 1, c.shadow);
        dlg.m_pRadius = &radius;
        dlg.m_pAmount = &amount;
        dlg.m_pHighlight = &highlight;
        dlg.m_pShadow = &shadow;
        dlg.m_nMode = c.mode;
        dlg.FillRecord();
        EXPECT_EQ(Stored(dlg), c.bytes) << "mode " << c.mode;
    }
}
