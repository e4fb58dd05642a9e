/*
 * Tags files that are dropped on a row of the tree. TagNodeAt decides for hovering and for
 * dropping alike which rows count, so a row that does not light up takes no files either.
 * DropFiles copies the node's tags into a local buffer and hands them with the files to
 * CPhotoTagDrop, which shows its wait cursor and errors through CTreeTagHost.
 */
#include "SSearchTree.h"

#include "PhotoCache.h"
#include "PhotoTagDrop.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SearchNode.h"

namespace {
// The tree's messages and busy cursor for the tagging.
class CTreeTagHost : public IPhotoTagDropHost {
public:
    CTreeTagHost(CRenderWindow* window, CSSearchTree::MessageBox box) : m_pWindow(window), m_box(box) {}
    void BeginBusy() override
    {
        if (m_pWindow)
            m_pWindow->BeginWaitCursor(wxRect());
    }
    void EndBusy() override
    {
        if (m_pWindow)
            m_pWindow->EndWaitCursor();
    }
    void ShowError(const char* key, const wxString& suffix) override
    {
        m_box(wxString(g_App.m_StringTab.Str(key)) + suffix, MSGBOX_ICON_ERROR, MSGBOX_OK, false);
    }

private:
    CRenderWindow* m_pWindow;
    CSSearchTree::MessageBox m_box;
};
} // namespace

const CSearchNode* CSSearchTree::TagNodeAt(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    // A null node, or one of another class, comes out as null here and so counts as no tag node.
    const auto* node = dynamic_cast<const CSearchNode*>(GetRow(row).node);
    return node && node->m_bTagNode ? node : nullptr;
}

void CSSearchTree::OnDragOver(wxPoint p)
{
    if (OverScrollBar(p))
        return;
    const int row = GetItemUnderPoint(p);
    // Rows without a tag all give -1, so moving between two of them asks for no redraw.
    const int hover = TagNodeAt(row) ? row : -1;
    if (hover != m_nHover.exchange(hover))
        m_bRedrawAll = true;
}

bool CSSearchTree::OnDropFile(wxPoint p, const wxArrayString& files)
{
    if (!OverScrollBar(p))
        DropFiles(GetItemUnderPoint(p), std::vector<wxString>(files.begin(), files.end()));
    return true;
}

bool CSSearchTree::DropFiles(int row, const std::vector<wxString>& files)
{
    const CSearchNode* node = TagNodeAt(row);
    if (!node)
        return true;
    wchar_t tags[SEARCH_CONDITION::kTagChars + 1];
    node->m_Condition.GetTags(tags);
    CTreeTagHost host(m_pTopWnd, m_pMessageBox ? m_pMessageBox : &QuorinMessageBox);
    CPhotoTagDrop(g_PhotoDB, host).TagFiles(tags, files);
    return true;
}
