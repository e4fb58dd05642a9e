/*
 * Holds a popup menu's items, measures and places them, and runs the menu from its opening
 * animation to its closing one. PrepareItems and SetOpenDirection supply the sizes and the anchor
 * that ShowMe needs. The render thread plays the animations; when a closing fade is over it posts
 * SMES_MENU_CLOSED, and the GUI thread then reports a choice to the owner and takes the menu down.
 * Parent and sub-menu point at each other, and pointer input, hotkeys and closing travel along
 * these links. Items, geometry and animation state are shared by both threads under m_mutex.
 */
#include "SMenu.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include <wx/menu.h>
#include <wx/utils.h>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr size_t kLetterChars = 31;
constexpr size_t kTextChars = 63;
constexpr size_t kShortcutChars = 9;
constexpr size_t kTipChars = 511;
constexpr int32_t kItemHeight = 20;
constexpr int32_t kSeparatorHeight = 10;

// Measuring: the icon column, the room around texts and shortcuts.
constexpr int kIconColumn = 20;
constexpr int kIconColumnMargin = 8;
constexpr int kTextRoom = 13;
constexpr int kNoTextRoom = 5;
constexpr int kShortcutRoom = 50;
constexpr int kItemEndRoom = 5;
constexpr int kContentFrame = 2;
// Drawing.
constexpr int kTextX = 8;
constexpr int kShortcutFromRight = 4;
constexpr int kBackgroundAlpha = 240;
constexpr int kDisabledIconAlpha = 64;
constexpr int kSeparatorAlpha = 240;
constexpr int kTextColour = 5;
constexpr int kDisabledColour = 2;
constexpr int kIconColumnGrey = 1;
constexpr int kItemGrey = 0;
constexpr int kHighlightColour = 6;
// A tip goes to the menu's left when its right edge is this close to the
// window's right edge.
constexpr int kTipRoomRight = 200;
// The highlight glides until it is this close to its target.
constexpr int kGlideSnap = 2;
// A highlight of height 20 at -100 ends at -80, above the canvas, so the drawing loop covers no
// rows.
constexpr int kNoTarget = -100;
// Opening: items fly in from beyond their places by this factor.
constexpr int kFlyFarItems = 10;
constexpr int kFlyFar = 4;
constexpr int kFlyNear = 2;
constexpr int kAnimSettled = 3;
constexpr int kStartAlpha = 64;
constexpr int kChosenOthersAlpha = 64;
constexpr int kFadeStep = 64;
constexpr int kFadeLast = 79;
constexpr int kOpenedSum = 479;
// Closing after a choice: items spread away from the chosen one.
constexpr int kSpread = 8;
// Layout.
constexpr int kEdgeRoom = 20;
constexpr int kScrollBarX = 18;
constexpr int kScrollBarZ = 2;
constexpr int kWheelStep = 20;
constexpr int kArrowStep = 4;
// Pauses before a press outside the menus is passed on.
constexpr int kLeftPassPauseMs = 500;
constexpr int kRightPassPauseMs = 50;

std::wstring Cut(const wchar_t* text, size_t chars)
{
    return text ? std::wstring(text).substr(0, chars) : std::wstring();
}

uint8_t SkinGrey(int index) { return Luminance8(g_App.m_Skin.GetColor(index)); }
} // namespace

CSMenu::~CSMenu()
{
    // Neither side keeps a pointer to a menu that is gone.
    for (const auto& item : m_items) {
        // A sub-menu attached to another menu since then points there, and that link must stay.
        if (item->subMenu && item->subMenu->m_pParentMenu == this)
            item->subMenu->m_pParentMenu = nullptr;
    }
    if (m_pParentMenu) {
        for (const auto& item : m_pParentMenu->m_items) {
            if (item->subMenu == this)
                item->subMenu = nullptr;
        }
        if (m_pParentMenu->m_pOpenSubMenu == this) {
            m_pParentMenu->m_pOpenSubMenu = nullptr;
            m_pParentMenu->m_nSubMenuIndex = -1;
        }
    }
}

// --- Items ---

void CSMenu::AddMenuItem(const wchar_t* letter, unsigned id, const wchar_t* text, const wchar_t* iconFile,
                         const wchar_t* shortcut, CSMenu* subMenu, wxItemKind kind)
{
    CQuorinImage8 icon;
    // When a named icon can't be loaded the item is not added at all.
    if (iconFile && *iconFile && !CBasicImageResource::LoadSkinImage(wxString(iconFile), icon))
        return;
    AddMenuItemI(letter, id, text, &icon, shortcut, subMenu, kind);
}

wxString CSMenu::GetTempEndString(const wxString& key, wchar_t ch)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    const wxString label(text ? text : L"");
    // A blank ch means there is no key to show: the label "Open" stays as it is, while with O it
    // becomes "Open+O".
    return ch == L' ' ? label : wxString::Format("%s+%c", label, ch);
}

void CSMenu::AddMenuItemI(const wchar_t* letter, unsigned id, const wchar_t* text, const CQuorinImage8* icon,
                          const wchar_t* shortcut, CSMenu* subMenu, wxItemKind kind)
{
    auto item = std::make_unique<SPRITE_MENU_ITEM>();
    // An item needs an id or a letter to be a real entry. With neither it becomes a separator and
    // its text is dropped; an explicit separator may keep its id or letter but has no text, icon
    // or sub-menu either.
    const bool hasLetter = letter && *letter;
    if (hasLetter)
        item->letter = Cut(letter, kLetterChars);
    item->kind = kind;
    if (id) {
        item->id = id;
    } else if (!hasLetter) {
        item->kind = wxITEM_SEPARATOR;
        item->height = kSeparatorHeight;
    }
    if ((id || hasLetter) && kind == wxITEM_SEPARATOR) {
        item->height = kSeparatorHeight;
    } else if (id || hasLetter) {
        // A letter or an id that is already in the menu makes the call do nothing, so lookups by
        // either stay unambiguous.
        if (FindItem(hasLetter ? letter : nullptr, id) >= 0)
            return;
        item->text = Cut(text, kTextChars);
        if (icon && icon->GetBuffer())
            item->icon.DuplicateFrom(icon);
        item->shortcut = Cut(shortcut, kShortcutChars);
        item->height = kItemHeight;
        item->subMenu = subMenu;
        // The menu keeps a plain pointer to the sub-menu and does not own it. A sub-menu added to
        // two menus has the later one as its parent.
        if (subMenu)
            subMenu->m_pParentMenu = this;
    }
    // The item is finished before the lock is taken, so the render thread meets it complete or not
    // at all.
    wxMutexLocker lock(m_mutex);
    m_items.push_back(std::move(item));
}

int CSMenu::FindItem(const wchar_t* letter, unsigned id) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SPRITE_MENU_ITEM& item = *m_items[i];
        // An empty letter and an id of 0 match nothing, so items without either can't be found
        // here.
        if ((letter && *letter && item.letter == letter) || (id && item.id == id))
            return int(i);
    }
    return -1;
}

void CSMenu::EnableItem(unsigned id, bool enable)
{
    const int i = FindItem(nullptr, id);
    if (i >= 0)
        m_items[size_t(i)]->enabled = enable;
}

void CSMenu::CheckItem(unsigned id, bool check)
{
    const int i = FindItem(nullptr, id);
    if (i >= 0)
        m_items[size_t(i)]->checked = check;
}

void CSMenu::ClearCheck()
{
    for (auto& item : m_items)
        item->checked = false;
}

void CSMenu::SetItemTip(int id, const wchar_t* tip)
{
    const int i = FindItem(nullptr, unsigned(id));
    if (i >= 0)
        m_items[size_t(i)]->tip = Cut(tip, kTipChars);
}

const SPRITE_MENU_ITEM* CSMenu::GetItem(int index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

bool CSMenu::IsChoosable(int index) const
{
    const SPRITE_MENU_ITEM* item = GetItem(index);
    return item && item->enabled && item->kind != wxITEM_SEPARATOR;
}

void CSMenu::OnClick(int index)
{
    const SPRITE_MENU_ITEM* item = GetItem(index);
    // The message carries the item's address, which is valid just as long as the item stays in
    // m_items; Free ends that.
    if (m_pOwner && item)
        m_pOwner->PostMessage(SMES_MENU_COMMAND, item->id, reinterpret_cast<long long>(item), this);
}

void CSMenu::Free(bool all)
{
    for (auto& item : m_items) {
        // Sub-menus are emptied but keep their own sprite, so they can be filled again.
        if (item->subMenu)
            item->subMenu->Free(false);
    }
    {
        wxMutexLocker lock(m_mutex);
        m_items.clear();
        // The menu is still; a refilled menu is measured and opens afresh.
        m_nAnimFlags = kStill;
        m_bPrepared = false;
        m_nHover = -1;
        m_nTipShown = -1;
        m_nClicked = -1;
        m_nSubMenuIndex = -1;
    }
    if (all)
        CPopupSprite::Free(true);
}

// --- Measuring and placing ---

bool CSMenu::PrepareItems()
{
    // Items added after a successful measuring are not measured until Free clears this flag, so a
    // menu is filled before it is prepared.
    if (m_bPrepared)
        return true;
    CBasicImageResource& res = g_App.m_ImageResource;
    const auto& cells = res.GetIconList().m_images;
    int contentWidth = 0, contentHeight = kContentFrame, column = kIconColumn;
    for (auto& item : m_items) {
        CQuorinImage8 text, shortcut;
        // A failure leaves m_bPrepared false. The next call tries again and skips texts that
        // already have their bitmaps.
        if (!item->text.empty() && !item->textBmp.GetBuffer()
            && !res.StringToBitmap(item->text.c_str(), &text, nullptr, 0, 0, nullptr, true))
            return false;
        if (!item->shortcut.empty() && !item->shortcutBmp.GetBuffer()
            && !res.StringToBitmap(item->shortcut.c_str(), &shortcut, nullptr, 0, 0, nullptr, true))
            return false;
        {
            wxMutexLocker lock(m_mutex);
            if (text.GetBuffer())
                item->textBmp.DuplicateFrom(&text);
            if (shortcut.GetBuffer())
                item->shortcutBmp.DuplicateFrom(&shortcut);
            // The arrow of a sub-menu takes the place of the shortcut, so it is measured and drawn
            // like one.
            if (item->subMenu && cells.size() > size_t(kArrowCell))
                item->shortcutBmp.DuplicateFrom(cells[kArrowCell]);
        }
        // The margin is added just when an icon is wider than the column so far: one of 32 makes
        // it 40, and a later one of 36 changes nothing.
        if (item->icon.GetBuffer() && int(item->icon.m_nWidth) > column)
            column = int(item->icon.m_nWidth) + kIconColumnMargin;
        // A text of 100 with a shortcut of 40 needs 100 + 13 + 40 + 50 + 5 = 208, and 228 with the
        // plain icon column.
        int width = item->textBmp.GetBuffer() ? int(item->textBmp.m_nWidth) + kTextRoom : kNoTextRoom;
        if (item->shortcutBmp.GetBuffer())
            width += int(item->shortcutBmp.m_nWidth) + kShortcutRoom;
        contentWidth = std::max(contentWidth, width + kItemEndRoom);
        contentHeight += item->height;
    }
    wxMutexLocker lock(m_mutex);
    m_nIconColumn = column;
    m_nContentWidth = contentWidth + column;
    m_nContentHeight = contentHeight;
    m_bPrepared = true;
    return true;
}

void CSMenu::SetOpenDirection(int anchorTop, bool up, bool left)
{
    // These values have no effect until the next ShowMe, which derives the area from them.
    wxMutexLocker lock(m_mutex);
    m_nAnchorTop = anchorTop;
    m_bUp = up;
    m_bLeft = left;
}

void CSMenu::ShowMe()
{
    {
        // Animation state and geometry change under one lock, so the render thread can't draw the
        // opening with the old places.
        wxMutexLocker lock(m_mutex);
        m_nAlpha = kStartAlpha;
        m_bClosing = false;
        m_bEnabled = true;
        // Target and current place start out equal, so the highlight doesn't glide in from where
        // it was last time.
        m_nTagTop = m_nCurTagTop = kNoTarget;
        m_nTagHeight = m_nCurTagHeight = kItemHeight;
        m_nTipShown = -1;
        m_nAnimFlags = kOpening;
        m_bRedrawAll = true;

        m_nAreaLeft = 0;
        m_nAreaWidth = m_rect.width;
        if (m_bUp) {
            // An upward menu ends at the anchor; what does not fit above is
            // scrolled away at the top.
            const int available = m_nAnchorTop - m_nContentHeight;
            // With the anchor at 300 and a content of 400, available is -100: the area runs from
            // 20 to 300, shows 280 and starts scrolled by 120, which puts the last items next to
            // the anchor.
            m_nAreaTop = std::max(kEdgeRoom, available);
            m_nScroll = available < kEdgeRoom ? kEdgeRoom - available : 0;
            m_nVisibleHeight = m_nAnchorTop - m_nAreaTop;
        } else {
            m_nAreaTop = m_nAnchorTop;
            m_nVisibleHeight = m_nContentHeight + kContentFrame;
            m_nScroll = 0;
            // In a sprite 500 high with the anchor at 400, a content of 200 would reach 602, so
            // just 80 rows are shown and the rest is scrolled to.
            if (m_nAreaTop + m_nVisibleHeight > m_rect.height - kEdgeRoom)
                m_nVisibleHeight = m_rect.height - m_nAnchorTop - kEdgeRoom;
        }
        const int fly = m_items.size() <= size_t(kFlyFarItems) ? kFlyFar : kFlyNear;
        for (size_t i = 0; i < m_items.size(); ++i) {
            SPRITE_MENU_ITEM& item = *m_items[i];
            item.top = GetItemPos(int(i));
            // Items start farther from the anchor than their places, in proportion to the
            // distance: with the anchor at 100 and a factor of 4, an item meant for 121 starts at
            // 184.
            item.animTop = m_nAnchorTop + fly * (item.top - m_nAnchorTop);
        }
        m_scrollBar.MoveSprite(m_nAreaLeft + m_nAreaWidth - kScrollBarX, m_nAreaTop + 1, CSScrollBar::kThickness,
                               std::max(m_nVisibleHeight - 2, 1));
    }
    // Called after the lock is released, since UpdateScrollBar takes the mutex itself.
    UpdateScrollBar();
    CPopupSprite::ShowMe();
}

int CSMenu::GetItemPos(int index) const
{
    if (index < 0 || size_t(index) >= m_items.size())
        return kNoTarget;
    // The sum starts one row below the area's top, to leave room for the frame, and is moved up by
    // the scroll. Area top 100, scroll 30 and heights 20 and 10 put the third item at 101.
    int top = 1 + m_nAreaTop - m_nScroll;
    for (int i = 0; i < index; ++i)
        top += m_items[size_t(i)]->height;
    return top;
}

bool CSMenu::PtOnShowRange(wxPoint p) const
{
    return p.x >= m_nAreaLeft && p.x < m_nAreaLeft + m_nAreaWidth && p.y >= m_nAreaTop
           && p.y < m_nAreaTop + m_nVisibleHeight;
}

int CSMenu::GetItemUnderPoint(wxPoint p) const
{
    if (!PtOnShowRange(p))
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SPRITE_MENU_ITEM& item = *m_items[i];
        // Both comparisons are strict, so an item's first row belongs to no item. The stored top
        // is used, which is why UpdateScrollBar renews it after each scroll.
        if (item.top < p.y && p.y < item.top + item.height)
            return int(i);
    }
    return -1;
}

void CSMenu::UpdateScrollBar()
{
    {
        wxMutexLocker lock(m_mutex);
        for (size_t i = 0; i < m_items.size(); ++i)
            m_items[i]->top = GetItemPos(int(i));
    }
    // The bar shows just when some content is hidden.
    m_scrollBar.ShowSprite(m_nVisibleHeight < m_nContentHeight);
    m_scrollBar.UpdateScrollBar(m_nScroll, 0, m_nContentHeight, m_nVisibleHeight);
}

void CSMenu::ScrollBy(int delta)
{
    {
        wxMutexLocker lock(m_mutex);
        // The inner max keeps the upper bound from falling below the lower one when everything
        // fits, as std::clamp requires. A content of 400 with 280 visible scrolls from 0 to 120.
        m_nScroll = std::clamp(m_nScroll + delta, 0, std::max(m_nContentHeight - m_nVisibleHeight, 0));
        m_bRedrawAll = true;
    }
    UpdateScrollBar();
}

// --- Drawing (render thread, under the sprite's mutex) ---

void CSMenu::FillBackground(int y0, int y1, int alpha)
{
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const uint8_t column = SkinGrey(kIconColumnGrey), rest = SkinGrey(kItemGrey);
    // The range is cut to the canvas because items in flight may lie partly above or below it.
    for (int y = std::max(y0, 0); y < std::min(y1, H); ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        for (int x = 0; x < W; ++x) {
            const bool inColumn = x >= m_nAreaLeft && x < m_nAreaLeft + m_nIconColumn;
            const uint8_t g = inColumn ? column : rest;
            row[x] = CPixel8{g, g, g, uint8_t(alpha)};
        }
    }
}

void CSMenu::DrawItem(SPRITE_MENU_ITEM* item, int top, bool fill, int alpha, bool clip)
{
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    // In flight an item brings its own background, at alpha 239 for a full 255. At rest the
    // background is already there, and items scrolled out of the area are skipped.
    if (fill)
        FillBackground(top, top + item->height, alpha * 15 / 16);
    else if (top + item->height <= m_nAreaTop || top >= m_nAreaTop + m_nVisibleHeight)
        return;
    // The area is one pixel smaller on each side, so that scrolled items don't paint over the
    // frame.
    const wxRect area = clip ? wxRect(m_nAreaLeft + 1, m_nAreaTop + 1, m_nAreaWidth - 2, m_nVisibleHeight - 2)
                             : wxRect(0, 0, W, H);
    if (area.width <= 0 || area.height <= 0)
        return;
    const CPixel8 colour = g_App.m_Skin.GetColor(item->enabled ? kTextColour : kDisabledColour);

    if (item->kind == wxITEM_SEPARATOR) {
        const int y = top + item->height / 2;
        // The line is written straight to a canvas row, so this test is what keeps y within the
        // canvas.
        if (y < area.y || y >= area.y + area.height)
            return;
        const uint8_t g = SkinGrey(kDisabledColour);
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        // Setting every second pixel makes a dotted line.
        for (int x = 0; x < W; x += 2) {
            if (x >= area.x && x < area.x + area.width)
                row[x] = CPixel8{g, g, g, uint8_t(kSeparatorAlpha)};
        }
        return;
    }

    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    // The check mark replaces the item's own icon, and is blended like text so that it takes the
    // item's colour.
    const CQuorinImage8* mark = item->checked && cells.size() > size_t(kCheckCell) ? cells[kCheckCell] : nullptr;
    const CQuorinImage8* icon = mark ? mark : item->icon.GetBuffer() ? &item->icon : nullptr;
    if (icon) {
        // An icon of 16 in a column of 20 starts at (20 - 16 - 2) / 2 + 2 = 3.
        const int x = (m_nIconColumn - int(icon->m_nWidth) - 2) / 2 + 2;
        const int y = top + (item->height - int(icon->m_nHeight)) / 2;
        if (mark)
            CBasicImageResource::BlendText(&m_canvas, mark, x, y, colour, area);
        else
            CBasicImageResource::BlendImage(&m_canvas, icon, x, y, true, area,
                                            item->enabled ? 256 : kDisabledIconAlpha);
    }
    if (item->textBmp.GetBuffer())
        CBasicImageResource::BlendText(&m_canvas, &item->textBmp, m_nIconColumn + kTextX,
                                       top + (item->height - int(item->textBmp.m_nHeight)) / 2, colour, area);
    if (item->shortcutBmp.GetBuffer())
        CBasicImageResource::BlendText(&m_canvas, &item->shortcutBmp,
                                       W - kShortcutFromRight - int(item->shortcutBmp.m_nWidth),
                                       top + (item->height - int(item->shortcutBmp.m_nHeight)) / 2, colour, area);
}

void CSMenu::DrawAnimation()
{
    const bool opening = m_nAnimFlags == kOpening;
    bool ended = false;
    // With animation switched off, opening is finished at once, and closing goes straight to the
    // message at the end.
    if (!g_bAnimation) {
        if (opening) {
            m_nAlpha = 255;
            m_nAnimFlags = kStill;
            m_bRedrawAll = true;
            return;
        }
        m_nAlpha = 0;
        ended = true;
    } else if (opening && m_nAlpha == 255) {
        m_nAnimFlags = kStill;
        m_bRedrawAll = true;
        return;
    } else if (!opening && m_nAlpha == 0) {
        ended = true;
    }

    if (!ended) {
        std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
        const int H = int(m_canvas.m_nHeight);
        for (size_t i = 0; i < m_items.size(); ++i) {
            SPRITE_MENU_ITEM& item = *m_items[i];
            // Each frame covers two thirds of the remaining way: 184 moves over 142 and 128 to 123
            // for a place at 121. There it stops, being within 3; the still drawing then uses the
            // exact place.
            if (std::abs(item.animTop - item.top) > kAnimSettled)
                item.animTop = (item.animTop + 2 * item.top) / 3;
            if (item.animTop + item.height <= 0 || item.animTop >= H)
                continue;
            const bool dimmed = m_nAnimFlags == kClosingChosen && int(i) != m_nClicked;
            DrawItem(&item, item.animTop, true, dimmed ? kChosenOthersAlpha : 255, false);
        }
        int alpha = m_nAlpha;
        // A menu with a single item skips the fade: it is fully opaque, or gone, after one step.
        if (m_items.size() == 1)
            alpha = opening ? 255 : 0;
        // Opening runs 64, 159, 207, 231, 255. The sum test makes the last jump, because halving
        // with integers would stop short of 255. Closing runs 255, 191, 127, 63, 0.
        if (opening)
            alpha = alpha + 255 > kOpenedSum ? 255 : (alpha + 255) / 2;
        else
            alpha = alpha >= kFadeLast ? alpha - kFadeStep : 0;
        m_nAlpha = alpha;
        UpdateRectangle(wxRect(), true);
        return;
    }
    // The fade is over: the GUI thread finishes the close.
    PostMessage(SMES_MENU_CLOSED, m_nAnimFlags == kClosingChosen ? 1 : 0, 0, this);
    m_nAnimFlags = kStill;
}

bool CSMenu::RenderBaseLayer(unsigned)
{
    if (!m_canvas.GetBuffer())
        return false;
    if (m_nAnimFlags != kStill) {
        DrawAnimation();
        // An opening that has just ended goes on to draw the still menu in this same pass.
        if (m_nAnimFlags != kStill)
            return true;
    }
    if (!m_bVisible)
        return true;

    // The highlight glides to its target, each frame two thirds of the way.
    auto glide = [](int& current, int target) {
        // The snap is needed because integer division stalls: towards 60 the steps are 40, 53, 57,
        // 59, and from 59 the formula gives 59 again.
        current = std::abs(current - target) <= kGlideSnap ? target : (current + 2 * target) / 3;
    };
    if (m_nCurTagTop != m_nTagTop || m_nCurTagHeight != m_nTagHeight) {
        glide(m_nCurTagTop, m_nTagTop);
        glide(m_nCurTagHeight, m_nTagHeight);
        m_bRedrawAll = true;
    }
    // The tip waits until the highlight has come to rest, and m_nTipShown keeps it from being
    // shown again for the same item on later frames.
    if (m_nCurTagTop == m_nTagTop && m_nCurTagHeight == m_nTagHeight && m_nTagTop >= 0 && m_nHover >= 0
        && m_nTipShown != m_nHover && size_t(m_nHover) < m_items.size() && !m_items[size_t(m_nHover)]->tip.empty()
        && m_pTopWnd) {
        m_nTipShown = m_nHover;
        const wxPoint at = ClientToTop(wxPoint(0, m_nCurTagTop));
        const int right = at.x + m_rect.width;
        const bool leftOf = right > m_pTopWnd->GetCanvasSize().x - kTipRoomRight;
        m_pTopWnd->ShowTipAt(leftOf ? at.x : right, at.y, m_items[size_t(m_nHover)]->tip.c_str(), false, false,
                             leftOf);
    }
    if (!m_bRedrawAll)
        return false;

    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const int areaBottom = m_nAreaTop + m_nVisibleHeight;
    for (int y = 0; y < H; ++y) {
        // Rows outside the area become transparent. Those inside need no clearing, since
        // FillBackground overwrites them.
        if (y < m_nAreaTop || y >= areaBottom)
            std::memset(m_canvas.GetRow(unsigned(y)), 0, size_t(W) * sizeof(CPixel8));
    }
    FillBackground(m_nAreaTop, areaBottom, kBackgroundAlpha);
    // A one-pixel opaque frame around the area.
    for (int y = std::max(m_nAreaTop, 0); y < std::min(areaBottom, H); ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        const bool edgeRow = y == m_nAreaTop || y == areaBottom - 1;
        for (int x = 0; x < W; ++x) {
            // Just the alpha is raised, so the frame stands out from the 240 of the background in
            // the same grey.
            if (edgeRow || x == m_nAreaLeft || x == m_nAreaLeft + m_nAreaWidth - 1)
                row[x].a = 255;
        }
    }
    for (size_t i = 0; i < m_items.size(); ++i)
        DrawItem(m_items[i].get(), GetItemPos(int(i)), false, 255, true);

    const CPixel8 accent = g_App.m_Skin.GetColor(kHighlightColour);
    // The highlight is mixed half and half over the finished items, so texts stay readable beneath
    // it. The first and last columns are left to the frame.
    for (int y = std::max(m_nCurTagTop, 0); y < std::min(m_nCurTagTop + m_nCurTagHeight, H); ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        for (int x = 1; x < W - 1; ++x) {
            row[x].b = uint8_t((row[x].b + accent.b) / 2);
            row[x].g = uint8_t((row[x].g + accent.g) / 2);
            row[x].r = uint8_t((row[x].r + accent.r) / 2);
        }
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

// --- Choosing, hovering and closing (GUI thread) ---

void CSMenu::SetTagPos(int index)
{
    // Moves within the same item end here, so they don't open its sub-menu again or restart its
    // tip.
    if (index == m_nHover)
        return;
    if (m_pTopWnd)
        m_pTopWnd->HideTip();
    {
        wxMutexLocker lock(m_mutex);
        m_nHover = index;
        m_nTipShown = -1;
        // An index outside the items removes the highlight, but leaves an open sub-menu as it is.
        if (index < 0 || size_t(index) >= m_items.size()) {
            m_nHover = -1;
            m_nTagTop = kNoTarget;
            m_nTagHeight = 0;
            m_bRedrawAll = true;
            return;
        }
    }
    SPRITE_MENU_ITEM& item = *m_items[size_t(index)];
    if (item.subMenu) {
        if (m_pOpenSubMenu)
            m_pOpenSubMenu->HideMenu();
        if (m_pTopWnd) {
            // The sub-menu opens just right of this menu, level with its item, and gets the same
            // owner, so its choices are reported to the same place.
            m_pTopWnd->PopupMenu(item.subMenu, ClientToTop(wxPoint(m_rect.width + 1, item.top)), true, true,
                                 m_pOwner);
        }
        m_pOpenSubMenu = item.subMenu;
        m_nSubMenuIndex = index;
    } else if (m_pOpenSubMenu && std::abs(m_nSubMenuIndex - index) > 1) {
        // Moving onto a neighbouring row keeps the sub-menu open, so that
        // the pointer can travel to it.
        m_pOpenSubMenu->HideMenu();
        m_pOpenSubMenu = nullptr;
        m_nSubMenuIndex = -1;
    }
    wxMutexLocker lock(m_mutex);
    if (item.top != m_nTagTop) {
        if (IsChoosable(index)) {
            m_nTagTop = item.top;
            m_nTagHeight = item.height;
        } else {
            // An item that can't be chosen lets the highlight shrink to nothing at its middle: top
            // 101 and height 20 give a target of 111 with height 0.
            m_nTagTop = item.top + item.height / 2;
            m_nTagHeight = 0;
        }
        m_bRedrawAll = true;
    }
}

void CSMenu::ClickMenuItem(int index)
{
    // This also turns away -1, so callers may pass on a failed hit test or an empty hover.
    if (!IsChoosable(index))
        return;
    if (m_items[size_t(index)]->subMenu) {
        SetTagPos(index);
        return;
    }
    // The owner hears of the choice once the closing animation is over.
    EndMenuOnClick(index, true);
    if (m_pTopWnd)
        m_pTopWnd->AddClickWave();
}

void CSMenu::EndMenuOnClick(int index, bool animate)
{
    CSMenu* parent = nullptr;
    CSMenu* sub = nullptr;
    {
        // This runs twice for one choice. The first call, with animate set, notes the item and
        // starts the fade. The second comes from SMES_MENU_CLOSED, ignores index and works with
        // the noted m_nClicked.
        wxMutexLocker lock(m_mutex);
        if (animate) {
            m_nAnimFlags = kClosingChosen;
            m_nClicked = index;
            m_scrollBar.ShowSprite(false);
            for (size_t i = 0; i < m_items.size(); ++i)
                m_items[i]->animTop = m_items[i]->top + kSpread * (int(i) - index);
            return;
        }
        OnClick(m_nClicked);
        parent = m_pParentMenu;
        sub = TakeDown();
    }
    if (parent)
        parent->CancelMenu(false);
    if (sub)
        sub->CancelMenu(false);
}

void CSMenu::CancelMenu(bool animate)
{
    // This also ends the recursion: parent and sub-menu cancel each other, and a menu that is
    // already down returns at once.
    if (!m_bVisible)
        return;
    CSMenu* parent = nullptr;
    CSMenu* sub = nullptr;
    {
        wxMutexLocker lock(m_mutex);
        if (animate) {
            // Just the fade starts here. The links stay until DrawAnimation reports its end and
            // this method runs again without animation.
            m_nAnimFlags = kClosingCancelled;
            m_scrollBar.ShowSprite(false);
        } else {
            m_bEnabled = false;
            m_bRedrawAll = true;
            parent = m_pParentMenu;
            sub = TakeDown();
        }
    }
    if (sub)
        sub->CancelMenu(false);
    if (parent)
        parent->CancelMenu(false);
    if (m_pTopWnd)
        m_pTopWnd->HideTip();
}

CSMenu* CSMenu::TakeDown()
{
    // Hiding also releases the canvas, so the next showing starts clear.
    ShowSprite(false);
    if (m_pTopWnd)
        m_pTopWnd->RemovePopup(this);
    m_nHover = -1;
    // The sub-menu is unlinked here but handed to the caller, which closes it after letting go of
    // the mutex.
    CSMenu* sub = m_pOpenSubMenu;
    m_pOpenSubMenu = nullptr;
    m_nSubMenuIndex = -1;
    return sub;
}

void CSMenu::HideMenu()
{
    // Unlike CancelMenu this works downwards only: the menu and its open sub-menus go, and the
    // parent stays up.
    CSMenu* sub = nullptr;
    {
        wxMutexLocker lock(m_mutex);
        sub = TakeDown();
    }
    if (sub)
        sub->HideMenu();
}

bool CSMenu::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SCROLL_UP:
        ScrollBy(-kArrowStep);
        break;
    case SMES_SCROLL_DOWN:
        ScrollBy(kArrowStep);
        break;
    case SMES_SCROLL_POS:
        // The bar's absolute position becomes a difference, so it passes through the same clamping
        // as the arrows.
        ScrollBy(m_scrollBar.GetPos() - m_nScroll);
        break;
    case SMES_MENU_CLOSED:
        if (mes->wparam == 1)
            EndMenuOnClick(0, false);
        else
            CancelMenu(false);
        break;
    default:
        break;
    }
    return CPopupSprite::ProcessMessage(mes);
}

// --- Pointer and keys ---

wxPoint CSMenu::ToMenu(const CSMenu* other, wxPoint p) const { return other->TopToClient(ClientToTop(p)); }

bool CSMenu::IsAnimating() const
{
    wxMutexLocker lock(m_mutex);
    return m_nAnimFlags != kStill;
}

void CSMenu::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    // Items are not in their places during an animation, so hovering has to wait.
    if (IsAnimating())
        return;
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnMouseMove(child->ParentToClient(p), event);
        return;
    }
    if (!PtOnShowRange(p)) {
        // Outside its own area a sub-menu hands the move to its parent, and a menu without parent
        // offers it to its open sub-menu. Points are converted because each menu has its own
        // coordinates.
        if (m_pParentMenu) {
            m_pParentMenu->OnMouseMove(ToMenu(m_pParentMenu, p), event);
            return;
        }
        if (m_pOpenSubMenu && m_pOpenSubMenu->PtOnShowRange(ToMenu(m_pOpenSubMenu, p))) {
            m_pOpenSubMenu->OnMouseMove(ToMenu(m_pOpenSubMenu, p), event);
            return;
        }
    }
    const int index = GetItemUnderPoint(p);
    // A point on no item keeps the last highlight.
    if (index >= 0)
        SetTagPos(index);
    OnSetCursor(p);
}

void CSMenu::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnLButtonDown(child->ParentToClient(p), event);
        return;
    }
    // The open sub-menu is asked before this menu's own area, so it gets the press where the two
    // overlap.
    if (m_pOpenSubMenu && m_pOpenSubMenu->m_bVisible && m_pOpenSubMenu->PtOnShowRange(ToMenu(m_pOpenSubMenu, p))) {
        m_pOpenSubMenu->OnLButtonDown(ToMenu(m_pOpenSubMenu, p), event);
        return;
    }
    if (PtOnShowRange(p)) {
        ClickMenuItem(GetItemUnderPoint(p));
        return;
    }
    // A press outside climbs to the outermost menu, which alone passes it on.
    if (m_pParentMenu) {
        m_pParentMenu->OnLButtonDown(ToMenu(m_pParentMenu, p), event);
        return;
    }
    PassPressOn(p, false, kLeftPassPauseMs);
}

void CSMenu::OnRButtonDown(wxPoint p, wxMouseEvent&)
{
    if (IsAnimating() || PtOnShowRange(p))
        return;
    // A right click stays a right click for what lies beneath.
    PassPressOn(p, true, kRightPassPauseMs);
}

void CSMenu::PassPressOn(wxPoint p, bool right, int pauseMs)
{
    // The menus must be gone before the press is sent again, or it would meet them once more. The
    // pause that follows blocks the calling thread.
    CancelMenu(false);
    wxMilliSleep(unsigned(pauseMs));
    CRenderWindow* window = m_pTopWnd;
    if (!window)
        return;
    if (IRenderWindowHost* host = window->GetHost()) {
        const wxPoint client = window->MapToClient(ClientToTop(p));
        // The motion is queued ahead of the press, so that what lies beneath learns of the pointer
        // before the button goes down.
        host->QueuePointerEvent(wxEVT_MOTION, client);
        host->QueuePointerEvent(right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, client);
    }
    window->ResetUpdate();
}

void CSMenu::OnMouseWheel(wxPoint, short delta)
{
    // One wheel event scrolls by the height of an ordinary item, whatever the size of delta; 0
    // counts as downwards.
    ScrollBy(delta <= 0 ? kWheelStep : -kWheelStep);
}

bool CSMenu::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return true;
    if (IsChoosable(GetItemUnderPoint(p)))
        host->SetStockCursor(wxCURSOR_HAND);
    else
        host->SetArrowCursor();
    return true;
}

void CSMenu::OnLossMouseCapture()
{
    // During an animation the loss is ignored, so that a running fade is not cut short.
    if (!IsAnimating())
        CancelMenu(false);
}

void CSMenu::OnMenuBarPopup(wxMenuEvent&) { CancelMenu(false); }

int CSMenu::FindChoosable(int from, int step) const
{
    const int n = int(m_items.size());
    for (int k = 0; k < n; ++k) {
        // The second modulo is needed because % keeps the sign: with 5 items, -1 becomes 4 and 5
        // becomes 0. The search wraps around and tries each item once; an empty menu skips the
        // loop, so there is no division by zero.
        const int i = ((from + step * k) % n + n) % n;
        if (IsChoosable(i))
            return i;
    }
    return -1;
}

void CSMenu::CheckHotkeys(int key)
{
    // The innermost menu is searched first, so its letters win over equal ones in its parents.
    // Just the first character counts, without regard to case.
    for (CSMenu* menu = this; menu; menu = menu->m_pParentMenu) {
        for (size_t i = 0; i < menu->m_items.size(); ++i) {
            const std::wstring& letter = menu->m_items[i]->letter;
            if (!letter.empty() && menu->IsChoosable(int(i))
                && std::towupper(wint_t(letter[0])) == std::towupper(wint_t(key))) {
                menu->ClickMenuItem(int(i));
                return;
            }
        }
    }
}

void CSMenu::OnKeyDown(wxKeyEvent& event)
{
    const int last = int(m_items.size()) - 1;
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
        ClickMenuItem(m_nHover);
        break;
    case WXK_ESCAPE:
        CancelMenu(true);
        break;
    case WXK_DOWN:
        // Without a highlight m_nHover is -1, so the search starts at the first item.
        SetTagPos(FindChoosable(m_nHover + 1, 1));
        break;
    case WXK_HOME:
        SetTagPos(FindChoosable(0, 1));
        break;
    case WXK_UP:
        // From the first item this passes -1, which FindChoosable wraps to the last.
        SetTagPos(FindChoosable(m_nHover < 0 ? last : m_nHover - 1, -1));
        break;
    case WXK_END:
        SetTagPos(FindChoosable(last, -1));
        break;
    default:
        CheckHotkeys(event.GetKeyCode());
        break;
    }
}

bool CSMenu::OnCreate()
{
    // The height of 100 is provisional; ShowMe gives the bar its real place and size.
    if (!m_scrollBar.Create(this, nullptr, kScrollBarID, wxRect(0, 0, CSScrollBar::kThickness, 100), kScrollBarZ))
        return false;
    m_scrollBar.ShowSprite(false);
    wxMutexLocker lock(m_mutex);
    // The search keeps the bar from being listed twice among the children.
    if (std::find(m_children.begin(), m_children.end(), &m_scrollBar) == m_children.end())
        m_children.push_back(&m_scrollBar);
    return true;
}

// --- The native menu bar ---

wxMenu* CSMenu::ConvertToWxMenu(CMessageSprite* owner, std::map<int, CSMenu*>& sources)
{
    // The caller receives the new menu; those made for sub-menus pass to it through AppendSubMenu.
    // The sources map leads from a native id back to the menu that holds the item.
    auto* menu = new wxMenu(wxString(m_strTitle));
    for (const auto& item : m_items) {
        if (item->kind == wxITEM_SEPARATOR) {
            menu->AppendSeparator();
            continue;
        }
        // An item without id gets one of the toolkit's; it never comes back
        // as a command of this menu.
        const int id = item->id ? int(item->id) : int(wxID_ANY);
        // Kinds other than check and radio become normal items, as wxWidgets allows Check just on
        // checkable ones.
        const wxItemKind kind = item->kind == wxITEM_CHECK || item->kind == wxITEM_RADIO
                                    ? wxItemKind(item->kind)
                                    : wxITEM_NORMAL;
        wxMenuItem* native;
        if (item->subMenu)
            native = menu->AppendSubMenu(item->subMenu->ConvertToWxMenu(owner, sources), wxString(item->text));
        else
            native = menu->Append(id, wxString(item->text), wxString(), kind);
        if (kind != wxITEM_NORMAL && !item->subMenu)
            native->Check(item->checked);
        native->Enable(item->enabled);
        // Items without an id of their own are left out, so a command from them finds no source
        // menu.
        if (!item->subMenu && item->id)
            sources[native->GetId()] = this;
    }
    if (owner)
        m_pOwner = owner;
    return menu;
}
