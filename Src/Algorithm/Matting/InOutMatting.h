#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "Channel16.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "Pixel.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

// Parameter record of the inside/outside matting, 32 bytes; lives in memory
// only. The region fields point at the caller's mark channels, which the
// caller owns and keeps alive until the run has ended.
struct INOUT_PARAM {
    uint16_t nSize = sizeof(INOUT_PARAM);
    uint8_t nMode = 0;              // 1 optimise, 2 full matting; for the caller
    CChannel8* pInner = nullptr;    // 129 or more: inside the inner outline
    CChannel8* pOuter = nullptr;    // 128 or more: inside the outer outline
    int32_t nReserved = 2;          // not read
    int32_t nPasses = 2;            // passes of the final relaxation

    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&INOUT_PARAM::nMode, 0, 2), ParamField(&INOUT_PARAM::pInner),
                               ParamField(&INOUT_PARAM::pOuter), ParamField(&INOUT_PARAM::nReserved),
                               ParamField(&INOUT_PARAM::nPasses, 0, 100));
    }
};
static_assert(sizeof(INOUT_PARAM) == 32 && offsetof(INOUT_PARAM, pInner) == 8 &&
                  offsetof(INOUT_PARAM, pOuter) == 16 && offsetof(INOUT_PARAM, nReserved) == 24 &&
                  offsetof(INOUT_PARAM, nPasses) == 28,
              "the record callers write");

// Soft alpha of the inside/outside extraction. Pixels inside the inner
// outline are object, pixels outside the outer outline backdrop; for the band
// between them a foreground and a background colour are grown from the marked
// colours around, a coarse alpha is read from where the pixel lies between the
// two, the pixel is un-mixed to its foreground colour, and the alpha is
// relaxed along the colour structure (CDoubleLaplacian).
//
// m_pSrcImage: the photo as the 16-bit linear working image (linear light,
// Adobe RGB primaries; CQuorinImage16::From8Bit makes it from a decoded
// photo); m_pDstImage: the working image of the same size, whose alpha
// (every pixel) and colour (band pixels) receive the result; m_pParam: an
// INOUT_PARAM.
class CInOutMatting : public CAlgorithm {
public:
    CInOutMatting();
    ~CInOutMatting();

    bool DoAlgorithm() override;

    // The un-mixed foreground of pixel `s` over background `back` at alpha a.
    static CPixel16 ReverseCountColor(const CPixel16& back, const CPixel16& s, double a);

    // Status of each pixel after a run: 0 unknown, 64 backdrop, 128 object.
    const CChannel8& GetStatus() const { return m_chStatus; }
    // 255 where the coarse alpha is trusted; the refinement relaxes the rest.
    const CChannel8& GetFixed() const { return m_chFixed; }

protected:
    struct HUB_CELL {
        int left = 0, top = 0, width = 0, height = 0;
        std::unique_ptr<uint8_t[]> pFlags;  // by 15-bit colour index: 0x80 object, 0x40 backdrop
    };
    static constexpr int kHubs = 33;

    void TakeParam();
    bool InitStatus();
    bool CalculateDistance(uint8_t seed, CChannel16& dist) const;
    bool CalculateDistancePosibilities();
    bool BuildHubs();
    bool ExpandByHubs();
    void ClearMixedNeighbourhoods();
    void ExpandRest(CQuorinImage8& colours) const;
    void FillHoles(CQuorinImage8& colours) const;
    bool CoarseMatte();
    bool CaculateForeColor();
    bool Refine();
    void FreeWork();

    CChannel8 m_chStatus;
    CChannel8 m_chFixed;
    CQuorinImage8 m_imgFore;
    CQuorinImage8 m_imgBack;
    CChannel8 m_chProb;
    HUB_CELL m_rgHubs[kHubs][kHubs];
    int m_nCellSize = 16;
    int m_nHubRows = 0, m_nHubCols = 0;
    INOUT_PARAM m_param;

    // Per run: the photo in 8-bit sRGB, and each word through the sRGB table
    // alone (the colour that distances and colour indices use).
    CQuorinImage8 m_imgPixel;
    CQuorinImage8 m_imgTable;
};
