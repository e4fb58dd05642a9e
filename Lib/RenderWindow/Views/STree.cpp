/*
 * Turns a node tree into a flat table of rows and draws, scrolls and selects by row number.
 * SetRoot and UpdateTable fill the table, RenderBaseLayer paints it through DrawItem, and DrawItem
 * writes each row's x positions back into the table, where the mouse handlers read them. Pointer
 * tests therefore follow the last drawing. The table and the name pictures are shared with the
 * render thread under the sprite's mutex, while the scroll offset, hover and selection are
 * atomics. A handler that changes what is seen sets m_bRedrawAll, and one that moves the offset
 * calls UpdateScrollBar, which brings it back into range.
 */
#include "STree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr int kScrollBarZ = 2;
// Gap after an expand mark or icon, room of a row without marks, and the
// gap before the name.
constexpr int kIconGap = 1;
// Used when the two mark pictures are not both set, so names still stand clear of the indent.
constexpr int kNoMarkRoom = 16;
constexpr int kTextGap = 4;
// A press and release within this distance on both axes is a click.
constexpr int kClickSlop = 4;
constexpr int kTipOffset = 4;
// Cells of the skin's icon list used as the default expand marks.
constexpr size_t kCollapsedCell = 4;
constexpr size_t kExpandedCell = 5;
// Strength of the expand mark: hovered, otherwise.
constexpr int kMarkHovered = 255;
constexpr int kMarkIdle = 192;

// Paints a coverage picture in a grey: each channel moves toward the grey by
// the coverage, the alpha keeps the larger of the two.
void PaintCoverage(CQuorinImage8& canvas, const CQuorinImage8& text, int x, int y, uint8_t grey)
{
    // The loops start at the first source pixel that falls on the canvas: with y = -3 source row 3
    // lands on canvas row 0. Right and bottom are cut by the loop conditions.
    const int W = int(canvas.m_nWidth), H = int(canvas.m_nHeight);
    const int tw = int(text.m_nWidth), th = int(text.m_nHeight);
    for (int ty = std::max(0, -y); ty < th && y + ty < H; ++ty) {
        const CPixel8* s = text.GetRow(unsigned(ty));
        CPixel8* d = canvas.GetRow(unsigned(y + ty));
        for (int tx = std::max(0, -x); tx < tw && x + tx < W; ++tx) {
            // Coverage is read from the red channel alone.
            const int a = s[tx].r;
            if (a == 0)
                continue;
            CPixel8& c = d[x + tx];
            // A channel of 100 under coverage 128 and grey 200 gives (100 * 128 + 128 * 200) / 256
            // = 150. Coverage ends at 255, so 1/256 of the old value remains even under a full
            // pixel.
            c.b = uint8_t((c.b * (256 - a) + a * grey) / 256);
            c.g = uint8_t((c.g * (256 - a) + a * grey) / 256);
            c.r = uint8_t((c.r * (256 - a) + a * grey) / 256);
            c.a = std::max(c.a, uint8_t(a));
        }
    }
}
} // namespace

bool CSTree::OnCreate()
{
    if (!CMoveOverSprite::OnCreate())
        return false;
    // The rectangle is provisional; MoveSprite puts the bar at the right edge once the size is
    // known.
    if (!m_scrollBar.Create(this, nullptr, kScrollBarId, wxRect(0, 0, CSScrollBar::kThickness, 100), kScrollBarZ))
        return false;
    // Hidden until UpdateScrollBar finds the content taller than the view.
    m_scrollBar.ShowSprite(false);
    m_children.push_back(&m_scrollBar);
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    // Testing the larger index covers both cells. With a shorter list both marks stay null and
    // DrawItem leaves plain room instead.
    if (cells.size() > kExpandedCell)
        SetExpanIcon(cells[kExpandedCell], cells[kCollapsedCell]);
    return true;
}

void CSTree::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    // In the tree's own coordinates, hence no x or y of the tree. UpdateScrollBar must come after
    // the resize, because its limits depend on the new height.
    m_scrollBar.MoveSprite(w - CSScrollBar::kThickness, 0, CSScrollBar::kThickness, h);
    UpdateScrollBar();
}

void CSTree::Free(bool all)
{
    CSprite::Free(all);
    // The rows hold bare node pointers, so they are dropped here without touching the nodes;
    // m_pRoot stays set.
    wxMutexLocker lock(m_mutex);
    m_rows.clear();
}

void CSTree::SetExpanIcon(const CQuorinImage8* expanded, const CQuorinImage8* collapsed)
{
    // Both pointers change under one lock, as DrawItem uses them as a pair.
    wxMutexLocker lock(m_mutex);
    m_pExpandedIcon = expanded;
    m_pCollapsedIcon = collapsed;
    m_bRedrawAll = true;
}

int CSTree::GetRowCount() const
{
    wxMutexLocker lock(m_mutex);
    return int(m_rows.size());
}

// Returns a copy that stays valid after the lock is gone. A row out of range, -1 included, gives
// an item with a null node, and callers such as OnMouseMove and ExpandItem rely on that instead of
// checking the range.
TREE_ITEM_FLAT CSTree::GetRow(int row) const
{
    wxMutexLocker lock(m_mutex);
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : TREE_ITEM_FLAT();
}

void CSTree::SetRoot(CTreeNode* root)
{
    m_pRoot = root;
    UpdateTable();
    SelectItem(-1, true, true);
}

// A picture that exists is kept, so a changed name shows only after the node's picture has been
// freed.
bool CSTree::RenderName(CTreeNode* node)
{
    if (node->m_nameBmp.GetBuffer())
        return true;
    // Rendered outside the sprite's mutex: the render thread takes it before
    // the text lock.
    CQuorinImage8 name;
    const wchar_t* text = node->GetName();
    if (!g_App.m_ImageResource.StringToBitmap(text ? text : L"", &name, nullptr,
                                              CBasicImageResource::GetDefaultFontSize() + kNameSizeExtra))
        return false;
    // Only the hand-over needs the mutex, since DrawItem may be reading the node's picture at that
    // moment.
    wxMutexLocker lock(m_mutex);
    return node->m_nameBmp.DuplicateFrom(&name);
}

// The mutex is taken in short steps, not across the rebuild, because RenderName must render
// without it. A frame drawn in between shows a part of the table; the flag set at the end brings
// the full one. The selected row number is left as it is.
void CSTree::UpdateTable()
{
    {
        wxMutexLocker lock(m_mutex);
        m_rows.clear();
    }
    if (m_pRoot)
        AddChildToTable(m_pRoot);
    m_bRedrawAll = true;
    // Needs the finished table, as the content height is the row count times the row height.
    UpdateScrollBar();
}

// Depth first, parent before children: an open A with A1 and A2, followed by B, gives A, A1, A2,
// B. The root counts as open whatever its flag says.
void CSTree::AddChildToTable(CTreeNode* node)
{
    if (node != m_pRoot && !node->m_bExpanded) {
        // The direct children of a shut node give up their pictures here; RenderName makes them
        // again when the node is opened.
        wxMutexLocker lock(m_mutex);
        for (CTreeNode* child : node->m_childs)
            child->FreeNameBmp();
        return;
    }
    for (CTreeNode* child : node->m_childs) {
        // A name that cannot be shown leaves its whole subtree out.
        if (!RenderName(child))
            continue;
        // The x positions are filled in by DrawItem. Until then nameVisible is true, so a row not
        // yet drawn raises no tip.
        TREE_ITEM_FLAT row;
        row.node = child;
        row.level = child->GetLevel();
        {
            wxMutexLocker lock(m_mutex);
            m_rows.push_back(row);
        }
        AddChildToTable(child);
    }
}

// Clearing an existing selection takes the first branch and never scrolls. Messages are posted
// after the mutex has been released.
void CSTree::SelectItem(int row, bool ensureVisible, bool animate)
{
    const int previous = m_nSelected;
    if (row == -1 && previous != -1) {
        {
            wxMutexLocker lock(m_mutex);
            m_nSelected = -1;
            m_nHighlightY = m_nHighlightStart = -100;
        }
        PostToParent(SMES_TREE_SELECT, uint64_t(-1), 0, this);
        m_bRedrawAll = true;
        return;
    }
    // With the band switched off this does not apply, so choosing the same row again is reported
    // each time.
    if (row == previous && m_bShowSelection)
        return;
    wxASSERT(row == -1 || (row >= 0 && row < GetRowCount()));
    {
        wxMutexLocker lock(m_mutex);
        m_nSelected = row;
        // The glide starts at the old row's top: from row 2 to row 5 at height 20 it runs from 40
        // to 100. With no old row it starts one row height above the content. Without animation it
        // starts at its goal.
        m_nHighlightY = m_nHighlightStart = (animate ? previous : row) * m_nRowHeight;
    }
    PostToParent(SMES_TREE_SELECT, uint64_t(int64_t(row)), reinterpret_cast<long long>(GetRow(row).node), this);
    m_bRedrawAll = true;
    if (ensureVisible)
        EnsureItemVisible(row);
}

void CSTree::SelectItem(CTreeNode* node, bool ensureVisible)
{
    int found = -1;
    {
        // The search holds the mutex only for itself; SelectItem locks on its own. A node inside a
        // shut branch has no row and so ends in clearing the selection.
        wxMutexLocker lock(m_mutex);
        const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                     [node](const TREE_ITEM_FLAT& r) { return r.node == node; });
        if (it != m_rows.end())
            found = int(it - m_rows.begin());
    }
    if (found >= 0)
        SelectItem(found, ensureVisible, true);
    else
        SelectItem(-1, false, true);
}

CTreeNode* CSTree::GetCurSelNode()
{
    const int selected = m_nSelected;
    if (selected < 0)
        return nullptr;
    // A row number past the end is reset quietly, without the message that SelectItem would post.
    wxMutexLocker lock(m_mutex);
    if (selected >= int(m_rows.size())) {
        // The table shrank under the selection.
        m_nSelected = -1;
        return nullptr;
    }
    return m_rows[size_t(selected)].node;
}

bool CSTree::OverScrollBar(wxPoint p) const
{
    return m_scrollBar.IsVisible(false) && p.x >= m_rect.width - CSScrollBar::kThickness;
}

int CSTree::GetItemUnderPoint(wxPoint p) const
{
    // Content coordinate: p.y = 45 with offset 30 gives 75, which at height 20 is row 3. The
    // negative test is needed because integer division rounds toward zero and would turn -5 into
    // row 0.
    const int y = p.y + m_nScrollOffset;
    if (y < 0 || m_nRowHeight <= 0)
        return -1;
    const int row = y / m_nRowHeight;
    wxMutexLocker lock(m_mutex);
    // Left of hitStartX is only indent and hits nothing. On a row with a mark hitStartX is the
    // mark's left edge, so the mark belongs to the row.
    if (row >= int(m_rows.size()) || p.x < m_rows[size_t(row)].hitStartX)
        return -1;
    return row;
}

void CSTree::ExpandItem(int row)
{
    CTreeNode* node = GetRow(row).node;
    if (!node)
        return;
    // Only the flag and the mark change here. The table keeps its rows until UpdateTable runs.
    node->m_bExpanded = !node->m_bExpanded;
    PostToParent(SMES_TREE_EXPAND, unsigned(row), reinterpret_cast<long long>(node), this);
    m_bRedrawAll = true;
}

void CSTree::EnsureItemVisible(int row)
{
    const int h = m_nRowHeight, view = m_rect.height;
    const int top = row * h - m_nScrollOffset;
    // A row with at least half its height above the lower edge counts as visible.
    if (top >= 0 && top <= view - h / 2)
        return;
    // With height 20, view 200 and 50 rows, row 30 gives offset 600 - 100 = 500, while row 48
    // would give 860 and is held at 1000 - 200 = 800. The outer max gives 0 when the content is
    // shorter than the view.
    m_nScrollOffset = std::max(std::min(row * h - view / 2, ContentHeight() - view), 0);
    m_bRedrawAll = true;
    UpdateScrollBar();
}

void CSTree::UpdateScrollBar()
{
    const int view = m_rect.height;
    if (view <= 32) {
        m_scrollBar.ShowSprite(false);
        return;
    }
    const int content = ContentHeight();
    m_scrollBar.ShowSprite(view < content);
    // The callers set the offset freely and depend on this clamp: content 400 in a view of 300
    // allows 0 to 100. The inner max keeps the upper limit from falling below the lower one, which
    // std::clamp requires.
    m_nScrollOffset = std::clamp(int(m_nScrollOffset), 0, std::max(content - view, 0));
    m_scrollBar.UpdateScrollBar(m_nScrollOffset, 0, content, view);
}

void CSTree::DrawHighlightTag(int y, int strength, int height)
{
    const int h = m_nRowHeight;
    // Only bands taller than a row are rescaled, from about double strength down to nothing at
    // twice the row height. At height 20 a band of 30 keeps its strength (factor 128 / 128) and
    // one of 40 vanishes.
    if (height > h && h > 0)
        strength = strength * (256 - std::min(256, ((height - h) * 256) / h)) / 128;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const int top = std::max(y - m_nScrollOffset, 0);
    const int bottom = std::min(y - m_nScrollOffset + height, H);
    CPixel8 band = g_App.m_Skin.GetColor(6);
    band.a = uint8_t(std::clamp(strength, 0, 255));
    for (int row = top; row < bottom; ++row) {
        CPixel8* d = m_canvas.GetRow(unsigned(row));
        // Overwrites instead of blending, so a later band replaces an earlier one where they
        // overlap. The first and last columns stay free, and the max makes the range empty on a
        // canvas narrower than 3 pixels.
        std::fill(d + 1, d + std::max(W - 1, 1), band);
    }
}

// Advances the highlight one step per frame, then repaints the whole canvas if anything asked for
// it.
bool CSTree::RenderBaseLayer(unsigned now)
{
    bool drawn = CMoveOverSprite::RenderBaseLayer(now);
    if (!m_canvas.GetBuffer())
        return drawn;
    const int h = m_nRowHeight;
    const int selected = m_nSelected;
    const int c = selected * h;
    int progress = 0;
    if (selected >= 0 && m_nHighlightY != c) {
        // Each frame covers half the remaining way. A distance of 1 would halve to 0 and never
        // arrive, so the last pixel is taken by the direct assignment.
        if (g_bAnimation && std::abs(m_nHighlightY - c) > 1) {
            const int old = m_nHighlightY;
            m_nHighlightY += (c - m_nHighlightY) / 2;
            const int span = std::abs(m_nHighlightStart - c);
            // Progress is measured before the step: gliding from 40 to 100 gives 0, 128, 192 and
            // 222 in the first four frames while the band moves to 70, 85, 92 and 96.
            progress = span ? 256 - std::abs(old - c) * 256 / span : 0;
        } else {
            m_nHighlightY = c;
        }
        // Keeps the drawing going until the band stands on its row.
        m_bRedrawAll = true;
    } else if (selected < 0) {
        // Here c is minus one row height, so the band ends at the top of the content and is
        // clipped away.
        m_nHighlightY = c;
    }
    if (!m_bRedrawAll)
        return drawn;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    UpdateRectangle(wxRect(), true);
    if (m_bShowSelection) {
        // The bands go first so that marks, icons and names lie over them.
        DrawHighlightTag(m_nHighlightY, 256, h);
        if (progress > 0) {
            // Two taller, fading bands close in around the goal. At progress 128 and height 20
            // they are 30 high and 42 pixels above and below it; near 256 their strength reaches
            // 0.
            DrawHighlightTag(c - progress / 3, 128, h + progress * h / 256);
            DrawHighlightTag(c + progress / 3, 128, h + progress * h / 256);
        }
    }
    for (int row = 0; row < int(m_rows.size()); ++row) {
        // Rows above the view return false and are passed over; the first one below it ends the
        // loop.
        if (DrawItem(row))
            break;
    }
    return true;
}

bool CSTree::DrawItem(int row)
{
    TREE_ITEM_FLAT& item = m_rows[size_t(row)];
    CTreeNode* node = item.node;
    const int h = m_nRowHeight;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    // A listed row can lack its picture, because collapsing a parent frees it before the table is
    // rebuilt.
    if (!node->m_nameBmp.GetBuffer()) {
        const wchar_t* text = node->GetName();
        if (!g_App.m_ImageResource.StringToBitmap(text ? text : L"", &node->m_nameBmp, nullptr,
                                                  CBasicImageResource::GetDefaultFontSize() + kNameSizeExtra))
            return false;
    }
    const CQuorinImage8& name = node->m_nameBmp;
    const int nameW = int(name.m_nWidth), nameH = int(name.m_nHeight);
    const int top = row * h - m_nScrollOffset;
    // Centres the name: height 20 and a 14 pixel name leave 3 above it.
    const int v = (h - nameH) / 2;
    // Tests the name's own band, not the full row. With these numbers a row at top -17 is out
    // above and returns false, and one at 197 on a canvas of 200 is out below and returns true.
    if (!(top + h - v > 0 && top + v < H))
        return top + v >= H;
    int x = item.level * kIndent;
    // Too deep to be seen, yet a later row may be less deep, so the drawing goes on.
    if (W < x)
        return false;
    item.hitStartX = x;
    item.hasExpandIcon = false;
    const int selected = m_nSelected, hover = m_nHover, expandHover = m_nExpandHover;
    if (m_pExpandedIcon && m_pCollapsedIcon) {
        if (node->m_childs.empty()) {
            // A leaf leaves the mark's room blank and starts reacting after it.
            x += int(m_pExpandedIcon->m_nWidth);
            item.hitStartX = x;
        } else {
            const CQuorinImage8* mark = node->m_bExpanded ? m_pExpandedIcon : m_pCollapsedIcon;
            // The marks fade in with the sprite's own hover fade.
            const int range = std::max(m_nHoverAlpha - m_nIdleAlpha, 1);
            // With idle alpha 100, hover alpha 200 and the present alpha 150, the mark gets 50 *
            // 192 / 100 = 96, or 127 under the pointer. The minimum range of 1 avoids dividing by
            // zero when both alphas are equal.
            const int strength = std::max(int(m_nAlpha) - m_nIdleAlpha, 0)
                                 * (expandHover == row ? kMarkHovered : kMarkIdle) / range;
            CBasicImageResource::BlendImage(&m_canvas, mark, x, top + (h - int(mark->m_nHeight)) / 2, true, wxRect(),
                                            strength);
            item.hasExpandIcon = true;
            x += int(mark->m_nWidth) + kIconGap;
        }
    } else {
        x += kNoMarkRoom;
        item.hitStartX = x;
    }
    // OnMouseMove takes the span from hitStartX to iconX as the mark. Without a mark both are
    // equal, so such a row can't be expanded by a click.
    item.iconX = x;
    item.hasIcon = false;
    if (node->m_pIcon && node->m_pIcon->GetBuffer()) {
        CBasicImageResource::BlendImage(&m_canvas, node->m_pIcon, x, top + (h - int(node->m_pIcon->m_nHeight)) / 2,
                                        true, wxRect(), 256);
        item.hasIcon = true;
        x += int(node->m_pIcon->m_nWidth) + kIconGap;
    }
    item.textX = x + kTextGap;
    // Only the tip uses this clipped top; the name itself is painted at its true place.
    item.textTop = std::max(top + v, 0);
    PaintCoverage(m_canvas, name, item.textX, top + v, Luminance8(g_App.m_Skin.GetColor(0)));
    if (row == hover && row != selected && expandHover != row) {
        const int y = top + v + nameH - 1;
        if (y >= 0 && y < H) {
            const uint8_t grey = Luminance8(g_App.m_Skin.GetColor(2));
            CPixel8* d = m_canvas.GetRow(unsigned(y));
            for (int ux = std::max(item.textX, 0); ux < std::min(item.textX + nameW, W); ++ux)
                d[ux] = CPixel8{grey, grey, grey, 255};
        }
        // Measured only for a hovered, unselected row; other rows keep their last answer.
        item.nameVisible = item.textX + nameW <= W;
    }
    OnShowExtraItemInfo(row, top);
    return false;
}

void CSTree::OnShowExtraItemInfo(int, int) {}

void CSTree::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (GetSpriteUnderCursor(p)) {
        CMoveOverSprite::OnLButtonDown(p, event);
        return;
    }
    const int y = p.y + m_nScrollOffset;
    // Worked out without hitStartX, so the owner is also offered presses on the indent.
    const int row = y >= 0 && m_nRowHeight > 0 ? y / m_nRowHeight : -1;
    bool taken = false;
    // The class flag is tested before the cast, since only an input sprite has OnDirectCallback. A
    // press at y 7 in the row and x 50 is passed as (7 << 16) + 50 = 458802.
    if (row >= 0 && row < GetRowCount() && m_pParent && (m_pParent->m_nClassID & SPRITE_INPUT))
        taken = static_cast<CMessageSprite*>(m_pParent)
                    ->OnDirectCallback(kPressCallback, unsigned(row), (unsigned(y % m_nRowHeight) << 16) + unsigned(p.x));
    if (!taken) {
        // Left false when the owner takes the press, so the release is no click and moving doesn't
        // scroll.
        m_bPressed = true;
        m_ptPress = p;
        m_nOffsetAtPress = m_nScrollOffset;
        SetMouseCapture();
    }
    CMoveOverSprite::OnLButtonDown(p, event);
    if (m_pTopWnd)
        m_pTopWnd->HideTip();
}

void CSTree::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    CMoveOverSprite::OnMouseMove(p, event);
    if (GetSpriteUnderCursor(p))
        return;
    if (PointIn(p)) {
        const int hover = GetItemUnderPoint(p);
        // The exchange stores the new row and hands back the old one in one step, so only a real
        // change costs a redraw.
        if (hover != m_nHover.exchange(hover))
            m_bRedrawAll = true;
        const TREE_ITEM_FLAT item = GetRow(hover);
        if (m_pTopWnd) {
            if (item.node && !item.nameVisible && item.node->GetName()) {
                // Placed slightly up and left of the name so that the tip covers the cut text.
                const wxPoint at = ClientToTop(wxPoint(item.textX - kTipOffset, item.textTop - kTipOffset));
                m_pTopWnd->ShowTipAt(at.x, at.y, item.node->GetName(), false, false, false);
            } else {
                m_pTopWnd->HideTip();
            }
        }
        const int expandHover = item.node && item.hitStartX < p.x && p.x < item.iconX ? hover : -1;
        if (expandHover != m_nExpandHover.exchange(expandHover))
            m_bRedrawAll = true;
        OnSetCursor(p);
    } else {
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
        if (m_nHover.exchange(-1) != -1 || m_nExpandHover.exchange(-1) != -1)
            m_bRedrawAll = true;
    }
    if (m_bPressed) {
        // Reckoned from the press, not from the last move, so the content stays under the pointer:
        // pressed at 100 with offset 40, a move to 70 gives 70.
        m_nScrollOffset = m_ptPress.y + m_nOffsetAtPress - p.y;
        UpdateScrollBar();
        m_bRedrawAll = true;
    }
}

void CSTree::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_bPressed && std::abs(p.x - m_ptPress.x) <= kClickSlop && std::abs(p.y - m_ptPress.y) <= kClickSlop) {
        const int expandHover = m_nExpandHover, hover = m_nHover;
        // The mark comes first because m_nHover also holds the row while the pointer is on its
        // mark.
        if (expandHover >= 0) {
            ExpandItem(expandHover);
        } else if (hover >= 0) {
            SelectItem(hover, true, true);
            if (m_bClickWave && m_pTopWnd)
                m_pTopWnd->AddClickWave();
        } else if (m_bEmptyClickClears) {
            SelectItem(-1, true, true);
        }
    }
    m_bPressed = false;
    ReleaseMouseCapture();
    CMoveOverSprite::OnLButtonUp(p, event);
}

void CSTree::OnLossMouseCapture()
{
    m_bPressed = false;
    // The next move over the tree takes the mouse again.
    m_bPointerOver = false;
}

void CSTree::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    if (!GetSpriteUnderCursor(p)) {
        const int row = GetItemUnderPoint(p);
        if (row >= 0)
            PostToParent(SMES_TREE_DBLCLICK, unsigned(row), reinterpret_cast<long long>(GetRow(row).node), this);
    }
    CMoveOverSprite::OnLButtonDbClk(p, event);
}

void CSTree::OnMouseWheel(wxPoint, short delta)
{
    if (!m_canvas.GetBuffer())
        return;
    // The delta counts as pixels, and a positive one moves toward the top: 120 at offset 200
    // leaves 80.
    m_nScrollOffset = std::clamp(m_nScrollOffset - delta, 0, std::max(ContentHeight() - int(m_canvas.m_nHeight), 0));
    m_bRedrawAll = true;
    UpdateScrollBar();
}

bool CSTree::OnSetCursor(wxPoint p)
{
    if (CSprite* child = GetSpriteUnderCursor(p))
        return static_cast<CMessageSprite*>(child)->OnSetCursor(child->ParentToClient(p));
    const int row = GetItemUnderPoint(p);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    // No hand over an expand mark, where a click opens the node instead of selecting it.
    if (row >= 0 && row != m_nExpandHover && host) {
        host->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CMoveOverSprite::OnSetCursor(p);
}

void CSTree::OnKeyDown(wxKeyEvent& event)
{
    const int n = GetRowCount();
    // Without rows the last index would be -1, so no key is handled, Backspace included.
    if (n == 0)
        return;
    const int s = m_nSelected;
    const int page = m_nRowHeight > 0 ? m_rect.height / m_nRowHeight : 1;
    int target;
    switch (event.GetKeyCode()) {
    case WXK_BACK:
        PostToParent(SMES_TREE_BACKSPACE, 0, 0, nullptr);
        return;
    case WXK_END:
        target = n - 1;
        break;
    case WXK_HOME:
        target = 0;
        break;
    case WXK_UP:
        // Up and Down wrap around the ends, and with no selection they go to the last and the
        // first row. The page keys stop at the ends.
        target = s < 1 ? n - 1 : s - 1;
        break;
    case WXK_DOWN:
        target = s + 1 >= n ? 0 : s + 1;
        break;
    case WXK_PAGEUP:
        target = std::max(s - page, 0);
        break;
    case WXK_PAGEDOWN:
        target = s + page >= n ? n - 1 : s + page;
        break;
    case WXK_NUMPAD_ADD:
    case WXK_NUMPAD_SUBTRACT: {
        const CTreeNode* node = GetRow(s).node;
        const bool open = event.GetKeyCode() == WXK_NUMPAD_ADD;
        // Expanding flips the state, so it is called only when the node isn't already as the key
        // wants it.
        if (node && !node->m_childs.empty() && node->m_bExpanded != open)
            ExpandItem(s);
        return;
    }
    default:
        return;
    }
    SelectItem(target, true, true);
}

bool CSTree::ProcessMessage(SpriteMesPtr mes)
{
    // The bar changes the offset itself, in steps of a quarter row; the redraw and the new limits
    // follow from here. The message still goes on to the base class.
    if (mes->sender == &m_scrollBar
        && m_scrollBar.ApplyToOffset(mes->code, m_nScrollOffset, m_nRowHeight / 4, ContentHeight() - m_rect.height)) {
        m_bRedrawAll = true;
        UpdateScrollBar();
    }
    return CMoveOverSprite::ProcessMessage(mes);
}
