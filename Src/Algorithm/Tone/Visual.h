#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "ParamRecord.h"

class CQuorinImage16;

// Parameter record of the variations, 28 bytes (in memory only). Step counts
// are signed; the variations dialog moves them one at a time.
struct VISUAL_PARAM {
    static constexpr int32_t kMaxSteps = 100;

    uint16_t nSize = sizeof(VISUAL_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nContrast = 0;
    int32_t nBrightness = 0;
    int32_t nRed = 0;
    int32_t nGreen = 0;
    int32_t nBlue = 0;
    int32_t nStepSize = 50;  // 0 to 100

    static constexpr auto Fields()
    {
        using P = VISUAL_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nContrast, -kMaxSteps, kMaxSteps),
                               ParamField(&P::nBrightness, -kMaxSteps, kMaxSteps),
                               ParamField(&P::nRed, -kMaxSteps, kMaxSteps), ParamField(&P::nGreen, -kMaxSteps, kMaxSteps),
                               ParamField(&P::nBlue, -kMaxSteps, kMaxSteps), ParamField(&P::nStepSize, 0, 100));
    }
};
static_assert(sizeof(VISUAL_PARAM) == 28 && offsetof(VISUAL_PARAM, nContrast) == 4 &&
                  offsetof(VISUAL_PARAM, nStepSize) == 24,
              "the record is 28 bytes");

// Variations: brightness, contrast and colour-balance steps of a chosen size,
// through one curve per channel. The curves are kept between calls, so the
// variations dialog renders many previews of one step size without
// rebuilding them.
class CVisual : public CAlgorithm {
public:
    CVisual();
    ~CVisual() override;

    // Takes the steps and step size of a record (null: the defaults); curves
    // built for other steps are dropped.
    void SetParam(const void* record);
    // dst becomes src with the steps applied at that step size; the curves
    // are rebuilt only when missing or made for another step size.
    bool GetChangedImage(const CQuorinImage16* src, CQuorinImage16* dst, int stepSize);
    // Builds the curves from m_param; false when memory runs out.
    bool PrepareCurve();
    // Reads m_pParam and maps the source into the destination in row tasks.
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // True when the curves exist (for the dialog's cache logic and tests).
    bool HaveCurves() const { return m_pCurves != nullptr; }

    VISUAL_PARAM m_param;

private:
    bool AnyStep() const;

    // Red, green and blue curves.
    std::unique_ptr<uint16_t[]> m_pCurves;
};
