#include "Sprite.h"

#include <algorithm>
#include <cstring>

#include "BlendTable.h"
#include "GridCells.h"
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
    if (uint8_t* cells = m_dirty.GetBuffer())
        std::memset(cells, m_bRedrawAll ? 1 : 0, m_dirty.m_nbyteSize);
    bool childChanged = false;
    for (CSprite* child : m_children) {
        if (child->m_bVisible && child->OnRender(now))
            childChanged = true;
    }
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

void CSprite::UpdateRectangle(wxRect r, bool mark)
{
    CSprite* s = this;
    uint8_t value = mark ? 1 : 0;
    while (uint8_t* cells = s->m_dirty.GetBuffer()) {
        if (r.width == 0)
            r = wxRect(0, 0, s->m_rect.width, s->m_rect.height);
        const int columns = int(s->m_dirty.m_nWidth);
        const int rows = int(s->m_dirty.m_nHeight);
        // A rectangle ending up to 126 pixels left of or above the sprite
        // marks no cell here but still climbs; one ending further away, or
        // starting past the sprite's right or bottom edge, stops everything.
        GridCells covered;
        if (!covered.Cover(r, kBlock, columns, rows))
            return;
        for (int row = covered.r1; row < covered.r2; ++row)
            for (int col = covered.c1; col < covered.c2; ++col)
                cells[size_t(row) * columns + col] = value;
        r.x += s->m_rect.x;
        r.y += s->m_rect.y;
        if (!s->m_pParent) {
            if (s->m_pTopWnd)
                s->m_pTopWnd->UpdateRect(r);
            return;
        }
        s = s->m_pParent;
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
    if (w <= 0 || h <= 0) {
        m_canvas.Free();
        m_dirty.Free();
        return true;
    }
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
    return uint8_t(own * m_pParent->GetBlendAlpha() / 255);
}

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

namespace {

// Lays w x h canvas pixels from (sx, sy) over the target at (dx, dy) with
// effective opacity e. Normal mode mixes by the source alpha; contrast mode
// mixes bright source pixels with the inverse of what lies below, so a light
// outline stays visible on any picture. The target alpha is kept except
// where an opaque pixel is copied whole.
void BlendBlock(const CQuorinImage8& src, int sx, int sy, CQuorinImage8& dst, int dx, int dy,
                int w, int h, unsigned e, uint32_t blendMode)
{
    const uint8_t* fwdE = g_pFwdBlendTab[e];
    for (int row = 0; row < h; ++row) {
        const CPixel8* s = src.GetRow(unsigned(sy + row)) + sx;
        CPixel8* d = dst.GetRow(unsigned(dy + row)) + dx;
        if (blendMode == 0) {
            for (int i = 0; i < w; ++i, ++s, ++d) {
                const unsigned k = fwdE[s->a];
                if (k == 0)
                    continue;
                if (k == 255) {
                    *d = *s;
                    continue;
                }
                const uint8_t* fwd = g_pFwdBlendTab[k];
                const uint8_t* bk = g_pBkBlendTab[k];
                d->b = uint8_t(bk[d->b] + fwd[s->b]);
                d->g = uint8_t(bk[d->g] + fwd[s->g]);
                d->r = uint8_t(bk[d->r] + fwd[s->r]);
            }
        } else {
            for (int i = 0; i < w; ++i, ++s, ++d) {
                const unsigned k = (unsigned(s->a) * e) >> 8;
                if (k == 0)
                    continue;
                const uint8_t* fwd = g_pFwdBlendTab[k];
                const uint8_t* bk = g_pBkBlendTab[k];
                const unsigned brightness = (s->b + 3u * s->r + 6u * s->g) / 10u;
                if (brightness < 193) {
                    d->b = uint8_t(bk[d->b] + fwd[s->b]);
                    d->g = uint8_t(bk[d->g] + fwd[s->g]);
                    d->r = uint8_t(bk[d->r] + fwd[s->r]);
                } else {
                    d->b = uint8_t(bk[d->b] + fwd[s->b ^ d->b]);
                    d->g = uint8_t(bk[d->g] + fwd[s->g ^ d->g]);
                    d->r = uint8_t(bk[d->r] + fwd[s->r ^ d->r]);
                }
            }
        }
    }
}

} // namespace

void CSprite::MergeBlock(CQuorinImage8* target, int x1, int y1, int x2, int y2, bool fromWindow,
                         const wxRect& r)
{
    wxMutexLocker lock(m_mutex);
    if (!g_pFwdBlendTab || !g_pBkBlendTab || !m_canvas.GetBuffer() || !target
        || !target->GetBuffer())
        return;
    const int cw = int(m_canvas.m_nWidth);
    const int ch = int(m_canvas.m_nHeight);

    // The block in sprite coordinates, clipped to the canvas and to the
    // target, and where it lands in the target.
    const wxRect block = fromWindow ? TopToClient(wxRect(x1, y1, x2 - x1, y2 - y1)) : ParentToClient(r);
    wxPoint dest = fromWindow ? ClientToTop(block.GetPosition()) : wxPoint(x1, y1);
    const int left = std::max({0, -block.x, -dest.x});
    const int top = std::max({0, -block.y, -dest.y});
    const int right = std::min(block.x + block.width, cw) - block.x;
    const int bottom = std::min(block.y + block.height, ch) - block.y;
    const int width = std::min(right, int(target->m_nWidth) - dest.x) - left;
    const int height = std::min(bottom, int(target->m_nHeight) - dest.y) - top;
    const bool ownPart = width > 0 && height > 0;
    // A block beside the canvas still reaches the children from the window:
    // a child is clipped to its own canvas, not to its parent's.
    if (!ownPart && !fromWindow)
        return;
    const wxRect clipped(block.x + left, block.y + top, width, height);
    dest.x += left;
    dest.y += top;

    if (ownPart && InValidRectangle(clipped))
        BlendBlock(m_canvas, clipped.x, clipped.y, *target, dest.x, dest.y, width, height,
                   GetBlendAlpha(), m_nBlendMode);

    for (CSprite* child : m_children) {
        if (!g_MemID.IsMemValid(static_cast<const void*>(child)) || !child->m_bVisible
            || child->m_bClosing)
            continue;
        if (fromWindow)
            child->MergeBlock(target, x1, y1, x2, y2, true, wxRect());
        else
            child->MergeBlock(target, dest.x, dest.y, dest.x + width, dest.y + height, false,
                              clipped);
    }
    if (ownPart)
        UpdateRectangle(clipped, false);
}
