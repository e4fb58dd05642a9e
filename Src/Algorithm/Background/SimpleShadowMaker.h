#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "Channel8.h"
#include "ParamRecord.h"

// Parameter record of the drop shadow, 36 bytes, filled in memory by the
// graphic background dialog (never stored).
struct SHADOW_PARAM {
    uint16_t nSize = 36;
    uint8_t rgReserved[2] = {};
    int32_t nSoftness = 0;    // feather radius in fifths of a thousandth of the reference length
    int32_t nOpacity = 50;    // percent
    int32_t nOffsetX = 0;     // thousandths of the reference length
    int32_t nOffsetY = 0;
    int32_t nCanvasWidth = 0;   // the background's size, for the caller's bookkeeping
    int32_t nCanvasHeight = 0;
    int32_t nObjectLeft = 0;  // where the object's image lies on the background
    int32_t nObjectTop = 0;

    static constexpr int32_t kMaxPosition = 1 << 24;

    static constexpr auto Fields()
    {
        using P = SHADOW_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nSoftness, 0, 100),
                               ParamField(&P::nOpacity, 0, 100), ParamField(&P::nOffsetX, -1000, 1000),
                               ParamField(&P::nOffsetY, -1000, 1000), ParamField(&P::nCanvasWidth),
                               ParamField(&P::nCanvasHeight),
                               ParamField(&P::nObjectLeft, -kMaxPosition, kMaxPosition),
                               ParamField(&P::nObjectTop, -kMaxPosition, kMaxPosition));
    }
};
static_assert(sizeof(SHADOW_PARAM) == 36 && offsetof(SHADOW_PARAM, nSoftness) == 4 &&
                  offsetof(SHADOW_PARAM, nOffsetX) == 12 && offsetof(SHADOW_PARAM, nCanvasWidth) == 20 &&
                  offsetof(SHADOW_PARAM, nObjectLeft) == 28,
              "the record the dialog fills is 36 bytes");

// A drop shadow from the silhouette of an object: black pixels whose alpha
// is the object's alpha, moved by the offset, feathered and scaled by the
// opacity. Offsets and softness are relative to a reference length of the
// object's shorter side, at least 1000 pixels, so a small object moves its
// shadow by whole pixels.
//
// m_pSrcImage: the object's image; m_pDstImage: the shadow image, left empty
// when the object has no visible pixel; m_pParam: a SHADOW_PARAM. After a run
// m_nResultLeft and m_nResultTop say where the shadow image lies on the
// background.
class CSimpleShadowMaker : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // The shadow mask: the alpha of the object's visible box moved by the
    // offsets and grown by `margin` on every side; left without samples
    // when the object has no visible pixel. False when it cannot be made.
    bool GetMask(int margin);

    SHADOW_PARAM m_param;
    CChannel8 m_Mask;
    int32_t m_nResultLeft = 0;
    int32_t m_nResultTop = 0;

private:
    int m_nOffsetX = 0;  // the offsets in pixels
    int m_nOffsetY = 0;
};
