#pragma once
#include <cstdint>

#include "Channel8.h"
#include "QuorinImage8.h"

// A saved selection of a document: the selection cropped to the bounding box
// of its non-zero samples, placed at x, y on the canvas, with the canvas size
// it was saved on (a selection saved on another canvas size is refused when
// restored). The thumbnail belongs to the mask list and is never stored.
struct SEL_MASK {
    static constexpr int kNameLength = 32;

    CChannel8 mask;
    wchar_t szName[kNameLength] = {};
    int32_t x = 0;
    int32_t y = 0;
    CQuorinImage8 thumbnail;
    int32_t nCanvasWidth = 0;
    int32_t nCanvasHeight = 0;
};
