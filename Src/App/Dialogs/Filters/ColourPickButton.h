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
// colour there. The icon carries the colour once it has a grey value.
class CColourPickButton {
public:
    explicit CColourPickButton(const CPixel16& colour) : m_colour(colour) {}

    // side 0: the placeholder's height.
    bool Create(CFilterDialog* dlg, CMessageSprite* area, unsigned panelId, unsigned itemId, int side,
                unsigned char kind);
    // The button's press: picking starts or stops (true).
    bool TakePress(CFilterDialog& dlg, const SPRITE_MES& mes);
    // The view's click while picking: picking ends and the colour is the
    // mean of the source copy around the point (true).
    bool TakeClick(CFilterDialog& dlg, const SPRITE_MES& mes, int radius);
    void Stop(CFilterDialog& dlg);
    void Enable(bool enable);
    // The icon with the colour and the button's mark.
    void Show();
    bool IsPicking() const { return m_pick.IsPicking(); }

    CPixel16 m_colour;
    CPanelSprite m_panel;

private:
    CSourceColourPick m_pick;
    CQuorinImageList m_tools;
    unsigned m_nItem = 0;
};
