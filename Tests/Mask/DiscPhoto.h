#pragma once
// A photo of a disc with a known alpha over a backdrop, for the extraction
// tests that compare a result with the truth.
#include <algorithm>
#include <cmath>

#include "QuorinImage16.h"

namespace DiscPhoto {

constexpr unsigned kW = 480;
constexpr unsigned kH = 320;
constexpr double kCx = 240, kCy = 160, kRadius = 90, kRamp = 3;

// The object's known alpha: a disc whose edge ramps over three pixels.
inline double KnownAlpha(unsigned x, unsigned y)
{
    const double d = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
    return std::clamp((kRadius + kRamp / 2 - d) / kRamp, 0.0, 1.0);
}

// The object's colour over the backdrop's, both (B, G, R) in linear light
// for a pixel, mixed by the known alpha; opaque.
template <typename Object, typename Backdrop>
bool Make(CQuorinImage16& photo, Object object, Backdrop backdrop)
{
    if (!photo.Create(kW, kH))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const double a = KnownAlpha(x, y);
            double f[3], b[3];
            object(x, y, f);
            backdrop(x, y, b);
            photo.GetRow(y)[x] = CPixel16{uint16_t(a * f[0] + (1 - a) * b[0]), uint16_t(a * f[1] + (1 - a) * b[1]),
                                          uint16_t(a * f[2] + (1 - a) * b[2]), 65535};
        }
    return true;
}

// Within this many pixels of the edge's middle a pixel counts to the band.
constexpr double kBand = kRamp / 2 + 3;

inline bool InBand(unsigned x, unsigned y)
{
    return std::fabs(std::hypot(x + 0.5 - kCx, y + 0.5 - kCy) - kRadius) <= kBand;
}

} // namespace DiscPhoto
