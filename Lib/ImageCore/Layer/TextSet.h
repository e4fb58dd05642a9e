#pragma once
#include <cstddef>
#include <cstdint>

#include "Pixel.h"

class CRecordFile;

// The text tool's settings, kept inside each text layer and stored with it
// as 344 bytes; the text tool gives the fields their meaning.
struct TEXT_SET {
    static constexpr int kFaceLength = 64;

    wchar_t szFaceName[kFaceLength]; // font face, zero-terminated (UTF-32 when stored)
    int32_t nSize;                   // pixels, 1 to 256
    uint8_t bBold;
    uint8_t bItalic;
    uint8_t bUnderline;
    uint8_t nAlign;                  // 0 left, 1 centre, 2 right
    CPixel16 color;                  // alpha always 65535
    int32_t nLineSpace;              // percent of the line height added between lines, -10 to 70
    uint8_t bAntialias;
    uint8_t reserved[67];
};

static_assert(sizeof(wchar_t) == 4, "text fields are stored as 32-bit characters");
static_assert(sizeof(TEXT_SET) == 344, "TEXT_SET is stored as 344 bytes");
static_assert(offsetof(TEXT_SET, nSize) == 256 && offsetof(TEXT_SET, nAlign) == 263 &&
                  offsetof(TEXT_SET, color) == 264 && offsetof(TEXT_SET, nLineSpace) == 272 &&
                  offsetof(TEXT_SET, bAntialias) == 276 && offsetof(TEXT_SET, reserved) == 277,
              "TEXT_SET fields lie where the text tool expects them");

// The 344 bytes of the record, little-endian, field by field.
void WriteTextSet(CRecordFile& out, const TEXT_SET& set);
// Reads them back; the face name is always terminated.
bool ReadTextSet(CRecordFile& in, TEXT_SET& set);
