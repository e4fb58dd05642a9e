#pragma once
#include <wx/gdicmn.h>

#include "Pixel.h"
#include "SpriteMessage.h"

class CFilterDialog;
class CPanelSprite;
class CQuorinImage8;

// Picking a colour from a filter dialog's untouched picture, for the curve
// dialogs: while on, the dialog shows the source view alone with a cross
// cursor and hears its clicks; a click takes the mean colour of a small disc
// there and ends picking. The strip's pick item shows whether it is on.
class CSourceColourPick {
public:
    static constexpr int kRadius = 5;

    CSourceColourPick(CFilterDialog& dlg, CPanelSprite& strip, unsigned item);

    // Starts picking, or ends it when on.
    void Toggle();
    // Ends picking; the view mode from before it comes back.
    void End();
    // A click of the source view while picking: the colour (the mean within
    // `radius`) is taken and picking ends. False for every other message.
    bool Take(const SpriteMesPtr& mes, int radius = kRadius);
    // Puts the pick item's icon back with the colour in its top-left 8 x 8
    // pixels; nothing while the colour has no luminance.
    void ShowOnIcon(const CQuorinImage8* icon);

    // The marker of a picked value at `marker` (its top-left corner), and a
    // guide from (guideX, guideTop) down to `middle`, across to pickX and
    // down to the strip's top.
    static void DrawMarker(CQuorinImage8* canvas, wxPoint marker, int guideX, int guideTop, int middle, int pickX,
                           int stripTop);

    bool IsOn() const { return m_bOn; }
    CPixel16 Colour() const { return m_colour; }
    // A colour to start from, as if picked.
    void SetColour(const CPixel16& colour) { m_colour = colour; }
    // (3 R + 6 G + B) / 10; 0 means no colour was picked.
    static int Luminance(const CPixel16& p) { return (3 * p.r + 6 * p.g + p.b) / 10; }

private:
    CFilterDialog& m_dlg;
    CPanelSprite& m_strip;
    unsigned m_nItem;
    bool m_bOn = false;
    int m_nSavedViewMode = 1;
    CPixel16 m_colour{0, 0, 0, 65535};
};
