/*
 * Keeps a scroll position, draws the bar and turns pointer input into messages for the parent. The
 * pointer handlers change the pressed arrow, the drag state and the position; RenderBaseLayer
 * reads the pressed arrow to post its repeats and redraws once m_bRedrawAll is set. DrawBar stores
 * the ends of the thumb, and GetAreaUnderPoint compares the pointer with them, so hit tests follow
 * what was last drawn. A page click or a drag posts the changed position without marking the bar
 * for redraw; UpdateScrollBar does that when the owner answers.
 */
#include "SScrollBar.h"

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
// The time of the last arrow repeat of any bar.
std::atomic<uint32_t> g_nLastRepeat{0};
constexpr uint8_t kThumbGrey = 235;
} // namespace

// Posts nothing, so an owner may call it while handling one of the bar's own messages without
// starting a loop. The values are stored as given, without limiting.
void CSScrollBar::UpdateScrollBar(int position, int minimum, int maximum, int page)
{
    m_nPos = position;
    m_nMin = minimum;
    m_nMax = maximum;
    m_nPage = page;
    m_bRedrawAll = true;
}

// Changes state as well as answering: a point between the arrows updates m_nTrackPart, which
// OnLButtonDown reads straight afterwards. A point on an arrow leaves it as it was.
int CSScrollBar::GetAreaUnderPoint(wxPoint p)
{
    const int c = IsVertical() ? p.y : p.x;
    if (c < kArrow)
        return kStartArrow;
    if (c >= Length() - kArrow)
        return kEndArrow;
    m_nTrackPart = c < m_nThumbStart ? kBeforeThumb : c > m_nThumbEnd ? kAfterThumb : kOnThumb;
    return kNone;
}

// Maps the track linearly onto the whole range: with length 130 the track is 100, so for 0 to 200
// a point at 65 gives 100. The product is 64-bit because range times pixels can exceed an int.
int CSScrollBar::PointtoPos(wxPoint p) const
{
    const int track = Length() - 2 * kArrow;
    const int minimum = m_nMin;
    if (track <= 0)
        return minimum;
    const int t = std::clamp((IsVertical() ? p.y : p.x) - kArrow, 0, track);
    return int(int64_t(m_nMax - minimum) * t / track) + minimum;
}

bool CSScrollBar::RenderBaseLayer(unsigned now)
{
    bool drawn = CMoveOverSprite::RenderBaseLayer(now);
    const int pressed = m_nPressed;
    // The repeat comes before the redraw test because a held arrow must keep posting in frames
    // where nothing is drawn.
    if (pressed != kNone && m_pParent && (m_pParent->m_nClassID & SPRITE_INPUT)) {
        uint32_t last = g_nLastRepeat;
        // The exchange succeeds for one caller per interval, so two threads cannot both post for
        // it. The unsigned difference stays right when the clock wraps.
        if (now - last > kRepeatMs && g_nLastRepeat.compare_exchange_strong(last, now))
            PostToParent(pressed == kStartArrow ? SMES_SCROLL_UP : SMES_SCROLL_DOWN, 0, 0, this);
    }
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return drawn;
    UpdateRectangle(wxRect(), true);
    DrawBar();
    return true;
}

void CSScrollBar::DrawBar()
{
    const CQuorinImage8& skin = g_App.m_ImageResource.GetScrollBarImage();
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const bool vertical = IsVertical();
    if (vertical) {
        CBasicImageResource::ExpandImage(&m_canvas, &skin, 0, 0);
    } else {
        // The skin is upright, so a horizontal bar is expanded with width and height swapped and
        // then turned into the canvas.
        CQuorinImage8 upright;
        if (!upright.Create(unsigned(H), unsigned(W)))
            return;
        CBasicImageResource::ExpandImage(&upright, &skin, 0, 0);
        if (!m_canvas.RotateCW90From(&upright))
            return;
    }
    const int L = vertical ? H : W;
    const int thickness = vertical ? W : H;
    wxASSERT(thickness == kThickness);
    const int range = m_nMax - m_nMin;
    if (range > 0) {
        const int track = L - 2 * kArrow;
        const int64_t pos = m_nPos;
        // For track 100, range 200, position 100 and page 50 the thumb runs from 50 + 15 = 65 to
        // 75 + 15 = 90.
        const int start = std::max(0, int(pos * track / range)) + kArrow;
        const int end = std::clamp(int((pos + m_nPage) * track / range), 0, std::max(track, 0)) + kArrow;
        m_nThumbStart = start;
        m_nThumbEnd = end;
        for (int along = start; along < end && along < L; ++along) {
            for (int across = 2; across < thickness - 2; ++across) {
                CPixel8& p = vertical ? m_canvas.GetRow(unsigned(along))[across]
                                      : m_canvas.GetRow(unsigned(across))[along];
                p.b = p.g = p.r = kThumbGrey;
            }
        }
    }
    const int pressed = m_nPressed;
    if (pressed == kStartArrow || pressed == kEndArrow) {
        const int from = pressed == kStartArrow ? 0 : L - kArrow;
        for (int along = std::max(from, 0); along < from + kArrow && along < L; ++along) {
            for (int across = 0; across < thickness; ++across) {
                CPixel8& p = vertical ? m_canvas.GetRow(unsigned(along))[across]
                                      : m_canvas.GetRow(unsigned(across))[along];
                // Transparent skin pixels stay untouched, so the highlight keeps the arrow's
                // shape.
                if (p.a == 0)
                    continue;
                p.b = uint8_t((p.b + kThumbGrey) / 2);
                p.g = uint8_t((p.g + kThumbGrey) / 2);
                p.r = uint8_t((p.r + kThumbGrey) / 2);
                p.a = 255;
            }
        }
    }
}

void CSScrollBar::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (m_bDragging) {
        // A release that the bar did not receive shows up here as a move without the button.
        if (!event.LeftIsDown()) {
            m_bDragging = false;
            return;
        }
        // The move is measured from the press point, so the thumb does not jump to centre itself
        // under the pointer.
        int pos = m_nDragStartPos + (PointtoPos(p) - m_nDragAnchor);
        pos = std::max(pos, int(m_nMin));
        pos = std::min(pos, m_nMax - m_nPage);
        if (pos != m_nPos) {
            m_nPos = pos;
            PostToParent(SMES_SCROLL_POS, 0, 0, this);
        }
        return;
    }
    CMoveOverSprite::OnMouseMove(p, event);
    m_nHover = kNone;
    if (!PointIn(p))
        return;
    m_nHover = GetAreaUnderPoint(p);
    // Sliding off a held arrow ends its repeat.
    if (m_nHover == kNone && m_nPressed != kNone) {
        m_nPressed = kNone;
        m_bRedrawAll = true;
    }
    OnSetCursor(p);
}

void CSScrollBar::OnLButtonDown(wxPoint p, wxMouseEvent&)
{
    const int area = GetAreaUnderPoint(p);
    if (area != m_nPressed) {
        m_nPressed = area;
        m_bRedrawAll = true;
    }
    // An arrow press posts nothing here; RenderBaseLayer does it while m_nPressed stays set.
    if (area != kNone)
        return;
    if (m_nTrackPart == kAfterThumb) {
        // The last position is the maximum less one page: 120 with page 50 and maximum 200 stops
        // at 150.
        m_nPos = std::min(m_nPos + m_nPage, m_nMax - m_nPage);
        PostToParent(SMES_SCROLL_POS, 0, 0, this);
    } else if (m_nTrackPart == kBeforeThumb) {
        m_nPos = std::max(m_nPos - m_nPage, int(m_nMin));
        PostToParent(SMES_SCROLL_POS, 0, 0, this);
    } else {
        m_bDragging = true;
        m_nDragAnchor = PointtoPos(p);
        m_nDragStartPos = m_nPos;
    }
}

void CSScrollBar::OnLButtonUp(wxPoint, wxMouseEvent&) { OnLossMouseCapture(); }

void CSScrollBar::OnLossMouseCapture()
{
    if (m_nPressed != kNone) {
        m_nPressed = kNone;
        m_bRedrawAll = true;
    }
    m_bDragging = false;
}

bool CSScrollBar::OnSetCursor(wxPoint p)
{
    if (!PointIn(p))
        return CMoveOverSprite::OnSetCursor(p);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (host)
        host->SetStockCursor(GetAreaUnderPoint(p) != kNone ? wxCURSOR_HAND : wxCURSOR_ARROW);
    return true;
}

// True means that the message was one of the three handled here, not that the offset moved.
bool CSScrollBar::ApplyToOffset(unsigned code, std::atomic<int>& offset, int step, int limit) const
{
    switch (code) {
    case SMES_SCROLL_POS:
        offset = GetPos();
        return true;
    case SMES_SCROLL_DOWN:
        if (offset < limit)
            offset += step;
        return true;
    case SMES_SCROLL_UP:
        offset = std::max(offset - step, 0);
        return true;
    default:
        return false;
    }
}
