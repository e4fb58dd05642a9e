#pragma once
// Playing the user of a modal dialog that the code under test opens itself
// (a message box, a prompt): the script runs on the GUI thread, inside the
// dialog's own loop, once the dialog is up.
#include <functional>

#include <wx/timer.h>

#include "DialogSprite.h"
#include "RenderWindow.h"

// End codes with which the helper ends a dialog its script left running.
constexpr int kModalTimedOut = -101;

// Polls every 20 ms for the main window's top popup to be a shown dialog of
// class D; runs the script once on it. A dialog of that class still up after
// the time limit is ended with kModalTimedOut, so that a failed script never
// hangs the test program. Start it before the call that opens the dialog.
template <class D>
class ModalScript : public wxTimer {
public:
    explicit ModalScript(std::function<void(D&)> script, int limitMs = 60000)
        : m_script(std::move(script)), m_nLimitMs(limitMs)
    {
        Start(20);
    }
    ~ModalScript() override { Stop(); }

    void Notify() override
    {
        D* dialog = g_pMainWindow ? dynamic_cast<D*>(g_pMainWindow->GetTopPopup()) : nullptr;
        if (!dialog || !dialog->m_bVisible || dialog->GetEndCode() != 0)
            return;
        if (!m_bRan) {
            m_bRan = true;
            m_script(*dialog);
            return;
        }
        m_nWaitedMs += 20;
        if (m_nWaitedMs > m_nLimitMs)
            dialog->EndDialog(kModalTimedOut);
    }

    bool Ran() const { return m_bRan; }

private:
    std::function<void(D&)> m_script;
    int m_nLimitMs;
    int m_nWaitedMs = 0;
    bool m_bRan = false;
};
