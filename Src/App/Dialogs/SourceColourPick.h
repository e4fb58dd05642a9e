#pragma once
#include <wx/gdicmn.h>

#include "Pixel.h"
#include "SpriteMessage.h"

class CFilterDialog;
class CQuorinImage8;

// Picking a colour from a filter dialog's before view: while picking, the
// dialog shows the before view alone, which reports clicks under the cross
// cursor; ending puts the view mode back.
class CSourceColourPick {
public:
    bool IsPicking() const { return m_bPicking; }
    void Start(CFilterDialog& dlg);
    void End(CFilterDialog& dlg);
    // A click reported by the before view while picking: ends picking and
    // gives the clicked source pixel. False for any other message.
    bool TakeClick(CFilterDialog& dlg, const SPRITE_MES& mes, wxPoint* point);

    // The picker's icon: a copy of `base` with an 8 x 8 swatch of the colour
    // at its top left.
    static bool SwatchIcon(const CQuorinImage8* base, const CPixel16& colour, CQuorinImage8* icon);

private:
    bool m_bPicking = false;
    int m_nSavedViewMode = 0;
};
