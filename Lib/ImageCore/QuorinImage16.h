#pragma once
#include "Pixel.h"
#include "PixelBuffer.h"

// 16-bit working image: linear light with Adobe RGB primaries; the bitmaps of
// layers and the sources and results of the image algorithms.
class CQuorinImage16 : public CPixelBuffer<CPixel16> {
public:
    bool DuplicateFrom(const CQuorinImage16* src) { return CopyFrom(src); }
};
