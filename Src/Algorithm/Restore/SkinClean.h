#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "BandRandom.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "Pixel.h"
#include "QuorinImage16.h"

// Parameter record of the skin smoothing, 40 bytes, stored as it is.
struct SKIN_CLEAN_PARAM {
    uint16_t nSize = 40;
    uint8_t rgReserved1[2] = {};
    int32_t nRadius = 4;          // of the Gaussian weights, pixels
    int32_t nAmount = 50;         // 0 to 100; 0 turns the smoothing off
    int32_t nLight = 0;           // -3 to 7
    int32_t nPink = 0;            // 0 to 100
    int32_t nUseNoiseReduction = 0;  // not 0: smooth with the noise reduction
    int32_t nAddTexture = 0;      // not 0: a fine artificial texture on the skin
    uint8_t rgReserved2[4] = {};
    CPixel16 skinColor = {12000, 18000, 30000, 65535};

    static constexpr auto Fields()
    {
        using P = SKIN_CLEAN_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::nRadius, 1, 16),
                               ParamField(&P::nAmount, 0, 100), ParamField(&P::nLight, -3, 7),
                               ParamField(&P::nPink, 0, 100), ParamField(&P::nUseNoiseReduction),
                               ParamField(&P::nAddTexture), ParamField(&P::rgReserved2), ParamField(&P::skinColor));
    }
};
static_assert(sizeof(SKIN_CLEAN_PARAM) == 40, "the stored record is 40 bytes");
static_assert(offsetof(SKIN_CLEAN_PARAM, nRadius) == 4 && offsetof(SKIN_CLEAN_PARAM, nLight) == 12 &&
                  offsetof(SKIN_CLEAN_PARAM, nUseNoiseReduction) == 20 && offsetof(SKIN_CLEAN_PARAM, nAddTexture) == 24 &&
                  offsetof(SKIN_CLEAN_PARAM, skinColor) == 32,
              "stored offsets");

// Skin smoothing: skin is found by its closeness in hue, saturation and
// lightness to a sample colour, brightened and tinted, smoothed with
// Gaussian weights that count only skin (or with the noise reduction),
// blended in by the amount, and given a fine texture on request so that it
// does not look plastic. The texture comes from a generator seeded anew for
// every run (SetSeed fixes it) and drawn per row. Alpha is the source's.
//
// m_pSrcImage: the photo; m_pDstImage: the result; m_pParam: a
// SKIN_CLEAN_PARAM.
class CSkinClean : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    bool BuildSkinMask();
    // The brightened and tinted picture into the working image.
    bool Curve();
    // The weight table of the Gaussian path.
    void BuildWeights();
    bool BlurNow();
    // One line of n pixels `step` pixels apart: skin pixels become the mean of
    // their skin neighbours, weighted by the table and their mask.
    void BlurLine(const CPixel16* src, CPixel16* dst, const uint8_t* mask, int count, int step,
                  int maskStep) const;
    void FinalBlending();
    bool AddFaketexture();

    void SetSeed(uint64_t seed);

    SKIN_CLEAN_PARAM m_param;
    CChannel8 m_chMask;
    CQuorinImage16 m_Work;
    // K[k] for k = -127 .. 127 at index k + 127, and its reach A.
    int32_t m_rgWeights[255] = {};
    int m_nReach = 0;

private:
    CRunSeed m_runSeed;
    uint64_t m_nSeed = 0;  // of the run in progress
};
