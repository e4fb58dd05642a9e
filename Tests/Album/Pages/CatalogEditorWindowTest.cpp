// The search page's catalog commands in the real window, driven by real
// pointer events on the X server and keys through the window: a new catalog is named and given
// a date range and a tag in the catalog editor (an OK without a condition
// is refused first), appears under the catalogs, lists the generated photos
// it should and is in the catalogs file; changing its start date lists the
// photos again and rewrites the file; a catalogs file that cannot be
// written is reported. Screenshots CatalogEditorWindowTest-*.png in the
// working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "AddCatalogDlg.h"
#include "AlbumWindowSupport.h"
#include "GuiTestEnvironment.h"
#include "ModalTestSupport.h"
#include "PhotoCache.h"
#include "PhotoRecordFixture.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SPhotoList.h"
#include "SSearchPage.h"
#include "TempFolder.h"
#include "UserCatalogFile.h"

namespace {
namespace fs = std::filesystem;

// As long as a catalog name may be: 30 characters.
constexpr const wchar_t* kName = L"sea photos from late 2012 trip";

std::vector<std::string> g_said;
int Record(const wxString& text, int, int, bool)
{
    g_said.push_back(text.ToStdString());
    return MSGBOX_ID_OK;
}

void Settle(int ms = 150) { PumpUntil([] { return false; }, ms); }

// The screen point of a point of a sprite.
wxPoint ScreenOf(AlbumFrame& album, const CSprite& sprite, wxPoint p)
{
    const wxPoint top = sprite.ClientToTop(p);
    const double scale = album.window->GetScaleFactor();
    return album.frame->ClientToScreen(wxPoint(int(top.x * scale), int(top.y * scale)));
}

void ClickAt(wxPoint screen)
{
    wxUIActionSimulator pointer;
    pointer.MouseMove(screen);
    Settle(120);
    pointer.MouseClick();
    Settle();
}

// Typed key by key through the window's keyboard handling to the focused
// widget (Xvfb without a window manager gives the frame no keyboard focus
// of its own), then Return when asked.
void TypeText(AlbumFrame& album, const char* text, bool enter)
{
    for (const char* c = text; *c; ++c) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = *c;
        key.m_uniChar = wxChar(*c);
        album.window->OnChar(key);
    }
    Settle();
    if (enter) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        album.window->OnKeyDown(key);
        Settle();
    }
}

int RowOf(CSTree& tree, const wchar_t* name)
{
    for (int i = 0; i < tree.GetRowCount(); ++i)
        if (wxString(tree.GetRow(i).node->GetName()) == name)
            return i;
    return -1;
}

bool ClickRow(AlbumFrame& album, CSTree& tree, const wchar_t* name)
{
    const int row = RowOf(tree, name);
    if (row < 0)
        return false;
    ClickAt(ScreenOf(album, tree, wxPoint(tree.GetRow(row).iconX + 24, tree.GetItemYPos(row) + tree.m_nRowHeight / 2)));
    return true;
}

std::string Listed(CSPhotoList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetItemCount(); ++i)
        names.push_back(wxString(list.GetPhotoItem(i)->m_szName).ToStdString());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

// A real click on the value of the editor's row with that id.
bool ClickValue(AlbumFrame& album, CAddCatalogDlg& dlg, unsigned id)
{
    CSPropertyList& list = dlg.GetList();
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const CPropItem* item = list.GetPropItem(row);
        if (item && item->m_nID == id && item->m_childs.empty()) {
            ClickAt(ScreenOf(album, list, wxPoint(list.m_nValueColumn + 80, list.GetItemYPos(row) + list.m_nRowHeight / 2)));
            return true;
        }
    }
    ADD_FAILURE() << "row " << id << " is not listed";
    return false;
}

// Opens a choice row's menu and clicks its choice with that value.
bool Choose(AlbumFrame& album, CAddCatalogDlg& dlg, unsigned id, int value)
{
    if (!ClickValue(album, dlg, id))
        return false;
    CSMenu& menu = dlg.GetList().m_choiceMenu;
    if (!PumpUntil([&] { return menu.m_bVisible.load() && menu.IsPrepared(); }, 3000)) {
        ADD_FAILURE() << "the choices of row " << id << " did not open";
        return false;
    }
    Settle(400);
    const CPropItem* row = dlg.GetRow(id);
    const auto it = std::find_if(row->m_choices.begin(), row->m_choices.end(),
                                 [value](const ENUM_ITEM& c) { return c.value == value; });
    if (it == row->m_choices.end())
        return false;
    const int index = int(it - row->m_choices.begin());
    const wxRect area = menu.GetItemArea();
    const int y = menu.GetItemPos(index) + menu.GetItem(index)->height / 2;
    ClickAt(ScreenOf(album, menu, wxPoint(area.x + area.width / 2, y)));
    return PumpUntil([&] { return row->m_nChoice == value && !menu.m_bVisible.load(); }, 3000);
}

// Types a value into a text, number or date row and ends with Return.
bool TypeValue(AlbumFrame& album, CAddCatalogDlg& dlg, unsigned id, const char* text)
{
    if (!ClickValue(album, dlg, id))
        return false;
    if (!PumpUntil([&] { return dlg.GetList().GetEditItem() == dlg.GetRow(id); }, 3000)) {
        ADD_FAILURE() << "row " << id << " took no edit";
        return false;
    }
    // What the field holds is replaced, as a user selects it all first.
    wxKeyEvent all(wxEVT_CHAR);
    all.m_keyCode = 1; // Ctrl+A arrives as its control code
    all.SetControlDown(true);
    album.window->OnChar(all);
    TypeText(album, text, true);
    if (PumpUntil([&] { return wxString(dlg.GetRow(id)->m_szValue) == text; }, 3000))
        return true;
    ADD_FAILURE() << "row " << id << " holds \"" << wxString(dlg.GetRow(id)->m_szValue) << "\", the field \""
                  << wxString(dlg.GetList().m_edit.GetString()) << "\", editing "
                  << (dlg.GetList().GetEditItem() ? dlg.GetList().GetEditItem()->m_nID : 0u) << ", focus on the field "
                  << (album.window->GetFocus() == &dlg.GetList().m_edit);
    return false;
}

void ClickButton(AlbumFrame& album, CAddCatalogDlg& dlg, unsigned id)
{
    const CMessageSprite* button = dlg.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ClickAt(ScreenOf(album, *button, wxPoint(button->m_rect.width / 2, button->m_rect.height / 2)));
}

void Shot(AlbumFrame& album, const char* file)
{
    Settle(400);
    EXPECT_TRUE(Screenshot(album.frame).SaveFile(file, wxBITMAP_TYPE_PNG));
}

const USER_CATALOG* Find(const std::vector<USER_CATALOG>& list, const wchar_t* name)
{
    for (const USER_CATALOG& c : list)
        if (c.name == name)
            return &c;
    return nullptr;
}
} // namespace

TEST(CatalogEditorWindow, NewCatalogByRealEventsListsItsPhotosAndAnEditChangesIt)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    TempFolder dir;
    const wxString catalogs = dir.Path() + "UserSearchTree.db";
    g_said.clear();
    g_PhotoDB.Free();
    for (const RECORD_SPEC& r : std::vector<RECORD_SPEC>{
             {L"/photos/beach.jpg", 1, true, 2012, 12, 31, 0, 0, L"Sea"},
             {L"/photos/alps.jpg", 1, true, 2012, 8, 24, 0, 0, L"Mountain"},
             {L"/photos/boat.jpg", 1, true, 2012, 1, 2, 0, 0, L"sea Boat"},
             {L"/photos/harbour.jpg", 1, true, 2013, 3, 1, 0, 0, L"Sea"},
             {L"/photos/scan.png", 4, false}})
        ASSERT_TRUE(g_PhotoDB.PushBack(MakeRecord(r).data()));

    // Both belong to the window, which deletes them when it closes.
    auto* list = new CSPhotoList;
    list->m_bAutoDelete = true;
    ASSERT_TRUE(list->Create(nullptr, album.window, 102, wxRect(320, 0, 600, 660), 1));
    album.window->AddSprite(list);
    auto* page = new CSSearchPage(L"Search");
    page->m_bAutoDelete = true;
    page->SetUserTreePath(catalogs);
    page->SetMessageBox(&Record);
    ASSERT_TRUE(page->Create(nullptr, album.window, 20, wxRect(0, 0, 320, 660), 1));
    album.window->AddSprite(page);
    page->MoveSprite(0, 0, 320, 660);
    page->SetPhotoList(list);
    album.Show();
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 600; })) << "the window never took its size";
    page->PostMessage(SMES_SCAN_ENDED, 2, 0);
    CSSearchTree& tree = page->GetTree();
    ASSERT_TRUE(PumpUntil([&] { return RowOf(tree, L"Catalogs") >= 0; }));
    Settle(300);

    // The catalogs root selected, the new-catalog item is clicked.
    ASSERT_TRUE(ClickRow(album, tree, L"Catalogs"));
    ASSERT_TRUE(PumpUntil([&] { return page->GetCurNode() && page->GetCurNode()->m_bUserNode; }));
    const CPanelSprite* bar = dynamic_cast<CPanelSprite*>(page->m_children.back());
    ASSERT_NE(bar, nullptr);
    auto clickTool = [&](unsigned id) {
        const PanelItemPtr item = bar->GetItem(id);
        ASSERT_TRUE(item && item->enabled) << "tool " << id;
        ClickAt(ScreenOf(album, *bar, item->rect.GetPosition() + wxPoint(14, 14)));
    };

    std::string refused;
    bool filled = false;
    ModalScript<CAddCatalogDlg> create([&](CAddCatalogDlg& dlg) {
        Settle(400);
        const CMessageSprite* name = dlg.GetDlgItem(CAddCatalogDlg::kNameId);
        ASSERT_NE(name, nullptr);
        ClickAt(ScreenOf(album, *name, wxPoint(20, name->m_rect.height / 2)));
        // The field takes 30 characters and none that file names cannot
        // hold.
        auto* field = static_cast<CEditSprite*>(dlg.GetDlgItem(CAddCatalogDlg::kNameId));
        TypeText(album, "a/b:c*d?e|f<g>h\\i\"j'k0123456789012345678901234567890", false);
        EXPECT_EQ(wxString(field->GetString()), "abcdefghijk0123456789012345678");
        wxKeyEvent all(wxEVT_CHAR);
        all.m_keyCode = 1;
        all.SetControlDown(true);
        album.window->OnChar(all);
        TypeText(album, "sea photos from late 2012 trip", false);
        EXPECT_EQ(wxString(field->GetString()), kName);
        // A name alone is no catalog.
        ClickButton(album, dlg, CDialogSprite::kIDOK);
        refused = g_said.empty() ? "" : g_said.back();
        ASSERT_EQ(dlg.GetEndCode(), 0) << "the dialog closed without a condition";
        ASSERT_TRUE(Choose(album, dlg, CAddCatalogDlg::kRowTimeRange, 1));
        ASSERT_TRUE(TypeValue(album, dlg, CAddCatalogDlg::kRowTimeFrom, "2012-06-01"));
        ASSERT_TRUE(TypeValue(album, dlg, CAddCatalogDlg::kRowTimeTo, "2013-01-01"));
        ASSERT_TRUE(TypeValue(album, dlg, CAddCatalogDlg::kRowTags, "sea"));
        filled = true;
        Shot(album, "CatalogEditorWindowTest-1-new.png");
        ClickButton(album, dlg, CDialogSprite::kIDOK);
    });
    clickTool(CSSearchPage::kNewCatalog);
    ASSERT_TRUE(PumpUntil([&] { return RowOf(tree, kName) >= 0; }, 30000))
        << "no new catalog; said: " << (g_said.empty() ? "" : g_said.back());
    EXPECT_TRUE(create.Ran());
    EXPECT_TRUE(filled);
    EXPECT_EQ(refused, "Set at least one condition for the catalog.");
    EXPECT_EQ(g_said.size(), 1u);

    // In the file at once, with the condition as made.
    std::vector<USER_CATALOG> stored;
    ASSERT_EQ(UserCatalogFile::Load(catalogs, stored), UserCatalogFile::LoadResult::Ok);
    const USER_CATALOG* made = Find(stored, kName);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->condition.item[kAttrDate].kind, COMP_ITEM::kDateRange);
    EXPECT_EQ(made->condition.item[kAttrDate].a, 20120601);
    EXPECT_EQ(made->condition.item[kAttrDate].b, 20130101);
    EXPECT_STREQ(made->condition.tags, L"sea");

    // Selecting it lists the sea photos of the second half of 2012 (once
    // the closed dialog has faded from the window).
    Settle(600);
    ASSERT_TRUE(ClickRow(album, tree, kName));
    ASSERT_TRUE(PumpUntil([&] { return Listed(*list) == "beach"; }, 5000))
        << "listed \"" << Listed(*list) << "\", current "
        << (page->GetCurNode() ? wxString(page->GetCurNode()->GetName()) : wxString("none")) << ", rows "
        << tree.GetRowCount();
    Shot(album, "CatalogEditorWindowTest-2-listed.png");

    // Changing its start date to the year's first day adds the boat.
    ModalScript<CAddCatalogDlg> change([&](CAddCatalogDlg& dlg) {
        Settle(400);
        EXPECT_EQ(dlg.GetCatalogName(), kName);
        // The stored name shows whole, not cut to make room for "..".
        EXPECT_EQ(wxString(static_cast<CEditSprite*>(dlg.GetDlgItem(CAddCatalogDlg::kNameId))->GetString()), kName);
        // A click on the closed camera group opens it: its rows follow,
        // locked until photos with EXIF are asked for.
        CSPropertyList& rows = dlg.GetList();
        const int before = rows.GetRowCount();
        const int group = RowOf(rows, g_App.m_StringTab.Str("Exif"));
        ASSERT_GE(group, 0);
        ClickAt(ScreenOf(album, rows, wxPoint(rows.GetRow(group).iconX + 30, rows.GetItemYPos(group) + rows.m_nRowHeight / 2)));
        ASSERT_TRUE(PumpUntil([&] { return rows.GetRowCount() == before + 13; }, 3000)) << rows.GetRowCount();
        EXPECT_TRUE(dlg.GetGroup(CAddCatalogDlg::kGroupExif)->m_bExpanded);
        // The rows no longer fit: the scroll bar shows along the right edge.
        EXPECT_TRUE(rows.m_scrollBar.m_bVisible.load());
        EXPECT_EQ(rows.m_scrollBar.m_rect.GetRight(), rows.m_rect.width - 1);
        EXPECT_FALSE(dlg.GetRow(CAddCatalogDlg::kRowIsoRange)->m_bEditable);
        ASSERT_TRUE(Choose(album, dlg, CAddCatalogDlg::kRowExif, 2));
        EXPECT_TRUE(dlg.GetRow(CAddCatalogDlg::kRowIsoRange)->m_bEditable);
        EXPECT_FALSE(dlg.GetRow(CAddCatalogDlg::kRowIsoFrom)->m_bEditable);
        ASSERT_TRUE(Choose(album, dlg, CAddCatalogDlg::kRowExif, 0));
        ASSERT_TRUE(TypeValue(album, dlg, CAddCatalogDlg::kRowTimeFrom, "2012-01-01"));
        Shot(album, "CatalogEditorWindowTest-3-change.png");
        ClickButton(album, dlg, CDialogSprite::kIDOK);
    });
    clickTool(CSSearchPage::kSetCatalog);
    ASSERT_TRUE(PumpUntil([&] { return Listed(*list) == "beach boat"; }, 30000)) << Listed(*list);
    EXPECT_TRUE(change.Ran());
    ASSERT_EQ(UserCatalogFile::Load(catalogs, stored), UserCatalogFile::LoadResult::Ok);
    made = Find(stored, kName);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->condition.item[kAttrDate].a, 20120101);
    EXPECT_EQ(made->condition.item[kAttrDate].b, 20130101);
    Shot(album, "CatalogEditorWindowTest-4-changed.png");

    // Cancelling changes nothing; a file that cannot be written is said and
    // the catalog stays in memory.
    const fs::path blocker = fs::path(dir.Path().ToStdString()) / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    page->SetUserTreePath(wxString(blocker.string()) + "/UserSearchTree.db");
    ModalScript<CAddCatalogDlg> cancel([&](CAddCatalogDlg& dlg) {
        Settle(300);
        ClickButton(album, dlg, CDialogSprite::kIDCancel);
    });
    clickTool(CSSearchPage::kSetCatalog);
    ASSERT_TRUE(PumpUntil([&] { return cancel.Ran(); }, 30000));
    Settle(600);
    EXPECT_EQ(g_said.size(), 1u) << "a cancelled edit saves nothing";
    ModalScript<CAddCatalogDlg> unsaved([&](CAddCatalogDlg& dlg) {
        Settle(300);
        ASSERT_TRUE(TypeValue(album, dlg, CAddCatalogDlg::kRowTimeTo, "2013-06-01"));
        ClickButton(album, dlg, CDialogSprite::kIDOK);
    });
    clickTool(CSSearchPage::kSetCatalog);
    ASSERT_TRUE(PumpUntil([&] { return g_said.size() == 2u; }, 30000)) << "the failed save was not said";
    EXPECT_EQ(g_said[1].rfind("The catalogs could not be saved: ", 0), 0u) << g_said[1];
    EXPECT_TRUE(PumpUntil([&] { return Listed(*list) == "beach boat harbour"; }, 5000)) << Listed(*list);
    ASSERT_EQ(UserCatalogFile::Load(catalogs, stored), UserCatalogFile::LoadResult::Ok);
    EXPECT_EQ(Find(stored, kName)->condition.item[kAttrDate].b, 20130101) << "the old file stays";

    g_PhotoDB.Free();
}
