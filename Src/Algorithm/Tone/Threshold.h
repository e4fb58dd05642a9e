#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"
#include "BandRandom.h"

// Parameter record of black and white, 20 bytes, stored in history steps and
// schemes.
struct THRESHOLD_PARAM {
    enum : int32_t { METHOD_FIXED = 0, METHOD_ADAPTIVE = 1, METHOD_DIFFUSION = 2, METHOD_HALFTONE = 3 };

    uint16_t nSize = sizeof(THRESHOLD_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nMethod = METHOD_FIXED;  // other values leave a copy
    int32_t nThreshold = 30;         // percent, 0 to 100
    int32_t nSoftness = 0;           // width of the grey transition, 0 to 100
    int32_t nNeighbourhood = 5;      // adaptive method, 0 to 100

    static constexpr auto Fields()
    {
        using P = THRESHOLD_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nMethod),
                               ParamField(&P::nThreshold, 0, 100), ParamField(&P::nSoftness, 0, 100),
                               ParamField(&P::nNeighbourhood, 0, 100));
    }
};
static_assert(sizeof(THRESHOLD_PARAM) == 20 && offsetof(THRESHOLD_PARAM, nMethod) == 4 &&
                  offsetof(THRESHOLD_PARAM, nThreshold) == 8 && offsetof(THRESHOLD_PARAM, nSoftness) == 12 &&
                  offsetof(THRESHOLD_PARAM, nNeighbourhood) == 16,
              "the stored record is 20 bytes");

// Black and white from the luma (3 R + 6 G + B) / 10, written to blue, green
// and red alike; alpha stays. A method that cannot complete (memory, an
// abort) fails the run.
class CThreshold : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // A fixed threshold with a grey transition of the softness's width.
    bool NormalBW();
    // A threshold within the local brightness range, found on a copy reduced
    // to 100 pixels on its longer side (each pixel's range over a window of
    // the neighbourhood's size, widened to at least 30,000) and enlarged
    // back; the grey transition is 15 x softness wide on each side.
    bool AdaptiveBW();
    // Error diffusion with a jittered spread of the error.
    bool ShakeBW();
    // 4 x 4 halftone cells whose levels are diffused among the cells.
    bool HalftoneBW();
    // Adds a jittered share of an error to the working value kept in the
    // pixel's alpha place.
    void AddDif(CPixel16& pixel, int error, int percent);

    // Every later diffusion run jitters from this seed instead of the clock,
    // so that its result repeats.
    void FixJitterSeed(uint64_t seed);

    THRESHOLD_PARAM m_param;

private:
    // Calls fn(from, to) on the helpers for the destination rows in slices of
    // 100, reporting progress from `start` to `end` percent after each.
    void RowsWithProgress(int start, int end, const std::function<void(int, int)>& fn);

    uint64_t m_nJitterSeed = 0;
    bool m_bFixedSeed = false;
    // The jitter of a diffusion run, seeded as the run starts.
    CBandRandom m_random{0};
};
