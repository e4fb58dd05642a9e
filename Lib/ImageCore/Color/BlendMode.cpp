/*
 * Computes layer blend modes one colour word at a time and maps mode numbers to string-table keys.
 * BlendPixel copies the layer pixel for modes that count as normal and otherwise runs BlendWord on
 * blue, green and red. The integer formulas work in 32 bits, so their products must stay below
 * 2^32.
 */
#include "BlendMode.h"

#include <cmath>
#include <cstdint>

namespace {

struct BlendModeName {
    const char* key;
    const char* tip;
};

// Indexed by mode number 0..10.
const BlendModeName kNames[] = {
    {"bmnormal", ""},
    {"bmdarken", "mtipDarken"},
    {"bmlighten", "mtipLighten"},
    {"bmnormal", ""},
    {"bmnormal", ""},
    {"bmmul", "mtipMul"},
    {"bmscreen", "mtipScreen"},
    {"bmoverlay", "mtipOverlay"},
    {"bmhardlight", "mtipHard"},
    {"bmsoftlight", "mtipSoft"},
    {"bmdif", "mtipdif"},
};
constexpr int kModeCount = int(sizeof(kNames) / sizeof(kNames[0]));

const BlendModeName& NameOf(int mode)
{
    // A number outside the table falls back to entry 0; 3 and 4 have entries of their own with the
    // same key.
    return kNames[mode >= 0 && mode < kModeCount ? mode : BLEND_NORMAL];
}

// The contrast formula shared by overlay (tested on the backdrop) and hard
// light (tested on the layer).
uint32_t Contrast(uint32_t b, uint32_t l, uint32_t test)
{
    // One factor is at most 32767 in either branch, so the doubled product stays within 16 bits.
    // For overlay, b = 16384 and l = 32768 give 16384.
    if (test >= 32768)
        return 65535 - (((65535 - b) * (65535 - l)) >> 15);
    return (b * l) >> 15;
}

uint32_t SoftLight(uint32_t b, uint32_t l)
{
    const double s = b / 65535.0;
    const double t = std::sqrt(l / 65535.0);
    double r;
    // Both branches give t at s = 0.5, so the result has no jump there.
    if (s <= 0.5) {
        r = t - (1 - 2 * s) * t * (1 - t);
    } else {
        const double d = t <= 0.25 ? ((16 * t - 12) * t + 4) * t : t;
        r = t + (2 * s - 1) * (d - t);
    }
    return uint32_t(int(r * 65535));
}

uint32_t BlendWord(uint32_t b, uint32_t l, int mode)
{
    switch (mode) {
    case BLEND_DARKEN:
        return b < l ? b : l;
    case BLEND_LIGHTEN:
        return b > l ? b : l;
    case BLEND_MULTIPLY:
        // The largest sum, 65535 * 65535 + 32767 = 4294868992, still fits 32 bits.
        return (b * l + 32767) >> 16;
    case BLEND_SCREEN:
        return 65535 - ((65535 - b) * (65535 - l) + 32767) / 65535;
    case BLEND_OVERLAY:
        return Contrast(b, l, b);
    case BLEND_HARDLIGHT:
        return Contrast(b, l, l);
    case BLEND_SOFTLIGHT:
        return SoftLight(b, l);
    case BLEND_DIFFERENCE:
        return b > l ? b - l : l - b;
    default:
        return l;
    }
}

bool IsNormal(int mode)
{
    return mode == BLEND_NORMAL || mode == 3 || mode == 4 || mode < 0 || mode > BLEND_DIFFERENCE;
}

} // namespace

void BlendPixel(const CPixel16* backdrop, const CPixel16* layer, CPixel16* result, int mode)
{
    if (IsNormal(mode)) {
        *result = *layer;
        return;
    }
    result->b = uint16_t(BlendWord(backdrop->b, layer->b, mode));
    result->g = uint16_t(BlendWord(backdrop->g, layer->g, mode));
    result->r = uint16_t(BlendWord(backdrop->r, layer->r, mode));
}

const char* BlendModeKey(int mode)
{
    return NameOf(mode).key;
}

const char* BlendModeTip(int mode)
{
    return NameOf(mode).tip;
}
