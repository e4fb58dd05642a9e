/*
 * Counts rendered frames against SetCursor calls: the render pass itself hides the image when the
 * count fills, so whoever shows a cursor must keep calling SetCursor; MoveCursor alone does not
 * keep it up.
 */
#include "CursorSprite.h"

bool CCursorSprite::RenderBaseLayer(unsigned now)
{
    if (m_pImage && ++m_nIdleFrames >= kIdleFrames) {
        SetCursor(nullptr, wxPoint(0, 0));
        m_nIdleFrames = 0;
    }
    return CSOverlay::RenderBaseLayer(now);
}

void CCursorSprite::SetCursor(CQuorinImage8* image, wxPoint hotSpot)
{
    if (image != m_pImage) {
        m_ptHotSpot = hotSpot;
        {
            wxMutexLocker lock(m_mutex);
            m_pImage = image;
            m_pOverlay = nullptr;
        }
        m_bRedrawAll = true;
    }
    if (image)
        m_nIdleFrames = 0;
}

void CCursorSprite::MoveCursor(wxPoint p)
{
    // Read once, so the null test and the sizes below use the same image.
    const CQuorinImage8* image = m_pImage;
    if (!image)
        return;
    UpdateRectangle(wxRect(), true);
    MoveSprite(p.x - m_ptHotSpot.x, p.y - m_ptHotSpot.y, int(image->m_nWidth), int(image->m_nHeight));
}
