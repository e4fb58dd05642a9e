#pragma once
#include <random>

#include "QuorinImage8.h"

// A w x h picture of random bytes, the same for the same seed; false when it
// cannot be made.
inline bool FillRandom(CQuorinImage8& image, unsigned w, unsigned h, unsigned seed)
{
    if (!image.Create(w, h))
        return false;
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i) {
        const uint32_t v = rng();
        image.GetBuffer()[i] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    return true;
}
