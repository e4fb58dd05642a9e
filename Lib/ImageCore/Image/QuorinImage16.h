#pragma once
#include "Pixel.h"
#include "PixelBuffer.h"
#include "SampleClamp.h"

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
    // The same on one pixel: luma in red, the blue difference in green and
    // the red difference in blue; alpha untouched.
    static void PixelToYUV(CPixel16& p)
    {
        const int r = p.r, g = p.g, b = p.b;
        const int y = (306 * r + 601 * g + 117 * b) >> 10;
        p.r = uint16_t(y);
        p.g = ClampWord(((b - y) * 579 >> 10) + 32768);
        p.b = ClampWord(((r - y) * 730 >> 10) + 32768);
    }
    static void PixelToRGB(CPixel16& p)
    {
        const int y = p.r;
        const int u = p.g - 32768;
        const int v = p.b - 32768;
        p.r = ClampWord(y + (v * 1437 >> 10));
        p.g = ClampWord(y - ((v * 731 + u * 352) >> 10));
        p.b = ClampWord(y + (u * 1812 >> 10));
    }
    // gray becomes the image's size holding the sRGB code of (B + 3R + 6G) / 10.
    bool BuildGrayChannel(CChannel8* gray) const;
};
