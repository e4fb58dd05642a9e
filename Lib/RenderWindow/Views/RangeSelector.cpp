/*
 * Draws a hue ramp with its handles and marker, and turns mouse input into new handle positions or
 * a new hue origin. Painting maps scale values to pixels and records the resulting rectangles;
 * HitTest and AdjustDrag read those rectangles back under the mutex. A move sets the hover mode, a
 * press turns it into the drag mode, and the release applies the last position and tells the
 * parent. A changed value only requests a redraw, so the rectangles follow at the next render.
 */
#include "RangeSelector.h"

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr int kOutlineInset = 7;
constexpr int kRampInset = 8;
constexpr int kEnabledStrength = 255;
constexpr int kDisabledStrength = 128;
constexpr uint16_t kEnabledAlpha = 65535;
constexpr uint16_t kDisabledAlpha = 20000;
const CPixel8 kOutline{0xe6, 0xe6, 0xe6, 0xff};
const CPixel8 kMarkerRed{0, 0, 0xff, 0xff};
// Handles drawn in this order, so that the inner ones lie on top.
constexpr int kDrawOrder[4] = {0, 3, 1, 2};
// Handles hit in this order, the inner ones first.
constexpr int kHitOrder[4] = {2, 1, 0, 3};
} // namespace

void CRangeSelector::DefaultPosition()
{
    const int defaults[4] = {35000, 39000, 43000, 46000};
    for (int k = 0; k < 4; ++k)
        m_nPos[k] = defaults[k];
}

bool CRangeSelector::OnCreate()
{
    if (!CMessageSprite::OnCreate())
        return false;
    DefaultPosition();
    return true;
}

CPixel8 CRangeSelector::GetPixelColorByPos(int value)
{
    // The cast wraps the hue round the circle: value 1000 with offset 3000 gives -2000, which
    // becomes 63536.
    CPixel16 pixel{uint16_t(32768), 65535, uint16_t(value - m_nHueOffset), m_bEnabled ? kEnabledAlpha : kDisabledAlpha};
    CColorSpace::HSLToRGB(&pixel, 1);
    CPixel8 out;
    CColorSpace::PixelToSRGB8(&pixel, &out, 1);
    return out;
}

int CRangeSelector::ValueAt(int x, const wxRect& ramp) const
{
    // A ramp without width would divide by zero below.
    if (ramp.width <= 0)
        return m_nScaleStart;
    // The product is taken in 64 bits because a full scale times a wide ramp can pass the range of
    // int.
    return m_nScaleStart + int(int64_t(m_nScaleEnd - m_nScaleStart) * (x - ramp.x) / ramp.width);
}

bool CRangeSelector::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const int strength = m_bEnabled ? kEnabledStrength : kDisabledStrength;
    CBasicImageResource::Rectangle(&m_canvas, wxRect(kOutlineInset, kOutlineInset, W - 2 * kOutlineInset,
                                                     H - 2 * kOutlineInset),
                                   kOutline, strength);
    const wxRect ramp(kRampInset, kRampInset, W - 2 * kRampInset, H - 2 * kRampInset);
    m_rcRamp = ramp;
    if (ramp.width <= 0 || ramp.height <= 0)
        return true;
    for (int x = ramp.x; x < ramp.x + ramp.width; ++x) {
        const CPixel8 colour = GetPixelColorByPos(ValueAt(x, ramp));
        for (int y = ramp.y; y < ramp.y + ramp.height; ++y)
            m_canvas.GetRow(unsigned(y))[x] = colour;
    }
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    // Dividing by 65536 keeps the largest offset, 65535, inside the ramp. At width 200 an offset
    // of 32768 gives 100.
    const int l = int(int64_t(ramp.width) * m_nHueOffset / 65536);
    m_rcMarker = wxRect(ramp.x + l - 7, ramp.y - 7, kHandleSide, kHandleSide);
    if (cells.size() > kMarkerCell)
        CBasicImageResource::BlendImage(&m_canvas, cells[kMarkerCell], m_rcMarker.x, m_rcMarker.y, true, wxRect(),
                                        strength);
    CBasicImageResource::Rectangle(&m_canvas, wxRect(ramp.x + l - 6, ramp.y - 8, 11, 2), kMarkerRed, strength);
    for (int k : kDrawOrder) {
        // The handle's left edge lies 7 pixels before its value's column. At ramp x 8, width 200
        // and position 39000 the column offset is 119, so x is 8 + 119 - 7 = 120.
        const int x = ramp.x + int(int64_t(ramp.width) * m_nPos[k] / kScaleMax) - 7;
        m_rcHandle[k] = wxRect(x, ramp.y + ramp.height - 7, kHandleSide, kHandleSide);
        const size_t cell = k == 0 || k == 3 ? kOuterCell : kInnerCell;
        if (cells.size() > cell)
            CBasicImageResource::BlendImage(&m_canvas, cells[cell], m_rcHandle[k].x, m_rcHandle[k].y, true, wxRect(),
                                            strength);
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

int CRangeSelector::HitTest(wxPoint p) const
{
    wxMutexLocker lock(m_mutex);
    for (int k : kHitOrder) {
        if (m_rcHandle[k].Contains(p))
            return k;
    }
    if (m_rcMarker.Contains(p))
        return kMarker;
    if (m_rcRamp.Contains(p)) {
        // The band has no rectangle of its own: a ramp point belongs to it when its value lies
        // strictly between the outer handles.
        const int v = ValueAt(p.x, m_rcRamp);
        if (v > m_nPos[0] && v < m_nPos[3])
            return kBand;
    }
    return kNone;
}

void CRangeSelector::AdjustDrag(int x)
{
    wxRect ramp;
    wxRect handles[4];
    {
        // Ramp and handles are copied together, so the arithmetic below works on one consistent
        // drawing without holding the lock.
        wxMutexLocker lock(m_mutex);
        ramp = m_rcRamp;
        std::copy(std::begin(m_rcHandle), std::end(m_rcHandle), std::begin(handles));
    }
    if (ramp.width <= 0)
        return;
    bool changed = false;
    auto set = [&changed](std::atomic<int>& target, int value) {
        // The exchange returns the old value, so a pointer that changes nothing causes no redraw.
        if (target.exchange(value) != value)
            changed = true;
    };
    const int mode = m_nDragMode;
    if (mode >= 0 && mode < 4) {
        int v = int(int64_t(x - ramp.x) * kScaleMax / ramp.width);
        // Each handle stops at its neighbours, which keeps the four positions ordered. With
        // neighbours at 35000 and 43000, a drag to 45000 yields 43000; equal positions are
        // allowed.
        v = std::max(v, mode == 0 ? 0 : int(m_nPos[mode - 1]));
        v = std::min(v, mode == 3 ? kScaleMax : int(m_nPos[mode + 1]));
        set(m_nPos[mode], v);
    } else if (mode == kMarker) {
        set(m_nHueOffset, std::clamp(int(int64_t(x - ramp.x) * 65536 / ramp.width), 0, kScaleMax));
    } else if (mode == kBand) {
        // The band moves as a block of fixed pixel width, stopped at both ramp ends. With ramp x
        // 8, width 200 and span 34, the first handle's left edge stays between 1 and 167.
        const int span = handles[3].x - handles[0].x;
        const int first = std::max(std::min(x + m_nHandle0AtPress - m_ptPress.x, ramp.x + ramp.width - 7 - span),
                                   ramp.x - 7);
        // The shift is measured from the same snapshot as the handles, so several moves before a
        // redraw do not add up.
        const int d = first - handles[0].x;
        for (int k = 0; k < 4; ++k) {
            // Adding 7 undoes the offset used in drawing. On the full scale with ramp x 8 and
            // width 200, a handle at 120 shifted by 10 gives 129 * 65535 / 200 = 42270.
            const int v = m_nScaleStart
                          + int(int64_t(m_nScaleEnd - m_nScaleStart) * (handles[k].x + d - ramp.x + 7) / ramp.width);
            set(m_nPos[k], std::clamp(v, 0, kScaleMax));
        }
    }
    if (changed)
        m_bRedrawAll = true;
}

void CRangeSelector::OnMouseMove(wxPoint p, wxMouseEvent&)
{
    if (!m_bEnabled)
        return;
    // Hover is looked up only between drags, so crossing another handle does not change what is
    // being dragged.
    if (m_nDragMode == kNone)
        m_nHoverMode = HitTest(p);
    else
        AdjustDrag(p.x);
}

void CRangeSelector::OnLButtonDown(wxPoint p, wxMouseEvent&)
{
    // The press takes its target from the last hover result and does no hit test itself.
    if (!m_bEnabled || m_nDragMode != kNone || m_nHoverMode == kNone)
        return;
    SetMouseCapture();
    m_nDragMode = m_nHoverMode;
    m_ptPress = p;
    wxMutexLocker lock(m_mutex);
    // Kept so that a band drag holds the distance between the pointer and the first handle.
    m_nHandle0AtPress = m_rcHandle[0].x;
}

void CRangeSelector::OnLButtonUp(wxPoint p, wxMouseEvent&)
{
    if (!m_bEnabled)
        return;
    if (m_nDragMode != kNone) {
        // The release point is applied first, so the parent reads final values when the message
        // arrives.
        AdjustDrag(p.x);
        PostToParent(SMES_RANGE, m_nID, 0, this);
    }
    m_nDragMode = m_nHoverMode = kNone;
    ReleaseMouseCapture();
}

void CRangeSelector::OnLossMouseCapture() { m_nDragMode = kNone; }

bool CRangeSelector::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    // An active drag decides the cursor even after the pointer has left the handle.
    const int mode = m_nDragMode != kNone ? m_nDragMode : m_nHoverMode;
    if (!m_bEnabled || mode == kNone || !host)
        return CMessageSprite::OnSetCursor(p);
    host->SetStockCursor(mode == kBand ? wxCURSOR_SIZEWE : wxCURSOR_HAND);
    return true;
}
