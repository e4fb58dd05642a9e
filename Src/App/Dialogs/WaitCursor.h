#pragma once
#include "RenderWindow.h"

// Runs work under the main window's busy indicator and gives its result.
template <class Work>
auto UnderWaitCursor(const Work& work)
{
    if (g_pMainWindow)
        g_pMainWindow->BeginWaitCursor(wxRect());
    const auto result = work();
    if (g_pMainWindow)
        g_pMainWindow->EndWaitCursor();
    return result;
}
