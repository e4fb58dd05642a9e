/*
 * Repaints a transparent layer from one of two borrowed sources, the image going before the tool's
 * drawing. With neither set the layer is left cleared.
 */
#include "SOverlay.h"

#include <cstring>

#include "BasicImageResource.h"
#include "OverlayDraw.h"

bool CSOverlay::RenderBaseLayer(unsigned now)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    // Loading each pointer once keeps the test and the use on the same object.
    if (CQuorinImage8* image = m_pImage)
        CBasicImageResource::BlendImage(&m_canvas, image, 0, 0, true, wxRect(), 256);
    else if (ISOverlayDraw* overlay = m_pOverlay)
        overlay->OnRender(&m_canvas, now);
    UpdateRectangle(wxRect(), true);
    return true;
}
