#pragma once
#include "PolygonSelTool.h"

// The rectangle selection: a drag from corner to corner, kept as a closed
// polygon of five points so that the polygon's drawing and fill serve it.
// Shift on a document without a selection makes it a square.
class CRectSelTool : public CPolygonSelTool {
public:
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnDbClick(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    void SetCursorByType() override;
    // The shape from the drag's start to the point (document pixels).
    virtual void UpdateRect(wxPoint p, const wxMouseEvent& event);

protected:
    // Shift on a document without a selection: the point moves so that the
    // shape is a square of the smaller side (with a selection Shift adds).
    void CheckRatio(wxPoint& p, const wxMouseEvent& event) const;

    wxPoint m_ptStart;
};
