/*
 * Passes an object's capture, redraw and coordinate requests on to its edit view. Without a view,
 * points come back unchanged and a release still clears the capture flag. The area origin is added
 * before the view's conversion and subtracted after the reverse one, so the two directions mirror
 * each other.
 */
#include "PreviewObject.h"

#include "EditView.h"
#include "ToolCursors.h"

bool CPreviewObject::SetMouseCapture()
{
    if (!m_pEditView)
        return false;
    m_bCapture = 1;
    m_pEditView->SetMouseCapture();
    return true;
}

void CPreviewObject::ReleaseMouseCapture()
{
    m_bCapture = 0;
    if (m_pEditView)
        m_pEditView->ReleaseMouseCapture();
}

void CPreviewObject::SetRedrawFlag()
{
    if (m_pEditView)
        m_pEditView->RedrawOverlay();
}

wxPoint CPreviewObject::ScreenToLogic(wxPoint p) const
{
    if (!m_pEditView)
        return p;
    return m_pEditView->ClientToSrc(p + m_pEditView->GetAreaOrigin(), false);
}

wxPoint CPreviewObject::LogicToScreen(wxPoint p) const
{
    if (!m_pEditView)
        return p;
    return m_pEditView->SrcToClient(p) - m_pEditView->GetAreaOrigin();
}

bool CPreviewObject::SetCursor(int id) { return ToolSetCursor(id); }
