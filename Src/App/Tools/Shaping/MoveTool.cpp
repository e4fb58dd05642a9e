/*
 * Moves a layer, a selection or lifted pixels, in a mode chosen once in OnEnterTool and kept until
 * OnLeaveTool. Mouse drags and arrow keys share one path: BeginMove saves the start values, then
 * MoveTo computes each position from them and not from the previous step. The selection is rebuilt
 * each time from m_selCopy, so parts pushed off the canvas return when the move is taken back. In
 * cut mode the lifted pixels sit in an inserted layer, which OnLeaveTool merges down before it
 * records the history entry.
 */
#include "MoveTool.h"

#include <algorithm>
#include <cstring>

#include "EditPage.h"
#include "EditView.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "OVLayer.h"
#include "QuorinApplication.h"
#include "RenderLock.h"
#include "SMessageDlg.h"
#include "ToolText.h"

namespace {

// An allocated mask counts as a selection even when all its bytes are zero.
bool HasSelection(const COVDoc& doc) { return doc.m_Channel.GetBuffer() && doc.m_Channel.m_nHeight > 0; }

} // namespace

CMoveTool::CMoveTool()
    : m_ask([](const char* key, int icon, int buttons) { return QuorinMessageBox(ToolText(key), icon, buttons, false); })
{
}

double CMoveTool::GetZoom() const
{
    // The fallback of 1.0 keeps the division in OnChar valid without a view or with a zoom of
    // zero.
    return m_pEditView && m_pEditView->m_dRatio > 0 ? m_pEditView->m_dRatio : 1.0;
}

bool CMoveTool::OnEnterTool()
{
    // These fields are reset before GetMovingMode runs, because that call fills m_pLayer and may
    // already lift pixels.
    m_pDoc = GetDocument();
    m_ptSelOffset = wxPoint(0, 0);
    m_pLayer = nullptr;
    m_bDragging = false;
    m_nMode = m_pDoc ? GetMovingMode() : kMoveNothing;
    if (m_nMode == kMoveNothing) {
        if (m_pDoc && m_ask)
            m_ask("toolMoveNothing", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    return true;
}

int CMoveTool::GetMovingMode()
{
    const wxSharedPtr<COVLayer> current = m_pDoc->GetCurLayer();
    if (!HasSelection(*m_pDoc)) {
        if (!current || !current->m_bFloating)
            return kMoveNothing;
        m_pLayer = current;
        return kMoveLayer;
    }
    // The copy is the source for each later MoveMask, so without it no selection can be moved and
    // the tool refuses to start.
    if (!m_selCopy.DuplicateFrom(&m_pDoc->m_Channel))
        return kMoveNothing;
    if (!current || !current->m_bFloating)
        return kMoveMask;
    m_pLayer = current;
    if (PrepareCut())
        return kMoveCut;
    m_ptSelOffset = wxPoint(0, 0);
    return kMoveMask;
}

bool CMoveTool::PrepareCut()
{
    const CChannel8& mask = m_pDoc->m_Channel;
    if (!mask.GetBuffer() || mask.m_nHeight == 0 || !m_pLayer || !m_pLayer->m_bFloating)
        return false;
    const CQuorinImage16& bmp = m_pLayer->m_Bmp;
    // A layer 100 wide at x = -20 on a wider canvas gives x0 = 0 and x1 = 80, and row[x - lx] then
    // starts at bitmap column 20.
    const int lx = m_pLayer->m_x, ly = m_pLayer->m_y;
    // The selected pixels that lie on the layer's bitmap.
    const int x0 = std::max(0, lx), x1 = std::min(int(mask.m_nWidth), lx + int(bmp.m_nWidth));
    const int y0 = std::max(0, ly), y1 = std::min(int(mask.m_nHeight), ly + int(bmp.m_nHeight));
    int left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        const CPixel16* row = bmp.GetRow(unsigned(y - ly));
        for (int x = x0; x < x1; ++x)
            if (m[x] != 0 && row[x - lx].a != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < left)
        return false;
    // Both results are built aside. The layer gives up its pixels only after AddImageLayer has
    // succeeded, so the returns before that leave its bitmap untouched.
    CQuorinImage16 cut, remaining;
    if (!cut.Create(unsigned(right - left + 1), unsigned(bottom - top + 1)) || !remaining.DuplicateFrom(&bmp))
        return false;
    // The loop skips pixels with no share to lift, so they must already be transparent in the cut.
    std::memset(static_cast<void*>(cut.GetBuffer()), 0, cut.m_nbyteSize);
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        const CPixel16* from = bmp.GetRow(unsigned(y - ly));
        CPixel16* rest = remaining.GetRow(unsigned(y - ly));
        CPixel16* to = cut.GetRow(unsigned(y - top));
        for (int x = left; x <= right; ++x) {
            const unsigned a = from[x - lx].a;
            // The alpha is split by the mask and its sum is kept: with a mask value of 128 and an
            // alpha of 1000 the cut gets 128 * 1000 / 255 = 501 and the layer keeps 499. A mask
            // value of 255 lifts the pixel whole.
            const unsigned g = unsigned(m[x]) * a / 255;
            if (g == 0)
                continue;
            to[x - left] = from[x - lx];
            to[x - left].a = uint16_t(g);
            rest[x - lx].a = uint16_t(g >= a ? 0 : a - g);
        }
    }
    // The cut goes directly above its source layer, so that merging it down later puts the pixels
    // back where they came from.
    const int index = m_pDoc->GetLayerIndexByImage(&bmp);
    if (index < 0 || !m_pDoc->AddImageLayer(&cut, L"Temp", index + 1))
        return false;
    {
        wxMutexLocker lock(m_pLayer->m_Lock);
        m_pLayer->m_Bmp.Swap(remaining);
    }
    // From here on m_pLayer is the lifted layer, which MoveTo shifts and OnLeaveTool merges, and
    // no longer the layer that was current on entry.
    m_pLayer = m_pDoc->m_rgpLayers[size_t(index) + 1];
    {
        wxMutexLocker lock(m_pLayer->m_Lock);
        m_pLayer->m_x = left;
        m_pLayer->m_y = top;
    }
    m_ptCutOrigin = wxPoint(left, top);
    m_ptCutStart = m_ptCutOrigin;
    m_pDoc->m_bModified = true;
    return true;
}

void CMoveTool::MoveMask(const CChannel8* source, CChannel8* destination, wxPoint offset)
{
    wxASSERT(source->m_nWidth == destination->m_nWidth && source->m_nHeight == destination->m_nHeight);
    const int w = int(destination->m_nWidth), h = int(destination->m_nHeight);
    // The destination is cleared before anything is read, so the two masks must not share a
    // buffer. With a width of 200 and an offset of -30, columns 0 to 169 are filled from source
    // columns 30 to 199. An offset beyond the size leaves the mask empty.
    std::memset(destination->GetBuffer(), 0, destination->m_nbyteSize);
    const int x0 = std::max(0, offset.x), x1 = std::min(w, int(source->m_nWidth) + offset.x);
    const int y0 = std::max(0, offset.y), y1 = std::min(h, int(source->m_nHeight) + offset.y);
    for (int y = y0; x0 < x1 && y < y1; ++y)
        std::memcpy(destination->GetRow(unsigned(y)) + x0, source->GetRow(unsigned(y - offset.y)) + (x0 - offset.x),
                    size_t(x1 - x0));
}

void CMoveTool::BeginMove(wxPoint down)
{
    // m_ptStartOffset holds the layer's position in layer mode and the selection's offset in the
    // other modes. A cut moves both things at once, so it keeps the layer's position separately in
    // m_ptCutStart.
    m_ptDown = down;
    if (m_nMode == kMoveLayer && m_pLayer)
        m_ptStartOffset = wxPoint(m_pLayer->m_x, m_pLayer->m_y);
    else
        m_ptStartOffset = m_ptSelOffset;
    if (m_nMode == kMoveCut && m_pLayer)
        m_ptCutStart = wxPoint(m_pLayer->m_x, m_pLayer->m_y);
}

void CMoveTool::MoveMaskTo(wxPoint p)
{
    // The offset counts from the selection as it was on entry, not from the last drag: after a
    // drag of 10 to the right, another of 5 gives 15.
    m_ptSelOffset = m_ptStartOffset + (p - m_ptDown);
    // MoveMask needs masks of equal size. When they differ the selection is left alone, though the
    // offset still advances.
    if (m_selCopy.m_nWidth != m_pDoc->m_Channel.m_nWidth || m_selCopy.m_nHeight != m_pDoc->m_Channel.m_nHeight)
        return;
    // The render thread draws the outline from the selection.
    CRenderLock lock(m_pEditView ? m_pEditView->m_pTopWnd : nullptr);
    MoveMask(&m_selCopy, &m_pDoc->m_Channel, m_ptSelOffset);
}

void CMoveTool::MoveTo(wxPoint p)
{
    if (!m_pDoc)
        return;
    const wxPoint d = p - m_ptDown;
    switch (m_nMode) {
    case kMoveMask:
        MoveMaskTo(p);
        break;
    case kMoveLayer:
        if (m_pLayer) {
            wxMutexLocker lock(m_pLayer->m_Lock);
            m_pLayer->m_x = m_ptStartOffset.x + d.x;
            m_pLayer->m_y = m_ptStartOffset.y + d.y;
        }
        break;
    case kMoveCut:
        if (m_pLayer) {
            wxMutexLocker lock(m_pLayer->m_Lock);
            m_pLayer->m_x = m_ptCutStart.x + d.x;
            m_pLayer->m_y = m_ptCutStart.y + d.y;
        }
        // The layer's lock ended with the block above, so it is not held while MoveMaskTo takes
        // the render lock.
        MoveMaskTo(p);
        break;
    default:
        return;
    }
    m_pDoc->m_bModified = true;
}

void CMoveTool::Move(int dx, int dy)
{
    // Both points share the same origin, so only the difference counts and each key press is a
    // complete small drag from the current position.
    BeginMove(wxPoint(kKeyOrigin, kKeyOrigin));
    MoveTo(wxPoint(kKeyOrigin + dx, kKeyOrigin + dy));
}

bool CMoveTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent& /*event*/)
{
    if (!left || m_bDragging)
        return true;
    m_bDragging = true;
    SetMouseCapture();
    // Points are converted to document coordinates before they are stored, so the distance moved
    // follows the zoom.
    BeginMove(ScreenToLogic(p));
    return true;
}

bool CMoveTool::OnMouseMove(wxMouseEvent& event, bool /*drag*/, wxPoint /*last*/, wxPoint p)
{
    if (m_bDragging && event.LeftIsDown())
        MoveTo(ScreenToLogic(p));
    return true;
}

bool CMoveTool::OnButtonUp(bool left, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    if (left && m_bDragging) {
        ReleaseMouseCapture();
        m_bDragging = false;
    }
    return true;
}

void CMoveTool::OnLossCapture() { m_bDragging = false; }

bool CMoveTool::OnChar(uint16_t code, bool /*special*/, wxKeyEvent& /*event*/) { return OnChar(code); }

bool CMoveTool::OnChar(uint16_t key)
{
    // At zoom 0.25 a key press moves 4 document pixels. At zoom 2 the division truncates to 0 and
    // is raised to 1.
    const int s = std::max(1, int(1 / GetZoom()));
    switch (key) {
    case WXK_LEFT:
        Move(-s, 0);
        break;
    case WXK_UP:
        Move(0, -s);
        break;
    case WXK_RIGHT:
        Move(s, 0);
        break;
    case WXK_DOWN:
        Move(0, s);
        break;
    default:
        break;
    }
    return true;
}

void CMoveTool::OnLeaveTool()
{
    if (!m_pDoc)
        return;
    int index = -1;
    if (m_nMode == kMoveCut && m_pLayer) {
        index = m_pDoc->GetLayerIndexByImage(&m_pLayer->m_Bmp);
        // A merge needs a layer below, hence the test for an index above 0. A cut at index 3
        // merges into 2, and then 2 becomes the current layer and the one recorded. If the merge
        // fails, index still names the cut layer.
        if (index > 0 && m_pDoc->MergeDownLayer(index)) {
            --index;
            m_pLayer = m_pDoc->m_rgpLayers[size_t(index)];
            m_pDoc->SetCurLayer(index);
            m_pDoc->m_bModified = true;
        }
    }
    COVHistory* history = GetHistory();
    // Moving just the selection leaves no history entry.
    if (history && m_nMode == kMoveCut && index >= 0)
        history->Backup(12, index, ToolText("hisMove"), false, 0, nullptr, 0);
    else if (history && m_nMode == kMoveLayer)
        history->Backup(32, -1, ToolText("hisMove"), false, 0, nullptr, 0);
    m_nMode = kMoveNothing;
    m_pLayer = nullptr;
    m_bDragging = false;
}
