/*
 * Makes two full renderings of the picture and blends them pixel by pixel along a line through the
 * centre. DoAlgorithm puts the first into m_First and the second straight into the destination, so
 * the row tasks take the destination as an input and replace it as they go. Both renderings and
 * the half diagonal must therefore be ready before the tasks start.
 */
#include "GradientFilter.h"

#include <algorithm>
#include <cmath>

#include "AlgorithmThread.h"
#include "FilmAdjust.h"
#include "ToneMaker.h"

bool CGradientFilter::Render(bool second, CQuorinImage16* out, int from, int to)
{
    // A rendering left from an earlier run of another size is not reused.
    if (!out->Create(m_pSrcImage->m_nWidth, m_pSrcImage->m_nHeight))
        return false;
    if (m_param.nKind) {
        // One stop below and one above the filter's exposure.
        FILM_ADJUST_PARAM film;
        // An exposure of 0.5 gives -5 for the first rendering and 15 for the second, in tenths of
        // a stop.
        film.nExposure = int32_t((m_param.dExposure + (second ? 1 : -1)) * 10);
        CAFilmAdjust adjust;
        adjust.SetProgressInfo(this, from, to);
        adjust.m_pSrcImage = m_pSrcImage;
        adjust.m_pDstImage = out;
        adjust.m_pParam = &film;
        const bool ok = adjust.DoAlgorithm();
        adjust.Free();
        return ok;
    }
    TONE_MAKER_PARAM tone;
    tone.nRedShare = 33;
    tone.nGreenShare = 33;
    tone.nBlueShare = 34;
    tone.nGreyMix = 0;
    tone.nAmount = 50;
    tone.clrShadow = tone.clrMidtone = tone.clrHighlight = second ? m_param.clrSecond : m_param.clrFirst;
    CToneMaker toning;
    toning.SetProgressInfo(this, from, to);
    toning.m_pSrcImage = m_pSrcImage;
    toning.m_pDstImage = out;
    toning.m_pParam = &tone;
    return toning.DoAlgorithm();
}

bool CGradientFilter::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    if (!Render(false, &m_First, 0, 10) || !Render(true, m_pDstImage, 10, 20))
        return false;
    const double W = m_pSrcImage->m_nWidth;
    const double H = m_pSrcImage->m_nHeight;
    // The distance from the centre to a corner, 500 for 800 by 600 pixels. Dividing by it keeps
    // positions within -1 to 1 at any angle.
    m_dHalfDiagonal = std::sqrt(W * W / 4 + H * H / 4);
    if (!SplitToTasks(0, 0))
        return false;
    TempModifyProgressRange(20, 100);
    const bool ok = g_AThread->ProcessAllTasks(this);
    RecoverPreviousProg();
    return ok;
}

bool CGradientFilter::DoProcess(ALGORITHM_TASK* task)
{
    const double theta = m_param.nAngle * M_PI / 180;
    const double sine = std::sin(theta);
    const double cosine = std::cos(theta);
    const double R = m_dHalfDiagonal;
    const int W = int(m_pSrcImage->m_nWidth);
    const double cx = W / 2.0;
    const double cy = m_pSrcImage->m_nHeight / 2.0;
    const int start = 10 * m_param.nStart;
    const int end = 10 * m_param.nEnd;
    const int opacity = m_param.nOpacity;
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        const CPixel16* src = task->pSrcBlock->GetRow(unsigned(y - task->nSrcFrom));
        const CPixel16* first = m_First.GetRow(unsigned(y));
        const CPixel16* second = m_pDstImage->GetRow(unsigned(y));
        CPixel16* out = task->pDstBlock->GetRow(unsigned(y - task->nSrcFrom));
        const double v = std::clamp((y - cy) / R, -1.0, 1.0) * cosine;
        for (int x = 0; x < W; ++x) {
            const double u = std::clamp((x - cx) / R, -1.0, 1.0) * sine + v;
            // At angle 0 and 800 by 600 pixels, p runs only from 200 to 799. With start 330 and
            // end 660, p 500 gives 170 * 255 / 330 = 131. Because the end is tested first, the
            // division is reached only when end is above start; equal values make a hard step.
            const int p = std::clamp(int((u + 1) * 500), 0, 1000);
            // The weight of the second rendering along the gradient.
            const int f = p > end ? 255 : (p <= start ? 0 : (p - start) * 255 / (end - start));
            const uint16_t* a = &first[x].b;
            const uint16_t* b = &second[x].b;
            const uint16_t* s = &src[x].b;
            // Starting from the source pixel carries its alpha over, and the second rendering's
            // sample is read before out[x] is written.
            CPixel16 result = src[x];
            uint16_t* o = &result.b;
            for (int k = 0; k < 3; ++k) {
                const int m = ((255 - f) * a[k] + f * b[k]) / 255;
                o[k] = uint16_t((s[k] * (100 - opacity) + opacity * m) / 100);
            }
            out[x] = result;
        }
    }
    return true;
}
