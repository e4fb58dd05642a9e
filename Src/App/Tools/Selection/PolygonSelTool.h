#pragma once
#include <vector>

#include <wx/thread.h>

#include "SelectTool.h"

// The polygon lasso: each left click adds a corner, a click near the first
// corner or a double click closes the polygon, a right click takes the last
// corner back; a right drag on no corners traces free-hand. Shift in replace
// mode keeps an edge horizontal, vertical or at 45 degrees. The rectangle,
// ellipse and free-hand tools keep their outlines as its points too.
class CPolygonSelTool : public CSelectTool {
public:
    // How near the first corner (screen pixels) a click closes the polygon.
    static constexpr int kCloseReach = 2;

    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnDbClick(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    // Finishes the shape as a release would, and gives the wheel back.
    void OnLossCapture() override;
    // Drops an unfinished polygon.
    void OnLeave();
    bool BuildSelection(CChannel8* channel) override;
    void SetCursorByType() override;

    // A copy of the points (document pixels, in drawing order).
    std::vector<wxPoint> GetPoints() const;
    bool IsTracing() const { return m_bTrace; }

protected:
    void ClearPoints();
    void SetPoints(std::vector<wxPoint> points);
    void AppendPoint(wxPoint p);
    // The point lies within the close reach of the first corner on screen.
    bool NearFirstPoint(wxPoint screen) const;
    // Shift in replace mode: the edge from the last corner becomes
    // horizontal, vertical or diagonal.
    void CheckShiftAndAdjustPoint(wxPoint& p, const wxMouseEvent& event) const;
    // Sets and clears the view's wheel lock.
    void LockWheel(bool lock);

    // Changed on the GUI thread, read by the render pass.
    mutable wxMutex m_pointLock;
    std::vector<wxPoint> m_rgPoints;
    bool m_bTrace = false;
};
