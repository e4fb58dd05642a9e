/*
 * Enlarges each band threefold with CX3Enlarge, averages the result down to twice the band's size
 * and copies the band's own rows into the destination. DoAlgorithm creates the destination before
 * it splits the work, because the tasks write straight into it. The context rows of a block take
 * part in both scalings but are not copied.
 */
#include "X2Enlarge.h"

#include <cstring>

#include "ImageSize.h"
#include "QuorinImage16.h"
#include "X3Enlarge.h"

namespace {

constexpr int kOverlap = 3;
constexpr int kBandRows = 128;

} // namespace

bool C2XEnlarge::DoAlgorithm()
{
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage || m_pSrcImage == m_pDstImage ||
        !m_pDstImage->Create(2 * m_pSrcImage->m_nWidth, 2 * m_pSrcImage->m_nHeight))
        return false;
    return SplitToTasks(kOverlap, kBandRows) && RunTasks();
}

bool C2XEnlarge::DoProcess(ALGORITHM_TASK* task)
{
    const CQuorinImage16* block = task->pSrcBlock;
    const unsigned W = block->m_nWidth;
    const unsigned h = block->m_nHeight;
    CX3Enlarge x3;
    x3.SetProgressInfo(this, 0, 0);
    x3.m_param.nTexture = 40;
    x3.m_param.nDeblur = 100;
    x3.m_param.bPeak = 1;
    x3.m_param.bLine = 1;
    x3.m_param.bSmooth = 0;
    // The grain of each row follows from where the row lies.
    x3.m_nGrainRow = 3 * int64_t(task->nSrcFrom);
    CImageSize reduce;
    reduce.SetProgressInfo(this, 0, 0);
    reduce.m_param.nWindow = 100;
    reduce.m_param.nSharpen = 50;
    CQuorinImage16 big, small;
    if (!x3.FracalX3Enlarge(block, &big) || !reduce.AverageScaleDown(&big, &small, int(2 * W), int(2 * h)))
        return false;
    CQuorinImage16* dst = m_pDstImage;
    for (int i = 2 * task->nDstFrom; i < 2 * task->nDstTo; ++i) {
        // Row 0 of the reduced block is destination row 2 * nSrcFrom. With nDstFrom 128 and
        // nSrcFrom 125, i starts at 256 and d at 6, past the doubled context rows.
        const int d = i - 2 * task->nSrcFrom;
        if (d >= 0 && d < int(small.m_nHeight))
            std::memcpy(dst->GetRow(unsigned(i)), small.GetRow(unsigned(d)), size_t(2 * W) * sizeof(CPixel16));
    }
    // The rows are in place: nothing is left for the block to put back.
    if (task->pDstBlock && task->pDstBlock != dst)
        task->pDstBlock->Free();
    return true;
}
