#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "Channel16.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "QuorinImage16.h"

// Parameter record of the noise reduction, 20 bytes, stored as it is.
struct NOISE_REDUCTION_PARAM {
    uint16_t nSize = 20;
    uint8_t rgReserved1[2] = {};
    int32_t nAmount = 50;        // 1 to 100
    int32_t nCleanColor = 1;     // not 0: the chroma stage runs
    int32_t nColorOnly = 0;      // not 0: the luminance block stage is skipped
    uint8_t nMethod = 1;         // 0 fine, 1 normal, 2 half size; other values act as 1
    uint8_t rgReserved2[3] = {};

    static constexpr auto Fields()
    {
        using P = NOISE_REDUCTION_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::nAmount, 1, 100),
                               ParamField(&P::nCleanColor), ParamField(&P::nColorOnly), ParamField(&P::nMethod),
                               ParamField(&P::rgReserved2));
    }
};
static_assert(sizeof(NOISE_REDUCTION_PARAM) == 20, "the stored record is 20 bytes");
static_assert(offsetof(NOISE_REDUCTION_PARAM, nAmount) == 4 && offsetof(NOISE_REDUCTION_PARAM, nCleanColor) == 8 &&
                  offsetof(NOISE_REDUCTION_PARAM, nColorOnly) == 12 && offsetof(NOISE_REDUCTION_PARAM, nMethod) == 16,
              "stored offsets");

// Removes luminance and colour noise. In a luma/chroma copy of the picture
// the luma is smoothed along edge directions, then each 5 x 5 block is
// averaged with the most similar blocks near it (less on strong edges); the
// chroma is cleaned at half size. The block stage runs in row tasks whose
// height does not depend on the helpers: a task reads the rows below its own
// from a snapshot taken before the stage and keeps what it writes there
// apart until every task has ended, so no task reads what another writes and
// the bytes are the same for any number of helpers. Alpha is the source's.
//
// m_pSrcImage: the picture; m_pDstImage: the result; m_pParam: a
// NOISE_REDUCTION_PARAM.
class CNoiseReduction : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // The block stage of one row task.
    bool DoProcess(ALGORITHM_TASK* task) override;
    // Tasks work on the working image, not on row copies of the source.
    bool PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock) override;
    void PutBackBlock(CQuorinImage16* pBlock, int nFrom, int nTo, int nOffsetY) override;

    // A suggested amount for the picture, 8 to 100 (50 when it cannot tell),
    // from the grey deviation in its flattest mid-tone places.
    static int AutoGetAmount(const CQuorinImage16* image);

    NOISE_REDUCTION_PARAM m_param;

    // Working members, rebuilt by every run.
    CQuorinImage16 m_Work;  // luma/chroma copy; the alpha word holds the edge magnitude
    CChannel16 m_chY;       // luma after the directional smoothing (halved in method 2)
    CChannel16 m_chEdge;    // edge magnitudes (halved in method 2)
    CChannel16 m_chU;       // half-size chroma of the chroma stage
    CChannel16 m_chV;

private:
    struct METHOD {
        int margin;     // rows and columns of a block around its written centre
        int exclusion;  // candidates this close to the block are skipped
        int radius;     // candidate search radius
        int step;       // between blocks
        bool half;      // candidates on half-size planes
    };
    // Rows of a task that lie below it: the snapshot it reads them from and
    // what it writes into them.
    struct TAIL {
        int first = 0;
        int rows = 0;
        std::vector<uint16_t> luma;
        std::vector<uint8_t> written;
    };

    bool BuildEdgeMap();
    bool HalvePlanes();
    bool RunBlockStage();
    bool SmartUVClean();
    void ProcessBlock(int x, int y, TAIL& tail, int taskEnd);

    METHOD m_method{};
    int m_nKeep = 0;       // K: candidates kept
    int m_nChromaRadius = 0;  // R
    int m_nChromaLimit = 0;   // T
    int m_nEdgeFloor = 0;     // S, percent
    std::vector<TAIL> m_rgTails;  // by task index
    int m_nTaskRows = 0;
    std::atomic<bool> m_bAborted{false};
};
