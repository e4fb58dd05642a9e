#pragma once
#include "Pixel.h"
#include "PixelBuffer.h"

// 8-bit image: canvases, thumbnails, icons and everything read from or written
// to common image files. Colour bytes are gamma-encoded (normally sRGB).
class CQuorinImage8 : public CPixelBuffer<CPixel8> {
public:
    // Exact copy of another image; false for a null or empty source, which
    // leaves this image unchanged.
    bool DuplicateFrom(const CQuorinImage8* src) { return CopyFrom(src); }
};
