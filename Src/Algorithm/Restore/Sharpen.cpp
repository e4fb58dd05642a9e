/*
 * Sharpens by pushing each colour word away from its blurred value. DoAlgorithm makes the
 * destination, splits the picture into row tasks and hands them to the thread pool, which needs
 * DoProcess to work on one band alone. Each task blurs its own band, so tasks share only the
 * parameters.
 */
#include "Sharpen.h"

#include <cstdlib>

#include "AlgorithmThread.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

bool CSharpen::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_param.pCurve || !m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    // Every destination row is written by a task.
    if (!m_pDstImage->Create(m_pSrcImage->m_nWidth, m_pSrcImage->m_nHeight))
        return false;
    // The blur reads rows beyond those a task writes, so each source block needs this margin.
    if (!SplitToTasks(CGaussBlur::BandMargin(m_param.dRadius), 0))
        return false;
    return g_AThread->ProcessAllTasks(this);
}

bool CSharpen::DoProcess(ALGORITHM_TASK* task)
{
    return Sharpen(task);
}

bool CSharpen::Sharpen(ALGORITHM_TASK* task)
{
    CQuorinImage16* src = task->pSrcBlock;
    CQuorinImage16* dst = task->pDstBlock;
    CGaussBlur blur;
    blur.SetProgressInfo(this, 0, 0);
    CQuorinImage16 blurred;
    int blurFirst = 0;
    if (!blur.GaussBlurBand(src, task->nSrcFrom, int(m_pSrcImage->m_nHeight), task->nDstFrom, task->nDstTo,
                            m_param.dRadius, &blurred, blurFirst))
        return false;
    const uint16_t* curve = m_param.pCurve;
    const int amount = m_param.nAmount;
    const unsigned W = src->m_nWidth;
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        // Source and destination blocks both start at row nSrcFrom, but the blurred band starts at
        // blurFirst.
        const CPixel16* in = src->GetRow(unsigned(y - task->nSrcFrom));
        const CPixel16* bl = blurred.GetRow(unsigned(y - blurFirst));
        CPixel16* out = dst->GetRow(unsigned(y - task->nSrcFrom));
        for (unsigned x = 0; x < W; ++x) {
            const uint16_t* v = &in[x].b;
            const uint16_t* b = &bl[x].b;
            uint16_t* o = &out[x].b;
            for (int c = 0; c < 3; ++c) {
                // With amount 50 and a curve value of 1000, g is 50000: a brighter word gains
                // 1000, a darker one loses 500.
                const int g = amount * curve[std::abs(int(v[c]) - int(b[c]))];
                // The bright side of an edge gets twice the gain of the dark side.
                o[c] = ClampWord(v[c] >= b[c] ? v[c] + g / 50 : v[c] - g / 100);
            }
            out[x].a = in[x].a;
        }
    }
    return true;
}
