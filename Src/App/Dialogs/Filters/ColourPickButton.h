#pragma once
#include "PanelSprite.h"
#include "Pixel.h"
#include "QuorinImageList.h"
#include "SourceColourPick.h"
#include "SpriteMessage.h"

class CFilterDialog;
class CMessageSprite;

// A filter dialog's colour-picker button over a layout's placeholder: the
// eyedropper of "curvetool.png" on a square button as high as the
// placeholder (or of a given side). Pressed, the dialog picks from its
// before view; pressed again, picking stops; a click on the view takes the
// colour there. The icon carries the colour once it has a luminance.
class CColourPickButton {
public:
    CColourPickButton(CFilterDialog& dlg, unsigned itemId, const CPixel16& colour);

    // side 0: the placeholder's height.
    bool Create(CFilterDialog* dlg, CMessageSprite* area, unsigned panelId, int side, unsigned char kind);
    // The button's press: picking starts or stops (true).
    bool TakePress(const SPRITE_MES& mes);
    // The view's click while picking: picking ends and the colour is the
    // mean of the source copy within the radius (true).
    bool TakeClick(const SpriteMesPtr& mes, int radius);
    void Stop();
    void Enable(bool enable);
    // The icon with the colour.
    void Show();
    bool IsPicking() const { return m_pick.IsOn(); }
    CPixel16 Colour() const { return m_pick.Colour(); }
    void SetColour(const CPixel16& colour) { m_pick.SetColour(colour); }

    CPanelSprite m_panel;

private:
    unsigned m_nItem;
    CSourceColourPick m_pick;
    CQuorinImageList m_tools;
};
