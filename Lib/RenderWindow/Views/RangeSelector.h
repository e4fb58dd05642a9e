#pragma once
#include <atomic>

#include "MessageSprite.h"

// A hue ramp with four handles marking a soft hue range (the outer ones
// where it fades out, the inner ones where it is full) and a marker that
// moves the ramp's hue origin. The user drags a handle, the band between the
// outer handles (all four move) or the marker; the owner reads the positions
// and the offset when message 102 arrives.
class CRangeSelector : public CMessageSprite {
public:
    // Drag and hover modes: a handle 0..3, the marker or the band.
    enum : int { kNone = -1, kMarker = 4, kBand = 5 };
    static constexpr int kScaleMax = 65535;
    static constexpr int kHandleSide = 12;
    // Icon-list cells of the outer and inner handles and of the marker.
    static constexpr size_t kOuterCell = 12;
    static constexpr size_t kInnerCell = 13;
    static constexpr size_t kMarkerCell = 15;

    // Positions 35000, 39000, 43000, 46000.
    virtual void DefaultPosition();
    // The ramp's colour at a scale value: the hue (value - offset) at full
    // saturation and half lightness; faint while disabled.
    virtual CPixel8 GetPixelColorByPos(int value);

    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;

    // Moves what is dragged to the pointer's x.
    void AdjustDrag(int x);
    // What the pointer at p would drag.
    int HitTest(wxPoint p) const;

    // Values at the ramp's left and right edges.
    int m_nScaleStart = 0;
    int m_nScaleEnd = kScaleMax;
    // The ramp shows hue (value - offset): where hue 0 lies.
    std::atomic<int> m_nHueOffset{0};
    // Ordered: outer left, inner left, inner right, outer right.
    std::atomic<int> m_nPos[4] = {{0}, {0}, {0}, {0}};
    int m_nDragMode = kNone;
    int m_nHoverMode = kNone;

protected:
    // The sprite inset by 8 pixels, and the handles and marker as last drawn
    // (render thread; read under the sprite's mutex).
    wxRect m_rcRamp;
    wxRect m_rcHandle[4];
    wxRect m_rcMarker;
    wxPoint m_ptPress;
    int m_nHandle0AtPress = 0;

private:
    // The scale value at x on the ramp.
    int ValueAt(int x, const wxRect& ramp) const;
};
