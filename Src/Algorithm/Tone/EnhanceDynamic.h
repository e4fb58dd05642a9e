#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "ParamRecord.h"

// Parameter record of the dynamic-range enhancement, 40 bytes, stored in
// history steps and schemes.
struct ENHANCE_DYNAMIC_PARAM {
    enum : int32_t { METHOD_CURVE = 0, METHOD_BLENDING = 1, METHOD_SINGLE_HDR = 2 };
    // Ratios below this are found from the histogram (and the result is
    // stretched at the end).
    static constexpr double kAutoRatio = 0.001;

    uint16_t nSize = sizeof(ENHANCE_DYNAMIC_PARAM);
    uint8_t rgReserved1[6] = {};
    double dRatio = 0;                  // single-image HDR, 0 to 8
    int32_t nMethod = METHOD_CURVE;     // other values leave the image unchanged
    int32_t nShadows = 0;               // 0 to 100
    int32_t nHighlights = 0;            // 0 to 100
    int32_t nFeather = 0;               // 1/500 of the shorter side, 0 to 100
    int32_t nContrast = 0;              // 0 to 100
    uint8_t rgReserved2[4] = {};

    static constexpr auto Fields()
    {
        using P = ENHANCE_DYNAMIC_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::dRatio, 0.0, 8.0), ParamField(&P::nMethod),
                               ParamField(&P::nShadows, 0, 100), ParamField(&P::nHighlights, 0, 100),
                               ParamField(&P::nFeather, 0, 100), ParamField(&P::nContrast, 0, 100),
                               ParamField(&P::rgReserved2));
    }
};
static_assert(sizeof(ENHANCE_DYNAMIC_PARAM) == 40, "the stored record is 40 bytes");
static_assert(offsetof(ENHANCE_DYNAMIC_PARAM, dRatio) == 8 && offsetof(ENHANCE_DYNAMIC_PARAM, nMethod) == 16 &&
                  offsetof(ENHANCE_DYNAMIC_PARAM, nShadows) == 20 && offsetof(ENHANCE_DYNAMIC_PARAM, nFeather) == 28 &&
                  offsetof(ENHANCE_DYNAMIC_PARAM, nContrast) == 32,
              "stored offsets");

class CChannel8;

// Lifts shadows and holds back highlights: by a tone curve (method 0), by
// two curves blended through feathered shadow and highlight masks (1), or
// by mixing a darkened, the unchanged and a brightened rendering through a
// blurred grey mask (2, single-image HDR). Works on the whole image.
class CEnhanceDynamic : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // The methods, from the source into the destination (already its copy);
    // false when memory runs out.
    bool ProcessCurve();
    bool BledingMethod();
    bool SingleHDR();
    // The end slope of the single-image HDR's curves from the share of very
    // dark and very bright pixels of a grey channel, 2 to 4.
    static double GetRatioByHistogram(const CChannel8& grey);

    ENHANCE_DYNAMIC_PARAM m_param;
};
