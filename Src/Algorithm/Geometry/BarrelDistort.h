#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"

// Parameter record of the barrel correction: 24 bytes, little-endian, stored
// in history steps and automation schemes.
struct BARREL_PARAM {
    uint16_t nSize = 24;
    uint8_t rgPad1[6] = {};
    // Strength k: positive corrects barrel distortion (the middle is
    // enlarged), negative pincushion; the dialog writes -v / 100 for its
    // slider value v.
    double dStrength = 0;
    int32_t nCrop = 0;  // non-zero: crop to the largest fully covered centred rectangle
    uint8_t rgPad2[4] = {};

    static constexpr auto Fields()
    {
        using P = BARREL_PARAM;
        return std::make_tuple(ParamField(&P::rgPad1), ParamField(&P::dStrength, -1.0, 1.0), ParamField(&P::nCrop),
                               ParamField(&P::rgPad2));
    }
};
static_assert(sizeof(BARREL_PARAM) == 24, "the stored record is 24 bytes");
static_assert(offsetof(BARREL_PARAM, dStrength) == 8 && offsetof(BARREL_PARAM, nCrop) == 16, "stored offsets");

// Corrects barrel or pincushion distortion by a radial mapping about the
// image centre: a pixel at distance r (in diagonals) from the centre samples
// the source at r (1 + k r^2)(1 - k / 5), so the corners stay in place. All
// four words are sampled, alpha included; positions outside the source are
// transparent black. Optionally crops to the largest centred rectangle, in
// the image's proportions, whose corners and edge midpoints are covered.
//
// m_pSrcImage: the picture; m_pDstImage: the result (may be the source);
// m_pParam: a BARREL_PARAM.
class CBarrelDistort : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // Every word n a + (256 - n) b >> 8 with n = floor(256 t).
    static CPixel16 BlendPixel(CPixel16 a, CPixel16 b, double t);
    // Crops the corrected image in place; false when memory runs out.
    bool CropImage();

    BARREL_PARAM m_param;

private:
    void Correct(CQuorinImage16* out);

    CQuorinImage16* m_pOut = nullptr;
};
