// The noise reduction dialog opened by its command on an edit page: it
// opens with the strength estimated from the photo; the first preview and
// colour noise only chosen with the pointer (the strength greyed) each
// reach the layer exactly as the noise reduction run directly gives them;
// OK records the 20-byte record as one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "FilterCommandWindow.h"
#include "NRDlg.h"
#include "SliderSprite.h"

namespace {

class NRDlgWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        // Smooth colours with a fixed pattern of noise.
        OpenPhoto(320, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const int noise = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) % 41) - 20;
            *r = static_cast<unsigned char>(std::clamp(100 + x / 3 + noise, 0, 255));
            *g = static_cast<unsigned char>(std::clamp(120 + noise / 2, 0, 255));
            *b = static_cast<unsigned char>(std::clamp(90 + y / 2 - noise, 0, 255));
        });
    }
    bool ShowsReduction(CNRDlg& dlg)
    {
        return ShowsDirectRun<CNoiseReduction>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(NRDlgWindow, TheEstimatedStrengthAndColourNoiseOnlyPreviewAndOkRecordsTheReduction)
{
    const int stepsBefore = page->m_history.GetStepCount();
    const int estimated = CNoiseReduction::AutoGetAmount(&before);
    NOISE_REDUCTION_PARAM last;
    ASSERT_TRUE(RunCommand<CNRDlg>(13001, [&](CNRDlg& shown) {
        if (!PumpUntil([&] { return ShowsReduction(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.m_pAmount->GetValue(), estimated);
        EXPECT_EQ(shown.Record().nAmount, estimated);
        EXPECT_EQ(shown.Record().nColorOnly, 0);
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("NRDlgWindowTest", "1-estimated");

        ClickControl(shown, CNRDlg::kColourOnlyOption);
        if (!PumpUntil([&] { return shown.Record().nColorOnly == 1 && ShowsReduction(shown); }, kLimitMs))
            return GiveUp(shown, "colour noise only never reached the layer");
        EXPECT_FALSE(shown.m_pAmount->m_bEnabled);
        Shot("NRDlgWindowTest", "2-colour-only");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the noise reduction dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CNRDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    ASSERT_EQ(step->nParamLen, 20);
    uint8_t expected[20];
    StoreParamRecord(last, expected);
    EXPECT_EQ(std::memcmp(step->Param, expected, 20), 0);
}
