#pragma once
// Picture file headers built byte by byte, with no pixel data behind them:
// a size can be read from them, but no decoder can give their picture.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace PictureHeaders {

using Bytes = std::vector<uint8_t>;

inline void LE16(Bytes& b, unsigned v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void LE32(Bytes& b, uint32_t v)
{
    LE16(b, v & 0xFFFF);
    LE16(b, v >> 16);
}
inline void BE16(Bytes& b, unsigned v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void BE32(Bytes& b, uint32_t v)
{
    BE16(b, v >> 16);
    BE16(b, v & 0xFFFF);
}

// Signature, IHDR and IEND: a PNG with no picture data.
inline Bytes PngHeader(uint32_t width, uint32_t height)
{
    Bytes b = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    BE32(b, 13);
    const size_t start = b.size();
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    BE32(b, width);
    BE32(b, height);
    b.insert(b.end(), {8, 2, 0, 0, 0});
    BE32(b, uint32_t(crc32(0, b.data() + start, uInt(b.size() - start))));
    BE32(b, 0);
    b.insert(b.end(), {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return b;
}

// One directory of uncompressed 8-bit grey, its single strip said to lie
// far beyond the file's end; `filler` bytes in front of the directory.
inline Bytes TiffHeader(uint32_t width, uint32_t height, bool bigEndian, unsigned orientation = 1, size_t filler = 0)
{
    Bytes b = bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    auto u16 = [&](unsigned v) { bigEndian ? BE16(b, v) : LE16(b, v); };
    auto u32 = [&](uint32_t v) { bigEndian ? BE32(b, v) : LE32(b, v); };
    u16(42);
    u32(uint32_t(8 + filler));
    b.resize(b.size() + filler, 0x55);
    const struct {
        unsigned tag, type;
        uint32_t value;
    } entries[] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8},          {259, 3, 1},     {262, 3, 1},
        {273, 4, 8},     {274, 3, orientation}, {277, 3, 1},     {278, 4, height}, {279, 4, width * height},
    };
    u16(unsigned(std::size(entries)));
    for (const auto& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(1);
        if (e.type == 3) { // a short sits in the first half of the value field
            u16(e.value);
            u16(0);
        } else {
            u32(e.value);
        }
    }
    u32(0);
    return b;
}

// A core (12-byte) or info (40-byte) header, no pixels.
inline Bytes BmpHeader(int32_t width, int32_t height, bool core)
{
    Bytes b = {'B', 'M'};
    LE32(b, 0);
    LE32(b, 0);
    LE32(b, 54);
    LE32(b, core ? 12 : 40);
    if (core) {
        LE16(b, unsigned(width));
        LE16(b, unsigned(height));
        LE16(b, 1);
        LE16(b, 24);
        return b;
    }
    LE32(b, uint32_t(width));
    LE32(b, uint32_t(height));
    LE16(b, 1);
    LE16(b, 24);
    b.resize(b.size() + 24, 0);
    return b;
}

// A screen with a global palette of four entries, a comment extension of two
// blocks, then the first frame's descriptor.
inline Bytes GifHeader(unsigned screenW, unsigned screenH, unsigned left, unsigned top, unsigned frameW,
                       unsigned frameH)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    LE16(b, screenW);
    LE16(b, screenH);
    b.insert(b.end(), {0x81, 0, 0});
    b.resize(b.size() + 12, 0x77);
    b.insert(b.end(), {0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0});
    b.push_back(0x2C);
    LE16(b, left);
    LE16(b, top);
    LE16(b, frameW);
    LE16(b, frameH);
    b.push_back(0);
    return b;
}

inline Bytes PcxHeader(unsigned xMin, unsigned yMin, unsigned xMax, unsigned yMax)
{
    Bytes b = {10, 5, 1, 8};
    LE16(b, xMin);
    LE16(b, yMin);
    LE16(b, xMax);
    LE16(b, yMax);
    b.resize(65, 0);
    b.push_back(3); // planes
    LE16(b, (xMax - xMin + 2) & ~1u);
    b.resize(128, 0);
    return b;
}

// True colour, 24 bits, no colour map.
inline Bytes TgaHeader(unsigned width, unsigned height, unsigned type = 2, unsigned depth = 24)
{
    Bytes b = {0, 0, uint8_t(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    LE16(b, width);
    LE16(b, height);
    b.push_back(uint8_t(depth));
    b.push_back(0);
    return b;
}

} // namespace PictureHeaders
