/*
 * Connects the toolkit's window with the render window it owns. Input events bound in the
 * constructor go straight to the render window, while its requests come back through the host
 * methods. Pictures take a path of their own: DrawImage copies them into a client-sized RGB image
 * under m_pictureLock and collects the changed area, RefreshPicture invalidates that area on the
 * GUI thread, and OnPaint draws it from the kept image. Closing and destruction both stop the
 * timer and detach the drop target before the render window is shut down.
 */
#include "RenderFrame.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "MemIDList.h"
#include "MessageSprite.h"
#include "QuorinApplication.h"
#include "RWDropTarget.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMenu.h"

wxDEFINE_EVENT(HELP_POST_EVENT, wxCommandEvent);

namespace {
constexpr int kTimerId = 99;
const wxSize kMinimumSize(1010, 690);
} // namespace

double PinchMagnification(double previousFactor, double factor)
{
    if (previousFactor <= 0.0 || factor <= 0.0)
        return 0.0;
    // The factors count from the start of the gesture, so each step is the ratio to the one
    // before: 1.0 to 1.2 gives 0.2, then 1.2 to 1.5 gives 0.25. A factor that is not positive
    // yields 0, which means no zoom.
    return factor / previousFactor - 1.0;
}

CRenderFrame::CRenderFrame(std::unique_ptr<CRenderWindow> window, wxWindow* parent,
                           const wxString& title, const wxPoint& pos, const wxSize& size,
                           const wxString& name)
    : wxFrame(parent, wxID_ANY, title, pos, size, 0, name), m_pWindow(std::move(window)),
      m_timer(this, kTimerId)
{
    m_pWindow->SetHost(this);
    // The size is cached in atomics because the render thread asks for it through
    // GetClientAreaSize; OnSize keeps it current from here on.
    const wxSize client = GetClientSize();
    m_nClientWidth = client.x;
    m_nClientHeight = client.y;
    EnableTouchEvents(wxTOUCH_ZOOM_GESTURE);

    // The handlers keep this raw pointer, which holds because the window is released only in the
    // frame's destructor.
    CRenderWindow* w = m_pWindow.get();
    Bind(wxEVT_PAINT, &CRenderFrame::OnPaint, this);
    // The picture covers the whole client area; the platform never clears it.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &CRenderFrame::OnSize, this);
    Bind(wxEVT_ACTIVATE, &CRenderFrame::OnActivate, this);
    Bind(wxEVT_SET_CURSOR, &CRenderFrame::OnSetCursor, this);
    Bind(wxEVT_TIMER, [w](wxTimerEvent&) { w->OnTimer(); }, kTimerId);
    Bind(wxEVT_MOUSEWHEEL, &CRenderWindow::OnMouseWheel, w);
    Bind(wxEVT_MOTION, &CRenderWindow::OnMouseMove, w);
    Bind(wxEVT_LEFT_DOWN, &CRenderWindow::OnLButtonDown, w);
    Bind(wxEVT_LEFT_UP, &CRenderWindow::OnLButtonUp, w);
    Bind(wxEVT_LEFT_DCLICK, &CRenderWindow::OnLButtonDblClk, w);
    Bind(wxEVT_RIGHT_DOWN, &CRenderWindow::OnRButtonDown, w);
    Bind(wxEVT_RIGHT_UP, &CRenderWindow::OnRButtonUp, w);
    Bind(wxEVT_ENTER_WINDOW, &CRenderWindow::OnEnterWindow, w);
    Bind(wxEVT_TRACKPADZOOM, &CRenderWindow::OnTrackZoom, w);
    Bind(wxEVT_GESTURE_ZOOM, &CRenderFrame::OnGestureZoom, this);
    Bind(wxEVT_CHAR, &CRenderWindow::OnChar, w);
    Bind(wxEVT_KEY_DOWN, &CRenderWindow::OnKeyDown, w);
    Bind(wxEVT_KEY_UP, &CRenderWindow::OnKeyUp, w);
    Bind(wxEVT_MENU_OPEN, &CRenderWindow::OnMenuBarPopup, w);
    Bind(wxEVT_MENU, &CRenderFrame::OnHelpMenuProcess, this);
    Bind(wxEVT_UPDATE_UI, [this, w](wxUpdateUIEvent& event) {
        // Only the items of the menu bar ask the sprites.
        if (event.GetId() == GetId() || !w->OnUpdateMenu(event))
            event.Skip();
    });
    // The toolkit asserts when a window that captured the mouse leaves this event unhandled, so an
    // empty handler takes it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_CLOSE_WINDOW, &CRenderFrame::OnCloseWindow, this);
    Bind(HELP_POST_EVENT, [w](wxCommandEvent& event) {
        w->OnHelpPostMessage(static_cast<const SPRITE_MES*>(event.GetClientData()));
    });
}

CRenderFrame::~CRenderFrame()
{
    // A frame destroyed without closing still stops the threads before the
    // window they draw into goes.
    m_timer.Stop();
    // The toolkit deletes the drop target in the base class destructor, after this body, so it
    // still exists here.
    if (m_pDropTarget)
        m_pDropTarget->SetWindow(nullptr);
    m_pWindow->DeleteRegisteredThreads();
    m_pWindow->SetHost(nullptr);
    m_pWindow.reset();
}

bool CRenderFrame::Create()
{
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    // From here on only fatal messages pass the log, which keeps the toolkit's own error and
    // warning boxes off the screen.
    wxLog::SetLogLevel(wxLOG_FatalError);

    SetBackgroundStyle(wxBG_STYLE_COLOUR);
    SetBackgroundColour(*wxBLACK);
    g_pMainWindow = m_pWindow.get();

    // The order matters: the sprites are made only when the resources have loaded, and
    // g_pMainWindow is already set while both calls run.
    if (!g_App.Init(m_pWindow->GetSkinName()) || !m_pWindow->CreateOwnSprites()) {
        wxMessageBox(g_App.m_StringTab.Str("errinit"), "Message", wxOK | wxCENTRE);
        return false;
    }

    m_pDropTarget = new CRWDropTarget(m_pWindow.get());
    SetDropTarget(m_pDropTarget);

    SetMinSize(kMinimumSize);
    Maximize(true);
    m_pWindow->SetDisplayResolution(wxGetDisplayPPI().x);

    if (!m_pWindow->Create()) {
        // The close is only queued, so the caller receives its false before the frame starts to
        // go.
        RequestClose();
        return false;
    }
    return true;
}

void CRenderFrame::OnInitDialog() { m_pWindow->OnInitDialog(); }

void CRenderFrame::Maximize(bool maximize) { m_pWindow->Maximize(maximize); }

bool CRenderFrame::IsMaximized() const { return m_pWindow->IsMaximized(); }

bool CRenderFrame::IsFullScreen() const { return m_pWindow->IsFullScreen(); }

void CRenderFrame::QueueMessageEvent(const SPRITE_MES* identity)
{
    // QueueEvent takes ownership of the event and may be called from any thread; the handler then
    // runs on the GUI thread.
    auto* event = new wxCommandEvent(HELP_POST_EVENT, GetId());
    // The identity is only compared, never followed, by the delivery.
    event->SetClientData(const_cast<SPRITE_MES*>(identity));
    QueueEvent(event);
}

wxSize CRenderFrame::GetClientAreaSize() const
{
    return wxSize(m_nClientWidth, m_nClientHeight);
}

bool CRenderFrame::DrawImage(const CQuorinImage8& image, const wxRect& from, wxPoint to)
{
    if (!image.GetBuffer())
        return false;
    wxRect src = from.Intersect(wxRect(0, 0, int(image.m_nWidth), int(image.m_nHeight)));
    const wxSize client = GetClientAreaSize();
    if (src.IsEmpty() || client.x <= 0 || client.y <= 0)
        return false;

    wxMutexLocker lock(m_pictureLock);
    // A changed client size replaces the picture with a black one. Its former content is lost, so
    // the whole area is marked for repainting and not just the part drawn now.
    if (!m_picture.IsOk() || m_picture.GetSize() != client) {
        if (!m_picture.Create(client, true))
            return false;
        m_dirty = wxRect(client);
    }
    // Clip the target to the picture and move the source with it.
    wxRect dst(to, src.GetSize());
    dst.Intersect(wxRect(client));
    // A target wholly outside the picture is no failure; there is just nothing to copy.
    if (dst.IsEmpty())
        return true;
    // With to.x = -10 and a source 50 wide, dst becomes x 0 and width 40, and the source starts 0
    // - (-10) = 10 pixels further right.
    src.x += dst.x - to.x;
    src.y += dst.y - to.y;

    unsigned char* rgb = m_picture.GetData();
    for (int row = 0; row < dst.height; ++row) {
        const CPixel8* in = image.GetRow(unsigned(src.y + row)) + src.x;
        // The rows of a wxImage are packed without padding, three bytes a pixel. The products are
        // taken in size_t to keep a large picture from overflowing int.
        unsigned char* out = rgb + (size_t(dst.y + row) * size_t(client.x) + size_t(dst.x)) * 3;
        for (int x = 0; x < dst.width; ++x, ++in, out += 3) {
            out[0] = in->r;
            out[1] = in->g;
            out[2] = in->b;
        }
    }
    m_dirty = m_dirty.IsEmpty() ? dst : m_dirty.Union(dst);
    // Many deliveries share one queued refresh: while the flag is set, a further draw only widens
    // m_dirty. The refresh goes through CallAfter because the frame may be invalidated only on the
    // GUI thread.
    if (!m_bRefreshQueued) {
        m_bRefreshQueued = true;
        CallAfter(&CRenderFrame::RefreshPicture);
    }
    return true;
}

void CRenderFrame::RefreshPicture()
{
    wxRect dirty;
    {
        // The area and the flag are cleared under one lock. A delivery that comes later therefore
        // sees the flag down and queues its own refresh, and no change is left unpainted.
        // RefreshRect itself runs with the lock released.
        wxMutexLocker lock(m_pictureLock);
        dirty = m_dirty;
        m_dirty = wxRect();
        m_bRefreshQueued = false;
    }
    if (!dirty.IsEmpty())
        RefreshRect(dirty, false);
}

void CRenderFrame::PaintDeliveredPicture()
{
    // A client DC draws at once, without waiting for a paint event.
    wxClientDC dc(this);
    wxMutexLocker lock(m_pictureLock);
    if (!m_picture.IsOk())
        return;
    // A refresh still queued finds nothing left to do.
    const wxRect r = m_dirty.Intersect(wxRect(m_picture.GetSize()));
    m_dirty = wxRect();
    if (!r.IsEmpty())
        dc.DrawBitmap(wxBitmap(m_picture.GetSubImage(r)), r.GetPosition());
}

void CRenderFrame::OnPaint(wxPaintEvent&)
{
    // The paint DC is made even when there is no picture yet, since the toolkit requires one in
    // each paint handler; without it some platforms keep sending paint events.
    wxPaintDC dc(this);
    wxMutexLocker lock(m_pictureLock);
    if (!m_picture.IsOk())
        return;
    // The area comes from the platform and not from m_dirty, so parts uncovered by another window
    // are also restored from the kept picture. It is the bounding box of the region, which may
    // include pixels that did not need drawing.
    wxRect r = GetUpdateRegion().GetBox();
    r.Intersect(wxRect(m_picture.GetSize()));
    if (!r.IsEmpty())
        dc.DrawBitmap(wxBitmap(m_picture.GetSubImage(r)), r.GetPosition());
}

void CRenderFrame::OnSize(wxSizeEvent& event)
{
    // The picture is not resized here; the next DrawImage notices the new size and replaces it.
    const wxSize client = GetClientSize();
    m_nClientWidth = client.x;
    m_nClientHeight = client.y;
    event.Skip();
}

void CRenderFrame::OnActivate(wxActivateEvent& event)
{
    m_pWindow->OnActivate(event.GetActive());
    // The key handlers are bound to the frame, so it needs the focus for them to be called.
    if (event.GetActive())
        SetFocus();
    event.Skip();
}

void CRenderFrame::OnSetCursor(wxSetCursorEvent& event)
{
    // What the sprites set on the frame is what the platform shows.
    if (m_pWindow->OnSetCursor())
        event.SetCursor(GetCursor());
    else
        event.Skip();
}

void CRenderFrame::OnGestureZoom(wxZoomGestureEvent& event)
{
    if (event.IsGestureStart())
        m_dZoomFactor = 1.0;
    const double factor = event.GetZoomFactor();
    // The pinch is turned into the trackpad event that other platforms send, so both arrive at the
    // same handler. Gesture events carry no modifier keys, so their state is read from the
    // keyboard.
    wxMouseEvent zoom(wxEVT_TRACKPADZOOM);
    const wxMouseState state = wxGetMouseState();
    zoom.SetShiftDown(state.ShiftDown());
    zoom.SetControlDown(state.ControlDown());
    zoom.SetAltDown(state.AltDown());
    zoom.SetMetaDown(state.MetaDown());
    zoom.SetPosition(event.GetPosition());
    zoom.SetId(GetId());
    zoom.SetEventObject(this);
    zoom.m_magnification = float(PinchMagnification(m_dZoomFactor, factor));
    // Kept as the base of the next step; the end of a gesture resets it, as its start does.
    m_dZoomFactor = event.IsGestureEnd() ? 1.0 : factor;
    GetEventHandler()->ProcessEvent(zoom);
}

void CRenderFrame::OnCloseWindow(wxCloseEvent&)
{
    // A sprite under the pointer may hold the mouse; a window must not go
    // while it is captured.
    if (HasCapture())
        ReleaseMouse();
    m_timer.Stop();
    if (m_pDropTarget)
        m_pDropTarget->SetWindow(nullptr);
    m_pWindow->OnClose();
    // Destroy defers the deletion of a top-level window until pending events are handled, so the
    // destructor runs later and repeats the stop and the detaching, which does no harm.
    Destroy();
}

wxPoint CRenderFrame::GetPointerPosition() const { return ScreenToClient(wxGetMousePosition()); }

void CRenderFrame::CapturePointer() { CaptureMouse(); }

void CRenderFrame::ReleasePointer() { ReleaseMouse(); }

bool CRenderFrame::HasPointerCapture() const { return HasCapture(); }

void CRenderFrame::SetArrowCursor() { SetCursor(*wxSTANDARD_CURSOR); }

void CRenderFrame::ProcessHelp()
{
    wxHelpEvent help(wxEVT_HELP, GetId());
    help.SetEventObject(this);
    GetEventHandler()->ProcessEvent(help);
}

void CRenderFrame::StartTimer(int periodMs) { m_timer.Start(periodMs); }

void CRenderFrame::RaiseWindow()
{
    Raise();
    SetFocus();
}

void CRenderFrame::RequestClose()
{
    // Queued so that the caller finishes first. The false lets a close handler veto it.
    CallAfter([this] { Close(false); });
}

void CRenderFrame::BeginBusyCursor() { wxBeginBusyCursor(wxHOURGLASS_CURSOR); }

void CRenderFrame::EndBusyCursor()
{
    // Ending a busy cursor that was never begun would trip an assertion in the toolkit.
    if (wxIsBusy())
        wxEndBusyCursor();
}

wxRect CRenderFrame::GetWindowRect() const { return GetScreenRect(); }

void CRenderFrame::SetWindowRect(const wxRect& r) { SetSize(r, wxSIZE_AUTO); }

wxSize CRenderFrame::GetMinimumSize() const { return GetMinSize(); }

wxPoint CRenderFrame::GetPointerScreenPosition() const { return wxGetMousePosition(); }

void CRenderFrame::SetStockCursor(wxStockCursor cursor) { SetCursor(wxCursor(cursor)); }

void CRenderFrame::SetCustomCursor(const wxCursor& cursor) { SetCursor(cursor); }

void CRenderFrame::MaximizeWindow(bool on)
{
    // A window that lies on no display gives wxNOT_FOUND, and display 0 stands in.
    const int index = wxDisplay::GetFromWindow(this);
    const wxDisplay display(index == wxNOT_FOUND ? 0u : unsigned(index));
    // Only the size changes, to the display's area without task bars or to the minimum of 1010 x
    // 690. The size from before maximising is not brought back here.
    SetSize(on ? display.GetClientArea().GetSize() : kMinimumSize);
    CentreOnScreen(wxBOTH);
}

void CRenderFrame::ShowFullScreen(bool on) { wxFrame::ShowFullScreen(on, wxFULLSCREEN_ALL); }

void CRenderFrame::Iconize()
{
    // Restoring first makes the request to minimise a real change of state, whatever the frame was
    // before.
    wxFrame::Iconize(false);
    wxFrame::Iconize(true);
}

void CRenderFrame::CloseWindow() { Close(false); }

void CRenderFrame::QueueButtonClick(int id)
{
    auto* event = new wxCommandEvent(WM_SPM_BTNCLICKED, 0);
    // The button's id travels in the event's integer; the event's own id is 0.
    event->SetInt(id);
    QueueEvent(event);
}

void CRenderFrame::QueuePointerEvent(wxEventType type, wxPoint client)
{
    auto* event = new wxMouseEvent(type);
    event->SetPosition(client);
    event->SetId(GetId());
    event->SetEventObject(this);
    // The button state follows from the type: a press reports its button as down, while a release
    // or a move reports both as up.
    event->SetLeftDown(type == wxEVT_LEFT_DOWN);
    event->SetRightDown(type == wxEVT_RIGHT_DOWN);
    QueueEvent(event);
}

bool CRenderFrame::AppendToMenuBar(CSMenu* menu, const wxString& title, CMessageSprite* owner)
{
    wxASSERT(menu);
    if (!menu || !g_MemID.IsMemValid(menu->m_nMemID, menu))
        return false;
    wxMenuBar* bar = GetMenuBar();
    // A title already in the bar counts as success, and the menu is neither converted nor added a
    // second time.
    if (bar && bar->FindMenu(title) != wxNOT_FOUND)
        return true;
    std::map<int, CSMenu*> sources;
    wxMenu* native = menu->ConvertToWxMenu(owner, sources);
    if (!bar)
        bar = new wxMenuBar;
    bar->Append(native, title);
    // A menu added while the bar is hidden is greyed like the others, and ShowMenuBar enables it
    // together with them.
    if (m_bMenusHidden)
        bar->EnableTop(bar->GetMenuCount() - 1, false);
    for (const auto& source : sources)
        m_menuSources[source.first] = MenuSource{source.second, source.second->m_nMemID};
    // A new bar is attached only after its first menu is in it.
    if (GetMenuBar() != bar)
        SetMenuBar(bar);
    return true;
}

void CRenderFrame::ClearMenuBar()
{
    wxMenuBar* bar = GetMenuBar();
    // Setting null detaches the bar without deleting it, so the deletion falls to this method. The
    // sources go too, as their command ids have no items any more.
    SetMenuBar(nullptr);
    delete bar;
    m_menuSources.clear();
}

void CRenderFrame::HideMenuBar()
{
    // The menus are greyed rather than taken off: an emptied bar changes
    // height on some desktops, which moves the whole picture under the
    // pointer just as the dialog opens.
    m_bMenusHidden = true;
    if (wxMenuBar* bar = GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            bar->EnableTop(i, false);
}

void CRenderFrame::ShowMenuBar()
{
    m_bMenusHidden = false;
    if (wxMenuBar* bar = GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            bar->EnableTop(i, true);
}

bool CRenderFrame::DragFiles(const wxArrayString& paths)
{
    if (paths.empty())
        return false;
    wxFileDataObject data;
    for (const wxString& p : paths)
        data.AddFile(p);
    wxDropSource source(data, this);
    // The call blocks until the drag ends, so the local data object lives long enough. Its result
    // is ignored: true means that a drag took place, not that something accepted the files.
    source.DoDragDrop(wxDrag_CopyOnly);
    return true;
}

void CRenderFrame::OnHelpMenuProcess(wxCommandEvent& event)
{
    const auto it = m_menuSources.find(event.GetId());
    if (it == m_menuSources.end()) {
        // The platform's Quit item asks to close; the main window may refuse.
        if (event.GetId() == wxID_EXIT)
            Close(false);
        else
            event.Skip();
        return;
    }
    const MenuSource source = it->second;
    // The sprite menu may have gone since its items were put in the bar; the command is then
    // dropped.
    if (!g_MemID.IsMemValid(source.memID, source.menu))
        return;
    const int index = source.menu->FindItem(nullptr, unsigned(event.GetId()));
    // The item is looked up by its id at the time of the click, as its index may have changed
    // since the conversion; a negative index means it is no longer there.
    if (index >= 0)
        source.menu->OnClick(index);
}
