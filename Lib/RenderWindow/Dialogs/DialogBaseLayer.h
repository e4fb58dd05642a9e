#pragma once
#include "MessageSprite.h"

// The dimmed picture of the window shown beneath modal dialogs that ask for
// it. It draws nothing itself: its canvas is the picture Prepare made.
class CDialogBaseLayer : public CMessageSprite {
public:
    bool OnRender(unsigned now) override;

    // The canvas := a half-bright grey, opaque copy of picture (the window's
    // composed frame); then a redraw is asked for.
    bool Prepare(const CQuorinImage8* picture);
};
