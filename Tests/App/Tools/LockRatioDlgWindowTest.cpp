// The aspect-ratio lock dialog on screen: its presets menu in name order,
// a chosen preset locking the ratio, removing the current terms, a zero
// term refused, and OK handing the values back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BareShellWindow.h"
#include "EditSprite.h"
#include "FileBytes.h"
#include "LockRatioDlg.h"
#include "MessageCodes.h"
#include "ModalTestSupport.h"
#include "SCheckBox.h"
#include "SMessageDlg.h"

namespace {

constexpr int kLimitMs = BareShellWindow::kLimitMs;

void Command(CLockRatioDlg& box, unsigned id)
{
    SpriteMesPtr mes(new SPRITE_MES);
    mes->code = SMES_MENU_COMMAND;
    mes->wparam = id;
    box.ProcessMessage(mes);
}

std::vector<std::wstring> MenuTexts(const CSMenu& menu)
{
    std::vector<std::wstring> texts;
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
        texts.push_back(menu.GetItem(int(i))->text);
    return texts;
}

} // namespace

TEST(LockRatioDlgWindow, PresetsLockTheRatioAndOkHandsItBack)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("lockratio.log"));
    TempFolder dir;
    const wxString user = dir.Path() + "user/lockratio_mac.set", factory = dir.Path() + "lockratio_mac.set";
    CLockRatioPresets shipped;
    shipped.Items() = {CLockRatioPresets::MakePreset("wide", 16, 9), CLockRatioPresets::MakePreset("Photo", 3, 2),
                       CLockRatioPresets::MakePreset("square", 1, 1)};
    ASSERT_TRUE(shipped.Save(factory));

    CLockRatioDlg dialog;
    dialog.m_strUserPath = user;
    dialog.m_strFactoryPath = factory;
    dialog.m_nLock = 0;
    dialog.m_nWidth = 800;
    dialog.m_nHeight = 500;
    int zeroRefused = 0;
    wxImage shot;
    {
        ModalScript<CLockRatioDlg> script([&](CLockRatioDlg& box) {
            auto* width = dynamic_cast<CEditSprite*>(box.GetDlgItem(CLockRatioDlg::kWidthID));
            auto* lock = dynamic_cast<CSCheckBox*>(box.GetDlgItem(CLockRatioDlg::kLockID));
            if (!width || !lock) {
                ADD_FAILURE() << "the controls are missing";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            EXPECT_FALSE(width->m_bEnabled) << "unlocked: the terms are not editable";

            // The menu lists the presets by name ignoring case, a
            // separator, then the two commands.
            box.PopupPresetMenu();
            EXPECT_EQ(MenuTexts(box.m_menu),
                      (std::vector<std::wstring>{L"Photo", L"square", L"wide", L"", box.m_menu.GetItem(4)->text,
                                                 box.m_menu.GetItem(5)->text}));
            EXPECT_EQ(box.m_menu.GetItem(4)->id, CLockRatioDlg::kAddCommand);
            EXPECT_EQ(box.m_menu.GetItem(5)->id, CLockRatioDlg::kRemoveCommand);
            PumpUntil([] { return false; }, 600);
            shot = Screenshot(shell.frame);
            box.m_menu.HideMenu();

            // Choosing "wide" (third in name order) locks 16:9.
            Command(box, 3);
            EXPECT_EQ(box.m_nLock, 1);
            EXPECT_EQ(box.m_nWidth, 16u);
            EXPECT_EQ(box.m_nHeight, 9u);
            EXPECT_TRUE(width->m_bEnabled);
            EXPECT_TRUE(lock->GetCheck());

            // Removing the current terms drops "wide" and writes the user
            // copy in name order.
            Command(box, CLockRatioDlg::kRemoveCommand);
            CLockRatioPresets saved;
            EXPECT_TRUE(saved.Load(user, wxString()));
            std::vector<std::wstring> names;
            for (const LOCK_RATIO& p : saved.Items())
                names.push_back(p.szName);
            EXPECT_EQ(names, (std::vector<std::wstring>{L"Photo", L"square"}));

            // A zero term: clicking the lock box shows "Valuenotzero", the
            // fields still follow the box.
            width->SetText(L"0", true);
            {
                ModalScript<CSMessageDlg> message([&](CSMessageDlg& m) {
                    ++zeroRefused;
                    m.EndDialog(CDialogSprite::kIDOK);
                });
                wxKeyEvent space = KeyDown(WXK_SPACE);
                lock->OnKeyDown(space);
                EXPECT_TRUE(PumpUntil([&] { return message.Ran(); }, kLimitMs)) << "no message";
            }
            EXPECT_EQ(box.m_nLock, 0);
            EXPECT_FALSE(width->m_bEnabled);

            // Back to a valid ratio, locked, and OK.
            width->SetText(L"3", true);
            wxKeyEvent again = KeyDown(WXK_SPACE);
            lock->OnKeyDown(again);
            EXPECT_TRUE(PumpUntil([&] { return box.m_nLock == 1; }, kLimitMs));
            wxKeyEvent enter = KeyDown(WXK_RETURN);
            box.OnKeyDown(enter);
        });
        ASSERT_TRUE(dialog.Create("IDD_DLG_LOCK", wxRect()));
        EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
        EXPECT_TRUE(script.Ran()) << "the dialog never opened";
    }
    EXPECT_EQ(zeroRefused, 1);
    EXPECT_EQ(dialog.m_nLock, 1);
    EXPECT_EQ(dialog.m_nWidth, 3u);
    EXPECT_EQ(dialog.m_nHeight, 9u);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile("LockRatioDlgWindowTest-1-menu.png", wxBITMAP_TYPE_PNG));

    // A damaged user copy keeps the dialog from opening.
    ASSERT_TRUE(WriteBytes(user, {0x89, 0x00}));
    CLockRatioDlg refused;
    refused.m_strUserPath = user;
    refused.m_strFactoryPath = factory;
    ASSERT_TRUE(refused.Create("IDD_DLG_LOCK", wxRect()));
    EXPECT_EQ(refused.DoModal(), 0) << "a record size above ours";
    ASSERT_TRUE(shell.Close());
}
