#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "RenderWindowHost.h"

class CRenderWindow;
class CRWDropTarget;
class CSMenu;
class wxMenu;
class wxZoomGestureEvent;

// Delivery of a posted sprite message on the GUI thread: a command event
// whose client data is the message's identity.
wxDECLARE_EVENT(HELP_POST_EVENT, wxCommandEvent);

// The magnification of one pinch step (positive when the fingers spread)
// from the gesture's zoom factor before and after it.
double PinchMagnification(double previousFactor, double factor);

// The platform frame of the render window: an undecorated top-level frame
// (the window's frame sprite draws border, title and buttons) that owns the
// render window, feeds it the toolkit's events and shows what the render
// thread composes. GTK draws only on the GUI thread, so the composed
// picture is kept here and painted from there. The application makes its
// main window, hands it to a new frame, calls Create, then OnInitDialog,
// then Show; its own close handler, bound to the frame, runs before the
// frame's and may veto.
class CRenderFrame : public wxFrame, public IRenderWindowHost {
public:
    // The frame has no style bits and the id -1, whatever the caller would
    // want: no native caption, border or buttons.
    CRenderFrame(std::unique_ptr<CRenderWindow> window, wxWindow* parent, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 const wxString& name = wxFrameNameStr);
    ~CRenderFrame() override;

    // The start-up of the window: toolkit handlers, resources and cursor,
    // the window's own sprites, drop target, size, scale factor and blend
    // tables. A failure of resources or sprites shows "errinit" in a message
    // box; every failure answers false.
    bool Create();
    // Render thread and timer; the application calls it after Create.
    void OnInitDialog();

    CRenderWindow* GetRenderWindow() const { return m_pWindow.get(); }
    CRWDropTarget* GetFileDropTarget() const { return m_pDropTarget; }

    // The window's own maximising and flags.
    void Maximize(bool maximize = true) override;
    bool IsMaximized() const override;
    bool IsFullScreen() const override;

    // IRenderWindowHost
    void QueueMessageEvent(const SPRITE_MES* identity) override;
    wxSize GetClientAreaSize() const override;
    bool DrawImage(const CQuorinImage8& image, const wxRect& from, wxPoint to) override;
    void PaintDeliveredPicture() override;
    wxPoint GetPointerPosition() const override;
    void CapturePointer() override;
    void ReleasePointer() override;
    bool HasPointerCapture() const override;
    void SetArrowCursor() override;
    void ProcessHelp() override;
    void QueueButtonClick(int id) override;
    void QueuePointerEvent(wxEventType type, wxPoint client) override;
    wxRect GetWindowRect() const override;
    void SetWindowRect(const wxRect& r) override;
    wxSize GetMinimumSize() const override;
    wxPoint GetPointerScreenPosition() const override;
    void SetStockCursor(wxStockCursor cursor) override;
    void SetCustomCursor(const wxCursor& cursor) override;
    void MaximizeWindow(bool on) override;
    // The platform's full-screen mode (wxFrame's own is reached as
    // wxFrame::ShowFullScreen).
    void ShowFullScreen(bool on) override;
    // Minimises the window (wxFrame's own is wxFrame::Iconize).
    void Iconize() override;
    void CloseWindow() override;
    void StartTimer(int periodMs) override;
    void RaiseWindow() override;
    void RequestClose() override;
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    bool AppendToMenuBar(CSMenu* menu, const wxString& title, CMessageSprite* owner) override;
    void ClearMenuBar() override;
    void HideMenuBar() override;
    void ShowMenuBar() override;
    bool DragFiles(const wxArrayString& paths) override;

    // A command of the menu bar: the sprite menu it came from, when that is
    // still alive, clicks the item with the command's id; the platform's
    // Quit item (wxID_EXIT) asks the window to close.
    void OnHelpMenuProcess(wxCommandEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnGestureZoom(wxZoomGestureEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    // GUI thread: repaints what the render thread delivered since the last call.
    void RefreshPicture();

    std::unique_ptr<CRenderWindow> m_pWindow;
    wxTimer m_timer;
    // Owned by the toolkit once set on the frame.
    CRWDropTarget* m_pDropTarget = nullptr;
    // Client size in window pixels, kept for the render thread.
    std::atomic<int> m_nClientWidth{0};
    std::atomic<int> m_nClientHeight{0};
    // The picture on screen, client-sized RGB, and the part of it not yet
    // repainted; the render thread writes, the GUI thread paints.
    mutable wxMutex m_pictureLock;
    wxImage m_picture;
    wxRect m_dirty;
    bool m_bRefreshQueued = false;
    // The sprite menu behind each command id of the menu bar, with its
    // registration: a command is only ever followed to a menu still alive.
    struct MenuSource {
        CSMenu* menu;
        uint32_t memID;
    };
    std::map<int, MenuSource> m_menuSources;
    // Set by HideMenuBar until ShowMenuBar: the bar's menus are greyed.
    bool m_bMenusHidden = false;
    // Zoom factor of the running pinch gesture at its last step.
    double m_dZoomFactor = 1.0;
};
