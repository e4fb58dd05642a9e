// The folder page in the real window over a generated folder tree: start-up
// on the last album folder, the grid's listing, the back and forward history
// through real tree selections, the up button, favourites with their dialog,
// and new folders with plain names only (FolderPageWindowTest.png in the
// working folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AlbumGridOwner.h"
#include "AlbumWindowSupport.h"
#include "FavManageDlg.h"
#include "FavouriteFolders.h"
#include "FlatSimpleList.h"
#include "FolderPageHost.h"
#include "GuiTestEnvironment.h"
#include "ModalTestSupport.h"
#include "PhotoFiles.h"
#include "SAlbumPhotoList.h"
#include "SFolderPage.h"

namespace {
namespace fs = std::filesystem;

class FavouriteList : public IFavouriteFolders {
public:
    struct ENTRY {
        wxString name, path;
    };
    size_t GetCount() const override { return entries.size(); }
    wxString GetName(size_t i) const override { return entries.at(i).name; }
    wxString GetPath(size_t i) const override { return entries.at(i).path; }
    void SetName(size_t i, const wxString& name) override { entries.at(i).name = name; }
    void Remove(size_t i) override { entries.erase(entries.begin() + long(i)); }
    void Append(const wxString& name, const wxString& path) override { entries.push_back({name, path}); }
    std::vector<ENTRY> entries;
};

class FakeFolderHost : public IFolderPageHost {
public:
    IFavouriteFolders& Favourites() override { return favourites; }
    wxString GetLastAlbumFolder() override { return lastAlbum; }
    void SetLastAlbumFolder(const wxString& path) override { lastAlbum = path; }
    void WatchFolder(const wxString& path) override { watched.push_back(path); }
    void RefreshAlbum() override { ++refreshes; }
    FavouriteList favourites;
    wxString lastAlbum;
    std::vector<wxString> watched;
    int refreshes = 0;
};

// The answers a user would type into the prompts, in order; each prompt's
// title is kept.
struct Answers {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> titles;
    TextAsker Asker()
    {
        return [this](wchar_t* buffer, int length, const wchar_t* title, const wchar_t*, wxPoint) {
            titles.push_back(title ? title : L"");
            if (texts.empty())
                return false;
            const std::wstring text = texts.front().substr(0, size_t(length - 1));
            texts.erase(texts.begin());
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = 0;
            return true;
        };
    }
};

// A folder tree under root: A (with pictures and a sub-folder), B, C, D,
// a hidden folder and a link.
class FolderPageWindow : public testing::Test {
protected:
    void SetUp() override
    {
        root = temp.Dir() / "root";
        for (const char* f : {"A/inner", "B", "C", "D", ".hidden"})
            fs::create_directories(root / f);
        WriteSolidPicture(temp, "root/A/one.png", 120, 90, CPixel8{0, 0, 200, 255});
        WriteSolidPicture(temp, "root/A/two.jpg", 120, 90, CPixel8{0, 200, 0, 255});
        std::ofstream(root / "A" / "notes.txt") << "x";
        std::ofstream(root / "A" / ".secret.png") << "x";
        fs::create_symlink(root / "B", root / "A" / "link-to-B");
        rootPath = root.wstring() + L"/";

        ASSERT_TRUE(album.created);
        // Both belong to the window, which deletes them when it closes.
        grid = new CSAlbumPhotoList;
        grid->m_bAutoDelete = true;
        ASSERT_TRUE(grid->Create(nullptr, album.window, 102, wxRect(300, 0, 700, 660), 1));
        album.window->AddSprite(grid);
        grid->m_pPage = &gridOwner;
        page = new CSFolderPage(L"Folders");
        page->m_bAutoDelete = true;
        page->m_pPhotoList = grid;
        page->m_pHost = &host;
        page->SetRootFolders({rootPath});
        page->SetAsk(answers.Asker());
        ASSERT_TRUE(page->Create(nullptr, album.window, 20, wxRect(0, 0, 300, 660), 1));
        album.window->AddSprite(page);
        album.Show();
    }
    // Lets the posted messages (the tree's selection) arrive.
    void Settle() { PumpUntil([] { return false; }, 60); }
    bool Go(const std::wstring& path)
    {
        const bool ok = page->GotoPathAsString(path);
        Settle();
        return ok;
    }
    void Button(unsigned id)
    {
        page->OnButtonClicked(id);
        Settle();
    }
    std::vector<std::wstring> Listed() const
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < grid->GetItemCount(); ++i)
            names.push_back(grid->GetPhotoItem(i)->m_szPath);
        return names;
    }
    std::wstring P(const char* sub) const { return rootPath + wxString(sub).ToStdWstring(); }

    TempFolder temp;
    fs::path root;
    std::wstring rootPath;
    AlbumFrame album;
    FakeFolderHost host;
    class GridOwner : public IAlbumGridOwner {
    public:
        void Refresh() override {}
        int GetFolderMode() override { return 0; }
        std::wstring GetCurPath() override { return L""; }
        bool DropFilesOnSelectedTag(const wxArrayString&) override { return false; }
        bool IsPreviewVisible() override { return false; }
        int GetDbClickForEdit() override { return 0; }
        void FillPhotoMenu(CSMenu&) override {}
        void OnPhotoCommand(unsigned) override {}
        void ShowExifDetail(const wchar_t*) override {}
    } gridOwner;
    Answers answers;
    CSAlbumPhotoList* grid = nullptr;
    CSFolderPage* page = nullptr;
};
} // namespace

TEST_F(FolderPageWindow, StartsOnTheLastFolderAndListsItsPicturesAndFolders)
{
    host.lastAlbum = wxString(P("A"));
    ASSERT_TRUE(page->Init());
    Settle();
    ASSERT_NE(page->GetCurrentNode(), nullptr);
    EXPECT_EQ(page->GetCurPath(), P("A/"));
    EXPECT_EQ(page->GetHistory().GetEntries(), std::vector<std::wstring>{P("A/")});
    EXPECT_EQ(page->GetHistory().GetIndex(), 0);
    EXPECT_FALSE(page->m_back.m_bEnabled);
    EXPECT_FALSE(page->m_forward.m_bEnabled);
    EXPECT_TRUE(page->m_up.m_bEnabled);
    EXPECT_EQ(host.lastAlbum, wxString(P("A/")));
    ASSERT_FALSE(host.watched.empty());
    EXPECT_EQ(host.watched.back(), wxString(P("A/")));

    // Folders first (".." included below a root), then the pictures; no
    // text file, hidden file or link.
    std::vector<std::wstring> listed = Listed();
    std::vector<std::wstring> want = {P("A/../"), P("A/inner/"), P("A/one.png"), P("A/two.jpg")};
    std::sort(listed.begin(), listed.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listed, want);
    PumpUntil([] { return false; }, 800);
    EXPECT_TRUE(Screenshot(album.frame).SaveFile("FolderPageWindowTest.png", wxBITMAP_TYPE_PNG));

    // At the root: no "..", no way up.
    Button(CSFolderPage::kUpId);
    EXPECT_EQ(page->GetCurPath(), rootPath);
    EXPECT_FALSE(page->m_up.m_bEnabled);
    for (const std::wstring& p : Listed())
        EXPECT_EQ(p.find(L".."), std::wstring::npos) << p;
    // The grid's ".." item names the parent folder.
    ASSERT_TRUE(Go(P("A/inner/../")));
    EXPECT_EQ(page->GetCurPath(), P("A/"));

    // A missing folder or one outside the roots changes nothing.
    EXPECT_FALSE(Go(P("gone")));
    EXPECT_FALSE(Go(temp.Dir().wstring() + L"/"));
    EXPECT_EQ(page->GetCurPath(), P("A/"));
}

TEST_F(FolderPageWindow, BackForwardAndTreeChoicesKeepTheHistory)
{
    ASSERT_TRUE(page->Init());
    for (const char* f : {"A", "B", "C"})
        ASSERT_TRUE(Go(P(f)));
    Button(CSFolderPage::kBackId);
    Button(CSFolderPage::kBackId);
    EXPECT_EQ(page->GetCurPath(), P("A/"));
    EXPECT_TRUE(page->m_forward.m_bEnabled);
    ASSERT_TRUE(Go(P("D")));
    EXPECT_EQ(page->GetHistory().GetEntries(), (std::vector<std::wstring>{P("A/"), P("D/")}));
    EXPECT_EQ(page->GetHistory().GetIndex(), 1);
    EXPECT_FALSE(page->m_forward.m_bEnabled);

    // Backspace in the tree goes back too.
    page->PostMessage(SMES_TREE_BACKSPACE, 0, 0);
    Settle();
    EXPECT_EQ(page->GetCurPath(), P("A/"));
    Button(CSFolderPage::kForwardId);
    EXPECT_EQ(page->GetCurPath(), P("D/"));

    // A folder of the history removed meanwhile: back does nothing.
    fs::remove_all(root / "A");
    Button(CSFolderPage::kBackId);
    EXPECT_EQ(page->GetCurPath(), P("D/"));
    EXPECT_EQ(page->GetHistory().GetIndex(), 1);
}

TEST_F(FolderPageWindow, FavouritesAreAddedOnceAndManagedInTheirDialog)
{
    ASSERT_TRUE(page->Init());
    ASSERT_TRUE(Go(P("B")));
    // No favourites: the button asks for a name at once.
    answers.texts = {L"Bee"};
    Button(CSFolderPage::kFavouritesId);
    ASSERT_EQ(host.favourites.entries.size(), 1u);
    EXPECT_EQ(host.favourites.entries[0].name, "Bee");
    EXPECT_EQ(host.favourites.entries[0].path, wxString(P("B/")));
    // The same folder again, its path in other letters: kept once.
    page->OnMenuItem(CSFolderPage::kMenuAddFav);
    answers.texts = {L"Again"};
    page->OnMenuItem(CSFolderPage::kMenuAddFav);
    EXPECT_EQ(host.favourites.entries.size(), 1u);
    host.favourites.Append("Upper", wxString(P("B/")).Upper());
    ASSERT_TRUE(Go(P("C")));
    answers.texts = {L"Cee"};
    page->OnMenuItem(CSFolderPage::kMenuAddFav);
    ASSERT_EQ(host.favourites.entries.size(), 3u);

    // A favourite of the menu goes to its folder.
    page->OnMenuItem(CSFolderPage::kMenuFirstFavourite);
    Settle();
    EXPECT_EQ(page->GetCurPath(), P("B/"));
    page->OnMenuItem(CSFolderPage::kMenuFirstFavourite + 7);
    EXPECT_EQ(page->GetCurPath(), P("B/"));

    // The dialog: the second row removed (not the first of the same folder),
    // then the first renamed; closing keeps both changes.
    answers.texts = {L"Renamed favourite that is far too long for it"};
    ModalScript<CFavManageDlg> script([](CFavManageDlg& dlg) {
        ASSERT_NE(dlg.m_pList, nullptr);
        EXPECT_EQ(dlg.m_pList->GetRowCount(), 3);
        EXPECT_EQ(dlg.m_pList->GetCurSel(), 0);
        dlg.m_pList->SelectItem(1, false, false);
        dlg.OnBtnClicked(CFavManageDlg::kDeleteId);
        EXPECT_EQ(dlg.m_pList->GetRowCount(), 2);
        EXPECT_EQ(dlg.m_pList->GetCurSel(), 0);
        dlg.OnBtnClicked(CFavManageDlg::kRenameId);
        dlg.OnBtnClicked(5101);
    });
    page->OnMenuItem(CSFolderPage::kMenuManageFav);
    EXPECT_TRUE(script.Ran()) << "the favourites dialog never showed";
    ASSERT_EQ(host.favourites.entries.size(), 2u);
    EXPECT_EQ(host.favourites.entries[0].name, "Renamed favourite that is far t");
    EXPECT_EQ(host.favourites.entries[1].name, "Cee");
    EXPECT_EQ(answers.titles.back(), g_App.m_StringTab.Str("AddFav2"));
}

TEST_F(FolderPageWindow, NewFoldersTakePlainNamesOnly)
{
    ASSERT_TRUE(page->Init());
    ASSERT_TRUE(Go(P("D")));
    const std::wstring longest(31, L'n');
    answers.texts = {longest + L"xyz", L"", L".", L"..", L"../escape", L"a/b"};
    for (size_t i = 0; i < 6; ++i)
        Button(CSFolderPage::kNewFolderId);
    EXPECT_EQ(answers.titles.front(), g_App.m_StringTab.Str("New folder"));
    // Cut to 31 characters by the prompt, made inside D, shown in the tree.
    EXPECT_TRUE(fs::is_directory(root / "D" / longest));
    std::vector<std::string> inD;
    for (const auto& e : fs::directory_iterator(root / "D"))
        inD.push_back(e.path().filename().string());
    EXPECT_EQ(inD, std::vector<std::string>{std::string(31, 'n')});
    EXPECT_FALSE(fs::exists(root / "escape"));
    ASSERT_NE(page->GetCurrentNode(), nullptr);
    ASSERT_EQ(page->GetCurrentNode()->m_childs.size(), 1u);
    EXPECT_GT(host.refreshes, 0);
}

TEST_F(FolderPageWindow, CollapsingAFolderAboveTheSelectionTakesTheSelection)
{
    ASSERT_TRUE(page->Init());
    ASSERT_TRUE(Go(P("A/inner")));
    EXPECT_EQ(page->GetCurPath(), P("A/inner/"));
    // Row of A, as the tree shows it.
    int rowA = -1;
    for (int row = 0; row < page->m_tree.GetRowCount(); ++row)
        if (static_cast<CFolderNode*>(page->m_tree.GetRow(row).node)->GetPath() == P("A/"))
            rowA = row;
    ASSERT_GE(rowA, 0);
    CTreeNode* nodeA = page->m_tree.GetRow(rowA).node;
    ASSERT_TRUE(nodeA->m_bExpanded);
    const int rowsOpen = page->m_tree.GetRowCount();
    // The tree flips the flag and reports the row; the page closes it.
    nodeA->m_bExpanded = false;
    page->PostMessage(SMES_TREE_EXPAND, unsigned(rowA), reinterpret_cast<long long>(nodeA));
    Settle();
    EXPECT_EQ(page->m_tree.GetRowCount(), rowsOpen - 1);
    EXPECT_EQ(page->GetCurPath(), P("A/"));
    EXPECT_EQ(page->GetHistory().GetEntries(), (std::vector<std::wstring>{P("A/inner/"), P("A/")}));
    // A stale report (the row no longer holds that node) changes nothing.
    page->PostMessage(SMES_TREE_EXPAND, unsigned(rowA + 1), reinterpret_cast<long long>(nodeA));
    Settle();
    EXPECT_EQ(page->GetCurPath(), P("A/"));
}

// The mounts change under the page: on RefreshRoot a mount root that
// appeared shows with its volume, one that went away is gone, and the page
// is back on the folder it showed, with a history of that folder alone.
TEST_F(FolderPageWindow, RefreshRootFollowsMountRootsThatComeAndGo)
{
    const fs::path media = temp.Dir() / "media", run = temp.Dir() / "run-media";
    fs::create_directories(media / "CARD");
    const std::wstring mediaPath = media.wstring() + L"/", runPath = run.wstring() + L"/";
    page->SetRootFolders({rootPath, mediaPath, runPath});
    ASSERT_TRUE(page->Init());
    EXPECT_TRUE(Go(mediaPath + L"CARD"));
    EXPECT_FALSE(Go(runPath));
    ASSERT_TRUE(Go(P("A")));
    ASSERT_TRUE(Go(P("B")));

    fs::remove_all(media);
    fs::create_directories(run / "USB STICK");
    page->RefreshRoot();
    Settle();
    EXPECT_EQ(page->GetCurPath(), P("B/"));
    EXPECT_EQ(page->GetHistory().GetEntries(), std::vector<std::wstring>{P("B/")});
    EXPECT_FALSE(Go(mediaPath + L"CARD"));
    EXPECT_EQ(page->GetCurPath(), P("B/"));
    ASSERT_TRUE(Go(runPath + L"USB STICK"));
    EXPECT_EQ(page->GetCurPath(), runPath + L"USB STICK/");
}
