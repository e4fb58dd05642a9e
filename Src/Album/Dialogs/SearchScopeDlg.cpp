/*
 * Builds a folder tree with check boxes, marks the stored folders in it and on OK replaces the
 * stored list with the checked ones. CFolderTree makes the nodes lazily, about one level ahead of
 * what is open, and the check flags live in the nodes under m_top, which m_tree displays.
 * OnInitDialog fills m_top and checks the stored folders before m_tree gets it; clicks then arrive
 * through ProcessMessage.
 */
#include "SearchScopeDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "FolderTree.h"
#include "FormatCheck.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"

namespace {
constexpr int kWaitSide = 90;

// The root's path matches the stored path (with or without its final '/').
bool SamePath(const std::wstring& root, const std::wstring& path)
{
    // A root ends in '/', so a stored "/home/u" is one character shorter than "/home/u/" and must
    // equal its first 7.
    return path == root || (path.size() + 1 == root.size() && root.compare(0, path.size(), path) == 0);
}

bool Inside(const std::wstring& root, const std::wstring& path)
{
    // The root's final '/' keeps "/home/user2" out of "/home/u/".
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0;
}
} // namespace

int CSearchScopeDlg::Say(const wxString& text, int icon)
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, icon, MSGBOX_OK, false);
}

bool CSearchScopeDlg::OnInitDialog()
{
    m_icons.Free();
    // The expand icons are cells 6 and 7, so a strip of fewer than 8 images is refused before it
    // is indexed.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("foldertree.png").wc_str(), 16)
        || m_icons.m_images.size() <= CFolderTree::kIconExpanded)
        return false;
    const CMessageSprite* place = GetDlgItem(kPlaceId);
    if (!place)
        return false;
    const wxRect at = place->m_rect;
    const int y = at.GetBottom() + 1 + kTreeGap;
    // A dialog too low for the tree and its margin still gives a height of 1, never zero or less.
    const wxRect treeRect(at.x, y, at.width, std::max(m_rect.height - kBottomMargin - y, 1));
    if (!m_tree.Create(this, nullptr, kTreeId, treeRect, kControlZ))
        return false;
    m_tree.SetExpanIcon(m_icons.m_images[CFolderTree::kIconExpanded], m_icons.m_images[CFolderTree::kIconCollapsed]);
    if (m_roots.empty())
        CFolderTree::InitRootFolder(&m_top, &m_icons);
    else
        CFolderTree::InitRootFolder(&m_top, &m_icons, m_roots);
    // Done before UpdateTable, so that the rows already reflect the ancestors SetCheck opened. A
    // path that is not found brings a message, and the dialog still opens.
    for (const std::wstring& path : m_folders)
        SetCheck(path);
    m_tree.SetRoot(&m_top);
    m_tree.UpdateTable();
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_tree);
    }
    return CDialogSprite::OnInitDialog();
}

void CSearchScopeDlg::Free(bool all)
{
    // The nodes hold plain pointers to the strip's images, so they go before the strip does.
    m_top.FreeChilds();
    m_icons.Free();
    CDialogSprite::Free(all);
}

bool CSearchScopeDlg::SetCheck(const std::wstring& path)
{
    // One folder can lie under two roots, such as a home folder below a mount root, so each
    // matching node is collected. LookIntoNode returns nodes below its start, not the start
    // itself, hence the separate test for the root.
    std::vector<CFolderNode*> taken;
    for (CTreeNode* c : m_top.m_childs) {
        auto* root = static_cast<CFolderNode*>(c);
        const std::wstring rootPath = root->GetPath();
        if (SamePath(rootPath, path))
            taken.push_back(root);
        else if (Inside(rootPath, path))
            if (CFolderNode* node = CFolderTree::LookIntoNode(root, path, &m_icons))
                taken.push_back(node);
    }
    for (CFolderNode* node : taken) {
        for (CTreeNode* a = node->m_pParent; a; a = a->m_pParent) {
            a->m_bExpanded = true;
            // These children become visible once their parent is open, so each is listed as well
            // to keep the tree one level ahead.
            for (CTreeNode* child : a->m_childs)
                if (child->m_childs.empty())
                    CFolderTree::SearchNode(static_cast<CFolderNode*>(child), 1, &m_icons);
        }
        // Comes after the lookup, so that children listed while the folder was still unchecked get
        // the flag too.
        node->Check(true);
    }
    if (!taken.empty())
        return true;
    // Only the copy for the message is cut and altered; the lookup used the path as it came.
    wxString shown = wxString(path).Left(kShownPathChars);
    shown.Replace("\\", "/");
    wxString text;
    text.Printf(wxString(CheckedFormat(g_App.m_StringTab.Str("pathnotfind"), "s", L"%s")), shown);
    Say(text.Left(kMessageChars), MSGBOX_ICON_ERROR);
    return false;
}

void CSearchScopeDlg::ToggleCheck(CFolderNode* node)
{
    if (!node->m_bChecked) {
        node->Check(true);
        return;
    }
    // GetCheckedPath stops at a checked ancestor, so clearing this row alone would not take the
    // folder out of the scope.
    for (const CTreeNode* a = node->m_pParent; a; a = a->m_pParent)
        if (static_cast<const CFolderNode*>(a)->m_bChecked)
            return;
    node->Check(false);
}

void CSearchScopeDlg::GetCheckedPath(const CFolderNode* node, std::vector<std::wstring>& list)
{
    // A checked folder stands for its whole branch: with "/a/" and "/a/b/" checked, the list gets
    // "/a/" alone.
    if (node->m_bChecked) {
        list.push_back(node->GetPath());
        return;
    }
    for (const CTreeNode* c : node->m_childs)
        GetCheckedPath(static_cast<const CFolderNode*>(c), list);
}

void CSearchScopeDlg::OnFolderExpand(CFolderNode* node)
{
    CRenderWindow* window = GetTopWnd();
    if (window)
        window->BeginWaitCursor(ClientToTop(
            wxRect((m_rect.width - kWaitSide) / 2, (m_rect.height - kWaitSide) / 2, kWaitSide, kWaitSide)));
    if (node->m_bExpanded) {
        // Children that already have nodes are skipped, because listing them again would delete
        // those nodes with their flags and open state.
        for (CTreeNode* child : node->m_childs)
            if (child->m_childs.empty())
                CFolderTree::SearchNode(static_cast<CFolderNode*>(child), 1, &m_icons);
    } else {
        m_tree.SelectItem(-1, false, false);
    }
    m_tree.UpdateTable();
    if (window)
        window->EndWaitCursor();
}

bool CSearchScopeDlg::ProcessMessage(SpriteMesPtr mes)
{
    auto* node = reinterpret_cast<CFolderNode*>(mes->lparam);
    if (mes->code == SMES_TREE_SELECT && node) {
        // A click can change the boxes of many rows below, so the tree is redrawn, not just the
        // clicked row.
        ToggleCheck(node);
        m_tree.SetRedrawFlag();
        m_tree.UpdateRectangle(wxRect(), true);
    } else if (mes->code == SMES_TREE_EXPAND && node) {
        OnFolderExpand(node);
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CSearchScopeDlg::OnOK()
{
    // Collected apart from m_folders, so that a refused OK leaves the stored list as it was. A
    // stored path that SetCheck did not find has no checked node and drops out here.
    std::vector<std::wstring> chosen;
    GetCheckedPath(&m_top, chosen);
    if (chosen.empty()) {
        Say(g_App.m_StringTab.Str("nopathset"), MSGBOX_ICON_ERROR);
        return false;
    }
    m_folders = std::move(chosen);
    Say(g_App.m_StringTab.Str("restartneed"), MSGBOX_ICON_INFORMATION);
    return CDialogSprite::OnOK();
}
