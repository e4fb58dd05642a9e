/*
 * Changes the alpha of the working image inside a closed outline and records the result for undo.
 * The keys read in UpdateStatus choose between adding and removing, and between the polygon and
 * free-hand cursors. ApplyMask drives the work: ChangeAlpha edits the pixels and marks the altered
 * ones in m_changed, the smart edge pass may then refine around those marks, and one history step
 * covers both.
 */
#include "ModifySelectTool.h"

#include <algorithm>
#include <cstring>

#include <wx/utils.h>

#include "BasicImageResource.h"
#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskView.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SmartEdge.h"

namespace {
constexpr int kCloseCursor = 3;
// Cursors by mode: polygon and free hand.
struct MODE_CURSOR {
    bool add;
    int polygon;
    int freeHand;
};
// Indexed by IsAddMode, so the removing row must stay first.
constexpr MODE_CURSOR kCursors[] = {{false, 2, 15}, {true, 1, 14}};
} // namespace

bool CModifySelectTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CMaskTool::Create(id, icon, name) || !g_pMainWindow)
        return false;
    // Two pictures are required: 0 is the unticked box and 1 the ticked one.
    if (!m_checks.Create(CBasicImageResource::GetResourcePath("checkbox.png").wc_str(), kCheckCell) ||
        m_checks.m_images.size() < 2)
        return false;
    if (!m_panel.Create(nullptr, g_pMainWindow, kPanelID, wxRect(0, 0, 400, 40), 5))
        return false;
    m_panel.m_bOpaque = false;
    // Both options start on, in agreement with the ticked pictures the items are created with.
    m_bSmartEdge = m_bRecoverColor = true;
    auto& tab = g_App.m_StringTab;
    if (!m_panel.AddItem(kRecoverItem, wxRect(0, 2, 170, 36), 1, tab.Str("recovorgcolor"), nullptr,
                         m_checks.m_images[1]) ||
        !m_panel.AddItem(kSmartEdgeItem, wxRect(170, 2, 170, 36), 1, tab.Str("smartedge"), nullptr,
                         m_checks.m_images[1]))
        return false;
    m_pPropertyPanel = &m_panel;
    return true;
}

bool CModifySelectTool::OnEnterTool()
{
    CMaskSelectTool::OnEnterTool();
    m_bNearStart = false;
    m_bFreeHand = false;
    SetAddMode(true);
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    // Gives undo a state from before the first outline to go back to.
    if (page && page->m_History.GetTotalStep() == 0)
        page->m_History.Backup(CMaskHistory::kFull, g_App.m_StringTab.Str("start"));
    return m_pDoc && m_changed.Create(m_pDoc->m_Image.m_nWidth, m_pDoc->m_Image.m_nHeight);
}

// Only gives the pointer back; m_bSelecting is cleared by the next OnEnterTool.
void CModifySelectTool::OnLeaveTool()
{
    if (m_bCapture)
        ReleaseMouseCapture();
}

void CModifySelectTool::ShowChecks()
{
    if (m_checks.m_images.size() < 2)
        return;
    m_panel.SetItemIcon(kRecoverItem, m_checks.m_images[m_bRecoverColor ? 1 : 0]);
    m_panel.SetItemIcon(kSmartEdgeItem, m_checks.m_images[m_bSmartEdge ? 1 : 0]);
    m_panel.SetRedrawFlag();
}

void CModifySelectTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK) {
        if (mes->wparam == kSmartEdgeItem)
            m_bSmartEdge = !m_bSmartEdge;
        else if (mes->wparam == kRecoverItem)
            m_bRecoverColor = !m_bRecoverColor;
        ShowChecks();
    }
    CMaskInOutPolygon::ProcessMessage(mes);
}

void CModifySelectTool::UpdateStatus()
{
    SetAddMode(wxGetKeyState(WXK_SHIFT));
    m_bFreeHand = wxGetKeyState(WXK_CONTROL);
    UpdateCursor();
}

void CModifySelectTool::UpdateCursor()
{
    // Closing the outline takes precedence over the cursor of the mode.
    if (m_bNearStart) {
        SetCursor(kCloseCursor);
        return;
    }
    const MODE_CURSOR& c = kCursors[IsAddMode() ? 1 : 0];
    SetCursor(m_bFreeHand ? c.freeHand : c.polygon);
}

wxRect CModifySelectTool::ChangeAlpha(const CChannel8& selection)
{
    if (!m_pDoc)
        return wxRect();
    CQuorinImage16& work = m_pDoc->m_Image;
    const CQuorinImage16& source = m_pDoc->m_SrcImage;
    const unsigned W = work.m_nWidth, H = work.m_nHeight;
    if (selection.m_nWidth != W || selection.m_nHeight != H || source.m_nWidth != W || source.m_nHeight != H ||
        ((m_changed.m_nWidth != W || m_changed.m_nHeight != H) && !m_changed.Create(W, H)))
        return wxRect();
    const bool add = IsAddMode();
    int left = int(W), top = int(H);
    for (unsigned y = 0; y < H; ++y) {
        const uint8_t* t = selection.GetRow(y);
        const CPixel16* src = source.GetRow(y);
        CPixel16* out = work.GetRow(y);
        uint8_t* changed = m_changed.GetRow(y);
        for (unsigned x = 0; x < W; ++x) {
            // Cleared for pixels outside the outline too, so marks of an earlier application do
            // not reach the smart edge pass.
            changed[x] = 0;
            if (t[x] == 0)
                continue;
            // Counts touched pixels rather than changed ones: adding to an opaque pixel keeps its
            // alpha but may restore its colour, and undo must cover that.
            left = std::min(left, int(x));
            top = std::min(top, int(y));
            const unsigned v = out[x].a;
            unsigned a;
            if (add) {
                // Moves the alpha towards opaque by the coverage: t = 51 on a clear pixel gives 51
                // * 65535 / 255 = 13107, t = 255 gives 65535.
                a = (t[x] * 65535u + (255u - t[x]) * v) / 255;
                if (m_bRecoverColor) {
                    // The new alpha, scaled to 0..255, weighs the source colour: at 65535 h is 255
                    // and the source replaces the colour entirely.
                    const unsigned h = a / 256;
                    out[x].b = uint16_t((src[x].b * h + (255 - h) * out[x].b) / 255);
                    out[x].g = uint16_t((src[x].g * h + (255 - h) * out[x].g) / 255);
                    out[x].r = uint16_t((src[x].r * h + (255 - h) * out[x].r) / 255);
                }
            } else {
                // Keeps the uncovered share: t = 51 on an opaque pixel leaves 204 * 65535 / 255 =
                // 52428, t = 255 leaves 0.
                a = (255u - t[x]) * v / 255;
            }
            out[x].a = uint16_t(a);
            changed[x] = a != v ? 255 : 0;
        }
    }
    // left still has its starting value when the outline touched no pixel.
    if (left >= int(W))
        return wxRect();
    // In a 100 x 80 document, a first touched column 30 and row 20 give a rectangle of 70 x 60.
    return wxRect(left, top, int(W) - left, int(H) - top);
}

void CModifySelectTool::ApplyMask(CChannel8* selection)
{
    if (!m_pDoc || !selection)
        return;
    wxRect step;
    {
        // The inner scope ends the lock before the smart edge pass and the history step.
        wxMutexLocker lock(m_pDoc->m_mutex);
        step = ChangeAlpha(*selection);
    }
    if (m_bSmartEdge && !step.IsEmpty()) {
        // The pass may reach kReach pixels left of and above the outline:
        // the step covers that band too, so undo restores every pixel.
        CSmartEdge pass;
        wxRect reach;
        pass.Run(*m_pDoc, m_changed, &reach);
        if (!reach.IsEmpty())
            step.Union(reach);
    }
    m_pDoc->m_bRefresh = 1;
    m_rcLastStep = step;
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    // An outline that touched nothing leaves no step in the history.
    if (page && !step.IsEmpty())
        page->m_History.Backup(CMaskHistory::kRect, g_App.m_StringTab.Str("hisMaskSel"), CMaskHistory::kAllChannels,
                               &step);
}
