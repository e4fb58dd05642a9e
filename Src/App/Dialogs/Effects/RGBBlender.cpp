/*
 * Draws a three-part bar and turns drags of its two dividers into percentage shares. The shares
 * are the only stored state: divider positions are worked out from them by Dividers for both
 * drawing and hit testing, so the two agree. A press picks the divider, moves pass through
 * MoveDivider, and the release tells the parent.
 */
#include "RGBBlender.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "MessageCodes.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"

namespace {
constexpr int kHandleSide = 16;
// The bytes run blue, green, red, alpha, so the first entry is the dark red of the first part.
const CPixel8 kParts[3] = {{0, 0, 90, 255}, {0, 90, 0, 255}, {90, 0, 0, 255}};
} // namespace

bool CRGBBlender::OnCreate()
{
    return CBasicImageResource::LoadSkinImage("rgbblend.png", m_handle) && CMessageSprite::OnCreate();
}

// Integer division rounds down, and the third share takes what is left so that the sum is exact:
// 1, 1, 1 becomes 33, 33, 34.
void CRGBBlender::UniformRGB()
{
    const int sum = m_nR + m_nG + m_nB;
    if (sum == 100)
        return;
    // Nothing to scale: the shares start again from their defaults.
    if (sum <= 0 || m_nR < 0 || m_nG < 0 || m_nB < 0) {
        m_nR = 31;
        m_nG = 60;
        m_nB = 9;
        return;
    }
    m_nR = m_nR * 100 / sum;
    m_nG = m_nG * 100 / sum;
    m_nB = std::max(0, 100 - m_nR - m_nG);
}

// The point is only a pair: x holds the first divider, y the second. Shares of 31 and 60 on a
// width of 200 give 62 and 182.
wxPoint CRGBBlender::Dividers(int first, int second, int width)
{
    return wxPoint(width * first / 100, width * (first + second) / 100);
}

int CRGBBlender::DividerAt(int x) const
{
    const wxPoint d = Dividers(m_nR, m_nG, m_rect.width);
    if (std::abs(x - d.x) <= kReach)
        return kFirst;
    if (std::abs(x - d.y) <= kReach)
        return kSecond;
    return kNoDivider;
}

// A divider changes its outer share, and green takes the rest; the other outer share stays. On a
// width of 200 with blue at 9, moving the first divider to 80 gives red 40 and green 51. It stops
// at the other divider, so the parts never change order.
void CRGBBlender::MoveDivider(int divider, int x)
{
    const int w = std::max(1, m_rect.width);
    const wxPoint d = Dividers(m_nR, m_nG, w);
    {
        wxMutexLocker lock(m_mutex);
        if (divider == kFirst) {
            const int at = std::min(std::clamp(x, 0, w), d.y);
            m_nR = at * 100 / w;
            m_nG = std::max(0, 100 - m_nR - m_nB);
        } else if (divider == kSecond) {
            const int at = std::max(std::clamp(x, 0, w), d.x);
            m_nB = (w - at) * 100 / w;
            m_nG = std::max(0, 100 - m_nR - m_nB);
        }
    }
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

void CRGBBlender::DrawHandles(wxPoint dividers)
{
    const int y = (int(m_canvas.m_nHeight) - kHandleSide) / 2;
    for (int x : {dividers.x, dividers.y})
        CBasicImageResource::BlendImage(&m_canvas, &m_handle, x - kHandleSide / 2, y, true, wxRect(), 256);
}

bool CRGBBlender::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    // The owner can set the public shares to any numbers, so they are brought to 100 before
    // positions are taken from them.
    UniformRGB();
    const int w = int(m_canvas.m_nWidth), h = int(m_canvas.m_nHeight);
    const wxPoint d = Dividers(m_nR, m_nG, w);
    for (int y = 0; y < h; ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x)
            row[x] = kParts[x < d.x ? 0 : x < d.y ? 1 : 2];
    }
    DrawHandles(d);
    return true;
}

void CRGBBlender::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    // During a drag the divider stays the one that was pressed, even when the pointer runs ahead
    // of it by more than kReach.
    if (m_bDragging)
        MoveDivider(m_nHover, p.x);
    else
        m_nHover = DividerAt(p.x);
    CMessageSprite::OnMouseMove(p, event);
}

void CRGBBlender::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    m_nHover = DividerAt(p.x);
    if (m_nHover != kNoDivider) {
        m_bDragging = true;
        SetMouseCapture();
    }
    CMessageSprite::OnLButtonDown(p, event);
}

void CRGBBlender::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_bDragging) {
        m_bDragging = false;
        ReleaseMouseCapture();
        PostToParent(SMES_VIEW_CHANGED, 0, 0, this);
    }
    CMessageSprite::OnLButtonUp(p, event);
}

// The shares keep the drag's last position, but the parent gets no message from here.
void CRGBBlender::OnLossMouseCapture()
{
    m_bDragging = false;
    CMessageSprite::OnLossMouseCapture();
}

bool CRGBBlender::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return CMessageSprite::OnSetCursor(p);
    if (m_bDragging || m_nHover != kNoDivider)
        host->SetStockCursor(wxCURSOR_SIZEWE);
    else
        host->SetArrowCursor();
    return true;
}
