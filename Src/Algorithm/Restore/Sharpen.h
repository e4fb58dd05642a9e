#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "GaussBlur.h"
#include "ParamRecord.h"

// Parameter record of the sharpening, 40 bytes. Stored steps keep it followed
// by the gain curve in compact form; the player expands the curve and puts its
// address here (the address is never read from a file).
struct SHARPEN_PARAM {
    uint16_t nSize = 40;
    uint8_t rgReserved1[6] = {};
    double dRadius = 0.8;            // blur radius in pixels
    int32_t nAmount = 30;            // 0 to 100
    uint8_t rgReserved2[4] = {};
    const uint16_t* pCurve = nullptr;  // 65,536 gains by |pixel - blur|; the caller's, alive for the run
    uint8_t rgReserved3[8] = {};

    static constexpr auto Fields()
    {
        using P = SHARPEN_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::dRadius, 0.1, 2000.0),
                               ParamField(&P::nAmount, 0, 100), ParamField(&P::rgReserved2), ParamField(&P::pCurve),
                               ParamField(&P::rgReserved3));
    }
};
static_assert(sizeof(SHARPEN_PARAM) == 40, "the stored record is 40 bytes");
static_assert(offsetof(SHARPEN_PARAM, dRadius) == 8 && offsetof(SHARPEN_PARAM, nAmount) == 16 &&
                  offsetof(SHARPEN_PARAM, pCurve) == 24,
              "stored offsets");

// Unsharp masking whose gain follows a curve over the difference between a
// pixel and its blur; the bright side of an edge gets twice the gain of the
// dark side. Row tasks on the helper threads; alpha is the source's.
//
// m_pSrcImage: the picture; m_pDstImage: the result; m_pParam: a SHARPEN_PARAM
// (a missing curve fails the run).
class CSharpen : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // Sharpens the destination rows of a task from its source block.
    bool Sharpen(ALGORITHM_TASK* task);

    SHARPEN_PARAM m_param;
};
