/*
 * Lets the user draw, resize, move and turn a crop box and then cuts the document to it. Hovering
 * sets m_nHit, which the button press, AdjustPoint and the limit check in UpdateCropRect read to
 * choose what happens. UpdateCropRect handles a rectangle at an angle, FreeUpdateRect four free
 * corners; both store a new box only on success, and DragTo relies on that refusal to search for
 * the nearest point that works. Corners are numbered 0 top left, 1 top right, 2 bottom left, 3
 * bottom right, and the edge middles 4 top, 5 right, 6 bottom, 7 left.
 */
#include "CropTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "BasicImageResource.h"
#include "EditPage.h"
#include "EditView.h"
#include "LockRatioDlg.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "WaitCursor.h"
#include "SMessageDlg.h"
#include "ToolText.h"
#include "SimpleTransform.h"

namespace {

constexpr CPixel8 kLineColour{230, 230, 230, 255};
constexpr CPixel8 kVeilColour{255, 255, 255, 255};
constexpr int kVeilAlpha = 64;
// Toolkit icon-list cells of the handles: corners, edge middles.
constexpr int kCornerHandleCell = 12;
constexpr int kEdgeHandleCell = 13;
constexpr int kHandleOffset = 5;
constexpr int kApplyBeside = 70;
constexpr int kApplyBesideLeft = 82;
constexpr double kGold[2] = {0.382, 0.618};

// For v of zero or more this rounds to the nearest integer, halves upwards: 2.5 gives 3.
int Round(double v) { return int(v + 0.5); }

} // namespace

CCropTool::CCropTool()
    : m_ask([](const char* key, int icon, int buttons) { return QuorinMessageBox(ToolText(key), icon, buttons, false); })
{
}

bool CCropTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CTool::Create(id, icon, name))
        return false;
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("lock.png").wc_str(), 16) ||
        !m_icons.Add(CBasicImageResource::GetSkinPath("ok.png").wc_str(), kApplySize) ||
        m_icons.m_images.size() <= size_t(kApplyCell))
        return false;
    // The panel is built in a local pointer and moved to m_pPanel at the end, so a failure here
    // leaves the member as it was.
    auto panel = std::make_unique<CPanelSprite>();
    if (!panel->Create(nullptr, g_pMainWindow, 30000 + id, wxRect(0, 0, CSEditView::kToolPanelWidth, 40), 5) ||
        !panel->AddItem(kLockItem, wxRect(0, 5, 100, 30), 1, ToolText("cropProp"), nullptr,
                        m_icons.m_images[kUnlockedCell]))
        return false;
    m_pPanel = std::move(panel);
    return true;
}

// Falls back to 1.0 without a view or a positive ratio, because callers divide by the result.
double CCropTool::GetZoom() const
{
    return m_pEditView && m_pEditView->m_dRatio > 0 ? m_pEditView->m_dRatio : 1.0;
}

int CCropTool::Ask(const char* key, int icon, int buttons) const { return m_ask ? m_ask(key, icon, buttons) : 0; }

void CCropTool::DropBox()
{
    m_box.exists = false;
    m_nHit = kHitNone;
    m_bDragging = false;
    // A negative width marks the apply button as not on screen; ChenageMouseOver tests for a width
    // above zero before it hits the button.
    m_rcApply = wxRect(-1, -1, -1, -1);
    SetRedrawFlag();
}

bool CCropTool::OnEnterTool()
{
    COVDoc* doc = GetDocument();
    // The canvas size is a divisor for the ratio below and the upper bound for clamping in
    // RegularPoint, so it must be positive.
    if (!doc || doc->m_rgpLayers.empty() || doc->m_sizeCavas.x <= 0 || doc->m_sizeCavas.y <= 0)
        return false;
    m_pEditView->FindBestFit();
    m_box = BOX();
    m_bLock = false;
    m_bShift = false;
    if (m_pPanel && m_icons.m_images.size() > size_t(kUnlockedCell))
        m_pPanel->SetItemIcon(kLockItem, m_icons.m_images[kUnlockedCell]);
    m_nHit = kHitNone;
    m_bDragging = false;
    m_rcApply = wxRect(-1, -1, -1, -1);
    // Until a lock is set, Shift keeps the proportions of the whole canvas: 1200 by 800 gives a
    // ratio of 1.5.
    m_nRatioW = doc->m_sizeCavas.x;
    m_nRatioH = doc->m_sizeCavas.y;
    m_dRatio = double(m_nRatioW) / m_nRatioH;
    m_box.centre = wxPoint(m_nRatioW / 2, m_nRatioH / 2);
    m_nAcceptedHit = kHitNone;
    SetRedrawFlag();
    return true;
}

void CCropTool::OnLeaveTool()
{
    // The box is dropped whatever the answer is and whether or not the crop succeeds.
    if (m_box.exists && Ask("Cropwarning", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_YES)
        Crop();
    DropBox();
}

// Turns a document point by minus the box's angle about its centre, into the frame where the box
// stands upright. With centre (100,100) and a quarter turn, (100,110) goes to (110,100), and
// RotateForward takes it back.
wxRealPoint CCropTool::RotateBack(wxPoint p) const
{
    const double c = std::cos(m_box.angle), s = std::sin(m_box.angle);
    const double cx = m_box.centre.x, cy = m_box.centre.y;
    return wxRealPoint(cx + c * (p.x - cx) + s * (p.y - cy), cy + c * (p.y - cy) - s * (p.x - cx));
}

wxPoint CCropTool::RotateForward(wxRealPoint p) const { return RotateForward(p, m_box.angle); }

wxPoint CCropTool::RotateForward(wxRealPoint p, double angle) const
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = m_box.centre.x, cy = m_box.centre.y;
    return wxPoint(Round(cx + c * (p.x - cx) - s * (p.y - cy)), Round(cy + c * (p.y - cy) + s * (p.x - cx)));
}

// The result runs from -π/2 to 3π/2. An offset of (-10,10) gives t = π/4 and so 3π/4. With dx 0
// the division gives an infinity and atan a right angle, but p equal to c gives no number, so
// callers rule that out first.
double CCropTool::GetAngleByPoint(wxPoint p, wxPoint c)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double t = std::atan(dy / std::fabs(dx));
    return dx >= 0 ? t : kPi - t;
}

// Drops a perpendicular from p to the line through a and b, using squared distances only. For a
// (0,0), b (10,0) and p (3,4), t = (100 + 25 - 65) / 200 = 0.3, giving (3,0). t is not limited to
// 0..1, so an edge can be dragged beyond its old place.
wxPoint CCropTool::ShadowPointOnLine(wxPoint p, wxPoint a, wxPoint b)
{
    const auto sq = [](wxPoint u, wxPoint v) { return double(v.x - u.x) * (v.x - u.x) + double(v.y - u.y) * (v.y - u.y); };
    const double ab = sq(a, b);
    if (ab == 0)
        return a;
    const double t = (ab + sq(a, p) - sq(b, p)) / (2 * ab);
    return wxPoint(Round(a.x + t * (b.x - a.x)), Round(a.y + t * (b.y - a.y)));
}

// p1 is the point that stays and p2 the one that is dragged. With keepFrame both are ignored and
// the stored sides are only given a new angle. The work is done on a copy, so a false return
// leaves m_box untouched.
bool CCropTool::UpdateCropRect(wxPoint p1, wxPoint p2, bool keepFrame, double angle, bool edgeRule)
{
    COVDoc* doc = GetDocument();
    if (!doc)
        return false;
    const int width = doc->m_sizeCavas.x, height = doc->m_sizeCavas.y;
    BOX box = m_box;
    double l, t, r, b;
    if (keepFrame) {
        box.angle = angle;
        l = box.left, t = box.top, r = box.right, b = box.bottom;
    } else {
        const wxRealPoint q1 = RotateBack(p1), q2 = RotateBack(p2);
        l = std::min(q1.x, q2.x), r = std::max(q1.x, q2.x);
        t = std::min(q1.y, q2.y), b = std::max(q1.y, q2.y);
        // Remembers on which side p1 lies, so that the corrections below move the sides belonging
        // to p2 and leave p1 in place.
        const bool p1Left = q1.x <= q2.x, p1Top = q1.y <= q2.y;
        if (m_bLock || m_bShift) {
            const double w = r - l, h = b - t, ratio = m_dRatio;
            // e2 is ratio times e1, so the ratio alone decides which side follows. With ratio 2
            // and a box of 300 by 100, e1 is 50 and e2 is 100: normally the height becomes 150,
            // under edgeRule the width becomes 200.
            const double e1 = std::fabs(h - w / ratio), e2 = std::fabs(w - h * ratio);
            if ((e1 > e2 && !edgeRule) || (e2 > e1 && edgeRule)) {
                if (p1Left)
                    r = l + h * ratio;
                else
                    l = r - h * ratio;
            } else if (p1Top) {
                b = t + w / ratio;
            } else {
                t = b - w / ratio;
            }
        } else {
            // Without a fixed ratio a side is at least one unit long, so a press without movement
            // still gives a box of one by one.
            if (r - l == 0) {
                if (p1Left)
                    r = l + 1;
                else
                    l = r - 1;
            }
            if (b - t == 0) {
                if (p1Top)
                    b = t + 1;
                else
                    t = b - 1;
            }
        }
    }
    wxPoint c[4] = {RotateForward(wxRealPoint(l, t), box.angle), RotateForward(wxRealPoint(r, t), box.angle),
                    RotateForward(wxRealPoint(l, b), box.angle), RotateForward(wxRealPoint(r, b), box.angle)};
    if (m_bLimit) {
        const auto inside = [&](wxPoint p) { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; };
        // A new box is cut off at the canvas border, while a change to an existing one is refused
        // if a corner would leave the canvas; clamping single corners there would bend a turned
        // box.
        if (m_nHit == kHitNew) {
            for (wxPoint& p : c) {
                p.x = std::clamp(p.x, 0, width - 1);
                p.y = std::clamp(p.y, 0, height - 1);
            }
            // The sides are read back from the clamped corners, so the two descriptions of the box
            // agree.
            if (box.angle == 0) {
                l = c[0].x, t = c[0].y, r = c[3].x, b = c[3].y;
            }
        } else if (!std::all_of(c, c + 4, inside)) {
            return false;
        }
    }
    box.left = l, box.top = t, box.right = r, box.bottom = b;
    for (int i = 0; i < 4; ++i)
        box.pt[i] = c[i];
    const auto half = [](wxPoint u, wxPoint v) { return wxPoint((u.x + v.x) / 2, (u.y + v.y) / 2); };
    box.pt[4] = half(c[0], c[1]);
    box.pt[5] = half(c[1], c[3]);
    box.pt[6] = half(c[3], c[2]);
    box.pt[7] = half(c[2], c[0]);
    // A turn keeps its pivot, since a centre recomputed from rounded corners could drift during
    // the drag.
    if (!keepFrame)
        box.centre = wxPoint((c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4);
    m_box = box;
    SetRedrawFlag();
    return true;
}

// Has two uses. With kFreeMarker for both arguments it checks and adopts the corners the caller
// has already written to m_box.pt; the caller must put the old box back on false. Otherwise b is
// the new angle and the corners are turned from m_dFree.
bool CCropTool::FreeUpdateRect(double a, double b)
{
    BOX box = m_box;
    if (a > kFreeMarker - 1 && b > kFreeMarker - 1) {
        // The pivot becomes the corners' centre; the unturned corners are
        // taken about it.
        const wxPoint centre((box.pt[0].x + box.pt[1].x + box.pt[2].x + box.pt[3].x) / 4,
                             (box.pt[0].y + box.pt[1].y + box.pt[2].y + box.pt[3].y) / 4);
        const wxPoint oldCentre = m_box.centre;
        // RotateBack reads the pivot from m_box, so the new centre is put there for the loop and
        // the old one is restored afterwards.
        m_box.centre = centre;
        wxRealPoint d[4];
        for (int i = 0; i < 4; ++i)
            d[i] = RotateBack(box.pt[i]);
        m_box.centre = oldCentre;
        // Signed distance of p from the line u-v, positive on its left.
        const auto side = [](wxRealPoint p, wxRealPoint u, wxRealPoint v) {
            const double dx = v.x - u.x, dy = v.y - u.y, length = std::hypot(dx, dy);
            return length == 0 ? 0.0 : (dx * (p.y - u.y) - dy * (p.x - u.x)) / length;
        };
        // Corners 0 and 3 must lie on opposite sides of the diagonal 1-2, and 1 and 2 on opposite
        // sides of 0-3, each at least a tenth of that diagonal's length away. A square of side 100
        // has diagonals of about 141, so it needs 14.1 and has 70.7. This refuses folded or nearly
        // flat shapes.
        const double d12 = std::hypot(d[2].x - d[1].x, d[2].y - d[1].y) / 10;
        const double d03 = std::hypot(d[3].x - d[0].x, d[3].y - d[0].y) / 10;
        if (!(side(d[0], d[1], d[2]) >= d12 && side(d[3], d[1], d[2]) <= -d12 && side(d[1], d[0], d[3]) <= -d03 &&
              side(d[2], d[0], d[3]) >= d03))
            return false;
        std::copy(d, d + 4, m_dFree);
        box.centre = centre;
    } else {
        // Each step turns the unrounded corners saved in m_dFree, so rounding to pixels does not
        // add up over a long turn.
        for (int i = 0; i < 4; ++i)
            box.pt[i] = RotateForward(m_dFree[i], b);
        box.angle = b;
    }
    const auto half = [](wxPoint u, wxPoint v) { return wxPoint((u.x + v.x) / 2, (u.y + v.y) / 2); };
    box.pt[4] = half(box.pt[0], box.pt[1]);
    box.pt[5] = half(box.pt[1], box.pt[3]);
    box.pt[6] = half(box.pt[3], box.pt[2]);
    box.pt[7] = half(box.pt[2], box.pt[0]);
    m_box = box;
    SetRedrawFlag();
    return true;
}

// Applies the action in m_nHit for one pointer position. Moves and turns start from the state
// saved at the button press, not from the last step, so the same p gives the same offset or angle
// however the pointer got there.
bool CCropTool::AdjustPoint(wxPoint p)
{
    const wxPoint* pt = m_box.pt;
    if (m_bFreeCorner) {
        const BOX before = m_box;
        if (m_nHit >= 0 && m_nHit < 4) {
            m_box.pt[m_nHit] = p;
        } else if (m_nHit == kHitMove) {
            for (int i = 0; i < 4; ++i)
                m_box.pt[i] = m_ptDownCorner[i] + (p - m_ptDown);
        } else if (m_nHit == kHitTurn) {
            if (p == m_box.centre || m_ptDown == m_box.centre)
                return false;
            return FreeUpdateRect(m_dDownAngle, m_dDownAngle + GetAngleByPoint(p, m_box.centre) -
                                                    GetAngleByPoint(m_ptDown, m_box.centre));
        } else {
            return false;
        }
        if (FreeUpdateRect(kFreeMarker, kFreeMarker))
            return true;
        // The corners were changed in place above, so a refused shape has to be undone here.
        m_box = before;
        return false;
    }
    // A corner is dragged against the opposite corner, which stays.
    switch (m_nHit) {
    case 0:
        return UpdateCropRect(pt[3], p);
    case 1:
        return UpdateCropRect(pt[2], p);
    case 2:
        return UpdateCropRect(pt[1], p);
    case 3:
        return UpdateCropRect(pt[0], p);
    // For an edge the pointer is projected onto a neighbouring side, so only movement across the
    // edge counts. On a box from (0,0) to (100,50), dragging the right edge to (130,20) gives
    // (130,50), and the box becomes 130 wide. The top and bottom edges also pass edgeRule.
    case 4:
        return UpdateCropRect(pt[3], ShadowPointOnLine(p, pt[2], pt[0]), false, 0, true);
    case 5:
        return UpdateCropRect(pt[0], ShadowPointOnLine(p, pt[2], pt[3]));
    case 6:
        return UpdateCropRect(pt[0], ShadowPointOnLine(p, pt[1], pt[3]), false, 0, true);
    case 7:
        return UpdateCropRect(pt[3], ShadowPointOnLine(p, pt[1], pt[0]));
    case kHitMove: {
        const wxPoint d = p - m_ptDown;
        return UpdateCropRect(m_ptDownCorner[0] + d, m_ptDownCorner[3] + d);
    }
    case kHitTurn: {
        // On the pivot itself the angle is undefined: keep it.
        if (p == m_box.centre || m_ptDown == m_box.centre)
            return false;
        const double angle =
            m_dDownAngle + GetAngleByPoint(p, m_box.centre) - GetAngleByPoint(m_ptDown, m_box.centre);
        return UpdateCropRect(m_ptDownCorner[0], m_ptDownCorner[3], true, angle);
    }
    default:
        return false;
    }
}

wxPoint CCropTool::RegularPoint(wxPoint p) const
{
    const COVDoc* doc = GetDocument();
    if (!m_bLimit || !doc)
        return p;
    return wxPoint(std::clamp(p.x, 0, doc->m_sizeCavas.x - 1), std::clamp(p.y, 0, doc->m_sizeCavas.y - 1));
}

// Follows the pointer as far as the box allows. If the target is refused, each pixel of the
// rectangle between the start and the target is a candidate, and the accepted one with the
// smallest sum of x and y distance to the target wins.
void CCropTool::DragTo(wxPoint last, wxPoint p)
{
    const wxPoint start = RegularPoint(m_nAcceptedHit == m_nHit ? m_ptAccepted : last);
    const wxPoint target = RegularPoint(p);
    // Every candidate is tried from the box as it stands.
    const BOX before = m_box;
    wxPoint best = start;
    bool found = false;
    if (AdjustPoint(target)) {
        best = target;
        found = true;
    } else {
        int bestDistance = 1000000;
        const int x0 = std::min(start.x, target.x), x1 = std::max(start.x, target.x);
        const int y0 = std::min(start.y, target.y), y1 = std::max(start.y, target.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Points no nearer than the best so far are skipped before the costly test. For
                // target (94,53), (93,52) and (92,53) are both 2 away, so the one met first, in
                // the upper row, is kept.
                const int distance = std::abs(x - target.x) + std::abs(y - target.y);
                if (distance >= bestDistance)
                    continue;
                m_box = before;
                if (AdjustPoint(wxPoint(x, y))) {
                    best = wxPoint(x, y);
                    bestDistance = distance;
                    found = true;
                }
            }
    }
    // The search leaves m_box at whichever candidate was accepted last, so the winner is applied
    // once more from the starting box.
    m_box = before;
    AdjustPoint(best);
    if (found) {
        m_ptAccepted = best;
        m_nAcceptedHit = m_nHit;
    }
}

// Counts the edges at or to the left of p on its row; an odd count means inside. A box from x 10
// to 50 therefore holds 10 but not 50.
bool CCropTool::PtInCrop(wxPoint p) const
{
    static const int kEdges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    bool inside = false;
    for (const auto& e : kEdges) {
        const wxPoint a = m_box.pt[e[0]], b = m_box.pt[e[1]];
        const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        // The lower end is included and the upper one is not, so a corner shared by two edges is
        // not counted twice. Level edges are skipped too, which keeps the division below from
        // dividing by zero.
        if (p.y < lo || p.y >= hi)
            continue;
        const int x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x >= x)
            inside = !inside;
    }
    return inside;
}

// Sets m_nHit and the cursor for the pointer. The order gives the priority: handles, then the
// apply button, the inside of the box, and last turning from outside. The button is tested in view
// pixels, the rest in document pixels.
void CCropTool::ChenageMouseOver(wxPoint viewPoint)
{
    const wxPoint p = ScreenToLogic(viewPoint);
    if (!m_box.exists) {
        m_nHit = kHitNew;
        SetCursor(10);
        return;
    }
    // About six screen pixels in document units, but at least 3: zoom 0.5 gives 12, zoom 4 gives 1
    // and so 3.
    const int r = std::max(3, int(6 / GetZoom()));
    // Free corners have no edge handles.
    const int handles = m_bFreeCorner ? 4 : kHandleCount;
    for (int i = 0; i < handles; ++i) {
        if (std::abs(m_box.pt[i].x - p.x) < r && std::abs(m_box.pt[i].y - p.y) < r) {
            m_nHit = i;
            // The cursor follows the pointer's direction from the centre, so it suits a turned box
            // as well: a direction within one in eight of an axis counts as straight, the others
            // as diagonal.
            const int dx = p.x - m_box.centre.x, dy = p.y - m_box.centre.y;
            if (8 * std::abs(dy) < std::abs(dx))
                SetCursor(8);
            else if (8 * std::abs(dx) < std::abs(dy))
                SetCursor(7);
            else
                SetCursor(dx * dy <= 0 ? 6 : 5);
            return;
        }
    }
    if (m_rcApply.width > 0 && m_rcApply.Contains(viewPoint)) {
        m_nHit = kHitApply;
        SetCursor(9);
        return;
    }
    if (PtInCrop(p)) {
        m_nHit = kHitMove;
        SetCursor(4);
        return;
    }
    const COVDoc* doc = GetDocument();
    if ((doc && doc->m_rgpLayers.size() == 1) || m_bTurnAnywhere) {
        m_nHit = kHitTurn;
        SetCursor(11);
        return;
    }
    m_nHit = kHitNone;
    SetCursor(-1);
}

void CCropTool::MoveBox(int dx, int dy)
{
    if (!m_box.exists)
        return;
    // One screen pixel in document units, but at least one document pixel: zoom 0.25 steps by 4,
    // zoom 2 by 1.
    const int step = std::max(1, int(1 / GetZoom()));
    const wxPoint d(step * dx, step * dy);
    if (m_bFreeCorner) {
        const BOX before = m_box;
        for (int i = 0; i < 4; ++i)
            m_box.pt[i] += d;
        if (!FreeUpdateRect(kFreeMarker, kFreeMarker))
            m_box = before;
    } else {
        // With the move code UpdateCropRect refuses a step over the border; with kHitNew it would
        // clamp the corners and shrink the box.
        m_nHit = kHitMove;
        UpdateCropRect(m_box.pt[0] + d, m_box.pt[3] + d);
    }
    UpdatePreview();
}

bool CCropTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent& event)
{
    if (!left)
        return true;
    const wxPoint d = ScreenToLogic(p);
    m_ptDown = d;
    m_dDownAngle = m_box.angle;
    m_bShift = event.ShiftDown();
    // The first press starts a new box. It does not count as existing until the button is
    // released, so a drag that loses the capture leaves no box.
    if (!m_box.exists) {
        SetMouseCapture();
        m_bDragging = true;
        m_nHit = kHitNew;
        m_box.angle = 0;
        UpdateCropRect(d, d);
        return true;
    }
    // m_nHit still holds what the last hover found. The box is dropped even if the crop fails.
    if (m_nHit == kHitApply) {
        Crop();
        DropBox();
        Deselect();
        return true;
    }
    std::copy(m_box.pt, m_box.pt + 4, m_ptDownCorner);
    // Fills m_dFree and the centre from the present corners, which the turning steps of this drag
    // start from.
    if (m_bFreeCorner && m_nHit == kHitTurn)
        FreeUpdateRect(kFreeMarker, kFreeMarker);
    SetMouseCapture();
    m_bDragging = true;
    return true;
}

bool CCropTool::OnButtonUp(bool left, wxPoint p, wxMouseEvent& event)
{
    if (!left || !m_bDragging)
        return true;
    if (m_nHit == kHitNew) {
        m_bShift = event.ShiftDown();
        if (UpdateCropRect(m_ptDown, ScreenToLogic(p)))
            m_box.exists = true;
    }
    m_nHit = kHitNone;
    // Cleared before the capture is released, so that OnLossCapture, should the release call it,
    // returns at once.
    m_bDragging = false;
    ReleaseMouseCapture();
    SetRedrawFlag();
    UpdatePreview();
    return true;
}

bool CCropTool::OnMouseMove(wxMouseEvent& event, bool /*drag*/, wxPoint last, wxPoint p)
{
    if (!m_bDragging) {
        ChenageMouseOver(p);
        return true;
    }
    m_bShift = event.ShiftDown();
    // A new box needs no search as in DragTo, because its corners are clamped and not refused.
    if (m_nHit == kHitNew) {
        UpdateCropRect(m_ptDown, ScreenToLogic(p));
        return true;
    }
    DragTo(ScreenToLogic(last), ScreenToLogic(p));
    UpdatePreview();
    return true;
}

bool CCropTool::OnDbClick(bool /*left*/, wxPoint /*p*/, wxMouseEvent& /*event*/)
{
    if (m_box.exists) {
        Crop();
        DropBox();
        Deselect();
    }
    return true;
}

// An interrupted drag ends where it stands: an existing box keeps its last accepted shape.
void CCropTool::OnLossCapture()
{
    if (!m_bDragging)
        return;
    m_nHit = kHitNone;
    m_bDragging = false;
    SetRedrawFlag();
    UpdatePreview();
}

bool CCropTool::OnChar(uint16_t code, bool /*special*/, wxKeyEvent& /*event*/) { return OnChar(code); }

bool CCropTool::OnChar(uint16_t key)
{
    switch (key) {
    case WXK_ESCAPE:
        Deselect();
        break;
    case WXK_LEFT:
        MoveBox(-1, 0);
        break;
    case WXK_UP:
        MoveBox(0, -1);
        break;
    case WXK_RIGHT:
        MoveBox(1, 0);
        break;
    case WXK_DOWN:
        MoveBox(0, 1);
        break;
    default:
        break;
    }
    return true;
}

void CCropTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK && mes->wparam == kLockItem)
        OnLockDialog();
}

void CCropTool::OnLockDialog()
{
    const COVDoc* doc = GetDocument();
    if (!doc)
        return;
    CLockRatioDlg dialog;
    dialog.m_nLock = m_bLock ? 1 : 0;
    // The dialog opens with the locked proportions, or with the canvas size while nothing is
    // locked.
    dialog.m_nWidth = unsigned(m_bLock ? m_nRatioW : doc->m_sizeCavas.x);
    dialog.m_nHeight = unsigned(m_bLock ? m_nRatioH : doc->m_sizeCavas.y);
    if (!dialog.Create("IDD_DLG_LOCK", wxRect()) || dialog.DoModal() != CDialogSprite::kIDOK)
        return;
    SetLock(dialog.m_nLock != 0, int(dialog.m_nWidth), int(dialog.m_nHeight));
}

void CCropTool::SetLock(bool lock, int width, int height)
{
    // Zero or negative sizes are ignored, which also keeps the ratio's divisor from being zero.
    if (width <= 0 || height <= 0)
        return;
    m_bLock = lock;
    m_nRatioW = width;
    m_nRatioH = height;
    m_dRatio = double(width) / height;
    if (m_pPanel && m_icons.m_images.size() > size_t(kUnlockedCell))
        m_pPanel->SetItemIcon(kLockItem, m_icons.m_images[lock ? kLockedCell : kUnlockedCell]);
    // An existing box is fitted at once from its top left corner: at 3 to 2, a box of 100 by 100
    // becomes 100 by 67. The move code is set for the call so that a box that no longer fits is
    // refused and not clamped, and the hit is put back afterwards.
    if (lock && m_box.exists) {
        const int hit = m_nHit;
        m_nHit = kHitMove;
        UpdateCropRect(m_box.pt[0], m_box.pt[3]);
        m_nHit = hit;
    }
    SetRedrawFlag();
}

bool CCropTool::Crop()
{
    COVDoc* doc = GetDocument();
    if (!doc || !m_box.exists)
        return false;
    CWaitCursor wait(m_pEditView->m_pTopWnd);
    // A full duplicate is taken before the document changes, so a transform that fails part way
    // can be undone.
    COVDoc copy;
    if (!copy.DuplicateFrom(doc))
        return false;
    bool ok;
    {
        wxMutexLocker lock(doc->m_Lock);
        CSimpleTransform transform;
        const wxPoint* c = m_box.pt;
        // An upright box is cut as a plain rectangle, so corners (10,20) and (110,70) give 100 by
        // 50. Any other angle hands over all four corners in the box's own numbering.
        if (m_box.angle == 0) {
            ok = transform.Crop(doc, wxRect(c[0].x, c[0].y, c[3].x - c[0].x, c[3].y - c[0].y));
        } else {
            const wxPoint corners[4] = {c[0], c[1], c[2], c[3]};
            ok = transform.FreeCrop(doc, corners);
        }
        if (!ok)
            doc->DuplicateFrom(&copy);
    }
    if (!ok)
        return false;
    doc->m_bModified = true;
    if (COVHistory* history = GetHistory())
        history->Backup(255, 0, ToolText("hisCrop"), false, 0, nullptr, 0);
    return true;
}

wxPoint CCropTool::GetCtrlPointOnScreen(int i) const { return LogicToScreen(m_box.pt[i]); }

// Measured on screen, so the same box can become large by zooming in. Only the top and right sides
// are compared.
bool CCropTool::IsLargeBox() const
{
    const auto length = [](wxPoint a, wxPoint b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); };
    const wxPoint s0 = GetCtrlPointOnScreen(0), s1 = GetCtrlPointOnScreen(1), s3 = GetCtrlPointOnScreen(3);
    return length(s0, s1) > kLargeBox && length(s1, s3) > kLargeBox;
}

void CCropTool::GetGuides(GUIDE out[4]) const
{
    // The point one third of the way from a to b: for 0 and 90 it is 30, and with the arguments
    // swapped 60.
    const auto third = [](wxPoint a, wxPoint b) { return wxPoint((2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3); };
    const wxPoint* c = m_box.pt;
    // One third down the left edge to one third down the right edge, then
    // two thirds down, two thirds along, one third along.
    const wxPoint doc[4][2] = {{third(c[0], c[2]), third(c[1], c[3])},
                               {third(c[2], c[0]), third(c[3], c[1])},
                               {third(c[1], c[0]), third(c[3], c[2])},
                               {third(c[0], c[1]), third(c[2], c[3])}};
    static const int kAlpha[4] = {128, 220, 220, 220};
    for (int i = 0; i < 4; ++i)
        out[i] = GUIDE{LogicToScreen(doc[i][0]), LogicToScreen(doc[i][1]), kAlpha[i]};
}

void CCropTool::GetGoldPoints(wxPoint out[4]) const
{
    // The low bit of i picks the fraction across and the high bit the one down, so a span from 0
    // to 1000 has its marks at 382 and 618. They are placed in the upright frame and then turned
    // with the box.
    const double w = m_box.right - m_box.left, h = m_box.bottom - m_box.top;
    for (int i = 0; i < 4; ++i) {
        const wxRealPoint p(m_box.left + kGold[i % 2] * w, m_box.top + kGold[i / 2] * h);
        out[i] = LogicToScreen(RotateForward(p));
    }
}

wxRect CCropTool::ApplyButtonRect(int overlayWidth) const
{
    const wxPoint centre = LogicToScreen(m_box.centre);
    if (IsLargeBox())
        return wxRect(centre.x - kApplySize / 2, centre.y - kApplySize / 2, kApplySize, kApplySize);
    // Beside a small box the button goes towards the wider half of the overlay. With a width of
    // 800, a centre at 500 puts it at 418 and a centre at 300 at 370.
    const int x = centre.x > overlayWidth / 2 ? centre.x - kApplyBesideLeft : centre.x + kApplyBeside;
    return wxRect(x, centre.y - kApplySize / 2, kApplySize, kApplySize);
}

bool CCropTool::OnRender(CQuorinImage8* canvas, unsigned /*now*/)
{
    if (!canvas || !canvas->GetBuffer())
        return false;
    // Reset on each pass and set again only when the button is drawn, so a button that is not
    // visible cannot be hit.
    m_rcApply = wxRect(-1, -1, -1, -1);
    if (!m_box.exists && !(m_bDragging && m_nHit == kHitNew))
        return true;
    wxPoint s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = GetCtrlPointOnScreen(i);
    const int w = int(canvas->m_nWidth), h = int(canvas->m_nHeight);
    // The veil comes first because it overwrites pixels instead of blending, and would wipe out
    // lines and handles drawn before it.
    if (m_bVeil) {
        // Row by row, the part of the row outside the box's outline.
        static const int kEdges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
        for (int y = 0; y < h; ++y) {
            // The box is convex: inside lies between its outermost crossings.
            double lo = 0, hi = 0;
            int n = 0;
            for (const auto& e : kEdges) {
                const wxPoint a = s[e[0]], b = s[e[1]];
                if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y))
                    continue;
                const double x = a.x + double(y - a.y) * (b.x - a.x) / (b.y - a.y);
                lo = n == 0 ? x : std::min(lo, x);
                hi = n == 0 ? x : std::max(hi, x);
                ++n;
            }
            CPixel8* row = canvas->GetRow(unsigned(y));
            // With fewer than two crossings both limits stay at w, so the whole row is veiled.
            // Otherwise crossings at 10.2 and 20.0 leave pixels 11 to 19 clear.
            int inFrom = w, inTo = w;
            if (n >= 2) {
                inFrom = std::clamp(int(std::ceil(lo)), 0, w);
                inTo = std::clamp(int(std::ceil(hi)), 0, w);
            }
            for (int x = 0; x < w; ++x)
                if (x < inFrom || x >= inTo)
                    row[x] = CPixel8{kVeilColour.b, kVeilColour.g, kVeilColour.r, uint8_t(kVeilAlpha)};
        }
    }
    CBasicImageResource& res = g_App.m_ImageResource;
    // The outline goes 0, 1, 3, 2 and back to 0; in plain numerical order it would cross itself.
    res.MoveTo(s[0]);
    res.LineTo(canvas, s[1], kLineColour, 10, 0, 255);
    res.LineTo(canvas, s[3], kLineColour, 10, 0, 255);
    res.LineTo(canvas, s[2], kLineColour, 10, 0, 255);
    res.LineTo(canvas, s[0], kLineColour, 10, 0, 255);
    // While a new box is being dragged only the veil and the outline are drawn; guides, handles
    // and the button wait for the release.
    if (!m_box.exists)
        return true;
    if (m_bGuides) {
        GUIDE guides[4];
        GetGuides(guides);
        for (const GUIDE& g : guides) {
            res.MoveTo(g.from);
            res.LineTo(canvas, g.to, kLineColour, 10, 1, g.alpha);
        }
        if (IsLargeBox()) {
            wxPoint gold[4];
            GetGoldPoints(gold);
            for (const wxPoint& g : gold) {
                CBasicImageResource::FillSolidRect(canvas, wxRect(g.x - 3, g.y, 8, 1), kLineColour, 255);
                CBasicImageResource::FillSolidRect(canvas, wxRect(g.x, g.y - 3, 1, 8), kLineColour, 255);
            }
        }
    }
    const CQuorinImageList& marks = res.GetIconList();
    for (int i = 0; i < (m_bFreeCorner ? 4 : kHandleCount); ++i) {
        const size_t cell = size_t(i < 4 ? kCornerHandleCell : kEdgeHandleCell);
        if (cell < marks.m_images.size()) {
            const wxPoint at = GetCtrlPointOnScreen(i);
            CBasicImageResource::BlendImage(canvas, marks.m_images[cell], at.x - kHandleOffset,
                                            at.y - kHandleOffset, true, wxRect(), 256);
        }
    }
    // The button is drawn last, over the guides and handles, and at full strength only while the
    // pointer is on it.
    if (m_icons.m_images.size() > size_t(kApplyCell)) {
        m_rcApply = ApplyButtonRect(w);
        CBasicImageResource::BlendImage(canvas, m_icons.m_images[kApplyCell], m_rcApply.x, m_rcApply.y, true,
                                        wxRect(), m_nHit == kHitApply ? 256 : 192);
    }
    return true;
}
