/*
 * Prepare fills the canvas and sets m_bRedrawAll; the next OnRender reports one full update and
 * clears it, both under m_mutex.
 */
#include "DialogBaseLayer.h"

bool CDialogBaseLayer::OnRender(unsigned)
{
    wxMutexLocker lock(m_mutex);
    if (!m_canvas.GetBuffer() || !m_bRedrawAll)
        return false;
    UpdateRectangle(wxRect(), true);
    m_bRedrawAll = false;
    return true;
}

bool CDialogBaseLayer::Prepare(const CQuorinImage8* picture)
{
    wxMutexLocker lock(m_mutex);
    if (!picture || !m_canvas.DuplicateFrom(picture))
        return false;
    CPixel8* p = m_canvas.GetBuffer();
    for (unsigned i = 0; i < m_canvas.m_nTotalPixel; ++i, ++p) {
        // The weights add up to 10, so dividing by 20 halves the brightness: white becomes 127.
        const uint8_t g = uint8_t((p->b + 3 * p->r + 6 * p->g) / 20);
        *p = CPixel8{g, g, g, 255};
    }
    m_bRedrawAll = true;
    return true;
}
