/*
 * Tracks in OnMouseMove whether the pointer is over the control and eases its opacity accordingly,
 * one step per render.
 */
#include "MoveOverSprite.h"

void CMoveOverSprite::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    CMessageSprite::OnMouseMove(p, event);
    if (PointIn(p)) {
        if (!m_bPointerOver) {
            m_bPointerOver = true;
            SetMouseCapture();
        }
    } else {
        m_bPointerOver = false;
        ReleaseMouseCapture();
    }
}

bool CMoveOverSprite::RenderBaseLayer(unsigned)
{
    const int before = m_nAlpha;
    // From 0 the fade starts at the idle value: under the pointer 192 becomes (255 + 384) / 3 =
    // 213, then 227.
    int alpha = before == 0 ? m_nIdleAlpha : before;
    if (m_bPointerOver && alpha < m_nHoverAlpha)
        alpha = (m_nHoverAlpha + 2 * alpha) / 3;
    else if (!m_bPointerOver && alpha > m_nIdleAlpha)
        alpha = (m_nIdleAlpha + 2 * alpha) / 3;
    if (alpha == before)
        return false;
    m_nAlpha = alpha;
    UpdateRectangle(wxRect(), true);
    m_bRedrawAll = true;
    return true;
}
