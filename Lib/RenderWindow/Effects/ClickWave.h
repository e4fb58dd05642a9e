#pragma once
#include "AnimationSprite.h"

// A white ring that grows around a click for half a second, then leaves the
// window. The window makes it (AddClickWave) and marks it for automatic
// deletion. Start and end time of the base hold the animation's span.
class CClickWave : public CAnimationSprite {
public:
    static constexpr unsigned kDurationMs = 500;

    // Starts the span at the millisecond clock, then creates the sprite.
    virtual bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z);
    bool OnRender(unsigned now) override;
};
