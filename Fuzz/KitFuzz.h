#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KitHeaderSize.h"
#include "KitImage.h"
#include "QuorinImage8.h"

// Shared body of the kit's fuzz targets: read the header's size and decode
// the input; whatever decodes must convert to an 8-bit image, must have the
// size its header declares (when the header reader takes it for the same
// format), and small pictures must survive our own encoder and decoder (a
// failure there is a finding, so it aborts).
inline void FuzzKitDecode(const uint8_t* data, size_t size, int format, bool losslessRoundTrip)
{
    unsigned headerWidth = 0, headerHeight = 0;
    const bool hasHeader = CKitHeaderSize::FromData(data, size, format, &headerWidth, &headerHeight);
    const int told = CKitImage::FormatOfData(data, size);
    const bool sameFormat = told == format || (told == KIT_FORMAT_UNKNOWN && format == KIT_FORMAT_TGA);
    CKitImage img;
    // Keeps hostile headers from asking for more memory than a fuzzer allows.
    img.SetMaxSide(1024);
    if (format == KIT_FORMAT_JPG && (size & 1))
        img.SetJpegScale(8);
    if (!img.Decode(data, size, format))
        return;
    if (sameFormat && img.GetJpegScale() == 1
        && (!hasHeader || headerWidth != img.GetWidth() || headerHeight != img.GetHeight()))
        std::abort();
    CQuorinImage8 picture;
    if (!picture.ImgToBmp(&img))
        std::abort();
    if (uint64_t(img.GetWidth()) * img.GetHeight() > 65536)
        return;
    std::vector<uint8_t> bytes;
    if (!img.Encode(bytes, format))
        std::abort();
    CKitImage back;
    if (!back.Decode(bytes.data(), bytes.size(), format) || back.GetWidth() != img.GetWidth() ||
        back.GetHeight() != img.GetHeight())
        std::abort();
    if (!losslessRoundTrip)
        return;
    for (unsigned y = 0; y < img.GetHeight(); ++y)
        for (unsigned x = 0; x < img.GetWidth(); ++x) {
            const KitColor p = img.GetPixelColor(x, y), q = back.GetPixelColor(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                std::abort();
        }
}
