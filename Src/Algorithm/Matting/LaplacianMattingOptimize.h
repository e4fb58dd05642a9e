#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Algorithm.h"
#include "Channel16.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "QuorinImage16.h"

// Parameter record of the Laplacian relaxation, 56 bytes; lives in memory
// only. The pointers are the caller's, kept alive for the run.
struct LAPLACIAN_PARAM {
    uint16_t nSize = 56;
    CQuorinImage16* pRefImage = nullptr;  // colours that shape the weights, the alpha's size
    CChannel8* pRefCh = nullptr;          // grey reference; not supported
    uint8_t bSmallWindow = 0;             // 0: 5 x 5 through every shared 3 x 3 window; 1: 3 x 3, one window
    CChannel16* pAlpha = nullptr;         // in: the starting alpha, out: the relaxed alpha
    CChannel8* pchUnknown = nullptr;      // 255 fixed, anything else free; the alpha's size
    int32_t nPasses = 0;                  // relaxation passes, or the solver's iteration budget

    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&LAPLACIAN_PARAM::pRefImage), ParamField(&LAPLACIAN_PARAM::pRefCh),
                               ParamField(&LAPLACIAN_PARAM::bSmallWindow, 0, 1),
                               ParamField(&LAPLACIAN_PARAM::pAlpha), ParamField(&LAPLACIAN_PARAM::pchUnknown),
                               ParamField(&LAPLACIAN_PARAM::nPasses, 0, 10000));
    }
};
static_assert(sizeof(LAPLACIAN_PARAM) == 56, "the record keeps its size");

// The 5 x 5 weights of one free pixel, row by row from (-2, -2); the centre
// holds minus the sum of the others.
struct L_MAT {
    int16_t w[25];
};

// Relaxes a 16-bit alpha over the free pixels of an unknown map so that it
// follows the colour structure of a reference image: each pass sets a free
// pixel to the weighted mean of its neighbours (a Jacobi step of a matting
// Laplacian built from 3 x 3 colour windows). The passes run as row tasks on
// the helper threads in integer arithmetic.
class CLaplasianMattingOptimize : public CAlgorithm {
public:
    CLaplasianMattingOptimize();

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;
    // A pass works on the alpha plane, not on image blocks: a task gets
    // one-pixel blocks instead of copies of the reference rows, and nothing
    // is put back.
    bool PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock) override;
    void PutBackBlock(CQuorinImage16* pBlock, int nFrom, int nTo, int nOffsetY) override;

protected:
    // Reads the caller's record (ReadParamRecord).
    void TakeParam();
    // Checks the record, counts the free pixels and builds the window
    // statistics and the weights; false when nothing is free, a size does not
    // match or memory runs out.
    bool BuildWeights();
    void FreeWeights();

    LAPLACIAN_PARAM m_param;
    CChannel16 m_chMean;  // mean of the dominant channel over each 3 x 3 window
    CChannel16 m_chStat;  // dominant channel << 14 | standard deviation / 4
    std::unique_ptr<L_MAT[]> m_pWeights;
    int64_t m_nFree = 0;
    std::vector<L_MAT*> m_rgRows;  // first weights of each row, null without a free pixel
    CChannel16 m_chPrev;                 // the alpha a pass reads

private:
    bool CreateMatrixByColor();
    // The weights of the free pixels of row y, at m_rgRows[y].
    void WeightsOfRow(int y);
    void RelaxRows(int from, int to);
};
