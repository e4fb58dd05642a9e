/*
 * Turns a drag into a rectangle held as the polygon tool's points. The press fixes m_ptStart
 * before the first UpdateRect, each move rebuilds the outline from it, and the release ends the
 * selection. UpdateRect is virtual, so a derived shape can reuse these handlers.
 */
#include "RectSelTool.h"

#include <algorithm>
#include <cstdlib>

#include "OVDoc.h"

bool CRectSelTool::OnButtonDown(bool, wxPoint p, wxMouseEvent& event)
{
    if (m_bSelecting)
        return true;
    ClearPoints();
    m_ptStart = ScreenToLogic(p);
    BeginSelection();
    SetMouseCapture();
    UpdateRect(m_ptStart, event);
    SetRedrawFlag();
    return true;
}

bool CRectSelTool::OnButtonUp(bool, wxPoint, wxMouseEvent&)
{
    if (m_bSelecting) {
        EndSelection();
        ReleaseMouseCapture();
        SetRedrawFlag();
    }
    return true;
}

bool CRectSelTool::OnDbClick(bool, wxPoint, wxMouseEvent&) { return true; }

bool CRectSelTool::OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p)
{
    CSelectTool::OnMouseMove(event, drag, last, p);
    SetCursorByType();
    if (m_bSelecting)
        UpdateRect(ScreenToLogic(p), event);
    return true;
}

void CRectSelTool::SetCursorByType() { SetCursor(kDragCursor + m_nSelectType); }

void CRectSelTool::CheckRatio(wxPoint& p, const wxMouseEvent& event) const
{
    const COVDoc* doc = GetDocument();
    if (!doc || !event.ShiftDown() || doc->m_Channel.GetBuffer())
        return;
    const int dx = std::abs(p.x - m_ptStart.x);
    const int dy = std::abs(p.y - m_ptStart.y);
    // The longer side shrinks to the shorter and keeps its direction: from (10,10), a point at
    // (50,30) becomes (30,30).
    if (dx > dy)
        p.x = p.x < m_ptStart.x ? m_ptStart.x - dy : m_ptStart.x + dy;
    else
        p.y = p.y < m_ptStart.y ? m_ptStart.y - dx : m_ptStart.y + dx;
}

void CRectSelTool::UpdateRect(wxPoint p, const wxMouseEvent& event)
{
    CheckRatio(p, event);
    m_ptCurrent = p;
    std::vector<wxPoint> outline;
    // A drag without width or height leaves the outline empty, and SetPoints then removes the
    // previous one.
    if (p.x != m_ptStart.x && p.y != m_ptStart.y) {
        const int left = std::min(p.x, m_ptStart.x), right = std::max(p.x, m_ptStart.x);
        const int top = std::min(p.y, m_ptStart.y), bottom = std::max(p.y, m_ptStart.y);
        outline = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        // The outline already ends at this corner, so OnRender's final line has no length.
        m_ptCurrent = outline.front();
    }
    SetPoints(std::move(outline));
    SetRedrawFlag();
}
