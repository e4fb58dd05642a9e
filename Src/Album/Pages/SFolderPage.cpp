/*
 * Shows one folder of the disk at a time, with its sub-folders and pictures in the photo grid.
 * Buttons, favourites and breadcrumb choices are reduced to a path for GotoPathAsString, which
 * finds the node, opens its ancestors and selects it in the tree. The tree's select message then
 * leads to OnFolderChange, which records the history, moves the breadcrumb and fills the grid
 * through UpdateList. m_pCurNode is a borrowed pointer into the nodes under m_topNode, so code
 * that replaces those nodes has to clear it. OnCreate makes the child sprites; Init loads the
 * icons and roots the tree needs.
 */
#include "SFolderPage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <memory>

#include <wx/log.h>
#include <wx/strconv.h>

#include "BasicImageResource.h"
#include "FavManageDlg.h"
#include "FavouriteFolders.h"
#include "FolderPageHost.h"
#include "FolderTree.h"
#include "ImageCodec.h"
#include "PlainName.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SAlbumPhotoList.h"

namespace {
// These heights fit the literal 45 and 21 used below. With a page 400 high the tree covers rows 23
// to 377, the lower line is row 379 and the breadcrumb bar starts at row 380, so a change to one
// of them must be carried to the others.
constexpr int kButtonSide = 20;
constexpr int kTopBar = 23;
constexpr int kBottomBar = 20;
constexpr int kBusySide = 90;
constexpr int kMenuZ = 201;
constexpr uint32_t kLineColour = 0xFF505050;

// The member pointer lets one constant table serve each page object: OnCreate applies it to its
// own instance. A null tip leaves the button's tip buffer untouched.
struct BUTTON {
    CSButton CSFolderPage::*button;
    unsigned id;
    const wchar_t* icon;
    const char* tip;
};
// The order matters: OnCreate pairs entry i with places[i], so a button added or moved here needs
// the same change there.
constexpr BUTTON kButtons[] = {
    {&CSFolderPage::m_back, CSFolderPage::kBackId, L"prev.png", nullptr},
    {&CSFolderPage::m_forward, CSFolderPage::kForwardId, L"next.png", nullptr},
    {&CSFolderPage::m_up, CSFolderPage::kUpId, L"up.png", nullptr},
    {&CSFolderPage::m_newFolder, CSFolderPage::kNewFolderId, L"newfolder.png", "newfolder"},
    {&CSFolderPage::m_favourites, CSFolderPage::kFavouritesId, L"fav.png", "favtip"},
};

// An empty path becomes "/", "/home/a" becomes "/home/a/", and a path that already ends in a slash
// is returned unchanged, so a name can be appended directly.
std::wstring WithSlash(std::wstring path)
{
    if (path.empty() || path.back() != L'/')
        path += L'/';
    return path;
}

// "a/b/../" becomes "a/", so that a grid's ".." item names its folder.
std::wstring Normalized(const std::wstring& path)
{
    return std::filesystem::path(path).lexically_normal().wstring();
}

// Uses lstat, so a link counts as existing even when its target is gone. A name that cannot be
// converted to the file system's encoding counts as missing.
bool ExistsOnDisk(const std::wstring& path)
{
    const wxCharBuffer name = wxConvFileName->cWC2MB(path.c_str());
    struct stat st;
    return name.data() && lstat(name.data(), &st) == 0;
}
} // namespace

CSFolderPage::CSFolderPage(const wchar_t* title) : CSTabPage(title), m_ask(PromptTextAsker()) {}

CSFolderPage::~CSFolderPage() = default;

// Stops at the first child that cannot be made. The breadcrumb bar starts hidden because no folder
// is current until Init or a later selection sets one.
bool CSFolderPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    const int w = m_rect.width, h = m_rect.height;
    if (!m_tree.Create(this, nullptr, kTreeId, wxRect(0, kTopBar, w, std::max(h - 45, 1)), 1))
        return false;
    m_children.push_back(&m_tree);
    const wxRect places[] = {{0, 0, kButtonSide, kButtonSide},
                             {20, 0, kButtonSide, kButtonSide},
                             {45, 0, kButtonSide, kButtonSide},
                             {std::max(w - 40, 0), 0, kButtonSide, kButtonSide},
                             {std::max(w - 20, 0), 0, kButtonSide, kButtonSide}};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        CSButton& b = this->*kButtons[i].button;
        if (!b.Create(this, nullptr, kButtons[i].id, places[i], 2, nullptr, kButtons[i].icon, false))
            return false;
        if (kButtons[i].tip)
            wcsncpy(b.m_szTip, g_App.m_StringTab.Str(kButtons[i].tip), std::size(b.m_szTip) - 1);
        m_children.push_back(&b);
    }
    if (!m_tag.Create(this, nullptr, kTagId, wxRect(2, std::max(h - kBottomBar, 0), std::max(w - 4, 1), kBottomBar),
                      2))
        return false;
    m_children.push_back(&m_tag);
    m_tag.ShowSprite(false);
    if (!m_favMenu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    UpdateButtons();
    return true;
}

// Back, forward and up keep their fixed places at the left edge, so just the two right-hand
// buttons follow the width: at w = 300 they stand at x = 260 and x = 280.
void CSFolderPage::MoveSprite(int x, int y, int w, int h)
{
    CSTabPage::MoveSprite(x, y, w, h);
    m_tree.MoveSprite(0, kTopBar, w, std::max(h - 45, 1));
    m_newFolder.MoveSprite(std::max(w - 40, 0), 0, kButtonSide, kButtonSide);
    m_favourites.MoveSprite(std::max(w - 20, 0), 0, kButtonSide, kButtonSide);
    m_tag.MoveSprite(2, std::max(h - kBottomBar, 0), std::max(w - 4, 1), kBottomBar);
}

// Paints only on a full redraw and returns false otherwise, leaving the canvas as it was.
bool CSFolderPage::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    // The colour is split from its lowest byte upwards: 0xFF505050 gives 0x50 three times and then
    // 0xFF as the fourth byte.
    const CPixel8 line{uint8_t(kLineColour), uint8_t(kLineColour >> 8), uint8_t(kLineColour >> 16),
                       uint8_t(kLineColour >> 24)};
    // A low page may not have these rows: at height 15 they would be 21 and -6, and both are
    // skipped rather than written outside the canvas.
    for (int y : {21, int(m_canvas.m_nHeight) - 21})
        if (y >= 0 && y < int(m_canvas.m_nHeight))
            std::fill_n(m_canvas.GetRow(unsigned(y)), m_canvas.m_nWidth, line);
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSFolderPage::Free(bool all)
{
    // The borrowed pointer is dropped before the nodes it points into are freed.
    m_pCurNode = nullptr;
    m_topNode.Free();
    m_icons.Free();
    CSTabPage::Free(all);
}

bool CSFolderPage::Init()
{
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("foldertree.png").wc_str(), 16))
        return false;
    m_tree.SetExpanIcon(m_icons.m_images[CFolderTree::kIconExpanded], m_icons.m_images[CFolderTree::kIconCollapsed]);
    wxLogMessage("Init Root Folder");
    InitRootFolder();
    wxLogMessage("Goto Path");
    m_tree.SetRoot(&m_topNode);
    // The result is ignored on purpose of the flow: when the remembered folder no longer exists,
    // Init still succeeds and the page simply has no current folder.
    if (m_pHost)
        GotoPathAsString(m_pHost->GetLastAlbumFolder().ToStdWstring());
    wxLogMessage("Folder Init over");
    return true;
}

// The history and the current node are reset together with the nodes, and the buttons are worked
// out last because they depend on both.
void CSFolderPage::InitRootFolder()
{
    CFolderTree::InitRootFolder(&m_topNode, &m_icons, ReadRoots());
    m_history.Clear();
    m_pCurNode = nullptr;
    UpdateButtons();
}

CFolderNode* CSFolderPage::LookIntoNode(CFolderNode* node, const std::wstring& path)
{
    return CFolderTree::LookIntoNode(node, path, &m_icons);
}

// Returns false and leaves the selection alone when the path is empty, is not on the disk or has
// no node under the roots. The path is normalized before the search, so "/home/a/../" looks for
// "/home/".
bool CSFolderPage::GotoPathAsString(const std::wstring& given)
{
    if (given.empty() || !ExistsOnDisk(given))
        return false;
    wxLogMessage("Path check OK");
    CFolderNode* node = LookIntoNode(&m_topNode, Normalized(given));
    if (!node)
        return false;
    // The ancestors open, each child listed so that its mark is right.
    for (CTreeNode* a = node->m_pParent; a; a = a->m_pParent) {
        a->m_bExpanded = true;
        // Just the children that have none of their own yet are listed, so branches already built
        // keep their nodes.
        for (CTreeNode* c : a->m_childs)
            if (c->m_childs.empty())
                CFolderTree::SearchNode(static_cast<CFolderNode*>(c), 1, &m_icons);
    }
    // The rows are rebuilt before the selection, since the node may lie in a branch that was
    // closed until now.
    m_tree.UpdateTable();
    m_tree.SelectItem(node, true);
    // Set here as well as in OnFolderChange, so GetCurPath is right as soon as this call returns.
    m_pCurNode = node;
    if (node->m_pParent)
        wxLogMessage("Path Go to OK");
    return true;
}

std::wstring CSFolderPage::GetCurPath() const { return m_pCurNode ? m_pCurNode->GetPath() : std::wstring(); }

// Each call needs a matching EndBusy. The square is centred: in a page 290 wide it starts at x =
// (290 - 90) / 2 = 100. Without a top window both calls do nothing.
void CSFolderPage::BeginBusy()
{
    if (m_pTopWnd)
        m_pTopWnd->BeginWaitCursor(ClientToTop(wxRect((m_rect.width - kBusySide) / 2,
                                                      (m_rect.height - kBusySide) / 2, kBusySide, kBusySide)));
}

void CSFolderPage::EndBusy()
{
    if (m_pTopWnd)
        m_pTopWnd->EndWaitCursor();
}

// The node becomes current before anything else, because UpdateButtons and UpdateList read
// m_pCurNode rather than take it as an argument. A null node hides the breadcrumb and leaves the
// grid as it is.
void CSFolderPage::OnFolderChange(CFolderNode* node)
{
    m_pCurNode = node;
    if (!node) {
        m_tag.ShowSprite(false);
        return;
    }
    const std::wstring path = node->GetPath();
    if (m_pHost)
        m_pHost->WatchFolder(path);
    BeginBusy();
    // The one place where the page enters a path in the history; the back and forward buttons
    // merely look up a target and go there by path. It comes before UpdateButtons, which asks the
    // history what is possible now.
    m_history.Visit(path);
    m_tag.SetCurNode(node);
    m_tag.ShowSprite(true);
    UpdateButtons();
    UpdateList(true);
    if (m_pHost)
        m_pHost->SetLastAlbumFolder(path.substr(0, kMaxFolderPath));
    EndBusy();
}

// Must run after a change to the history or to the current node, as the states are derived from
// both. Up is off at the top node, which has no parent.
void CSFolderPage::UpdateButtons()
{
    m_back.EnableButton(m_history.CanGoBack());
    m_forward.EnableButton(m_history.CanGoForward());
    m_up.EnableButton(m_pCurNode && m_pCurNode->m_pParent);
    m_favourites.EnableButton(m_pCurNode != nullptr);
    m_newFolder.EnableButton(true);
}

// With reset the grid starts empty. Without it the present items are put in a cache first, and
// each entry found on the disk is offered to that cache, so FreeCache may only run after the last
// entry. Without a list or a current folder nothing happens.
void CSFolderPage::UpdateList(bool reset)
{
    if (!m_pPhotoList || !m_pCurNode)
        return;
    if (reset)
        m_pPhotoList->ResetList();
    else
        m_pPhotoList->CacheCurrentList();
    const std::wstring folder = WithSlash(m_pCurNode->GetPath());
    const wxCharBuffer name = wxConvFileName->cWC2MB(folder.c_str());
    // The deleter closes the folder on leaving the function and is not called for null. A folder
    // that cannot be opened, or whose name cannot be converted, skips the loop, so name.data() is
    // not null inside it.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(name.data() ? opendir(name.data()) : nullptr, &closedir);
    const bool isRoot = m_pCurNode->m_pParent == nullptr;
    for (dirent* e = dir ? readdir(dir.get()) : nullptr; e; e = readdir(dir.get())) {
        const std::string entry = e->d_name;
        // Hidden names are left out, but ".." is kept as the way up, except at the top node:
        // ".git" is skipped, while ".." is listed in a sub-folder.
        if (entry == "." || (entry == ".." && isRoot) || (entry[0] == '.' && entry != ".."))
            continue;
        const std::string full = std::string(name.data()) + entry;
        struct stat st;
        // lstat does not follow links, so links to folders and pictures stay out of the grid, as
        // do entries that vanish while the folder is read.
        if (lstat(full.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        std::wstring path = wxString(full.c_str(), *wxConvFileName).ToStdWstring();
        if (path.empty())
            continue;
        int type;
        if (S_ISDIR(st.st_mode)) {
            // In "/home/a" the entry ".." becomes "/home/a/../", which Normalized turns into
            // "/home/".
            path += L'/';
            type = CPhotoItem::kFolderType;
        } else {
            type = CImageCodec::GetImageType(path.c_str());
            if (type == IMAGE_TYPE_UNKNOWN)
                continue;
        }
        if (reset)
            m_pPhotoList->AddPhotoItem(type, path.c_str());
        else
            m_pPhotoList->TryAddItemByCache(type, path.c_str());
    }
    if (!reset)
        m_pPhotoList->FreeCache();
    // readdir promises no order, so the items are sorted once all are in.
    m_pPhotoList->Sort();
}

// Needs a current folder; the callers check for one. The children are read again, while the
// current node itself stays and is selected once more after the rows are rebuilt.
void CSFolderPage::RelistCurrent()
{
    {
        // The render thread draws the tree's rows under the page's lock.
        wxMutexLocker guard(m_mutex);
        CFolderTree::SearchNode(m_pCurNode, 1, &m_icons);
    }
    m_tree.UpdateTable();
    m_tree.SelectItem(m_pCurNode, false);
}

// The host refreshes the album in either case; rescan adds a new reading of the current folder's
// children.
void CSFolderPage::OnNodeChange(bool rescan)
{
    if (m_pHost)
        m_pHost->RefreshAlbum();
    if (rescan && m_pCurNode)
        RelistCurrent();
}

std::vector<std::wstring> CSFolderPage::ReadRoots() const
{
    if (m_roots.empty())
        return CFolderTree::GetRootFolders();
    return CFolderTree::GetRootFolders(m_roots.front(), {m_roots.begin() + 1, m_roots.end()});
}

void CSFolderPage::RefreshNode()
{
    if (m_pCurNode)
        RelistCurrent();
}

void CSFolderPage::RefreshRoot()
{
    // Without icons Init has not run or Free has, so there is no tree to refresh.
    if (m_icons.m_images.empty())
        return;
    // Taken as a copy of the text, because the node behind it may not outlive the refresh of the
    // roots.
    const std::wstring remembered = GetCurPath();
    // Volumes come and go under the mount roots, and the mount roots with
    // them; the home folder's branch stays as it is.
    CFolderTree::RefreshRoots(&m_topNode, &m_icons, ReadRoots());
    m_history.Clear();
    m_pCurNode = nullptr;
    m_tag.ShowSprite(false);
    UpdateButtons();
    m_tree.SetRoot(&m_topNode);
    // Finds the folder again by its path. If its volume has gone, or none was current, this fails
    // and the page stays without a current folder and with the breadcrumb hidden.
    GotoPathAsString(remembered);
}

// m_bExpanded already holds the new state here. An opened node gets its children's sub-folders
// listed, so that their marks are right; a closed one may have to take over the selection.
void CSFolderPage::OnFolderExpand(CFolderNode* node)
{
    if (!node)
        return;
    BeginBusy();
    if (node->m_bExpanded) {
        for (CTreeNode* c : node->m_childs)
            if (c->m_childs.empty())
                CFolderTree::SearchNode(static_cast<CFolderNode*>(c), 1, &m_icons);
    }
    CTreeNode* selected = m_tree.GetCurSelNode();
    if (!node->m_bExpanded) {
        // Closing "/home" while "/home/a/b" is selected walks up through "/home/a" to "/home" and
        // selects that, so the selection does not stay on a hidden row.
        for (CTreeNode* a = selected ? selected->m_pParent : nullptr; a; a = a->m_pParent)
            if (a == node) {
                selected = node;
                break;
            }
    }
    m_tree.UpdateTable();
    if (selected)
        m_tree.SelectItem(selected, false);
    EndBusy();
}

void CSFolderPage::OnButtonClicked(unsigned id)
{
    switch (id) {
    case kBackId:
        // The target belongs to the history, which a new selection may change; GotoPathAsString
        // has finished reading the path by the time it selects the node.
        if (const std::wstring* target = m_history.BackTarget())
            GotoPathAsString(*target);
        break;
    case kForwardId:
        if (const std::wstring* target = m_history.ForwardTarget())
            GotoPathAsString(*target);
        break;
    case kUpId:
        if (m_pCurNode && m_pCurNode->m_pParent)
            GotoPathAsString(static_cast<CFolderNode*>(m_pCurNode->m_pParent)->GetPath());
        break;
    case kFavouritesId: {
        if (!m_pHost)
            break;
        IFavouriteFolders& favourites = m_pHost->Favourites();
        // With no favourites a menu would have nothing to go to, so the click adds the current
        // folder directly.
        if (favourites.GetCount() == 0) {
            AddFav();
            break;
        }
        CStringTab& table = g_App.m_StringTab;
        // The menu is filled afresh on each click, so it follows changes to the favourites. The
        // third one, i = 2, gets the id 103 + 2 = 105, which OnMenuItem turns back into its index.
        m_favMenu.Free(false);
        m_favMenu.AddMenuItemI(nullptr, kMenuAddFav, table.Str("AddFav"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
        m_favMenu.AddMenuItemI(nullptr, kMenuManageFav, table.Str("ManagementFav"), nullptr, nullptr, nullptr,
                               wxITEM_NORMAL);
        m_favMenu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
        for (size_t i = 0; i < favourites.GetCount(); ++i)
            m_favMenu.AddMenuItemI(nullptr, unsigned(kMenuFirstFavourite + i), favourites.GetName(i).wc_str(),
                                   nullptr, nullptr, nullptr, wxITEM_NORMAL);
        if (m_pTopWnd)
            m_pTopWnd->PopupMenu(&m_favMenu, m_favourites.ClientToTop(wxPoint(m_favourites.m_rect.width, 0)), true,
                                 true, this);
        break;
    }
    case kNewFolderId:
        CreateFolder();
        break;
    default:
        break;
    }
}

void CSFolderPage::OnMenuItem(unsigned id)
{
    if (id == kMenuManageFav) {
        ManagementFav();
    } else if (id == kMenuAddFav) {
        AddFav();
    } else if (id >= kMenuFirstFavourite && m_pHost) {
        const size_t index = id - kMenuFirstFavourite;
        // The index is checked against the present count, since it comes from a menu filled
        // earlier.
        if (index < m_pHost->Favourites().GetCount())
            GotoPathAsString(m_pHost->Favourites().GetPath(index).ToStdWstring());
    }
}

void CSFolderPage::AddFav()
{
    if (!m_pCurNode || !m_pHost)
        return;
    IFavouriteFolders& favourites = m_pHost->Favourites();
    const wxString path = m_pCurNode->GetPath();
    // The buffer is zeroed and one longer than the copy below, so a name cut at 31 characters
    // still ends in a zero. It is also the text first offered to the user.
    wchar_t name[kNameChars + 1] = {};
    wcsncpy(name, m_pCurNode->GetName() ? m_pCurNode->GetName() : L"", kNameChars);
    CStringTab& table = g_App.m_StringTab;
    const wxPoint at = ClientToTop(wxPoint(m_rect.width, 20));
    if (!m_ask(name, kNameChars + 1, table.Str("AddFav2"), table.Str("AddFavTip"), at))
        return;
    // The settings file reads back a limited number; one folder is kept once.
    if (favourites.GetCount() >= IFavouriteFolders::kMaxCount)
        return;
    for (size_t i = 0; i < favourites.GetCount(); ++i)
        if (favourites.GetPath(i).IsSameAs(path, false))
            return;
    favourites.Append(name, path);
}

void CSFolderPage::ManagementFav()
{
    if (!m_pHost)
        return;
    CFavManageDlg dialog(m_pHost->Favourites());
    // Passes on the page's own asker, so one set through SetAsk serves the dialog too.
    dialog.SetAsk(m_ask);
    if (dialog.Create("IDD_DLG_FAV", wxRect()))
        dialog.DoModal();
}

void CSFolderPage::CreateFolder()
{
    if (!m_pCurNode)
        return;
    wchar_t name[kNameChars + 1] = {};
    CStringTab& table = g_App.m_StringTab;
    const wxPoint at = ClientToTop(wxPoint(m_rect.width, 20));
    if (!m_ask(name, kNameChars + 1, table.Str("New folder"), table.Str("New Folder Tip"), at))
        return;
    // Only a plain name: "", ".", ".." or a separator would name another
    // folder than a new one inside the current folder.
    if (!IsPlainFileName(name))
        return;
    const std::wstring path = WithSlash(m_pCurNode->GetPath()) + name;
    // The limit applies to the whole path, not to the name: a folder of 1020 characters with its
    // slash leaves room for a name of three.
    if (path.size() > kMaxFolderPath)
        return;
    const wxCharBuffer target = wxConvFileName->cWC2MB(path.c_str());
    // The mode is narrowed by the process's umask. The rescan below reads the disk in either case,
    // so the tree shows what is really there.
    if (target.data())
        mkdir(target.data(), 0777);
    OnNodeChange(true);
}

// The page acts first, and then the base class receives the message too, whatever its code.
bool CSFolderPage::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        OnButtonClicked(unsigned(mes->wparam));
        break;
    case SMES_TREE_EXPAND: {
        // The node as the tree holds it now: a relisting may have freed the
        // one the message names.
        const int row = int(mes->wparam);
        // The pointer in the message is only compared; the node that is used comes from the tree's
        // own row.
        if (row >= 0 && row < m_tree.GetRowCount() && m_tree.GetRow(row).node == reinterpret_cast<CTreeNode*>(mes->lparam))
            OnFolderExpand(static_cast<CFolderNode*>(m_tree.GetRow(row).node));
        break;
    }
    case SMES_TREE_SELECT:
        // Asks the tree for its selection at this moment instead of using a node carried by the
        // message.
        OnFolderChange(static_cast<CFolderNode*>(m_tree.GetCurSelNode()));
        break;
    case SMES_TREE_BACKSPACE:
        OnButtonClicked(kBackId);
        break;
    case SMES_MENU_COMMAND:
        OnMenuItem(unsigned(mes->wparam));
        break;
    case SMES_TAG_CHOSEN:
        if (auto* node = reinterpret_cast<CFolderNode*>(mes->lparam))
            GotoPathAsString(node->GetPath());
        break;
    default:
        break;
    }
    return CSTabPage::ProcessMessage(mes);
}
