#pragma once
#include "PanelSprite.h"
#include "QuorinImageList.h"

class CChannel8;
class CDialogSprite;
class CMessageSprite;

// A row (or rows) of toggle buttons over a layout's placeholder, one for
// each 128-pixel shape of a skin strip (the stars, the apertures); the
// current shape's button is marked, and its green is the shape's mask.
class CShapeChooser {
public:
    static constexpr int kShapeCell = 128;

    // Loads the strip (it must hold `count` shapes) and makes the panel over
    // the placeholder, which it hides: `rows` rows of square buttons, ids 0,
    // 1, ... row by row, each the smaller of the panel's width over the
    // buttons of a row and its height over the rows, showing its shape
    // reduced into the button less 4 pixels (3 x 3 samples). False when
    // anything is missing.
    bool Create(CDialogSprite* dlg, CMessageSprite* area, unsigned panelId, const char* strip, int count, int rows);
    // Marks the current shape's button.
    void Mark();
    // A click on a shape's button: that shape becomes current (true).
    bool TakeClick(unsigned code, const void* sender, unsigned id);
    // The current shape's green.
    bool TakeShape(CChannel8* shape) const;

    int m_nShape = 0;
    int m_nCell = 0;
    CPanelSprite m_panel;
    CQuorinImageList m_shapes;
    CQuorinImageList m_icons;
};
