// Input routing of the render window: pointer mapping, captures, hit
// testing, popups, keyboard focus with its Tab order, and hotkeys.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "DialogSprite.h"
#include "MemIDList.h"
#include "MessageSprite.h"
#include "PopupSprite.h"
#include "RenderWindow.h"
#include "SMenu.h"
#include "Sprite.h"

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyHelp = 72;  // Alt+H
// Two key-downs of one key closer than this are one press delivered twice.
constexpr std::chrono::microseconds kKeyRepeatGap{100};
// A pinch becomes a zoom step once its magnification adds up to this.
constexpr double kTrackZoomStep = 0.15;
// A capture survives while the pointer stays this close to its sprite.
constexpr int kCaptureMargin = 32;

// The registry is asked about the address alone, so this can test a pointer whose sprite may
// already be gone. Make this check before reading any member of a sprite taken from a copied list.
bool IsRegistered(const CSprite* s) { return g_MemID.IsMemValid(static_cast<const void*>(s)); }

// Climbs the parent chain starting at s itself, so a sprite counts as inside itself; a null s
// gives false.
bool IsInside(const CSprite* s, const CSprite* ancestor)
{
    for (; s; s = s->m_pParent)
        if (s == ancestor)
            return true;
    return false;
}

} // namespace

// A steady clock keeps the key repeat gap in OnKeyDown unaffected by changes of the system time.
std::chrono::steady_clock::time_point CRenderWindow::KeyClock() const
{
    return std::chrono::steady_clock::now();
}

wxPoint CRenderWindow::MapToCanvas(wxPoint client) const
{
    const int cw = m_nClientWidth, ch = m_nClientHeight;
    // The client area can have no size, and dividing by it would then fail; such a point maps to
    // the origin.
    if (cw <= 0 || ch <= 0)
        return wxPoint(0, 0);
    // Widened to 64 bits before multiplying so the product cannot overflow, and multiplied before
    // dividing so the scale is not rounded away. With a canvas 1010 wide and a client area 2020
    // wide, x = 101 gives 102010 / 2020 = 50.
    return wxPoint(int(int64_t(client.x) * m_nCanvasWidth / cw),
                   int(int64_t(client.y) * m_nCanvasHeight / ch));
}

// The inverse of MapToCanvas, but truncation makes the round trip inexact: at half scale client
// 101 becomes canvas 50 and comes back as 100.
wxPoint CRenderWindow::MapToClient(wxPoint canvas) const
{
    const int cw = m_nCanvasWidth, ch = m_nCanvasHeight;
    if (cw <= 0 || ch <= 0)
        return wxPoint(0, 0);
    return wxPoint(int(int64_t(canvas.x) * m_nClientWidth / cw), int(int64_t(canvas.y) * m_nClientHeight / ch));
}

wxPoint CRenderWindow::PointerOnCanvas() const
{
    // Without a host the pointer counts as being at the client origin.
    return MapToCanvas(m_pHost ? m_pHost->GetPointerPosition() : wxPoint(0, 0));
}

// The flag gates the pointer side: while it is false, RoutePointer, OnMouseWheel and OnTrackZoom
// skip their events and OnSetCursor declines. The key handlers do not look at it.
void CRenderWindow::OnActivate(bool active)
{
    m_bActive = active;
    ResetUpdate();
}

CSprite* CRenderWindow::GetSpriteUnderCursor(wxPoint p) const
{
    // SortChildByZOrder rebuilds m_zSorted under this same lock, so the list cannot change during
    // the walk.
    wxMutexLocker lock(m_orderLock);
    // An enabled top popup takes every point, even one outside its rectangle, so nothing beneath
    // it is hit and the popup itself sees clicks beside it.
    if (CPopupSprite* top = GetTopPopup()) {
        if (top->m_bEnabled)
            return top;
    }
    // The list is sorted by ascending z-order, so walking it backwards meets the topmost sprite
    // first.
    for (auto it = m_zSorted.rbegin(); it != m_zSorted.rend(); ++it) {
        CSprite* s = *it;
        // The class bit is what permits the casts to CMessageSprite here and in the callers; a
        // sprite without it must never be returned.
        if (!IsRegistered(s) || !(s->m_nClassID & SPRITE_INPUT))
            continue;
        if (!s->IsVisible(true) || s->m_bClosing || !s->m_rect.Contains(p))
            continue;
        // A disabled sprite does not block the point; the search goes on to what lies below it.
        if (static_cast<CMessageSprite*>(s)->m_bEnabled)
            return s;
    }
    return nullptr;
}

// Common path of the button, motion and enter handlers: maps the event to the canvas, then calls
// the given member function on the captured sprites or, without captures, on the sprite hit. Each
// receiver gets the point in its own client coordinates.
template <class Slot>
void CRenderWindow::RoutePointer(wxMouseEvent& event, Slot slot, bool motion)
{
    if (!m_bActive) {
        event.Skip();
        return;
    }
    const wxPoint p = MapToCanvas(event.GetPosition());
    // Captures come before the hit test, so a captured sprite gets the event wherever the pointer
    // is, even with a popup open.
    if (!m_captures.empty()) {
        // A handler may release captures; each sprite still captured and
        // alive gets the event.
        const std::vector<CMessageSprite*> captures = m_captures;
        for (CMessageSprite* s : captures) {
            // Looked up in the live list as well as the registry, because the handler of an
            // earlier sprite may have released this one or destroyed it.
            if (std::find(m_captures.begin(), m_captures.end(), s) != m_captures.end()
                && IsRegistered(s))
                (s->*slot)(s->TopToClient(p), event);
        }
    } else if (CSprite* hit = GetSpriteUnderCursor(p)) {
        if (!motion || IsRegistered(hit))
            (static_cast<CMessageSprite*>(hit)->*slot)(hit->TopToClient(p), event);
    }
}

void CRenderWindow::OnMouseMove(wxMouseEvent& event)
{
    RoutePointer(event, &CMessageSprite::OnMouseMove, true);
}

void CRenderWindow::OnLButtonDown(wxMouseEvent& event)
{
    // Read before routing, since a handler run by the click could change it.
    const bool active = m_bActive;
    RoutePointer(event, &CMessageSprite::OnLButtonDown, false);
    if (active) {
        // The deepest sprite under the click takes the keyboard focus when it
        // wants it. The click may have closed sprites, so each level is
        // checked in the registry.
        const wxPoint p = MapToCanvas(event.GetPosition());
        // Hit tested again after routing: the press may have opened or closed a popup, and focus
        // must follow what is there now.
        CSprite* s = GetSpriteUnderCursor(p);
        if (s && IsRegistered(s)) {
            wxPoint q = s->TopToClient(p);
            // Descends one level per turn, converting the point into each child's coordinates
            // before asking that child for its own children.
            while (CSprite* child = static_cast<CMessageSprite*>(s)->GetSpriteUnderCursor(q)) {
                q = child->ParentToClient(q);
                s = child;
            }
            CMessageSprite* deepest = static_cast<CMessageSprite*>(s);
            if (deepest->AcceptFocus() && deepest->IsVisible(true))
                Focus(deepest, false);
        }
    }
    // Skipping lets the platform do its default work for a press, such as giving the window the
    // native keyboard focus.
    event.Skip();
}

void CRenderWindow::OnLButtonUp(wxMouseEvent& event)
{
    RoutePointer(event, &CMessageSprite::OnLButtonUp, false);
}

void CRenderWindow::OnLButtonDblClk(wxMouseEvent& event)
{
    RoutePointer(event, &CMessageSprite::OnLButtonDbClk, false);
    event.Skip();
}

void CRenderWindow::OnRButtonDown(wxMouseEvent& event)
{
    RoutePointer(event, &CMessageSprite::OnRButtonDown, false);
}

void CRenderWindow::OnRButtonUp(wxMouseEvent& event)
{
    RoutePointer(event, &CMessageSprite::OnRButtonUp, false);
}

void CRenderWindow::OnEnterWindow(wxMouseEvent& event)
{
    RoutePointer(event, &CMessageSprite::OnEnterWindow, false);
}

// The wheel goes to the sprite under the pointer and ignores captures. The position is asked from
// the host rather than taken from the event.
void CRenderWindow::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_bActive) {
        event.Skip();
        return;
    }
    const wxPoint p = PointerOnCanvas();
    CSprite* hit = GetSpriteUnderCursor(p);
    if (!hit)
        return;
    CMessageSprite* s = static_cast<CMessageSprite*>(hit);
    const short delta = short(event.GetWheelRotation());
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        s->OnHorizontalWheel(s->TopToClient(p), delta);
    else
        s->OnMouseWheel(s->TopToClient(p), delta);
}

void CRenderWindow::OnTrackZoom(wxMouseEvent& event)
{
    if (!m_bActive) {
        event.Skip();
        return;
    }
    const wxPoint p = MapToCanvas(event.GetPosition());
    CSprite* hit = GetSpriteUnderCursor(p);
    // The sum grows even when no sprite is hit, and opposite gestures cancel out. Three events of
    // 0.06 give 0.06, 0.12 and 0.18; the third passes 0.15 and sends 0.18 as one step.
    m_dTrackZoomSum += event.GetMagnification();
    if (hit && std::fabs(m_dTrackZoomSum) > kTrackZoomStep) {
        const double sum = m_dTrackZoomSum;
        // Cleared before the call, so the next step starts from zero whatever the handler does.
        m_dTrackZoomSum = 0.0;
        static_cast<CMessageSprite*>(hit)->OnTrackZoom(hit->TopToClient(p), sum);
    }
}

// True means the window was active, not that a sprite set a cursor; false is returned only while
// inactive.
bool CRenderWindow::OnSetCursor()
{
    if (!m_bActive)
        return false;
    const wxPoint p = PointerOnCanvas();
    if (!m_captures.empty()) {
        const std::vector<CMessageSprite*> captures = m_captures;
        for (CMessageSprite* s : captures) {
            // The first captured sprite that reports having set a cursor ends the loop, so later
            // ones cannot replace it.
            if (IsRegistered(s) && s->OnSetCursor(s->TopToClient(p)))
                break;
        }
    } else if (CSprite* hit = GetSpriteUnderCursor(p)) {
        if (IsRegistered(hit))
            static_cast<CMessageSprite*>(hit)->OnSetCursor(hit->TopToClient(p));
    }
    return true;
}

void CRenderWindow::OnMenuBarPopup(wxMenuEvent& event)
{
    if (!m_captures.empty()) {
        const std::vector<CMessageSprite*> captures = m_captures;
        for (CMessageSprite* s : captures) {
            if (IsRegistered(s))
                s->OnMenuBarPopup(event);
        }
    } else if (CSprite* hit = GetSpriteUnderCursor(PointerOnCanvas())) {
        static_cast<CMessageSprite*>(hit)->OnMenuBarPopup(event);
    }
}

bool CRenderWindow::OnUpdateMenu(wxUpdateUIEvent& event)
{
    std::vector<CSprite*> sprites;
    {
        // Only the copy is made under the lock. The handlers run without it and may change the
        // sprite list, hence the registry check for each entry.
        wxMutexLocker lock(m_frameLock);
        sprites = m_sprites;
    }
    for (CSprite* s : sprites) {
        // The first sprite that answers true settles the menu item; later sprites are not asked.
        if (IsRegistered(s) && (s->m_nClassID & SPRITE_INPUT)
            && static_cast<CMessageSprite*>(s)->OnUpdateMenu(event))
            return true;
    }
    return false;
}

void CRenderWindow::OnDragOver(wxPoint client)
{
    const wxPoint p = MapToCanvas(client);
    CSprite* hit = GetSpriteUnderCursor(p);
    if (hit && IsRegistered(hit))
        static_cast<CMessageSprite*>(hit)->OnDragOver(hit->TopToClient(p));
}

// False tells the caller that the drop was not taken: no files, no sprite under the point, or the
// sprite refused.
bool CRenderWindow::OnDropFiles(wxPoint client, const wxArrayString& files)
{
    if (files.IsEmpty())
        return false;
    const wxPoint p = MapToCanvas(client);
    CSprite* hit = GetSpriteUnderCursor(p);
    if (!hit || !IsRegistered(hit))
        return false;
    return static_cast<CMessageSprite*>(hit)->OnDropFile(hit->TopToClient(p), files);
}

// Decides whether the focused sprite may receive keys. It must be visible and, while a popup is
// open, be that popup or lie inside it, so typing cannot reach what the popup covers. A null focus
// is allowed and gives false.
bool CRenderWindow::TakesKeys(CMessageSprite* s) const
{
    if (!s || !s->IsVisible(true))
        return false;
    CPopupSprite* top = GetTopPopup();
    return !top || IsInside(s, top);
}

void CRenderWindow::OnKeyDown(wxKeyEvent& event)
{
    // Skipped first so that every path below lets the platform go on to produce the character
    // event that OnChar needs.
    event.Skip();
    const int key = event.GetKeyCode();
    const auto now = KeyClock();
    // A second event of the same key 60 microseconds later is dropped, while keyboard auto-repeat,
    // many milliseconds apart, passes. A dropped event does not move the stored time.
    if (key == m_nLastKeyCode && now - m_lastKeyTime < kKeyRepeatGap)
        return;
    m_nLastKeyCode = key;
    m_lastKeyTime = now;
    // Tab is used up by focus navigation: neither hotkeys nor the focused sprite see this
    // key-down.
    if (key == kKeyTab) {
        NextFocus(event.ShiftDown());
        return;
    }
    CheckHotkey(event);
    // The focus is read only now, after the hotkeys ran, because a hotkey may have moved or
    // cleared it.
    if (TakesKeys(m_pFocus))
        m_pFocus->OnKeyDown(event);
}

void CRenderWindow::OnKeyUp(wxKeyEvent& event)
{
    if (TakesKeys(m_pFocus))
        m_pFocus->OnKeyUp(event);
    event.Skip();
}

void CRenderWindow::OnChar(wxKeyEvent& event)
{
    if (TakesKeys(m_pFocus))
        m_pFocus->OnChar(event);
}

bool CRenderWindow::CheckHotkey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.AltDown() && key == kKeyHelp && m_pHost)
        m_pHost->ProcessHelp();
    CPopupSprite* top = GetTopPopup();
    // A firing hotkey may close sprites and change the list.
    const std::vector<_REG_HOT_KEY_> hotkeys = m_hotkeys;
    for (const _REG_HOT_KEY_& h : hotkeys) {
        // The modifiers must match exactly: a hotkey on Ctrl+S does not fire for Ctrl+Shift+S.
        if (h.keyCode != uint32_t(key) || h.shift != event.ShiftDown()
            || h.alt != event.AltDown() || h.control != event.ControlDown())
            continue;
        CMessageSprite* s = h.sprite;
        // Checked for each entry just before use, since a hotkey fired earlier in this loop may
        // have destroyed or hidden the sprite.
        if (!IsRegistered(s) || !s->IsVisible(true) || !s->AcceptFocus())
            continue;
        // With a popup open, hotkeys of sprites outside it stay silent, the same rule as in
        // TakesKeys.
        if (top && !IsInside(s, top))
            continue;
        s->OnKeyDown(event);
    }
    return false;
}

void CRenderWindow::RegisterHotkey(CMessageSprite* s, unsigned key, bool shift, bool alt,
                                   bool control)
{
    // Control stands before alt here, the reverse of the parameter list. All three are bool, so a
    // swap would compile unnoticed.
    const _REG_HOT_KEY_ h{s, key, shift, control, alt};
    // Only an entry equal in sprite, key and all modifiers is a duplicate. Two sprites may
    // register the same key, and both then fire.
    const bool known = std::any_of(m_hotkeys.begin(), m_hotkeys.end(), [&](const _REG_HOT_KEY_& e) {
        return e.sprite == h.sprite && e.keyCode == h.keyCode && e.shift == h.shift
               && e.control == h.control && e.alt == h.alt;
    });
    if (!known)
        m_hotkeys.push_back(h);
}

// Removes all hotkeys of the sprite. It reads the class bits, so the sprite must still be alive.
void CRenderWindow::UnRegisterHotkey(CSprite* s)
{
    if (!s || !(s->m_nClassID & SPRITE_INPUT))
        return;
    m_hotkeys.erase(std::remove_if(m_hotkeys.begin(), m_hotkeys.end(),
                                   [s](const _REG_HOT_KEY_& h) {
                                       return static_cast<CSprite*>(h.sprite) == s;
                                   }),
                    m_hotkeys.end());
}

// Drops every pointer to the sprite from the hotkeys, focus, captures and popups. It must run
// while the sprite's members can still be read.
void CRenderWindow::ForgetSprite(CSprite* s)
{
    if (!(s->m_nClassID & SPRITE_INPUT))
        return;
    UnRegisterHotkey(s);
    // Cleared directly rather than through Focus, which would lock the sprite and post a message
    // to it.
    if (static_cast<CSprite*>(m_pFocus) == s)
        m_pFocus = nullptr;
    m_captures.erase(std::remove_if(m_captures.begin(), m_captures.end(),
                                    [s](CMessageSprite* c) { return static_cast<CSprite*>(c) == s; }),
                     m_captures.end());
    m_popups.remove_if([s](CPopupSprite* p) { return static_cast<CSprite*>(p) == s; });
}

// Moves the keyboard focus and returns the previous holder; null takes the focus away from all
// sprites. Focusing the current holder again changes nothing, not even the strength of the focus
// rectangle.
CMessageSprite* CRenderWindow::Focus(CMessageSprite* s, bool showRect)
{
    CMessageSprite* old = m_pFocus;
    if (s == old)
        return s;
    m_pFocus = s;
    if (old) {
        {
            // The sprite's mutex covers only the redraw flag and is released before the message is
            // posted.
            wxMutexLocker lock(old->m_mutex);
            old->SetRedrawFlag();
        }
        // Both messages carry the new sprite; the first argument tells loss (0) from gain (1).
        old->PostMessage(SMES_FOCUS, 0, 0, s);
    }
    if (s) {
        {
            wxMutexLocker lock(s->m_mutex);
            s->SetRedrawFlag();
        }
        s->PostMessage(SMES_FOCUS, 1, 0, s);
    }
    MoveFocusRect(showRect);
    return old;
}

void CRenderWindow::MoveFocusRect(bool showRect)
{
    if (!m_pFocus) {
        m_focusIndicate.ShowSprite(false);
        m_focusIndicate.m_pOwner = nullptr;
        return;
    }
    wxRect r = m_pFocus->GetFocusRectangle();
    // A focus rectangle of zero width stands for the sprite's whole client area.
    if (r.width == 0)
        r = m_pFocus->ClientToTop(wxRect(0, 0, m_pFocus->m_rect.width, m_pFocus->m_rect.height));
    m_focusIndicate.MoveSprite(r.x, r.y, r.width, r.height);
    int bottom = r.y + r.height;
    // Near the lower edge the position moves up: on a canvas 690 high, a bottom of 660 becomes
    // 620, while 659 stays.
    if (bottom >= int(m_backCanvas.m_nHeight) - 30)
        bottom -= 40;
    MoveFocusPos(wxPoint(r.x, bottom));
    if (m_pFocus->ShowFocus()) {
        // Full strength after keyboard navigation; after a click faint, and
        // nothing over a popup.
        m_focusIndicate.m_nAlpha = showRect ? 255 : (m_pFocus->m_nClassID & SPRITE_POPUP) ? 0 : 32;
        if (!m_focusIndicate.m_bVisible)
            m_focusIndicate.ShowSprite(true);
    } else {
        m_focusIndicate.ShowSprite(false);
    }
    m_focusIndicate.m_pOwner = m_pFocus;
}

void CRenderWindow::NextFocus(bool backward)
{
    std::vector<CMessageSprite*> candidates;
    // An open popup keeps Tab within itself; only without one are the window's sprites collected.
    if (CPopupSprite* top = GetTopPopup()) {
        top->BuildFocusTable(candidates);
    } else {
        std::vector<CSprite*> sprites;
        {
            wxMutexLocker lock(m_frameLock);
            sprites = m_sprites;
        }
        for (CSprite* s : sprites) {
            if (!IsRegistered(s))
                continue;
            if ((s->m_nClassID & SPRITE_INPUT) && s->IsVisible(true)
                && static_cast<CMessageSprite*>(s)->AcceptFocus())
                candidates.push_back(static_cast<CMessageSprite*>(s));
            // Asked even of sprites that take no input themselves, so their children can still
            // join the Tab order, right after their parent.
            s->BuildFocusTable(candidates);
        }
    }
    if (candidates.empty())
        return;
    const auto it = std::find(candidates.begin(), candidates.end(), m_pFocus);
    size_t next;
    // When the focus is not among the candidates, or there is none, Tab starts at the first and
    // Shift+Tab at the last. Otherwise it wraps: of three candidates, index 2 goes forward to 0,
    // and index 0 goes back to 2.
    if (it == candidates.end()) {
        next = backward ? candidates.size() - 1 : 0;
    } else {
        const size_t i = size_t(it - candidates.begin());
        if (backward)
            next = i == 0 ? candidates.size() - 1 : i - 1;
        else
            next = i + 1 == candidates.size() ? 0 : i + 1;
    }
    Focus(candidates[next], true);
}

void CRenderWindow::SetMouseCaptureSprite(CMessageSprite* s)
{
    wxASSERT(s && m_captures.size() < 10);
    if (!s || std::find(m_captures.begin(), m_captures.end(), s) != m_captures.end())
        return;
    m_captures.push_back(s);
    // The platform's capture is shared by all captured sprites, so it is taken only if the window
    // does not hold it yet.
    if (m_pHost && !m_pHost->HasPointerCapture())
        m_pHost->CapturePointer();
}

void CRenderWindow::ReleaseMouseCaptureSprite(CMessageSprite* s)
{
    if (m_bReleasingCapture)
        return;
    auto it = std::find(m_captures.begin(), m_captures.end(), s);
    if (it == m_captures.end())
        return;
    // Releasing the pointer or telling the sprite may lead back into this method. The flag makes
    // the nested call return at once, so the iterator stays valid until the erase.
    m_bReleasingCapture = true;
    // The platform's capture is given up only with the last captured sprite; the others still
    // depend on it.
    if (m_captures.size() == 1 && m_pHost && m_pHost->HasPointerCapture())
        m_pHost->ReleasePointer();
    // Removed before the sprite is told, so its handler already finds itself without the capture.
    m_captures.erase(it);
    s->OnLossMouseCapture();
    m_bReleasingCapture = false;
}

void CRenderWindow::VerifyMouseCapturesList()
{
    const wxPoint p = PointerOnCanvas();
    const std::vector<CMessageSprite*> captures = m_captures;
    for (CMessageSprite* s : captures) {
        bool release = !IsRegistered(s);
        if (!release) {
            // The mutex is held only while the geometry is read and is free again before the
            // release below calls the sprite's handler.
            wxMutexLocker lock(s->m_mutex);
            wxRect r = s->ClientToTop(wxRect(0, 0, s->m_rect.width, s->m_rect.height));
            // A sprite covering x 100 to 149 keeps its capture while the pointer is within 68 to
            // 181.
            r.Inflate(kCaptureMargin);
            release = !s->m_bVisible || !r.Contains(p);
        }
        if (release) {
            if (IsRegistered(s)) {
                ReleaseMouseCaptureSprite(s);
            } else {
                // A destroyed sprite is taken off the list directly, because
                // ReleaseMouseCaptureSprite would call into it.
                m_captures.erase(std::remove(m_captures.begin(), m_captures.end(), s),
                                 m_captures.end());
            }
        }
    }
}

void CRenderWindow::Popup(CPopupSprite* p)
{
    bool listed;
    {
        wxMutexLocker lock(m_frameLock);
        // A dialog that asks for it lies over a dimmed picture of the window
        // as it was; the frame lock keeps the render thread off the back
        // canvas meanwhile.
        const auto* dialog = (p->m_nClassID & SPRITE_MODAL) ? dynamic_cast<const CDialogSprite*>(p) : nullptr;
        // The picture is taken only when none is showing, so a second dialog keeps the one made
        // for the first instead of dimming it again.
        if (dialog && dialog->m_bDimBackground && !m_baseLayer.m_bVisible && m_baseLayer.Prepare(&m_backCanvas))
            m_baseLayer.ShowSprite(true);
        listed = std::find(m_sprites.begin(), m_sprites.end(), p) != m_sprites.end();
        if (!listed)
            m_sprites.push_back(p);
    }
    // A popup shown again while it is still closing (a menu reopened within
    // a frame) becomes the top popup again.
    if (listed)
        p->m_bClosing = false;
    if (std::find(m_popups.begin(), m_popups.end(), p) == m_popups.end())
        m_popups.push_back(p);
    p->ShowMe();
    Focus(p, false);
    // RoutePointer serves captures before popups, so one left over would keep pointer events from
    // the new popup. The sprites are not told of the loss.
    m_captures.clear();
}

void CRenderWindow::PopupMenu(CSMenu* menu, wxPoint p, bool down, bool right, CMessageSprite* owner)
{
    HideTip();
    menu->m_pOwner = owner;
    // When the items cannot be prepared nothing opens, though the tip is already hidden and the
    // owner set.
    if (!menu->PrepareItems())
        return;
    const int mh = menu->GetContentHeight(), mw = menu->GetContentWidth();
    const int W = m_nCanvasWidth, H = m_nCanvasHeight;
    // A downward menu flips up only if it does not fit below and there is more room above: with H
    // = 690, p.y = 600 and a height of 200, 90 pixels remain below, so it opens upward. A menu
    // meant to open upward does so whenever p.y is at least its height.
    const bool up = down ? (H - p.y < p.y && H - p.y < mh) : !(p.y < mh);
    const bool left = right ? W - p.x < mw : !(p.x < mw);
    menu->SetOpenDirection(p.y, up, left);
    // The sprite spans the full canvas height from y = 0; where the menu opens within it comes
    // from SetOpenDirection.
    menu->MoveSprite(left ? p.x - mw : p.x, 0, mw, H);
    Popup(menu);
}

void CRenderWindow::RemovePopup(CPopupSprite* p)
{
    // Taken off the list first, so that GetTopPopup in the next line yields the popup that
    // remains, or null, and the focus goes there.
    m_popups.remove(p);
    Focus(GetTopPopup(), false);
    m_captures.clear();
    // Makes the hit test pass over the sprite, which this method leaves in the sprite list.
    p->m_bClosing = true;
    // The dimmed picture only ever lies under a popup.
    if (m_popups.empty() && m_baseLayer.m_bVisible)
        m_baseLayer.ShowSprite(false);
}

void CRenderWindow::SortChildByZOrder()
{
    // Two locks are held here, the frame lock first; code that needs both must keep this order or
    // risk a deadlock.
    wxMutexLocker frame(m_frameLock);
    wxMutexLocker lock(m_orderLock);
    // A sprite its owner has destroyed may still be listed until the end of
    // the frame; its z-order cannot be read any more.
    m_zSorted.clear();
    std::copy_if(m_sprites.begin(), m_sprites.end(), std::back_inserter(m_zSorted),
                 [](const CSprite* s) { return IsRegistered(s); });
    if (m_zSorted.size() >= 2) {
        // Ascending, as GetSpriteUnderCursor expects. The sort is not stable, so sprites of equal
        // z-order may come out in either order.
        std::sort(m_zSorted.begin(), m_zSorted.end(),
                  [](const CSprite* a, const CSprite* b) { return CompareZOrder(a, b) < 0; });
    }
}

int CRenderWindow::CompareZOrder(const CSprite* a, const CSprite* b)
{
    // Compared as unsigned, so a negative z-order ranks above all others: -1 becomes 4294967295
    // and lies over 205.
    const uint32_t za = uint32_t(a->m_nZOrder), zb = uint32_t(b->m_nZOrder);
    return za < zb ? -1 : za > zb ? 1 : 0;
}

void CRenderWindow::ResizeChild(int w, int h)
{
    wxMutexLocker lock(m_frameLock);
    m_frame.MoveSprite(0, 0, w, h);
    m_baseLayer.MoveSprite(0, 0, w, h);
    MoveFocusRect(false);
}

void CRenderWindow::MoveFocusPos(wxPoint) {}
