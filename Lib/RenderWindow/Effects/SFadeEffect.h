#pragma once
#include "Sprite.h"

// A snapshot of a region that blurs, brightens and fades away over twelve
// frames, then leaves the window. The window makes it (AddFadeEffect) and
// marks it for automatic deletion.
class CSFadeEffect : public CSprite {
public:
    // Border of transparent pixels around the snapshot; the window places the
    // effect this much outside the region.
    static constexpr int kBorder = 10;

    bool OnRender(unsigned now) override;

    // The picture := image with a transparent border, lightened by a quarter
    // toward white, and with opaque alpha when asked. Nothing without image.
    void SetFadeOriginal(const CQuorinImage8* image, bool opaque);

    CQuorinImage8 m_picture;
    int m_nStep = 0;
};
