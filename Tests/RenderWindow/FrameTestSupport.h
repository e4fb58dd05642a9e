#pragma once
// The real main window on the X server for tests of what the user sees and
// does: a frame whose window is ready at once, active and at its size, real
// pointer input through the X server, and the window closed afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <wx/evtloop.h>
#include <wx/uiaction.h>

#include "GuiTestEnvironment.h"
#include "RenderFrame.h"
#include "RenderWindow.h"
#include "SFadeEffect.h"
#include "ScreenTestSupport.h"

// Whether a fade effect (a dialog that closed a moment ago) is among the
// window's sprites.
inline bool IsFading(CRenderWindow* window)
{
    window->Lock(true);
    const bool found = std::any_of(window->m_sprites.begin(), window->m_sprites.end(),
                                   [](CSprite* s) { return dynamic_cast<CSFadeEffect*>(s) != nullptr; });
    window->Lock(false);
    return found;
}

// The main window's part: ready at initialisation, as the application's is.
class ReadyWindow : public CRenderWindow {
public:
    explicit ReadyWindow(bool* gone) : m_pGone(gone) {}
    ~ReadyWindow() override { *m_pGone = true; }
    void OnInitDialog() override
    {
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }

private:
    bool* m_pGone;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CRenderFrame(std::make_unique<ReadyWindow>(&windowGone), nullptr, "Dorvex");
        window = frame->GetRenderWindow();
        ASSERT_TRUE(frame->Create());
        frame->Show();
        frame->OnInitDialog();
        wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
        frame->GetEventHandler()->ProcessEvent(activate);
        ASSERT_TRUE(window->IsActive());
        ASSERT_TRUE(PumpUntil([&] { return window->GetCanvasSize().x > 400; })) << "the window never took its size";
    }
    void TearDown() override
    {
        if (frame && !windowGone) {
            frame->Close(true);
            EXPECT_TRUE(PumpUntil([&] { return windowGone; })) << "the window did not close";
        }
    }

    // Window pixels of a canvas point, and the screen point of a sprite's
    // centre.
    wxPoint OnScreen(wxPoint canvas) const
    {
        const double scale = window->GetScaleFactor();
        return wxPoint(int(canvas.x * scale), int(canvas.y * scale));
    }
    wxPoint ScreenPoint(wxPoint canvas) const { return frame->ClientToScreen(OnScreen(canvas)); }
    wxPoint CentreOf(const CSprite* s) const
    {
        const wxRect r = s->ClientToTop(wxRect(0, 0, s->m_rect.width, s->m_rect.height));
        return ScreenPoint(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }
    // A real click of the X server on a sprite.
    void ClickOn(const CSprite* s) { ClickAt(CentreOf(s)); }
    void ClickAt(wxPoint screen)
    {
        wxUIActionSimulator pointer;
        pointer.MouseMove(screen);
        PumpUntil([] { return false; }, 60);
        pointer.MouseClick();
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    CRenderFrame* frame = nullptr;
    CRenderWindow* window = nullptr;
    bool windowGone = false;
};
