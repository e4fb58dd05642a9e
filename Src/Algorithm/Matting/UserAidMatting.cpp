/*
 * Hands a matting run to the Laplacian optimiser and prepares the reference image that can steer
 * it. DoAlgorithm only translates its own parameter record into the solver's; the local record and
 * solver live until the nested run returns.
 */
#include "UserAidMatting.h"

#include <algorithm>

#include "Channel8.h"
#include "GaussBlur.h"
#include "LaplacianOptimizeV2.h"
#include "QuorinImage16.h"

bool CUserAidMatting::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    LAPLACIAN_PARAM param;
    param.pRefImage = m_param.pRefImage;
    param.pRefCh = nullptr;
    param.bSmallWindow = 1;
    param.pAlpha = m_param.pAlpha;
    param.pchUnknown = m_param.pchUnknown;
    param.nPasses = kIterations;
    CLaplacianOptimizeV2 solver;
    solver.m_pSrcImage = m_pSrcImage;
    solver.m_pDstImage = m_pDstImage;
    solver.m_pParam = &param;
    solver.SetProgressInfo(this, 0, 100);
    return solver.DoAlgorithm();
}

bool CUserAidMatting::PrepareGradientReference(const CQuorinImage16* photo, CChannel8* marks,
                                                CQuorinImage16* reference)
{
    if (!photo || !photo->GetBuffer() || !marks || !marks->GetBuffer() || !reference ||
        marks->m_nWidth != photo->m_nWidth || marks->m_nHeight != photo->m_nHeight)
        return false;
    const double radius = std::min(marks->m_nWidth, marks->m_nHeight) / 50.0;
    CChannel8 blurred;
    CGaussBlur blur;
    if (!blur.GaussBlurMask(marks, &blurred, radius) || !reference->DuplicateFrom(photo))
        return false;
    const uint8_t* a = blurred.GetBuffer();
    CPixel16* p = reference->GetBuffer();
    for (uint32_t i = 0; i < reference->m_nTotalPixel; ++i) {
        uint16_t* colour[3] = {&p[i].b, &p[i].g, &p[i].r};
        if (a[i] >= 128) {
            // k runs from 2 at 128 to 256 at 255, which gives full white. For a mark of 191, k is
            // 128 and a colour of 20000 becomes 42767. The largest sum, 65535 * 256, fits 32 bits.
            const uint32_t k = 2u * (a[i] - 127u);
            for (uint16_t* v : colour)
                *v = uint16_t((65535u * k + *v * (256u - k)) >> 8);
        } else {
            // A mark of 127 gives k = 0 and leaves the colour alone; 0 gives 254, so 2/256 of the
            // colour remains.
            const uint32_t k = 2u * (127u - a[i]);
            for (uint16_t* v : colour)
                *v = uint16_t((*v * (256u - k)) >> 8);
        }
    }
    return true;
}
