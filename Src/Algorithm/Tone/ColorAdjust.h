#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"

// Parameter record of the hue/saturation/lightness and colour-balance
// adjustment, 56 bytes, stored in history steps and schemes.
struct COLOR_ADJUST_PARAM {
    uint16_t nSize = sizeof(COLOR_ADJUST_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nMode = 0;        // 0 hue/saturation/lightness; any other value colour balance
    int32_t nRed = 0;         // colour balance, -100 to 100
    int32_t nGreen = 0;
    int32_t nBlue = 0;
    int32_t nHue = 0;         // percent of half a turn, -100 to 100
    int32_t nSaturation = 0;  // -100 to 100
    int32_t nLightness = 0;   // -100 to 100
    int32_t nHueRange = 0;    // 0 the whole image; any other value limits to the hue range
    int32_t rgRange[4] = {};  // soft hue range r0 <= r1 <= r2 <= r3 on the 16-bit circle
    int32_t nRangeOffset = 0; // turns the circle so that a range may run across red

    static constexpr auto Fields()
    {
        using P = COLOR_ADJUST_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nMode), ParamField(&P::nRed, -100, 100),
                               ParamField(&P::nGreen, -100, 100), ParamField(&P::nBlue, -100, 100),
                               ParamField(&P::nHue, -100, 100), ParamField(&P::nSaturation, -100, 100),
                               ParamField(&P::nLightness, -100, 100), ParamField(&P::nHueRange),
                               ParamField(&P::rgRange, 0, 65535), ParamField(&P::nRangeOffset, 0, 65535));
    }
};
static_assert(sizeof(COLOR_ADJUST_PARAM) == 56, "the stored record is 56 bytes");
static_assert(offsetof(COLOR_ADJUST_PARAM, nRed) == 8 && offsetof(COLOR_ADJUST_PARAM, nHue) == 20 &&
                  offsetof(COLOR_ADJUST_PARAM, nHueRange) == 32 && offsetof(COLOR_ADJUST_PARAM, rgRange) == 36 &&
                  offsetof(COLOR_ADJUST_PARAM, nRangeOffset) == 52,
              "stored offsets");

// The weight map of a soft hue range: for every hue i, with c = (offset + i)
// modulo 65,536, 0 below r0, rising to 255 from r0 to r1, 255 up to r2,
// falling to 0 from r2 to r3, 0 from r3 on. map holds 65,536 bytes.
void RangeToMap(const int32_t* range, int32_t offset, uint8_t* map);

// Shifts hue, saturation and lightness by curves, or balances the colours
// through a white balance toward a reference grey; either may be limited to a
// soft hue range, where the change is weighted by the range and by each
// pixel's saturation. Row tasks.
class CColorAdjust : public CAlgorithm {
public:
    CColorAdjust();
    ~CColorAdjust() override;

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;
    // Mixes the task's adjusted block back toward its source by the range;
    // false when memory runs out.
    bool BlendingWithHueRange(ALGORITHM_TASK* task);

    COLOR_ADJUST_PARAM m_param;
    // The colour-balance reference of the run.
    CPixel16 m_clrReference = {};

private:
    bool BuildCurves();

    // Hue, saturation and lightness curves, during a run.
    std::unique_ptr<uint16_t[]> m_pCurves;
    std::unique_ptr<uint8_t[]> m_pRangeMap;
};
