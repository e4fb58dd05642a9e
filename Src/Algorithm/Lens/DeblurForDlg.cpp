/*
 * Copies the whole picture to the destination, then replaces the wanted region with tiles that are
 * deblurred apart. DoAlgorithm checks the input, fits the region to the picture and has
 * SplitBlocks queue the tiles; PrepareTaskBlock cuts a tile with its margins out of the source,
 * and DoProcess deblurs it and copies back the middle. Tiles read the source and write separate
 * rectangles of the destination, so their order does not matter.
 */
#include "DeblurForDlg.h"

#include <algorithm>

#include "QuorinImage16.h"

namespace {

// Pictures up to this size a side are left as they are.
constexpr int kMinSide = 99;
// Blocks are about this size a side.
constexpr int kBlockSide = 400;

} // namespace

bool CDeblurForDlg::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    const CQuorinImage16* src = m_pSrcImage;
    // The copy comes first, so the early successful returns below and the pixels outside the
    // region already hold the right result. Source and destination must differ because a tile's
    // margins reach into its neighbours' pixels.
    if (!src || !src->GetBuffer() || !m_pDstImage || m_pDstImage == src || !m_pDstImage->DuplicateFrom(src))
        return false;
    const int W = int(src->m_nWidth);
    const int H = int(m_pDstImage->m_nHeight);
    if (W <= kMinSide || H <= kMinSide)
        return true;
    if (m_param.nKernelWidth < 1 || m_param.nKernelHeight < 1 || m_param.nKernelWidth > CIterAntiBlur::kMaxKernelSide ||
        m_param.nKernelHeight > CIterAntiBlur::kMaxKernelSide)
        return false;

    if (m_nWidth <= 0 || m_nHeight <= 0 || m_nWidth > W || m_nHeight > H) {
        m_nLeft = m_nTop = 0;
        m_nWidth = W;
        m_nHeight = H;
    }
    // Past an edge the region stops at the edge.
    const int64_t right = std::min<int64_t>(W, int64_t(m_nLeft) + m_nWidth);
    const int64_t bottom = std::min<int64_t>(H, int64_t(m_nTop) + m_nHeight);
    // The far edges had to be taken before this clamp: left -50 with width 200 ends at 150, so the
    // width becomes 150, not 200.
    m_nLeft = std::max(0, m_nLeft);
    m_nTop = std::max(0, m_nTop);
    m_nWidth = int32_t(std::max<int64_t>(0, right - m_nLeft));
    m_nHeight = int32_t(std::max<int64_t>(0, bottom - m_nTop));
    // A region wholly outside the picture succeeds unchanged; SplitBlocks would divide by zero on
    // an empty side.
    if (m_nWidth == 0 || m_nHeight == 0)
        return true;
    SplitBlocks();
    return RunTasks();
}

void CDeblurForDlg::SplitBlocks()
{
    ClearTasks();
    // Rounding the tile count up keeps a side at 400 or less. A width of 1000 gives 3, so tiles of
    // 333, and the remainder forms a fourth tile of one column.
    const int bw = m_nWidth / ((m_nWidth + kBlockSide - 1) / kBlockSide);
    const int bh = m_nHeight / ((m_nHeight + kBlockSide - 1) / kBlockSide);
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    for (int y = 0; y < m_nHeight; y += bh)
        for (int x = 0; x < m_nWidth; x += bw) {
            ALGORITHM_TASK task;
            task.nSrcFrom = m_nTop + y;
            task.nSrcTo = m_nTop + std::min(m_nHeight, y + bh);
            task.nDstFrom = m_nLeft + x;
            task.nDstTo = m_nLeft + std::min(m_nWidth, x + bw);
            task.pOwner = this;
            m_rgTasks.push_back(task);
        }
}

bool CDeblurForDlg::PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock)
{
    const CQuorinImage16* src = m_pSrcImage;
    const int kw = m_param.nKernelWidth, kh = m_param.nKernelHeight;
    const int cols = task->nDstTo - task->nDstFrom, rows = task->nSrcTo - task->nSrcFrom;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    // A block that cannot be made stays empty: its task fails.
    if (!pSrcBlock->Create(unsigned(cols + 4 * kw), unsigned(rows + 4 * kh))) {
        pSrcBlock->Free();
        return true;
    }
    for (int j = 0; j < int(pSrcBlock->m_nHeight); ++j) {
        // With a kernel height of 5, a tile at the picture's top starts at row -10, so its first
        // 11 rows all repeat row 0.
        const CPixel16* in = src->GetRow(unsigned(std::clamp(task->nSrcFrom + j - 2 * kh, 0, H - 1)));
        CPixel16* out = pSrcBlock->GetRow(unsigned(j));
        for (int i = 0; i < int(pSrcBlock->m_nWidth); ++i)
            out[i] = in[std::clamp(task->nDstFrom + i - 2 * kw, 0, W - 1)];
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    task->pSrcBlock = pSrcBlock;
    task->pDstBlock = pDstBlock;
    return true;
}

bool CDeblurForDlg::DoProcess(ALGORITHM_TASK* task)
{
    if (AssertAbort())
        return true;
    // A lone task is handed over without its blocks.
    CQuorinImage16 ownSrc, ownDst;
    if (!task->pSrcBlock && (!PrepareTaskBlock(task, &ownSrc, &ownDst) || !ownSrc.GetBuffer()))
        return false;
    CQuorinImage16* block = task->pSrcBlock;
    CQuorinImage16* result = task->pDstBlock;
    const int kw = m_param.nKernelWidth, kh = m_param.nKernelHeight;
    // Each task changes its own copy, since m_param is shared by tasks that may run at once.
    ITERANTIBLUR_PARAM param = m_param;
    param.nSplit = 0;
    param.nEnvelope = 2;
    CIterAntiBlur deblur;
    deblur.SetProgressInfo(this, 0, 0);
    deblur.m_pSrcImage = block;
    deblur.m_pDstImage = result;
    deblur.m_pParam = &param;
    // The copy below skips the margins by fixed offsets, so it needs a result of exactly the
    // block's size.
    if (!deblur.DoAlgorithm() || result->m_nWidth != block->m_nWidth || result->m_nHeight != block->m_nHeight)
        return false;
    const int cols = task->nDstTo - task->nDstFrom;
    for (int j = 0; j < task->nSrcTo - task->nSrcFrom; ++j) {
        const CPixel16* in = result->GetRow(unsigned(2 * kh + j)) + 2 * kw;
        std::copy(in, in + cols, m_pDstImage->GetRow(unsigned(task->nSrcFrom + j)) + task->nDstFrom);
    }
    return true;
}

void CDeblurForDlg::PutBackBlock(CQuorinImage16*, int, int, int)
{
}
