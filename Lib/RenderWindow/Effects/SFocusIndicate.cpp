/*
 * Draws a focus marker that dims while it is rendered and hides once its owner is gone or hidden.
 * MoveSprite restores full alpha, and RenderBaseLayer lowers it again in steps, requesting a
 * redraw for each.
 */
#include "SFocusIndicate.h"

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "MemIDList.h"

namespace {
constexpr int kMinAlpha = 32;
constexpr int kFadeStep = 12;
// Focus areas up to this size in either direction get no marker.
constexpr int kMarkerMinSide = 40;
} // namespace

void CSFocusIndicate::MoveSprite(int x, int y, int w, int h)
{
    m_nAlpha = 255;
    UpdateRectangle(wxRect(), true);
    CSprite::MoveSprite(x, y, w, h);
}

bool CSFocusIndicate::OnCreate()
{
    if (!CSprite::OnCreate())
        return false;
    return m_marker.LoadFile(CBasicImageResource::GetResourcePath("kbd.png"));
}

void CSFocusIndicate::FocusRectangle(wxRect r)
{
    if (!m_canvas.GetBuffer())
        return;
    wxASSERT(r.x >= 0 && r.y >= 0 && r.GetRight() < int(m_canvas.m_nWidth) && r.GetBottom() < int(m_canvas.m_nHeight));
    if (r.width > kMarkerMinSide && r.height > kMarkerMinSide)
        CBasicImageResource::BlendImage(&m_canvas, &m_marker, 1, 1, true, wxRect(), 256);
}

bool CSFocusIndicate::RenderBaseLayer(unsigned)
{
    const int alpha = m_nAlpha;
    if (alpha > kMinAlpha) {
        // From 255 the alpha takes 19 frames to reach 32, the last step being cut from 39 to 32. A
        // value already at or below 32, such as 0, is left alone.
        m_nAlpha = std::max(alpha - kFadeStep, kMinAlpha);
        m_bRedrawAll = true;
    }
    // Read once, so that all the tests concern the same sprite. The address must pass the g_MemID
    // check before IsVisible dereferences it.
    const CSprite* owner = m_pOwner;
    if (!owner || !g_MemID.IsMemValid(static_cast<const void*>(owner)) || !owner->IsVisible(true)) {
        m_nAlpha = 0;
        ShowSprite(false);
        return false;
    }
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    FocusRectangle(wxRect(0, 0, m_rect.width, m_rect.height));
    UpdateRectangle(wxRect(), true);
    return true;
}
