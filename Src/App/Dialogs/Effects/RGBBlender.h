#pragma once
#include <wx/gdicmn.h>

#include "MessageSprite.h"

// A bar split by two draggable dividers into three parts whose widths are
// percentages adding up to 100: the red, green and blue shares of the tone
// maker's grey mix (dark red, green and blue). The owner reads the shares
// after the drag's end, which is posted to it as SMES_VIEW_CHANGED.
class CRGBBlender : public CMessageSprite {
public:
    enum : int { kNoDivider = -1, kFirst = 1, kSecond = 2 };
    // The pointer takes a divider within this many pixels.
    static constexpr int kReach = 7;

    // Loads the handle picture "rgbblend.png"; false without it.
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;

    // Shares that do not add up to 100 are scaled to do so (the third takes
    // the rest).
    void UniformRGB();
    // The dividers' x for the shares and a width.
    static wxPoint Dividers(int first, int second, int width);
    // The divider within reach of x, or kNoDivider.
    int DividerAt(int x) const;
    // Moves a divider to x as a drag does.
    void MoveDivider(int divider, int x);

    int m_nR = 31;
    int m_nG = 60;
    int m_nB = 9;
    int m_nHover = kNoDivider;
    bool m_bDragging = false;

protected:
    // Draws the handle picture on both dividers.
    void DrawHandles(wxPoint dividers);
    CQuorinImage8 m_handle;
};
