/*
 * Keeps a flat list on top of the tree view by hanging every row directly under a hidden root
 * node. Adding or clearing rows changes that root's children, then UpdateTable brings the tree's
 * table up to date, and drawing is left to the tree with a border laid over it.
 */
#include "FlatSimpleList.h"

#include <new>

namespace {
// White at alpha 64.
constexpr CPixel8 kBorder{255, 255, 255, 64};
} // namespace

int CFlatSimpleList::AddItem(const wchar_t* text, CQuorinImage8* icon)
{
    auto* node = new (std::nothrow) CTreeNode(text);
    if (!node)
        return -1;
    node->m_pIcon = icon;
    // The rows keep no parent: they are drawn at level 0.
    m_hiddenRoot.m_childs.push_back(node);
    if (m_pRoot) {
        UpdateTable();
    } else {
        m_pRoot = &m_hiddenRoot;
        UpdateTable();
        SelectItem(-1, true, true);
    }
    // Counts the hidden root's rows, even while another root is shown.
    return int(m_hiddenRoot.m_childs.size()) - 1;
}

void CFlatSimpleList::ResetContents()
{
    {
        wxMutexLocker lock(m_mutex);
        m_hiddenRoot.Free();
    }
    if (!m_pRoot) {
        m_pRoot = &m_hiddenRoot;
        UpdateTable();
        SelectItem(-1, true, true);
    }
    // The old index would point at a dropped row.
    m_nSelected = -1;
    UpdateTable();
}

bool CFlatSimpleList::RenderBaseLayer(unsigned now)
{
    const bool drawn = CSTree::RenderBaseLayer(now);
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return drawn;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    // Pixels are overwritten, not blended, so corners written twice keep alpha 64.
    for (int x = 0; x < W; ++x)
        m_canvas.GetRow(0)[x] = m_canvas.GetRow(unsigned(H - 1))[x] = kBorder;
    for (int y = 0; y < H; ++y)
        m_canvas.GetRow(unsigned(y))[0] = m_canvas.GetRow(unsigned(y))[W - 1] = kBorder;
    return drawn;
}
