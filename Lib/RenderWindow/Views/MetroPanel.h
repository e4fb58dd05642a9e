#pragma once
#include "PanelSprite.h"

// A panel whose items are framed tiles with a centred icon.
class CMetroPanel : public CPanelSprite {
public:
    // Cell of the skin's icon list holding the tile frame.
    static constexpr size_t kTileCell = 19;

    // An item without caption whose icon is the tile frame, stretched to the
    // item less a pixel a side, with the icon blended in its middle. False
    // when the tile cannot be made or the item added.
    bool AddMetroItem(unsigned id, wxRect rect, unsigned char kind, const CQuorinImage8* icon, const wchar_t* tip);
};
