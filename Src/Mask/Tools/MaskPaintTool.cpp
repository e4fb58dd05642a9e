#include "MaskPaintTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskView.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SmartEdge.h"

bool CMaskPaintTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CMaskTool::Create(id, icon, name) || !g_pMainWindow)
        return false;
    if (!m_panel.Create(nullptr, g_pMainWindow, id + kPanelOffset, wxRect(0, 0, CMaskView::kOptionWidth,
                                                                          CMaskView::kPanelHeight), 5))
        return false;
    m_panel.m_bOpaque = false;
    m_brush.BuildIcon(kIconSide);
    if (!m_panel.AddItem(kBrushItem, wxRect(0, 2, 120, 36), 1, g_App.m_StringTab.Str("setbrushshort"),
                         g_App.m_StringTab.Str("setbrush"), &m_brush.m_Icon))
        return false;
    m_pPropertyPanel = &m_panel;
    return true;
}

void CMaskPaintTool::ShowBrushIcon()
{
    m_brush.BuildIcon(kIconSide);
    m_panel.SetItemIcon(kBrushItem, &m_brush.m_Icon);
    m_panel.SetRedrawFlag();
}

void CMaskPaintTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code != SMES_PANEL_CLICK || mes->wparam != kBrushItem)
        return;
    if (m_brush.SetBrush(GetMaxBrushSize(), m_panel.ClientToTop(wxPoint(38, 38)), m_bSizeOnly)) {
        ShowBrushIcon();
        UpdateBrushPreview(false);
        SetRedrawFlag();
    }
}

void CMaskPaintTool::SetSettingsName(const wchar_t* name) { sscpy(m_szSettings, kSettingsChars, name); }

int CMaskPaintTool::GetMaxBrushSize() const
{
    if (!m_pDoc)
        return 1;
    const int w = int(m_pDoc->m_Image.m_nWidth), h = int(m_pDoc->m_Image.m_nHeight);
    return std::max(std::max(w, h) / 20, std::min(w, h) / 8);
}

bool CMaskPaintTool::OnEnterTool()
{
    wxASSERT_MSG(m_pDoc, "m_pDoc");
    if (!m_pDoc)
        return false;
    m_brush.m_nSize = 6;
    m_brush.m_nSoftness = 40;
    m_brush.m_nOpacity = 100;
    if (m_szSettings[0])
        m_brush.ReadSettings(m_szSettings, GetMaxBrushSize());
    m_brush.UpdateBrush();
    ShowBrushIcon();
    return m_stroke.Create(m_pDoc->m_Image.m_nWidth, m_pDoc->m_Image.m_nHeight);
}

void CMaskPaintTool::OnLeaveTool()
{
    if (m_bCapture)
        ReleaseMouseCapture();
    m_ptPointer = wxPoint(-1, -1);
    if (m_pView)
        m_preview.Free(m_pView->m_mutex);
    if (m_szSettings[0])
        m_brush.WriteSettings(m_szSettings);
    m_strokeCopy.Free();
}

void CMaskPaintTool::UpdateBrushPreview(bool locked)
{
    if (m_pView)
        m_preview.Update(m_brush, m_pView->m_dRatio, locked ? nullptr : &m_pView->m_mutex);
}

bool CMaskPaintTool::OnRender(CQuorinImage8* canvas, unsigned)
{
    if (!canvas || !canvas->GetBuffer() || !m_pView)
        return false;
    std::memset(canvas->GetBuffer(), 0, canvas->m_nbyteSize);
    if (m_bShowPreview)
        m_preview.Render(m_brush, canvas, m_pView->m_dRatio, m_ptPointer, m_bPainting ? 32 : 64);
    return true;
}

bool CMaskPaintTool::InsideDocument(wxPoint p) const
{
    return m_pDoc && p.x >= 0 && p.y >= 0 && p.x < int(m_pDoc->m_Image.m_nWidth) &&
           p.y < int(m_pDoc->m_Image.m_nHeight);
}

bool CMaskPaintTool::OnPicture(wxPoint viewPoint) const
{
    if (!m_pView)
        return false;
    wxMutexLocker lock(m_pView->m_mutex);
    return m_pView->m_rcPicture.Contains(viewPoint + m_pView->m_rcClient.GetPosition());
}

void CMaskPaintTool::LetGo()
{
    ReleaseMouseCapture();
    m_ptPointer = wxPoint(-1, -1);
    SetRedrawFlag();
}

bool CMaskPaintTool::OnMouseMove(wxMouseEvent&, bool down, wxPoint last, wxPoint current)
{
    const wxPoint doc = ScreenToLogic(current);
    if (InsideDocument(doc) && OnPicture(current)) {
        OnSetCursor();
        if (m_ptPointer.x == -1)
            SetMouseCapture();
        m_ptPointer = current;
        SetRedrawFlag();
        const wxPoint previous = ScreenToLogic(last);
        if (m_bPainting && InsideDocument(previous)) {
            if (down)
                UpdateMask(previous, doc, true);
            else
                EndPaint();
        }
    } else if (m_bCapture && !m_bPainting) {
        // Off the picture the rest of the page takes the pointer again.
        LetGo();
    } else {
        m_ptPointer = current;
    }
    return true;
}

bool CMaskPaintTool::OnButtonDown(bool left, wxPoint point, wxMouseEvent&)
{
    if (left && !m_bPainting) {
        StartPaint();
        const wxPoint p = ScreenToLogic(point);
        UpdateMask(p, p, true);
    }
    return true;
}

bool CMaskPaintTool::OnButtonUp(bool, wxPoint point, wxMouseEvent&)
{
    if (m_bPainting)
        EndPaint();
    if (m_bCapture && !OnPicture(point))
        LetGo();
    return true;
}

void CMaskPaintTool::OnLossCapture()
{
    if (m_bPainting)
        EndPaint();
    m_ptPointer = wxPoint(-1, -1);
}

bool CMaskPaintTool::OnChar(unsigned short key)
{
    ShortCutChangeBrush(CPaintBrush::KeyStep(key));
    return false;
}

void CMaskPaintTool::ShortCutChangeBrush(int direction)
{
    if (direction == 0)
        return;
    m_brush.StepSize(direction, GetMaxBrushSize());
    m_brush.UpdateBrush();
    ShowBrushIcon();
    UpdateBrushPreview(false);
    SetRedrawFlag();
}

void CMaskPaintTool::OnPaintEnd() {}

void CMaskPaintTool::OnSetCursor() { SetCursor(kCursor); }

void CMaskPaintTool::StartPaint()
{
    m_bPainting = true;
    m_stroke.Clear();
    m_rcUpdate = wxRect();
    m_rcStepExtra = wxRect();
    if (m_pDoc)
        m_strokeCopy.DuplicateFrom(&m_pDoc->m_Image);
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    if (page && m_bRecordHistory && page->m_History.GetTotalStep() == 0)
        page->m_History.Backup(CMaskHistory::kFull, g_App.m_StringTab.Str("hisMaskPaint"));
}

void CMaskPaintTool::UpdateMask(wxPoint p1, wxPoint p2, bool smooth)
{
    if (!m_stroke.m_Mask.GetBuffer() || !m_brush.m_Mask.GetBuffer())
        return;
    m_rcUpdate = m_stroke.Add(m_brush.m_Mask, m_brush.m_nOpacity, p1, p2, smooth);
    OnUpdateImage();
}

void CMaskPaintTool::EndPaint()
{
    m_bPainting = false;
    OnPaintEnd();
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    const wxRect rect = GetStepRect();
    if (page && !rect.IsEmpty() && m_bRecordHistory)
        page->m_History.Backup(CMaskHistory::kRect, g_App.m_StringTab.Str("hisMaskPaint"), CMaskHistory::kAllChannels,
                               &rect);
}

void CMaskPaintTool::AddToStep(const wxRect& box)
{
    if (box.IsEmpty())
        return;
    m_rcStepExtra = m_rcStepExtra.IsEmpty() ? box : m_rcStepExtra.Union(box);
}

wxRect CMaskPaintTool::GetStepRect() const
{
    const wxRect& stroke = m_stroke.GetRect();
    if (stroke.IsEmpty())
        return m_rcStepExtra;
    return m_rcStepExtra.IsEmpty() ? stroke : stroke.Union(m_rcStepExtra);
}

void CMaskPaintTool::RefineStrokeEdge()
{
    if (!m_pDoc)
        return;
    CSmartEdge pass;
    wxRect reach;
    pass.Run(*m_pDoc, m_stroke.m_Mask, &reach);
    AddToStep(reach);
}
