#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "ParamRecord.h"

class CQuorinImage16;

// Parameter record of the diffuse glow, 32 bytes, stored as it is.
struct DIFFUSE_PARAM {
    uint16_t nSize = 32;
    uint8_t bGlow = 0;            // not 0: the glow is added to the picture; 0: blended with it
    uint8_t rgReserved1[5] = {};
    double dRadius = 3.0;         // blur radius in pixels
    int32_t nAmount = 35;         // percent
    int32_t nHighlight = 0;       // 0 to 100: how bright the glowing part begins
    int32_t nShadow = 0;          // 0 to 100: dark end of the blended part (blending only)
    uint8_t rgReserved2[4] = {};

    static constexpr auto Fields()
    {
        using P = DIFFUSE_PARAM;
        return std::make_tuple(ParamField(&P::bGlow), ParamField(&P::rgReserved1),
                               ParamField(&P::dRadius, 0.0, 2000.0), ParamField(&P::nAmount, 0, 100),
                               ParamField(&P::nHighlight, 0, 100), ParamField(&P::nShadow, 0, 100),
                               ParamField(&P::rgReserved2));
    }
};
static_assert(sizeof(DIFFUSE_PARAM) == 32, "the stored record is 32 bytes");
static_assert(offsetof(DIFFUSE_PARAM, dRadius) == 8 && offsetof(DIFFUSE_PARAM, nAmount) == 16 &&
                  offsetof(DIFFUSE_PARAM, nHighlight) == 20 && offsetof(DIFFUSE_PARAM, nShadow) == 24,
              "stored offsets");

// Diffuse glow: the bright part of the picture, taken through a tone curve,
// is blurred and then added to the picture or blended with it. Row tasks on
// the helper threads; alpha is the source's.
//
// m_pSrcImage: the picture; m_pDstImage: the result; m_pParam: a DIFFUSE_PARAM.
class CDiffuseFilter : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // The tone curve of m_param's glow, highlight and shadow.
    void BuildToneCurve();
    // dst becomes src with blue, green and red taken through the tone curve.
    bool Preprocess(const CQuorinImage16* src, CQuorinImage16* dst);
    // Rows [from, to) of dst from the same rows of src and of the blurred
    // tone-mapped copy, whose first row is image row blurredFirst.
    void BlendResult(const ALGORITHM_TASK* task, const CQuorinImage16* blurred, int blurredFirst);

    DIFFUSE_PARAM m_param;

private:
    std::vector<uint16_t> m_rgTone;
};
