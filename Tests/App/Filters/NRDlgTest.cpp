// The noise reduction dialog without a window: the record its step stores,
// at every offset; colour noise only overrides what the greyed controls
// show.
#include <gtest/gtest.h>

#include "FilterRecordSupport.h"
#include "NRDlg.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

} // namespace

TEST(NRDlg, TheStoredRecordHasEveryFieldInPlace)
{
    struct Case {
        int mode;
        unsigned cleanColour, variant;
        std::vector<uint8_t> bytes;
    };
    // Strength 40 throughout; offsets 4 strength, 8 colour cleaning, 12
    // colour only, 16 the variant (1 plain, 2 finer).
    const Case cases[] = {
        {CNRDlg::kModeFull, 1, 0, {20, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {CNRDlg::kModeFull, 0, 1, {20, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        // Colour only: cleaning on and the luminance stage skipped, though
        // the greyed box shows off.
        {CNRDlg::kModeColourOnly, 0, 0, {20, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CNRDlg dlg;
        FilterLayer layer(dlg, 20, 10);
        ASSERT_TRUE(layer.ok);
        CSliderSprite amount;
        SetSlider(amount, 1, 100, 1, 40);
        dlg.m_pAmount = &amount;
        dlg.m_nMode = c.mode;
        dlg.m_nCleanColour = c.cleanColour;
        dlg.m_nVariant = c.variant;
        ASSERT_NE(dlg.FillRecord(), nullptr);
        uint8_t stored[sizeof(NOISE_REDUCTION_PARAM)];
        StoreParamRecord(dlg.Record(), stored);
        EXPECT_EQ(Bytes(stored, sizeof stored), c.bytes)
            << "mode " << c.mode << ", cleaning " << c.cleanColour << ", variant " << c.variant;
    }
}
