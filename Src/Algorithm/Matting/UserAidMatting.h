#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"

class CChannel16;
class CChannel8;
class CQuorinImage16;

// Parameter record of the user-aided matting, 40 bytes; lives in memory only.
// The pointers are the caller's, kept alive for the run.
struct USERAID_PARAM {
    uint16_t nSize = 40;
    CQuorinImage16* pRefImage = nullptr;  // the gradient reference
    CChannel16* pAlpha = nullptr;         // in: the current alpha, out: the solved alpha
    CChannel8* pchUnknown = nullptr;      // 255 fixed, anything else solved again
    int32_t nReserved = 1;                // the caller writes 1; not read

    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&USERAID_PARAM::pRefImage), ParamField(&USERAID_PARAM::pAlpha),
                               ParamField(&USERAID_PARAM::pchUnknown), ParamField(&USERAID_PARAM::nReserved));
    }
};
static_assert(sizeof(USERAID_PARAM) == 40, "the record keeps its size");
static_assert(offsetof(USERAID_PARAM, pRefImage) == 8 && offsetof(USERAID_PARAM, pAlpha) == 16 &&
                  offsetof(USERAID_PARAM, pchUnknown) == 24 && offsetof(USERAID_PARAM, nReserved) == 32,
              "callers fill the record by these offsets");

// The smart-fix lasso: solves the alpha of a lassoed part again from the
// surrounding alpha with the conjugate-gradient optimiser, its weights taken
// from a gradient reference (the photo pushed toward white where the marks
// say object and toward black where they say background), so the solve
// follows the marks as well as the colours.
class CUserAidMatting : public CAlgorithm {
public:
    static constexpr int kIterations = 500;

    // Runs the optimiser with the window centred on each pixel and a budget
    // of 500 iterations; its result is the run's.
    bool DoAlgorithm() override;

    // reference = the photo, each colour moved toward white where the marks
    // (255 object, 128 undecided, 0 background), blurred by a fiftieth of
    // their shorter side, lie above 127 and toward black below. False when
    // the sizes differ or memory runs out.
    static bool PrepareGradientReference(const CQuorinImage16* photo, CChannel8* marks,
                                         CQuorinImage16* reference);

private:
    USERAID_PARAM m_param;
};
