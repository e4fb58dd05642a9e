#pragma once
#include "PolygonSelTool.h"

// The free-hand lasso: a drag with either button traces the outline; the
// release closes it. The wheel does not zoom while tracing.
class CFreeSelTool : public CPolygonSelTool {
public:
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnDbClick(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    void SetCursorByType() override;
};
