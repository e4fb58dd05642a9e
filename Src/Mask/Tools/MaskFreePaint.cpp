/*
 * Turns the stroke mask into alpha, and optionally colour, on the working image. The base class
 * collects the stroke and calls OnUpdateImage after each piece, which computes the result from the
 * copy made at the start, and OnPaintEnd when the stroke is over. Shift chooses between adding and
 * erasing, but the choice is frozen while a stroke runs. The two panel check items flip flags that
 * the next piece or stroke end reads.
 */
#include "MaskFreePaint.h"

#include <wx/event.h>

#include "BasicImageResource.h"
#include "MaskDoc.h"
#include "QuorinApplication.h"

namespace {
// The Shift key's own press and release carry the state before them.
bool ShiftHeld(const wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SHIFT)
        return event.GetEventType() == wxEVT_KEY_DOWN;
    return event.ShiftDown();
}
} // namespace

bool CMaskFreePaint::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CMaskPaintTool::Create(id, icon, name))
        return false;
    // ShowChecks uses image 1 for a set box and image 0 for a clear one, so both cells must exist.
    if (!m_checks.Create(CBasicImageResource::GetResourcePath("checkbox.png").wc_str(), kCheckCell) ||
        m_checks.m_images.size() < 2)
        return false;
    m_bRecoverColor = true;
    m_bSmartEdge = false;
    auto& tab = g_App.m_StringTab;
    if (!m_panel.AddItem(kRecoverItem, wxRect(120, 2, 170, 36), 1, tab.Str("recovorgcolor"), nullptr,
                         m_checks.m_images[1]) ||
        !m_panel.AddItem(kSmartEdgeItem, wxRect(290, 2, 460, 36), 1, tab.Str("smartedge"), nullptr,
                         m_checks.m_images[0]))
        return false;
    return true;
}

void CMaskFreePaint::ShowChecks()
{
    if (m_checks.m_images.size() < 2)
        return;
    m_panel.SetItemIcon(kRecoverItem, m_checks.m_images[m_bRecoverColor ? 1 : 0]);
    m_panel.SetItemIcon(kSmartEdgeItem, m_checks.m_images[m_bSmartEdge ? 1 : 0]);
    m_panel.SetRedrawFlag();
}

bool CMaskFreePaint::OnEnterTool()
{
    m_bAddMode = true;
    m_bShiftHeld = false;
    return CMaskPaintTool::OnEnterTool();
}

void CMaskFreePaint::UpdateStatus(bool shiftHeld)
{
    // The key state is stored even during a stroke, when the mode must not change, so that
    // OnPaintEnd can apply it afterwards.
    m_bShiftHeld = shiftHeld;
    if (IsPainting())
        return;
    m_bAddMode = !shiftHeld;
    OnSetCursor();
}

bool CMaskFreePaint::OnKeyStateChanged(wxKeyEvent& event)
{
    UpdateStatus(ShiftHeld(event));
    return true;
}

bool CMaskFreePaint::OnButtonDown(bool left, wxPoint point, wxMouseEvent& event)
{
    // This has to come before the base call, which starts the stroke and so freezes the mode.
    if (left && !IsPainting())
        UpdateStatus(event.ShiftDown());
    return CMaskPaintTool::OnButtonDown(left, point, event);
}

void CMaskFreePaint::OnSetCursor() { SetCursor(m_bAddMode ? kAddCursor : kEraseCursor); }

void CMaskFreePaint::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK) {
        if (mes->wparam == kSmartEdgeItem)
            m_bSmartEdge = !m_bSmartEdge;
        else if (mes->wparam == kRecoverItem)
            m_bRecoverColor = !m_bRecoverColor;
        ShowChecks();
    }
    CMaskPaintTool::ProcessMessage(mes);
}

void CMaskFreePaint::OnUpdateImage()
{
    if (!m_pDoc || !m_strokeCopy.GetBuffer())
        return;
    CQuorinImage16& work = m_pDoc->m_Image;
    const CQuorinImage16& source = m_pDoc->m_SrcImage;
    const wxRect doc(0, 0, int(work.m_nWidth), int(work.m_nHeight));
    if (m_strokeCopy.m_nWidth != work.m_nWidth || m_strokeCopy.m_nHeight != work.m_nHeight ||
        source.m_nWidth != work.m_nWidth || source.m_nHeight != work.m_nHeight)
        return;
    const wxRect r = GetUpdateRect().Intersect(doc);
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* stroke = m_stroke.m_Mask.GetRow(unsigned(y));
        const CPixel16* copy = m_strokeCopy.GetRow(unsigned(y));
        const CPixel16* src = source.GetRow(unsigned(y));
        CPixel16* out = work.GetRow(unsigned(y));
        for (int x = r.x; x < r.x + r.width; ++x) {
            const unsigned e = stroke[x];
            if (e == 0)
                continue;
            // This is the share of the old alpha that survives, still scaled by 255. Erasing keeps
            // just this share, so e = 255 leaves 0.
            const unsigned h = (255 - e) * copy[x].a;
            if (!m_bAddMode) {
                out[x].a = uint16_t(h / 255);
                continue;
            }
            // Full alpha enters with weight e: over alpha 0, e = 51 gives 51 * 65535 / 255 =
            // 13107, while an already opaque pixel stays at 65535.
            const unsigned alpha = (h + e * 65535) / 255;
            out[x].a = uint16_t(alpha);
            if (m_bRecoverColor) {
                // The new alpha, cut to 0..255, weights the source colour: 13107 gives 51, a fifth
                // source and the rest from the copy, and 65535 gives 255, the pure source colour.
                const unsigned o = alpha / 256;
                out[x].b = uint16_t((src[x].b * o + copy[x].b * (255 - o)) / 255);
                out[x].g = uint16_t((src[x].g * o + copy[x].g * (255 - o)) / 255);
                out[x].r = uint16_t((src[x].r * o + copy[x].r * (255 - o)) / 255);
            }
        }
    }
    m_pDoc->m_bRefresh = 1;
}

void CMaskFreePaint::OnPaintEnd()
{
    // EndPaint has already cleared the painting flag, so a Shift change made during the stroke now
    // takes effect.
    UpdateStatus(m_bShiftHeld);
    if (m_bSmartEdge)
        RefineStrokeEdge();
}
