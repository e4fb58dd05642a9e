#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "ParamRecord.h"

// Parameter record of the film look, 28 bytes, stored in history steps and
// schemes. The exposure range covers the graduated filter's renderings one
// stop either side of its own exposure.
struct FILM_ADJUST_PARAM {
    uint16_t nSize = sizeof(FILM_ADJUST_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nExposure = 0;     // tenths of a stop, -20 to 20
    int32_t nContrast = 0;     // -70 to 30: below 0 a steeper curve, above 0 the dynamic-range lift
    int32_t nTemperature = 0;  // -1500 to 1500: above 0 cooler, below 0 warmer
    int32_t nSaturation = 0;   // -50 to 50
    int32_t nGrain = 0;        // 0 to 100
    int32_t nSharpness = 0;    // -50 to 50

    static constexpr auto Fields()
    {
        using P = FILM_ADJUST_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nExposure, -20, 20),
                               ParamField(&P::nContrast, -70, 30), ParamField(&P::nTemperature, -1500, 1500),
                               ParamField(&P::nSaturation, -50, 50), ParamField(&P::nGrain, 0, 100),
                               ParamField(&P::nSharpness, -50, 50));
    }
};
static_assert(sizeof(FILM_ADJUST_PARAM) == 28 && offsetof(FILM_ADJUST_PARAM, nExposure) == 4 &&
                  offsetof(FILM_ADJUST_PARAM, nGrain) == 20 && offsetof(FILM_ADJUST_PARAM, nSharpness) == 24,
              "the stored record is 28 bytes");

class CQuorinImage16;

// The film look: colour temperature, exposure and contrast curves, a chroma
// saturation curve, a dynamic-range lift, sharpening and grain in one pass of
// row tasks (one task over the whole image when the lift is on, since it
// looks at the whole image).
//
// Every destination row is sharpened and grained, the outermost ones as if
// the edge rows repeated beyond the image, and the grain of a pixel depends on
// its row and the run's seed only: a run gives the same bytes however it is
// cut into tasks and whichever helpers work on them.
class CAFilmAdjust : public CAlgorithm {
public:
    enum { CURVE_RED, CURVE_GREEN, CURVE_BLUE, CURVE_CHROMA_U, CURVE_CHROMA_V, CURVE_COUNT };

    CAFilmAdjust();
    ~CAFilmAdjust() override;

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // Builds the five curves from m_param; false when memory runs out.
    bool PrepareCurve();
    // Frees the curves.
    void Free();
    // The grain of a task's destination rows.
    void AddNoise(ALGORITHM_TASK* task);

    // Every later run draws its grain from this seed instead of the clock,
    // so that its grain repeats.
    void FixGrainSeed(uint64_t seed);

    FILM_ADJUST_PARAM m_param;

private:
    // Sharpens block rows [from, to) against a 5 x 5 blur of the block.
    bool Sharpen(CQuorinImage16* block, int from, int to);

    std::unique_ptr<uint16_t[]> m_pCurves;
    uint64_t m_nRunSeed = 0;
    bool m_bFixedSeed = false;
};
