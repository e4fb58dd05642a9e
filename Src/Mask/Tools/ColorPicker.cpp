/*
 * Posts a left click to the page as a packed document point and, on leaving, restores the show
 * mode read through m_pRestoreMode.
 */
#include "ColorPicker.h"

#include "MaskPage.h"
#include "MaskView.h"

void CColorPicker::OnLeaveTool()
{
    if (m_pView && m_pRestoreMode)
        m_pView->SetShowMode(*m_pRestoreMode);
}

bool CColorPicker::OnMouseMove(wxMouseEvent&, bool, wxPoint, wxPoint)
{
    SetCursor(kCursor);
    return true;
}

long long CColorPicker::PackPoint(wxPoint doc)
{
    // Unsigned arithmetic wraps instead of overflowing: x 5, y 2 gives 131077.
    return int32_t(uint32_t(doc.y) * 65536u + uint32_t(doc.x));
}

bool CColorPicker::OnButtonDown(bool left, wxPoint point, wxMouseEvent&)
{
    wxASSERT_MSG(m_pView && m_pView->m_pPage, "m_pView && m_pView->m_pPage");
    if (left && m_pView && m_pView->m_pPage)
        m_pView->m_pPage->PostMessage(SMES_COLOR_PICKED, 0, PackPoint(ScreenToLogic(point)));
    return true;
}
