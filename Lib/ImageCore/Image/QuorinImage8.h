#pragma once
#include "Pixel.h"
#include "PixelBuffer.h"

class CKitImage;
class wxImage;
class wxString;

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

    // --- Image files (QuorinImage8File.cpp) ---
    // Size this image reports after LoadFile refused a picture for its size.
    static constexpr uint32_t kSizeMarker = 65536;
    static constexpr unsigned kMaxFileSide = 20000;
    // Kit format number from the extension (case-blind): bmp 0, gif 1, jpg and
    // jpeg 2, png 3, tif and tiff 5, tga 6, pcx 7; -1 otherwise.
    static int GetFileType(const wchar_t* path);
    // False for unreadable files; a picture over 20000 pixels a side also
    // leaves m_nWidth and m_nHeight at kSizeMarker.
    bool LoadFile(const wxString& path);
    // Replaces the file only after a complete, checked write.
    bool SaveToFile(const wxString& path, bool withAlpha) const;
    // From a kit image (bottom-up rows; palette pictures through their colour
    // lookup, the transparent index becoming alpha 0).
    bool ImgToBmp(const CKitImage* kit);
    // Into a 24-bit kit image at 72 dpi, with an alpha plane if asked.
    bool BmpToImg(CKitImage* kit, bool withAlpha) const;
    // Raw dump: u32 width, u32 height, then rows top-down of blue, green, red.
    bool SaveAsData(const wchar_t* path) const;
    // False for sides outside 1..65535 and for a file shorter than its
    // header declares, checked before any pixel is allocated.
    bool LoadFromData(const wchar_t* path);
    // --- end of image files ---
};
