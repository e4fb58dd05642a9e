/*
 * Makes a soft black shadow from an object's alpha in three stages: GetMask copies the visible box
 * into an 8-bit mask with an empty margin, Feather blurs it, and the last pass turns the samples
 * into alpha. The pixel offsets must be worked out before GetMask, which needs them for the result
 * position. They change only where the shadow lies, not its pixels.
 */
#include "SimpleShadowMaker.h"

#include <algorithm>

#include "ChannelOP.h"
#include "CoveredBox.h"
#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

// Floor of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

bool CSimpleShadowMaker::GetMask(int margin)
{
    const CQuorinImage16* src = m_pSrcImage;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    wxRect box;
    if (!CoveredBox(
            W, H, [src](int y) { return src->GetRow(unsigned(y)); }, [](const CPixel16& p) { return p.a != 0; },
            box)) {
        m_Mask.Free();
        return true;
    }
    // The margin is subtracted because the silhouette starts that far inside the mask; it then
    // lands at the object's place plus the offset.
    m_nResultLeft = box.x + m_param.nObjectLeft + m_nOffsetX - margin;
    m_nResultTop = box.y + m_param.nObjectTop + m_nOffsetY - margin;
    const int mw = box.width + 2 * margin, mh = box.height + 2 * margin;
    if (!m_Mask.Create(unsigned(mw), unsigned(mh)))
        return false;
    std::fill_n(m_Mask.GetBuffer(), size_t(mw) * size_t(mh), uint8_t(0));
    // The object's alpha sits at `margin` inside the mask; the margin stays 0.
    for (int y = 0; y < box.height; ++y) {
        const CPixel16* in = src->GetRow(unsigned(box.y + y)) + box.x;
        uint8_t* out = m_Mask.GetRow(unsigned(y + margin)) + margin;
        for (int x = 0; x < box.width; ++x)
            out[x] = uint8_t(in[x].a >> 8);
    }
    return true;
}

bool CSimpleShadowMaker::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    m_pDstImage->Free();
    m_Mask.Free();
    m_nResultLeft = m_nResultTop = 0;
    const int W = int(m_pSrcImage->m_nWidth), H = int(m_pSrcImage->m_nHeight);
    const int64_t L = std::max(1000, std::min(W, H));
    // For an object of 1500 by 2000 pixels L is 1500, so an offset of -25 gives -37500 / 1000 =
    // -37.5, floored to -38.
    m_nOffsetX = int(FloorDiv(L * m_param.nOffsetX, 1000));
    m_nOffsetY = int(FloorDiv(L * m_param.nOffsetY, 1000));
    // At L = 1000 a softness of 20 gives a reach of 20000, r = 4 and a margin of 12. A reach below
    // 5000 makes r 0, and the feathering is skipped.
    const int64_t reach = L * m_param.nSoftness;
    const int r = int(reach / 5000);
    const int margin = 3 * r;
    if (!GetMask(margin))
        return false;
    if (!m_Mask.GetBuffer())
        return true;  // nothing visible casts no shadow
    SetProgress(30);
    if (reach >= 5000) {
        CChannel8 feathered;
        CChannelOP op;
        if (!op.Feather(&m_Mask, &feathered, r))
            return false;
        m_Mask.Swap(feathered);
    }
    SetProgress(80);
    const int mw = int(m_Mask.m_nWidth), mh = int(m_Mask.m_nHeight);
    if (!m_pDstImage->Create(unsigned(mw), unsigned(mh)))
        return false;
    const int opacity = m_param.nOpacity;
    CQuorinImage16* dst = m_pDstImage;
    CHelpPool::RunRowBands(mh, size_t(mw) * size_t(mh), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const uint8_t* m = m_Mask.GetRow(unsigned(y));
            CPixel16* out = dst->GetRow(unsigned(y));
            // The factor 257 widens 8 bits to 16: at opacity 50 a sample of 255 gives 50 * 255 *
            // 257 / 100 = 32767.
            for (int x = 0; x < mw; ++x)
                out[x] = CPixel16{0, 0, 0, uint16_t(opacity * m[x] * 257 / 100)};
        }
        return true;
    });
    SetProgress(100);
    return true;
}
