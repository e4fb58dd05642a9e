#pragma once
#include "RenderWindow.h"

// Shows a render window's busy indicator for a scope. A null window (no
// main window yet, a batch, a test) shows nothing.
class CWaitCursor {
public:
    explicit CWaitCursor(CRenderWindow* window) : m_pWindow(window)
    {
        if (m_pWindow)
            m_pWindow->BeginWaitCursor(wxRect());
    }
    ~CWaitCursor()
    {
        if (m_pWindow)
            m_pWindow->EndWaitCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CRenderWindow* m_pWindow;
};

// Runs work under the main window's busy indicator and gives its result.
template <class Work>
auto UnderWaitCursor(const Work& work)
{
    CWaitCursor wait(g_pMainWindow);
    return work();
}
