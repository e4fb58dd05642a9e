// The photo library in the program's main window in the normal mode: it
// starts on the album page, the scanner indexes a generated folder of
// photos with dates and tags, real clicks find them by a tag and by a date
// in the search tab, a real click on a photo's EXIF badge shows its
// metadata, a real double click opens one in an edit page, and closing
// saves the photo database. Screenshots AlbumRoadWindowTest-*.png in the
// working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "AlbumShellWindow.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "ExifDlg.h"
#include "ExifFixture.h"
#include "ModalTestSupport.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "SAlbumPage.h"
#include "SearchFolders.h"
#include "ToolManagement.h"

namespace {
namespace fs = std::filesystem;

void WritePhoto(const fs::path& file, const char* date, const char* tags)
{
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon").Ascii(EXIF_IFD_0, 0xCF61, tags).Ascii(EXIF_IFD_EXIF, 36867, date);
    std::vector<uint8_t> bytes = JpegWithExif(b.Block(), 320, 240);
    fs::create_directories(file.parent_path());
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The screen point of a point of a sprite.
wxPoint ScreenPoint(ShellWindow& shell, const CSprite& sprite, wxPoint p)
{
    const wxPoint top = sprite.ClientToTop(p);
    const double scale = shell.dlg->GetScaleFactor();
    return shell.frame->ClientToScreen(wxPoint(int(top.x * scale), int(top.y * scale)));
}

void ClickAt(wxPoint screen, bool twice = false)
{
    wxUIActionSimulator pointer;
    pointer.MouseMove(screen);
    PumpUntil([] { return false; }, 120);
    if (twice)
        pointer.MouseDblClick();
    else
        pointer.MouseClick();
}

int RowOf(CSTree& tree, const wchar_t* name)
{
    for (int i = 0; i < tree.GetRowCount(); ++i)
        // A tag is named in the form of the first photo scanned with it.
        if (wxString(tree.GetRow(i).node->GetName()).CmpNoCase(name) == 0)
            return i;
    return -1;
}

// A real click on the row's name.
bool ClickRow(ShellWindow& shell, CSTree& tree, const wchar_t* name)
{
    const int row = RowOf(tree, name);
    if (row < 0)
        return false;
    const TREE_ITEM_FLAT item = tree.GetRow(row);
    const int x = item.iconX + 24;
    ClickAt(ScreenPoint(shell, tree, wxPoint(x, tree.GetItemYPos(row) + tree.m_nRowHeight / 2)));
    return true;
}

std::string Listed(CSAlbumPhotoList& grid)
{
    std::vector<std::string> names;
    for (int i = 0; i < grid.GetItemCount(); ++i)
        if (grid.GetPhotoItem(i)->m_nType != CPhotoItem::kFolderType)
            names.push_back(wxString(grid.GetPhotoItem(i)->m_szName).ToStdString());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

void Shot(ShellWindow& shell, const char* file)
{
    PumpUntil([] { return false; }, 400);
    EXPECT_TRUE(Screenshot(shell.frame).SaveFile(file, wxBITMAP_TYPE_PNG));
}
} // namespace

TEST(AlbumRoadWindow, StartsOnTheAlbumFindsByTagAndDateOpensByDoubleClickSavesOnClose)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    g_PhotoDB.Free();
    AlbumShellWindow program;
    ShellWindow& shell = program.shell;
    CEditPageWorkspace& workspace = program.workspace;
    CAlbumLibrary& library = program.library;

    const fs::path pictures = fs::path(shell.m_folder.Path().ToStdString()) / "home" / "Pictures";
    WritePhoto(pictures / "sea-2023.jpg", "2023:05:04 10:00:00", "Sea");
    WritePhoto(pictures / "hill-2024.jpg", "2024:08:10 12:00:00", "Mountain");
    WritePhoto(pictures / "boat-2024.jpg", "2024:02:01 09:30:00", "sea Boat");
    g_Data.m_rgSearchPath = SearchFolderRecords({pictures.wstring() + L"/"});
    g_Data.WriteProfileInt("Editor", "DbClickForEdit", 1);
    g_nextAnswer = 5103;

    ASSERT_TRUE(shell.Start());
    struct FreeTools {
        ~FreeTools() { g_Tools.Free(); }
    } freeTools;
    auto* album = dynamic_cast<CSAlbumPage*>(shell.dlg->m_pAlbumPage);
    ASSERT_NE(album, nullptr) << "no album page; log:\n" << shell.Log();
    EXPECT_EQ(shell.dlg->m_TabFrame.GetCurPage(), album) << "the program starts on the album page";
    ASSERT_TRUE(PumpUntil([&] { return library.IsScanFinished(); }, ShellWindow::kLimitMs))
        << "the scan never ended; log:\n" << shell.Log();
    // The database is written again when the program closes.
    const fs::path database = fs::path(shell.m_folder.Path().ToStdString()) / "data" / "Dorvex" / "PhotoScan.db";
    ASSERT_TRUE(fs::exists(database));
    fs::remove(database);

    // The generated folder in the folder tab.
    // The folder page can go to a folder once the second start-up stage has
    // made its tree.
    ASSERT_TRUE(PumpUntil([&] { return album->GetFolderPage().GotoPathAsString(pictures.wstring()); },
                          ShellWindow::kLimitMs))
        << shell.Log();
    CSAlbumPhotoList& grid = album->GetPhotoList();
    ASSERT_TRUE(PumpUntil([&] { return Listed(grid) == "boat-2024 hill-2024 sea-2023"; }, ShellWindow::kLimitMs))
        << Listed(grid);
    Shot(shell, "AlbumRoadWindowTest-1-folder.png");

    // The search tab: the photos tagged Sea, in any case.
    album->PostMessage(SMES_MENU_COMMAND, CSAlbumPage::kCmdSearchMode, 0);
    CSSearchTree& tree = album->GetSearchPage().GetTree();
    ASSERT_TRUE(PumpUntil([&] { return album->GetFolderMode() == 1 && RowOf(tree, L"Tags") >= 0; }, ShellWindow::kLimitMs))
        << "mode " << album->GetFolderMode() << ", rows " << tree.GetRowCount() << ", visible "
        << tree.IsVisible(true);
    PumpUntil([] { return false; }, 300);
    // Branches open as the tree does on a click on their mark.
    tree.ExpandItem(RowOf(tree, L"Tags"));
    ASSERT_TRUE(PumpUntil([&] { return RowOf(tree, L"Sea") >= 0; }, ShellWindow::kLimitMs))
        << "the tags did not open: " << album->GetSearchPage().GetRoot().m_childs[2]->m_childs.size() << " tags, "
        << tree.GetRowCount() << " rows, database " << g_PhotoDB.GetUsed();
    PumpUntil([] { return false; }, 300);
    ASSERT_TRUE(ClickRow(shell, tree, L"Sea"));
    ASSERT_TRUE(PumpUntil([&] { return Listed(grid) == "boat-2024 sea-2023"; }, ShellWindow::kLimitMs))
        << Listed(grid);
    Shot(shell, "AlbumRoadWindowTest-2-tag.png");

    // The photos of 2023.
    tree.ExpandItem(RowOf(tree, L"Date"));
    ASSERT_TRUE(PumpUntil([&] { return RowOf(tree, L"2023") >= 0; }, ShellWindow::kLimitMs)) << "no year 2023";
    PumpUntil([] { return false; }, 300);
    ASSERT_TRUE(ClickRow(shell, tree, L"2023"));
    ASSERT_TRUE(PumpUntil([&] { return Listed(grid) == "sea-2023"; }, ShellWindow::kLimitMs)) << Listed(grid);
    Shot(shell, "AlbumRoadWindowTest-3-date.png");

    // A click on the photo's EXIF badge shows what its file holds.
    CPhotoItem* photo = grid.GetPhotoItem(0);
    ASSERT_NE(photo, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !photo->m_rcExif.IsEmpty(); }, ShellWindow::kLimitMs))
        << "the photo shows no EXIF badge";
    std::wstring exifName, exifMaker;
    ModalScript<CExifDlg> exif([&](CExifDlg& d) {
        const CPropItem* name =
            CExifDlg::GetPropItem(CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupFile), CExifDlg::kRowName);
        const CPropItem* maker =
            CExifDlg::GetPropItem(CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupGeneral), CExifDlg::kRowMaker);
        exifName = name ? name->m_szValue : L"(none)";
        exifMaker = maker ? maker->m_szValue : L"(none)";
        Shot(shell, "AlbumRoadWindowTest-exif.png");
        d.EndDialog(CDialogSprite::kIDCancel);
    });
    const wxRect badge = photo->m_rcExif;
    ClickAt(ScreenPoint(shell, grid, wxPoint(badge.x + badge.width / 2, badge.y + badge.height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return exif.Ran() && shell.dlg->GetTopPopup() == nullptr; }, ShellWindow::kLimitMs))
        << "the EXIF badge opened no dialog";
    EXPECT_EQ(exifName, L"sea-2023.jpg");
    EXPECT_EQ(exifMaker, L"Canon");

    // A double click on the photo opens it in an edit page.
    const wxPoint cell(photo->m_ptCurrent.x + photo->m_size.x / 2,
                       photo->m_ptCurrent.y - grid.GetScrollOffset() + photo->m_size.y / 3);
    ClickAt(ScreenPoint(shell, grid, cell), true);
    CSEditPage* edit = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (edit = workspace.GetCurEditingPage()) != nullptr; }, ShellWindow::kLimitMs))
        << "no edit page; log:\n" << shell.Log();
    EXPECT_EQ(edit->m_doc.m_sizeCavas, wxSize(320, 240));
    Shot(shell, "AlbumRoadWindowTest-4-edit.png");

    // A save lists the album's folder again at once, before its folder watch
    // could report the new file from the event loop.
    album->PostMessage(SMES_MENU_COMMAND, CSAlbumPage::kCmdFolderMode, 0);
    ASSERT_TRUE(PumpUntil([&] { return album->GetFolderMode() == 0 && Listed(grid) == "boat-2024 hill-2024 sea-2023"; },
                          ShellWindow::kLimitMs))
        << Listed(grid);
    const fs::path copy = pictures / "sea-copy.jpg";
    edit->SetSaver([&](CSEditPage&) { return fs::copy_file(pictures / "sea-2023.jpg", copy); });
    ASSERT_TRUE(edit->OnSave());
    EXPECT_EQ(Listed(grid), "boat-2024 hill-2024 sea-2023 sea-copy");
    fs::remove(copy);
    PumpUntil([] { return false; }, 300);

    // Closing asks, closes the pages and writes the database again.
    g_questions.clear();
    shell.frame->Close(false);
    ASSERT_TRUE(PumpUntil([&] { return shell.gone; }, ShellWindow::kLimitMs)) << "the program did not close";
    EXPECT_EQ(g_questions.size(), 1u);
    CPhotoCache saved;
    ASSERT_TRUE(saved.LoadFromPath(database.string()));
    int records = 0;
    wchar_t path[CPhotoCache::kItemChars];
    for (const uint8_t* rec = saved.GetBuffer(); (rec = saved.GetNextItem(rec, path, nullptr)) != nullptr;
         rec += PhotoRecord::Length(rec))
        ++records;
    EXPECT_EQ(records, 3);
    g_PhotoDB.Free();
}
