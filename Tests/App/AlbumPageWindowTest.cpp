// The album page in the program's main window, driven by real clicks: its
// tool bar follows the grid's selection (nothing, a folder, one photo, two
// photos; the view item previews the one photo when a folder comes first
// in the selection), the open-project command of its menu opens a saved project in an
// edit page with its layers (a damaged one opens nothing), and the plug-in
// folder row of its program menu, like the edit page's command, hands the
// folder to the file manager. Screenshots AlbumPageWindowTest-*.png in the
// working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "AlbumGridPointer.h"
#include "AlbumShellWindow.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "ExifFixture.h"
#include "PhotoCache.h"
#include "ProjectFile.h"
#include "SAlbumPage.h"
#include "SMessageDlg.h"
#include "ToolManagement.h"

namespace {
namespace fs = std::filesystem;

void WritePhoto(const fs::path& file)
{
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon");
    const std::vector<uint8_t> bytes = JpegWithExif(b.Block(), 320, 240);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

void MoveTo(wxPoint screen)
{
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Settle(120);
}

// The middle of a tool bar item on the screen.
wxPoint ToolPoint(ShellWindow& shell, CSAlbumPage& album, unsigned id)
{
    PanelItemPtr item = album.GetToolBar().GetItem(id);
    if (!item)
        return wxPoint();
    return ScreenPoint(shell, album.GetToolBar(),
                       wxPoint(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2));
}

// The middle of a menu row on the screen.
wxPoint RowPoint(ShellWindow& shell, const CSMenu& menu, unsigned id)
{
    const int index = menu.FindItem(nullptr, id);
    if (index < 0)
        return wxPoint();
    const SPRITE_MENU_ITEM* row = menu.GetItem(index);
    return ScreenPoint(shell, menu, wxPoint(40, row->top + row->height / 2));
}

bool Still(const CSMenu& menu) { return menu.m_bVisible && menu.m_nAnimFlags == CSMenu::kStill; }

// The album page's main menu opened by a click on the tool bar's menu item.
::testing::AssertionResult OpenMainMenu(ShellWindow& shell, CSAlbumPage& album)
{
    ClickAt(ToolPoint(shell, album, CSAlbumPage::kToolMenu));
    if (!PumpUntil([&] { return Still(album.GetMainMenu()); }, ShellWindow::kLimitMs))
        return ::testing::AssertionFailure() << "the main menu never opened";
    return ::testing::AssertionSuccess();
}

// The album's main window on a folder with two photos and a sub-folder.
class AlbumPageWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_PhotoDB.Free();
        program = std::make_unique<AlbumShellWindow>();
        ShellWindow& shell = program->shell;
        home = fs::path(shell.m_folder.Path().ToStdString()) / "home";
        shoot = home / "Pictures" / "shoot";
        WritePhoto(shoot / "a.jpg");
        WritePhoto(shoot / "b.jpg");
        WritePhoto(shoot / "trip" / "x.jpg");
        ASSERT_TRUE(shell.Start());
        album = dynamic_cast<CSAlbumPage*>(shell.dlg->m_pAlbumPage);
        ASSERT_NE(album, nullptr) << "no album page; log:\n" << shell.Log();
        album->SetMessageBox(Answer);
        g_questions.clear();
        g_nextAnswer = MSGBOX_ID_OK;
        wxActivateEvent activate(wxEVT_ACTIVATE, true, shell.frame->GetId());
        shell.frame->GetEventHandler()->ProcessEvent(activate);
        ASSERT_TRUE(PumpUntil([&] { return album->GetFolderPage().GotoPathAsString(shoot.wstring()); },
                              ShellWindow::kLimitMs))
            << shell.Log();
        CSAlbumPhotoList& grid = album->GetPhotoList();
        ASSERT_TRUE(PumpUntil([&] { return IndexOf(grid, L"a") >= 0 && IndexOf(grid, L"b") >= 0 && IndexOf(grid, L"trip") >= 0; },
                              ShellWindow::kLimitMs));
        Settle(500);
    }
    void TearDown() override
    {
        // Closed as the user closes it, which also lets go of the pointer
        // that a hovered tool bar item holds.
        if (program && album) {
            g_nextAnswer = MSGBOX_ID_YES;
            program->shell.frame->Close(false);
            EXPECT_TRUE(PumpUntil([&] { return program->shell.gone; }, ShellWindow::kLimitMs))
                << "the program did not close";
        }
        program.reset();
        g_Tools.Free();
        g_PhotoDB.Free();
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    std::unique_ptr<AlbumShellWindow> program;
    CSAlbumPage* album = nullptr;
    fs::path home, shoot;
};

} // namespace

TEST_F(AlbumPageWindow, ToolBarFollowsTheSelection)
{
    ShellWindow& shell = program->shell;
    CSAlbumPhotoList& grid = album->GetPhotoList();
    CPanelSprite& bar = album->GetToolBar();
    // The items by their state: menu, view, edit, extract, batch, batch
    // print, multi-shot, sort, size.
    const unsigned items[] = {CSAlbumPage::kToolMenu,  CSAlbumPage::kToolView,  CSAlbumPage::kToolEdit,
                              CSAlbumPage::kToolExtract, CSAlbumPage::kToolBatch, CSAlbumPage::kToolBatchPrint,
                              CSAlbumPage::kToolMulti, CSAlbumPage::kToolSort,  CSAlbumPage::kToolSize};
    const auto states = [&] {
        std::string s;
        for (unsigned id : items)
            s += bar.GetItem(id) && bar.GetItem(id)->enabled ? '1' : '0';
        return s;
    };
    struct STEP {
        const wchar_t* click; // the cell clicked; null: nothing selected
        bool control;         // added to the selection
        std::vector<std::string> selected;
        const char* enabled;  // in the order of `items`
        const char* shot;
    };
    const STEP steps[] = {
        {nullptr, false, {}, "100000011", "AlbumPageWindowTest-1-nothing.png"},
        {L"trip", false, {"trip"}, "100000011", "AlbumPageWindowTest-2-folder.png"},
        {L"a", false, {"a"}, "111111011", "AlbumPageWindowTest-3-one.png"},
        {L"b", true, {"a", "b"}, "100011111", "AlbumPageWindowTest-4-two.png"},
        // A folder besides one photo still counts one photo.
        {L"trip", true, {"a", "b", "trip"}, "100011111", nullptr},
    };
    for (const STEP& step : steps) {
        if (step.click)
            ClickAt(CellPoint(shell, grid, step.click), wxMOUSE_BTN_LEFT, step.control);
        ASSERT_EQ(Selected(grid), step.selected) << (step.click ? wxString(step.click) : wxString("nothing"));
        EXPECT_TRUE(PumpUntil([&] { return states() == step.enabled; }, 5000))
            << "after " << wxString(step.click ? step.click : L"nothing") << ": " << states() << ", want "
            << step.enabled;
        if (step.shot)
            Shot(shell, step.shot);
    }
    // A click on the disabled edit item with two photos does nothing.
    const int pages = shell.dlg->m_TabFrame.GetPageCount();
    ClickAt(ToolPoint(shell, *album, CSAlbumPage::kToolEdit));
    Settle(500);
    EXPECT_EQ(shell.dlg->m_TabFrame.GetPageCount(), pages);
    EXPECT_EQ(shell.dlg->GetTopPopup(), nullptr);

    // A folder first and one photo: one photo counts, and the view item
    // shows that photo rather than opening the folder.
    // A click on the grid's empty part clears the selection first.
    ClickAt(ScreenPoint(shell, grid, wxPoint(grid.m_rect.width / 2, grid.m_rect.height - 40)));
    ASSERT_EQ(Selected(grid), std::vector<std::string>{});
    ClickAt(CellPoint(shell, grid, L"trip"));
    ClickAt(CellPoint(shell, grid, L"a"), wxMOUSE_BTN_LEFT, true);
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"a", "trip"}));
    EXPECT_TRUE(PumpUntil([&] { return states() == "111111011"; }, 5000)) << states();
    ClickAt(ToolPoint(shell, *album, CSAlbumPage::kToolView));
    EXPECT_TRUE(PumpUntil([&] { return program->library.IsPreviewVisible(); }, 5000)) << "no preview";
    EXPECT_EQ(album->GetFolderPage().GetCurPath(), shoot.wstring() + L"/") << "the folder was opened";
    Shot(shell, "AlbumPageWindowTest-5-view.png");
    program->library.HidePreview();
    EXPECT_TRUE(PumpUntil([&] { return !program->library.IsPreviewVisible(); }, 5000));
}

TEST_F(AlbumPageWindow, OpensASavedProjectFromTheMenuWithItsLayers)
{
    ShellWindow& shell = program->shell;
    CEditPageWorkspace& workspace = program->workspace;
    // A project of three layers of different sizes and names.
    COVDoc doc;
    const struct {
        const wchar_t* name;
        unsigned w, h;
        CPixel16 colour; // b, g, r, a
    } layers[] = {{L"Background", 320, 240, {0x2000, 0x8000, 0xFFFF, 0xFFFF}},
                  {L"Cut-out", 120, 90, {0xF000, 0x9000, 0x1000, 0xFFFF}},
                  {L"Top", 40, 30, {0xFFFF, 0xFFFF, 0xFFFF, 0x8000}}};
    for (const auto& l : layers) {
        CQuorinImage16 image;
        ASSERT_TRUE(image.Create(l.w, l.h));
        std::fill_n(image.GetBuffer(), image.m_nTotalPixel, l.colour);
        ASSERT_TRUE(doc.AddImageLayer(&image, l.name, -1));
    }
    doc.m_rgpLayers[1]->m_x = 50;
    doc.m_rgpLayers[1]->m_y = 40;
    std::wcscpy(doc.m_szName, (shoot / "a.jpg").wstring().c_str());
    static wxString s_project;
    s_project = wxString((home / "work.ovoc").wstring());
    wxString error;
    ASSERT_EQ(CProjectFile::Save(s_project, &doc, nullptr, &error), CProjectFile::kSaved) << error;
    const auto bytes = fs::file_size(home / "work.ovoc");

    // A damaged project (its document stream cut short) opens nothing.
    static wxString s_damaged;
    s_damaged = wxString((home / "damaged.ovoc").wstring());
    fs::copy_file(home / "work.ovoc", home / "damaged.ovoc");
    fs::resize_file(home / "damaged.ovoc", bytes / 2);
    static wxString* s_choice = nullptr;
    album->SetChooseProject([] { return s_choice ? *s_choice : wxString(); });

    struct CHOICE {
        wxString* file; // null: the chooser is cancelled
        bool opens;
    };
    for (const CHOICE& choice : {CHOICE{nullptr, false}, CHOICE{&s_damaged, false}, CHOICE{&s_project, true}}) {
        s_choice = choice.file;
        ASSERT_TRUE(OpenMainMenu(shell, *album));
        ClickAt(RowPoint(shell, album->GetMainMenu(), CSAlbumPage::kCmdLoadProject));
        if (!choice.opens) {
            Settle(600);
            EXPECT_EQ(workspace.GetCurEditingPage(), nullptr) << (choice.file ? *choice.file : "cancelled");
            EXPECT_EQ(shell.dlg->m_TabFrame.GetCurPage(), album);
        }
    }
    CSEditPage* edit = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (edit = workspace.GetCurEditingPage()) != nullptr; }, ShellWindow::kLimitMs))
        << "no edit page; log:\n" << shell.Log();
    EXPECT_EQ(shell.dlg->m_TabFrame.GetCurPage(), edit);
    // The layers as the project's own reader gives them: the stream keeps a
    // little less than 16 bits of colour, so the colours are near, and the
    // pixels the same as read.
    COVDoc stored;
    uint32_t records = 0;
    ASSERT_TRUE(CProjectFile::Load(s_project, &stored, nullptr, &records, &error)) << error;
    ASSERT_EQ(edit->m_doc.m_rgpLayers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const COVLayer& layer = *edit->m_doc.m_rgpLayers[i];
        const CQuorinImage16& read = stored.m_rgpLayers[i]->m_Bmp;
        EXPECT_STREQ(layer.m_szName, layers[i].name);
        ASSERT_EQ(layer.m_Bmp.m_nWidth, layers[i].w);
        ASSERT_EQ(layer.m_Bmp.m_nHeight, layers[i].h);
        EXPECT_EQ(std::memcmp(layer.m_Bmp.GetBuffer(), read.GetBuffer(), read.m_nbyteSize), 0) << i;
        const CPixel16 p = layer.m_Bmp.GetBuffer()[layer.m_Bmp.m_nTotalPixel / 2], want = layers[i].colour;
        const auto near = [](int a, int b) { return std::abs(a - b) <= 0x80; };
        EXPECT_TRUE(near(p.b, want.b) && near(p.g, want.g) && near(p.r, want.r) && p.a == want.a)
            << i << ": " << p.b << " " << p.g << " " << p.r << " " << p.a;
    }
    EXPECT_EQ(edit->m_doc.m_rgpLayers[1]->m_x, 50);
    EXPECT_EQ(edit->m_doc.m_sizeCavas, wxSize(320, 240));
    // The page keeps the photo's path, so that a save never writes into the
    // project; the project stays as it was.
    EXPECT_EQ(wxString(edit->m_doc.m_szName), wxString((shoot / "a.jpg").wstring()));
    EXPECT_EQ(fs::file_size(home / "work.ovoc"), bytes);
    Shot(shell, "AlbumPageWindowTest-6-project.png");
}

TEST_F(AlbumPageWindow, PluginFolderRowOfTheProgramMenuReachesTheFileManager)
{
    ShellWindow& shell = program->shell;
    static std::vector<wxString> s_opened;
    s_opened.clear();
    shell.dlg->SetOpener([](const wxString& path) {
        s_opened.push_back(path);
        return true;
    });
    const wxString data = g_Data.GetDataFolder();
    ASSERT_FALSE(wxDirExists(data + "Plugins"));

    // Menu, the program submenu by hovering it, then its plug-in row.
    // A screenshot, when named, shows the row under the pointer.
    const auto choose = [&](const char* shot) {
        CSMenu& menu = album->GetMainMenu();
        if (!OpenMainMenu(shell, *album))
            return false;
        MoveTo(RowPoint(shell, menu, CSAlbumPage::kCmdProgramMenu));
        const int parent = menu.FindItem(nullptr, CSAlbumPage::kCmdProgramMenu);
        CSMenu* program = parent >= 0 ? menu.GetItem(parent)->subMenu : nullptr;
        if (!program || !PumpUntil([&] { return Still(*program); }, ShellWindow::kLimitMs))
            return false;
        const wxPoint row = RowPoint(shell, *program, COrvaneDlg::kCmdPluginFolder);
        // Along the parent's row first, so that the submenu stays open.
        MoveTo(wxPoint(row.x - 20, RowPoint(shell, menu, CSAlbumPage::kCmdProgramMenu).y));
        MoveTo(row);
        if (shot)
            Shot(shell, shot);
        ClickAt(row);
        Settle(400);
        return true;
    };
    ASSERT_TRUE(choose("AlbumPageWindowTest-7-plugin-menu.png")) << "the program submenu never opened";
    EXPECT_EQ(s_opened, std::vector<wxString>{data + "Plugins"});
    EXPECT_TRUE(wxDirExists(data + "Plugins"));
    EXPECT_TRUE(g_questions.empty());

    // A setting naming a missing folder outside the data folder is refused
    // with the folder named, and nothing is made or opened.
    const wxString elsewhere = wxString((home / "elsewhere").wstring()) + "/";
    ASSERT_TRUE(g_Data.WriteProfileString("Program", "PluginFolder", elsewhere));
    ASSERT_TRUE(choose(nullptr));
    EXPECT_EQ(s_opened.size(), 1u);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].Find(g_App.m_StringTab.Str(L"pluginFolderRefused")), wxNOT_FOUND) << g_questions[0];
    EXPECT_NE(g_questions[0].Find(elsewhere), wxNOT_FOUND) << g_questions[0];
    EXPECT_FALSE(wxDirExists(elsewhere));

    // The edit page's command reaches the same folder.
    ASSERT_TRUE(g_Data.WriteProfileString("Program", "PluginFolder", ""));
    WritePhoto(shoot / "c.jpg");
    CEditPageWorkspace& workspace = program->workspace;
    ASSERT_TRUE(workspace.DevelopFile(wxString((shoot / "c.jpg").wstring())));
    CSEditPage* edit = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (edit = workspace.GetCurEditingPage()) != nullptr; }, ShellWindow::kLimitMs));
    edit->PostMessage(SMES_MENU_COMMAND, COrvaneDlg::kCmdPluginFolder, 0);
    EXPECT_TRUE(PumpUntil([&] { return s_opened.size() == 2; }, ShellWindow::kLimitMs));
    EXPECT_EQ(s_opened.back(), data + "Plugins");
}
