// The main window's program-wide commands on screen: the about box, skins,
// languages, help and closing, and the folder watcher that tells the album
// what changed.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <wx/filename.h>

#include "AboutSprite.h"
#include "BareShellWindow.h"
#include "FolderWatch.h"
#include "MessageCodes.h"
#include "MessageReceiver.h"
#include "ModalTestSupport.h"
#include "SMessageDlg.h"
#include "SettingsDlg.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = BareShellWindow::kLimitMs;

std::vector<wxString> g_told;
int g_nAnswer = MSGBOX_ID_NO;
int Tell(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return g_nAnswer;
}

wxString Str(const wchar_t* key) { return g_App.m_StringTab.Str(key); }

class Recorder : public IMessageReceiver {
public:
    void PostMessage(unsigned code, unsigned long long, long long) override { codes.push_back(code); }
    size_t Count(unsigned code) const { return size_t(std::count(codes.begin(), codes.end(), code)); }
    std::vector<unsigned> codes;
};

bool Touch(const wxString& path)
{
    std::ofstream file(path.fn_str());
    file << "x";
    return bool(file);
}

// Plays the user of the about box once it is up: input within 200 ms of
// showing is ignored, a key press after that closes it.
class AboutUser : public wxTimer {
public:
    explicit AboutUser(CRenderFrame* frame) : m_pFrame(frame) { Start(20); }
    ~AboutUser() override { Stop(); }
    void Notify() override
    {
        CPopupSprite* top = g_pMainWindow ? g_pMainWindow->GetTopPopup() : nullptr;
        if (!top || !(top->m_nClassID & CAboutSprite::kAboutBoxClass) || ran)
            return;
        ran = true;
        Stop();
        auto* box = static_cast<CAboutSprite*>(top);
        rect = box->m_rect;
        box->RequestClose(box->m_nShownAt + CAboutSprite::kIgnoreInputMs);
        earlyIgnored = !box->m_bClosed;
        PumpUntil([] { return false; }, 400);
        shot = Screenshot(m_pFrame);
        wxKeyEvent key = KeyDown('A');
        box->OnKeyDown(key);
        closedByKey = box->m_bClosed;
    }
    bool ran = false;
    bool earlyIgnored = false;
    bool closedByKey = false;
    wxRect rect;
    wxImage shot;

private:
    CRenderFrame* m_pFrame;
};

} // namespace

TEST(ProgramCommandsWindow, AboutBoxShowsUntilAKeyAfterTheFirstMoment)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("about.log"));
    ASSERT_TRUE(PumpUntil([&] { return shell.dlg->m_TabFrame.m_rect.width > 100; }, kLimitMs));

    AboutUser user(shell.frame);
    EXPECT_TRUE(shell.dlg->OnProgramCommand(COrvaneDlg::kCmdAbout, nullptr));
    ASSERT_TRUE(user.ran) << "the about box never showed";
    EXPECT_TRUE(user.earlyIgnored) << "a click within 200 ms closed the box";
    EXPECT_TRUE(user.closedByKey);
    // Centred on the tab frame, the size of its picture.
    const wxRect area = shell.dlg->m_TabFrame.m_rect;
    EXPECT_EQ(user.rect.GetSize(), wxSize(560, 320));
    EXPECT_EQ(user.rect.x, area.x + (area.width - 560) / 2);
    EXPECT_EQ(user.rect.y, area.y + (area.height - 320) / 2);
    EXPECT_EQ(shell.dlg->GetTopPopup(), nullptr) << "the box is gone once About returns";
    ASSERT_TRUE(user.shot.IsOk());
    EXPECT_TRUE(user.shot.SaveFile("ProgramCommandsWindowTest-1-about.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(shell.Close());
}

TEST(ProgramCommandsWindow, SkinLanguageSettingsHelpAndCloseAreRouted)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("commands.log"));
    COrvaneDlg* dlg = shell.dlg;
    dlg->SetMessageBox(Tell);
    g_Data.m_Localize.SetMessageBox(Tell);
    g_told.clear();

    // Skins: stored for the next start, and the user is told so.
    EXPECT_TRUE(dlg->OnProgramCommand(COrvaneDlg::kCmdBrightSkin, nullptr));
    wxString skin;
    EXPECT_TRUE(g_Data.GetProfileString("Program", "Skin", "", skin));
    EXPECT_EQ(skin, "bright");
    EXPECT_TRUE(dlg->OnProgramCommand(COrvaneDlg::kCmdDefaultSkin, nullptr));
    EXPECT_TRUE(g_Data.GetProfileString("Program", "Skin", "x", skin));
    EXPECT_EQ(skin, "");
    // The default language.
    EXPECT_TRUE(g_Data.WriteProfileString("Program", "Language", "Deutsch"));
    EXPECT_TRUE(dlg->OnProgramCommand(CLocalize::kDefaultLanguageId, nullptr));
    wxString language;
    EXPECT_TRUE(g_Data.GetProfileString("Program", "Language", "x", language));
    EXPECT_EQ(language, "");
    EXPECT_EQ(g_told, (std::vector<wxString>{Str(L"restartTosee"), Str(L"restartTosee"), Str(L"restartTosee")}));

    // Help without a manual says which file is missing.
    g_told.clear();
    EXPECT_TRUE(dlg->OnProgramCommand(COrvaneDlg::kCmdHelp, nullptr));
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].Find("Dorvex6Pro_User Manual_ENG.pdf"), wxNOT_FOUND) << g_told[0];

    // Settings: the dialog opens; cancel stores nothing.
    {
        ModalScript<CSettingsDlg> user([](CSettingsDlg& box) { box.EndDialog(CDialogSprite::kIDCancel); });
        EXPECT_TRUE(dlg->OnProgramCommand(COrvaneDlg::kCmdSettings, nullptr));
        EXPECT_TRUE(user.Ran()) << "the settings dialog never opened";
    }
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "AutoWizard", -1), -1);

    // Nothing, a command of the pages, one that is no command.
    EXPECT_TRUE(dlg->OnProgramCommand(COrvaneDlg::kCmdNothing, nullptr));
    EXPECT_FALSE(dlg->OnProgramCommand(21007, nullptr));
    EXPECT_FALSE(dlg->OnProgramCommand(20999, nullptr));

    // Closing the program asks first; No keeps it.
    g_told.clear();
    g_nAnswer = MSGBOX_ID_NO;
    EXPECT_TRUE(dlg->OnProgramCommand(COrvaneDlg::kCmdCloseProgram, nullptr));
    EXPECT_EQ(g_told, (std::vector<wxString>{Str(L"closeProgram")}));
    EXPECT_TRUE(shell.frame->IsShown());

    g_Data.m_Localize.SetMessageBox(nullptr);
    ASSERT_TRUE(shell.Close());
}

TEST(ProgramCommandsWindow, FolderWatchTellsFolderAndVolumeChangesApart)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder folder;
    const wxString root = folder.Path() + "media/";
    const wxString album = folder.Path() + "album/";
    const wxString other = folder.Path() + "other/";
    for (const wxString& dir : {root, album, other})
        ASSERT_TRUE(wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL));

    Recorder album_page;
    CFolderWatch watch({root, folder.Path() + "missing/"});
    EXPECT_EQ(watch.ChangeWatchDir(album), "") << "no watcher yet";
    ASSERT_TRUE(watch.Create());
    EXPECT_FALSE(watch.Create()) << "made once";
    watch.SetReceiver(&album_page);
    EXPECT_EQ(watch.ChangeWatchDir(album), "");

    // A file in the album's folder, then a disk under the mount root.
    ASSERT_TRUE(Touch(album + "photo.jpg"));
    EXPECT_TRUE(PumpUntil([&] { return album_page.Count(SMES_FOLDER_CHANGED) > 0; }, kLimitMs));
    EXPECT_EQ(album_page.Count(SMES_VOLUMES_CHANGED), 0u);
    ASSERT_TRUE(wxFileName::Mkdir(root + "DISK", 0700));
    EXPECT_TRUE(PumpUntil([&] { return album_page.Count(SMES_VOLUMES_CHANGED) > 0; }, kLimitMs));

    // During a batch the album's folder is quiet; the mount root is not.
    EXPECT_EQ(watch.RemoveWatchDir(), album);
    album_page.codes.clear();
    ASSERT_TRUE(Touch(album + "batch.jpg"));
    ASSERT_TRUE(wxFileName::Mkdir(root + "DISK2", 0700));
    EXPECT_TRUE(PumpUntil([&] { return album_page.Count(SMES_VOLUMES_CHANGED) > 0; }, kLimitMs));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(album_page.Count(SMES_FOLDER_CHANGED), 0u) << "the album's folder was still watched";

    // Afterwards it is watched again; a folder that does not exist is not.
    EXPECT_EQ(watch.ChangeWatchDir(album), "");
    album_page.codes.clear();
    ASSERT_TRUE(Touch(album + "after.jpg"));
    EXPECT_TRUE(PumpUntil([&] { return album_page.Count(SMES_FOLDER_CHANGED) > 0; }, kLimitMs));
    EXPECT_EQ(watch.ChangeWatchDir(folder.Path() + "gone"), album);
    EXPECT_EQ(watch.ChangeWatchDir(other), "");
}
