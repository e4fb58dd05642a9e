/*
 * Rewrites every pixel from rows of percentages in one pass, as three channel sums or as one luma
 * sum.
 */
#include "ColorMixer.h"

#include "PixelPass.h"
#include "QuorinImage16.h"

bool CColorMixer::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    const COLOR_MIXER_PARAM& m = m_param;
    bool ok;
    if (m.nLumaMode == 0) {
        ok = MapPixels(m_pSrcImage, m_pDstImage, [&m](const CPixel16& p) {
            return CPixel16{Mix(m.rgBlue, p), Mix(m.rgGreen, p), Mix(m.rgRed, p), p.a};
        });
    } else {
        ok = MapPixels(m_pSrcImage, m_pDstImage, [&m](const CPixel16& p) {
            CPixel16 q = p;
            CQuorinImage16::PixelToYUV(q);
            // The shares apply to the RGB still in p; q already holds luma and chroma here.
            q.r = Mix(m.rgLuma, p);
            CQuorinImage16::PixelToRGB(q);
            return q;
        });
    }
    SetProgress(100);
    return ok;
}
