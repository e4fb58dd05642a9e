#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "BandRandom.h"
#include "ParamRecord.h"

class CChannel8;

// Parameter record of the ageing effects, 32 bytes, stored as it is.
struct AGEING_PARAM {
    uint16_t nSize = 32;
    uint8_t rgReserved1[2] = {};
    int32_t nNoise = 0;           // grain, 0 to 100
    int32_t nFading = 0;          // percent toward the tint
    uint8_t bFilm = 0;            // 0 old photograph, other values old film
    uint8_t rgReserved2[3] = {};
    int32_t nScratch = 0;         // 0 to 100
    int32_t nDarkCorner = 0;      // 0 to 100
    int32_t nCenterX = 0;         // centre of the dark corners, percent of the width
    int32_t nCenterY = 0;         // percent of the height

    static constexpr auto Fields()
    {
        using P = AGEING_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::nNoise, 0, 100),
                               ParamField(&P::nFading, 0, 100), ParamField(&P::bFilm), ParamField(&P::rgReserved2),
                               ParamField(&P::nScratch, 0, 100), ParamField(&P::nDarkCorner, 0, 100),
                               ParamField(&P::nCenterX, 0, 100), ParamField(&P::nCenterY, 0, 100));
    }
};
static_assert(sizeof(AGEING_PARAM) == 32, "the stored record is 32 bytes");
static_assert(offsetof(AGEING_PARAM, nNoise) == 4 && offsetof(AGEING_PARAM, bFilm) == 12 &&
                  offsetof(AGEING_PARAM, nScratch) == 16 && offsetof(AGEING_PARAM, nCenterY) == 28,
              "stored offsets");

// Makes a photograph look old: fades the colours toward a tint, adds grain,
// draws scratches (bright lines on an old photograph, dark vertical lines on
// old film) and darkens the corners, in that order; a stage with amount 0 is
// skipped. Grain and scratches come from a generator seeded anew for every
// run (SetSeed fixes it), drawn per row for the grain, so the bytes do not
// depend on the number of helpers. Alpha is the source's.
//
// m_pSrcImage: the photo; m_pDstImage: the result; m_pParam: an AGEING_PARAM.
class CAddSomething : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    void ColorFading();
    void AddNoise();
    // False when the scratch mask cannot be made.
    bool AddScrach();
    void AddDarkCorner();

    // Runs from now on draw from this seed instead of a new one each.
    void SetSeed(uint64_t seed);

    AGEING_PARAM m_param;

private:
    void DrawFilmScratches(CChannel8& mask);
    void DrawPhotoScratches(CChannel8& mask);

    CRunSeed m_runSeed;
    uint64_t m_nSeed = 0;  // of the run in progress
};
