/*
 * Builds the photo library page and routes what happens on it. OnCreate makes the tab frame, grid,
 * tool bar, preview and menus in that order, then applies the stored sort order and show mode.
 * After that, events arrive as messages in ProcessMessage, which passes photo command ids to the
 * grid, page commands to OnCommand, tool clicks to OnToolClick and activated items to
 * ProcessPhotoClick. The grid holds the state the rest is derived from: its selection decides
 * which tools are enabled, and its sort key and show mode decide two tool icons and the menu
 * checks. Commands unknown to the page go on to the main window.
 */
#include "SAlbumPage.h"

#include <algorithm>
#include <memory>

#include <wx/filedlg.h>

#include "BasicImageResource.h"
#include "Clipboard.h"
#include "EditMenuTable.h"
#include "EditOperations.h"
#include "EditWorkspace.h"
#include "ExifDlg.h"
#include "GlobalData.h"
#include "SearchFolders.h"
#include "OVDoc.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SearchScopeDlg.h"

namespace {
constexpr int kToolIconCell = 32;
// Two small tools stacked are as high as one big tool, 35 + 35 = 70, which fits the bar's height
// of 71.
constexpr int kBigTool = 70;
constexpr int kSmallTool = 35;
constexpr uint8_t kToolStyle = 1;
// Icon cells of the sort orders 0-2 and the show modes 2-4.
constexpr int kSortCells[] = {8, 9, 10};
// Indexed by show mode minus kFirstShowMode: mode 2 has cell 7, mode 3 cell 6, mode 4 cell 5.
constexpr int kShowModeCells[] = {7, 6, 5};
// The menu and the size tool offer modes 2 to 4. OnCreate also accepts a stored mode 1, which has
// no icon here and which the size tool leaves alone.
constexpr int kFirstShowMode = 2;
constexpr int kLastShowMode = 4;
// Must equal the length of kSortCells and of kSortItems, because sort keys are used as positions
// in both.
constexpr int kSortKeys = 3;
// The pages' photo commands that the page passes to the grid.
constexpr unsigned kFirstGridCommand = 101;
// Inclusive at both ends. A page command given an id in this range would never reach OnCommand,
// since ProcessMessage hands the range to the grid first.
constexpr unsigned kLastGridCommand = 198;
// The first id stands for no chosen language; the language file at position i has the id 21501 +
// i, so 99 files fit up to kLastLanguage.
constexpr unsigned kFirstLanguage = 21500;
constexpr unsigned kLastLanguage = 21599;

// Captions and tips are keys of the string table, null for none; icon is a position in
// m_toolIcons. The icons given here are what a tool shows until UpdateListSizeIcon replaces the
// ones for sort and size.
struct TOOL_ITEM {
    unsigned id;
    int size;
    const char* caption;
    const char* tip;
    int icon;
};
// In the order of creation.
constexpr TOOL_ITEM kTools[] = {
    {CSAlbumPage::kToolMenu, kBigTool, "menu", nullptr, 0},
    {CSAlbumPage::kToolView, kBigTool, "AlbumView", nullptr, 1},
    {CSAlbumPage::kToolEdit, kBigTool, "devit", nullptr, 2},
    {CSAlbumPage::kToolExtract, kBigTool, "albumDorvex", "albumDorvexTip", 14},
    {CSAlbumPage::kToolBatch, kBigTool, "Batchshort", "BatchTool", 3},
    {CSAlbumPage::kToolMulti, kBigTool, "Multishort", "Multishot", 11},
    {CSAlbumPage::kToolBatchPrint, kBigTool, "BatchPrintshort", "Batchprint", 4},
    {CSAlbumPage::kToolSort, kSmallTool, nullptr, "Sort", 8},
    {CSAlbumPage::kToolSize, kSmallTool, nullptr, "ListSizeChange", 6},
};
// Places in the wide strip, left to right.
constexpr unsigned kWideOrder[] = {CSAlbumPage::kToolMenu,  CSAlbumPage::kToolView,  CSAlbumPage::kToolExtract,
                                   CSAlbumPage::kToolEdit,  CSAlbumPage::kToolBatch, CSAlbumPage::kToolMulti,
                                   CSAlbumPage::kToolBatchPrint};

// The key names a text in the string table. The position in the arrays below matters too, because
// PreparePopupMenu works out the checks from it.
struct MENU_ITEM {
    unsigned id;
    const char* key;
};
// Same order as modeChecks in PreparePopupMenu.
constexpr MENU_ITEM kModeItems[] = {{CSAlbumPage::kCmdFolderMode, "menuFolderMode"},
                                    {CSAlbumPage::kCmdSearchMode, "menuSearchMode"},
                                    {CSAlbumPage::kCmdSearchScope, "menuSetSearchScope"}};
// Position i stands for show mode i + 2, and the ids must stay consecutive, since OnCommand
// computes the mode from the id.
constexpr MENU_ITEM kViewItems[] = {{CSAlbumPage::kCmdViewList, "menuViewList"},
                                    {CSAlbumPage::kCmdViewThumb, "menuViewThumb"},
                                    {CSAlbumPage::kCmdViewThumbBig, "menuViewThumbBig"}};
// Position i is the sort key itself, and again the ids must stay consecutive.
constexpr MENU_ITEM kSortItems[] = {{CSAlbumPage::kCmdSortName, "menuSortName"},
                                    {CSAlbumPage::kCmdSortDate, "menuSortDate"},
                                    {CSAlbumPage::kCmdSortModify, "menuSortModify"}};

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// Copied files count as well as a bitmap, whatever the files hold, because the question is about
// the data format alone.
bool ClipboardHasPicture()
{
    return CClipboard::HaveContent(wxDataFormat(wxDF_BITMAP)) || CClipboard::HaveContent(wxDataFormat(wxDF_FILENAME));
}

// Returns an empty string on cancel, which OnLoadProject takes as nothing to do.
wxString AskProjectFile()
{
    wxFileDialog dialog(nullptr, wxEmptyString, wxEmptyString,
                        wxEmptyString, "*.ovoc|*.ovoc", wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}
} // namespace

// The two inner pages start with empty titles; OnCreate names them from the string table.
CSAlbumPage::CSAlbumPage(const wchar_t* title) : CSTabPage(title), m_folderPage(L""), m_searchPage(L"")
{
    // Adds its bit to the class bits the base constructors have set, so it must not become a plain
    // assignment.
    m_nClassID |= PAGE_ALBUM;
}

CSAlbumPage::~CSAlbumPage() = default;

// The search page and the photo commands keep their own pointer, so a box set here must be passed
// on for their questions to reach it too.
void CSAlbumPage::SetMessageBox(MessageBox box)
{
    m_pMessageBox = box;
    m_searchPage.SetMessageBox(box);
    m_commands.SetMessageBox(box);
}

// Without a box set by SetMessageBox the program's own message box asks. The key is looked up
// here, so callers pass a key and not a text.
int CSAlbumPage::Ask(const wchar_t* key, int icon, int buttons)
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str(key), icon, buttons, false);
}

// Stops with false at the first part that cannot be made; the parts made before it stay in
// m_children. The start rectangle is a placeholder until MoveSprite lays the page out.
bool CSAlbumPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    const wxRect start(0, 0, 100, 100);
    if (!m_tabFrame.Create(this, nullptr, kTabFrameId, start, 1))
        return false;
    m_children.push_back(&m_tabFrame);
    m_folderPage.SetName(Text("FolderTab"));
    // Set before the page joins the frame, so the folder page has its host from then on.
    m_folderPage.m_pHost = this;
    if (m_tabFrame.AddPage(&m_folderPage) < 0)
        return false;
    m_searchPage.SetName(Text("SearchTab"));
    if (m_tabFrame.AddPage(&m_searchPage) < 0)
        return false;

    if (!m_grid.Create(this, nullptr, kGridId, start, 2))
        return false;
    m_grid.m_pPage = this;
    m_children.push_back(&m_grid);
    // Both tabs fill the same grid, which is why switching tabs or refreshing lists it again from
    // the current one.
    m_folderPage.m_pPhotoList = &m_grid;
    m_searchPage.SetPhotoList(&m_grid);

    // Drops icons left from an earlier creation, so that the positions used in kTools count from
    // an empty list.
    m_toolIcons.Free();
    if (!m_toolIcons.Create(CBasicImageResource::GetSkinPath("albumtools.png").wc_str(), kToolIconCell)
        || !m_toolIcons.Add(CBasicImageResource::GetSkinPath("message.png").wc_str()))
        return false;
    // The icons must be loaded by now, as CreateTools reads them from the list.
    if (!m_toolBar.Create(this, nullptr, kToolBarId, start, 3) || !CreateTools())
        return false;
    m_children.push_back(&m_toolBar);

    if (!m_preview.Create(this, nullptr, kPreviewId, start, 4))
        return false;
    // Stays hidden until a photo is activated and ShowItemPreview opens it.
    m_preview.ShowSprite(false);
    m_children.push_back(&m_preview);

    // The menus belong to the top window and not to this page, so they are not in m_children. The
    // submenus get 202, one above the main menu's 201.
    const struct {
        CSMenu* menu;
        unsigned id;
        int z;
    } menus[] = {{&m_mainMenu, kMainMenuId, 201},
                 {&m_photoMenu, kPhotoMenuId, 202},
                 {&m_programMenu, kProgramMenuId, 202},
                 {&m_multiMenu, kMultiMenuId, 202}};
    for (const auto& m : menus)
        if (!m.menu->Create(nullptr, m_pTopWnd, m.id, start, m.z))
            return false;

    const int sort = g_Data.GetProfileInt("Album", "Sort", 0);
    if (sort != m_grid.m_nSortKey)
        SetSortKey(sort);
    const int mode = g_Data.GetProfileInt("Album", "ViewMode", 3);
    // A stored value the grid cannot show falls back to the default.
    m_grid.SetShowMode(mode >= 1 && mode <= kLastShowMode ? mode : 3);
    // Needs the tools and the grid's final sort key and mode, so it comes after both were applied.
    UpdateListSizeIcon();
    UpdateInterface();
    return true;
}

// The rectangles carry just the size; ArrangeTools gives the tools their places once the bar has
// its real width.
bool CSAlbumPage::CreateTools()
{
    for (const TOOL_ITEM& t : kTools) {
        // A position beyond the loaded icons gives a tool without an icon instead of a read past
        // the end.
        const CQuorinImage8* icon = size_t(t.icon) < m_toolIcons.m_images.size() ? m_toolIcons.m_images[size_t(t.icon)]
                                                                                  : nullptr;
        if (!m_toolBar.AddItem(t.id, wxRect(0, 0, t.size, t.size), kToolStyle, t.caption ? Text(t.caption) : nullptr,
                               t.tip ? Text(t.tip) : nullptr, icon))
            return false;
    }
    m_toolBar.m_nLayout = CPanelSprite::kLayoutStacked;
    return true;
}

// Lays out the children in page coordinates. For a page of 1000 by 700 the tab frame takes 300 by
// 700, the bar 700 by 71 at x 300, and the grid 700 by 629 below it. Sizes are kept at 1 or more
// when the page is smaller than the fixed parts.
void CSAlbumPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    const int left = m_nLeftWidth;
    m_tabFrame.MoveSprite(0, 0, left, h);
    m_grid.MoveSprite(left, kToolBarHeight, std::max(w - left, 1), std::max(h - kToolBarHeight, 1));
    m_toolBar.MoveSprite(left, 0, std::max(w - left, 1), kToolBarHeight);
    // Reads the bar's new rectangle, so it must follow the bar's move.
    ArrangeTools();
    UpdateRectangle(wxRect(), true);
}

void CSAlbumPage::ArrangeTools()
{
    const int tw = m_toolBar.m_rect.width;
    const int th = m_toolBar.m_rect.height;
    const auto place = [&](unsigned id, wxRect r) {
        if (PanelItemPtr item = m_toolBar.GetItem(id))
            item->rect = r;
    };
    // With the bar 71 high, the wide layout begins at a width of 172. Its seven big tools take x 0
    // to 490, and the sort and size tools are stacked at the right edge.
    if (tw > th + 100) {
        int x = 0;
        for (unsigned id : kWideOrder) {
            place(id, wxRect(x, 0, kBigTool, kBigTool));
            x += kBigTool;
        }
        place(kToolSort, wxRect(tw - kSmallTool, 0, kSmallTool, kSmallTool));
        place(kToolSize, wxRect(tw - kSmallTool, kSmallTool, kSmallTool, kSmallTool));
    } else {
        // In the narrow layout menu and view share one 70 by 70 square, one above the other, and
        // edit stands beside them, 140 pixels in all.
        place(kToolMenu, wxRect(0, 0, kBigTool, kSmallTool));
        place(kToolView, wxRect(0, kSmallTool, kBigTool, kSmallTool));
        place(kToolEdit, wxRect(kBigTool, 0, kBigTool, kBigTool));
    }
    m_toolBar.SetRedrawFlag();
}

// Values outside the known ranges leave the icon as it was. In range, mode 4 for example takes
// kShowModeCells[2], cell 5. The icon list must be loaded, as the positions are not checked here.
void CSAlbumPage::UpdateListSizeIcon()
{
    const int sort = m_grid.m_nSortKey;
    if (sort >= 0 && sort < kSortKeys)
        m_toolBar.SetItemIcon(kToolSort, m_toolIcons.m_images[size_t(kSortCells[sort])]);
    const int mode = m_grid.GetShowMode();
    if (mode >= kFirstShowMode && mode <= kLastShowMode)
        m_toolBar.SetItemIcon(kToolSize, m_toolIcons.m_images[size_t(kShowModeCells[mode - kFirstShowMode])]);
    m_toolBar.SetRedrawFlag();
}

// Must run after each change of the selection or of the listed items, otherwise tools stay enabled
// for photos no longer selected. Two selected photos, for example, enable batch, batch print and
// multi, but not view, edit or extract.
void CSAlbumPage::UpdateInterface()
{
    const int photos = m_grid.GetSelectedPhotoNumber(1);
    const int first = m_grid.GetFirstSel();
    // The grid can report a first selection that is negative or past its items, so the index is
    // checked before the item is fetched.
    const bool firstExists = first >= 0 && first < m_grid.GetItemCount() && m_grid.GetItem(first);
    m_toolBar.EnableItem(kToolView, photos == 1 && firstExists);
    m_toolBar.EnableItem(kToolEdit, photos == 1);
    m_toolBar.EnableItem(kToolExtract, photos == 1);
    m_toolBar.EnableItem(kToolBatch, photos >= 1);
    m_toolBar.EnableItem(kToolBatchPrint, photos >= 1);
    m_toolBar.EnableItem(kToolMulti, photos >= 2);
    m_toolBar.SetRedrawFlag();
    m_toolBar.UpdateRectangle(wxRect(), true);
}

int CSAlbumPage::GetFolderMode() { return m_tabFrame.GetCurPage() == &m_folderPage ? 0 : 1; }

// A null item is ignored, and so is a photo with a negative index. Folders open in the folder tab
// alone; while the search tab is current, activating one does nothing.
void CSAlbumPage::ProcessPhotoClick(int index, CPhotoItem* item)
{
    if (!item)
        return;
    if (item->m_nType == CPhotoItem::kFolderType) {
        if (GetFolderMode() != 0)
            return;
        wxString path(item->m_szPath);
        // For the parent entry, a path "/a/b/c/" becomes "/a/b/c", then "/a/b", then "/a": the
        // first cut removes just the closing slash.
        if (wxString(item->m_szName) == "..") {
            // The path ends with '/': drop its last two components.
            path = path.BeforeLast('/').BeforeLast('/');
            path = path.BeforeLast('/');
        } else if (path.EndsWith("/")) {
            // "/a/b/" becomes "/a/b", so both branches hand over a path without a closing slash.
            path.RemoveLast();
        }
        m_folderPage.GotoPathAsString(path.ToStdWstring());
        return;
    }
    if (index < 0)
        return;
    // The preview must have its items before ShowItemPreview asks it for the best fitting
    // rectangle.
    m_grid.PrepareViewItems(index, &m_preview);
    ShowItemPreview(item);
}

void CSAlbumPage::ShowItemPreview(CPhotoItem* item)
{
    const wxRect cell(item->m_ptCurrent, item->m_size);
    // Cells are kept in coordinates of the whole scrolled list. A cell at y 500 with a scroll
    // offset of 300 lies at 200 in the grid, and at 271 on the page, because the grid starts 71
    // below its top.
    const wxRect start = m_grid.ClientToParent(
        wxRect(cell.x, cell.y - m_grid.GetScrollOffset(), cell.width, cell.height));
    const wxRect area(0, 0, m_rect.width, m_rect.height);
    wxRect end = m_preview.CaculateBestFitRect(area);
    // Grows the rectangle by one pixel on each side, so width and height gain 2.
    end.Inflate(1);
    m_preview.PopupAnimation(start, end, area);
}

void CSAlbumPage::Refresh()
{
    if (GetFolderMode() == 0) {
        m_folderPage.UpdateList(false);
        m_folderPage.RefreshNode();
    } else {
        m_searchPage.UpdateList(false);
    }
}

bool CSAlbumPage::SelectSearchScope()
{
    CSearchScopeDlg dialog;
    dialog.SetSearchFolders(SearchFolderPaths(g_Data.m_rgSearchPath));
    dialog.SetMessageBox(m_pMessageBox);
    // A dialog that cannot be created counts as cancelled; in both cases the stored folders stay
    // unchanged.
    if (!dialog.Create("IDD_DLG_DBFOLDER", wxRect()) || dialog.DoModal() != CDialogSprite::kIDOK)
        return false;
    // The new folders are in use from here on, even if SaveConfig fails and the result is false.
    g_Data.m_rgSearchPath = SearchFolderRecords(dialog.GetSearchFolders());
    return g_Data.SaveConfig();
}

// Section and key names must match those OnCreate reads.
void CSAlbumPage::SaveSortAndMode()
{
    g_Data.WriteProfileInt("Album", "Sort", m_grid.m_nSortKey);
    g_Data.WriteProfileInt("Album", "ViewMode", m_grid.GetShowMode());
}

void CSAlbumPage::SetShowMode(int mode)
{
    m_grid.SetShowMode(mode);
    UpdateListSizeIcon();
}

// Does nothing for the current key, which spares a sort. Unlike SetShowMode it leaves the tool's
// icon alone, so callers follow it with UpdateListSizeIcon.
void CSAlbumPage::SetSortKey(int key)
{
    if (key == m_grid.m_nSortKey)
        return;
    m_grid.m_nSortKey = key;
    m_grid.Sort();
    m_grid.SetRedrawFlag();
}

void CSAlbumPage::OnToolClick(unsigned id)
{
    switch (id) {
    case kToolMenu:
        PopupMenu();
        break;
    case kToolView:
        // The item is enabled for one selected photo; a selected folder
        // before it must not turn the click into opening that folder.
        for (int i = 0; i < m_grid.GetItemCount(); ++i) {
            CPhotoItem* item = m_grid.GetPhotoItem(i);
            if (item && item->m_bSelected && item->m_nType != CPhotoItem::kFolderType) {
                ProcessPhotoClick(i, item);
                break;
            }
        }
        break;
    case kToolExtract:
        // Sent in the form of a menu command, so the grid handles a tool click and a menu pick
        // alike. The same goes for edit, batch and batch print.
        m_grid.PostMessage(SMES_MENU_COMMAND, kGridExtract, 0, this);
        break;
    case kToolEdit:
        m_grid.PostMessage(SMES_MENU_COMMAND, kGridEdit, 0, this);
        break;
    case kToolBatch:
        m_grid.PostMessage(SMES_MENU_COMMAND, kGridBatch, 0, this);
        break;
    case kToolBatchPrint:
        m_grid.PostMessage(SMES_MENU_COMMAND, kGridBatchPrint, 0, this);
        break;
    case kToolMulti:
        PopupMultiShootMenu();
        break;
    case kToolSort:
        // Steps through 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0. A key outside that range is
        // left as it is.
        if (m_grid.m_nSortKey >= 0 && m_grid.m_nSortKey < kSortKeys)
            SetSortKey((m_grid.m_nSortKey + 1) % kSortKeys);
        SaveSortAndMode();
        UpdateListSizeIcon();
        break;
    case kToolSize: {
        const int mode = m_grid.GetShowMode();
        // Steps 2, 3, 4 and then back to 2.
        if (mode >= kFirstShowMode && mode <= kLastShowMode)
            m_grid.SetShowMode(mode == kLastShowMode ? kFirstShowMode : mode + 1);
        SaveSortAndMode();
        UpdateListSizeIcon();
        break;
    }
    default:
        break;
    }
}

// True means the command was handled. Ids without a case go to the main window, and without a main
// window the answer is false.
bool CSAlbumPage::OnCommand(unsigned id)
{
    switch (id) {
    case kCmdFolderMode:
        m_tabFrame.SetCurPage(&m_folderPage, true);
        return true;
    case kCmdSearchMode:
        m_tabFrame.SetCurPage(&m_searchPage, true);
        return true;
    case kCmdViewList:
    case kCmdViewThumb:
    case kCmdViewThumbBig:
        // The id's distance from the first view command gives the mode: 1005 - 1003 + 2 = 4.
        SetShowMode(int(id - kCmdViewList) + kFirstShowMode);
        return true;
    case kCmdSortName:
    case kCmdSortDate:
    case kCmdSortModify:
        SetSortKey(int(id - kCmdSortName));
        UpdateListSizeIcon();
        return true;
    case kCmdRefresh:
        Refresh();
        return true;
    case kCmdPasteEdit:
        OnPasteEdit();
        return true;
    case kCmdLoadProject:
        OnLoadProject();
        return true;
    case kCmdSearchScope:
        SelectSearchScope();
        return true;
    case CPhotoCommandTable::kMultiNoise:
        OnMultiNR();
        return true;
    case CPhotoCommandTable::kMultiHdr:
        OnMultiHDR();
        return true;
    case CPhotoCommandTable::kMultiStereo:
        OnMulti3D();
        return true;
    case COrvaneDlg::kCmdPluginFolder:
        if (COrvaneDlg* main = COrvaneDlg::Get())
            main->RevealPlugins();
        return true;
    default:
        if (COrvaneDlg* main = COrvaneDlg::Get())
            return main->OnProgramCommand(id, this);
        return false;
    }
}

// Apart from the photo commands, which return with the grid's answer, messages handled here still
// go on to the base class.
bool CSAlbumPage::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_MENU_COMMAND: {
        const unsigned id = unsigned(mes->wparam);
        if (id >= kFirstGridCommand && id <= kLastGridCommand)
            return m_grid.ProcessMessage(mes);
        OnCommand(id);
        break;
    }
    case SMES_PAGE_CHANGED:
        if (GetFolderMode() == 0) {
            // The folder on disk may have changed while the other tab was shown, so its list is
            // read again.
            Refresh();
        } else if (g_Data.m_rgSearchPath.empty()) {
            // A search needs folders to look in, so the user is told and asked for them at once.
            // After a cancel the list is still empty and the next change to this tab asks again.
            Ask(L"Firsttimesearching", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
            SelectSearchScope();
        }
        break;
    case SMES_LIST_SELECT:
        UpdateInterface();
        break;
    case SMES_LIST_ACTIVATE:
        // The index travels in an unsigned field; going through int64_t brings a negative one back
        // as negative, which ProcessPhotoClick then rejects for photos. lparam is the item's
        // address, so the item must still exist when the message is handled.
        ProcessPhotoClick(int(int64_t(mes->wparam)), reinterpret_cast<CPhotoItem*>(mes->lparam));
        break;
    case SMES_PANEL_CLICK:
        OnToolClick(unsigned(mes->wparam));
        break;
    case SMES_FOLDER_CHANGED:
        m_folderPage.OnNodeChange(true);
        // Listing the folder again can change the selection, so the tools are brought up to date
        // afterwards.
        UpdateInterface();
        break;
    case SMES_VOLUMES_CHANGED:
        m_folderPage.RefreshRoot();
        UpdateInterface();
        break;
    default:
        break;
    }
    return CSTabPage::ProcessMessage(mes);
}

// Rebuilt from scratch at each call, so the checks and enabled states fit the moment. The two
// submenus are filled before the main menu refers to them.
void CSAlbumPage::PreparePopupMenu()
{
    m_mainMenu.Free(false);
    m_photoMenu.Free(false);
    FillPhotoMenu(m_photoMenu);
    PrepareMenu(&m_programMenu, MENU_PROGRAM, nullptr, nullptr);
    const auto item = [&](unsigned id, const char* key, wxItemKind kind, bool checked) {
        // The item has to be in the menu before CheckItem can find it by its id.
        m_mainMenu.AddMenuItemI(nullptr, id, Text(key), nullptr, nullptr, nullptr, kind);
        if (checked)
            m_mainMenu.CheckItem(id, true);
    };
    const auto separator = [&] {
        m_mainMenu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    };
    m_mainMenu.AddMenuItemI(nullptr, kCmdPhotoMenu, Text("albumphotomenu"), nullptr, nullptr, &m_photoMenu,
                            wxITEM_NORMAL);
    m_mainMenu.AddMenuItemI(nullptr, kCmdProgramMenu, Text("albumsysmenu"), nullptr, nullptr, &m_programMenu,
                            wxITEM_NORMAL);
    separator();
    item(kCmdPasteEdit, "menuPasteEdit", wxITEM_NORMAL, false);
    m_mainMenu.EnableItem(kCmdPasteEdit, ClipboardHasPicture());
    item(kCmdLoadProject, "menuLoadProj", wxITEM_NORMAL, false);
    separator();
    const int folderMode = GetFolderMode();
    // One value for each row of kModeItems; the search scope entry opens a dialog and is never
    // checked.
    const bool modeChecks[] = {folderMode == 0, folderMode != 0, false};
    for (size_t i = 0; i < std::size(kModeItems); ++i)
        item(kModeItems[i].id, kModeItems[i].key, wxITEM_RADIO, modeChecks[i]);
    separator();
    // With show mode 3, for example, the row at position 1 is checked.
    for (size_t i = 0; i < std::size(kViewItems); ++i)
        item(kViewItems[i].id, kViewItems[i].key, wxITEM_RADIO, m_grid.GetShowMode() == int(i) + kFirstShowMode);
    separator();
    for (size_t i = 0; i < std::size(kSortItems); ++i)
        item(kSortItems[i].id, kSortItems[i].key, wxITEM_RADIO, m_grid.m_nSortKey == int(i));
    separator();
    // Held in a local so that the text behind wc_str lives through the call below.
    const wxString exit = CSMenu::GetTempEndString("Command", L'X');
    m_mainMenu.AddMenuItemI(nullptr, COrvaneDlg::kCmdCloseProgram, Text("menuExit"), nullptr, exit.wc_str(), nullptr,
                            wxITEM_NORMAL);
}

void CSAlbumPage::PopupMenu()
{
    PreparePopupMenu();
    // The point is in tool bar coordinates: 5 pixels right of the 70 wide menu tool, at half its
    // height, then converted for the top window that shows the menu.
    if (m_pTopWnd)
        m_pTopWnd->PopupMenu(&m_mainMenu, m_toolBar.ClientToTop(wxPoint(75, 35)), true, true, this);
}

// The menu is built even without a top window. With one, the bar is cleared first, so that entries
// of the page shown before do not remain beside this one.
void CSAlbumPage::AfterChangeToCurPage()
{
    PreparePopupMenu();
    if (!m_pTopWnd)
        return;
    m_pTopWnd->ClearMenuBar();
    m_pTopWnd->AppendToMenuBar(&m_mainMenu, Text("menuProgram"), this);
}

bool CSAlbumPage::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const unsigned id = unsigned(event.GetId());
    const CLocalize& localize = g_Data.m_Localize;
    // The upper bound includes the file count because the first id is not a file: two files use
    // 21500 to 21502.
    if (id >= kFirstLanguage && id <= kFirstLanguage + localize.GetFiles().size() && id <= kLastLanguage) {
        // An empty language setting checks the first entry. For the others the name is compared
        // without regard to case, and the file's position is the id less 21501.
        if (id == kFirstLanguage)
            event.Check(localize.GetLanguage().empty());
        else if (localize.GetLanguage().CmpNoCase(wxString(localize.GetFiles()[id - kFirstLanguage - 1].name)) == 0)
            event.Check(true);
        return true;
    }
    switch (id) {
    case kGridNewFolder:
        event.Enable(GetFolderMode() == 0);
        return true;
    case CPhotoCommandTable::kRotateByExif:
    case kCmdRefresh:
        event.Enable(true);
        return true;
    case kCmdFolderMode:
    case kCmdSearchMode:
        // True when both sides agree: the folder entry while the folder tab is current, the search
        // entry while it is not.
        event.Check((GetFolderMode() == 0) == (id == kCmdFolderMode));
        return true;
    case kCmdViewList:
    case kCmdViewThumb:
    case kCmdViewThumbBig:
        event.Check(m_grid.GetShowMode() == int(id - kCmdViewList) + kFirstShowMode);
        return true;
    case kCmdSortName:
    case kCmdSortDate:
    case kCmdSortModify:
        event.Check(m_grid.m_nSortKey == int(id - kCmdSortName));
        return true;
    case kCmdPasteEdit:
        event.Enable(ClipboardHasPicture());
        return true;
    default:
        // The command table's rules come first; the base class is asked just for ids they do not
        // decide.
        return m_commands.UpdateMenuBar(event) || CSTabPage::OnUpdateMenu(event);
    }
}

// Turns the clipboard's picture into a document with one layer and hands it to the workspace. It
// ends quietly when there is no usable picture, the layer cannot be added, or no workspace exists.
void CSAlbumPage::OnPasteEdit()
{
    auto image = std::make_unique<CQuorinImage16>();
    if (!PasteToImage(image.get()))
        return;
    COVDoc doc;
    if (!doc.AddImageLayer(image.get(), Text("pastelayer"), -1))
        return;
    // A name for the new document in the folder tab's current folder; nothing is written to it
    // here. Left cuts the finished path, ending included, at 1024 characters.
    const wxString path = (wxString(m_folderPage.GetCurPath()) + Text("pastelayer") + ".jpg").Left(1024);
    COrvaneDlg* main = COrvaneDlg::Get();
    if (main && main->GetWorkspace())
        main->GetWorkspace()->DevelopDocument(path, doc);
}

void CSAlbumPage::OnLoadProject()
{
    const wxString path = (m_pChooseProject ? m_pChooseProject : &AskProjectFile)();
    COrvaneDlg* main = COrvaneDlg::Get();
    if (!path.empty() && main && main->GetWorkspace())
        main->GetWorkspace()->LoadProject(path);
}

// The folder tab's folder, even while the search tab is current.
std::wstring CSAlbumPage::GetCurPath() { return m_folderPage.GetCurPath(); }

// False means that no tag node is selected and the files were not taken, so the caller still has
// them to deal with.
bool CSAlbumPage::DropFilesOnSelectedTag(const wxArrayString& files)
{
    if (!IsTagNodeChosen())
        return false;
    CSSearchTree& tree = m_searchPage.GetTree();
    tree.DropFiles(tree.GetCurSel(), std::vector<wxString>(files.begin(), files.end()));
    return true;
}

bool CSAlbumPage::IsPreviewVisible() { return m_preview.IsVisible(false); }

// Read from the settings at each call, so a changed option takes effect without reopening the
// page; 0 when nothing is stored.
int CSAlbumPage::GetDbClickForEdit() { return g_Data.GetProfileInt("Editor", "DbClickForEdit", 0); }

void CSAlbumPage::FillPhotoMenu(CSMenu& menu) { m_commands.FillMenu(menu); }

void CSAlbumPage::OnPhotoCommand(unsigned id) { m_commands.Run(id); }

// The cast gives null both for no selection and for a node of another kind, and the answer is then
// false. Which tab is current plays no part.
bool CSAlbumPage::IsTagNodeChosen()
{
    const auto* node = dynamic_cast<const CSearchNode*>(m_searchPage.GetTree().GetCurSelNode());
    return node && node->m_bTagNode;
}

void CSAlbumPage::PopupMultiShootMenu()
{
    m_multiMenu.Free(false);
    // Ids and texts come from the command table, so they match the photo commands; a pick comes
    // back to OnCommand, which has a case for each of the three. The table must hold all three, as
    // the rows are used without a null check.
    const CPhotoCommandTable::ROW* rows[] = {CPhotoCommandTable::Find(CPhotoCommandTable::kMultiNoise),
                                             CPhotoCommandTable::Find(CPhotoCommandTable::kMultiHdr),
                                             CPhotoCommandTable::Find(CPhotoCommandTable::kMultiStereo)};
    for (const CPhotoCommandTable::ROW* row : rows)
        m_multiMenu.AddMenuItemI(nullptr, row->id, Text(row->key), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    if (m_pTopWnd)
        m_pTopWnd->PopupMenu(&m_multiMenu, m_toolBar.ClientToTop(wxPoint(kMultiMenuX, kMultiMenuY)), true, true, this);
}

// This and the next two read the selection when the command runs, not when the menu was opened.
void CSAlbumPage::OnMultiNR() { m_commands.m_multiShot.OnMultiNR(m_commands.SelectedPhotos()); }

void CSAlbumPage::OnMultiHDR() { m_commands.m_multiShot.OnMultiHDR(m_commands.SelectedPhotos()); }

void CSAlbumPage::OnMulti3D() { m_commands.m_multiShot.OnMulti3D(m_commands.SelectedPhotos()); }

// Shows nothing for a null path or when the file's metadata cannot be read. The dialog gets the
// address of a local, so it must not keep it after Show returns.
void CSAlbumPage::ShowExifDetail(const wchar_t* path)
{
    CMetaData meta(0, 0);
    if (path && meta.FromFile(path))
        CExifDlg::Show(&meta.m_Info, path);
}

wxString CSAlbumPage::GetLastAlbumFolder() { return g_Data.m_strLastAlbum; }

// Changes the value in memory; the settings file is not saved here.
void CSAlbumPage::SetLastAlbumFolder(const wxString& path) { g_Data.m_strLastAlbum = path; }

void CSAlbumPage::WatchFolder(const wxString& path)
{
    // Without a main window there is no watcher to move, and the call does nothing.
    if (COrvaneDlg* main = COrvaneDlg::Get())
        main->ChangeWatchDir(path);
}

// Fills the whole canvas with zero pixels, alpha included, when a full redraw is due. Otherwise,
// or without a buffer, it returns false and leaves the canvas untouched.
bool CSAlbumPage::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    return true;
}

// The frame, its two pages and the grid are freed before the base class frees the page itself.
void CSAlbumPage::Free(bool all)
{
    m_tabFrame.Free(all);
    m_folderPage.Free(all);
    m_searchPage.Free(all);
    m_grid.Free(all);
    CSTabPage::Free(all);
}
