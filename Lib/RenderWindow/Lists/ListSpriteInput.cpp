// The list's pointer and key handling (GUI thread).
#include <algorithm>
#include <cstdlib>

#include "ListSprite.h"
#include "RenderWindow.h"

int CListSprite::SelectionModeFor(bool command, bool shift) const
{
    // Toggle wins when both keys are held.
    return command ? kSelectToggle : shift ? kSelectRange : kSelectOnly;
}

void CListSprite::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (m_pTopWnd)
        m_pTopWnd->HideTip();
    // A press on a child such as the scroll bar goes to the base class alone and starts no drag of
    // the list.
    if (GetSpriteUnderCursor(p)) {
        CMoveOverSprite::OnLButtonDown(p, event);
        return;
    }
    {
        wxMutexLocker lock(m_mutex);
        m_nPressState = kPressed;
        m_ptPress = p;
        m_rcBand = wxRect();
        // The drag is measured from this fixed offset and not from the last move, so clamping at
        // an end adds up no error.
        m_nPressScrollY = m_nScrollY;
    }
    // Keeps moves and the release coming when the pointer leaves the list.
    SetMouseCapture();
    CMoveOverSprite::OnLButtonDown(p, event);
}

void CListSprite::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    CMoveOverSprite::OnMouseMove(p, event);
    if (GetSpriteUnderCursor(p))
        return;
    if (m_nPressState == kPressed) {
        if (std::abs(p.x - m_ptPress.x) >= kBandDistance) {
            m_nPressState = kPressBand;
        } else {
            // The content follows the pointer: pressed at y 200 with offset 90, a move to y 150
            // gives 140. The value may be out of range until UpdateScrollBar clamps it.
            m_nScrollY = m_nPressScrollY + m_ptPress.y - p.y;
            UpdateScrollBar();
            m_bRedrawAll = true;
        }
    }
    // Not an else, so the move that starts the band already selects with it. The state then stays
    // until the button is released or the capture is lost, even if the pointer comes back.
    if (m_nPressState == kPressBand) {
        wxMutexLocker lock(m_mutex);
        // Ordering the corners lets the band run in any direction. This constructor includes both
        // corners, so the width is at least 1.
        m_rcBand = wxRect(wxPoint(std::min(p.x, m_ptPress.x), std::min(p.y, m_ptPress.y)),
                          wxPoint(std::max(p.x, m_ptPress.x), std::max(p.y, m_ptPress.y)));
        const int scroll = m_nScrollY;
        for (CListItem* item : m_items) {
            const wxPoint centre = item->m_ptCurrent + wxPoint(item->m_size.x / 2, item->m_size.y / 2 - scroll);
            // An item belongs to the band when its centre does. Items outside are deselected, so
            // the band replaces the earlier selection. The flags are set directly, without
            // SelectItem's message.
            const bool inside = m_rcBand.Contains(centre);
            if (inside != item->m_bSelected) {
                item->m_bSelected = inside;
                item->m_bDirty = true;
            }
        }
        m_bRedrawAll = true;
    }
    if (!PointIn(p)) {
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
    } else {
        const int hover = GetItemUnderPoint(p);
        // The exchange stores the new index and yields the old one in a single step, as the render
        // thread reads it too. Tips change only when the hovered item does.
        if (hover != m_nHover.exchange(hover)) {
            const wchar_t* tip = nullptr;
            wxPoint at;
            {
                wxMutexLocker lock(m_mutex);
                if (hover >= 0 && m_items[size_t(hover)]->m_bNameCut) {
                    const CListItem* item = m_items[size_t(hover)];
                    tip = item->m_szName;
                    at = ClientToTop(item->m_ptLayout + wxPoint(0, m_nItemHeight - m_nScrollY));
                }
            }
            if (m_pTopWnd) {
                if (tip)
                    m_pTopWnd->ShowTipAt(at.x, at.y, tip, false, false, false);
                else
                    m_pTopWnd->HideTip();
            }
            m_bRedrawAll = true;
        }
    }
    OnSetCursor(p);
}

void CListSprite::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (GetSpriteUnderCursor(p)) {
        CMoveOverSprite::OnLButtonUp(p, event);
        return;
    }
    if (m_nPressState != kPressNone && std::abs(p.x - m_ptPress.x) <= kClickSlop
        && std::abs(p.y - m_ptPress.y) <= kClickSlop) {
        // A click on empty space gives -1, which makes SelectItem clear the selection in
        // kSelectOnly mode.
        const int index = GetItemUnderPoint(p);
        const int mode = SelectionModeFor(event.CmdDown(), event.ShiftDown());
        if (mode == kSelectOnly)
            m_nLastClicked = index;
        SelectItem(index, mode);
    }
    ReleaseMouseCapture();
    // Called directly, so the press state is reset whether or not the release reports the loss; a
    // second call changes nothing more.
    OnLossMouseCapture();
    CMoveOverSprite::OnLButtonUp(p, event);
}

void CListSprite::OnLossMouseCapture()
{
    wxMutexLocker lock(m_mutex);
    // Only a band has left something on the canvas to wipe away.
    if (m_nPressState == kPressBand)
        m_bRedrawAll = true;
    m_nPressState = kPressNone;
    m_rcBand = wxRect();
    // The next move over the list takes the mouse again.
    m_bPointerOver = false;
}

void CListSprite::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    if (!GetSpriteUnderCursor(p)) {
        const int index = GetItemUnderPoint(p);
        // Off the items this still posts, with index -1 and a null item.
        PostToParent(SMES_LIST_ACTIVATE, uint64_t(int64_t(index)), reinterpret_cast<long long>(GetItem(index)), this);
    }
    CMoveOverSprite::OnLButtonDbClk(p, event);
}

void CListSprite::OnMouseWheel(wxPoint, short delta)
{
    if (!m_canvas.GetBuffer())
        return;
    // The delta counts as pixels, and a positive one scrolls up: offset 200 and delta 120 give 80.
    m_nScrollY = std::max(std::min(m_nScrollY - delta, m_nContentHeight - ViewHeight()), 0);
    m_bRedrawAll = true;
    UpdateScrollBar();
}

void CListSprite::MoveHover(int index)
{
    // Keys share the pointer's hover index, so the item fades in just as under the mouse.
    m_nHover = index;
    EnsureItemVisible(index);
    m_bRedrawAll = true;
}

void CListSprite::OnKeyDown(wxKeyEvent& event)
{
    const int n = GetItemCount();
    if (n == 0)
        return;
    const int k = m_nHover;
    // Multiplied before dividing: 5 columns, view 300 and item height 130 give 1500 / 130 = 11
    // items.
    const int page = m_nItemHeight > 0 ? m_nColumns * ViewHeight() / m_nItemHeight : 1;
    // Steps back start from the last item and forward ones from the first
    // while nothing is under the keyboard.
    auto back = [&](int step) { return k < 0 ? n - 1 : std::max(k - step, 0); };
    auto forward = [&](int step) { return k < 0 ? 0 : std::min(k + step, n - 1); };
    switch (event.GetKeyCode()) {
    case WXK_END:
        if (k != n - 1)
            MoveHover(n - 1);
        return;
    case WXK_HOME:
        if (k != 0)
            MoveHover(0);
        return;
    case WXK_LEFT:
        MoveHover(back(1));
        return;
    case WXK_UP:
        // Clamped, not refused: up from item 3 of 5 columns goes to item 0.
        MoveHover(back(m_nColumns));
        return;
    case WXK_PAGEUP:
        MoveHover(back(page));
        return;
    case WXK_RIGHT:
        MoveHover(forward(1));
        return;
    case WXK_DOWN:
        MoveHover(forward(m_nColumns));
        return;
    case WXK_PAGEDOWN:
        MoveHover(forward(page));
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        // The hover index may be -1 or left over from a longer list.
        if (k < 0 || k >= n)
            return;
        SelectItem(k, SelectionModeFor(event.CmdDown(), event.ShiftDown()));
        // Space only selects. Enter also activates, but not with a modifier, where it just toggles
        // or extends.
        if (event.GetKeyCode() != WXK_SPACE && event.GetModifiers() == wxMOD_NONE)
            PostToParent(SMES_LIST_ACTIVATE, uint64_t(k), reinterpret_cast<long long>(GetItem(k)), this);
        return;
    default:
        return;
    }
}
