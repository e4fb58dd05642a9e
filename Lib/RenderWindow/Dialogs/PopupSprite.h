#pragma once
#include "MessageSprite.h"

// Base of the sprites that pop up above the page (dialogs, sprite menus).
// While the window shows one, the top popup takes all pointer input.
class CPopupSprite : public CMessageSprite {
public:
    CPopupSprite() { m_nClassID |= SPRITE_POPUP; }

    // Called by the window's Popup: hides the window's tip, which would
    // otherwise stay over the popup, then shows the sprite.
    virtual void ShowMe();
};
