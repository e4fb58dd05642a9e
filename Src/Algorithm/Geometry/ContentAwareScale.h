#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "Channel8.h"
#include "ParamRecord.h"

// Parameter record of the content-aware scaling: 32 bytes, a call interface
// (never stored).
struct CONTENTSCALE_PARAM {
    uint16_t nSize = 32;
    uint8_t rgPad[2] = {};
    int32_t nWidth = 0;   // target width; never beyond the source's
    int32_t nHeight = 0;  // target height; never beyond the source's
    int32_t nAnalyse = 0;  // non-zero: only analyse (targets 0, 0 record every seam)
    // The caller's full-size protection mask (255 protects), alive for the
    // run, or null.
    const CChannel8* pMask = nullptr;
    uint8_t rgReserved[8] = {};

    static constexpr auto Fields()
    {
        using P = CONTENTSCALE_PARAM;
        return std::make_tuple(ParamField(&P::rgPad), ParamField(&P::nWidth, 0, INT32_MAX),
                               ParamField(&P::nHeight, 0, INT32_MAX), ParamField(&P::nAnalyse),
                               ParamField(&P::pMask), ParamField(&P::rgReserved));
    }
};
static_assert(sizeof(CONTENTSCALE_PARAM) == 32, "the call record is 32 bytes");
static_assert(offsetof(CONTENTSCALE_PARAM, nWidth) == 4 && offsetof(CONTENTSCALE_PARAM, nAnalyse) == 12 &&
                  offsetof(CONTENTSCALE_PARAM, pMask) == 16 && offsetof(CONTENTSCALE_PARAM, rgReserved) == 24,
              "record offsets");

// Narrows or shortens a photo by removing low-energy seams. An analysis on a
// half-resolution energy map removes seams one at a time and records, in two
// seam maps (one for narrowing, one for shortening), the order in which every
// half-resolution cell would go; a scaling run then builds the full-size
// result for any target from those maps, one dimension per run. The maps
// stay in the object, so one analysis serves many scalings of the same
// source; a scaling run whose source no longer gives the analysed gray map,
// or that needs seams the analysis did not go down to, analyses again.
//
// m_pSrcImage: the photo; m_pDstImage: the result (not the source);
// m_pParam: a CONTENTSCALE_PARAM. Maps are limited to 65535 cells a side.
class CContentAwareScale : public CAlgorithm {
public:
    CContentAwareScale();
    ~CContentAwareScale() override;

    bool DoAlgorithm() override;
    // Releases both seam maps: the next scaling analyses first.
    void Free();

    // The seam maps (null until analysed): row-major with the map width as
    // stride; 0 for a cell never removed, k for a cell of the k-th seam.
    const uint16_t* GetHSeamMap() const { return m_pHSeamMap.get(); }
    const uint16_t* GetVSeamMap() const { return m_pVSeamMap.get(); }
    int GetMapWidth() const { return int(m_GrayMap.m_nWidth); }
    int GetMapHeight() const { return int(m_GrayMap.m_nHeight); }

    CONTENTSCALE_PARAM m_param;
    // Seams after the first update the cumulative energy only where it can
    // change; false rebuilds it whole for every seam (the plain reference).
    bool m_bIncremental = true;

protected:
    bool AnalysePhoto();
    // Every cell: the sum of the grays (3R + 6G + B) / 10 of its 2 x 2 source
    // pixels, shifted right by 10.
    bool BuildGrayMap(const CQuorinImage16* src, CChannel8* gray) const;
    // 0 on the border; inside, the larger of the horizontal and vertical
    // three-cell differences, each divided by 3.
    static void BuildGradientMap(const CChannel8* gray, CChannel8* energy);
    void MergeProtection(CChannel8* energy, const CChannel8* mask) const;
    // The narrowing seams, removing while the width is above floor(nx / 2).
    bool BuildHSeanMap(CChannel8* gray, CChannel8* energy, uint16_t* map, int nx);
    // The shortening seams: the same on the transposed maps.
    bool BuildVSeanMap(CChannel8* gray, CChannel8* energy, uint16_t* map, int ny);
    bool ScaleByMap();
    bool ScaleHorizontal(CQuorinImage16* dst);
    bool ScaleVertical(CQuorinImage16* dst);

private:
    // The seam removal of both maps on a plane of w x h cells with stride w:
    // seams run from the top row to the bottom one.
    bool CarveSeams(uint8_t* gray, uint8_t* energy, int w, int h, int minWidth, uint16_t* map, int progFrom,
                    int progTo);

    CChannel8 m_GrayMap;
    CChannel8 m_EnergyMap;
    std::unique_ptr<uint16_t[]> m_pHSeamMap;
    std::unique_ptr<uint16_t[]> m_pVSeamMap;
    // What the maps were built from and how far down they reach.
    uint32_t m_nSrcWidth = 0;
    uint32_t m_nSrcHeight = 0;
    uint64_t m_nGrayHash = 0;
    int m_nReachWidth = 0;
    int m_nReachHeight = 0;
};
