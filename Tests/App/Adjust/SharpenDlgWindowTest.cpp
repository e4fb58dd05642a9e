// The sharpening on an edit page, opened by the page's command: the first
// preview and the local-contrast preset reach the layer exactly as the
// sharpening run directly gives them; the unit always lands on its own
// default radius; OK records the record with the packed curve (304 bytes).
// Screenshots SharpenDlgWindowTest-*.png.
#include <gtest/gtest.h>

#include <cmath>

#include "AdjustDialogWindow.h"
#include "SButton.h"
#include "SharpenDlg.h"

namespace {

// Takes the sharpening dialog through its unit button, its preset menu and its start flag, and
// after each change waits until the layer equals a sharpening run with the dialog's current
// parameters. The first test opens it by command and ends with OK, so it also checks the stored
// bytes. The second builds the dialog itself, because the flag has to be set before the dialog
// runs, and ends with Escape to see the layer restored.
class SharpenDlgWindow : public AdjustDialogWindow {
protected:
    void SetUp() override
    {
        OpenPhotoWithCommands(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            // Soft stripes and a disc: edges of every strength.
            const int stripe = (x / 12) % 2 ? 150 : 90;
            // Compares squared distances, so no root is needed. With radius 60 around (250, 120)
            // the disc lies wholly inside the picture and its full edge can be sharpened.
            const bool disc = (x - 250) * (x - 250) + (y - 120) * (y - 120) < 60 * 60;
            *r = static_cast<unsigned char>(disc ? 220 : stripe);
            *g = static_cast<unsigned char>(disc ? 60 : stripe + y / 4);
            *b = static_cast<unsigned char>(disc ? 40 : 120);
        });
    }
    // Fetches the current layer's image afresh at each call, so it can be polled while previews
    // come in.
    bool ShowsSharpening(CSharpenDlg& dlg)
    {
        return ShowsDirectRun<CSharpen>(dlg, dlg.m_param, *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(SharpenDlgWindow, UnitsPresetAndOkReachTheLayerAndTheStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    std::vector<uint8_t> last;
    ASSERT_TRUE(RunCommand<CSharpenDlg>(13005, [&](CSharpenDlg& shown) {
        if (!PumpUntil([&] { return ShowsSharpening(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_DOUBLE_EQ(shown.m_param.dRadius, 0.5);
        EXPECT_EQ(shown.m_param.nAmount, 50);
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("SharpenDlgWindowTest", "1-opened");

        // Percent, then pixels again: each time the unit's own default.
        Click(Centre(*shown.m_unit));
        // The unit is part of the condition because the preview from before the click would
        // already satisfy ShowsSharpening.
        if (!PumpUntil([&] { return !shown.m_bPixels && ShowsSharpening(shown); }, kLimitMs))
            return GiveUp(shown, "the percent unit never reached the layer");
        EXPECT_EQ(shown.m_radius->GetValue(), 1);
        // 1 % of 240 is 2.4, and a third of that is 0.8.
        EXPECT_DOUBLE_EQ(shown.m_param.dRadius, 240 / 300.0) << "1 % of the shorter side over 3";
        Click(Centre(*shown.m_unit));
        if (!PumpUntil([&] { return shown.m_bPixels && ShowsSharpening(shown); }, kLimitMs))
            return GiveUp(shown, "the pixel unit never came back");
        // The slider returns to its pixel default; the 0.8 reached in percent is not carried over.
        EXPECT_EQ(shown.m_radius->GetValue(), 5);

        // The local-contrast preset from the menu.
        Click(Centre(*shown.m_preset));
        if (!PumpUntil([&] { return shown.m_menu.m_bVisible && shown.m_menu.GetItemCount() == 4; }, kLimitMs))
            return GiveUp(shown, "the preset menu never opened");
        Shot("SharpenDlgWindowTest", "2-presets");
        shown.m_menu.ClickMenuItem(shown.m_menu.FindItem(nullptr, CSharpenDlg::kPresetContrast));
        // The dialog was back in pixels, so the percent unit and the amount of 5 can be there only
        // once the preset has been taken.
        if (!PumpUntil([&] { return !shown.m_bPixels && shown.m_param.nAmount == 5 && ShowsSharpening(shown); },
                       kLimitMs))
            return GiveUp(shown, "the local-contrast preset never reached the layer");
        // 25 % of 240 is 60, and a third of that gives a radius of 20.
        EXPECT_DOUBLE_EQ(shown.m_param.dRadius, 25 * 240 / 300.0);
        Shot("SharpenDlgWindowTest", "3-local-contrast");
        // Taken as bytes rather than as m_param, since the step's record also holds the packed
        // curve.
        last = shown.StoredRecord();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CSharpenDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    ASSERT_EQ(step->nParamLen, 304);
    EXPECT_EQ(StepRecord(*step), last);
}

TEST_F(SharpenDlgWindow, TheStartFlagGivesTheSameSettingsAsTheContrastPreset)
{
    CSharpenDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_SHARPEN", wxRect()));
    dlg.m_bStartContrast = true;
    // Set up before DoModal, which does not return until the dialog has closed; the script acts
    // from within that call.
    ModalScript<CSharpenDlg> user([&](CSharpenDlg& shown) {
        if (!PumpUntil([&] { return !shown.m_bPixels && shown.m_param.nAmount == 5 && ShowsSharpening(shown); },
                       kLimitMs))
            return GiveUp(shown, "the dialog did not start with the local-contrast preset");
        EXPECT_DOUBLE_EQ(shown.m_param.dRadius, 25 * 240 / 300.0);
        Key(WXK_ESCAPE);
    });
    dlg.DoModal();
    // Without this a script that never ran could go unnoticed, as the layer would be unchanged in
    // that case too.
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "Cancel brings the layer back";
}
