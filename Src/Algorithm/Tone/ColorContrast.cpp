/*
 * Raises or lowers each pixel's saturation by its distance from a blurred copy of the image. The
 * rows first go into a temporary HSL image, which is blurred whole; the second pass needs both
 * before it can write RGB to the destination.
 */
#include "ColorContrast.h"

#include <algorithm>

#include "ColorSpace.h"
#include "GaussBlur.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

bool CColorContrast::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    const CQuorinImage16* src = m_pSrcImage;
    CQuorinImage16* dst = m_pDstImage;
    if (!src || !dst || !src->GetBuffer())
        return false;
    const int a = m_param.nAmount;
    if (a == 0)
        return dst->DuplicateFrom(src);

    m_dRadius = std::min(src->m_nWidth, src->m_nHeight) / 50.0;
    SetProgress(1);
    CQuorinImage16 hsl;
    if (!MapRows(src, &hsl, [](int, const CPixel16* in, CPixel16* out, int w) {
            std::copy(in, in + w, out);
            CColorSpace::RGBToHSL(out, w);
        }))
        return false;
    SetProgress(5);
    CQuorinImage16 blurred;
    CGaussBlur blur;
    blur.SetProgressInfo(this, 5, 80);
    if (!blur.GaussBlur(&hsl, &blurred, m_dRadius))
        return false;
    SetProgress(80);
    const bool ok = MapRows(&hsl, dst, [&](int y, const CPixel16* in, CPixel16* out, int w) {
        const CPixel16* around = blurred.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x) {
            const int s = in[x].g;
            // The strength runs from the full amount at saturation 0 to half of it at 65535.
            // Amount 100, saturation 20000 and surroundings of 16000 give k = 84 and a result of
            // 23360.
            const int k = (a + (((65536 - s) * a) >> 16)) / 2;
            out[x] = in[x];
            out[x].g = ClampWord(s + (s - around[x].g) * k / 100);
        }
        CColorSpace::HSLToRGB(out, w);
    });
    SetProgress(100);
    return ok;
}
