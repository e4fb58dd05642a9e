/*
 * Connects the marks, the segmentation and the matting run of the extraction page. Tools chosen on
 * the panel pass through OnSelectTool, which builds the segment map on first need and sets the
 * flags PrepareDisplay later hands to the view. OnMatting leads through Preview to OnPreview,
 * which gives the marks to the algorithm thread; OnStepEnd takes the result, passes it through the
 * panel's curve and stores it in the history. Changes to the marks and the image made here on the
 * grow and curve paths hold the document's mutex.
 */
#include "InOutMaskPage.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "EditWorkspace.h"
#include "ImageSegment.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "StrokeGrow.h"

namespace {
// The segmentation under the modal progress box.
bool SegmentInProgressBox(CInOutMaskPage& page, CChannel16* map)
{
    CImageSegment segment;
    return ProgressBox(&segment, map, g_App.m_StringTab.Str("maskBuildSegment"), &page.m_Doc.m_SrcImage);
}

} // namespace

CInOutMaskPage::CInOutMaskPage(const wchar_t* title)
    : CMaskPage(title), m_panel(L""), m_segmenter(SegmentInProgressBox)
{
    m_nClassID |= PAGE_INOUT_EXTRACTION;
}

void CInOutMaskPage::OnAddPage()
{
    m_Doc.PrepareMask(3);
    // The owner must be set before the panel is created, because the panel's OnCreate fails
    // without one.
    m_panel.SetOwner(this);
    m_panel.SetName(g_App.m_StringTab.Str("masksettings"));
    m_rightColumn.AddPage(&m_panel, kPanelPriority, kPanelHeight);
}

bool CInOutMaskPage::OnCreate()
{
    if (!CMaskPage::OnCreate())
        return false;
    // This tool's update mode is kStroke, so selecting it calls for a segment map.
    if (m_nStroke)
        SelectTool(&m_panel.StrokeTool(CInOutParamPage::kStrokeOut));
    return true;
}

void CInOutMaskPage::UpdateInterface() { m_panel.UpdateInterface(); }

void CInOutMaskPage::OnMatting()
{
    m_nRunMode = kFullMatting;
    // With no tool selected, the trimap and stroke display flags go off before the run starts.
    SelectTool(nullptr);
    Preview();
}

void CInOutMaskPage::OnPreview()
{
    CChannel8* inside = m_Doc.GetMark(CMaskDoc::kInside);
    CChannel8* outside = m_Doc.GetMark(CMaskDoc::kOutside);
    if (!inside || !outside || !g_AThread)
        return;
    CheckInOutReverse();
    // The parameters live in a member because the thread is given their address, as it is given
    // the mark channels.
    m_param.nMode = m_nRunMode;
    m_param.pInner = inside;
    m_param.pOuter = outside;
    g_AThread->DoAlgorithm(&m_matting, &m_Doc.m_SrcImage, &m_Doc.m_Image, &m_param, 0);
}

// One pixel with out 255 and in 0 proves the order right and ends the search. If the pairs are
// only such as (255, 255), (0, 255) or (0, 0), the buffers are exchanged. Equal sizes are required
// because the inside size bounds both.
void CInOutMaskPage::CheckInOutReverse()
{
    CChannel8* inside = m_Doc.GetMark(CMaskDoc::kInside);
    CChannel8* outside = m_Doc.GetMark(CMaskDoc::kOutside);
    if (!inside || !outside || inside->m_nbyteSize != outside->m_nbyteSize)
        return;
    const uint8_t* in = inside->GetBuffer();
    const uint8_t* out = outside->GetBuffer();
    for (size_t i = 0; i < inside->m_nbyteSize; ++i) {
        if (out[i] != 0 && in[i] == 0)
            return;
    }
    std::swap_ranges(inside->GetBuffer(), inside->GetBuffer() + inside->m_nbyteSize, outside->GetBuffer());
}

void CInOutMaskPage::OnStepEnd(int step, int result)
{
    if (result == 1) {
        {
            // The curve rewrites the image's alpha in place, so the document is locked; the curve
            // box's own mutex is taken inside this one, an order to keep.
            wxMutexLocker lock(m_Doc.m_mutex);
            m_panel.UpdateCurve(&m_Doc.m_Image);
        }
        m_panel.m_bShowInside = false;
        m_panel.m_bShowOutside = false;
        m_Doc.m_bRefresh = 1;
        m_panel.UpdateInterface();
        m_History.Backup(CMaskHistory::kReset, g_App.m_StringTab.Str("hisInoutMatte"));
        m_btnFinish.EnableButton(HaveModified());
    }
    // Runs for failed results too, since the matting button was disabled when the run was
    // requested.
    m_panel.OnThreadEnd();
    CMaskPage::OnStepEnd(step, result);
}

void CInOutMaskPage::GenerateTrimapByStroke(bool byDrop)
{
    if (m_Doc.GetChannelCount() < 3 || !m_Doc.GetMark(CMaskDoc::kStroke))
        return;
    // Growing from drop strokes alone reads the segment map, so BuildSegment must have succeeded
    // first.
    if (byDrop && !m_segment.GetBuffer())
        return;
    if (m_pTopWnd)
        m_pTopWnd->BeginWaitCursor(wxRect());
    {
        wxMutexLocker lock(m_Doc.m_mutex);
        CStrokeGrow grow;
        const auto& c = m_Doc.m_rgpChannels;
        if (byDrop)
            grow.GrowStrokeByDrop(c[CMaskDoc::kStroke], c[CMaskDoc::kInside], c[CMaskDoc::kOutside], &m_segment);
        else
            grow.GrowStroke(c[CMaskDoc::kStroke], c[CMaskDoc::kInside], c[CMaskDoc::kOutside], &m_Doc.m_SrcImage);
    }
    if (m_pTopWnd)
        m_pTopWnd->EndWaitCursor();
    m_Doc.m_bRefresh = 1;
}

// Success needs a segmenter, a true result and a filled buffer. After a failure the freed map
// makes OnSelectTool try again at the next selection.
bool CInOutMaskPage::BuildSegment()
{
    if (m_segmenter && m_segmenter(*this, &m_segment) && m_segment.GetBuffer())
        return true;
    // A cancelled or failed run leaves no partial map behind.
    m_segment.Free();
    return false;
}

uint8_t CInOutMaskPage::GetStrokeStatus() const
{
    const CChannel8* strokes = m_Doc.GetChannelCount() >= 3 ? m_Doc.GetMark(CMaskDoc::kStroke) : nullptr;
    if (!strokes)
        return 0;
    uint8_t status = 0;
    const uint8_t* p = strokes->GetBuffer();
    // Stops as soon as both kinds are found; unsure strokes don't count.
    for (size_t i = 0; i < strokes->m_nbyteSize && status != 3; ++i) {
        if (p[i] == CStrokeTool::kKeep)
            status |= 1;
        else if (p[i] == CStrokeTool::kDrop)
            status |= 2;
    }
    return status;
}

bool CInOutMaskPage::NeedShowSegment() const
{
    const CMaskTool* tool = m_view.GetTool();
    if (!tool)
        return false;
    // The borders help only until both stroke kinds exist: drop strokes alone give status 2 and
    // show them, adding a keep stroke gives 3 and hides them.
    if (tool == &m_panel.StrokeTool(CInOutParamPage::kStrokeOut))
        return GetStrokeStatus() < 3;
    return tool == &m_panel.StrokeTool(CInOutParamPage::kInSegment) ||
           tool == &m_panel.StrokeTool(CInOutParamPage::kOutSegment);
}

bool CInOutMaskPage::OnSelectTool(CMaskTool* tool)
{
    // Cleared first, so a refused tool or one that is no stroke tool leaves both flags off.
    m_panel.m_bStrokeTool = false;
    m_panel.m_bSegments = false;
    if (!m_panel.IsStrokeTool(tool))
        return true;
    // The cast holds because IsStrokeTool accepts only members of the panel's CStrokeTool array.
    // Painting tools work without a segment map; the other modes reuse a map once built.
    if (static_cast<const CStrokeTool*>(tool)->GetUpdateMode() != CStrokeTool::kPaint) {
        if (!m_segment.GetBuffer() && !BuildSegment())
            return false;
        m_panel.m_bSegments = true;
    }
    m_panel.m_bStrokeTool = true;
    return true;
}

void CInOutMaskPage::PrepareDisplay(MASK_DISPLAY* display)
{
    display->trimap = m_panel.m_bStrokeTool;
    display->strokes = m_panel.m_bSegments;
    display->showInside = m_panel.m_bShowInside;
    display->showOutside = m_panel.m_bShowOutside;
    // A map of another size than the image would be read with the wrong row length, so it is
    // withheld. The view gets a pointer into m_segment, not a copy, so it must not be used after
    // the map is freed.
    const bool segments = m_segment.GetBuffer() && m_segment.m_nWidth == m_Doc.m_Image.m_nWidth &&
                          m_segment.m_nHeight == m_Doc.m_Image.m_nHeight && NeedShowSegment();
    display->segments = segments ? m_segment.GetBuffer() : nullptr;
}
