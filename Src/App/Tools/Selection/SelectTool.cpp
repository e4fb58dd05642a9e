/*
 * Keeps the state shared by the shape tools and merges a finished shape into the document's
 * selection. A drag runs BeginSelection, then the derived tool's drawing, then EndSelection, which
 * asks BuildSelection for the shape. While m_bSelecting is set the type is frozen, so keys pressed
 * during a drag do not change how the shape is combined.
 */
#include "SelectTool.h"

#include <algorithm>

#include "Channel8.h"
#include "EditView.h"
#include "OVDoc.h"

COVDoc* CSelectTool::GetDocument() const { return m_pEditView ? m_pEditView->GetDocument() : nullptr; }

bool CSelectTool::OnEnterTool()
{
    m_bSelecting = false;
    m_nSelectType = kReplace;
    return GetDocument() != nullptr;
}

void CSelectTool::SetSelectType(int type)
{
    if (!m_bSelecting)
        m_nSelectType = type;
}

void CSelectTool::SetCursorByType() { SetCursor(kClickCursor + m_nSelectType); }

bool CSelectTool::OnKeyStateChanged(wxKeyEvent& event)
{
    // The key that changed reports its new state by the event's type; the
    // other one by the event's modifiers.
    const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
    // With both keys down no branch below applies, so pressing Ctrl while Shift is held keeps the
    // add type.
    const int code = event.GetKeyCode();
    const bool shift = code == WXK_SHIFT ? down : event.ShiftDown();
    const bool control = code == WXK_CONTROL ? down : event.ControlDown();
    if (shift && !control)
        SetSelectType(kAdd);
    else if (control && !shift)
        SetSelectType(kSubtract);
    else if (!shift && !control)
        SetSelectType(kReplace);
    SetCursorByType();
    return true;
}

bool CSelectTool::OnMouseMove(wxMouseEvent&, bool, wxPoint, wxPoint p)
{
    if (m_pEditView)
        m_pEditView->TryMoveViewByOutsidePoint(p + m_pEditView->GetAreaOrigin());
    return false;
}

void CSelectTool::ClearSelection()
{
    if (!m_pEditView)
        return;
    m_pEditView->ClearSelection();
    m_pEditView->UpdateView();
}

void CSelectTool::BeginSelection()
{
    // The type is still the one chosen before the drag; it is locked only when m_bSelecting is set
    // below.
    if (m_nSelectType == kReplace)
        ClearSelection();
    m_bSelecting = true;
}

void CSelectTool::EndSelection()
{
    if (COVDoc* doc = GetDocument()) {
        CChannel8 shape;
        const bool built = BuildSelection(&shape);
        const uint8_t* samples = shape.GetBuffer();
        // A failed or all-zero shape leaves the selection as it is; in replace mode that means
        // cleared, since BeginSelection has already dropped the old one.
        if (built && samples && std::any_of(samples, samples + shape.m_nbyteSize, [](uint8_t v) { return v != 0; })) {
            wxMutexLocker lock(doc->m_Lock);
            CChannel8& selection = doc->m_Channel;
            // Taking a shape away from no selection leaves nothing selected
            // (the channel's difference would turn an empty or other-sized
            // side into the shape itself).
            if (m_nSelectType == kReplace)
                selection.DuplicateFrom(&shape);
            else if (m_nSelectType == kAdd)
                selection += &shape;
            else if (selection.GetBuffer() && selection.m_nWidth == shape.m_nWidth
                     && selection.m_nHeight == shape.m_nHeight)
                selection -= &shape;
            doc->m_bModified = true;
        }
    }
    // The flag is cleared before the capture is released, so the tool no longer counts as drawing
    // if the release calls back.
    m_bSelecting = false;
    ReleaseMouseCapture();
}
