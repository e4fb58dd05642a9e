#pragma once
#include <atomic>
#include <cstdint>

#include "Sprite.h"

// A sprite that keeps an animation span: start and end in milliseconds of
// wxGetUTCTimeMillis and a flags word for the animating class.
class CAnimationSprite : public CSprite {
public:
    CAnimationSprite() { m_nClassID = SPRITE_ANIMATION; }

    uint32_t m_nStartTime = 0;
    uint32_t m_nEndTime = 0;
    uint32_t m_nAnimFlags = 0;
};

// The user's switch for animations (dialog fades, page cross-fades, gliding
// highlights): off, every change shows at once. Read by the render thread.
extern std::atomic<bool> g_bAnimation;
