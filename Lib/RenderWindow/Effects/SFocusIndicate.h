#pragma once
#include <atomic>

#include "Sprite.h"

// The keyboard-focus marker of the render window: the window moves it over
// the focus and sets its alpha (255 after keyboard navigation, 32 after a
// click, 0 over a popup); it then fades to 32 and hides when its owner is
// gone or hidden.
class CSFocusIndicate : public CSprite {
public:
    using CSprite::MoveSprite;
    // Full alpha again; the area it leaves is marked before the move.
    void MoveSprite(int x, int y, int w, int h) override;
    // Loads the marker "kbd.png".
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;

    // Draws the marker at (1, 1) when r is larger than 40 x 40; smaller
    // focus areas get none.
    void FocusRectangle(wxRect r);

    CQuorinImage8 m_marker;
    // The sprite with the keyboard focus; set by the window, read by the
    // render thread.
    std::atomic<CSprite*> m_pOwner{nullptr};
};
