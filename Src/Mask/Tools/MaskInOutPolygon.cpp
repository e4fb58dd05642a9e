/*
 * Collects outline points from the mouse and turns the closed outline into a change of one mark
 * channel. BeginSelection empties the list, moves and clicks add to it, and EndSelection closes
 * it, fills it into a temporary mask and hands that to ApplyMask, which merges it and records the
 * undo step. The list is changed through UnderViewLock, and OnRender copies it under the same lock
 * before drawing. The combine mode follows the keys until an outline starts and then stays fixed
 * until it ends.
 */
#include "MaskInOutPolygon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <wx/utils.h>

#include "BasicImageResource.h"
#include "ChannelOP.h"
#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskView.h"
#include "QuorinApplication.h"

namespace {
// Cursors: near the start point, and by combine mode for polygon and free hand.
constexpr int kCloseCursor = 3;
struct COMBINE_CURSOR {
    int combine;
    int polygon;
    int freeHand;
};
constexpr COMBINE_CURSOR kCursors[] = {
    {CMaskInOutPolygon::kSubtract, 2, 0},
    {CMaskInOutPolygon::kReplace, 0, 13},
    {CMaskInOutPolygon::kAdd, 1, 14},
};
constexpr int kLineWidth10 = 10;
} // namespace

bool CMaskInOutPolygon::OnEnterTool()
{
    if (m_pView) {
        m_nSavedMode = m_pView->GetShowMode();
        m_pView->SetShowMode(0);
    }
    m_bNearStart = false;
    m_nCombine = kReplace;
    return CMaskSelectTool::OnEnterTool();
}

void CMaskInOutPolygon::OnLeaveTool()
{
    // The saved mode returns only if the view still shows mode 0, so a mode chosen in the meantime
    // is kept.
    if (m_pView && m_pView->GetShowMode() == 0)
        m_pView->SetShowMode(m_nSavedMode);
    if (m_bCapture)
        ReleaseMouseCapture();
    if (m_pView)
        m_pView->m_bFreeHand = false;
}

void CMaskInOutPolygon::UpdateStatus()
{
    if (wxGetKeyState(WXK_SHIFT))
        m_nCombine = kAdd;
    else if (wxGetKeyState(WXK_CONTROL))
        m_nCombine = kSubtract;
    else
        m_nCombine = kReplace;
    UpdateCursor();
}

void CMaskInOutPolygon::UpdateCursor()
{
    if (m_bNearStart) {
        SetCursor(kCloseCursor);
        return;
    }
    for (const COMBINE_CURSOR& c : kCursors) {
        if (c.combine == m_nCombine) {
            SetCursor(m_bFreeHand ? c.freeHand : c.polygon);
            return;
        }
    }
}

bool CMaskInOutPolygon::OnKeyStateChanged(wxKeyEvent&)
{
    // A key pressed halfway through an outline must not change how that outline will be combined.
    if (!m_bSelecting)
        UpdateStatus();
    return true;
}

int CMaskInOutPolygon::CloseTolerance() const
{
    // Three screen pixels are converted to document pixels, with 3 as the minimum: zoom 0.5 gives
    // 6, zoom 2 gives 1 and is raised to 3. A zoom of 0 or less also gives 3, which avoids the
    // division.
    const double zoom = m_pView ? m_pView->m_dRatio : 1.0;
    return zoom > 0 ? std::max(3, int(3 / zoom)) : 3;
}

template <typename F>
void CMaskInOutPolygon::UnderViewLock(F&& change)
{
    if (m_pView) {
        wxMutexLocker lock(m_pView->m_mutex);
        change();
    } else {
        change();
    }
}

void CMaskInOutPolygon::AddPoint(wxPoint p)
{
    UnderViewLock([&] { m_points.push_back(p); });
}

bool CMaskInOutPolygon::OnMouseMove(wxMouseEvent&, bool, wxPoint, wxPoint current)
{
    m_ptCurrent = ScreenToLogic(current);
    m_bNearStart = false;
    if (!m_bSelecting) {
        UpdateStatus();
        return true;
    }
    if (m_bFreeHand) {
        // A free-hand point is stored only after a move of at least 2 document pixels along one
        // axis, which keeps the list short.
        if (m_points.empty() || std::abs(m_ptCurrent.x - m_points.back().x) > int(kMinMove) ||
            std::abs(m_ptCurrent.y - m_points.back().y) > int(kMinMove))
            AddPoint(m_ptCurrent);
    } else {
        if (m_pView)
            m_pView->TryMoveViewByOutsidePoint(current + m_pView->GetClientOrigin());
        const int tolerance = CloseTolerance();
        m_bNearStart = !m_points.empty() && std::abs(m_points.front().x - m_ptCurrent.x) <= tolerance &&
                       std::abs(m_points.front().y - m_ptCurrent.y) <= tolerance;
    }
    UpdateCursor();
    SetRedrawFlag();
    return true;
}

void CMaskInOutPolygon::RightPress()
{
    // During an outline the press takes back the last point; otherwise it starts a free-hand
    // outline.
    if (m_bSelecting && !m_points.empty()) {
        UnderViewLock([&] { m_points.pop_back(); });
        if (m_points.empty()) {
            // Removing the only point abandons the outline.
            CMaskSelectTool::EndSelection();
            if (m_pView)
                m_pView->m_bFreeHand = false;
        }
        return;
    }
    m_bFreeHand = true;
    BeginSelection();
    UpdateCursor();
}

void CMaskInOutPolygon::RightRelease()
{
    // When the press only took back a polygon point, the free-hand flag is not set, so the release
    // leaves the outline open.
    if (m_bFreeHand && m_bSelecting) {
        EndSelection();
        SetRedrawFlag();
        UpdateCursor();
    }
    m_bFreeHand = false;
}

bool CMaskInOutPolygon::OnButtonDown(bool left, wxPoint point, wxMouseEvent&)
{
    if (left) {
        if (!m_bSelecting) {
            m_bFreeHand = false;
            BeginSelection();
        }
        // A click near the start closes the polygon without adding the clicked point; EndSelection
        // adds the exact start point instead.
        if (m_bNearStart)
            EndSelection();
        else
            AddPoint(ScreenToLogic(point));
    } else {
        RightPress();
    }
    SetRedrawFlag();
    return true;
}

bool CMaskInOutPolygon::OnButtonUp(bool left, wxPoint, wxMouseEvent&)
{
    if (!left) {
        RightRelease();
        return true;
    }
    m_bFreeHand = false;
    return true;
}

bool CMaskInOutPolygon::OnDbClick(bool, wxPoint, wxMouseEvent&)
{
    if (!m_points.empty())
        EndSelection();
    return true;
}

void CMaskInOutPolygon::BeginSelection()
{
    UnderViewLock([&] { m_points.clear(); });
    m_bNearStart = false;
    // The view's own flag is raised only for free-hand outlines; EndSelection, an abandoned
    // outline and leaving the tool lower it again.
    if (m_bFreeHand && m_pView)
        m_pView->m_bFreeHand = true;
    CMaskSelectTool::BeginSelection();
}

void CMaskInOutPolygon::EndSelection()
{
    CMaskSelectTool::EndSelection();
    // A single point encloses nothing, so it is dropped without touching the channel or the
    // history.
    if (m_points.size() >= 2 && m_pDoc) {
        // The outline is closed by repeating its first point, unless the last one already
        // coincides with it.
        if (m_points.back() != m_points.front())
            AddPoint(m_points.front());
        const unsigned w = m_pDoc->m_Image.m_nWidth, h = m_pDoc->m_Image.m_nHeight;
        if (m_selection.Create(w, h)) {
            std::memset(m_selection.GetBuffer(), 0, m_selection.m_nbyteSize);
            if (PolygonSelection(m_points.data(), int(m_points.size()), &m_selection))
                ApplyMask(&m_selection);
        }
        // The mask lives only for the length of the ApplyMask call, so an override must not keep
        // the pointer.
        m_selection.Free();
    }
    UnderViewLock([&] { m_points.clear(); });
    m_bNearStart = false;
    if (m_pView)
        m_pView->m_bFreeHand = false;
    SetRedrawFlag();
}

void CMaskInOutPolygon::ApplyMask(CChannel8* selection)
{
    if (!m_pDoc || !selection || m_nTargetChannel < 0 || m_nTargetChannel >= m_pDoc->GetChannelCount())
        return;
    {
        // The document lock covers just the channel change; the block ends before the page is
        // updated and the undo step is recorded.
        wxMutexLocker lock(m_pDoc->m_mutex);
        CChannel8& channel = *m_pDoc->m_rgpChannels[size_t(m_nTargetChannel)];
        // Adding and subtracting work pixel by pixel, so they run only when the channel has a
        // buffer of the selection's size.
        const bool sameSize = channel.GetBuffer() && channel.m_nWidth == selection->m_nWidth &&
                              channel.m_nHeight == selection->m_nHeight;
        if (sameSize && m_nCombine == kAdd)
            channel += selection;
        else if (sameSize && m_nCombine != kReplace)
            channel -= selection;
        else if (!channel.DuplicateFrom(selection))
            return;
    }
    m_pDoc->m_bRefresh = 1;
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    if (!page)
        return;
    page->UpdateInterface();
    page->m_History.Backup(CMaskHistory::kMark, g_App.m_StringTab.Str("polygon"), unsigned(m_nTargetChannel));
}

bool CMaskInOutPolygon::OnRender(CQuorinImage8* canvas, unsigned)
{
    if (!canvas || !canvas->GetBuffer())
        return false;
    std::memset(canvas->GetBuffer(), 0, canvas->m_nbyteSize);
    if (!m_bSelecting)
        return true;
    std::vector<wxPoint> points;
    // Copying the points keeps the lock short and lets the drawing run on a list that mouse input
    // cannot change.
    if (m_pView) {
        wxMutexLocker lock(m_pView->m_mutex);
        points = m_points;
    }
    if (points.empty())
        return true;
    CBasicImageResource pen;
    const CPixel8 white{255, 255, 255, 255};
    pen.MoveTo(LogicToScreen(points.front()));
    for (size_t i = 1; i < points.size(); ++i)
        pen.LineTo(canvas, LogicToScreen(points[i]), white, kLineWidth10, 0, 255);
    // The last segment follows the pointer and shows where the next point would go.
    pen.LineTo(canvas, LogicToScreen(m_ptCurrent), white, kLineWidth10, 0, 255);
    return true;
}
