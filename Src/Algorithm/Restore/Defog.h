#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "QuorinImage16.h"

// Parameter record of the haze removal, 12 bytes, stored as it is.
struct DEFOG_PARAM {
    uint16_t nSize = 12;
    uint8_t rgReserved[2] = {};
    int32_t nWindow = 40;  // window of the local range, pixels of the 200-pixel copy
    int32_t nAmount = 50;  // 0 to 100

    static constexpr auto Fields()
    {
        using P = DEFOG_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nWindow, 2, 200),
                               ParamField(&P::nAmount, 0, 100));
    }
};
static_assert(sizeof(DEFOG_PARAM) == 12 && offsetof(DEFOG_PARAM, nWindow) == 4 && offsetof(DEFOG_PARAM, nAmount) == 8,
              "the stored record is 12 bytes");

// Removes haze by stretching every pixel between a local black point and a
// local white point, estimated from the brightness range of a large
// neighbourhood on a copy whose longer side is 200 pixels and enlarged back;
// the stretch is done in gamma-encoded values. Row tasks; alpha is the
// source's.
//
// m_pSrcImage: the photo; m_pDstImage: the result; m_pParam: a DEFOG_PARAM.
class CDefog : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // The stretch of one row task.
    bool DoProcess(ALGORITHM_TASK* task) override;
    // The local maximum (red word) and minimum (green word) of the blurred
    // brightness of the small copy.
    bool CreateMaxMinMap(CQuorinImage16* small, CQuorinImage16* map);

    // The 16-bit linear word of an sRGB-encoded value t in 0..1: the integer
    // part of 65,535 * GammaToLine(t), from a table where that is exact.
    static uint16_t LinearWord(double t);

    DEFOG_PARAM m_param;
    CQuorinImage16 m_RangeMap;  // full size, kept until the next run
};
