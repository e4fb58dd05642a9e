#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"
#include "SampleClamp.h"

// Parameter record of the channel mixer, 72 bytes, stored in history steps and
// schemes. Each output row holds the shares of input red, green and blue in
// percent and a constant in percent of full scale, all within -200..200 (so
// the sums cannot overflow).
struct COLOR_MIXER_PARAM {
    enum { SHARE_RED, SHARE_GREEN, SHARE_BLUE, CONSTANT };
    static constexpr int32_t kLimit = 200;

    uint16_t nSize = sizeof(COLOR_MIXER_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nLumaMode = 0;  // 0 mixes red, green and blue; any other value mixes the luma only
    int32_t rgRed[4] = {100, 0, 0, 0};
    int32_t rgGreen[4] = {0, 100, 0, 0};
    int32_t rgBlue[4] = {0, 0, 100, 0};
    int32_t rgLuma[4] = {30, 60, 10, 0};

    static constexpr auto Fields()
    {
        using P = COLOR_MIXER_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nLumaMode),
                               ParamField(&P::rgRed, -kLimit, kLimit), ParamField(&P::rgGreen, -kLimit, kLimit),
                               ParamField(&P::rgBlue, -kLimit, kLimit), ParamField(&P::rgLuma, -kLimit, kLimit));
    }
};
static_assert(sizeof(COLOR_MIXER_PARAM) == 72, "the stored record is 72 bytes");
static_assert(offsetof(COLOR_MIXER_PARAM, nLumaMode) == 4 && offsetof(COLOR_MIXER_PARAM, rgRed) == 8 &&
                  offsetof(COLOR_MIXER_PARAM, rgGreen) == 24 && offsetof(COLOR_MIXER_PARAM, rgBlue) == 40 &&
                  offsetof(COLOR_MIXER_PARAM, rgLuma) == 56,
              "stored offsets");

// The channel mixer: each output channel a weighted sum of the input
// channels plus a constant, or, in the luma mode, one such sum replacing the
// luma while the chroma stays.
class CColorMixer : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // One output value of a row for a pixel, limited to 0..65535.
    static uint16_t Mix(const int32_t* row, const CPixel16& p)
    {
        using P = COLOR_MIXER_PARAM;
        const int32_t sum = row[P::SHARE_RED] * p.r + row[P::SHARE_GREEN] * p.g + row[P::SHARE_BLUE] * p.b;
        return ClampWord(sum / 100 + row[P::CONSTANT] * 65535 / 100);
    }

    COLOR_MIXER_PARAM m_param;
};
