#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "Pixel.h"

// Parameter record of the fringe removal, 24 bytes, stored as it is.
struct PURPLE_FRINGE_PARAM {
    uint16_t nSize = 24;
    uint8_t rgReserved[2] = {};
    int32_t nMode = 0;        // 0 colour mode, other values scaling mode
    int32_t nRed = 0;         // scaling of the red channel, ten-thousandths
    int32_t nBlue = 0;        // scaling of the blue channel, ten-thousandths
    CPixel16 color = {40000, 0, 20000, 65535};  // fringe colour of the colour mode

    static constexpr auto Fields()
    {
        using P = PURPLE_FRINGE_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nMode), ParamField(&P::nRed, -100, 100),
                               ParamField(&P::nBlue, -100, 100), ParamField(&P::color));
    }
};
static_assert(sizeof(PURPLE_FRINGE_PARAM) == 24, "the stored record is 24 bytes");
static_assert(offsetof(PURPLE_FRINGE_PARAM, nMode) == 4 && offsetof(PURPLE_FRINGE_PARAM, nRed) == 8 &&
                  offsetof(PURPLE_FRINGE_PARAM, nBlue) == 12 && offsetof(PURPLE_FRINGE_PARAM, color) == 16,
              "stored offsets");

// Removes coloured fringes along contrast edges. Colour mode: pixels on or
// near an edge lose saturation as far as their hue is close to the fringe
// colour or to its complement. Scaling mode: the red and blue channels are
// scaled radially about the centre against lateral chromatic aberration, then
// edges are desaturated. Alpha is the source's.
//
// m_pSrcImage: the photo; m_pDstImage: the result; m_pParam: a
// PURPLE_FRINGE_PARAM.
class CPurpleFringe : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // Colour mode: desaturates the task's rows and turns them back to RGB.
    bool DoProcess(ALGORITHM_TASK* task) override;

    // The fringe mask; leaves the destination in hue/saturation/lightness.
    bool BuildMask();
    // Scales the red and blue channels about the centre.
    void RemapChannel();
    bool DeSatEdge();

    PURPLE_FRINGE_PARAM m_param;
    CChannel8 m_chMask;

private:
    void RemapOne(int channel, double factor, int progressFrom);
};
