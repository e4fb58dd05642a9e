/*
 * Runs the life of a brush stroke for the painting tools. Entering the tool picks the current
 * layer and sizes the stroke mask to the canvas; a left press backs the layer up, each drag adds a
 * segment to the mask and calls OnUpdateImage, and release or lost capture leads to OnPaintEnd.
 * Derived tools fill in those two steps, with RecordStroke and RunOverStroke as ready endings. The
 * layer is remembered by the address of its bitmap and looked up again before a stroke, since it
 * may have left the document meanwhile.
 */
#include "PaintTool.h"

#include <algorithm>
#include <cstring>

#include "EditPage.h"
#include "EditView.h"
#include "FastResample.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "PanelSprite.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "ToolText.h"

namespace {
constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 40;
constexpr int kPanelZ = 5;
} // namespace

// RunOverStroke starts its algorithm through this member, which is ProgressBox unless replaced.
CPaintTool::CPaintTool() : m_algorithmRun(ProgressBox) {}

bool CPaintTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CTool::Create(id, icon, name) || !g_pMainWindow)
        return false;
    auto panel = std::make_unique<CPanelSprite>();
    if (!panel->Create(nullptr, g_pMainWindow, kPanelOffset + id, wxRect(0, 0, kPanelWidth, kPanelHeight), kPanelZ))
        return false;
    panel->m_bOpaque = false;
    m_brush.BuildIcon(kIconSide);
    if (!panel->AddItem(kBrushItem, wxRect(0, 2, 120, 36), 1, g_App.m_StringTab.Str("setbrushshort"),
                        g_App.m_StringTab.Str("setbrush"), &m_brush.m_Icon))
        return false;
    // The panel is handed over only when complete, so a failure above leaves m_pPanel as it was.
    m_pPanel = std::move(panel);
    return true;
}

void CPaintTool::SetSettingsName(const wchar_t* name) { sscpy(m_szSettings, kSettingsChars, name); }

COVDoc* CPaintTool::GetDocument() const { return m_pEditView ? m_pEditView->GetDocument() : nullptr; }

COVHistory* CPaintTool::GetHistory() const
{
    CSEditPage* page = m_pEditView ? m_pEditView->GetEditPage() : nullptr;
    return page ? &page->m_history : nullptr;
}

int CPaintTool::GetMaxBrushSize() const
{
    const COVDoc* doc = GetDocument();
    if (!doc)
        return 1;
    const int w = doc->m_sizeCavas.x, h = doc->m_sizeCavas.y;
    // The larger of a twentieth of the long side and an eighth of the short side, at least 1: 4000
    // x 3000 gives 375, and 6000 x 600 gives 300.
    return std::max(1, std::max(std::max(w, h) / 20, std::min(w, h) / 8));
}

void CPaintTool::ShowBrushIcon()
{
    m_brush.BuildIcon(kIconSide);
    if (m_pPanel) {
        m_pPanel->SetItemIcon(kBrushItem, &m_brush.m_Icon);
        m_pPanel->SetRedrawFlag();
    }
}

bool CPaintTool::OnEnterTool()
{
    COVDoc* doc = GetDocument();
    if (!doc)
        return false;
    wxSharedPtr<COVLayer> layer;
    {
        // The lock is held only for the look-up and is free again before the message box below can
        // wait for the user.
        wxMutexLocker lock(doc->m_Lock);
        layer = doc->GetCurLayer();
    }
    if (!layer || !layer->m_Bmp.GetBuffer())
        return false;
    if (!layer->m_bVisible) {
        QuorinMessageBox(g_App.m_StringTab.Str("paintinvisible"), 3, 4, false);
        return false;
    }
    // Defaults for a tool without a settings name; they are set before ReadSettings runs.
    m_brush.m_nSize = 6;
    m_brush.m_nSoftness = 40;
    m_brush.m_nOpacity = 100;
    if (m_szSettings[0])
        m_brush.ReadSettings(m_szSettings, GetMaxBrushSize());
    // The mask must be rebuilt from the values just read before the icon is drawn.
    m_brush.UpdateBrush();
    ShowBrushIcon();
    m_pSrcImage = &layer->m_Bmp;
    m_ptPointer = wxPoint(0, 0);
    m_bPainting = false;
    // The stroke mask covers the whole canvas, not the layer, because strokes are followed in
    // document coordinates.
    return m_stroke.Create(unsigned(doc->m_sizeCavas.x), unsigned(doc->m_sizeCavas.y));
}

void CPaintTool::OnLeaveTool()
{
    // A stroke still open is ended first, while the layer and the brush are as it used them.
    if (m_bPainting)
        EndPaint();
    if (m_bCapture)
        ReleaseMouseCapture();
    if (m_pEditView)
        m_preview.Free(m_pEditView->m_mutex);
    if (m_szSettings[0])
        m_brush.WriteSettings(m_szSettings);
}

void CPaintTool::UpdateBrushPreview()
{
    // Update takes the view's mutex itself, so the caller must not hold it.
    if (m_pEditView)
        m_preview.Update(m_brush, m_pEditView->m_dRatio, &m_pEditView->m_mutex);
}

bool CPaintTool::OnRender(CQuorinImage8* canvas, unsigned)
{
    if (!canvas || !canvas->GetBuffer() || !m_pEditView)
        return false;
    // The render pass already holds the view's mutex here. The preview is drawn at about a quarter
    // of the mask's alpha, and at an eighth during a stroke so that the paint shows through.
    m_preview.Render(m_brush, canvas, m_pEditView->m_dRatio, m_ptPointer, m_bPainting ? 32 : 64);
    return true;
}

bool CPaintTool::InsideDocument(wxPoint doc) const
{
    const COVDoc* d = GetDocument();
    return d && wxRect(d->m_sizeCavas).Contains(doc);
}

bool CPaintTool::OnPicture(wxPoint p) const
{
    if (!m_pEditView)
        return false;
    // The pointer is relative to the view's area, while the client rectangle and the scroll bars
    // use the coordinates reached by adding the origin.
    const wxPoint v = p + m_pEditView->GetAreaOrigin();
    wxRect area;
    {
        wxMutexLocker lock(m_pEditView->m_mutex);
        area = m_pEditView->m_rcClient;
    }
    return area.Contains(v) && !m_pEditView->PtInScrollBar(v);
}

bool CPaintTool::StartPaint()
{
    if (!GetDocument() || !m_pSrcImage)
        return false;
    const wxSharedPtr<COVLayer> layer = SourceLayer(nullptr);
    if (!layer) {
        // The layer went away under the tool.
        m_pSrcImage = nullptr;
        m_pEditView->SetObject(nullptr);
        return false;
    }
    m_ptLayer = wxPoint(layer->m_x, layer->m_y);
    // The backup is what drawing and RestoreBackup go back to; without it no stroke begins, as
    // m_bPainting is set only afterwards.
    if (!m_backup.DuplicateFrom(m_pSrcImage))
        return false;
    m_bPainting = true;
    m_stroke.Clear();
    m_rcSegment = wxRect();
    return true;
}

void CPaintTool::UpdateMask(wxPoint from, wxPoint to)
{
    if (!m_stroke.m_Mask.GetBuffer() || !m_brush.m_Mask.GetBuffer())
        return;
    // Passing the segment through m_rcSegment lets OnUpdateImage limit its work to the part just
    // added.
    m_rcSegment = m_stroke.Add(m_brush.m_Mask, m_brush.m_nOpacity, from, to, true);
    OnUpdateImage();
}

void CPaintTool::EndPaint()
{
    // Cleared before OnPaintEnd, so that capture lost during that call, for instance to a progress
    // box, does not end the stroke twice.
    m_bPainting = false;
    OnPaintEnd();
}

wxRect CPaintTool::GetUpdateArea() const
{
    // Inflating an empty rectangle would turn it into a real area, so it is answered first.
    if (m_rcSegment.IsEmpty())
        return wxRect();
    const int grow = int(m_brush.m_Mask.m_nWidth) / 2;
    const wxRect mask(0, 0, int(m_stroke.m_Mask.m_nWidth), int(m_stroke.m_Mask.m_nHeight));
    // With a brush mask 41 wide the segment grows by 20 on each side: (10, 10, 5, 5) becomes (-10,
    // -10, 45, 45) and is cut to (0, 0, 35, 35).
    return wxRect(m_rcSegment).Inflate(grow).Intersect(mask);
}

wxSharedPtr<COVLayer> CPaintTool::SourceLayer(int* index) const
{
    COVDoc* doc = GetDocument();
    if (!doc || !m_pSrcImage)
        return wxSharedPtr<COVLayer>();
    wxMutexLocker lock(doc->m_Lock);
    // The bitmap's address serves only as a search key here. The index is negative when no layer
    // owns it, and may go stale once the lock is released; the shared pointer keeps the layer
    // itself alive.
    const int found = doc->GetLayerIndexByImage(m_pSrcImage);
    if (index)
        *index = found;
    return found < 0 ? wxSharedPtr<COVLayer>() : doc->m_rgpLayers[size_t(found)];
}

bool CPaintTool::RecordStroke(const char* captionKey, bool needArea)
{
    COVHistory* history = GetHistory();
    int index = -1;
    const wxSharedPtr<COVLayer> layer = SourceLayer(&index);
    if (!history || !layer)
        return false;
    // History steps use layer coordinates, so the stroke's rectangle is mapped from the canvas
    // first.
    const wxRect r = MapRectToLayer(layer, m_stroke.GetRect());
    if (needArea && (r.width <= 0 || r.height <= 0))
        return false;
    // The step's data is x, y, width and height as four 32-bit integers.
    const int32_t rect[4] = {r.x, r.y, r.width, r.height};
    return history->Backup(kRectStep, index, g_App.m_StringTab.Str(captionKey), false, uint16_t(m_nID),
                           reinterpret_cast<const unsigned char*>(rect), int(sizeof(rect)));
}

bool CPaintTool::RestoreBackup()
{
    if (!m_pSrcImage || !m_backup.GetBuffer())
        return false;
    const wxSharedPtr<COVLayer> layer = SourceLayer(nullptr);
    bool ok;
    if (layer) {
        // The layer's lock keeps other users of that lock from seeing a half-copied bitmap.
        wxMutexLocker lock(layer->m_Lock);
        ok = m_pSrcImage->DuplicateFrom(&m_backup);
    } else {
        ok = m_pSrcImage->DuplicateFrom(&m_backup);
    }
    SetModified();
    return ok;
}

bool CPaintTool::RunOverStroke(CAlgorithm* algorithm, void* params, const char* titleKey)
{
    // On the layer itself, so that the progress box finds where the layer
    // lies under the document's selection.
    if (!RestoreBackup() || !m_algorithmRun(algorithm, params, ToolText(titleKey), m_pSrcImage))
        return false;
    SetModified();
    RecordStroke("hisTempPainting", true);
    return true;
}

void CPaintTool::Tint(CPixel16& out, const CPixel16& back, int h)
{
    // Mixes towards pure green and leaves alpha alone: h 0 keeps the colour, 255 gives (0, 65535,
    // 0), and 51 takes red from 65535 to 52428.
    out.r = uint16_t((255 - h) * back.r / 255);
    out.g = uint16_t((h * 65535 + (255 - h) * back.g) / 255);
    out.b = uint16_t((255 - h) * back.b / 255);
}

bool CPaintTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent&)
{
    if (left && !m_bPainting && StartPaint()) {
        const wxPoint doc = ScreenToLogic(p);
        // Equal end points make a single dab, so a click without movement paints too.
        UpdateMask(doc, doc);
    }
    return true;
}

bool CPaintTool::OnButtonUp(bool, wxPoint, wxMouseEvent&)
{
    // Release of either button ends the stroke.
    if (m_bPainting)
        EndPaint();
    return true;
}

void CPaintTool::OnLossCapture()
{
    if (m_bPainting)
        EndPaint();
    // An x of -1 tells OnMouseMove to take the capture again.
    m_ptPointer = wxPoint(-1, -1);
}

bool CPaintTool::OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p)
{
    if (p == last && !event.ButtonIsDown(wxMOUSE_BTN_ANY) && !drag)
        return false;
    const wxPoint doc = ScreenToLogic(p);
    // Outside the canvas or over a scroll bar only the pointer is noted; a stroke stays open but
    // gets no segment.
    if (!InsideDocument(doc) || !OnPicture(p)) {
        m_ptPointer = p;
        return true;
    }
    SetCursor(m_nCursor);
    // Tested before m_ptPointer is overwritten below, which would lose the -1 left by a lost
    // capture.
    if (m_ptPointer.x == -1)
        SetMouseCapture();
    const wxPoint previous = ScreenToLogic(last);
    const bool wasInside = InsideDocument(previous);
    m_ptPointer = p;
    SetRedrawFlag();
    // A move that comes in from outside adds nothing, so no line is drawn from the edge; the next
    // move continues the stroke.
    if (m_bPainting && wasInside) {
        if (drag)
            UpdateMask(previous, doc);
        else
            EndPaint();
    }
    return true;
}

bool CPaintTool::OnChar(uint16_t code, bool, wxKeyEvent&)
{
    ShortCutChangeBrush(CPaintBrush::KeyStep(code));
    return false;
}

void CPaintTool::SetModified()
{
    if (COVDoc* doc = GetDocument())
        doc->m_bModified = true;
}

void CPaintTool::ShortCutChangeBrush(int step)
{
    if (step == 0)
        return;
    m_brush.StepSize(step, GetMaxBrushSize());
    // Icon and preview are both made from the brush, so its mask is rebuilt for the new size
    // before either.
    m_brush.UpdateBrush();
    ShowBrushIcon();
    UpdateBrushPreview();
    SetRedrawFlag();
}

void CPaintTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code != SMES_PANEL_CLICK || mes->wparam != kBrushItem || !m_pPanel)
        return;
    // The icon and the preview are renewed only when SetBrush answers true; the point places it
    // relative to the panel.
    if (m_brush.SetBrush(GetMaxBrushSize(), m_pPanel->ClientToTop(wxPoint(38, 38)), false)) {
        ShowBrushIcon();
        UpdateBrushPreview();
        SetRedrawFlag();
    }
}
