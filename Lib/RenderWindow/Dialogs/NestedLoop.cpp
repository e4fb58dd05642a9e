/*
 * Pumps events for a modal sprite inside the caller's own stack frame, asking done before every
 * step, so a done that already holds dispatches nothing.
 */
#include "NestedLoop.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace {
constexpr int kLoopSleepMs = 10;
} // namespace

void RunNestedLoop(const std::function<bool()>& done)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (!done()) {
        if (loop.Pending()) {
            loop.Dispatch();
        } else {
            wxTheApp->ProcessPendingEvents();
            loop.ProcessIdle();
        }
        wxMilliSleep(kLoopSleepMs);
    }
}
