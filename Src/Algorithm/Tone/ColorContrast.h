#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"

// Parameter record of the local colour contrast, 8 bytes (in memory only).
struct COLOR_CONTRAST_PARAM {
    uint16_t nSize = sizeof(COLOR_CONTRAST_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nAmount = 0;  // 0 to 300; 0 copies the source

    static constexpr auto Fields()
    {
        using P = COLOR_CONTRAST_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nAmount, 0, 300));
    }
};
static_assert(sizeof(COLOR_CONTRAST_PARAM) == 8 && offsetof(COLOR_CONTRAST_PARAM, nAmount) == 4,
              "the record is 8 bytes, the amount at 4");

// Local colour contrast: each pixel's saturation is pushed away from the
// saturation of its surroundings (a wide blur of the image in HSL form),
// more strongly for pixels that are still dull.
//
// The blur is made once over the whole image, so no pixel's surroundings
// depend on where the image would have been cut into row bands: the result
// is the same for any number of helpers.
class CColorContrast : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    COLOR_CONTRAST_PARAM m_param;
    // The blur radius of the last run: a fiftieth of the shorter side.
    double m_dRadius = 0;
};
