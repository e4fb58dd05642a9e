#pragma once
#include "Pixel.h"

// Layer blend modes (the layer's blend-mode byte). Numbers without a mode of
// their own (3, 4 and above 10) blend as normal.
enum {
    BLEND_NORMAL = 0,
    BLEND_DARKEN = 1,
    BLEND_LIGHTEN = 2,
    BLEND_MULTIPLY = 5,
    BLEND_SCREEN = 6,
    BLEND_OVERLAY = 7,
    BLEND_HARDLIGHT = 8,
    BLEND_SOFTLIGHT = 9,
    BLEND_DIFFERENCE = 10,
};

// Blends a layer pixel over the backdrop pixel into result, on 16-bit linear
// words. Normal copies the whole layer pixel, alpha included; every other mode
// writes only the three colour words of result.
void BlendPixel(const CPixel16* backdrop, const CPixel16* layer, CPixel16* result, int mode);

// String-table key naming a blend mode in the user interface ("bmnormal" for
// the numbers that blend as normal).
const char* BlendModeKey(int mode);
// String-table key of the menu tip of a mode; empty for normal.
const char* BlendModeTip(int mode);
