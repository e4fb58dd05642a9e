#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KitHeaderSize.h"

class CKitImage;

// The codecs behind CKitImage. A decoder fills `img` from the buffer and
// reports failures through img.Fail; an encoder appends the file to `out`.
namespace kitcodec {
bool DecodeBmp(CKitImage& img, const uint8_t* data, size_t size);
bool EncodeBmp(CKitImage& img, std::vector<uint8_t>& out);
bool DecodeGif(CKitImage& img, const uint8_t* data, size_t size);
bool EncodeGif(CKitImage& img, std::vector<uint8_t>& out);
bool DecodeJpeg(CKitImage& img, const uint8_t* data, size_t size);
bool EncodeJpeg(CKitImage& img, std::vector<uint8_t>& out);
bool DecodePng(CKitImage& img, const uint8_t* data, size_t size);
bool EncodePng(CKitImage& img, std::vector<uint8_t>& out);
bool DecodeTiff(CKitImage& img, const uint8_t* data, size_t size);
bool EncodeTiff(CKitImage& img, std::vector<uint8_t>& out);
bool DecodeTga(CKitImage& img, const uint8_t* data, size_t size);
bool EncodeTga(CKitImage& img, std::vector<uint8_t>& out);
bool DecodePcx(CKitImage& img, const uint8_t* data, size_t size);
bool EncodePcx(CKitImage& img, std::vector<uint8_t>& out);

// Picture sizes as the headers declare them, for the header-size reader;
// false for a header that is damaged or cut short.
bool ReadTgaSize(const uint8_t* data, size_t size, unsigned* width, unsigned* height);
// Reads the first directory only (any byte of the file may hold it).
bool ReadTiffSize(const KitReadAt& read, uint64_t size, unsigned* width, unsigned* height);

// Whether a file of the picture must carry alpha: it has an alpha plane, or
// it is a palette picture whose transparent index some pixel reaches.
bool HasTransparency(const CKitImage& img);
// Row `row` (kit order) as BGRA, width x 4 bytes: palette pictures through
// their palette; alpha from the plane, else 0 at the transparent index of a
// palette picture, else 255.
void RowToBgra(const CKitImage& img, unsigned row, uint8_t* bgra);
// Appends the picture's rows in the kit's bottom-up order, the first
// rowBytes of each; with alpha, every row goes out as BGRA instead.
void AppendBottomUpRows(const CKitImage& img, size_t rowBytes, bool alpha, std::vector<uint8_t>& out);
} // namespace kitcodec
