#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "Channel16.h"
#include "ShakeMap.h"

class CQuorinImage8;

// What an exposure merge reads (in memory only, no size field).
struct HDRMERGE_PARAM {
    // 3 blends slots 0, 1 and 2; any other number slots 0 and 2.
    int32_t nCount = 3;
    // 8-bit sRGB exposures, the darkest in slot 0 (slot 1 empty with two);
    // the caller's, alive for the run.
    CQuorinImage8* rgPhoto[3] = {};
    // The exposure whose brightness steers the weights (the middle one, or
    // the brighter of two), of the result's size.
    CQuorinImage8* pGuide = nullptr;
    int32_t nEnhance = 0;    // how much the weights follow the brightness
    int32_t nHighShare = 0;  // 256ths that bright areas take from slot 0
    int32_t nMidShare = 0;   // not read
    int32_t nLowShare = 0;   // 256ths that dark areas take from slot 2
    // Where each reference pixel lies in each exposure.
    SHAKE_MAP rgMap[3];
    int32_t nBlurRadius = 0;  // of the guide's brightness; 0 or less: none
};
static_assert(offsetof(HDRMERGE_PARAM, rgMap) == 56 && offsetof(HDRMERGE_PARAM, nBlurRadius) == 224,
              "the record's fields lie where the merge dialog writes them");

// Blends two or three aligned exposures of one scene: each pixel takes each
// exposure with a weight looked up by the blurred brightness of the guide,
// so bright areas come mostly from the darkest shot and dark areas from the
// brightest; an automatic contrast stretch finishes the result.
//
// m_pSrcImage: the reference frame (its size and alpha are the result's);
// m_pDstImage: the merge; m_pParam: an HDRMERGE_PARAM.
class CHDRMerge : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // The guide's grey, blurred, as 16-bit linear light in m_grayMap.
    bool PrepareGrayMap();

    CChannel16 m_grayMap;

private:
    void MakeTables();
    bool MergeRows();

    HDRMERGE_PARAM m_param;
    uint8_t m_rgHigh[65536] = {};
    uint8_t m_rgLow[65536] = {};
};
