/*
 * Runs brush strokes for the painting tools and draws the brush preview under the pointer.
 * StartPaint clears the stroke mask and copies the working image, UpdateMask adds a piece and
 * calls the subclass's OnUpdateImage, and EndPaint calls OnPaintEnd and records the changed
 * rectangle as one undo step. Size, softness and opacity are loaded on entering the tool and
 * stored on leaving it. The preview is shared with rendering, guarded by the view's mutex when it
 * is swapped from the input side, and a pointer x of -1 means that the pointer is off the picture.
 */
#include "MaskPaintTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FastResample.h"
#include "GlobalData.h"
#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskView.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SmartEdge.h"

namespace {
constexpr const char* kSection = "PaintSettings";
constexpr double kZoomEpsilon = 1e-5;

// Each tool keeps its own values by ending the key with its settings name, as in
// PaintSize_MaskFeatherTool.
wxString Key(const char* prefix, const wchar_t* name) { return wxString(prefix) + wxString(name); }
} // namespace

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
    // Long images are limited by their long side, others by the short one: 4000 x 3000 gives
    // max(200, 375) = 375, and 4000 x 1000 gives max(200, 125) = 200.
    return std::max(std::max(w, h) / 20, std::min(w, h) / 8);
}

bool CMaskPaintTool::OnEnterTool()
{
    wxASSERT_MSG(m_pDoc, "m_pDoc");
    if (!m_pDoc)
        return false;
    // These values hold for a tool without a settings name; a named tool falls back to 8, 50 and
    // 100 when nothing is stored.
    m_brush.m_nSize = 6;
    m_brush.m_nSoftness = 40;
    m_brush.m_nOpacity = 100;
    if (m_szSettings[0]) {
        const int size = g_Data.GetProfileInt(kSection, Key("PaintSize_", m_szSettings), 8);
        m_brush.m_nOpacity = std::clamp(g_Data.GetProfileInt(kSection, Key("PaintOpacity_", m_szSettings), 100), 0, 100);
        m_brush.m_nSoftness = std::clamp(g_Data.GetProfileInt(kSection, Key("PaintSoft_", m_szSettings), 50), 0, 100);
        // The lower bound is applied last because the maximum of a very small image can be 0.
        m_brush.m_nSize = std::max(1, std::min(GetMaxBrushSize(), size));
    }
    m_brush.UpdateBrush();
    ShowBrushIcon();
    // The stroke mask takes the document's size, because the tools index it with document
    // coordinates.
    return m_stroke.Create(m_pDoc->m_Image.m_nWidth, m_pDoc->m_Image.m_nHeight);
}

void CMaskPaintTool::OnLeaveTool()
{
    if (m_bCapture)
        ReleaseMouseCapture();
    m_ptPointer = wxPoint(-1, -1);
    if (m_pView) {
        wxMutexLocker lock(m_pView->m_mutex);
        m_preview.Free();
        // No real zoom equals -1, so the next OnRender builds the preview again.
        m_dPreviewZoom = -1.0;
    }
    if (m_szSettings[0]) {
        g_Data.WriteProfileInt(kSection, Key("PaintSize_", m_szSettings), m_brush.m_nSize);
        g_Data.WriteProfileInt(kSection, Key("PaintOpacity_", m_szSettings), m_brush.m_nOpacity);
        g_Data.WriteProfileInt(kSection, Key("PaintSoft_", m_szSettings), m_brush.m_nSoftness);
    }
    m_strokeCopy.Free();
}

void CMaskPaintTool::UpdateBrushPreview(bool locked)
{
    if (!m_pView)
        return;
    // The preview is plain white with the brush mask as its alpha, so scaling it also scales the
    // soft edge.
    const CChannel8& mask = m_brush.m_Mask;
    CQuorinImage8 white;
    if (!mask.GetBuffer() || !white.Create(mask.m_nWidth, mask.m_nHeight))
        return;
    for (unsigned y = 0; y < mask.m_nHeight; ++y) {
        const uint8_t* m = mask.GetRow(y);
        CPixel8* row = white.GetRow(y);
        for (unsigned x = 0; x < mask.m_nWidth; ++x)
            row[x] = CPixel8{255, 255, 255, m[x]};
    }
    const double zoom = m_pView->m_dRatio;
    CQuorinImage8 preview;
    if (std::fabs(zoom - 1.0) <= kZoomEpsilon) {
        preview.Swap(white);
    } else {
        // The side comes from the mask's width alone and serves for both directions: a 20 pixel
        // mask at zoom 0.5 becomes 10 x 10. The lower bound keeps a tiny brush visible.
        const int side = std::max(1, int(zoom * mask.m_nWidth));
        if (!FastSubSampleResize(&white, &preview, side, side, 2, wxRect()))
            return;
    }
    if (locked) {
        m_preview.Swap(preview);
        m_dPreviewZoom = zoom;
        return;
    }
    // The lock is taken only for the swap, after the slower resampling is done.
    wxMutexLocker lock(m_pView->m_mutex);
    m_preview.Swap(preview);
    m_dPreviewZoom = zoom;
}

bool CMaskPaintTool::OnRender(CQuorinImage8* canvas, unsigned)
{
    if (!canvas || !canvas->GetBuffer() || !m_pView)
        return false;
    std::memset(canvas->GetBuffer(), 0, canvas->m_nbyteSize);
    // The preview is rebuilt here when the zoom has changed since it was made, so zooming needs no
    // call of its own.
    if (std::fabs(m_pView->m_dRatio - m_dPreviewZoom) > kZoomEpsilon)
        UpdateBrushPreview(true);
    if (!m_preview.GetBuffer() || m_ptPointer.x <= 0 || !m_bShowPreview)
        return true;
    const int pw = int(m_preview.m_nWidth), ph = int(m_preview.m_nHeight);
    const int left = m_ptPointer.x - pw / 2, top = m_ptPointer.y - ph / 2;
    // The overlay dims while painting so the result shows through: full mask alpha 255 becomes 63
    // when hovering and 31 during a stroke.
    const int shift = m_bPainting ? 32 : 64;
    const int W = int(canvas->m_nWidth), H = int(canvas->m_nHeight);
    for (int y = std::max(top, 0); y < std::min(top + ph, H); ++y) {
        const CPixel8* src = m_preview.GetRow(unsigned(y - top));
        CPixel8* dst = canvas->GetRow(unsigned(y));
        for (int x = std::max(left, 0); x < std::min(left + pw, W); ++x)
            dst[x] = CPixel8{255, 255, 255, uint8_t(src[x - left].a * shift / 256)};
    }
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
    // The picture rectangle does not start from the client area's corner, so the client position
    // is added to the point first.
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
        // The capture is taken once, on the first move onto the picture after the pointer was
        // marked as away.
        if (m_ptPointer.x == -1)
            SetMouseCapture();
        m_ptPointer = current;
        SetRedrawFlag();
        const wxPoint previous = ScreenToLogic(last);
        // A piece is drawn only when both of its ends lie in the document, so a stroke that left
        // it resumes without a line across the gap.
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
        // Two equal points put down a single dab, so a click without a move also paints.
        UpdateMask(p, p, true);
    }
    return true;
}

bool CMaskPaintTool::OnButtonUp(bool, wxPoint point, wxMouseEvent&)
{
    if (m_bPainting)
        EndPaint();
    // Over the picture the capture stays for hovering; it is given up only when the button is
    // released outside.
    if (m_bCapture && !OnPicture(point))
        LetGo();
    return true;
}

// The capture is already gone here, so the stroke is closed and the pointer marked as away without
// releasing it again.
void CMaskPaintTool::OnLossCapture()
{
    if (m_bPainting)
        EndPaint();
    m_ptPointer = wxPoint(-1, -1);
}

bool CMaskPaintTool::OnChar(unsigned short key)
{
    switch (key) {
    case '+':
    case '=':
    case 'A':
    case 'a':
        ShortCutChangeBrush(+1);
        break;
    case '-':
    case 'Z':
    case 'z':
        ShortCutChangeBrush(-1);
        break;
    default:
        break;
    }
    return false;
}

void CMaskPaintTool::ShortCutChangeBrush(int direction)
{
    if (direction == 0)
        return;
    const int cap = std::min(kBrushCap, GetMaxBrushSize());
    const int size = m_brush.m_nSize;
    // Growing multiplies by 4/3 rounded up and shrinking by 2/3 rounded down: 6 becomes 8 or 4.
    // Without the + 2, sizes 1 and 2 could never grow.
    m_brush.m_nSize = direction > 0 ? std::min(cap, (4 * size + 2) / 3) : std::max(1, 2 * size / 3);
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
    // The copy stays unchanged for the whole stroke, giving OnUpdateImage the image as it was
    // before the first piece.
    if (m_pDoc)
        m_strokeCopy.DuplicateFrom(&m_pDoc->m_Image);
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    // An empty history first gets a full snapshot, since the rectangle steps that follow record
    // only part of the image.
    if (page && m_bRecordHistory && page->m_History.GetTotalStep() == 0)
        page->m_History.Backup(CMaskHistory::kFull, g_App.m_StringTab.Str("hisMaskPaint"));
}

void CMaskPaintTool::UpdateMask(wxPoint p1, wxPoint p2, bool smooth)
{
    if (!m_stroke.m_Mask.GetBuffer() || !m_brush.m_Mask.GetBuffer())
        return;
    // Add returns the box this piece touched, and it must be stored before OnUpdateImage, which
    // may limit its work to it.
    m_rcUpdate = m_stroke.Add(m_brush.m_Mask, m_brush.m_nOpacity, p1, p2, smooth);
    OnUpdateImage();
}

void CMaskPaintTool::EndPaint()
{
    // The flag is cleared before OnPaintEnd, because an override may change state that is frozen
    // during a stroke.
    m_bPainting = false;
    OnPaintEnd();
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    // The rectangle is read after OnPaintEnd, which can enlarge it through AddToStep.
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
    // The area reported by the pass joins the stroke's rectangle, so one undo step covers both
    // changes.
    AddToStep(reach);
}
