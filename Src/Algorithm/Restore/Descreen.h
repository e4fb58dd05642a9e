#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "ParamRecord.h"

class CTransform;

// Parameter record of the halftone removal, 16 bytes, stored as it is.
struct DESCREEN_PARAM {
    uint16_t nSize = 16;
    uint8_t rgReserved[2] = {};
    int32_t nPattern = 1;    // 0 small, 1 medium, 2 big screen; other values remove nothing
    int32_t nStrength = 50;  // 0 to 100
    int32_t nLumaOnly = 1;   // not 0: only the luma of a luma/chroma copy is cleaned

    static constexpr auto Fields()
    {
        using P = DESCREEN_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nPattern),
                               ParamField(&P::nStrength, 0, 100), ParamField(&P::nLumaOnly));
    }
};
static_assert(sizeof(DESCREEN_PARAM) == 16 && offsetof(DESCREEN_PARAM, nPattern) == 4 &&
                  offsetof(DESCREEN_PARAM, nStrength) == 8 && offsetof(DESCREEN_PARAM, nLumaOnly) == 12,
              "the stored record is 16 bytes");

// Removes the dot pattern of printed halftone screens from scans. The picture
// is cut into overlapping 256 x 256 panels of 8-bit sRGB values; in each
// panel's DCT the coefficients that stand far above the typical magnitude of
// their frequency band are weakened or removed, and the panel is transformed
// back. Row tasks of 256 rows; alpha is the source's.
//
// m_pSrcImage: the scan; m_pDstImage: the result; m_pParam: a DESCREEN_PARAM.
class CDescreen : public CAlgorithm {
public:
    static constexpr int kPanel = 256;
    static constexpr int kStride = 192;

    bool DoAlgorithm() override;
    // Cleans one task block.
    bool DoProcess(ALGORITHM_TASK* task) override;
    // Weakens the outstanding coefficients of one transformed panel.
    void CleanPanel(CTransform* panel);
    // Robust mean magnitude of each band (i + j) / 2 of a panel: the mean of
    // the magnitudes below four times the band's plain mean.
    static void GetAverageMap(const std::vector<double>& magnitudes, double* bandMeans);
    // Bands above this one are treated; 256 for an unknown pattern size.
    static int LowestBand(int pattern);

    DESCREEN_PARAM m_param;
};
