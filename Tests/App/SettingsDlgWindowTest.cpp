// The settings dialog on screen: it shows the profile's switches, a key
// press changes one, and OK stores the answers.
#include <gtest/gtest.h>

#include "AnimationSprite.h"
#include "BareShellWindow.h"
#include "GlobalData.h"
#include "ModalTestSupport.h"
#include "SCheckBox.h"
#include "SettingsDlg.h"

namespace {
constexpr int kLimitMs = BareShellWindow::kLimitMs;
} // namespace

TEST(SettingsDlgWindow, ShowsChangesAndStoresTheSwitches)
{
    // Declared before the shell so that the loop outlives it.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("settings.log"));
    // Stored against its default of 1, so the unchecked box below proves that the dialog reads the
    // profile.
    ASSERT_TRUE(g_Data.WriteProfileInt("Editor", "FilmForRAW", 0));
    CRenderFrame* frame = shell.frame;
    const bool animation = g_bAnimation;

    // Cancel keeps the profile as it was.
    {
        // Set up before RunSettingsDialog, because that call returns only once the script has
        // ended the dialog.
        ModalScript<CSettingsDlg> user([&](CSettingsDlg& box) {
            EXPECT_EQ(box.m_nFilmForRaw, 0u);
            EXPECT_EQ(box.m_nAutoWizard, 1u);
            auto* dbclick = dynamic_cast<CSCheckBox*>(box.GetDlgItem(CSettingsDlg::kDbClickEditId));
            auto* film = dynamic_cast<CSCheckBox*>(box.GetDlgItem(CSettingsDlg::kFilmForRawId));
            if (!dbclick || !film) {
                // ASSERT would only leave the lambda with the dialog still open, so the failure is
                // recorded and the dialog cancelled.
                ADD_FAILURE() << "the check boxes are missing";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            EXPECT_FALSE(film->GetCheck());
            EXPECT_FALSE(dbclick->GetCheck());
            wxKeyEvent space = KeyDown(WXK_SPACE);
            dbclick->OnKeyDown(space);
            EXPECT_TRUE(dbclick->GetCheck());
            wxKeyEvent escape = KeyDown(WXK_ESCAPE);
            box.OnKeyDown(escape);
        });
        EXPECT_FALSE(RunSettingsDialog(g_Data));
        EXPECT_TRUE(user.Ran()) << "the settings dialog never opened";
    }
    // Still -1 although the box was checked: Cancel did not write the key at all.
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "DbClickForEdit", -1), -1);

    // Space on a box, then Return on OK: the answers are stored.
    wxImage shot;
    {
        // The dialog starts from the unchanged profile again, so both boxes are off and one Space
        // turns each on.
        ModalScript<CSettingsDlg> user([&](CSettingsDlg& box) {
            auto* dbclick = dynamic_cast<CSCheckBox*>(box.GetDlgItem(CSettingsDlg::kDbClickEditId));
            auto* film = dynamic_cast<CSCheckBox*>(box.GetDlgItem(CSettingsDlg::kFilmForRawId));
            CMessageSprite* ok = box.GetDlgItem(CDialogSprite::kIDOK);
            if (!dbclick || !film || !ok) {
                ADD_FAILURE() << "controls are missing";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            wxKeyEvent space = KeyDown(WXK_SPACE);
            dbclick->OnKeyDown(space);
            film->OnKeyDown(space);
            // Only an EXPECT, so that Return still reaches OK and ends the dialog after a timeout.
            EXPECT_TRUE(PumpUntil([&] { return box.m_nAlpha == 255; }, kLimitMs)) << "the dialog never showed";
            // The condition is never true, so this handles events for the full 300 ms before the
            // screenshot; its result does not matter.
            PumpUntil([] { return false; }, 300);
            shot = Screenshot(frame);
            wxKeyEvent enter = KeyDown(WXK_RETURN);
            ok->OnKeyDown(enter);
        });
        EXPECT_TRUE(RunSettingsDialog(g_Data));
        EXPECT_TRUE(user.Ran()) << "the settings dialog never opened";
    }
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "DbClickForEdit", -1), 1);
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "FilmForRAW", -1), 1);
    // The script never touched this box: OK stores the unchanged switches too, here 1, and the
    // animation as it stood before the dialogs.
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "AutoWizard", -1), 1);
    EXPECT_EQ(g_Data.GetProfileInt("Program", "Animation", -1), animation ? 1 : 0);
    // Checked only here, where an ASSERT can no longer leave a dialog open; the image is empty if
    // the script gave up early.
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile("SettingsDlgWindowTest-1-dialog.png", wxBITMAP_TYPE_PNG));

    ASSERT_TRUE(shell.Close());
}
