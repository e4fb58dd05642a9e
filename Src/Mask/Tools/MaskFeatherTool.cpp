/*
 * Smooths alpha under the brush: the base class grows the stroke mask, then calls OnUpdateImage,
 * which blends the working image in place. Neighbours are read from the copy taken when the stroke
 * began, so the result does not depend on the scan order.
 */
#include "MaskFeatherTool.h"

#include <algorithm>

#include "MaskDoc.h"

void CMaskFeatherTool::OnUpdateImage()
{
    if (!m_pDoc || !m_strokeCopy.GetBuffer())
        return;
    CQuorinImage16& work = m_pDoc->m_Image;
    const int W = int(work.m_nWidth), H = int(work.m_nHeight);
    if (m_strokeCopy.m_nWidth != work.m_nWidth || m_strokeCopy.m_nHeight != work.m_nHeight)
        return;
    // Pixels outside the stroke have strength 0 and keep their alpha.
    const wxRect& r = m_stroke.GetRect();
    // The 3 x 3 window reads one pixel beyond each side, so the loop stays one pixel inside the
    // image.
    const int x0 = std::max(1, r.x), x1 = std::min(W - 1, r.x + r.width);
    const int y0 = std::max(1, r.y), y1 = std::min(H - 1, r.y + r.height);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* stroke = m_stroke.m_Mask.GetRow(unsigned(y));
        const CPixel16* above = m_strokeCopy.GetRow(unsigned(y - 1));
        const CPixel16* here = m_strokeCopy.GetRow(unsigned(y));
        const CPixel16* below = m_strokeCopy.GetRow(unsigned(y + 1));
        CPixel16* out = work.GetRow(unsigned(y));
        for (int x = x0; x < x1; ++x) {
            const unsigned e = stroke[x];
            if (e == 0)
                continue;
            unsigned sum = 0;
            for (int dx = -1; dx <= 1; ++dx)
                sum += above[x + dx].a + here[x + dx].a + below[x + dx].a;
            const unsigned mean = sum / 9;
            // At e = 255 the result is the mean itself, at e = 51 it moves a fifth of the way
            // there.
            out[x].a = uint16_t((e * mean + (255 - e) * out[x].a) / 255);
        }
    }
    m_pDoc->m_bRefresh = 1;
}
