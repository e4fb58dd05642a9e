#pragma once
#include <atomic>

#include "DialogControl.h"

// Base of the controls that fade up while the pointer is over them and back
// down when it leaves. Alpha 0 means the fade has not started yet.
class CMoveOverSprite : public CDialogControl {
public:
    CMoveOverSprite() { m_nAlpha = 0; }

    // Forwards the move to the child under p, then notes whether the pointer
    // is over the sprite, holding the mouse while it is.
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    // One fade step: alpha moves a third of the way toward the hover or the
    // idle alpha. True, with the sprite marked, when it changed.
    bool RenderBaseLayer(unsigned now) override;

    int m_nIdleAlpha = 192;
    int m_nHoverAlpha = 255;
    std::atomic<bool> m_bPointerOver{false};
};
