/*
 * Bends a picture by brushing offsets into a grid of nodes and letting m_warp redraw the working
 * image through it. A button press copies the working image to m_last and clears the grid; mouse
 * moves then add offsets, and Preview warps from m_last into m_pWork, so each result shows the
 * whole stroke. The end arrives as a message, or directly without the algorithm thread, and
 * OnWarpEnd updates the layer and starts a waiting warp. The press, panel and leave handlers call
 * WaitIdle first, because they replace or free images that a running warp uses.
 */
#include "ShapeChangeTool.h"

#include <algorithm>
#include <cmath>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "EditPage.h"
#include "EditView.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "OVLayer.h"
#include "PanelSprite.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "ToolText.h"

namespace {

constexpr int kCrossCursor = 19;
constexpr int kMinCell = 4;
constexpr int kSmallBrush = 16;

} // namespace

bool CShapeChangeTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CTool::Create(id, icon, name) || !g_pMainWindow)
        return false;
    m_icons.Free();
    // Two pictures are required because the undo and reset buttons below take images 0 and 1.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("undoreset.png").wc_str(), 24) || m_icons.m_images.size() < 2)
        return false;
    // The panel is built in a local pointer and handed over at the end, so a failed item frees it
    // and leaves m_pPanel as it was.
    auto panel = std::make_unique<CPanelSprite>();
    if (!panel->Create(nullptr, g_pMainWindow, 30000 + id, wxRect(0, 0, 250, 40), 5))
        return false;
    panel->m_bOpaque = false;
    m_brush.BuildIcon(kIconSide);
    if (!panel->AddItem(kBrushItem, wxRect(0, 5, 120, 30), 1, ToolText("setbrushshort"), ToolText("setbrush"),
                        &m_brush.m_Icon) ||
        !panel->AddItem(kUndoItem, wxRect(120, 5, 35, 30), 1, L"", ToolText("undoredo"), m_icons.m_images[0]) ||
        !panel->AddItem(kResetItem, wxRect(155, 5, 30, 30), 1, L"", ToolText("resetorg"), m_icons.m_images[1]))
        return false;
    m_pPanel = std::move(panel);
    return true;
}

int CShapeChangeTool::GetMaxBrushSize() const
{
    const COVDoc* doc = GetDocument();
    if (!doc)
        return 1;
    const int w = doc->m_sizeCavas.x, h = doc->m_sizeCavas.y;
    // For 1000 x 600 this is max(200, 300) = 300. For a long 3000 x 600 picture the fifth of the
    // longer side wins, with 600.
    return std::max(std::max(w, h) / 5, std::min(w, h) / 2);
}

void CShapeChangeTool::WaitIdle()
{
    if (g_AThread)
        g_AThread->WaitWhileBusy();
}

void CShapeChangeTool::ShowBrushIcon()
{
    // Only the panel shows the icon.
    if (!m_pPanel)
        return;
    m_brush.BuildIcon(kIconSide);
    m_pPanel->SetItemIcon(kBrushItem, &m_brush.m_Icon);
    m_pPanel->SetRedrawFlag();
}

void CShapeChangeTool::UpdateBrushPreview()
{
    if (m_pEditView)
        m_preview.Update(m_brush, m_pEditView->m_dRatio, &m_pEditView->m_mutex);
}

bool CShapeChangeTool::OnEnterTool()
{
    COVDoc* doc = GetDocument();
    if (!doc || doc->m_rgpLayers.empty())
        return false;
    const int w = doc->m_sizeCavas.x, h = doc->m_sizeCavas.y;
    // The starting size for 1000 x 600 is max(100, 200) = 200, below the limit of GetMaxBrushSize.
    m_brush.m_nSize = std::max(std::max(w, h) / 10, std::min(w, h) / 3);
    m_brush.m_nSoftness = 50;
    m_brush.m_nOpacity = 100;
    m_brush.UpdateBrush();
    ShowBrushIcon();
    // UpdateSrcImage keeps an earlier working image when it fails and then still returns true.
    // Clearing the pointer first makes its answer depend on this document alone.
    m_pWork = nullptr;
    // Without a picture to warp the tool cannot work.
    if (!UpdateSrcImage())
        return false;
    UpdateBrushPreview();
    // The grid is sized from the working image, so this must follow UpdateSrcImage.
    OnBrushChanged();
    m_bChanged = false;
    m_bPending = false;
    m_bDragging = false;
    m_ptPointer = wxPoint(-1, -1);
    return true;
}

void CShapeChangeTool::OnLeaveTool()
{
    // The warp reads the snapshot and the grid's copy: it ends first.
    WaitIdle();
    if (m_bCapture)
        ReleaseMouseCapture();
    m_grid.clear();
    if (m_pEditView)
        m_preview.Free(m_pEditView->m_mutex);
    m_last.Free();
    m_mapped.Free();
    m_pWork = nullptr;
    m_pLayer = nullptr;
    m_bDragging = false;
    m_bPending = false;
    COVDoc* doc = GetDocument();
    COVHistory* history = GetHistory();
    // An entry is written only when a warp has finished or a stroke was undone since entry or the
    // last reset.
    if (m_bChanged && doc && history)
        history->Backup(12, doc->m_nCurLayer, ToolText("hisShape"), false, 0, nullptr, 0);
    m_bChanged = false;
}

bool CShapeChangeTool::UpdateSrcImage()
{
    COVDoc* doc = GetDocument();
    if (!doc || doc->m_rgpLayers.empty())
        return m_pWork != nullptr;
    wxSharedPtr<COVLayer> layer;
    {
        wxMutexLocker lock(doc->m_Lock);
        // The lock covers just the copying of the pointer. The shared pointer keeps the layer
        // alive afterwards.
        layer = doc->GetCurLayer();
    }
    if (layer && layer->m_bFloating) {
        // The mapped image is made in a local and swapped in on success, so a failure leaves the
        // earlier working image in use.
        CQuorinImage16 mapped;
        if (CreateMappedLayerImage(layer, &mapped)) {
            m_mapped.Swap(mapped);
            m_pWork = &m_mapped;
            m_pLayer = layer;
        }
    } else {
        wxMutexLocker lock(doc->m_Lock);
        m_pLayer = doc->m_rgpLayers.front();
        // Here the warp writes straight into the layer's bitmap. m_pLayer must be held as long as
        // m_pWork points there, since it keeps that bitmap alive.
        m_pWork = &m_pLayer->m_Bmp;
        m_mapped.Free();
    }
    return m_pWork != nullptr;
}

void CShapeChangeTool::OnBrushChanged()
{
    // A brush of 10 gives cells of 4, as does one of 16, and a brush of 100 gives 25. A smaller
    // brush thus gets a finer grid.
    m_nCellSize = m_brush.m_nSize < kSmallBrush ? kMinCell : m_brush.m_nSize / 4;
    const unsigned w = m_pWork ? m_pWork->m_nWidth : 0, h = m_pWork ? m_pWork->m_nHeight : 0;
    const unsigned cell = unsigned(m_nCellSize);
    // The division rounds up, so a partly filled last cell still counts: 1000 pixels in cells of
    // 75 make 14 columns. Without a working image the grid is empty, and Preview then does
    // nothing.
    m_nColumns = int((w + cell - 1) / cell);
    m_nRows = int((h + cell - 1) / cell);
    m_grid.assign(size_t(m_nColumns) * size_t(m_nRows), GRID_POINT{0, 0});
}

bool CShapeChangeTool::OnPicture(wxPoint p) const
{
    if (!m_pEditView)
        return false;
    const wxPoint v = p + m_pEditView->GetAreaOrigin();
    wxRect area;
    {
        wxMutexLocker lock(m_pEditView->m_mutex);
        area = m_pEditView->m_rcClient;
    }
    // GetBottom is the last row inside the area, hence the + 1. The document's own bounds are
    // tested by OnMouseMove.
    return v.y >= area.y && v.y < area.GetBottom() + 1 && !m_pEditView->PtInScrollBar(v);
}

bool CShapeChangeTool::OnButtonDown(bool /*left*/, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    if (!m_pWork)
        return true;
    // A warp still writing the working image ends before it is copied.
    WaitIdle();
    m_bPending = false;
    m_bDragging = true;
    CQuorinImage16 snapshot;
    if (snapshot.DuplicateFrom(m_pWork))
        m_last.Swap(snapshot);
    // The offsets are relative to the snapshot, so both start afresh together. Old offsets on a
    // new snapshot would apply the previous stroke a second time.
    std::fill(m_grid.begin(), m_grid.end(), GRID_POINT{0, 0});
    return true;
}

bool CShapeChangeTool::OnButtonUp(bool /*left*/, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    m_bDragging = false;
    return true;
}

void CShapeChangeTool::OnLossCapture()
{
    m_bDragging = false;
    m_ptPointer = wxPoint(-1, -1);
}

bool CShapeChangeTool::OnMouseMove(wxMouseEvent& /*event*/, bool /*drag*/, wxPoint last, wxPoint p)
{
    COVDoc* doc = GetDocument();
    const wxPoint d = ScreenToLogic(p);
    if (!doc || !wxRect(doc->m_sizeCavas).Contains(d) || !OnPicture(p)) {
        SetCursor(-1);
        m_ptPointer = wxPoint(-1, -1);
        ReleaseMouseCapture();
    } else {
        SetCursor(kCrossCursor);
        // A pointer of (-1, -1) means the mouse was off the picture, so the capture is requested
        // on entering it and not on each move.
        if (m_ptPointer == wxPoint(-1, -1))
            SetMouseCapture();
        m_ptPointer = p;
    }
    SetRedrawFlag();
    if (m_bDragging)
        MoveSegment(last, p);
    return true;
}

void CShapeChangeTool::MoveSegment(wxPoint from, wxPoint to)
{
    if (from == to)
        return;
    const double zoom = m_pEditView && m_pEditView->m_dRatio > 0 ? m_pEditView->m_dRatio : 1.0;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double a = std::hypot(dx, dy);
    for (int b = 0; b < a; ++b) {
        // Each sample carries one pixel of the path and the last one the rest, so the parts add up
        // to the whole drag. From (0, 0) to (3, 4) the length is 5, and five samples add (0.6,
        // 0.8) each. Dividing by the zoom turns screen distance into document distance.
        const double e = std::min(a, double(b + 1)) - b;
        const wxPoint sample(int(dx * b / a + from.x + 0.5), int(dy * b / a + from.y + 0.5));
        const wxPoint at = ScreenToLogic(sample);
        AddOffsetToPoint(at.x, at.y, dx * e / a / zoom, dy * e / a / zoom);
    }
    // One warp is requested for the whole segment, after all its samples are in the grid.
    Preview();
}

void CShapeChangeTool::AddOffsetToPoint(int x, int y, double dx, double dy)
{
    const CChannel8& mask = m_brush.m_Mask;
    if (!mask.GetBuffer() || m_nCellSize <= 0)
        return;
    const int mw = int(mask.m_nWidth), mh = int(mask.m_nHeight);
    // Only the nodes the mask can reach, never the outer ring.
    const int c0 = std::max(1, (x - mw / 2) / m_nCellSize), c1 = std::min(m_nColumns - 2, (x + mw) / m_nCellSize + 1);
    // The ranges are generous and the test against the mask's size below makes the exact cut. The
    // outer nodes keep an offset of 0, so a grid with fewer than three rows or columns cannot be
    // bent.
    const int r0 = std::max(1, (y - mh / 2) / m_nCellSize), r1 = std::min(m_nRows - 2, (y + mh) / m_nCellSize + 1);
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const int mx = col * m_nCellSize - x + mw / 2, my = row * m_nCellSize - y + mh / 2;
            if (mx < 0 || my < 0 || mx >= mw || my >= mh)
                continue;
            // Halving limits the weight to 127, so one sample shifts a node by a little under half
            // its distance: a step of 10 gives 10 * 127 / 256 = 4.96. The offset is subtracted, so
            // a drag to the right makes node.x smaller.
            const int m = mask.GetRow(unsigned(my))[mx] / 2;
            if (m <= 0)
                continue;
            GRID_POINT& node = m_grid[size_t(row) * size_t(m_nColumns) + size_t(col)];
            node.x -= m / 256.0 * dx;
            node.y -= m / 256.0 * dy;
        }
}

void CShapeChangeTool::Preview()
{
    if (!m_pWork || !m_last.GetBuffer() || m_grid.empty())
        return;
    // While a warp is under way the request is only noted. Several moves share the one flag, and
    // the warp started afterwards uses the grid as it stands by then.
    if (g_AThread && g_AThread->m_bCompletionDue) {
        m_bPending = true;
        return;
    }
    m_warp.SetMesh(m_grid.data(), m_nCellSize, m_nColumns, m_nRows);
    if (!g_AThread) {
        // No algorithm thread (a tool driven without the program): the
        // warp runs here.
        m_warp.m_pSrcImage = &m_last;
        m_warp.m_pDstImage = m_pWork;
        m_warp.m_pParam = nullptr;
        if (m_warp.DoAlgorithm())
            OnWarpEnd();
        return;
    }
    // The receiver is set before the job starts. The end comes back to ProcessMessage as
    // ALGORITHM_END + kWarpJob.
    g_AThread->SetNotifySprite(m_pEditView);
    g_AThread->DoAlgorithm(&m_warp, &m_last, m_pWork, nullptr, kWarpJob);
}

void CShapeChangeTool::OnWarpEnd()
{
    m_bChanged = true;
    // The layer takes the result before the next warp writes the image.
    if (m_pWork == &m_mapped && m_pLayer)
        CopyMappedImageToLayer(m_pLayer, &m_mapped);
    if (COVDoc* doc = GetDocument())
        doc->m_bModified = true;
    if (m_bPending) {
        // The flag is cleared before the call, because Preview may set it again.
        m_bPending = false;
        Preview();
    }
}

void CShapeChangeTool::RestoreLast()
{
    // The images trade places below, so they must have the same size for the layer and the grid to
    // stay valid.
    if (!m_pWork || !m_last.GetBuffer() || m_last.m_nWidth != m_pWork->m_nWidth ||
        m_last.m_nHeight != m_pWork->m_nHeight)
        return;
    if (m_pWork == &m_mapped) {
        // Swapping instead of copying keeps the warped image in m_last, so a second click on the
        // button brings the stroke back.
        m_mapped.Swap(m_last);
        if (m_pLayer)
            CopyMappedImageToLayer(m_pLayer, &m_mapped);
    } else if (m_pLayer) {
        wxMutexLocker lock(m_pLayer->m_Lock);
        m_pWork->Swap(m_last);
    }
    m_bChanged = true;
    if (COVDoc* doc = GetDocument())
        doc->m_bModified = true;
}

void CShapeChangeTool::Reset()
{
    COVHistory* history = GetHistory();
    if (!history)
        return;
    history->RestoreTop();
    // The restored document has new layers: the working image is chosen
    // again, and the old snapshot no longer belongs to it.
    m_pWork = nullptr;
    m_pLayer = nullptr;
    m_last.Free();
    UpdateSrcImage();
    OnBrushChanged();
    // The document was just restored from the history, so leaving the tool now must not record a
    // change.
    m_bChanged = false;
}

void CShapeChangeTool::ShortCutChangeBrush(int step)
{
    if (step == 0)
        return;
    // A key step leaves the grid and its cell size alone, so offsets already brushed in the
    // current stroke are kept.
    m_brush.StepSize(step, GetMaxBrushSize());
    m_brush.UpdateBrush();
    ShowBrushIcon();
    UpdateBrushPreview();
    SetRedrawFlag();
}

bool CShapeChangeTool::OnChar(uint16_t code, bool /*special*/, wxKeyEvent& /*event*/)
{
    ShortCutChangeBrush(CPaintBrush::KeyStep(code));
    // The key is reported as not taken even when it changed the brush.
    return false;
}

void CShapeChangeTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_ALGORITHM) {
        // OnLeaveTool clears m_pWork, so an end message that arrives after it is ignored.
        if (mes->wparam == unsigned(ALGORITHM_END + kWarpJob) && m_pWork)
            OnWarpEnd();
        return;
    }
    if (mes->code != SMES_PANEL_CLICK)
        return;
    WaitIdle();
    switch (unsigned(mes->wparam)) {
    case kBrushItem:
        if (m_pPanel && m_brush.SetBrush(GetMaxBrushSize(), m_pPanel->ClientToTop(wxPoint(0, 35)), false)) {
            ShowBrushIcon();
            UpdateBrushPreview();
            // A new brush size changes the cell size, so the grid is rebuilt, which also drops its
            // offsets.
            OnBrushChanged();
        }
        break;
    case kUndoItem:
        RestoreLast();
        break;
    case kResetItem:
        Reset();
        break;
    case kSourceItem:
        UpdateSrcImage();
        break;
    default:
        break;
    }
}

bool CShapeChangeTool::OnRender(CQuorinImage8* canvas, unsigned)
{
    if (!canvas || !canvas->GetBuffer() || !m_pEditView)
        return false;
    // OnMouseMove stores the pointer and asks for a redraw on each move, which makes the brush
    // outline follow the mouse.
    m_preview.Render(m_brush, canvas, m_pEditView->m_dRatio, m_ptPointer, m_bDragging ? 32 : 64);
    return true;
}
