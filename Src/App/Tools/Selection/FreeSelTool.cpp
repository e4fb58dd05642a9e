/*
 * Traces an outline from press to release, storing it as the polygon tool's points. The press
 * clears old points, begins the selection, captures the mouse and locks the wheel; the release
 * undoes these holds after ending the selection. Moves call CSelectTool directly, passing over the
 * polygon tool's click handling.
 */
#include "FreeSelTool.h"

#include <cstdlib>

bool CFreeSelTool::OnButtonDown(bool, wxPoint p, wxMouseEvent&)
{
    if (m_bSelecting)
        return true;
    ClearPoints();
    BeginSelection();
    SetMouseCapture();
    LockWheel(true);
    m_ptCurrent = ScreenToLogic(p);
    AppendPoint(m_ptCurrent);
    SetRedrawFlag();
    return true;
}

bool CFreeSelTool::OnButtonUp(bool, wxPoint, wxMouseEvent&)
{
    if (m_bSelecting) {
        EndSelection();
        LockWheel(false);
        ReleaseMouseCapture();
        SetRedrawFlag();
    }
    return true;
}

bool CFreeSelTool::OnDbClick(bool, wxPoint, wxMouseEvent&) { return true; }

bool CFreeSelTool::OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p)
{
    CSelectTool::OnMouseMove(event, drag, last, p);
    SetCursorByType();
    if (!m_bSelecting)
        return true;
    m_ptCurrent = ScreenToLogic(p);
    const std::vector<wxPoint> points = GetPoints();
    // Points are kept only beyond one pixel on either axis: after (10,10), (11,11) is skipped and
    // (12,10) is added.
    if (points.empty() || std::abs(m_ptCurrent.x - points.back().x) > 1
        || std::abs(m_ptCurrent.y - points.back().y) > 1) {
        AppendPoint(m_ptCurrent);
        SetRedrawFlag();
    }
    return true;
}

void CFreeSelTool::SetCursorByType() { SetCursor(kDragCursor + m_nSelectType); }
