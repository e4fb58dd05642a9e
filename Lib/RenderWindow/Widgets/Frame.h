#pragma once
#include "MessageSprite.h"
#include "SButton.h"

// The window's own border and title band: the lowest top-level sprite,
// covering the whole window. It offers the window buttons (full screen,
// minimise, maximise, close), moves the window when the title band is
// dragged, resizes it from an edge or a corner, and maximises it on a double
// click on the title band.
class CFrame : public CMessageSprite {
public:
    // Ids of the window buttons; message 1 with the id as wparam switches.
    enum : unsigned { kHelp = 0, kFullScreen = 1, kMinimize = 2, kMaximize = 3, kClose = 4 };
    // Where a point of the frame lies: corners and edges resize, the title
    // band moves the window, the interior does nothing.
    enum : int {
        kZoneTopLeft = 0, kZoneTop = 1, kZoneTopRight = 2, kZoneTitle = 3, kZoneLeft = 4, kZoneInterior = 5,
        kZoneRight = 6, kZoneBottomLeft = 8, kZoneBottom = 9, kZoneBottomRight = 10
    };
    static constexpr int kBorder = 8;
    static constexpr int kTitleHeight = 32;
    static constexpr int kButtonSide = 25;

    // Loads "title.png" from the skin folder and creates the buttons.
    bool OnCreate() override;
    using CSprite::MoveSprite;
    // Places the buttons at the top right.
    void MoveSprite(int x, int y, int w, int h) override;
    // False for blocks wholly inside the area that pages cover.
    bool InValidRectangle(wxRect rect) override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnEnterWindow(wxPoint p, wxMouseEvent& event) override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    // Full-screen mode shows only the full-screen button, with the restore
    // icon.
    void FullScreen(bool on);

    // The zone of p in a frame of the given size.
    static int HitZone(wxPoint p, wxSize size);
    // The window rectangle after a drag step in zone: pointer now at P and
    // last at L (screen pixels); grab is where the pointer held the window
    // (its offset from the window's corner). No edge comes closer to the
    // opposite one than the minimum size.
    static wxRect DragRect(int zone, const wxRect& window, wxPoint P, wxPoint L, wxSize minimum, wxPoint grab);

    CQuorinImage8 m_title;
    CSButton m_close;
    CSButton m_maximize;
    CSButton m_minimize;
    CSButton m_fullScreen;
    int m_nZone = kZoneInterior;
    bool m_bDragging = false;
    bool m_bFullScreen = false;
    // The pointer's offset from the window's corner at the press, in screen
    // pixels, and the pointer at the press and after every drag step.
    wxPoint m_ptPress;
    wxPoint m_ptLastScreen;

private:
    void EndDrag();
};
