#pragma once

class CQuorinImage8;

// What an editing or extraction tool draws over the picture. The overlay
// sprite holding it calls OnRender on the render thread, under the overlay's
// mutex, whenever the overlay is redrawn: canvas is the overlay's own canvas,
// already cleared to transparent and of the overlay's size; now is the frame
// time in milliseconds. The result is not used. The overlay does not own the
// object; its owner keeps it alive while it is set and clears it first.
class ISOverlayDraw {
public:
    virtual ~ISOverlayDraw() = default;
    virtual bool OnRender(CQuorinImage8* canvas, unsigned now) = 0;
};
