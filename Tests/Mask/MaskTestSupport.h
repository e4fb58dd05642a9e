#pragma once
// Pictures and planes for the extraction workspace's tests.
#include <cstdint>

#include "Channel8.h"
#include "QuorinImage16.h"

// A picture whose every sample depends on its place and on seed, so that
// two pictures made with different seeds differ in every pixel.
inline bool MakePatternImage(CQuorinImage16& image, unsigned width, unsigned height, unsigned seed)
{
    if (!image.Create(width, height))
        return false;
    for (unsigned y = 0; y < height; ++y) {
        CPixel16* row = image.GetRow(y);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned v = (x * 131 + y * 977 + seed * 7919) & 0xFFFF;
            row[x].b = uint16_t(v);
            row[x].g = uint16_t(v ^ 0x5A5A);
            row[x].r = uint16_t((v * 3) & 0xFFFF);
            row[x].a = uint16_t(((x + y + seed) & 0xFF) << 8);
        }
    }
    return true;
}

// A plane of width x height filled with value.
inline bool MakeFilledChannel(CChannel8& channel, unsigned width, unsigned height, uint8_t value)
{
    if (!channel.Create(width, height))
        return false;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            channel.GetRow(y)[x] = value;
    return true;
}
