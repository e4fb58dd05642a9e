/*
 * Turns brush strokes into marks of the mask document. The base class collects a stroke in
 * m_stroke; OnUpdateImage then writes it, by update mode, into the stroke channel or straight into
 * the trimap channels, and OnPaintEnd regrows the trimap where needed and records the undo step.
 * Channel writes happen under the document's mutex, because the view reads the same channels while
 * it builds its picture. Segment mode also needs the label copy that OnEnterTool takes from the
 * page.
 */
#include "StrokeTool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "InOutMaskPage.h"
#include "MaskDoc.h"
#include "MaskView.h"
#include "QuorinApplication.h"

namespace {
constexpr int kEraseCursor = 24;
// Cursors by stroke kind 0..3.
constexpr int kKindCursors[] = {19, 21, 22, 23};
// Compared with a strict greater-than, so coverage 129 touches a region and 128 does not; the
// faint rim of a soft brush pulls in no neighbouring region.
constexpr uint8_t kSegmentTouch = 128;

const wchar_t* SettingsName(int kind)
{
    switch (kind) {
    case CStrokeTool::kKeep:
        return L"MaskStrokeKeep";
    case CStrokeTool::kUnsure:
        return L"MaskStrokeUnsure";
    default:
        return L"MaskStrokeDrop";
    }
}

// Whether Shift is down after this key event (its own release included).
bool ShiftHeld(const wxKeyEvent& event)
{
    // For Shift's own events the event type decides, so its release counts as up whatever the
    // modifier state still reports.
    if (event.GetKeyCode() == WXK_SHIFT)
        return event.GetEventType() != wxEVT_KEY_UP;
    return event.ShiftDown();
}
} // namespace

CStrokeTool::CStrokeTool()
{
    m_bRecordHistory = false;
    m_bSizeOnly = true;
    SetSettingsName(L"MaskStrokeDrop");
}

bool CStrokeTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CMaskPaintTool::Create(id, icon, name))
        return false;
    return m_panel.AddItem(kResetItem, wxRect(120, 2, 80, 36), 1, g_App.m_StringTab.Str("dlgReset"), nullptr,
                           nullptr);
}

bool CStrokeTool::OnEnterTool()
{
    // SetKind may have changed the kind since the last entry, so the settings name is chosen again
    // before the base class enters the tool.
    SetSettingsName(SettingsName(m_nKind));
    if (!CMaskPaintTool::OnEnterTool())
        return false;
    // The mode is remembered for OnLeaveTool; mode 0 shows the source image while marks are
    // painted.
    if (m_pView) {
        m_nSavedMode = m_pView->GetShowMode();
        m_pView->SetShowMode(0);
    }
    if (m_bDocInitPending) {
        m_bDocInitPending = false;
        OnDocumentInit();
    }
    if (m_nUpdateMode == kSegment) {
        const CChannel16* segments = m_pPage ? &m_pPage->GetSegmentMap() : nullptr;
        if (!segments || !CopyLabels(*segments, &m_labels))
            return false;
    }
    return true;
}

// Neighbours are read from the input and not from the output, so filled labels do not spread: a
// border pixel takes a label one step away, and one with four border neighbours stays 65535. In a
// row 7, 65535, 9 the middle becomes 7, unless the pixel above it lies in a region.
bool CStrokeTool::CopyLabels(const CChannel16& from, CChannel16* to)
{
    if (!from.GetBuffer() || !to->Create(from.m_nWidth, from.m_nHeight))
        return false;
    const int W = int(from.m_nWidth), H = int(from.m_nHeight);
    for (int y = 0; y < H; ++y) {
        const uint16_t* row = from.GetRow(unsigned(y));
        uint16_t* out = to->GetRow(unsigned(y));
        for (int x = 0; x < W; ++x) {
            uint16_t v = row[x];
            if (v == kNoRegion) {
                // Above, left, below, right: the first that lies in a region.
                if (y > 0 && from.GetRow(unsigned(y - 1))[x] != kNoRegion)
                    v = from.GetRow(unsigned(y - 1))[x];
                else if (x > 0 && row[x - 1] != kNoRegion)
                    v = row[x - 1];
                else if (y < H - 1 && from.GetRow(unsigned(y + 1))[x] != kNoRegion)
                    v = from.GetRow(unsigned(y + 1))[x];
                else if (x < W - 1 && row[x + 1] != kNoRegion)
                    v = row[x + 1];
            }
            out[x] = v;
        }
    }
    return true;
}

void CStrokeTool::OnDocumentInit()
{
    if (!m_pDoc)
        return;
    // The longer side sets the size. At 4000 pixels the stroke brush gets 50 and the paint brush
    // 200; at 300 pixels the stroke brush would get 3 and is raised to 5.
    const int m = int(std::max(m_pDoc->m_Image.m_nWidth, m_pDoc->m_Image.m_nHeight));
    switch (m_nUpdateMode) {
    case kStroke:
        m_brush.m_nSize = std::max(5, m / 80);
        break;
    case kSegment:
        m_brush.m_nSize = 2;
        break;
    default:
        m_brush.m_nSize = std::max(5, m / 20);
        break;
    }
    m_brush.m_nSoftness = 1;
    m_brush.UpdateBrush();
    ShowBrushIcon();
    UpdateBrushPreview(false);
}

void CStrokeTool::OnLeaveTool()
{
    CMaskPaintTool::OnLeaveTool();
    // Restored only while mode 0 is still on, so a mode chosen in the meantime survives leaving
    // the tool.
    if (m_pView && m_pView->GetShowMode() == 0)
        m_pView->SetShowMode(m_nSavedMode);
    m_labels.Free();
}

bool CStrokeTool::OnKeyStateChanged(wxKeyEvent& event)
{
    // Erasing is limited to stroke mode because UpdateImageByStroke is where m_bErase changes the
    // value written.
    m_bErase = ShiftHeld(event) && m_nKind != kUnsure && m_nUpdateMode == kStroke;
    OnSetCursor();
    return true;
}

int CStrokeTool::GetCursorID() const
{
    if (m_bErase)
        return kEraseCursor;
    // The clamp keeps a kind outside 0..3 from indexing past the table.
    return kKindCursors[std::clamp(m_nKind, 0, 3)];
}

void CStrokeTool::OnSetCursor() { SetCursor(GetCursorID()); }

bool CStrokeTool::IsTrimapReady() const
{
    return m_pDoc && m_pDoc->GetChannelCount() >= 3 && m_pDoc->GetMark(CMaskDoc::kInside) &&
           m_pDoc->GetMark(CMaskDoc::kOutside);
}

void CStrokeTool::OnUpdateImage()
{
    if (!m_pDoc || m_pDoc->GetChannelCount() < 3)
        return;
    {
        wxMutexLocker lock(m_pDoc->m_mutex);
        switch (m_nUpdateMode) {
        case kStroke:
            UpdateImageByStroke();
            break;
        case kSegment:
            UpdateImageBySegment();
            break;
        default:
            UpdateImageByPaint(m_stroke.GetRect());
            break;
        }
    }
    // Raised after the marks are complete; the view's render pass picks the flag up and asks for a
    // rebuild.
    m_pDoc->m_bRefresh = 1;
}

void CStrokeTool::UpdateImageByStroke()
{
    CChannel8& strokes = *m_pDoc->m_rgpChannels[CMaskDoc::kStroke];
    const CChannel8& mask = m_stroke.m_Mask;
    // A stroke channel that is absent or of another size starts afresh. It is cleared because 0
    // stands for no stroke, and strokes held at the old size are dropped.
    if (!strokes.GetBuffer() || strokes.m_nWidth != mask.m_nWidth || strokes.m_nHeight != mask.m_nHeight) {
        if (!strokes.Create(mask.m_nWidth, mask.m_nHeight))
            return;
        std::memset(strokes.GetBuffer(), 0, strokes.m_nbyteSize);
    }
    if (m_nKind != kDrop && m_nKind != kKeep)
        return;
    // Keep writes 3 and drop writes 1, the two values the picture's tint looks for; erasing puts
    // back 0.
    const uint8_t value = m_bErase ? 0 : uint8_t(m_nKind);
    // Outside the stroke's box the mask is empty.
    const wxRect box = m_stroke.GetRect().Intersect(wxRect(0, 0, int(mask.m_nWidth), int(mask.m_nHeight)));
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        uint8_t* s = strokes.GetRow(unsigned(y));
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (m[x])
                s[x] = value;
        }
    }
}

void CStrokeTool::UpdateImageBySegment()
{
    if (!m_labels.GetBuffer())
        return;
    CChannel8& mask = m_stroke.m_Mask;
    if (mask.m_nWidth != m_labels.m_nWidth || mask.m_nHeight != m_labels.m_nHeight)
        return;
    // One entry for each 16-bit label, 65536 in total, so the label 65535 that CopyLabels may
    // leave is a valid index too.
    std::vector<uint8_t> touched(size_t(kNoRegion) + 1, 0);
    const wxRect box = m_stroke.GetRect().Intersect(wxRect(0, 0, int(mask.m_nWidth), int(mask.m_nHeight)));
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        const uint16_t* l = m_labels.GetRow(unsigned(y));
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (m[x] > kSegmentTouch)
                touched[l[x]] = 1;
        }
    }
    // The stroke becomes the whole of every region it touched.
    for (unsigned y = 0; y < mask.m_nHeight; ++y) {
        uint8_t* m = mask.GetRow(y);
        const uint16_t* l = m_labels.GetRow(y);
        for (unsigned x = 0; x < mask.m_nWidth; ++x)
            m[x] = touched[l[x]] ? 255 : 0;
    }
    // A touched region can reach far beyond the stroke's box, so the whole mask is written and not
    // just that box.
    UpdateImageByPaint(wxRect(0, 0, int(mask.m_nWidth), int(mask.m_nHeight)));
}

void CStrokeTool::UpdateImageByPaint(const wxRect& area)
{
    if (!IsTrimapReady())
        return;
    // The pair encodes three states: 0/0 is background, 0/255 is undecided and 255/255 is object.
    // The outside channel therefore holds 255 wherever the pixel is not surely background.
    uint8_t inside, outside;
    switch (m_nKind) {
    case kDrop:
        inside = 0, outside = 0;
        break;
    case kUnsure:
        inside = 0, outside = 255;
        break;
    case kKeep:
        inside = 255, outside = 255;
        break;
    default:
        return;
    }
    CChannel8& in = *m_pDoc->GetMark(CMaskDoc::kInside);
    CChannel8& out = *m_pDoc->GetMark(CMaskDoc::kOutside);
    const CChannel8& mask = m_stroke.m_Mask;
    const wxRect box = area.Intersect(wxRect(0, 0, int(mask.m_nWidth), int(mask.m_nHeight)));
    if (in.m_nWidth != mask.m_nWidth || out.m_nWidth != mask.m_nWidth || in.m_nHeight != mask.m_nHeight ||
        out.m_nHeight != mask.m_nHeight)
        return;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        uint8_t* i = in.GetRow(unsigned(y));
        uint8_t* o = out.GetRow(unsigned(y));
        for (int x = box.x; x < box.x + box.width; ++x) {
            // Coverage is not blended: a mask value of 1 sets the full state just as 255 does,
            // which keeps the trimap at its three states.
            if (m[x]) {
                i[x] = inside;
                o[x] = outside;
            }
        }
    }
}

void CStrokeTool::OnPaintEnd()
{
    wxASSERT_MSG(m_pPage, "m_pPage");
    if (!m_pPage)
        return;
    // A status of 0 or 1 leaves the trimap as it is. Regrowing comes before Backup, so that the
    // undo step holds the strokes together with the trimap grown from them.
    const int status = m_pPage->GetStrokeStatus();
    if (status > 1 && m_nKind != kUnsure && m_nUpdateMode == kStroke)
        m_pPage->GenerateTrimapByStroke(status == 2);
    m_pPage->UpdateInterface();
    m_pPage->m_History.Backup(CMaskHistory::kMark, g_App.m_StringTab.Str("mask"), CMaskHistory::kAllChannels);
}

void CStrokeTool::Reset()
{
    if (!m_pPage || !m_pDoc)
        return;
    if (m_nKind == kUnsure) {
        // What was painted as unsure gives way to the trimap of the strokes.
        const int status = m_pPage->GetStrokeStatus();
        if (status <= 1)
            return;
        m_pPage->GenerateTrimapByStroke(status == 2);
    } else {
        if (m_pDoc->GetChannelCount() < 3 || !m_pDoc->GetMark(CMaskDoc::kStroke))
            return;
        {
            // The view reads this channel under the same mutex. After Free it has no buffer, and
            // the next stroke creates it again in UpdateImageByStroke. Channels 0 and 1 are left
            // alone here.
            wxMutexLocker lock(m_pDoc->m_mutex);
            m_pDoc->m_rgpChannels[CMaskDoc::kStroke]->Free();
        }
        m_pDoc->m_bRefresh = 1;
    }
    // A reset is undone like any other change of the marks.
    m_pPage->UpdateInterface();
    m_pPage->m_History.Backup(CMaskHistory::kMark, g_App.m_StringTab.Str("mask"), CMaskHistory::kAllChannels);
}

void CStrokeTool::ProcessMessage(SpriteMesPtr mes)
{
    // The reset click ends here and is not passed on to the base class.
    if (mes->code == SMES_PANEL_CLICK && mes->wparam == kResetItem) {
        Reset();
        return;
    }
    CMaskPaintTool::ProcessMessage(mes);
}
