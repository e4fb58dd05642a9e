#pragma once
#include "RectSelTool.h"

// The ellipse selection: dragged like the rectangle, drawn as a polygon of
// width + height + 2 points, filled with nine sub-samples a pixel.
class CRoundSelTool : public CRectSelTool {
public:
    void UpdateRect(wxPoint p, const wxMouseEvent& event) override;
    bool BuildSelection(CChannel8* channel) override;

    // The ellipse's box in document pixels (no size while flat).
    wxRect GetEllipse() const { return m_rcEllipse; }

private:
    wxRect m_rcEllipse;
};
