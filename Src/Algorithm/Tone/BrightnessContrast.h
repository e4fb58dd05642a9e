#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"

// Parameter record of brightness and contrast, 12 bytes, stored in history
// steps and schemes.
struct BRIGHTNESS_CONTRAST_PARAM {
    uint16_t nSize = sizeof(BRIGHTNESS_CONTRAST_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nBrightness = 0;  // -100 to 100
    int32_t nContrast = 0;    // -100 to 100

    static constexpr auto Fields()
    {
        using P = BRIGHTNESS_CONTRAST_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nBrightness, -100, 100),
                               ParamField(&P::nContrast, -100, 100));
    }
};
static_assert(sizeof(BRIGHTNESS_CONTRAST_PARAM) == 12, "the stored record is 12 bytes");
static_assert(offsetof(BRIGHTNESS_CONTRAST_PARAM, nBrightness) == 4 &&
                  offsetof(BRIGHTNESS_CONTRAST_PARAM, nContrast) == 8,
              "stored offsets");

// Brightness and contrast through one curve on blue, green and red: a gain
// (darkening from black, brightening with a soft roll-off into white), then
// a contrast around the middle.
class CBrightnessContrast : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    BRIGHTNESS_CONTRAST_PARAM m_param;
};
