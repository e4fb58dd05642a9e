#pragma once
#include <atomic>
#include <cstdint>

#include "MoveOverSprite.h"

// A 17-pixel scroll bar, vertical when narrower than 21 pixels: an arrow of
// 15 pixels at each end and a thumb showing the visible part. The owner keeps
// the position and re-synchronises the bar with UpdateScrollBar; the bar
// posts 6 or 7 while an arrow is held (at most every 200 ms, a budget shared
// by all bars) and 8 when a page click or a drag changed the position.
class CSScrollBar : public CMoveOverSprite {
public:
    static constexpr int kThickness = 17;
    static constexpr int kArrow = 15;
    static constexpr unsigned kRepeatMs = 200;
    // Areas: the arrows; -1 none.
    enum : int { kNone = -1, kStartArrow = 1, kEndArrow = 2 };
    // Track parts: where the last hit test on the track fell.
    enum : int { kOnThumb = 0, kBeforeThumb = 1, kAfterThumb = 2 };

    CSScrollBar()
    {
        m_nIdleAlpha = 100;
        m_nHoverAlpha = 255;
    }

    bool RenderBaseLayer(unsigned now) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLossMouseCapture() override;

    void UpdateScrollBar(int position, int minimum, int maximum, int page);
    int GetPos() const { return m_nPos; }
    // What a view does with one of this bar's messages to its scroll offset:
    // takes the bar's position (SMES_SCROLL_POS), moves one step down while
    // the offset is below limit (SMES_SCROLL_DOWN) or one step up, not below
    // 0 (SMES_SCROLL_UP). False for any other message.
    bool ApplyToOffset(unsigned code, std::atomic<int>& offset, int step, int limit) const;
    // The arrow under p, or kNone after noting the track part.
    int GetAreaUnderPoint(wxPoint p);
    // The position under p, for the thumb drag.
    int PointtoPos(wxPoint p) const;
    bool IsVertical() const { return m_rect.width < 21; }

    // Set by the owner and the bar on the GUI thread, read for drawing.
    std::atomic<int> m_nMin{0};
    std::atomic<int> m_nMax{0};
    std::atomic<int> m_nPage{0};
    std::atomic<int> m_nPos{0};
    int m_nHover = kNone;
    // Read by the render thread for the arrow repeat.
    std::atomic<int> m_nPressed{kNone};
    // Set at every redraw, read by hit tests.
    std::atomic<int> m_nThumbStart{0};
    std::atomic<int> m_nThumbEnd{0};
    int m_nTrackPart = -1;
    bool m_bDragging = false;
    int m_nDragAnchor = 0;
    int m_nDragStartPos = 0;

private:
    int Length() const { return IsVertical() ? m_rect.height : m_rect.width; }
    void DrawBar();
};
