#include "RenderThread.h"

#include <cstdint>

#include <wx/time.h>

#include "RenderWindow.h"

namespace {
constexpr uint32_t kFramePeriodMs = 50;
constexpr unsigned kReadyPollMs = 100;

uint32_t Clock() { return uint32_t(wxGetUTCTimeMillis().GetValue()); }
} // namespace

CRenderThread::CRenderThread(CRenderWindow* window)
    : wxThread(wxTHREAD_JOINABLE), m_pWindow(window)
{
}

wxThread::ExitCode CRenderThread::Entry()
{
    // A window that closes before it was ever ready still stops the thread.
    while (!m_pWindow->IsReady() && !TestDestroy())
        Sleep(kReadyPollMs);
    while (!TestDestroy()) {
        const uint32_t t0 = Clock();
        m_pWindow->RenderOneTime(t0);
        // Unsigned difference: the 32-bit wrap of the clock does not stall.
        const uint32_t elapsed = Clock() - t0;
        if (elapsed < kFramePeriodMs)
            Sleep(kFramePeriodMs - elapsed);
    }
    m_pWindow->UnRegisterThread(this);
    return nullptr;
}
