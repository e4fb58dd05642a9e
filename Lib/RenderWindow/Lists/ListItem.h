#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "QuorinImage8.h"

// One item of a list view: a name, its own picture (or a placeholder while
// that has none), the picture scaled for the list's mode, the rendered name,
// and where the item lies and is drawn. The list owns its items; the render
// thread draws them under the list's mutex, and thumbnail loaders write the
// own picture under their image locks.
class CListItem {
public:
    static constexpr int kNameSize = 64;
    // Where an item waits until the first layout places it.
    static constexpr int kUnplaced = -100;

    CListItem() = default;
    virtual ~CListItem();
    CListItem(const CListItem&) = delete;
    CListItem& operator=(const CListItem&) = delete;

    // Releases the extra images.
    virtual void Free();
    // The own picture (else the placeholder) scaled so that its larger side
    // is `size`, cropped to the centred square with `crop`; never enlarged.
    // The result is cached until the size changes or the cache is freed.
    // Null for size 0, for an item without any picture and on failure. Takes
    // the thumbnail loaders' image locks.
    virtual CQuorinImage8* GetThumbnail(int size, bool crop);

    wchar_t m_szName[kNameSize] = {};
    CQuorinImage8 m_image;
    // Not owned; shown while the own picture has no pixels.
    const CQuorinImage8* m_pPlaceholder = nullptr;
    CQuorinImage8 m_thumbCache;
    CQuorinImage8 m_nameBmp;
    std::vector<std::unique_ptr<CQuorinImage8>> m_extraImages;
    bool m_bSelected = false;
    // The name was shortened to fit; its whole text shows as a tip.
    bool m_bNameCut = false;
    bool m_bDirty = true;
    // Grid coordinates: where the item belongs, and where it is drawn (it
    // glides from one to the other).
    wxPoint m_ptLayout{kUnplaced, kUnplaced};
    wxPoint m_ptCurrent{kUnplaced, kUnplaced};
    wxSize m_size{100, 100};
    uint8_t m_nHoverAlpha = 0;
    bool m_bOnScreen = false;
    uint32_t m_nValue = 0;
};
