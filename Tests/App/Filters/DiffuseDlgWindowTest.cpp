// The diffuse glow dialog opened by its command on an edit page: the first
// preview comes from the sliders set at opening; the adding mode chosen
// with the pointer greys the dark end; each reaches the layer exactly as the
// glow run directly gives it; OK records the 32-byte record as one step.
#include <gtest/gtest.h>

#include <cstring>

#include "DiffuseDlg.h"
#include "FilterCommandWindow.h"
#include "SliderSprite.h"

namespace {

class DiffuseDlgWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        OpenPhoto(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool bright = x > 120 && x < 240 && y > 80 && y < 160;
            *r = bright ? 250 : static_cast<unsigned char>(40 + x / 4);
            *g = bright ? 240 : static_cast<unsigned char>(50 + y / 4);
            *b = bright ? 200 : 70;
        });
    }
    bool ShowsGlow(CDiffuseDlg& dlg)
    {
        return ShowsDirectRun<CDiffuseFilter>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(DiffuseDlgWindow, TheAddingModePreviewsAndOkRecordsTheGlow)
{
    const int stepsBefore = page->m_history.GetStepCount();
    DIFFUSE_PARAM last;
    ASSERT_TRUE(RunCommand<CDiffuseDlg>(13010, [&](CDiffuseDlg& shown) {
        // 3 % of the 240-pixel side over 3 is 2.4 pixels.
        if (!PumpUntil([&] { return shown.Record().dRadius == 2.4 && ShowsGlow(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.Record().bGlow, 0);
        EXPECT_EQ(shown.Record().nAmount, 35);
        EXPECT_TRUE(shown.m_pShadow->m_bEnabled);
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("DiffuseDlgWindowTest", "1-mix");

        ClickControl(shown, CDiffuseDlg::kModeAddOption);
        if (!PumpUntil([&] { return shown.Record().bGlow == 1 && ShowsGlow(shown); }, kLimitMs))
            return GiveUp(shown, "the adding mode never reached the layer");
        EXPECT_FALSE(shown.m_pShadow->m_bEnabled);
        Shot("DiffuseDlgWindowTest", "2-add");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the diffuse dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CDiffuseDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    ASSERT_EQ(step->nParamLen, 32);
    uint8_t expected[32];
    StoreParamRecord(last, expected);
    EXPECT_EQ(std::memcmp(step->Param, expected, 32), 0);
    EXPECT_EQ(step->Param[2], 1) << "the adding mode";
}
