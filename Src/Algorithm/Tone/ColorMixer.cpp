#include "ColorMixer.h"

#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

uint16_t CColorMixer::Mix(const int32_t* row, const CPixel16& p)
{
    using P = COLOR_MIXER_PARAM;
    const int32_t sum = row[P::SHARE_RED] * p.r + row[P::SHARE_GREEN] * p.g + row[P::SHARE_BLUE] * p.b;
    return ClampWord(sum / 100 + row[P::CONSTANT] * 65535 / 100);
}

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
            q.r = Mix(m.rgLuma, p);
            CQuorinImage16::PixelToRGB(q);
            return q;
        });
    }
    SetProgress(100);
    return ok;
}
