/*
 * Runs the colour samples of the picture through a lookup curve, blurs the result and adds it to
 * the picture or mixes it in by a percentage. DoAlgorithm fills the curve before it starts the row
 * tasks, which then share it and only read it. Each DoProcess call maps its own source block,
 * blurs it and hands it to BlendResult together with the image row at which the blurred copy
 * starts.
 */
#include "DiffuseFilter.h"

#include "AlgorithmThread.h"
#include "GaussBlur.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

void CDiffuseFilter::BuildToneCurve()
{
    m_rgTone.resize(65536);
    const int64_t h = m_param.nHighlight;
    const int64_t s = m_param.nShadow;
    for (int64_t i = 0; i < 65536; ++i) {
        int64_t t;
        if (m_param.bGlow) {
            // Only the highlights glow: a ramp from 55,000 - 100 h to 60,000 - 30 h.
            if (i < 55000 - 100 * h)
                t = 0;
            else if (i < 60000 - 30 * h)
                t = (100 * h + i - 55000) * 65535 / (70 * h + 5000);
            else
                t = 65535;
        } else {
            // The two ends cannot cross: with both settings at 100, n is 45535 and the dark end
            // 3000. With both at 0 the curve returns its input unchanged.
            const int64_t n = 65535 - 200 * h;
            if (i < 30 * s)
                t = 0;
            else if (i < n)
                t = (i - 30 * s) * 65535 / (n - 30 * s);
            else
                t = 65535;
        }
        m_rgTone[size_t(i)] = uint16_t(t);
    }
}

bool CDiffuseFilter::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage ||
        !m_pDstImage->Create(m_pSrcImage->m_nWidth, m_pSrcImage->m_nHeight))
        return false;
    BuildToneCurve();
    // The margin follows the blur radius, so that a block holds the neighbouring rows its blur
    // reads beyond its own output.
    if (!SplitToTasks(CGaussBlur::BandMargin(m_param.dRadius), 0))
        return false;
    const bool ok = g_AThread->ProcessAllTasks(this);
    SetProgress(100);
    return ok;
}

bool CDiffuseFilter::Preprocess(const CQuorinImage16* src, CQuorinImage16* dst)
{
    if (!dst->DuplicateFrom(src))
        return false;
    const uint16_t* tone = m_rgTone.data();
    CPixel16* p = dst->GetBuffer();
    for (uint32_t i = 0; i < dst->m_nTotalPixel; ++i) {
        p[i].b = tone[p[i].b];
        p[i].g = tone[p[i].g];
        p[i].r = tone[p[i].r];
    }
    return true;
}

bool CDiffuseFilter::DoProcess(ALGORITHM_TASK* task)
{
    // Progress is set by hand only for a single task; several would overwrite each other's values.
    const bool single = GetTaskCount() == 1;
    CQuorinImage16 mapped;
    if (!Preprocess(task->pSrcBlock, &mapped))
        return false;
    if (single)
        SetProgress(10);
    CGaussBlur blur;
    blur.SetProgressInfo(this, 0, 0);
    CQuorinImage16 blurred;
    int blurredFirst = 0;
    if (!blur.GaussBlurBand(&mapped, task->nSrcFrom, int(m_pSrcImage->m_nHeight), task->nDstFrom, task->nDstTo,
                            m_param.dRadius, &blurred, blurredFirst))
        return false;
    if (single)
        SetProgress(70);
    BlendResult(task, &blurred, blurredFirst);
    return true;
}

void CDiffuseFilter::BlendResult(const ALGORITHM_TASK* task, const CQuorinImage16* blurred, int blurredFirst)
{
    const int a = m_param.nAmount;
    const bool glow = m_param.bGlow != 0;
    const unsigned W = task->pSrcBlock->m_nWidth;
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        const CPixel16* in = task->pSrcBlock->GetRow(unsigned(y - task->nSrcFrom));
        // The blurred copy counts from its own first row, not from the block's.
        const CPixel16* bl = blurred->GetRow(unsigned(y - blurredFirst));
        CPixel16* out = task->pDstBlock->GetRow(unsigned(y - task->nSrcFrom));
        for (unsigned x = 0; x < W; ++x) {
            const uint16_t* v = &in[x].b;
            const uint16_t* b = &bl[x].b;
            uint16_t* o = &out[x].b;
            // With v 40000, b 65535 and a 35, the glow adds 22937 and gives 62937; brighter
            // samples need the clamp. The mix gives 48937 and cannot leave the range, because its
            // weights sum to 100.
            for (int c = 0; c < 3; ++c)
                o[c] = glow ? ClampWord(v[c] + a * b[c] / 100) : uint16_t((v[c] * (100 - a) + a * b[c]) / 100);
            out[x].a = in[x].a;
        }
    }
}
