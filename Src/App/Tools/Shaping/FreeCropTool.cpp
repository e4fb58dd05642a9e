/*
 * Turns a drawn box with four movable corners into a straightened picture, steered by the hit code
 * in m_nHit. While no drag runs, ChenageMouseOver sets that code from the pointer; OnButtonDown
 * starts a drag that freezes it, and AdjustPoint then moves one corner or reshapes the new box.
 * Corners stay in document pixels and are converted to view pixels for drawing. OnRender also
 * places the apply button that the next hit test looks for. Crop needs the box to exist, so it has
 * to run before DropBox.
 */
#include "FreeCropTool.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "BasicImageResource.h"
#include "EditPage.h"
#include "EditView.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "PicDemoDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SimpleTransform.h"
#include "ToolText.h"
#include "WaitCursor.h"

namespace {

constexpr CPixel8 kLineColour{230, 230, 230, 255};
// The toolkit icon-list cell of the corner handles, as the crop tool's.
constexpr int kCornerHandleCell = 12;
// View pixels by which a handle picture's top-left is drawn up and left of its corner.
constexpr int kHandleOffset = 5;
constexpr int kApplyCell = 0;
constexpr int kApplySize = 24;

} // namespace

// Both callbacks start with the real dialogs; SetAsk and SetDemoShower replace them.
CFreeCropTool::CFreeCropTool()
    : m_ask([](const char* key, int icon, int buttons) { return QuorinMessageBox(ToolText(key), icon, buttons, false); }),
      m_showDemo([](const wxString& path, const wchar_t* title) { ShowPicDemo(path.wc_str(), title, false, nullptr); })
{
}

bool CFreeCropTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CTool::Create(id, icon, name))
        return false;
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("ok.png").wc_str(), kApplySize) ||
        m_icons.m_images.size() <= size_t(kApplyCell))
        return false;
    // The panel is handed to m_pPanel once its button exists, so a failure here leaves the old
    // m_pPanel in place.
    auto panel = std::make_unique<CPanelSprite>();
    if (!panel->Create(nullptr, g_pMainWindow, 30000 + id, wxRect(0, 0, CSEditView::kToolPanelWidth, 40), 5) ||
        !panel->AddItem(kDemoItem, wxRect(0, 5, 100, 30), 1, ToolText("demonstration"), nullptr, nullptr))
        return false;
    m_pPanel = std::move(panel);
    return true;
}

void CFreeCropTool::ProcessMessage(SpriteMesPtr mes)
{
    // Calling an empty std::function throws, hence the test of m_showDemo.
    if (mes->code == SMES_PANEL_CLICK && mes->wparam == kDemoItem && m_showDemo)
        m_showDemo(CBasicImageResource::GetSkinPath("freecropdemo.jpg"), ToolText("demonstration"));
}

double CFreeCropTool::GetZoom() const
{
    // Falls back to 1 for a missing view or a zoom that is not positive, which keeps the division
    // in ChenageMouseOver defined.
    return m_pEditView && m_pEditView->m_dRatio > 0 ? m_pEditView->m_dRatio : 1.0;
}

void CFreeCropTool::DropBox()
{
    m_bBox = false;
    m_rect = wxRect(-1, -1, -1, -1);
    m_nHit = kHitNone;
    m_rcApply = wxRect();
    SetRedrawFlag();
}

bool CFreeCropTool::OnEnterTool()
{
    COVDoc* doc = GetDocument();
    if (!doc || doc->m_rgpLayers.empty() || doc->m_sizeCavas.x <= 0 || doc->m_sizeCavas.y <= 0)
        return false;
    if (doc->m_rgpLayers.size() > 1) {
        if (m_ask)
            m_ask("freecropnolayer", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    const bool selection = doc->m_Channel.GetBuffer() && doc->m_Channel.m_nHeight > 0;
    // Applying drops the selections: only an explicit Yes goes on (a box
    // that was closed or not shown counts as No).
    if ((selection || !doc->m_rgpSelMasks.empty()) &&
        (!m_ask || m_ask("freecropwarning", MSGBOX_ICON_WARNING, MSGBOX_YESNO) != MSGBOX_ID_YES))
        return false;
    m_pEditView->FindBestFit();
    m_bDragging = false;
    DropBox();
    return true;
}

void CFreeCropTool::OnLeaveTool()
{
    // The question and Crop come before DropBox, which would discard the box they need.
    if (m_bBox && m_ask && m_ask("Cropwarning", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_YES)
        Crop();
    if (m_bDragging)
        ReleaseMouseCapture();
    m_bDragging = false;
    DropBox();
}

void CFreeCropTool::UpdateCropRect(int x, int y, int w, int h)
{
    COVDoc* doc = GetDocument();
    if (!doc || w == 0 || h == 0)
        return;
    // A negative side means the drag went left or up: x 50 with w -20 becomes x 30 with w 20.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // The far edges stop at the last pixel: in a picture 200 wide, x 150 with w 100 gives right
    // 199, not 250.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(doc->m_sizeCavas.x - 1, x + w), bottom = std::min(doc->m_sizeCavas.y - 1, y + h);
    m_pt[0] = wxPoint(left, top);
    m_pt[1] = wxPoint(right, top);
    m_pt[2] = wxPoint(left, bottom);
    m_pt[3] = wxPoint(right, bottom);
    // m_rect keeps the rectangle as drawn; later corner drags change m_pt alone.
    m_rect = wxRect(left, top, right - left, bottom - top);
    m_bBox = true;
    SetRedrawFlag();
}

void CFreeCropTool::RegularCtrlPt()
{
    COVDoc* doc = GetDocument();
    if (!doc)
        return;
    // The corners are settled in the order 0 to 3, each against the current values of the others,
    // so reordering these lines changes which corner gives way. With the right corners at x 100,
    // dragging corner 0 to x 150 gives min(150, 90, 90) = 90.
    wxPoint* c = m_pt;
    c[0].x = std::min({c[0].x, c[1].x - kGap, c[3].x - kGap});
    c[0].y = std::min({c[0].y, c[2].y - kGap, c[3].y - kGap});
    c[1].x = std::max({c[1].x, c[2].x + kGap, c[0].x + kGap});
    c[1].y = std::min({c[1].y, c[2].y - kGap, c[3].y - kGap});
    c[2].x = std::min({c[2].x, c[1].x - kGap, c[3].x - kGap});
    c[2].y = std::max(c[2].y, c[0].y + kGap);
    c[3].x = std::max({c[3].x, c[0].x + kGap, c[2].x + kGap});
    c[3].y = std::max(c[3].y, c[0].y + kGap);
    const int w = doc->m_sizeCavas.x, h = doc->m_sizeCavas.y;
    // The clamp comes last because the gap rules can push a corner out of the picture. It keeps
    // coordinates from 1 to width - 1 or height - 1, so 0 becomes 1.
    for (int i = 0; i < 4; ++i) {
        c[i].x = c[i].x <= 0 ? 1 : c[i].x >= w ? w - 1 : c[i].x;
        c[i].y = c[i].y <= 0 ? 1 : c[i].y >= h ? h - 1 : c[i].y;
    }
    SetRedrawFlag();
}

void CFreeCropTool::AdjustPoint(wxPoint p)
{
    // The corner jumps to the pointer itself; the small offset at which it was grabbed is not
    // kept.
    if (m_nHit >= 0 && m_nHit < 4) {
        m_pt[m_nHit] = p;
        RegularCtrlPt();
    } else if (m_nHit == kHitNew) {
        const wxRect r(std::min(m_ptDown.x, p.x), std::min(m_ptDown.y, p.y), std::abs(p.x - m_ptDown.x),
                       std::abs(p.y - m_ptDown.y));
        if (r != m_rect)
            UpdateCropRect(r.x, r.y, r.width, r.height);
    }
}

wxPoint CFreeCropTool::GetCtrlPointOnScreen(int i) const { return LogicToScreen(m_pt[i]); }

wxPoint CFreeCropTool::ApplyButtonCorner() const
{
    // View corners (0,0), (100,0), (0,60) and (100,60) give (50,30).
    wxPoint sum(0, 0);
    for (int i = 0; i < 4; ++i)
        sum += GetCtrlPointOnScreen(i);
    return wxPoint(sum.x / 4, sum.y / 4);
}

void CFreeCropTool::ChenageMouseOver(wxPoint viewPoint)
{
    // A new box can be started just while none exists; an old one has to be dropped first.
    if (!m_bBox) {
        m_nHit = kHitNew;
        SetCursor(10);
        return;
    }
    const wxPoint d = ScreenToLogic(viewPoint);
    // The reach is about 6 view pixels, but at least 3 document pixels: zoom 0.5 gives 12, while
    // zoom 4 gives int(1.5) = 1, raised to 3. Corners are tested before the apply button, so they
    // stay reachable where it covers them.
    const int r = std::max(3, int(6 / GetZoom()));
    for (int i = 0; i < 4; ++i)
        if (std::abs(m_pt[i].x - d.x) < r && std::abs(m_pt[i].y - d.y) < r) {
            m_nHit = i;
            SetCursor(4);
            return;
        }
    if (m_rcApply.Contains(viewPoint)) {
        m_nHit = kHitApply;
        SetCursor(9);
        return;
    }
    m_nHit = kHitNone;
    SetCursor(-1);
}

bool CFreeCropTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent& /*event*/)
{
    if (!left)
        return true;
    // Dropping the box before Deselect means an OnLeaveTool that follows finds none and does not
    // ask again.
    if (m_nHit == kHitApply) {
        Crop();
        DropBox();
        Deselect();
        return true;
    }
    if (m_nHit == kHitNone || m_bDragging)
        return true;
    SetMouseCapture();
    m_bDragging = true;
    // Just a new box needs the starting point; corner drags use the current pointer position.
    if (m_nHit == kHitNew)
        m_ptDown = ScreenToLogic(p);
    return true;
}

bool CFreeCropTool::OnMouseMove(wxMouseEvent& /*event*/, bool /*drag*/, wxPoint /*last*/, wxPoint p)
{
    if (m_bDragging)
        AdjustPoint(ScreenToLogic(p));
    else
        ChenageMouseOver(p);
    return true;
}

bool CFreeCropTool::OnButtonUp(bool left, wxPoint p, wxMouseEvent& /*event*/)
{
    if (!left)
        return true;
    if (m_bDragging) {
        // The signed sizes are passed on, as UpdateCropRect turns them round. A press and release
        // at one point gives a zero side, so no box appears.
        if (m_nHit == kHitNew) {
            const wxPoint d = ScreenToLogic(p);
            UpdateCropRect(m_ptDown.x, m_ptDown.y, d.x - m_ptDown.x, d.y - m_ptDown.y);
        }
        // The drag state is cleared before the capture is released, so a capture loss reported at
        // that moment finds nothing to end.
        m_nHit = kHitNone;
        m_bDragging = false;
        ReleaseMouseCapture();
    } else if (m_nHit == kHitNone) {
        DropBox();
    }
    return true;
}

bool CFreeCropTool::OnDbClick(bool /*left*/, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    if (m_bBox) {
        Crop();
        DropBox();
        Deselect();
    }
    return true;
}

void CFreeCropTool::OnLossCapture()
{
    // Ends the drag but keeps the box as the last step left it.
    if (m_bDragging) {
        m_nHit = kHitNone;
        m_bDragging = false;
    }
}

bool CFreeCropTool::OnChar(uint16_t code, bool /*special*/, wxKeyEvent& /*event*/) { return OnChar(code); }

bool CFreeCropTool::OnChar(uint16_t key)
{
    // The box is kept here, so an OnLeaveTool that follows still offers to apply it.
    if (key == WXK_ESCAPE)
        Deselect();
    return true;
}

bool CFreeCropTool::Crop()
{
    COVDoc* doc = GetDocument();
    if (!doc || !m_bBox)
        return false;
    const bool ok = UnderWaitCursor([&] {
        // The full copy is the way back: if FreeCrop fails after changing the document, its
        // content is restored from it. If the copy itself fails, nothing has been touched. The
        // lock ends with the lambda, before the undo step is recorded.
        COVDoc copy;
        if (!copy.DuplicateFrom(doc))
            return false;
        wxMutexLocker lock(doc->m_Lock);
        CSimpleTransform transform;
        const wxPoint corners[4] = {m_pt[0], m_pt[1], m_pt[2], m_pt[3]};
        if (transform.FreeCrop(doc, corners))
            return true;
        doc->DuplicateFrom(&copy);
        return false;
    });
    if (!ok)
        return false;
    // Reached on success alone, so a failed crop neither marks the document as modified nor adds
    // an undo step.
    doc->m_bModified = true;
    if (COVHistory* history = GetHistory())
        history->Backup(255, 0, ToolText("hisfreecrop"), false, 0, nullptr, 0);
    return true;
}

bool CFreeCropTool::OnRender(CQuorinImage8* canvas, unsigned /*now*/)
{
    if (!canvas || !canvas->GetBuffer())
        return false;
    std::fill_n(canvas->GetBuffer(), canvas->m_nTotalPixel, CPixel8{0, 0, 0, 0});
    // Emptied first so that without a box no stale button area can be hit.
    m_rcApply = wxRect();
    if (!m_bBox)
        return true;
    CBasicImageResource& res = g_App.m_ImageResource;
    res.MoveTo(GetCtrlPointOnScreen(0));
    // Corners are stored row by row, so the outline runs 0, 1, 3, 2, 0; plain numeric order would
    // draw the diagonals.
    for (int i : {1, 3, 2, 0})
        res.LineTo(canvas, GetCtrlPointOnScreen(i), kLineColour, 10, 0, 255);
    const CQuorinImageList& marks = res.GetIconList();
    if (size_t(kCornerHandleCell) < marks.m_images.size())
        for (int i = 0; i < 4; ++i) {
            const wxPoint at = GetCtrlPointOnScreen(i);
            CBasicImageResource::BlendImage(canvas, marks.m_images[kCornerHandleCell], at.x - kHandleOffset,
                                            at.y - kHandleOffset, true, wxRect(), 256);
        }
    if (m_icons.m_images.size() > size_t(kApplyCell)) {
        const CQuorinImage8* button = m_icons.m_images[kApplyCell];
        // Kept in view pixels, the same units in which ChenageMouseOver tests the pointer.
        m_rcApply = wxRect(ApplyButtonCorner(), wxSize(int(button->m_nWidth), int(button->m_nHeight)));
        CBasicImageResource::BlendImage(canvas, button, m_rcApply.x, m_rcApply.y, true, wxRect(), 256);
    }
    return true;
}
