/*
 * Stacks collapsible panes under clickable title bands and decides which of them are expanded.
 * AddPage, a resize and a title click all lead to Arrangement, which picks the expanded panes,
 * moves and shows or hides their pages, stores each band's top and requests a redraw.
 * RenderBaseLayer paints the bands from those tops, and OnMouseMove tests the pointer against the
 * same values. A move sets m_nHover, a press copies it to m_nPressed, and a release toggles the
 * pane when the two still agree.
 */
#include "SVerticalFrames.h"

#include <algorithm>
#include <numeric>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr int kPageZ = 2;
// Strength of a title band: pressed, hovered, idle.
constexpr int kPressedAlpha = 255;
constexpr int kHoverAlpha = 230;
constexpr int kIdleAlpha = 200;
} // namespace

int CSVerticalFrames::AddPage(CSTabPage* page, int priority, int height)
{
    // Arrangement locks m_mutex again while this lock is held, so the mutex has to be recursive.
    wxMutexLocker lock(m_mutex);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].page == page)
            return int(i);
    }
    // A null page matches no entry above and ends here with -1. The 100 x 100 rectangle is
    // provisional: Arrangement gives the page its place once it is expanded.
    if (!page || !page->Create(this, nullptr, unsigned(m_pages.size() + 1), wxRect(0, 0, 100, 100), kPageZ))
        return -1;
    page->ShowSprite(false);
    m_children.push_back(page);
    _PAGE_HEAD_ head;
    head.page = page;
    head.height = height;
    head.priority = priority;
    m_pages.push_back(head);
    Arrangement(kFill);
    return int(m_pages.size()) - 1;
}

void CSVerticalFrames::MoveSprite(int x, int y, int w, int h)
{
    // The base goes first because Arrangement reads the new size from m_rect. Fill mode can also
    // reopen panes that a click had collapsed.
    CSprite::MoveSprite(x, y, w, h);
    Arrangement(kFill);
}

void CSVerticalFrames::Arrangement(int mustShow)
{
    wxMutexLocker lock(m_mutex);
    const int n = int(m_pages.size());
    wxASSERT_MSG(mustShow < n, "nMustShow < (int) m_rgPages.size()");
    if (mustShow >= n)
        return;
    const int W = m_rect.width, H = m_rect.height;
    // Height left for the pages themselves: with H = 400 and three panes, 400 - 16 - 60 = 324.
    int space = H - 2 * kMargin - kTitleHeight * n;
    auto expandedTotal = [this] {
        return std::accumulate(m_pages.begin(), m_pages.end(), 0,
                               [](int sum, const _PAGE_HEAD_& p) { return sum + (p.expanded ? p.height : 0); });
    };
    // A collapsed pane that is to be shown is counted as if expanded, so that the loop below makes
    // room for it beforehand.
    int total = expandedTotal();
    if (mustShow >= 0 && !m_pages[size_t(mustShow)].expanded)
        total += m_pages[size_t(mustShow)].height;
    if (total > space && mustShow != kKeep) {
        while (total > space) {
            int victim = -1;
            for (int i = 0; i < n; ++i) {
                const _PAGE_HEAD_& p = m_pages[size_t(i)];
                // The strict comparison makes the upper pane go first when priorities are equal.
                if (p.expanded && i != mustShow && p.priority < kPinnedPriority
                    && (victim < 0 || p.priority < m_pages[size_t(victim)].priority))
                    victim = i;
            }
            // Only pinned panes and the requested one are left to collapse, so the total stays
            // above the space.
            if (victim < 0)
                break;
            m_pages[size_t(victim)].expanded = false;
            total -= m_pages[size_t(victim)].height;
        }
    }
    if (mustShow == kFill) {
        space -= expandedTotal();
        std::vector<size_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), size_t(0));
        // Only indices are sorted, so m_pages keeps its on-screen order; panes of equal priority
        // are tried from top to bottom.
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return ComparePriority(m_pages[a], m_pages[b]); });
        for (size_t i : order) {
            _PAGE_HEAD_& p = m_pages[i];
            // A pane that is too tall is passed over and the next one tried. The comparison is
            // strict: a height of 100 needs at least 101 free pixels.
            if (!p.expanded && p.height < space) {
                p.expanded = true;
                space -= p.height;
            }
        }
    } else if (mustShow >= 0) {
        space -= expandedTotal();
        _PAGE_HEAD_& p = m_pages[size_t(mustShow)];
        if (!p.expanded && p.height < space)
            p.expanded = true;
    }
    // An expanded first pane of height 100 has its title at 8 and its page at 28, and the second
    // title starts at 128.
    int y = kMargin;
    for (_PAGE_HEAD_& p : m_pages) {
        p.titleTop = y;
        y += kTitleHeight;
        if (p.expanded) {
            p.page->MoveSprite(kMargin, y, W - 2 * kMargin, p.height);
            p.page->ShowSprite(true);
            y += p.height;
        } else {
            p.page->ShowSprite(false);
        }
    }
    m_bRedrawAll = true;
}

bool CSVerticalFrames::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    CBasicImageResource::ExpandImage(&m_canvas, &g_App.m_ImageResource.GetRoundFrameImage(), 0, 0);
    for (int i = 0; i < int(m_pages.size()); ++i)
        DrawPageTitle(i);
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSVerticalFrames::DrawPageTitle(int index)
{
    if (!IsTitle(index))
        return;
    const _PAGE_HEAD_& p = m_pages[size_t(index)];
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const int alpha = index == m_nPressed ? kPressedAlpha : index == m_nHover ? kHoverAlpha : kIdleAlpha;
    // Rows are written directly, so the band is clipped to the canvas: with H = 100, a title at 90
    // fills rows 90 to 99 and one at 100 is skipped.
    const int top = std::max(p.titleTop, 0), bottom = std::min(p.titleTop + kTitleHeight, H);
    const int left = kMargin, right = W - kMargin;
    if (top >= bottom || left >= right)
        return;
    const uint8_t first = g_App.m_Skin.GetColor(5).r;
    const uint8_t rest = g_App.m_Skin.GetColor(2).r;
    for (int y = top; y < bottom; ++y) {
        const uint8_t g = y == top ? first : rest;
        std::fill(m_canvas.GetRow(unsigned(y)) + left, m_canvas.GetRow(unsigned(y)) + right,
                  CPixel8{g, g, g, uint8_t(alpha)});
    }
    const CQuorinImage8& title = p.page->m_titleBmp;
    if (!title.GetBuffer())
        return;
    const wxRect band(left, top, right - left, bottom - top);
    // Centred in the visible part of the band: a title image 14 pixels high in a full 20-pixel
    // band starts 3 rows down.
    const int x = left + (band.width - int(title.m_nWidth)) / 2;
    const int y = top + (band.height - int(title.m_nHeight)) / 2;
    CBasicImageResource::BlendImage(&m_canvas, &title, x, y, true, band, alpha);
}

void CSVerticalFrames::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    const int before = m_nHover;
    // Entering a page ends a press begun on a title, so releasing the button there toggles
    // nothing.
    if (GetSpriteUnderCursor(p)) {
        m_nHover = kNoTitle;
        m_nPressed = -1;
        ReleaseMouseCapture();
        CMessageSprite::OnMouseMove(p, event);
    } else if (!PointIn(p)) {
        ReleaseMouseCapture();
        m_nHover = m_nPressed = -1;
        m_bRedrawAll = true;
    } else {
        SetMouseCapture();
        // IsTitle rejects kNoTitle as long as the stack holds no more than 1000 panes.
        m_nHover = kNoTitle;
        for (int i = 0; i < int(m_pages.size()); ++i) {
            if (wxRect(kMargin, m_pages[size_t(i)].titleTop, m_rect.width - 2 * kMargin, kTitleHeight).Contains(p))
                m_nHover = i;
        }
        if (m_nHover != kNoTitle) {
            if (m_pTopWnd && m_pTopWnd->GetHost())
                m_pTopWnd->GetHost()->SetStockCursor(wxCURSOR_HAND);
        } else {
            m_nPressed = -1;
            CMessageSprite::OnSetCursor(p);
        }
    }
    if (m_nHover != before)
        m_bRedrawAll = true;
}

bool CSVerticalFrames::OnSetCursor(wxPoint p)
{
    // Relies on the m_nHover left by the last OnMouseMove; p itself is not tested against the
    // titles.
    if (PointIn(p) && !GetSpriteUnderCursor(p) && IsTitle(m_nHover)) {
        if (m_pTopWnd && m_pTopWnd->GetHost())
            m_pTopWnd->GetHost()->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CMessageSprite::OnSetCursor(p);
}

void CSVerticalFrames::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (GetSpriteUnderCursor(p)) {
        CMessageSprite::OnLButtonDown(p, event);
        return;
    }
    if (IsTitle(m_nHover)) {
        m_nPressed = m_nHover;
        m_bRedrawAll = true;
    }
}

void CSVerticalFrames::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (GetSpriteUnderCursor(p)) {
        CMessageSprite::OnLButtonUp(p, event);
        return;
    }
    // Pressing one title and releasing over another does nothing. Outside the stack both values
    // are -1 and equal, which is why IsTitle is needed as well.
    if (m_nHover == m_nPressed && IsTitle(m_nHover)) {
        _PAGE_HEAD_& pane = m_pages[size_t(m_nHover)];
        if (pane.expanded) {
            pane.expanded = false;
            // Fill mode could expand the pane again at once, since collapsing it has just freed
            // its height.
            Arrangement(kKeep);
        } else {
            Arrangement(m_nHover);
        }
    }
    m_nPressed = -1;
    m_bRedrawAll = true;
}
