/*
 * Keeps a tree of rectangular sprites, each with its own pixel canvas and a grid of 64-pixel cells
 * marking what changed. Create sizes both and registers the sprite; OnRender then renders the
 * children before the sprite's own layer, while UpdateRectangle carries a change up through the
 * parents to the window. Positions are relative to the parent, and the conversion methods add or
 * subtract those origins. Before memory is released through a stored child pointer, g_MemID is
 * asked whether the child is still registered.
 */
#include "Sprite.h"

#include <algorithm>
#include <cstring>

#include "MemIDList.h"
#include "MessageSprite.h"
#include "RenderWindow.h"

namespace {
constexpr int kBlock = 64;

int CeilBlocks(int n) { return (n + kBlock - 1) / kBlock; }
} // namespace

CSprite::~CSprite()
{
    if (m_pTopWnd)
        m_pTopWnd->ForgetSprite(this);
    // Always, not only while a main window exists: a dead sprite left valid
    // would be reached again by its parent's Free or a message.
    if (m_nMemID)
        g_MemID.InvalidMemory(m_nMemID);
    CSprite::Free(true);
}

// The sprite is registered only after its buffers and OnCreate have succeeded, and it is not added
// to the parent's list here. A null window is replaced by the parent's.
bool CSprite::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z)
{
    wxASSERT(rect.width >= 0 && rect.height >= 0);
    wxASSERT(window || parent);
    m_pParent = parent;
    m_pTopWnd = window ? window : (parent ? parent->m_pTopWnd : nullptr);
    m_nID = id;
    m_rect = rect;
    m_nZOrder = z;
    m_children.reserve(32);
    if (!RecreateCavas())
        return false;
    if (!OnCreate())
        return false;
    // A second Create ends the earlier registration, so that no valid entry
    // is left behind for this address once the sprite is gone.
    const uint32_t previous = m_nMemID.exchange(g_MemID.RegisterMemory(this));
    // The new registration exists before the old one ends, so the address stays known to g_MemID
    // throughout.
    if (previous)
        g_MemID.InvalidMemory(previous);
    return true;
}

bool CSprite::OnRender(unsigned now)
{
    if (now == 0)
        m_bRedrawAll = true;
    wxMutexLocker lock(m_mutex);
    if (!RecreateCavas())
        return false;
    // Earlier marks are overwritten before the children render, because they mark cells here
    // through UpdateRectangle while they do.
    if (uint8_t* cells = m_dirty.GetBuffer())
        std::memset(cells, m_bRedrawAll ? 1 : 0, m_dirty.m_nbyteSize);
    bool childChanged = false;
    for (CSprite* child : m_children) {
        if (child->m_bVisible && child->OnRender(now))
            childChanged = true;
    }
    // Runs last so that it can see the children's marks and m_bRedrawAll, which is cleared only
    // afterwards.
    const bool drawn = RenderBaseLayer(now);
    m_bRedrawAll = false;
    return drawn || childChanged;
}

void CSprite::MoveSprite(const wxRect& r)
{
    wxMutexLocker lock(m_mutex);
    m_rect = r;
    m_bRedrawAll = true;
}

void CSprite::MoveSprite(int x, int y, int w, int h) { MoveSprite(wxRect(x, y, w, h)); }

wxRect CSprite::GetFocusRectangle() { return wxRect(); }

bool CSprite::OnCreate() { return true; }

bool CSprite::InValidRectangle(wxRect) { return true; }

bool CSprite::RenderBaseLayer(unsigned) { return false; }

void CSprite::Free(bool all)
{
    wxMutexLocker lock(m_mutex);
    m_canvas.Free();
    m_dirty.Free();
    // A child that is already gone (a member object of a destroyed owner) is
    // no longer registered and is only dropped from the list.
    for (CSprite* child : m_children) {
        if (!g_MemID.IsMemValid(static_cast<const void*>(child)))
            continue;
        // This empties the child's own list, so the second Free in its destructor finds no
        // grandchildren to release.
        child->Free(all);
        if (child->m_bAutoDelete)
            delete child;
    }
    m_children.clear();
}

bool CSprite::IsVisible(bool withParents) const
{
    if (!m_bVisible)
        return false;
    if (!withParents)
        return true;
    // An unregistered parent ends the walk as the root would, with the sprite counted as visible.
    for (const CSprite* p = m_pParent; p && g_MemID.IsMemValid(static_cast<const void*>(p));
         p = p->m_pParent) {
        if (!p->m_bVisible)
            return false;
    }
    return true;
}

void CSprite::ShowSprite(bool show)
{
    m_bVisible = show;
    if (show) {
        m_bRedrawAll = true;
        return;
    }
    UpdateRectangle(wxRect(), true);
    FreeBaseCache();
}

// A zero width stands for the whole sprite. A sprite without a grid ends the climb before the
// window is told.
void CSprite::UpdateRectangle(wxRect r, bool mark)
{
    CSprite* s = this;
    uint8_t value = mark ? 1 : 0;
    while (uint8_t* cells = s->m_dirty.GetBuffer()) {
        if (r.width == 0)
            r = wxRect(0, 0, s->m_rect.width, s->m_rect.height);
        const int columns = int(s->m_dirty.m_nWidth);
        const int rows = int(s->m_dirty.m_nHeight);
        // Division truncates toward zero, so a rectangle ending up to 126
        // pixels left of or above the sprite marks no cell here but still
        // climbs; one ending further away stops everything.
        const int c1 = r.x < 0 ? 0 : r.x / kBlock;
        const int r1 = r.y < 0 ? 0 : r.y / kBlock;
        // c2 and r2 are one past the last cell. A rectangle at x 100 with width 50 gives c1 = 1
        // and c2 = 213 / 64 = 3, so columns 1 and 2 are touched.
        int c2 = (r.x + r.width + kBlock - 1) / kBlock;
        int r2 = (r.y + r.height + kBlock - 1) / kBlock;
        if (c2 < 0 || r2 < 0 || c1 >= columns || r1 >= rows)
            return;
        c2 = std::min(c2, columns);
        r2 = std::min(r2, rows);
        for (int row = r1; row < r2; ++row)
            for (int col = c1; col < c2; ++col)
                cells[size_t(row) * columns + col] = value;
        r.x += s->m_rect.x;
        r.y += s->m_rect.y;
        if (!s->m_pParent) {
            if (s->m_pTopWnd)
                s->m_pTopWnd->UpdateRect(r);
            return;
        }
        s = s->m_pParent;
        // Clearing applies to the starting sprite alone; a parent is marked either way.
        value = 1;
    }
}

bool CSprite::RecreateCavas()
{
    const int w = m_rect.width;
    const int h = m_rect.height;
    if (m_canvas.GetBuffer() && int(m_canvas.m_nWidth) == w && int(m_canvas.m_nHeight) == h
        && m_dirty.GetBuffer())
        return true;
    // An empty size succeeds without buffers, so users of the canvas have to test GetBuffer.
    if (w <= 0 || h <= 0) {
        m_canvas.Free();
        m_dirty.Free();
        return true;
    }
    // A width of 130 needs 193 / 64 = 3 columns, a width of 128 only 2. If either buffer fails,
    // both are dropped.
    if (!m_dirty.Create(unsigned(CeilBlocks(w)), unsigned(CeilBlocks(h)))
        || !m_canvas.Create(unsigned(w), unsigned(h))) {
        m_dirty.Free();
        m_canvas.Free();
        return false;
    }
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    UpdateRectangle(wxRect(), true);
    m_bRedrawAll = true;
    return true;
}

wxRect CSprite::ClientToParent(const wxRect& r) const
{
    return wxRect(r.x + m_rect.x, r.y + m_rect.y, r.width, r.height);
}

wxRect CSprite::ParentToClient(const wxRect& r) const
{
    wxASSERT(m_rect.width >= 0 && m_rect.height >= 0);
    return wxRect(r.x - m_rect.x, r.y - m_rect.y, r.width, r.height);
}

wxPoint CSprite::ParentToClient(const wxPoint& p) const
{
    return wxPoint(p.x - m_rect.x, p.y - m_rect.y);
}

wxRect CSprite::ClientToTop(const wxRect& r) const
{
    const wxPoint p = ClientToTop(r.GetPosition());
    return wxRect(p.x, p.y, r.width, r.height);
}

// Adds each origin up to and including the root's: (3, 4) in a child at (10, 20) of a root at
// (100, 50) becomes (113, 74).
wxPoint CSprite::ClientToTop(const wxPoint& p) const
{
    wxPoint out = p;
    for (const CSprite* s = this; s; s = s->m_pParent) {
        out.x += s->m_rect.x;
        out.y += s->m_rect.y;
    }
    return out;
}

wxRect CSprite::TopToClient(const wxRect& r) const
{
    const wxPoint p = TopToClient(r.GetPosition());
    return wxRect(p.x, p.y, r.width, r.height);
}

wxPoint CSprite::TopToClient(const wxPoint& p) const
{
    const wxPoint offset = ClientToTop(wxPoint(0, 0));
    return wxPoint(p.x - offset.x, p.y - offset.y);
}

bool CSprite::PointIn(wxPoint p) const
{
    return p.x >= 0 && p.y >= 0 && p.x < m_rect.width && p.y < m_rect.height;
}

uint8_t CSprite::GetBlendAlpha() const
{
    const int own = m_nAlpha;
    if (!m_pParent)
        return uint8_t(own);
    // Opacity multiplies down the tree and rounds down: 192 under a parent at 128 gives 24576 /
    // 255 = 96.
    return uint8_t(own * m_pParent->GetBlendAlpha() / 255);
}

// The grid stays, so changes can still climb through this sprite; RecreateCavas later sees the
// missing canvas and rebuilds both.
void CSprite::FreeBaseCache()
{
    wxMutexLocker lock(m_mutex);
    m_canvas.Free();
    for (CSprite* child : m_children) {
        if (g_MemID.IsMemValid(static_cast<const void*>(child)))
            child->FreeBaseCache();
    }
}

void CSprite::FreeBmpIfInvisible()
{
    if (IsVisible(true))
        return;
    wxMutexLocker lock(m_mutex);
    m_canvas.Free();
    for (CSprite* child : m_children) {
        if (g_MemID.IsMemValid(static_cast<const void*>(child)))
            child->FreeBmpIfInvisible();
    }
}

// Appends in child order with a container ahead of its contents, and leaves out the whole subtree
// of a hidden child.
void CSprite::BuildFocusTable(std::vector<CMessageSprite*>& out)
{
    for (CSprite* child : m_children) {
        const bool visible = child->IsVisible(true);
        if ((child->m_nClassID & SPRITE_INPUT) && visible) {
            CMessageSprite* ms = static_cast<CMessageSprite*>(child);
            if (ms->AcceptFocus())
                out.push_back(ms);
        }
        if (visible)
            child->BuildFocusTable(out);
    }
}
