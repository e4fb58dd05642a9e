/*
 * Draws a window's border and title band, lays out the buttons in its top-right corner, and turns
 * pointer drags into moves and resizes of the host window. OnSetCursor classifies the pointer
 * position and stores the zone; OnLButtonDown starts a drag with that stored zone, OnMouseMove
 * passes it to DragRect and gives the result to the host, and EndDrag finishes. The cursor call
 * therefore has to come before the press. Button clicks come back through ProcessMessage, which
 * acts on the window or its host.
 */
#include "Frame.h"

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
// The area pages cover starts this far down.
constexpr int kPageTop = 64;
constexpr int kButtonZ = 2;

// What dragging each zone changes, and the cursor it shows.
struct ZONE_INFO {
    // The edges that move with the pointer; an edge left false stays where it is.
    bool left, right, top, bottom;
    wxStockCursor cursor; // wxCURSOR_NONE: none set
};
// Indexed by the zone number from HitZone, so the order of the rows must match its row * 4 +
// column.
constexpr ZONE_INFO kZones[11] = {
    {true, false, true, false, wxCURSOR_SIZENWSE},  // 0 top-left
    {false, false, true, false, wxCURSOR_SIZENS},   // 1 top
    {false, true, true, false, wxCURSOR_SIZENESW},  // 2 top-right
    {false, false, false, false, wxCURSOR_ARROW},   // 3 title band (moves)
    {true, false, false, false, wxCURSOR_SIZEWE},   // 4 left
    {false, false, false, false, wxCURSOR_NONE},    // 5 interior
    {false, true, false, false, wxCURSOR_SIZEWE},   // 6 right
    {false, false, false, false, wxCURSOR_NONE},    // 7 unused
    {true, false, false, true, wxCURSOR_SIZENESW},  // 8 bottom-left
    {false, false, false, true, wxCURSOR_SIZENS},   // 9 bottom
    {false, true, false, true, wxCURSOR_SIZENWSE},  // 10 bottom-right
};

bool IsResizeZone(int zone) { return zone != CFrame::kZoneTitle && zone != CFrame::kZoneInterior; }
} // namespace

// Splits the window into a 3 by 3 grid and numbers it in steps of four per row: the bottom-left
// corner is 2 * 4 + 0 = 8. Column never exceeds 2, so 3 and 7 cannot come out of the sum, which
// leaves 3 free for the title band.
int CFrame::HitZone(wxPoint p, wxSize size)
{
    const int column = p.x <= kBorder - 1 ? 0 : p.x > size.x - kBorder ? 2 : 1;
    const int row = p.y <= kBorder - 1 ? 0 : p.y > size.y - kBorder ? 2 : 1;
    const int zone = row * 4 + column;
    // Tested for the interior alone, so the sizing border wins where it overlaps the title band.
    if (zone == kZoneInterior && p.y < kTitleHeight)
        return kZoneTitle;
    return zone;
}

// Computes the new window rectangle from the present one, with P the pointer now, L the pointer at
// the previous move and grab the press point relative to the window's corner. Zones without a
// moving edge return the window unchanged.
wxRect CFrame::DragRect(int zone, const wxRect& window, wxPoint P, wxPoint L, wxSize minimum, wxPoint grab)
{
    if (zone < 0 || zone > kZoneBottomRight)
        return window;
    const ZONE_INFO& z = kZones[zone];
    const int x = window.x, y = window.y, w = window.width, h = window.height;
    wxRect r = window;
    if (zone == kZoneTitle) {
        r.x = P.x - grab.x;
        r.y = P.y - grab.y;
        return r;
    }
    // The limit is checked against the pointer, not the resulting width; past it the edge stays
    // put. The opposite edge is held fixed: with x 100, w 400, L.x 102 and P.x 90, r.x becomes 88
    // and the width 500 - 88 = 412.
    if (z.left && (x + w) - P.x > minimum.x) {
        r.x = x + (P.x - L.x);
        r.width = (x + w) - r.x;
    }
    // The top-right corner follows the pointer itself, the right edge and
    // the bottom-right corner its movement.
    if (z.right && P.x - x > minimum.x)
        r.width = zone == kZoneTopRight ? P.x - x : w + (P.x - L.x);
    if (z.top && (y + h) - P.y > minimum.y) {
        r.y = y + (P.y - L.y);
        r.height = (y + h) - r.y;
    }
    if (z.bottom && P.y - y > minimum.y)
        r.height = h + (P.y - L.y);
    return r;
}

bool CFrame::OnCreate()
{
    if (!m_title.LoadFile(CBasicImageResource::GetSkinPath("title.png")))
        return false;
    const struct {
        CSButton* button;
        unsigned id;
        const wchar_t* icon;
    } buttons[] = {
        {&m_close, kClose, L"close.png"},
        {&m_maximize, kMaximize, L"cross.png"},
        {&m_minimize, kMinimize, L"minimal.png"},
        {&m_fullScreen, kFullScreen, L"full_screen_dian.png"},
    };
    for (const auto& b : buttons) {
        // All buttons start on the same rectangle; MoveSprite spreads them out. A failure stops
        // here, with the buttons made earlier already among the children.
        if (!b.button->Create(this, nullptr, b.id, wxRect(100, 10, 21, 15), kButtonZ, nullptr, b.icon, false))
            return false;
        m_children.push_back(b.button);
    }
    return CMessageSprite::OnCreate();
}

// Keeps the buttons against the right edge, so they have to be placed again whenever the width
// changes. In full screen the one remaining button takes the corner.
void CFrame::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    if (m_bFullScreen) {
        m_fullScreen.MoveSprite(w - kButtonSide, 0, kButtonSide, kButtonSide);
        return;
    }
    m_close.MoveSprite(w - kButtonSide, 0, kButtonSide, kButtonSide);
    m_fullScreen.MoveSprite(w - 2 * kButtonSide, 0, kButtonSide, kButtonSide);
    m_maximize.MoveSprite(w - 3 * kButtonSide, 0, kButtonSide, kButtonSide);
    m_minimize.MoveSprite(w - 4 * kButtonSide, 0, kButtonSide, kButtonSide);
}

void CFrame::FullScreen(bool on)
{
    m_bFullScreen = on;
    m_fullScreen.SetIcon(on ? L"recover_dian.png" : L"full_screen_dian.png");
    for (CSButton* b : {&m_close, &m_maximize, &m_minimize}) {
        b->ShowSprite(!on);
        b->EnableButton(!on);
    }
    // The rectangle is unchanged; the call is for the button layout, which depends on the flag set
    // above.
    MoveSprite(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
}

// True when any part of rect lies outside the page area. A rectangle at y 60 with height 10 gives
// true, since it begins above 64.
bool CFrame::InValidRectangle(wxRect rect)
{
    if (!m_canvas.GetBuffer())
        return false;
    const bool inside = rect.x >= kBorder && rect.x + rect.width <= m_rect.width - kBorder && rect.y >= kPageTop
                        && rect.y + rect.height <= m_rect.height;
    return !inside;
}

bool CFrame::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    CBasicImageResource::ExpandImage(&m_canvas, &g_App.m_ImageResource.GetFrameImage(), 0, 0);
    // Blended after the frame image, which would otherwise cover it.
    CBasicImageResource::BlendImage(&m_canvas, &m_title, -1, -1, false, wxRect(), 256);
    UpdateRectangle(wxRect(), true);
    return true;
}

void CFrame::Free(bool all)
{
    {
        // The inner scope gives the mutex back before the base class's Free runs.
        wxMutexLocker lock(m_mutex);
        m_title.Free();
    }
    CSprite::Free(all);
}

bool CFrame::OnSetCursor(wxPoint p)
{
    // Leaves the stored zone frozen during a drag, so a resize begun on one edge keeps to it
    // wherever the pointer goes.
    if (m_bDragging)
        return true;
    if (CSprite* child = GetSpriteUnderCursor(p))
        return static_cast<CMessageSprite*>(child)->OnSetCursor(child->ParentToClient(p));
    const int zone = HitZone(p, m_rect.GetSize());
    const bool maximized = m_pTopWnd && m_pTopWnd->IsMaximized();
    // A maximised window offers no sizing; only the title band is noted.
    if (maximized) {
        if (zone == kZoneTitle)
            m_nZone = kZoneTitle;
        return false;
    }
    m_nZone = zone;
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (IsResizeZone(zone)) {
        if (host)
            host->SetStockCursor(kZones[zone].cursor);
        return true;
    }
    if (zone == kZoneTitle && host)
        host->SetStockCursor(wxCURSOR_ARROW);
    return false;
}

void CFrame::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnLButtonDown(child->ParentToClient(p), event);
        return;
    }
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return;
    // A maximised window is never resized: a zone stored before it was
    // maximised does nothing.
    if (m_pTopWnd->IsMaximized() && IsResizeZone(m_nZone))
        m_nZone = kZoneInterior;
    // A press in the interior starts a drag as well, but DragRect then returns the window as it
    // is.
    SetMouseCapture();
    m_bDragging = true;
    m_ptLastScreen = host->GetPointerScreenPosition();
    // The offset from the window's corner, which keeps the same point of the title band under the
    // pointer during a move.
    m_ptPress = m_ptLastScreen - host->GetWindowRect().GetPosition();
}

void CFrame::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (!m_bDragging) {
        CMessageSprite::OnMouseMove(p, event);
        return;
    }
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return;
    // Screen coordinates are needed because the window itself moves during the drag, and p would
    // shift with it.
    const wxPoint P = host->GetPointerScreenPosition();
    const wxRect r = DragRect(m_nZone, host->GetWindowRect(), P, m_ptLastScreen, host->GetMinimumSize(), m_ptPress);
    {
        wxMutexLocker lock(m_mutex);
        host->SetWindowRect(r);
    }
    // The next call reads the window rectangle already changed, so the movement must be counted
    // from here and not from the press.
    m_ptLastScreen = P;
}

void CFrame::EndDrag()
{
    ReleaseMouseCapture();
    m_bDragging = false;
}

void CFrame::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_bDragging)
        EndDrag();
    else
        CMessageSprite::OnLButtonUp(p, event);
}

void CFrame::OnEnterWindow(wxPoint p, wxMouseEvent& event)
{
    // The pointer came back after leaving the window while dragging.
    if (m_bDragging) {
        EndDrag();
        return;
    }
    if (CSprite* child = GetSpriteUnderCursor(p))
        static_cast<CMessageSprite*>(child)->OnEnterWindow(child->ParentToClient(p), event);
}

void CFrame::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnLButtonDbClk(child->ParentToClient(p), event);
        return;
    }
    // The zone is worked out afresh from p instead of using the stored one. The top sizing border
    // does not count as title band.
    if (HitZone(p, m_rect.GetSize()) == kZoneTitle && !m_bFullScreen && m_pTopWnd)
        m_pTopWnd->Maximize(!m_pTopWnd->IsMaximized());
}

bool CFrame::ProcessMessage(SpriteMesPtr mes)
{
    CRenderWindow* window = m_pTopWnd;
    wxASSERT_MSG(window, "__null != pWnd");
    IRenderWindowHost* host = window ? window->GetHost() : nullptr;
    if (mes->code == SMES_BUTTON && window) {
        switch (mes->wparam) {
        case kHelp:
            if (host)
                host->ProcessHelp();
            break;
        case kFullScreen: {
            const bool on = !window->IsFullScreen();
            window->SetFullScreen(on);
            // Switches the frame's own buttons to match the window's new state.
            FullScreen(on);
            break;
        }
        case kMinimize:
            if (host)
                host->Iconize();
            break;
        case kMaximize:
            window->Maximize(!window->IsMaximized());
            break;
        case kClose:
            if (host)
                host->CloseWindow();
            break;
        default:
            break;
        }
    }
    // Handled button messages go on to the base class too, so the frame must still exist when
    // CloseWindow returns.
    return CMessageSprite::ProcessMessage(mes);
}
