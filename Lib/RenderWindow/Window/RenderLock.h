#pragma once
#include "RenderWindow.h"

// Holds a render window's frame lock for a scope, so that the render thread
// does not draw pictures that are being replaced or released. A null window
// (no main window yet, a batch, a test) locks nothing.
class CRenderLock {
public:
    explicit CRenderLock(CRenderWindow* window) : m_pWindow(window)
    {
        if (m_pWindow)
            m_pWindow->Lock(true);
    }
    ~CRenderLock()
    {
        if (m_pWindow)
            m_pWindow->Lock(false);
    }
    CRenderLock(const CRenderLock&) = delete;
    CRenderLock& operator=(const CRenderLock&) = delete;

private:
    CRenderWindow* m_pWindow;
};
