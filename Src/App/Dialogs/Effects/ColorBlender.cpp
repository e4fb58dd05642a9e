/*
 * Paints a horizontal preview of a graduated filter: start colour, blended band, end colour, then
 * handles and frame on top.
 */
#include "ColorBlender.h"

#include "BasicImageResource.h"
#include "ColorSpace.h"

namespace {
const CPixel8 kFrame{230, 230, 230, 255};
} // namespace

CColorBlender::CColorBlender()
{
    // Near-equal thirds as the opening shares of start, band and rest.
    m_nR = 33;
    m_nG = 33;
    m_nB = 33;
}

bool CColorBlender::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    UniformRGB();
    const int w = int(m_canvas.m_nWidth), h = int(m_canvas.m_nHeight);
    const wxPoint d = Dividers(m_nR, m_nG, w);
    CPixel8 start, end;
    CColorSpace::PixelToSRGB8(&m_clrStart, &start, 1);
    CColorSpace::PixelToSRGB8(&m_clrEnd, &end, 1);
    for (int x = 0; x < w; ++x) {
        CPixel8 c = x < d.x ? start : end;
        // An empty band, d.x equal to d.y, never enters here, so the division is by at least 1.
        // With dividers at 100 and 200, x = 150 gives m = 128: half of each colour, so 0 and 255
        // blend to 127.
        if (x >= d.x && x < d.y) {
            const int m = (x - d.x) * 256 / (d.y - d.x);
            c.b = uint8_t((end.b * m + start.b * (256 - m)) >> 8);
            c.g = uint8_t((end.g * m + start.g * (256 - m)) >> 8);
            c.r = uint8_t((end.r * m + start.r * (256 - m)) >> 8);
        }
        c.a = 255;
        for (int y = 0; y < h; ++y)
            m_canvas.GetRow(unsigned(y))[x] = c;
    }
    DrawHandles(d);
    CBasicImageResource::Rectangle(&m_canvas, wxRect(0, 0, w, h), kFrame, 255);
    return true;
}
