#pragma once
#include <cstdint>

class CQuorinImage8;
class CQuorinImage16;

// Writes a 16-bit working image as a Photoshop document (PSD, big-endian)
// with one transparent layer, so that an extracted object keeps its
// transparency in image editors: 8-bit RGB, four channels, layer count -1
// (the first alpha channel holds the merged result's transparency), one
// layer named "Layer" with raw transparency, red, green and blue channels
// (each padded to an even length), then the raw merged red, green, blue and
// alpha planes, the colours matted with white where the picture is
// transparent (the merged picture's convention). The format holds sides up
// to 30000 pixels.
class CPSDLayerSave {
public:
    static constexpr unsigned kMaxSide = 30000;

    virtual ~CPSDLayerSave() = default;

    // Converts to 8-bit sRGB with dithering and writes the file, which
    // replaces an old one only after every byte was written. False for a
    // picture the format cannot hold and for any write error.
    bool Save(const wchar_t* path, const CQuorinImage16* image);
    // The layer information from its length field through the channel data
    // (4 x cl + 124 bytes, cl = 2 + n rounded up to even, n = width x height)
    // in a new[] buffer the caller frees with delete[]; it has room for 374
    // bytes beyond the image's pixel bytes, so that it can take the merged
    // planes afterwards. Null when the picture is too large or memory runs out.
    uint8_t* CreateLayerData(const CQuorinImage8* image, uint32_t& size);
};
