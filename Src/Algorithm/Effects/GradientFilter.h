#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"
#include "QuorinImage16.h"

// Parameter record of the graduated filter, 48 bytes, stored as it is.
struct GRADIENT_PARAM {
    uint16_t nSize = 48;
    uint8_t rgReserved[2] = {};
    int32_t nKind = 1;            // not 0: two exposures; 0: two tonings
    double dExposure = -1.0;      // stops (exposure kind)
    CPixel16 clrFirst = {0, 0, 0, 65535};           // colour kind
    CPixel16 clrSecond = {65525, 65525, 65525, 65535};
    int32_t nOpacity = 50;        // percent
    int32_t nAngle = 0;           // degrees; 0 runs from top to bottom
    int32_t nStart = 33;          // start of the transition, percent of the gradient's length
    int32_t nEnd = 66;            // end of the transition

    static constexpr auto Fields()
    {
        using P = GRADIENT_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nKind), ParamField(&P::dExposure, -1.0, 1.0),
                               ParamField(&P::clrFirst), ParamField(&P::clrSecond), ParamField(&P::nOpacity, 0, 100),
                               ParamField(&P::nAngle, -360, 360), ParamField(&P::nStart, 0, 100),
                               ParamField(&P::nEnd, 0, 100));
    }
};
static_assert(sizeof(GRADIENT_PARAM) == 48, "the stored record is 48 bytes");
static_assert(offsetof(GRADIENT_PARAM, nKind) == 4 && offsetof(GRADIENT_PARAM, dExposure) == 8 &&
                  offsetof(GRADIENT_PARAM, clrFirst) == 16 && offsetof(GRADIENT_PARAM, clrSecond) == 24 &&
                  offsetof(GRADIENT_PARAM, nOpacity) == 32 && offsetof(GRADIENT_PARAM, nAngle) == 36 &&
                  offsetof(GRADIENT_PARAM, nStart) == 40 && offsetof(GRADIENT_PARAM, nEnd) == 44,
              "stored offsets");

// A graduated filter: two renderings of the picture (two exposures of the
// film look, or two tonings) blended along a linear gradient at an angle,
// then mixed with the picture by the opacity. Row tasks; alpha is the
// source's.
//
// m_pSrcImage: the photo; m_pDstImage: the result; m_pParam: a GRADIENT_PARAM.
class CGradientFilter : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    GRADIENT_PARAM m_param;
    CQuorinImage16 m_First;  // the first rendering
    double m_dHalfDiagonal = 0;

private:
    // The rendering of one end of the gradient into `out`, its progress in
    // [from, to].
    bool Render(bool second, CQuorinImage16* out, int from, int to);
};
