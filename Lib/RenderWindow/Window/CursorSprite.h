#pragma once
#include <atomic>

#include "SOverlay.h"

// A software cursor: an overlay showing a cursor image with its hot spot at
// the pointer. An image that is not refreshed for 30 frames (about 1.5 s)
// disappears.
class CCursorSprite : public CSOverlay {
public:
    static constexpr int kIdleFrames = 30;

    bool RenderBaseLayer(unsigned now) override;

    // Shows image (null hides the cursor) with hotSpot at the pointer. Any
    // image restarts the idle count, also the one already shown.
    void SetCursor(CQuorinImage8* image, wxPoint hotSpot);
    // Puts the hot spot at p (parent coordinates); nothing without image.
    void MoveCursor(wxPoint p);

    wxPoint m_ptHotSpot;
    // Frames rendered since the last SetCursor with an image.
    std::atomic<int> m_nIdleFrames{0};
};
