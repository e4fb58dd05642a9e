// The filter blend dialog on screen: the mode button names the mode, its
// menu changes it, and OK hands back mode and opacity.
#include <gtest/gtest.h>

#include "DialogControl.h"
#include "FilterBlendDlg.h"
#include "BareShellWindow.h"
#include "GlobalData.h"
#include "ModalTestSupport.h"
#include "SButton.h"

namespace {
constexpr int kLimitMs = BareShellWindow::kLimitMs;
} // namespace

// DoModal blocks until the dialog ends, so each block hands its user actions to a ModalScript
// beforehand; the script runs inside the modal loop and fills the captured locals, which are
// checked once DoModal has returned.
TEST(FilterBlendDlgWindow, MenuChoosesModeAndOkHandsItBack)
{
    // Declared before the shell, the loop and its activator are destroyed after it, so the shell
    // has an active event loop for its whole life.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("blend.log"));
    CRenderFrame* frame = shell.frame;

    // A mode without a menu entry shows as normal and comes back unchanged.
    {
        CFilterBlendDlg box;
        ASSERT_TRUE(box.Create("IDD_DLG_BLEND", wxRect()));
        // Mode and opacity go in before DoModal, as a caller would set them, and are read from the
        // same members afterwards.
        box.m_nMode = 3;
        box.m_nOpacity = 70;
        std::wstring caption;
        ModalScript<CFilterBlendDlg> user([&](CFilterBlendDlg& shown) {
            if (auto* button = dynamic_cast<CSButton*>(shown.GetDlgItem(CFilterBlendDlg::kModeButtonId)))
                caption = button->m_szCaption;
            CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
            // Without an OK button the dialog is cancelled, so that DoModal returns and the kIDOK
            // check fails instead of the test hanging.
            if (!ok)
                return shown.EndDialog(CDialogSprite::kIDCancel);
            wxKeyEvent enter = KeyDown(WXK_RETURN);
            ok->OnKeyDown(enter);
        });
        EXPECT_EQ(box.DoModal(), CDialogSprite::kIDOK);
        EXPECT_TRUE(user.Ran()) << "the blend dialog never opened";
        EXPECT_EQ(caption, L"Normal");
        EXPECT_EQ(box.m_nMode, 3);
        EXPECT_EQ(box.m_nOpacity, 70);
    }

    // The button opens the menu; darken is chosen, the opacity typed, OK.
    wxImage menuShot, boxShot;
    {
        CFilterBlendDlg box;
        ASSERT_TRUE(box.Create("IDD_DLG_BLEND", wxRect()));
        std::wstring caption;
        ModalScript<CFilterBlendDlg> user([&](CFilterBlendDlg& shown) {
            auto* button = dynamic_cast<CSButton*>(shown.GetDlgItem(CFilterBlendDlg::kModeButtonId));
            auto* opacity = dynamic_cast<CDialogControl*>(shown.GetDlgItem(CFilterBlendDlg::kOpacityId));
            CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
            if (!button || !opacity || !ok) {
                ADD_FAILURE() << "controls are missing";
                return shown.EndDialog(CDialogSprite::kIDCancel);
            }
            // The click waits for full opacity, 255, so that the menu opens over a dialog that is
            // completely shown.
            EXPECT_TRUE(PumpUntil([&] { return shown.m_nAlpha == 255; }, kLimitMs)) << "the dialog never showed";
            button->Click();
            // Visibility alone is not enough: the entry is looked up below, so all nine items must
            // be there too.
            if (!PumpUntil([&] { return shown.m_menu.m_bVisible && shown.m_menu.GetItemCount() == 9; }, kLimitMs)) {
                ADD_FAILURE() << "the blend menu never opened";
                return shown.EndDialog(CDialogSprite::kIDCancel);
            }
            // The condition never holds, so this simply pumps events for 400 ms and lets the menu
            // finish drawing before the screenshot.
            PumpUntil([] { return false; }, 400);
            menuShot = Screenshot(frame);
            // Menu commands count up from kFirstModeItem in mode order, so the offset 1 is
            // expected to arrive as m_nMode 1.
            shown.m_menu.ClickMenuItem(shown.m_menu.FindItem(nullptr, CFilterBlendDlg::kFirstModeItem + 1));
            EXPECT_TRUE(PumpUntil([&] { return shown.m_nMode == 1; }, kLimitMs)) << "the choice never arrived";
            caption = button->m_szCaption;
            wchar_t typed[] = L"40";
            opacity->SetValue(typed);
            PumpUntil([] { return false; }, 200);
            boxShot = Screenshot(frame);
            wxKeyEvent enter = KeyDown(WXK_RETURN);
            ok->OnKeyDown(enter);
        });
        EXPECT_EQ(box.DoModal(), CDialogSprite::kIDOK);
        EXPECT_TRUE(user.Ran()) << "the blend dialog never opened";
        EXPECT_EQ(caption, L"Darken");
        EXPECT_EQ(box.m_nMode, 1);
        EXPECT_EQ(box.m_nOpacity, 40);
    }
    // A script that gave up early leaves both images empty; the test stops here rather than saving
    // an image without pixels.
    ASSERT_TRUE(menuShot.IsOk());
    ASSERT_TRUE(boxShot.IsOk());
    EXPECT_TRUE(menuShot.SaveFile("FilterBlendDlgWindowTest-1-menu.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(boxShot.SaveFile("FilterBlendDlgWindowTest-2-darken.png", wxBITMAP_TYPE_PNG));

    ASSERT_TRUE(shell.Close());
}
