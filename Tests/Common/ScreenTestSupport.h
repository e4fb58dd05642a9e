#pragma once
// Helpers of the tests that look at the real window on the X server.
#include <chrono>
#include <cstdlib>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

// Runs the GUI thread's events until done() holds; false after the time-out.
template <class Done>
bool PumpUntil(Done done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxMilliSleep(5);
    }
}

// The client area of the frame as the X server holds it. (A screen context
// of GTK 3 answers a picture taken once, so the window's own is read.)
inline wxImage Screenshot(wxWindow* w)
{
    const wxSize size = w->GetClientSize();
    wxBitmap bitmap(size, 24);
    {
        wxClientDC client(w);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return bitmap.ConvertToImage();
}

inline bool Near(const wxImage& image, wxPoint p, int r, int g, int b)
{
    if (!wxRect(image.GetSize()).Contains(p))
        return false;
    return std::abs(image.GetRed(p.x, p.y) - r) <= 2 && std::abs(image.GetGreen(p.x, p.y) - g) <= 2
           && std::abs(image.GetBlue(p.x, p.y) - b) <= 2;
}

