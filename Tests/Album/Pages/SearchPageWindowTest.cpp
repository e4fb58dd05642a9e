// The album's search page on the real resources over a generated photo
// database: the branches appear when the scan has ended, a selected node
// fills the photo list, refreshing reuses the listed items, a catalog is
// removed only after Yes, a place takes a name. The page is saved as
// SearchPageWindowTest.png in the working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>


#include "AlbumWindowSupport.h"
#include "GuiTestEnvironment.h"
#include "PhotoCache.h"
#include "PhotoRecordFixture.h"
#include "RenderTestSupport.h"
#include "SMessageDlg.h"
#include "SPhotoList.h"
#include "SSearchPage.h"
#include "TempFolder.h"
#include "UserCatalogFile.h"

namespace {
// The settings folder of the place names inside the test's folder.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const wxString& dir)
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("XDG_CONFIG_HOME", dir.utf8_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (m_had)
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    bool m_had = false;
    std::string m_old;
};

std::vector<std::string> g_said;
int g_answer = MSGBOX_ID_YES;
int RecordBox(const wxString& text, int, int, bool)
{
    g_said.push_back(text.ToStdString());
    return g_answer;
}
bool NameMunich(wchar_t* buffer, int length, const wchar_t*, const wchar_t*, wxPoint)
{
    wcsncpy(buffer, L"Munich", size_t(length));
    return true;
}

// The names of the tree's rows, as "a|b|c".
std::string Rows(CSTree& tree)
{
    std::string out;
    for (int i = 0; i < tree.GetRowCount(); ++i)
        out += (i ? "|" : "") + wxString(tree.GetRow(i).node->GetName()).ToStdString();
    return out;
}

int RowOf(CSTree& tree, const wchar_t* name)
{
    for (int i = 0; i < tree.GetRowCount(); ++i)
        if (wxString(tree.GetRow(i).node->GetName()) == name)
            return i;
    return -1;
}

// A real click on a row of the tree.
void ClickRow(CSTree& tree, int row)
{
    wxMouseEvent mouse;
    const wxPoint at(tree.GetRow(row).hitStartX + 20, tree.GetItemYPos(row) + tree.m_nRowHeight / 2);
    tree.OnMouseMove(at, mouse);
    tree.OnLButtonDown(at, mouse);
    tree.OnLButtonUp(at, mouse);
}

std::string Listed(CSPhotoList& list)
{
    std::string out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out += (i ? " " : "") + wxString(list.GetPhotoItem(i)->m_szName).ToStdString();
    return out;
}

bool Enabled(CSSearchPage& page, unsigned id)
{
    const CPanelSprite* bar = dynamic_cast<CPanelSprite*>(page.m_children.back());
    return bar && bar->GetItem(id) && bar->GetItem(id)->enabled;
}
} // namespace

TEST(SearchPageWindow, BranchesAfterTheScanListingRefreshCatalogsAndPlaces)
{
    TempFolder dir;
    ScopedConfigHome config(dir.Path() + "config");
    g_said.clear();
    g_PhotoDB.Free();
    USER_CATALOG holidays{L"Holidays", {}, {}};
    holidays.children.push_back({L"Summer", {}, {}});
    const wxString catalogs = dir.Path() + "UserSearchTree.db";
    ASSERT_TRUE(UserCatalogFile::Save(catalogs, {holidays}));

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
    CSSearchPage page(L"Search");
    page.SetUserTreePath(catalogs);
    page.SetMessageBox(&RecordBox);
    page.SetAskName(&NameMunich);
    ASSERT_TRUE(CreateChild(owner, page, 7));
    page.MoveSprite(0, 0, 300, 600);
    CSPhotoList list;
    ASSERT_TRUE(CreateChild(owner, list, 8));
    list.MoveSprite(300, 0, 500, 600);
    page.SetPhotoList(&list);
    CSSearchTree& tree = page.GetTree();

    // Before the scan has ended the branches are empty and the page is busy;
    // the catalogs are there already.
    EXPECT_EQ(Rows(tree), "Date|GPS places|Tags|Catalogs|Without EXIF");
    const std::vector<CTreeNode*>& roots = page.GetRoot().m_childs;
    EXPECT_TRUE(roots[0]->m_childs.empty() && roots[1]->m_childs.empty() && roots[2]->m_childs.empty());
    EXPECT_EQ(roots[3]->m_childs.size(), 1u);
    EXPECT_TRUE(page.m_children.front()->m_bVisible.load());
    for (const RECORD_SPEC& r : std::vector<RECORD_SPEC>{
             {L"/photos/beach.jpg", 1, true, 2012, 12, 31, 48.13, -11.58, L"Sea"},
             {L"/photos/alps.jpg", 1, true, 2011, 12, 24, 48.16, -11.58, L"Mountain"},
             {L"/photos/boat.jpg", 1, true, 2012, 1, 2, 0, 0, L"sea Boat"},
             {L"/photos/scan.png", 4, false}})
        ASSERT_TRUE(g_PhotoDB.PushBack(MakeRecord(r).data()));
    page.PostMessage(SMES_SCAN_ENDED, 2, 0);
    DeliverAll(host, window);
    EXPECT_FALSE(page.m_children.front()->m_bVisible.load());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Enabled(page, 11 + unsigned(i))) << i;

    // Every branch open: years and months, places, tags, catalogs, kinds.
    for (const wchar_t* branch : {L"Without EXIF", L"Catalogs", L"Tags", L"GPS places", L"Date"}) {
        tree.ExpandItem(RowOf(tree, branch));
        DeliverAll(host, window);
    }
    tree.ExpandItem(RowOf(tree, L"2012"));
    DeliverAll(host, window);
    EXPECT_EQ(Rows(tree), "Date|2011|2012|January|December|GPS places|48.1N,11.6E|Tags|Sea|Mountain|Boat|"
                          "Catalogs|Holidays|Without EXIF|JPEG|Other kinds");

    ClickRow(tree, RowOf(tree, L"2012"));
    DeliverAll(host, window);
    EXPECT_EQ(Listed(list), "beach boat");
    EXPECT_TRUE(Enabled(page, CSSearchPage::kRefresh));
    EXPECT_FALSE(Enabled(page, CSSearchPage::kRemoveCatalog));
    ClickRow(tree, RowOf(tree, L"Sea"));
    DeliverAll(host, window);
    EXPECT_EQ(Listed(list), "beach boat");
    const CPhotoItem* first = list.GetPhotoItem(0);
    page.PostMessage(SMES_PANEL_CLICK, CSSearchPage::kRefresh, 0);
    DeliverAll(host, window);
    EXPECT_EQ(Listed(list), "beach boat");
    EXPECT_EQ(list.GetPhotoItem(0), first) << "a refresh keeps the listed items";

    // Pictures dropped on a node that is no tag node: nothing lights up,
    // nothing is said.
    const wxPoint onYear(60, tree.GetItemYPos(RowOf(tree, L"2011")) + 5);
    tree.OnDragOver(onYear);
    EXPECT_EQ(tree.m_nHover.load(), -1);
    wxArrayString files;
    files.Add(dir.Path() + "none.jpg");
    EXPECT_TRUE(tree.OnDropFile(onYear, files));
    EXPECT_TRUE(g_said.empty());

    // The place gets the typed name.
    ClickRow(tree, RowOf(tree, L"48.1N,11.6E"));
    DeliverAll(host, window);
    EXPECT_EQ(Listed(list), "alps beach");
    ASSERT_TRUE(Enabled(page, CSSearchPage::kRenameGps));
    page.PostMessage(SMES_PANEL_CLICK, CSSearchPage::kRenameGps, 0);
    DeliverAll(host, window);
    EXPECT_NE(RowOf(tree, L"Munich"), -1);

    // A catalog goes only after Yes, with what lies inside it.
    ClickRow(tree, RowOf(tree, L"Holidays"));
    DeliverAll(host, window);
    EXPECT_TRUE(Enabled(page, CSSearchPage::kRemoveCatalog));
    g_answer = MSGBOX_ID_NO;
    page.PostMessage(SMES_PANEL_CLICK, CSSearchPage::kRemoveCatalog, 0);
    DeliverAll(host, window);
    EXPECT_NE(RowOf(tree, L"Holidays"), -1);
    g_answer = MSGBOX_ID_YES;
    page.PostMessage(SMES_PANEL_CLICK, CSSearchPage::kRemoveCatalog, 0);
    DeliverAll(host, window);
    EXPECT_EQ(RowOf(tree, L"Holidays"), -1);
    EXPECT_EQ(g_said.size(), 2u);
    std::vector<USER_CATALOG> left;
    EXPECT_EQ(UserCatalogFile::Load(catalogs, left), UserCatalogFile::LoadResult::Ok);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(page.GetCurNode(), nullptr);

    ClickRow(tree, RowOf(tree, L"Sea"));
    DeliverAll(host, window);
    EXPECT_TRUE(SaveComposed(owner, "SearchPageWindowTest.png"));

    list.Free(true);
    page.Free(true);
    g_PhotoDB.Free();
}
