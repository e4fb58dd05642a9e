#pragma once
#include <wx/gdicmn.h>

#include "SpriteMessage.h"

class CQuorinImage8;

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

    // Platform services of a window on screen; a host without a screen
    // (tests, benchmarks) has none and ignores the calls.
    // The periodic tick that calls the window's OnTimer (GUI thread).
    virtual void StartTimer(int /*periodMs*/) {}
    // Brings the window to the front with the keyboard focus.
    virtual void RaiseWindow() {}
    // Queues a close request; the window closes from the event loop.
    virtual void RequestClose() {}
    // The platform's busy cursor; calls nest.
    virtual void BeginBusyCursor() {}
    virtual void EndBusyCursor() {}
    // Maximized: the size of the client area of the display showing the
    // window; otherwise the normal size. Centred on the screen either way.
    virtual void PlaceWindow(bool /*maximized*/) {}
    // The platform's full-screen mode, every decoration hidden.
    virtual void ShowWindowFullScreen(bool /*on*/) {}
};
