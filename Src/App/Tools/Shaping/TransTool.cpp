/*
 * Warps the current floating layer to four movable corners, using the crop tool's box for them.
 * Entering copies the layer's bitmap and position, and previews are rendered from that copy into
 * the layer, so repeated drags don't add up losses. Crop renders at step 1, replaces the layer's
 * bitmap and records history; leaving with moved corners asks whether to do that or put the copy
 * back. The layer's bitmap and position change together under its lock, while the slow rendering
 * stays outside it.
 */
#include "TransTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "EditView.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "OVLayer.h"
#include "PanelSprite.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "ToolText.h"

// The final rendering is a replaceable function that overwrites the image it is given; DoTransform
// fails when it is empty.
CTransTool::CTransTool()
    : m_finalRun([](CShapeTransform& transform, SHAPETRANSFORM_PARAM& param, CQuorinImage16& image) {
          return ProgressBox(&transform, &param, ToolText("histrans"), &image);
      })
{
    m_bLimit = false;
    m_bTurnAnywhere = true;
    m_bVeil = false;
    m_bGuides = false;
}

bool CTransTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CTool::Create(id, icon, name))
        return false;
    // The apply button's cell is kept where the crop tool draws it from.
    m_icons.Free();
    // The list must reach index kApplyCell + 4, since the panel items below use offsets 0, 1 and 3
    // after the apply cell.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("lock.png").wc_str(), 16) ||
        !m_icons.Add(CBasicImageResource::GetSkinPath("ok.png").wc_str(), kApplySize) ||
        !m_icons.Add(CBasicImageResource::GetSkinPath("freetrans.png").wc_str(), 24) ||
        m_icons.m_images.size() < size_t(kApplyCell) + 1 + 4)
        return false;
    // Held locally until all items are added, so a failure leaves m_pPanel as it was.
    auto panel = std::make_unique<CPanelSprite>();
    if (!panel->Create(nullptr, g_pMainWindow, 30000 + id, wxRect(0, 0, CSEditView::kToolPanelWidth, 40), 5))
        return false;
    struct ITEM {
        unsigned id;
        int x, cell;
        const char* tip;
    };
    static const ITEM kItems[] = {
        {kKeepRatioItem, 0, 0, "transkeepratio"}, {kKeepShapeItem, 30, 1, "transkeepshape"}, {kFreeItem, 60, 3, "transfree"}};
    for (const ITEM& item : kItems)
        if (!panel->AddItem(item.id, wxRect(item.x, 5, 30, 30), 2, nullptr, ToolText(item.tip),
                            m_icons.m_images[size_t(kApplyCell + 1 + item.cell)]))
            return false;
    m_pPanel = std::move(panel);
    return true;
}

// The three conditions exclude each other, so one item is checked whatever the flags are; the
// ratio lock wins over free corners.
void CTransTool::UpdateChecks()
{
    if (!m_pPanel)
        return;
    m_pPanel->CheckItem(kKeepRatioItem, m_bLock);
    m_pPanel->CheckItem(kKeepShapeItem, !m_bLock && !m_bFreeCorner);
    m_pPanel->CheckItem(kFreeItem, m_bFreeCorner && !m_bLock);
}

bool CTransTool::OnEnterTool()
{
    COVDoc* doc = GetDocument();
    const wxSharedPtr<COVLayer> layer = doc ? doc->GetCurLayer() : wxSharedPtr<COVLayer>();
    if (!layer || !layer->m_bFloating) {
        Ask("toolCannotTrans", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    if (!CCropTool::OnEnterTool())
        return false;
    m_pLayer = layer;
    {
        // Bitmap and position are read under one lock so that they belong to the same state of the
        // layer.
        wxMutexLocker lock(layer->m_Lock);
        m_ptSource = wxPoint(layer->m_x, layer->m_y);
        if (!m_source.DuplicateFrom(&layer->m_Bmp) || !m_source.GetBuffer())
            return false;
    }
    const wxRect r(m_ptSource.x, m_ptSource.y, int(m_source.m_nWidth), int(m_source.m_nHeight));
    m_nHit = kHitMove;
    UpdateCropRect(r.GetTopLeft(), wxPoint(r.x + r.width, r.y + r.height));
    m_nHit = kHitNone;
    m_box.exists = true;
    // The reference IsAdjusted compares the corners with; an all-zero rectangle means there is
    // nothing to ask about.
    m_rcInitial = r;
    // Must follow the copy into m_source, because the locked ratio is taken from its size.
    SetMode(kKeepRatioItem);
    return true;
}

void CTransTool::SetMode(unsigned item)
{
    switch (item) {
    case kKeepRatioItem:
        m_bLock = true;
        m_nRatioW = int(m_source.m_nWidth);
        m_nRatioH = int(m_source.m_nHeight);
        // The ratio comes from the source, not from the box as dragged: 200 by 100 gives 2.0, and
        // a height of zero falls back to 1.0.
        m_dRatio = m_nRatioH > 0 ? double(m_nRatioW) / m_nRatioH : 1.0;
        m_bFreeCorner = false;
        break;
    case kKeepShapeItem:
        m_bLock = false;
        m_bFreeCorner = false;
        break;
    case kFreeItem:
        m_bLock = false;
        m_bFreeCorner = true;
        break;
    default:
        return;
    }
    UpdateChecks();
}

void CTransTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK) {
        SetMode(unsigned(mes->wparam));
        // Also runs for an id that SetMode ignored, so the marks still match the flags.
        UpdateChecks();
        if (m_pEditView)
            m_pEditView->SetRedrawFlag();
        SetRedrawFlag();
    }
    CCropTool::ProcessMessage(mes);
}

// Corners are ordered top left, top right, bottom left, bottom right. The right and bottom ones
// lie at x + width and y + height, one past the last pixel.
bool CTransTool::IsAdjusted() const
{
    if (m_rcInitial.width == 0 && m_rcInitial.height == 0 && m_rcInitial.x == 0 && m_rcInitial.y == 0)
        return false;
    const wxRect& r = m_rcInitial;
    return m_box.pt[0] != wxPoint(r.x, r.y) || m_box.pt[1] != wxPoint(r.x + r.width, r.y) ||
           m_box.pt[2] != wxPoint(r.x, r.y + r.height) || m_box.pt[3] != wxPoint(r.x + r.width, r.y + r.height);
}

double CTransTool::GetCtrlDistange(int a, int b) const
{
    return std::hypot(double(m_box.pt[b].x - m_box.pt[a].x), double(m_box.pt[b].y - m_box.pt[a].y));
}

// Bounds include the corner pixels themselves: corners at x 10 and 110 give a width of 101. The
// corners are then stored relative to the bounds' top left, so none is negative.
SHAPETRANSFORM_PARAM CTransTool::MakeParam(const wxPoint corners[4], int step, wxRect* bounds)
{
    int left = corners[0].x, top = corners[0].y, right = corners[0].x, bottom = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].x);
        top = std::min(top, corners[i].y);
        right = std::max(right, corners[i].x);
        bottom = std::max(bottom, corners[i].y);
    }
    *bounds = wxRect(left, top, right + 1 - left, bottom + 1 - top);
    SHAPETRANSFORM_PARAM param;
    for (int i = 0; i < 4; ++i)
        param.rgCorners[i] = SHAPE_POINT{corners[i].x - left, corners[i].y - top};
    const auto length = [&](int a, int b) {
        return std::hypot(double(corners[b].x - corners[a].x), double(corners[b].y - corners[a].y));
    };
    const SHAPE_POINT* c = param.rgCorners;
    // Midpoints of the bottom and right edges, halves rounded down.
    param.rgReservedPoints[0] = SHAPE_POINT{(c[2].x + c[3].x) / 2, (c[2].y + c[3].y) / 2};
    param.rgReservedPoints[1] = SHAPE_POINT{(c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2};
    const double topEdge = length(0, 1), bottomEdge = length(2, 3), leftEdge = length(0, 2),
                 rightEdge = length(1, 3);
    // The share of the bottom edge in both horizontal edges: top 100 and bottom 300 give 0.75,
    // equal lengths 0.5. Two edges of zero length also give 0.5, avoiding a division by zero.
    const double vertical = topEdge + bottomEdge > 0 ? bottomEdge / (topEdge + bottomEdge) : 0.5;
    const double horizontal = leftEdge + rightEdge > 0 ? rightEdge / (leftEdge + rightEdge) : 0.5;
    const double constants[12] = {0, 1, 0, 1, vertical, 1, 0, 0, 1, 1, 1, horizontal};
    std::copy(constants, constants + 12, param.rgReserved);
    param.nWidth = bounds->width;
    param.nHeight = bounds->height;
    // Clamped before narrowing, as a larger step would wrap in a byte.
    param.nStep = uint8_t(std::clamp(step, 1, 255));
    return param;
}

// Both paths swap the layer's bitmap only after rendering succeeded, so a failure leaves the layer
// as it was.
bool CTransTool::DoTransform(bool final)
{
    COVDoc* doc = GetDocument();
    if (!m_pLayer || !m_source.GetBuffer() || !doc)
        return false;
    wxRect bounds;
    // Previews get coarser as the view shrinks: zoom 0.25 gives step 4, while zoom 1 or more stays
    // at 2.
    const int step = final ? 1 : std::max(2, int(1 / GetZoom()));
    m_param = MakeParam(m_box.pt, step, &bounds);
    if (bounds.width <= 0 || bounds.height <= 0)
        return false;
    if (final) {
        if (!m_finalRun || !m_finalRun(m_transform, m_param, m_source))
            return false;
        // The final run has put its result into m_source, so the layer gets a duplicate and
        // m_source keeps its own pixels.
        CQuorinImage16 result;
        if (!result.DuplicateFrom(&m_source))
            return false;
        wxMutexLocker lock(m_pLayer->m_Lock);
        m_pLayer->m_Bmp.Swap(result);
        m_pLayer->m_x = bounds.x;
        m_pLayer->m_y = bounds.y;
    } else {
        // The quick rendering runs here; no completion message may reach
        // a receiver meanwhile.
        if (g_AThread)
            g_AThread->SetNotifySprite(nullptr);
        CQuorinImage16 result;
        if (!m_transform.Transform(&m_source, &result, &m_param, false))
            return false;
        wxMutexLocker lock(m_pLayer->m_Lock);
        m_pLayer->m_Bmp.Swap(result);
        m_pLayer->m_x = bounds.x;
        m_pLayer->m_y = bounds.y;
    }
    doc->m_bModified = true;
    return true;
}

void CTransTool::UpdatePreview() { DoTransform(false); }

void CTransTool::RestoreSource()
{
    if (!m_pLayer || !m_source.GetBuffer())
        return;
    // A duplicate is swapped in, not m_source itself, which later previews still need.
    CQuorinImage16 copy;
    if (!copy.DuplicateFrom(&m_source))
        return;
    {
        wxMutexLocker lock(m_pLayer->m_Lock);
        m_pLayer->m_Bmp.Swap(copy);
        m_pLayer->m_x = m_ptSource.x;
        m_pLayer->m_y = m_ptSource.y;
    }
    if (COVDoc* doc = GetDocument())
        doc->m_bModified = true;
}

bool CTransTool::Crop()
{
    // Cleared first so that leaving the tool afterwards doesn't ask again about a box already
    // handled.
    m_rcInitial = wxRect();
    // A failed final run may have left the source half done: keep a copy.
    CQuorinImage16 keep;
    if (!keep.DuplicateFrom(&m_source))
        return false;
    if (!DoTransform(true)) {
        m_source.Swap(keep);
        RestoreSource();
        return false;
    }
    // Recorded after the layer has its new bitmap, and only on success.
    if (COVHistory* history = GetHistory())
        history->Backup(12, -1, ToolText("histrans"), false, 0, nullptr, 0);
    return true;
}

void CTransTool::OnLeaveTool()
{
    if (IsAdjusted()) {
        if (Ask("confirmtrans", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_YES)
            Crop();
        else
            RestoreSource();
    }
    // The copy is freed last, since both answers above read it.
    m_rcInitial = wxRect();
    DropBox();
    m_pLayer = nullptr;
    m_source.Free();
}
