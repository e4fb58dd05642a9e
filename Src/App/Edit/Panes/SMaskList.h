#pragma once
#include <memory>
#include <vector>

#include "FlatSimpleList.h"

// The masks pane's list: one 50-pixel row per saved selection, its grey
// thumbnail in a frame and its name. The rows draw copies of the
// thumbnails, so that a saved selection dropped elsewhere never leaves a
// row drawing freed pixels before the next refill.
class CSMaskList : public CFlatSimpleList {
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kThumbSide = 40;

    bool DrawItem(int row) override;
    // Empties the list and its thumbnails.
    void Clear();
    // Appends a row with a copy of the thumbnail (a row without one is not
    // drawn); false without memory.
    bool AddMask(const wchar_t* name, const CQuorinImage8& thumbnail);

private:
    std::vector<std::unique_ptr<CQuorinImage8>> m_thumbs;
};
