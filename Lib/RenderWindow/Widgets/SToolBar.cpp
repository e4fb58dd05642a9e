/*
 * Builds a bar of icon buttons from a list of items and relays their clicks. AddItem fills the
 * list, Create makes a button for each item and loads the icons, and MoveSprite lays the buttons
 * out, so the calls belong in that order. The items keep pointers to the buttons, which
 * ProcessMessage uses to recognise a click's sender.
 */
#include "SToolBar.h"

#include <algorithm>
#include <new>

#include "BasicImageResource.h"
#include "QuorinMemory.h"
#include "SButton.h"

void CSToolBar::AddItem(int id, const wchar_t* caption, const wchar_t* tip, bool checkStyle, bool gapBefore)
{
    // Further items are dropped silently. The constructor reserved this many, so adding does not
    // reallocate the list.
    if (m_items.size() >= kMaxItems)
        return;
    _TOOLBAR_ITEM_ item;
    item.id = id;
    if (caption)
        sscpy(item.caption, 16, caption);
    if (tip)
        sscpy(item.tip, 128, tip);
    item.checkStyle = checkStyle;
    item.gapBefore = gapBefore;
    m_items.push_back(item);
}

bool CSToolBar::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z,
                       const wchar_t* stripFile)
{
    if (!CSprite::Create(parent, window, id, rect, z))
        return false;
    const wxString file(stripFile ? stripFile : L"");
    m_strip.Free();
    if (!m_strip.Create(CBasicImageResource::GetSkinPath(file).wc_str(), kCellWidth)
        && !m_strip.Create(CBasicImageResource::GetResourcePath(file).wc_str(), kCellWidth))
        return false;
    for (_TOOLBAR_ITEM_& item : m_items) {
        if (!item.button) {
            item.button = new (std::nothrow) CSButton;
            if (!item.button)
                return false;
            item.button->m_bAutoDelete = true;
        }
        CSButton* b = item.button;
        // The button's id is one above the item's, so item 0 gets button id 1.
        if (!b->Create(this, nullptr, unsigned(item.id + 1), wxRect(0, 0, 20, 20), 1,
                       item.caption[0] ? item.caption : nullptr, nullptr, true)) {
            // The pointer is cleared with the deletion because layout and message handling test
            // it. Buttons made earlier remain.
            delete b;
            item.button = nullptr;
            return false;
        }
        // An id beyond the strip gets no icon.
        if (item.id >= 0 && size_t(item.id) < m_strip.m_images.size() && m_strip.m_images[size_t(item.id)]->GetBuffer())
            b->SetIcon(m_strip.m_images[size_t(item.id)]);
        b->m_bCheckStyle = item.checkStyle;
        sscpy(b->m_szTip, CSButton::kTipCapacity, item.tip);
        m_children.push_back(b);
    }
    return true;
}

// A square bar counts as vertical. At 200 by 28, three items with a gap before the second start at
// 0, 38 and 66, and the total is 94. GetTotalSize(28) gives the same length and must keep to the
// same rule.
void CSToolBar::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    const bool horizontal = h < w;
    const int side = horizontal ? h : w;
    int pos = 0;
    for (const _TOOLBAR_ITEM_& item : m_items) {
        if (item.gapBefore)
            pos += kGap;
        if (item.button) {
            if (horizontal)
                item.button->MoveSprite(pos, 0, side, side);
            else
                item.button->MoveSprite(0, pos, side, side);
        }
        pos += side;
    }
    m_nTotalLength = pos;
}

int CSToolBar::GetTotalSize(int buttonSize) const
{
    int total = 0;
    for (const _TOOLBAR_ITEM_& item : m_items)
        total += buttonSize + (item.gapBefore ? kGap : 0);
    return total;
}

void CSToolBar::Free(bool all)
{
    // This drops the button pointers without deleting the buttons, which belong to the bar as
    // children.
    m_items.clear();
    m_strip.Free();
    CSprite::Free(all);
}

bool CSToolBar::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON) {
        const bool fromButton = std::any_of(m_items.begin(), m_items.end(), [&](const _TOOLBAR_ITEM_& item) {
            return item.button && static_cast<CMessageSprite*>(item.button) == mes->sender;
        });
        // The bar's id goes above bit 16 and the button's wparam below: bar 5 and wparam 3 give
        // 327683.
        if (fromButton)
            PostToParent(SMES_BUTTON, (uint64_t(m_nID) << 16) + mes->wparam, 0, this);
    }
    return CMessageSprite::ProcessMessage(mes);
}
