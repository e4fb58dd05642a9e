#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"

// Parameter record of the free rotation: 24 bytes, little-endian, stored in
// history steps and automation schemes.
struct ROTATE_PARAM {
    uint16_t nSize = 24;
    uint8_t rgPad1[6] = {};
    // Radians; a positive angle turns the picture clockwise on screen. An
    // angle that is not a finite number fails the run.
    double dAngle = 0;
    int32_t nCrop = 0;  // non-zero: crop to the largest centred rectangle without transparent corners
    uint8_t rgPad2[4] = {};

    static constexpr auto Fields()
    {
        using P = ROTATE_PARAM;
        return std::make_tuple(ParamField(&P::rgPad1), ParamField(&P::dAngle), ParamField(&P::nCrop),
                               ParamField(&P::rgPad2));
    }
};
static_assert(sizeof(ROTATE_PARAM) == 24, "the stored record is 24 bytes");
static_assert(offsetof(ROTATE_PARAM, dAngle) == 8 && offsetof(ROTATE_PARAM, nCrop) == 16, "stored offsets");

// Turns an image by any angle about its centre into an image just large
// enough to hold the turned picture. Samples outside the source are
// transparent black and the source alpha is not used, so the picture comes
// out opaque with antialiased transparent corners. Optionally crops to the
// largest centred rectangle, in the proportions of the turned image, whose
// corners are not transparent.
//
// m_pSrcImage: the picture; m_pDstImage: the result (may be the source);
// m_pParam: a ROTATE_PARAM.
class CRotate : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // Fills the destination from the source with the working members.
    void RotateNow();
    // Crops the destination in place; false when memory runs out.
    bool CropImage();

    ROTATE_PARAM m_param;

protected:
    double m_dSin = 0;
    double m_dCos = 1;
    int m_nSrcCX = 0;
    int m_nSrcCY = 0;
    int m_nDstCX = 0;
    int m_nDstCY = 0;
    // Where the turned picture is drawn: the destination, or a scratch image
    // when the destination is the source.
    CQuorinImage16* m_pOut = nullptr;
};
