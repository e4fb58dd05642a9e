#pragma once
// Whether two 16-bit pixels agree in every channel.
#include "Pixel.h"

inline bool SamePixel(const CPixel16& a, const CPixel16& b)
{
    return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a;
}
