#pragma once
#include <cstdint>

// 8-bit pixel in memory order blue, green, red, alpha (255 opaque).
struct CPixel8 {
    uint8_t b, g, r, a;
};

// 16-bit pixel in memory order blue, green, red, alpha (65535 opaque).
struct CPixel16 {
    uint16_t b, g, r, a;
};

static_assert(sizeof(CPixel8) == 4, "CPixel8 is four bytes");
static_assert(sizeof(CPixel16) == 8, "CPixel16 is eight bytes");

// The grey of a colour by the program's one weighting, (B + 3R + 6G) / 10.
inline uint8_t Luminance8(CPixel8 p) { return uint8_t((p.b + 3 * p.r + 6 * p.g) / 10); }
