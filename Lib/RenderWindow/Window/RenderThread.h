#pragma once
#include <wx/thread.h>

class CRenderWindow;

// The thread that produces every picture: at most one frame every 50 ms,
// from the moment the window is ready until the window closes and deletes it.
// The window registers it before it starts (CRenderWindow::StartRenderThread).
class CRenderThread : public wxThread {
public:
    explicit CRenderThread(CRenderWindow* window);

protected:
    ExitCode Entry() override;

private:
    CRenderWindow* m_pWindow;
};
