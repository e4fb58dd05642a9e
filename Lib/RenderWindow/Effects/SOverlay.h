#pragma once
#include <atomic>

#include "Sprite.h"

class ISOverlayDraw;

// A layer over a view that shows either an image or what an overlay object
// (the current tool) draws. Both pointers are set by the owner on the GUI
// thread and read by the render thread, hence atomic; neither is owned.
class CSOverlay : public CSprite {
public:
    bool RenderBaseLayer(unsigned now) override;

    // Shown when set.
    std::atomic<CQuorinImage8*> m_pImage{nullptr};
    // Draws the overlay when set and no image is.
    std::atomic<ISOverlayDraw*> m_pOverlay{nullptr};
};
