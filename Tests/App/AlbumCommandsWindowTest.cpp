// The album grid's photo commands in the program's main window, driven by
// real clicks and keys on a generated folder: the context menu with its
// enabled rows, a lossless turn chosen from it, copy and paste with Ctrl+C
// and Ctrl+V into another folder (a file of the same name there is kept and
// the refusal told), a cut moved with Ctrl+X and Ctrl+V, Delete into the
// desktop's trash, F2 on a
// folder, the edit command on two photos opening the batch dialog, the
// tool bar's multi-shot menu opening the stereo dialog, batch printing with
// a camera raw file, and the Extract tool through the method chooser into a
// chroma-key page. Screenshots
// AlbumCommandsWindowTest-*.png in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "3DMergeDlg.h"
#include "AddTagDlg.h"
#include "AlbumGridPointer.h"
#include "AlbumShellWindow.h"
#include "BatchDlg.h"
#include "BatchPrintDlg.h"
#include "BlueMaskPage.h"
#include "Clipboard.h"
#include "EditPageWorkspace.h"
#include "ExifFixture.h"
#include "FileBytes.h"
#include "HelpLoaderLocks.h"
#include "ImageCodec.h"
#include "MatWizardDlg.h"
#include "ModalTestSupport.h"
#include "PhotoCache.h"
#include "RenameDlg.h"
#include "SAlbumPage.h"
#include "SMessageDlg.h"
#include "ToolManagement.h"

namespace {
namespace fs = std::filesystem;

void WritePhoto(const fs::path& file, unsigned w, unsigned h)
{
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon").Short(EXIF_IFD_0, 274, {1});
    const std::vector<uint8_t> bytes = JpegWithExif(b.Block(), w, h);
    fs::create_directories(file.parent_path());
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Width x height of a JPEG file as its header says.
std::string ShapeOf(const fs::path& file)
{
    wxImage image;
    if (!image.LoadFile(file.string(), wxBITMAP_TYPE_JPEG))
        return "unreadable";
    return std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight());
}

// A key pressed and released in the main window, which hands it to the
// sprite with the keyboard (and to the sprites that registered it).
void PressKey(ShellWindow& shell, int key, bool control = false)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetControlDown(control);
    shell.dlg->OnKeyDown(down);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = key;
    up.SetControlDown(control);
    shell.dlg->OnKeyUp(up);
    Settle(150);
}

// The enabled flag of a menu row; -1 when the menu lacks it.
int RowEnabled(const CSMenu& menu, unsigned id)
{
    const int index = menu.FindItem(nullptr, id);
    return index < 0 ? -1 : (menu.GetItem(index)->enabled ? 1 : 0);
}
} // namespace

TEST(AlbumCommandsWindow, CommandsOnSelectedPhotosThroughMenusAndKeys)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    g_PhotoDB.Free();
    AlbumShellWindow program;
    ShellWindow& shell = program.shell;

    const fs::path home = fs::path(shell.m_folder.Path().ToStdString()) / "home";
    const fs::path shoot = home / "Pictures" / "shoot", dest = home / "Pictures" / "dest";
    WritePhoto(shoot / "a.jpg", 640, 480);
    WritePhoto(shoot / "b.jpg", 640, 480);
    WritePhoto(shoot / "c.jpg", 320, 240);
    WritePhoto(shoot / "trip" / "x.jpg", 64, 48);
    fs::create_directories(dest);
    const fs::path moved = home / "Pictures" / "moved";
    fs::create_directories(moved);
    {
        std::ofstream(moved / "raw.cr2", std::ios::binary) << "a camera raw file";
    }
    {
        std::ofstream(dest / "c.jpg", std::ios::binary) << "the c already in dest";
    }

    ASSERT_TRUE(shell.Start());
    struct FreeTools {
        ~FreeTools() { g_Tools.Free(); }
    } freeTools;
    auto* album = dynamic_cast<CSAlbumPage*>(shell.dlg->m_pAlbumPage);
    ASSERT_NE(album, nullptr) << "no album page; log:\n" << shell.Log();
    album->SetMessageBox(Answer);
    // Without a window manager the frame is made active by hand; an active
    // window gives the clicked grid the keyboard.
    wxActivateEvent activate(wxEVT_ACTIVATE, true, shell.frame->GetId());
    shell.frame->GetEventHandler()->ProcessEvent(activate);
    g_nextAnswer = MSGBOX_ID_OK;
    CSAlbumPhotoList& grid = album->GetPhotoList();
    // The folder page can go to a folder once the second start-up stage
    // has made its tree.
    ASSERT_TRUE(PumpUntil([&] { return album->GetFolderPage().GotoPathAsString(shoot.wstring()); },
                          ShellWindow::kLimitMs))
        << shell.Log();
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"a", L"b", L"c", L"trip"}); }, ShellWindow::kLimitMs));
    Settle(500);

    // A click on a, Ctrl and a click on b, then the right button on b.
    ClickAt(CellPoint(shell, grid, L"a"));
    ClickAt(CellPoint(shell, grid, L"b"), wxMOUSE_BTN_LEFT, true);
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"a", "b"}));
    ClickAt(CellPoint(shell, grid, L"b"), wxMOUSE_BTN_RIGHT);
    CSMenu& menu = grid.m_menu;
    ASSERT_TRUE(PumpUntil([&] { return menu.m_bVisible && menu.m_nAnimFlags == CSMenu::kStill; }, 20000))
        << "the context menu never opened";
    const struct {
        unsigned id;
        int enabled;
    } rows[] = {{101, 0}, {133, 0}, {102, 0}, {131, 1}, {103, 1}, {105, 1}, {106, 1}, {107, 1}, {108, 1},
                {2001, 1}, {2002, 1}, {2003, 1}, {113, 0}, {112, 0}, {122, 1}, {1011, 1}, {121, -1}};
    for (const auto& r : rows)
        EXPECT_EQ(RowEnabled(menu, r.id), r.enabled) << "row " << r.id;
    Shot(shell, "AlbumCommandsWindowTest-1-menu.png");

    // "Rotate right" turns both photos on disk.
    const SPRITE_MENU_ITEM* right = menu.GetItem(menu.FindItem(nullptr, CPhotoCommandTable::kRotateRight));
    ASSERT_NE(right, nullptr);
    ClickAt(ScreenPoint(shell, menu, wxPoint(40, right->top + right->height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return ShapeOf(shoot / "a.jpg") == "480x640" && ShapeOf(shoot / "b.jpg") == "480x640"; },
                          20000))
        << ShapeOf(shoot / "a.jpg") << " " << ShapeOf(shoot / "b.jpg");
    EXPECT_EQ(ShapeOf(shoot / "c.jpg"), "320x240") << "an unselected photo stays";
    // The turned photos' thumbnails are loaded again, now upright.
    const auto portrait = [&](const wchar_t* name) {
        CHelpLoaderLocks locks;
        const CPhotoItem* item = grid.GetPhotoItem(IndexOf(grid, name));
        return item && item->m_image.m_nHeight > item->m_image.m_nWidth;
    };
    EXPECT_TRUE(PumpUntil([&] { return portrait(L"a") && portrait(L"b"); }, 20000)) << "the thumbnails were not loaded again";
    Shot(shell, "AlbumCommandsWindowTest-2-rotated.png");

    // The menu bar's items follow the same rules.
    const auto barEnabled = [&](unsigned id) {
        wxUpdateUIEvent event{int(id)};
        event.Enable(false);
        EXPECT_TRUE(album->OnUpdateMenu(event)) << id;
        return event.GetEnabled();
    };
    EXPECT_TRUE(barEnabled(CPhotoCommandTable::kMultiStereo));
    EXPECT_FALSE(barEnabled(CPhotoCommandTable::kView));
    EXPECT_TRUE(barEnabled(CPhotoCommandTable::kRotateByExif));

    // The closed menu leaves the keyboard to nobody: a click gives it back
    // to the grid. Ctrl+A and Ctrl+C take the three photos; Ctrl+V in the
    // other folder copies a and b, refuses c (dest has a c of its own) and
    // says so.
    ClickAt(CellPoint(shell, grid, L"c"));
    ASSERT_EQ(static_cast<void*>(shell.dlg->GetFocus()), static_cast<void*>(&grid)) << "the grid has no keyboard";
    PressKey(shell, 'A', true);
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"a", "b", "c"})) << "Ctrl+A takes the photos only";
    PressKey(shell, 'C', true);
    EXPECT_EQ(CClipboard::GetFileNames().size(), 3u);
    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(dest.wstring()));
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"c"}) && IndexOf(grid, L"a") < 0; }, ShellWindow::kLimitMs));
    Settle(300);
    ClickAt(CellPoint(shell, grid, L"c"));
    g_questions.clear();
    PressKey(shell, 'V', true);
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"a", L"b", L"c"}); }, ShellWindow::kLimitMs))
        << "the pasted photos were not listed; on disk " << fs::exists(dest / "a.jpg");
    EXPECT_EQ(ShapeOf(dest / "a.jpg"), "480x640");
    EXPECT_TRUE(fs::exists(shoot / "a.jpg")) << "a copy leaves the source";
    EXPECT_EQ(ReadFileBytes(dest / "c.jpg"), "the c already in dest") << "a paste never replaces a file";
    ASSERT_EQ(g_questions.size(), 1u) << "the refused paste was not told";
    EXPECT_NE(g_questions[0].Find("could not be pasted"), wxNOT_FOUND) << g_questions[0];
    Shot(shell, "AlbumCommandsWindowTest-3-pasted.png");

    // Ctrl+X on c in the shoot and Ctrl+V in an empty folder moves it.
    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(shoot.wstring()));
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"a", L"b", L"c", L"trip"}); }, ShellWindow::kLimitMs));
    Settle(300);
    ClickAt(CellPoint(shell, grid, L"c"));
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"c"}));
    PressKey(shell, 'X', true);
    EXPECT_TRUE(album->GetCommands().IsCut());
    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(moved.wstring()));
    Settle(500);
    ClickAt(ScreenPoint(shell, grid, wxPoint(grid.m_rect.width - 80, grid.m_rect.height - 200)));
    g_questions.clear();
    PressKey(shell, 'V', true);
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"c"}); }, ShellWindow::kLimitMs)) << "c was not moved";
    EXPECT_EQ(ShapeOf(moved / "c.jpg"), "320x240");
    EXPECT_FALSE(fs::exists(shoot / "c.jpg")) << "a move takes the source away once its copy is there";
    EXPECT_TRUE(g_questions.empty());

    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(dest.wstring()));
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"a", L"b", L"c"}); }, ShellWindow::kLimitMs));
    Settle(300);
    // Delete moves the chosen photo to the trash.
    ClickAt(CellPoint(shell, grid, L"a"));
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"a"}));
    g_questions.clear();
    PressKey(shell, WXK_DELETE);
    const fs::path trash = fs::path(shell.m_folder.Path().ToStdString()) / "data" / "Trash";
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(trash / "files" / "a.jpg"); }, 20000)) << "a is not in the trash";
    EXPECT_FALSE(fs::exists(dest / "a.jpg"));
    EXPECT_TRUE(fs::exists(trash / "info" / "a.jpg.trashinfo"));
    EXPECT_TRUE(g_questions.empty()) << "nothing to report";
    EXPECT_TRUE(PumpUntil([&] { return IndexOf(grid, L"a") < 0; }, 20000))
        << "the trashed photo is still listed";
    Shot(shell, "AlbumCommandsWindowTest-4-deleted.png");

    // F2 on a folder renames it with the name from the prompt.
    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(shoot.wstring()));
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"a", L"b", L"trip"}); }, ShellWindow::kLimitMs));
    Settle(300);
    std::wstring offered;
    int offeredLength = 0;
    album->GetCommands().SetAsk([&](wchar_t* buffer, int length, const wchar_t*, const wchar_t*, wxPoint) {
        offered = buffer;
        offeredLength = length;
        std::wcscpy(buffer, L"Summer");
        return true;
    });
    ClickAt(CellPoint(shell, grid, L"trip"));
    PressKey(shell, WXK_F2);
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(shoot / "Summer" / "x.jpg"); }, 20000)) << "the folder kept its name";
    EXPECT_EQ(offered, L"trip");
    EXPECT_EQ(offeredLength, 32) << "31 characters and the terminator";
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"Summer"}); }, ShellWindow::kLimitMs)) << "not listed again";

    // F2 on a photo opens the rename and convert dialog with that photo.
    ClickAt(CellPoint(shell, grid, L"b"));
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"b"}));
    std::vector<wxString> toRename;
    ModalScript<CRenameDlg> rename([&](CRenameDlg& d) {
        toRename = d.Job().GetPaths();
        d.EndDialog(CDialogSprite::kIDCancel);
    });
    PressKey(shell, WXK_F2);
    ASSERT_TRUE(PumpUntil([&] { return rename.Ran() && shell.dlg->GetTopPopup() == nullptr; }, ShellWindow::kLimitMs))
        << "F2 on a photo opened no rename dialog";
    EXPECT_EQ(toRename, std::vector<wxString>{wxString((shoot / "b.jpg").wstring())});
    EXPECT_TRUE(fs::exists(shoot / "b.jpg")) << "a cancelled rename leaves the photo";

    // The tags row of the context menu opens the tags dialog on the photo.
    ClickAt(CellPoint(shell, grid, L"b"), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return menu.m_bVisible && menu.m_nAnimFlags == CSMenu::kStill; }, 20000))
        << "the context menu never opened";
    EXPECT_EQ(RowEnabled(menu, CPhotoCommandTable::kAddTag), 1);
    const SPRITE_MENU_ITEM* tags = menu.GetItem(menu.FindItem(nullptr, CPhotoCommandTable::kAddTag));
    ASSERT_NE(tags, nullptr);
    bool tagDialog = false;
    ModalScript<CAddTagDlg> tagging([&](CAddTagDlg& d) {
        tagDialog = true;
        Shot(shell, "AlbumCommandsWindowTest-tags.png");
        d.EndDialog(CDialogSprite::kIDCancel);
    });
    ClickAt(ScreenPoint(shell, menu, wxPoint(40, tags->top + tags->height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return tagging.Ran() && shell.dlg->GetTopPopup() == nullptr; }, ShellWindow::kLimitMs))
        << "the tags row opened no tags dialog";
    EXPECT_TRUE(tagDialog);

    // Edit with two photos selected (Ctrl+A: a and b are left) opens the
    // batch dialog with both and the folder of the first as output folder.
    ClickAt(CellPoint(shell, grid, L"a"));
    PressKey(shell, 'A', true);
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(PumpUntil([&] { return album->GetToolBar().GetItem(CSAlbumPage::kToolMulti)->enabled; }, 5000))
        << "the tool bar did not follow Ctrl+A";
    std::vector<std::wstring> batchFiles;
    std::wstring batchFolder;
    ModalScript<CBatchDlg> batch([&](CBatchDlg& d) {
        for (const BATCH_FILE& f : d.m_rgFiles)
            batchFiles.push_back(f.szPath);
        batchFolder = d.m_strFolder;
        Shot(shell, "AlbumCommandsWindowTest-5-batch.png");
        d.EndDialog(CDialogSprite::kIDCancel);
    });
    album->PostMessage(SMES_MENU_COMMAND, CPhotoCommandTable::kEdit, 0);
    ASSERT_TRUE(PumpUntil([&] { return batch.Ran(); }, 20000)) << "the batch dialog never opened";
    Settle(300);
    std::sort(batchFiles.begin(), batchFiles.end());
    EXPECT_EQ(batchFiles, (std::vector<std::wstring>{(shoot / "a.jpg").wstring(), (shoot / "b.jpg").wstring()}));
    EXPECT_EQ(batchFolder, shoot.wstring() + L"/");

    // The tool bar's multi-shot item opens its menu; the stereo row opens
    // the stereo dialog on the two photos.
    const PanelItemPtr multi = album->GetToolBar().GetItem(CSAlbumPage::kToolMulti);
    ASSERT_TRUE(multi);
    ClickAt(ScreenPoint(shell, album->GetToolBar(), wxPoint(multi->rect.x + multi->rect.width / 2,
                                                           multi->rect.y + multi->rect.height / 2)));
    CSMenu& shots = album->GetMultiMenu();
    ASSERT_TRUE(PumpUntil([&] { return shots.m_bVisible && shots.m_nAnimFlags == CSMenu::kStill; }, 20000))
        << "the multi-shot menu never opened";
    Shot(shell, "AlbumCommandsWindowTest-6-multishot.png");
    bool stereoOpened = false;
    ModalScript<C3DMergeDlg> stereo([&](C3DMergeDlg& d) {
        stereoOpened = true;
        Shot(shell, "AlbumCommandsWindowTest-7-stereo.png");
        d.EndDialog(CDialogSprite::kIDCancel);
    });
    const SPRITE_MENU_ITEM* pair = shots.GetItem(shots.FindItem(nullptr, CPhotoCommandTable::kMultiStereo));
    ASSERT_NE(pair, nullptr);
    g_questions.clear();
    ClickAt(ScreenPoint(shell, shots, wxPoint(40, pair->top + pair->height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return stereo.Ran() || !g_questions.empty(); }, 30000))
        << "the stereo dialog never opened";
    EXPECT_TRUE(stereoOpened) << (g_questions.empty() ? wxString() : g_questions[0]);
    Settle(300);

    // Batch printing of a photo and a camera raw file: the question about
    // the raw file; No opens nothing, Yes the dialog with the photo alone.
    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(moved.wstring()));
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"c", L"raw"}); }, ShellWindow::kLimitMs));
    Settle(300);
    ClickAt(CellPoint(shell, grid, L"c"));
    PressKey(shell, 'A', true);
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"c", "raw"}));
    std::vector<size_t> printed;
    album->GetCommands().m_runBatchPrint = [&](CBatchPrintDlg& d) {
        printed.push_back(d.Photos().size());
        return int(CDialogSprite::kIDCancel);
    };
    for (const int answer : {int(MSGBOX_ID_NO), int(MSGBOX_ID_YES)}) {
        g_questions.clear();
        g_nextAnswer = answer;
        album->PostMessage(SMES_MENU_COMMAND, CPhotoCommandTable::kBatchPrint, 0);
        ASSERT_TRUE(PumpUntil([&] { return !g_questions.empty(); }, 20000)) << "no question about the raw file";
        Settle(200);
        EXPECT_NE(g_questions[0].Find("raw"), wxNOT_FOUND) << g_questions[0];
    }
    EXPECT_EQ(printed, (std::vector<size_t>{1})) << "No prints nothing; Yes prints the photo without the raw file";
    ASSERT_TRUE(album->GetFolderPage().GotoPathAsString(shoot.wstring()));
    ASSERT_TRUE(PumpUntil([&] { return Lists(grid, {L"a", L"b", L"Summer"}); }, ShellWindow::kLimitMs));
    Settle(300);

    // One photo and the tool bar's Extract: the method chooser, a real
    // click on its chroma-key tile, and the photo opens in an edit page with
    // the chroma-key extraction page over it.
    ClickAt(CellPoint(shell, grid, L"Summer"));
    ClickAt(CellPoint(shell, grid, L"b"));
    ASSERT_EQ(Selected(grid), (std::vector<std::string>{"b"}));
    const PanelItemPtr extract = album->GetToolBar().GetItem(CSAlbumPage::kToolExtract);
    ASSERT_TRUE(PumpUntil([&] { return extract->enabled; }, 5000));
    bool tileClicked = false;
    ModalScript<CMatWizardDlg> wizard([&](CMatWizardDlg& box) {
        const PanelItemPtr tile = box.m_tiles.GetItem(3);
        if (!tile)
            return box.EndDialog(CDialogSprite::kIDCancel);
        Shot(shell, "AlbumCommandsWindowTest-8-wizard.png");
        const wxRect r = tile->rect;
        ClickAt(ScreenPoint(shell, box.m_tiles, wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
        tileClicked = true;
    });
    ClickAt(ScreenPoint(shell, album->GetToolBar(), wxPoint(extract->rect.x + extract->rect.width / 2,
                                                           extract->rect.y + extract->rect.height / 2)));
    CBlueMaskPage* page = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (page = dynamic_cast<CBlueMaskPage*>(shell.dlg->m_TabFrame.GetCurPage())) != nullptr; }, 30000))
        << "no chroma-key page; wizard " << wizard.Ran() << ", tile " << tileClicked;
    EXPECT_EQ(wxString(page->m_Doc.m_szSrcPath), wxString((shoot / "b.jpg").wstring()));
    Shot(shell, "AlbumCommandsWindowTest-9-extract.png");
}
