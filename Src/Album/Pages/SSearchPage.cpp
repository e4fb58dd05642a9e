/*
 * Lets the user pick photos by search condition: each tree node may carry one, and selecting such
 * a node fills the photo list from g_PhotoDB through CSearchListing. UpdateSearchTree rebuilds the
 * date, place, tag and no-EXIF branches from the database, at creation and after a scan, while the
 * user's catalogs come from a file and are written back after each edit. The tool bar acts on the
 * tree's selected node, whereas UpdateList works on m_pCurNode, which OnFolderChange sets. Nodes
 * are shared with the render thread, so changes to the tree's structure are made under
 * m_tree.m_mutex.
 */
#include "SSearchPage.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "AddCatalogDlg.h"
#include "BasicImageResource.h"
#include "FormatCheck.h"
#include "PhotoCache.h"
#include "Pixel.h"
#include "QuorinMemory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SPhotoList.h"
#include "SStringDialog.h"
#include "SearchListing.h"
#include "SearchTreeBuilder.h"
#include "UserCatalogTree.h"
#include "UserFolders.h"

namespace {
// The tool bar's background samples the skin frame here.
constexpr int kFrameSample = 10;
// The wait cursor's square at the page's centre.
constexpr int kWaitSide = 90;
// Counts the closing zero, so a place name has at most 31 characters.
constexpr int kPlaceNameChars = 32;

struct TOOL_ITEM {
    unsigned id;
    const char* tip;
    int x; // from the right edge when negative
    int icon;
};
constexpr TOOL_ITEM kTools[] = {
    {CSSearchPage::kNewCatalog, "Createnewcatalog", 0, 0},
    {CSSearchPage::kSetCatalog, "Setupcatalog", 28, 1},
    {CSSearchPage::kRemoveCatalog, "Removecatalog", 56, 2},
    {CSSearchPage::kRenameGps, "RenameGPS", 90, 3},
    {CSSearchPage::kRefresh, "Refresh", -48, 4},
};

std::wstring TextOf(const wchar_t* key) { return g_App.m_StringTab.Str(key); }
} // namespace

CSSearchPage::CSSearchPage(const wchar_t* name) : CSTabPage(name)
{
    m_strUserTreePath = GetUserDataFolder() + "UserSearchTree.db";
}

CSSearchPage::~CSSearchPage() = default;

// The tree receives the same box as the page. While the pointer is null, the page's own messages
// go through QuorinMessageBox.
void CSSearchPage::SetMessageBox(MessageBox box)
{
    m_pMessageBox = box;
    m_tree.SetMessageBox(box);
}

// The new node belongs to m_Root, and the returned pointer is borrowed. The icons have to be
// loaded before this call; an index past the loaded images leaves the node's icon as it was.
CSearchNode* CSSearchPage::NewRoot(const wchar_t* key, int icon)
{
    auto* node = new CSearchNode(g_App.m_StringTab.Str(key));
    if (icon < int(m_nodeIcons.m_images.size()))
        node->m_pIcon = m_nodeIcons.m_images[size_t(icon)];
    m_Root.AddChild(node);
    return node;
}

bool CSSearchPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    const wxRect start(0, 0, 100, 100);
    if (!m_busy.Create(this, nullptr, kBusyId, start, kChildZ))
        return false;
    m_children.push_back(&m_busy);
    m_busy.ShowSprite(true);
    if (!m_tree.Create(this, nullptr, kTreeId, start, kChildZ))
        return false;
    m_children.push_back(&m_tree);

    m_nodeIcons.Free();
    // Too few cells count as a failure, because the indices up to kIconPlace are used below
    // without a further check.
    if (!m_nodeIcons.Create(CBasicImageResource::GetSkinPath("searchnode.png").wc_str(), kNodeIconCell)
        || m_nodeIcons.m_images.size() <= CSearchTreeBuilder::kIconPlace)
        return false;
    // Clears roots left from an earlier creation, so that they do not appear twice.
    m_Root.FreeChilds();
    m_pTimeRoot = NewRoot(L"timenode", CSearchTreeBuilder::kIconDate);
    m_pGpsRoot = NewRoot(L"gpsnode", CSearchTreeBuilder::kIconPlace);
    m_pTagRoot = NewRoot(L"tagnode", CSearchTreeBuilder::kIconTagRoot);
    m_pCatalogRoot = NewRoot(L"searchnode", CSearchTreeBuilder::kIconCatalogs);
    // The catalogs' root is a user node without a condition. New catalogs can therefore be added
    // under it, but it cannot be edited or removed, since both need a condition.
    m_pCatalogRoot->m_bUserNode = 1;
    // Left null so that UpdateSearchTree makes this root, which puts it after the catalogs in the
    // tree.
    m_pNoExifRoot = nullptr;
    m_tree.SetExpanIcon(m_nodeIcons.m_images[CSearchTreeBuilder::kIconExpanded],
                        m_nodeIcons.m_images[CSearchTreeBuilder::kIconCollapsed]);

    m_toolIcons.Free();
    if (!m_toolIcons.Create(CBasicImageResource::GetSkinPath("searchpagetool.png").wc_str(), kToolIconCell)
        || m_toolIcons.m_images.size() < std::size(kTools))
        return false;
    if (!m_toolBar.Create(this, nullptr, kToolBarId, wxRect(10, 0, std::max(m_rect.width - 20, 1), kToolSide),
                          kChildZ))
        return false;
    const CQuorinImage8& frame = g_App.m_ImageResource.GetFrameImage();
    if (frame.m_nWidth > kFrameSample && frame.m_nHeight > kFrameSample)
        m_toolBar.m_nBackgroundGrey = Luminance8(frame.GetRow(kFrameSample)[kFrameSample]);
    for (const TOOL_ITEM& t : kTools) {
        // In a page 300 wide the refresh tool, with x = -48, starts at 252; the others keep their
        // distance from the left.
        const int x = t.x >= 0 ? t.x : m_rect.width + t.x;
        if (!m_toolBar.AddItem(t.id, wxRect(x, 0, kToolSide, kToolSide), 1, nullptr, g_App.m_StringTab.Str(t.tip),
                               m_toolIcons.m_images[size_t(t.icon)]))
            return false;
    }
    m_children.push_back(&m_toolBar);

    // The place names come first, because the builder in UpdateSearchTree is given them for the
    // place branch.
    m_gpsNames.Load();
    UpdateSearchTree();
    UpdateButtons();
    return true;
}

// At h = 500 the tree covers rows 32 to 451 and the busy sign rows 455 to 494. A very low page
// still gives the tree a height of 1.
void CSSearchPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_toolBar.MoveSprite(1, 1, std::max(w - 11, 1), 27);
    // Refresh is the one tool placed from the right edge, so it alone needs a new rectangle when
    // the width changes.
    if (PanelItemPtr refresh = m_toolBar.GetItem(kRefresh))
        refresh->rect = wxRect(w - 38, 0, kToolSide, kToolSide);
    m_busy.MoveSprite(5, h - 45, 40, 40);
    m_tree.MoveSprite(0, 32, w, std::max(h - 80, 1));
    UpdateRectangle(wxRect(), true);
}

void CSSearchPage::Free(bool all)
{
    {
        // Nodes and rows are cleared under one lock, so the render thread does not draw a row
        // whose node is gone.
        wxMutexLocker lock(m_tree.m_mutex);
        m_Root.ClearNode();
        m_tree.UpdateTable();
    }
    // A null m_pTimeRoot also turns UpdateSearchTree into a no-op, should a scan end after this.
    m_pTimeRoot = m_pGpsRoot = m_pTagRoot = m_pCatalogRoot = m_pNoExifRoot = m_pCurNode = nullptr;
    m_nodeIcons.Free();
    CSTabPage::Free(all);
}

void CSSearchPage::UpdateSearchTree()
{
    if (!m_pTimeRoot)
        return;
    // The tree's rows point at the nodes rebuilt here: the render thread
    // draws them under the tree's mutex.
    wxMutexLocker lock(m_tree.m_mutex);
    const CSearchTreeBuilder builder(g_PhotoDB, TextOf, &m_nodeIcons, &m_gpsNames);
    builder.BuildTimeTree(m_pTimeRoot);
    builder.BuildGPSTree(m_pGpsRoot);
    builder.BuildTagTree(m_pTagRoot);
    // Made on the first run and kept afterwards; later runs just refill it.
    if (!m_pNoExifRoot)
        m_pNoExifRoot = NewRoot(L"noexif", CSearchTreeBuilder::kIconNoExif);
    builder.BuildNoExifTree(m_pNoExifRoot);
    LoadUserTree();
    m_tree.SetRoot(&m_Root);
    m_tree.UpdateTable();
    // The old nodes are gone: nothing stays current (the tree reports its
    // cleared selection too).
    m_pCurNode = nullptr;
}

CSearchNode* CSSearchPage::GetSelectedNode() { return dynamic_cast<CSearchNode*>(m_tree.GetCurSelNode()); }

// The states build on each other: a user node allows a new catalog below it, and one with a
// condition can also be changed or removed. Refresh needs a condition on a node of either sort,
// and renaming a place needs a latitude in it.
void CSSearchPage::UpdateButtons()
{
    const CSearchNode* n = GetSelectedNode();
    const bool user = n && n->m_bUserNode;
    const bool catalog = user && n->m_bHasCondition;
    m_toolBar.EnableItem(kNewCatalog, user);
    m_toolBar.EnableItem(kSetCatalog, catalog);
    m_toolBar.EnableItem(kRemoveCatalog, catalog && n->m_pParent);
    m_toolBar.EnableItem(kRenameGps, n && n->m_Condition.item[kAttrLatitude].kind != COMP_ITEM::kNone);
    m_toolBar.EnableItem(kRefresh, n && n->m_bHasCondition);
    m_toolBar.SetRedrawFlag();
    m_toolBar.UpdateRectangle(wxRect(), true);
}

// A node without a condition, such as the head of the catalogs, leaves the list untouched.
// Selecting a node passes true and starts an empty list; the refresh tool and an edited catalog
// pass false, which offers the photos found to the cached items first.
void CSSearchPage::UpdateList(bool reset)
{
    if (!m_pList || !m_pCurNode || !m_pCurNode->m_bHasCondition)
        return;
    if (reset)
        m_pList->ResetList();
    else
        m_pList->CacheCurrentList();
    {
        CRenderWindow* window = GetTopWnd();
        const wxRect centre = ClientToTop(
            wxRect((m_rect.width - kWaitSide) / 2, (m_rect.height - kWaitSide) / 2, kWaitSide, kWaitSide));
        if (window)
            window->BeginWaitCursor(centre);
        CSearchListing::ListPhotos(
            g_PhotoDB, m_pCurNode,
            [&](int type, const wchar_t* path) {
                if (reset)
                    m_pList->AddPhotoItem(type, path);
                else
                    m_pList->TryAddItemByCache(type, path);
            },
            [&](int percent) { m_busy.SetProgress(percent); });
        if (window)
            window->EndWaitCursor();
    }
    // The cache may go only now, when the listing has offered its last photo.
    if (!reset)
        m_pList->FreeCache();
    m_pList->Sort();
}

// When a node closes over the selected one, the selection moves up to it, so that it stays on a
// visible row.
void CSSearchPage::OnTreeNodeExpand(CSearchNode* node)
{
    CSearchNode* selected = GetSelectedNode();
    if (!node->m_bExpanded && selected && selected != node) {
        for (const CTreeNode* p = selected->m_pParent; p; p = p->m_pParent)
            if (p == node) {
                selected = node;
                break;
            }
    }
    m_tree.UpdateTable();
    m_tree.SelectItem(selected, true);
}

void CSSearchPage::OnFolderChange(CSearchNode* node)
{
    // Selecting the same node again does not repeat the search. After UpdateSearchTree has cleared
    // m_pCurNode, a new selection does search again.
    if (node == m_pCurNode)
        return;
    m_pCurNode = node;
    if (node && node->m_bHasCondition)
        UpdateList(true);
}

bool CSSearchPage::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_TREE_EXPAND:
        if (auto* node = dynamic_cast<CSearchNode*>(reinterpret_cast<CTreeNode*>(mes->lparam))) {
            OnTreeNodeExpand(node);
            UpdateButtons();
        }
        break;
    case SMES_TREE_SELECT:
        // A null node passes through the cast as null, which leaves the page without a current
        // node and the tools switched off.
        OnFolderChange(dynamic_cast<CSearchNode*>(reinterpret_cast<CTreeNode*>(mes->lparam)));
        UpdateButtons();
        break;
    case SMES_PANEL_CLICK:
        OnToolClick(unsigned(mes->wparam));
        break;
    case SMES_SCAN_ENDED:
        // The tree is rebuilt for the value 2 alone, and the busy sign then disappears; other
        // values show the sign.
        if (mes->wparam == 2) {
            UpdateSearchTree();
            m_busy.ShowSprite(false);
        } else {
            m_busy.ShowSprite(true);
        }
        break;
    default:
        break;
    }
    return CSTabPage::ProcessMessage(mes);
}

void CSSearchPage::OnToolClick(unsigned id)
{
    switch (id) {
    case kNewCatalog:
        OnCreateFolder();
        break;
    case kSetCatalog:
        OnSetFolder();
        break;
    case kRemoveCatalog:
        // A removal clears the selection, so the tools are worked out again straight after it.
        OnDeleteFolder();
        UpdateButtons();
        break;
    case kRenameGps:
        OnGiveGPSName(GetSelectedNode());
        break;
    case kRefresh:
        UpdateList(false);
        break;
    default:
        break;
    }
}

void CSSearchPage::LoadUserTree()
{
    // Reads the file only while there are no catalogs in memory. Rebuilding the tree after a scan
    // thus keeps the catalogs and their nodes.
    if (!m_pCatalogRoot || !m_pCatalogRoot->m_childs.empty())
        return;
    std::vector<USER_CATALOG> catalogs;
    UserCatalogFile::Load(m_strUserTreePath, catalogs);
    UserCatalogTree::ToNodes(catalogs, m_pCatalogRoot);
}

// Writes the whole catalog tree each time, not just the changed part. A failure is logged and
// shown to the user.
void CSSearchPage::SaveUserTree()
{
    std::string error;
    if (UserCatalogFile::Save(m_strUserTreePath, UserCatalogTree::FromNodes(m_pCatalogRoot), &error))
        return;
    // The catalogs stay in memory for this run; the old file is untouched.
    g_App.WriteLog(("UserSearchTree.db not saved: " + error).c_str());
    // The text from the string table serves as a format, so it is checked against the single
    // string argument first, with the English text as the fallback.
    const wchar_t* format =
        CheckedFormat(g_App.m_StringTab.Str("catalogsnotsaved"), "s", L"The catalogs could not be saved: %s");
    const auto say = m_pMessageBox ? m_pMessageBox : &QuorinMessageBox;
    say(wxString::Format(wxString(format), wxString::FromUTF8(error.c_str())), MSGBOX_ICON_ERROR, MSGBOX_OK, false);
}

// condition and name go in as the first contents and are overwritten only when the user confirms.
// On false both still hold what the caller passed.
bool CSSearchPage::RunCatalogEditor(SEARCH_CONDITION& condition, std::wstring& name)
{
    CAddCatalogDlg editor;
    if (!editor.Create("IDD_DLG_SEARCH", wxRect())) {
        g_App.WriteLog("The catalog editor could not be made (layout IDD_DLG_SEARCH).");
        return false;
    }
    editor.SetMessageBox(m_pMessageBox);
    editor.SetCondition(condition);
    editor.SetCatalogName(name.c_str());
    if (editor.DoModal() != CDialogSprite::kIDOK)
        return false;
    condition = editor.GetCondition();
    name = editor.GetCatalogName();
    return true;
}

// The parent may be a catalog itself, so catalogs can be nested.
void CSSearchPage::OnCreateFolder()
{
    CSearchNode* parent = GetSelectedNode();
    if (!parent || !parent->m_bUserNode)
        return;
    SEARCH_CONDITION condition;
    std::wstring name;
    if (!RunCatalogEditor(condition, name))
        return;
    auto* node = new CSearchNode(name.empty() ? nullptr : name.c_str());
    node->m_bHasCondition = 1;
    node->m_bUserNode = 1;
    node->m_Condition = condition;
    {
        // The render thread draws the rows that point at the nodes.
        wxMutexLocker lock(m_tree.m_mutex);
        parent->AddChild(node);
        // Opens the parent, so that the new catalog is visible at once.
        parent->m_bExpanded = true;
        m_tree.UpdateTable();
    }
    // Saved after the lock is released: a failure opens a message box, and the render thread must
    // be able to draw behind it.
    SaveUserTree();
}

void CSSearchPage::OnSetFolder()
{
    CSearchNode* node = GetSelectedNode();
    if (!node || !node->m_bUserNode || !node->m_bHasCondition)
        return;
    // The editor works on copies, so cancelling leaves the node as it was.
    SEARCH_CONDITION condition = node->m_Condition;
    std::wstring name = node->GetName() ? node->GetName() : L"";
    if (!RunCatalogEditor(condition, name))
        return;
    {
        wxMutexLocker lock(m_tree.m_mutex);
        node->m_Condition = condition;
        node->SetName(name.empty() ? nullptr : name.c_str());
        // The drawn name is kept with the node; without freeing it the old name would stay on the
        // screen.
        node->m_nameBmp.Free();
        m_tree.UpdateTable();
    }
    UpdateList(false);
    SaveUserTree();
}

void CSSearchPage::OnDeleteFolder()
{
    CSearchNode* node = GetSelectedNode();
    // The condition test also keeps the catalogs' root from being deleted, as that node has none.
    if (!node || !node->m_bUserNode || !node->m_bHasCondition || !node->m_pParent)
        return;
    const auto ask = m_pMessageBox ? m_pMessageBox : &QuorinMessageBox;
    if (ask(g_App.m_StringTab.Str("DeletecatalogWarning"), MSGBOX_ICON_QUESTION, MSGBOX_YESNO, false)
        != MSGBOX_ID_YES)
        return;
    {
        wxMutexLocker lock(m_tree.m_mutex);
        std::vector<CTreeNode*>& siblings = node->m_pParent->m_childs;
        const auto it = std::find(siblings.begin(), siblings.end(), node);
        if (it == siblings.end())
            return;
        // The node leaves its parent's list and m_pCurNode before it is deleted, and the rows are
        // rebuilt under the same lock, so neither the page nor the render thread is left with a
        // pointer to it.
        siblings.erase(it);
        if (m_pCurNode == node)
            m_pCurNode = nullptr;
        delete node;
        m_tree.UpdateTable();
    }
    m_tree.SelectItem(-1, false, false);
    SaveUserTree();
}

void CSSearchPage::OnGiveGPSName(CSearchNode* node)
{
    if (!node)
        return;
    wchar_t name[kPlaceNameChars] = {};
    sscpy(name, kPlaceNameChars, node->GetName());
    const auto ask = m_pAskName ? m_pAskName : &GetStringFromUser;
    if (!ask(name, kPlaceNameChars, g_App.m_StringTab.Str("RenameGPS"), g_App.m_StringTab.Str("RenameGPSTip"),
             wxPoint(-1, -1)))
        return;
    // The asking function can be replaced and writes into this buffer, so the closing zero is set
    // here whatever it did.
    name[kPlaceNameChars - 1] = L'\0';
    // The name is stored under the node's condition rather than the node, because the place nodes
    // are rebuilt after a scan and the builder needs to find it again.
    m_gpsNames.SetName(node->m_Condition, name);
    node->SetName(name);
    m_gpsNames.Save();
    node->m_nameBmp.Free();
    // No node is added or removed, so a redraw is enough and the rows need no rebuilding.
    m_tree.SetRedrawFlag();
    m_tree.UpdateRectangle(wxRect(), true);
}
