#pragma once
#include <vector>

#include "MessageSprite.h"
#include "QuorinImageList.h"

class CSButton;

// A row or column of square icon buttons cut from one icon strip, with
// optional gaps, check-style items and tips. It passes its buttons' clicks
// on to its parent as message 1 with its own id in the high half of wparam.
class CSToolBar : public CMessageSprite {
public:
    static constexpr size_t kMaxItems = 32;
    static constexpr int kCellWidth = 28;
    static constexpr int kGap = 10;

    struct _TOOLBAR_ITEM_ {
        // Also the index of the item's icon in the strip.
        int id = 0;
        wchar_t caption[16] = {};
        wchar_t tip[128] = {};
        bool gapBefore = false;
        bool checkStyle = false;
        // A child of the tool bar, deleted with it.
        CSButton* button = nullptr;
    };

    CSToolBar() { m_items.reserve(kMaxItems); }

    // Appends an item while fewer than 32 exist; items come before Create.
    void AddItem(int id, const wchar_t* caption, const wchar_t* tip, bool checkStyle, bool gapBefore);
    // Creates the sprite, loads the strip (skin folder, else basic folder)
    // and makes one button per item, id = item id + 1.
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* stripFile);
    using CSprite::MoveSprite;
    // Lays the buttons out as squares along the longer side.
    void MoveSprite(int x, int y, int w, int h) override;
    // The length of the items laid out with buttons of the given side.
    int GetTotalSize(int buttonSize) const;
    void Free(bool all) override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    CQuorinImageList m_strip;
    std::vector<_TOOLBAR_ITEM_> m_items;
    // Length of the laid-out buttons along the bar.
    int m_nTotalLength = 0;
};
