/*
 * Gives the tool events defaults that do nothing, so a subclass overrides just those it needs, and
 * passes cursor, capture, redraw and coordinate requests on. A tool without a view still works:
 * points come back unconverted and redraws are dropped.
 */
#include "MaskTool.h"

#include "MaskView.h"
#include "PanelSprite.h"
#include "QuorinMemory.h"
#include "SButton.h"
#include "ToolCursors.h"

bool CMaskTool::OnRender(CQuorinImage8*, unsigned) { return false; }
bool CMaskTool::OnButtonDown(bool, wxPoint, wxMouseEvent&) { return false; }
bool CMaskTool::OnButtonUp(bool, wxPoint, wxMouseEvent&) { return false; }
bool CMaskTool::OnDbClick(bool, wxPoint, wxMouseEvent&) { return false; }
bool CMaskTool::OnMouseMove(wxMouseEvent&, bool, wxPoint, wxPoint) { return false; }
bool CMaskTool::OnKeyStateChanged(wxKeyEvent&) { return false; }
bool CMaskTool::OnChar(unsigned short) { return false; }
bool CMaskTool::OnEnterTool() { return true; }
void CMaskTool::ProcessMessage(SpriteMesPtr) {}
void CMaskTool::OnLeaveTool() {}
void CMaskTool::OnLossCapture() {}

bool CMaskTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    m_nID = id;
    m_pIcon = icon;
    sscpy(m_szName, kNameChars, name ? name : L"");
    return true;
}

void CMaskTool::CheckTool(bool checked)
{
    if (!m_pButton)
        return;
    // m_pButton is untyped, so the kind given to BindButton must match the real type of the
    // control; the cast relies on it.
    if (m_nButtonKind == kPanelItem)
        static_cast<CPanelSprite*>(m_pButton)->CheckItem(m_nID, checked);
    else if (m_nButtonKind == kButton)
        static_cast<CSButton*>(m_pButton)->Check(checked);
}

void CMaskTool::SetCursor(int id) { ToolSetCursor(id); }

wxPoint CMaskTool::ScreenToLogic(wxPoint viewPoint) const
{
    if (!m_pView)
        return viewPoint;
    // View points are relative to the client origin, so it is added before the conversion;
    // LogicToScreen subtracts it after the opposite one.
    return m_pView->ClientToSrc(viewPoint + m_pView->GetClientOrigin(), false);
}

wxPoint CMaskTool::LogicToScreen(wxPoint docPoint) const
{
    if (!m_pView)
        return docPoint;
    return m_pView->SrcToClient(docPoint) - m_pView->GetClientOrigin();
}

void CMaskTool::SetRedrawFlag()
{
    if (m_pView)
        m_pView->RedrawOverlay();
}

void CMaskTool::SetMouseCapture()
{
    // The flag records the tool's own wish and is set even without a view.
    m_bCapture = true;
    if (m_pView)
        m_pView->SetMouseCapture();
}

void CMaskTool::ReleaseMouseCapture()
{
    m_bCapture = false;
    if (m_pView)
        m_pView->ReleaseMouseCapture();
}
