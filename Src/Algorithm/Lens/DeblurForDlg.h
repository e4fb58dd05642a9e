#pragma once
#include <cstdint>

#include "Algorithm.h"
#include "IterAntiBlur.h"

// Deblurs a region of a picture with the iterative deblurring and a kernel
// the user chose, block by block: blocks of about 400 x 400 pixels, each
// with a margin of twice the kernel's size read from the picture (edge
// pixels repeated), run one per helper thread and written straight into
// their own rectangle of the destination. Pictures of 99 pixels or less in
// either direction come back unchanged.
//
// m_pSrcImage: the picture; m_pDstImage: the result (a copy of the picture
// with the region deblurred); m_pParam: the 56-byte ITERANTIBLUR_PARAM of the
// deblurring, copied whole.
class CDeblurForDlg : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // Deblurs one block; an abort ends it with success.
    bool DoProcess(ALGORITHM_TASK* task) override;
    // Blocks write themselves into the destination.
    void PutBackBlock(CQuorinImage16* pBlock, int nFrom, int nTo, int nOffsetY) override;
    // The block with its margins.
    bool PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock) override;
    // Cuts the region into tasks, row by row and left to right; a task keeps
    // its rows in its source-row fields and its columns in its
    // destination-row fields.
    void SplitBlocks();

    // The region, set before each run. One without pixels or larger than the
    // picture means the whole picture; one reaching past an edge is cut at
    // the edge.
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;

    ITERANTIBLUR_PARAM m_param;
};
