#pragma once
#include "Pixel.h"
#include "PixelBuffer.h"

class wxImage;

// 8-bit image: canvases, thumbnails, icons and everything read from or written
// to common image files. Colour bytes are gamma-encoded (normally sRGB).
class CQuorinImage8 : public CPixelBuffer<CPixel8> {
public:
    // Exact copy of another image; false for a null or empty source, which
    // leaves this image unchanged.
    bool DuplicateFrom(const CQuorinImage8* src) { return CopyFrom(src); }

    // Conversions (QuorinImage8.cpp). In place: luma/chroma form (luma in
    // red, blue-difference in green, red-difference in blue, chroma offset
    // 128) and back; the gray value (B + 3R + 6G) / 10 into each alpha byte;
    // 8-bit Adobe RGB to 8-bit sRGB.
    void ToYUV();
    void ToRGB();
    void BuildGrayChannel();
    void ConvertFromAdobeRGB();
    // Exchange with wxImage (R, G, B bytes plus an optional alpha plane).
    bool ConvertToImage(wxImage& target, bool withAlpha) const;
    bool GetFromImage(const wxImage* source);
    // This image becomes the source turned a quarter clockwise; the source
    // may be this image.
    bool RotateCW90From(const CQuorinImage8* source);
};
