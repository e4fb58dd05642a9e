#pragma once
#include "Pixel.h"
#include "PixelBuffer.h"

class CChannel8;
class CQuorinImage8;

// 16-bit working image: linear light with Adobe RGB primaries; the bitmaps of
// layers and the sources and results of the image algorithms.
class CQuorinImage16 : public CPixelBuffer<CPixel16> {
public:
    bool DuplicateFrom(const CQuorinImage16* src) { return CopyFrom(src); }

    // Conversions (QuorinImage16.cpp). space: 1 sRGB, 2 Adobe RGB. From8Bit
    // and To8Bit create their target at the source's size; any other space
    // fails before anything is created.
    bool From8Bit(const CQuorinImage8* source, int space);
    bool To8Bit(CQuorinImage8* destination, int space) const;
    // With error diffusion: what leaves the program (saving, clipboard,
    // printing). The encoding curve is always sRGB; space 1 first turns the
    // primaries to sRGB.
    bool To8BitWithDither(CQuorinImage8* destination, int space) const;
    // In place: luma/chroma form with chroma offset 32768, and back.
    void ToYUV();
    void ToRGB();
    // gray becomes the image's size holding the sRGB code of (B + 3R + 6G) / 10.
    bool BuildGrayChannel(CChannel8* gray) const;
};
