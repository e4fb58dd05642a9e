#pragma once
#include <wx/arrstr.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "SpriteMessage.h"

class CMessageSprite;
class CQuorinImage8;
class CSMenu;

// What the render window needs of the platform window that shows it. The GUI
// frame implements it; without a host the window runs headless (tests), and
// posted messages wait until DeliverPostedMessages hands them out.
class IRenderWindowHost {
public:
    virtual ~IRenderWindowHost() = default;

    // Queues the delivery event of a posted message to the GUI thread, which
    // answers it with the window's OnHelpPostMessage(identity). Any thread.
    virtual void QueueMessageEvent(const SPRITE_MES* identity) = 0;
    // Client area of the window in window pixels (render thread).
    virtual wxSize GetClientAreaSize() const = 0;
    // Draws the rectangle `from` of the image at `to` in the window, ignoring
    // alpha (render thread and repaints); false when the platform could not.
    virtual bool DrawImage(const CQuorinImage8& image, const wxRect& from, wxPoint to) = 0;
    // Puts what the render thread delivered on the screen at once (GUI
    // thread), for code that holds the GUI thread while the render thread
    // animates, such as an animated page switch.
    virtual void PaintDeliveredPicture() = 0;
    // Pointer position in client pixels.
    virtual wxPoint GetPointerPosition() const = 0;
    // The platform's mouse capture of the window.
    virtual void CapturePointer() = 0;
    virtual void ReleasePointer() = 0;
    virtual bool HasPointerCapture() const = 0;
    // Sets the arrow cursor on the window.
    virtual void SetArrowCursor() = 0;
    // Processes a help request (Alt+H) at once.
    virtual void ProcessHelp() = 0;
    // Queues the click of a button placed directly on the window to the
    // window's own handler (WM_SPM_BTNCLICKED with the id). GUI thread.
    virtual void QueueButtonClick(int id) = 0;
    // Queues a pointer event (motion, left or right button down) at a client
    // position to the window's own handlers, as if the platform had sent it:
    // a press that closed a menu goes on to what lies beneath. GUI thread.
    virtual void QueuePointerEvent(wxEventType type, wxPoint client) = 0;

    // What the window frame sprite needs to move, size and switch the
    // window (GUI thread).
    // The window's rectangle in screen pixels, and giving it a new one.
    virtual wxRect GetWindowRect() const = 0;
    virtual void SetWindowRect(const wxRect& r) = 0;
    virtual wxSize GetMinimumSize() const = 0;
    virtual wxPoint GetPointerScreenPosition() const = 0;
    // Sets a stock cursor (sizing arrows, hand, arrow) on the window.
    virtual void SetStockCursor(wxStockCursor cursor) = 0;
    // Sets a cursor of the program's own (the grabbing hand, a tool's).
    virtual void SetCustomCursor(const wxCursor& cursor) = 0;
    // On: the client area of the display showing the window; off: 1010 x
    // 690. Centred on the screen either way.
    virtual void MaximizeWindow(bool on) = 0;
    // The platform's full-screen mode, all decorations hidden.
    virtual void ShowFullScreen(bool on) = 0;
    virtual void Iconize() = 0;
    // Asks the window to close; the main window may refuse.
    virtual void CloseWindow() = 0;

    // What the window's start-up and wait cursor need (GUI thread).
    // The periodic tick that calls the window's OnTimer.
    virtual void StartTimer(int periodMs) = 0;
    // Brings the window to the front with the keyboard focus.
    virtual void RaiseWindow() = 0;
    // Queues a close request; the window closes from the event loop.
    virtual void RequestClose() = 0;
    // The platform's busy cursor; calls nest.
    virtual void BeginBusyCursor() = 0;
    virtual void EndBusyCursor() = 0;

    // The platform's menu bar mirroring sprite menus (GUI thread); its
    // commands reach the sprite menu's owner as message 11.
    // Appends the menu under the title unless the bar has that title (true
    // then); false for a menu that is not a live, registered sprite.
    virtual bool AppendToMenuBar(CSMenu* menu, const wxString& title, CMessageSprite* owner) = 0;
    virtual void ClearMenuBar() = 0;
    // Greys every menu of the bar while a modal dialog runs (a second hide
    // changes nothing), and makes them usable again.
    virtual void HideMenuBar() = 0;
    virtual void ShowMenuBar() = 0;

    // Starts a copy-only drag of the files out of the window and returns
    // when it ends; false when there was nothing to drag.
    virtual bool DragFiles(const wxArrayString& paths) = 0;
};
