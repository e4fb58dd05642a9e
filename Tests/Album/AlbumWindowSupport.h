#pragma once
// The real main window for the album's widgets: a frame on the X server
// whose render window is ready at once, with the thumbnail loaders running.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "RenderFrame.h"
#include "RenderWindow.h"
#include "ScreenTestSupport.h"

class ReadyWindow : public CRenderWindow {
public:
    void OnInitDialog() override
    {
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }
};

// Opens the frame and hands the GUI thread's loop to the test; the frame
// closes with the object.
class AlbumFrame {
public:
    // make (may be empty) builds a frame of the test's own around the window.
    using MakeFrame = std::function<CRenderFrame*(std::unique_ptr<CRenderWindow> window)>;
    explicit AlbumFrame(const MakeFrame& make = {}) : m_active(&m_loop)
    {
        std::unique_ptr<CRenderWindow> ready = std::make_unique<ReadyWindow>();
        frame = make ? make(std::move(ready)) : new CRenderFrame(std::move(ready), nullptr, "Dorvex");
        created = frame->Create();
        window = frame->GetRenderWindow();
    }
    ~AlbumFrame()
    {
        frame->Close(true);
        EXPECT_TRUE(PumpUntil([] { return g_pMainWindow == nullptr && wxTopLevelWindows.empty(); }))
            << "the window did not close";
    }
    // Shows the frame once its sprites are in place.
    void Show()
    {
        frame->Show();
        frame->OnInitDialog();
        wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
        frame->GetEventHandler()->ProcessEvent(activate);
    }
    // A real click of the X server at a point of a sprite (its own
    // coordinates).
    void ClickAt(const CSprite& sprite, wxPoint p)
    {
        const wxPoint top = sprite.ClientToTop(p);
        const double scale = window->GetScaleFactor();
        wxUIActionSimulator pointer;
        pointer.MouseMove(frame->ClientToScreen(wxPoint(int(top.x * scale), int(top.y * scale))));
        PumpUntil([] { return false; }, 60);
        pointer.MouseClick();
    }
    void ClickOn(const CSprite& sprite) { ClickAt(sprite, wxPoint(sprite.m_rect.width / 2, sprite.m_rect.height / 2)); }
    AlbumFrame(const AlbumFrame&) = delete;
    AlbumFrame& operator=(const AlbumFrame&) = delete;

    CRenderFrame* frame = nullptr;
    CRenderWindow* window = nullptr;
    bool created = false;

private:
    wxGUIEventLoop m_loop;
    wxEventLoopActivator m_active;
};

// Saves a sprite with everything on it, as the window composes it, as PNG.
inline bool SaveComposed(CSprite& sprite, const char* file)
{
    CQuorinImage8 canvas;
    if (!canvas.Create(unsigned(sprite.m_rect.width), unsigned(sprite.m_rect.height)))
        return false;
    sprite.OnRender(1);
    sprite.MergeBlock(&canvas, 0, 0, sprite.m_rect.width, sprite.m_rect.height, false, sprite.m_rect);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    return canvas.ConvertToImage(image, false) && image.SaveFile(file, wxBITMAP_TYPE_PNG);
}
