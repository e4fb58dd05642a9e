/*
 * Collects corners in document pixels, draws them with a line to the pointer and fills them into a
 * selection channel. The button and move handlers choose between clicking corners and tracing by
 * the number of stored points and m_bTrace. Points are shared with the render pass, so access goes
 * through m_pointLock, and readers work on the copy from GetPoints. BuildSelection uses up the
 * points when it succeeds, which makes the next left click start a new shape.
 */
#include "PolygonSelTool.h"

#include <cstdlib>

#include "BasicImageResource.h"
#include "Channel8.h"
#include "ChannelOP.h"
#include "EditView.h"
#include "OVDoc.h"
#include "QuorinApplication.h"

namespace {
const CPixel8 kOutline{255, 255, 255, 255};
constexpr int kLineWidth10 = 10;
} // namespace

std::vector<wxPoint> CPolygonSelTool::GetPoints() const
{
    wxMutexLocker lock(m_pointLock);
    return m_rgPoints;
}

void CPolygonSelTool::ClearPoints() { SetPoints({}); }

void CPolygonSelTool::SetPoints(std::vector<wxPoint> points)
{
    wxMutexLocker lock(m_pointLock);
    // The old points move into the parameter, which is destroyed after the lock is released, so
    // their memory is not freed under the lock.
    m_rgPoints.swap(points);
}

void CPolygonSelTool::AppendPoint(wxPoint p)
{
    wxMutexLocker lock(m_pointLock);
    m_rgPoints.push_back(p);
}

void CPolygonSelTool::OnLeave() { ClearPoints(); }

void CPolygonSelTool::OnLossCapture()
{
    CSelectTool::OnLossCapture();
    m_bTrace = false;
    LockWheel(false);
}

void CPolygonSelTool::LockWheel(bool lock)
{
    if (m_pEditView)
        m_pEditView->m_bWheelLock = lock;
}

bool CPolygonSelTool::NearFirstPoint(wxPoint screen) const
{
    const std::vector<wxPoint> points = GetPoints();
    if (points.empty())
        return false;
    const wxPoint first = LogicToScreen(points.front());
    return std::abs(screen.x - first.x) <= kCloseReach && std::abs(screen.y - first.y) <= kCloseReach;
}

// Compares the edge's two sides. From (100,100), a point at (130,108) has dy 8 < 30 / 3 and
// becomes (130,100), while (130,120) keeps its x and becomes the diagonal (130,130). The first
// corner has nothing to align with and is left alone.
void CPolygonSelTool::CheckShiftAndAdjustPoint(wxPoint& p, const wxMouseEvent& event) const
{
    if (m_nSelectType != kReplace || !event.ShiftDown())
        return;
    const std::vector<wxPoint> points = GetPoints();
    if (points.empty())
        return;
    const wxPoint last = points.back();
    const int dx = std::abs(p.x - last.x);
    const int dy = std::abs(p.y - last.y);
    if (dy < dx / 3)
        p.y = last.y;
    else if (dx < dy / 3)
        p.x = last.x;
    else
        p.y = p.y < last.y ? last.y - dx : last.y + dx;
}

bool CPolygonSelTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent& event)
{
    const size_t count = GetPoints().size();
    wxPoint doc = ScreenToLogic(p);
    if (left) {
        if (count == 0) {
            m_bTrace = false;
            BeginSelection();
            SetMouseCapture();
            AppendPoint(doc);
            m_ptCurrent = doc;
        } else if (NearFirstPoint(p)) {
            EndSelection();
        } else {
            // Aligns before appending, because the adjustment measures from the last stored
            // corner.
            CheckShiftAndAdjustPoint(doc, event);
            AppendPoint(doc);
            m_ptCurrent = doc;
        }
        SetRedrawFlag();
        return true;
    }
    // With exactly one corner a right press does nothing, so the starting corner cannot be taken
    // back this way.
    if (count >= 2) {
        {
            // The inner block ends the lock before CheckShiftAndAdjustPoint, which locks the same
            // mutex through GetPoints; a default wxMutex is not recursive, so holding it would
            // deadlock. The pointer is then aligned to the corner that is now last.
            wxMutexLocker lock(m_pointLock);
            m_rgPoints.pop_back();
        }
        CheckShiftAndAdjustPoint(doc, event);
        m_ptCurrent = doc;
        SetRedrawFlag();
    } else if (count == 0) {
        m_bTrace = true;
        BeginSelection();
        LockWheel(true);
        SetMouseCapture();
        AppendPoint(doc);
        m_ptCurrent = doc;
        SetCursorByType();
    }
    return true;
}

bool CPolygonSelTool::OnButtonUp(bool left, wxPoint, wxMouseEvent&)
{
    // Only a traced outline ends with the release; after a left click the polygon stays open for
    // more corners.
    if (!left && m_bTrace) {
        EndSelection();
        LockWheel(false);
    }
    m_bTrace = false;
    SetCursorByType();
    SetRedrawFlag();
    return true;
}

bool CPolygonSelTool::OnDbClick(bool, wxPoint, wxMouseEvent&)
{
    if (!GetPoints().empty())
        EndSelection();
    return true;
}

bool CPolygonSelTool::OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p)
{
    CSelectTool::OnMouseMove(event, drag, last, p);
    // drag stands for the left button alone, so a trace with the right button passes this test.
    if (drag)
        return true;
    const std::vector<wxPoint> points = GetPoints();
    if (points.empty()) {
        SetCursorByType();
        return true;
    }
    wxPoint doc = ScreenToLogic(p);
    if (m_bTrace) {
        m_ptCurrent = doc;
        const wxPoint end = points.back();
        if (std::abs(doc.x - end.x) > 1 || std::abs(doc.y - end.y) > 1)
            AppendPoint(doc);
        SetCursorByType();
    } else {
        CheckShiftAndAdjustPoint(doc, event);
        m_ptCurrent = doc;
        // Tests the raw pointer, not the aligned point, as OnButtonDown does, so the closing
        // cursor shows just where a click would close.
        if (NearFirstPoint(p))
            SetCursor(kCloseCursor);
        else
            SetCursorByType();
    }
    SetRedrawFlag();
    return true;
}

void CPolygonSelTool::SetCursorByType()
{
    SetCursor((m_bTrace ? kDragCursor : kClickCursor) + m_nSelectType);
}

bool CPolygonSelTool::BuildSelection(CChannel8* channel)
{
    std::vector<wxPoint> points = GetPoints();
    // Fewer than three points enclose no area, so they are dropped. The later failures keep the
    // points.
    if (points.size() < 3) {
        ClearPoints();
        return false;
    }
    const COVDoc* doc = GetDocument();
    if (!doc || !channel)
        return false;
    if (points.back() != points.front())
        points.push_back(points.front());
    const wxSize size = doc->m_sizeCavas;
    if (size.x <= 0 || size.y <= 0 || !channel->Create(unsigned(size.x), unsigned(size.y)))
        return false;
    if (!PolygonSelection(points.data(), int(points.size()), channel))
        return false;
    ClearPoints();
    return true;
}

bool CPolygonSelTool::OnRender(CQuorinImage8* canvas, unsigned)
{
    const std::vector<wxPoint> points = GetPoints();
    if (!canvas || !canvas->GetBuffer() || points.empty())
        return false;
    CBasicImageResource& res = g_App.m_ImageResource;
    res.MoveTo(LogicToScreen(points.front()));
    for (size_t i = 1; i < points.size(); ++i)
        res.LineTo(canvas, LogicToScreen(points[i]), kOutline, kLineWidth10, 0, 255);
    // The last line runs to the pointer. Tools that store a whole outline set m_ptCurrent to its
    // first point, so this line closes the shape instead of trailing to the mouse.
    res.LineTo(canvas, LogicToScreen(m_ptCurrent), kOutline, kLineWidth10, 0, 255);
    return true;
}
