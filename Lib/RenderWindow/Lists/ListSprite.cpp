/*
 * Keeps the list's items, lays them out in a grid, scrolls them and holds their selection.
 * CaculateItemSize gives each item its target place in m_ptLayout; ProcessAnimation then walks
 * m_ptCurrent toward it frame by frame, and hit tests go by that moving place. Positions are in
 * content coordinates, so the scroll offset is subtracted to get a place on the canvas. After the
 * content height or offset changes, UpdateScrollBar must follow to clamp the offset and show or
 * hide the bar. m_mutex guards the items and must be recursive, since ResetList holds it while
 * Free locks it again.
 */
#include "ListSprite.h"

#include <algorithm>
#include <new>

#include "QuorinMemory.h"
#include "HelpLoaderLocks.h"

namespace {

constexpr int kScrollBarZ = 3;
// Scroll-arrow step.
constexpr int kArrowStep = 4;

// Item size, picture size and crop of each show mode; a width of 0 stands
// for the list's width less 2.
struct SHOW_MODE_LOOK {
    int mode;
    int width;
    int height;
    int thumbnail;
    bool crop;
};
constexpr SHOW_MODE_LOOK kShowModes[] = {
    {CListSprite::kModeRows, 0, 20, 0, false},
    {CListSprite::kModeTiles, 240, 60, 50, true},
    {CListSprite::kModeThumbs, 110, 130, 100, true},
    {CListSprite::kModeLarge, 210, 230, 200, false},
};

const SHOW_MODE_LOOK* FindShowMode(int mode)
{
    for (const SHOW_MODE_LOOK& look : kShowModes) {
        if (look.mode == mode)
            return &look;
    }
    // For an unknown mode CaculateItemSize keeps the former item size and ThumbnailSize gives 0.
    return nullptr;
}

} // namespace

CListSprite::CListSprite()
{
    m_nIdleAlpha = 255;
    m_nHoverAlpha = 255;
    m_nAlpha = 255;
}

CListSprite::~CListSprite() { CListSprite::Free(false); }

CListItem* CListSprite::NewItem() { return new (std::nothrow) CListItem; }

int CListSprite::AddItem(const wchar_t* name, const CQuorinImage8* image, unsigned value)
{
    // The item is built and its picture copied before the lock is taken, so the render thread does
    // not wait for the copy, and a failure leaves the list untouched.
    CListItem* item = NewItem();
    if (!item)
        return -1;
    sscpy(item->m_szName, CListItem::kNameSize, name);
    item->m_nValue = value;
    if (image && !item->m_image.DuplicateFrom(image)) {
        delete item;
        return -1;
    }
    wxMutexLocker lock(m_mutex);
    m_items.push_back(item);
    return int(m_items.size()) - 1;
}

void CListSprite::Free(bool all)
{
    {
        wxMutexLocker lock(m_mutex);
        for (CListItem* item : m_items) {
            item->Free();
            delete item;
        }
        m_items.clear();
        // Both are indexes into m_items and mean nothing once it is empty.
        m_nHover = -1;
        m_nLastClicked = -1;
    }
    if (all)
        CMoveOverSprite::Free(true);
}

void CListSprite::ResetList()
{
    {
        wxMutexLocker lock(m_mutex);
        // The sprite's mutex comes first and the loader locks second, the same order as in
        // drawing, where GetThumbnail takes image locks under the mutex. Reversing it could
        // deadlock.
        CHelpLoaderLocks locks;
        Free(false);
    }
    m_nScrollY = 0;
    m_bRedrawAll = true;
}

void CListSprite::SetShowMode(int mode)
{
    m_nShowMode = mode;
    CaculateItemSize(false);
    {
        wxMutexLocker lock(m_mutex);
        for (CListItem* item : m_items) {
            // The name's font size and cut width and the thumbnail's size depend on the mode, so
            // both pictures are dropped and made again at the next draw.
            item->m_nameBmp.Free();
            item->m_thumbCache.Free();
        }
    }
    m_nScrollY = 0;
    UpdateScrollBar();
    m_bRedrawAll = true;
}

void CListSprite::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_scrollBar.MoveSprite(w - CSScrollBar::kThickness, 0, CSScrollBar::kThickness, h);
    // Reset before the layout, whose UpdateScrollBar call reads the offset.
    m_nScrollY = 0;
    CaculateItemSize(false);
}

bool CListSprite::OnCreate()
{
    if (!m_scrollBar.Create(this, nullptr, kScrollBarId, wxRect(0, 0, CSScrollBar::kThickness, 100), kScrollBarZ))
        return false;
    m_scrollBar.ShowSprite(false);
    m_children.push_back(&m_scrollBar);
    return CMoveOverSprite::OnCreate();
}

int CListSprite::ThumbnailSize() const
{
    const SHOW_MODE_LOOK* look = FindShowMode(m_nShowMode);
    return look ? look->thumbnail : 0;
}

void CListSprite::CaculateItemSize(bool snap)
{
    {
        wxMutexLocker lock(m_mutex);
        if (const SHOW_MODE_LOOK* look = FindShowMode(m_nShowMode)) {
            m_nItemWidth = look->width ? look->width : std::max(m_rect.width - 2, 1);
            m_nItemHeight = look->height;
        }
        const int w = m_nItemWidth, h = m_nItemHeight;
        // The extra 10 lets the last column overhang the list by up to 10 pixels: at item width
        // 110 a list 540 wide gets 550 / 110 = 5 columns.
        m_nColumns = w > 0 ? std::max((m_rect.width + 10) / w, 1) : 1;
        const int n = int(m_items.size());
        // Rounds up to whole rows: 11 items in 5 columns make (11 + 4) / 5 = 3 rows, 390 pixels at
        // height 130.
        m_nContentHeight = h * ((n + m_nColumns - 1) / m_nColumns);
        for (int i = 0; i < n; ++i) {
            CListItem* item = m_items[size_t(i)];
            // Filled row by row: item 7 of 5 columns at 110 x 130 goes to column 2, row 1, which
            // is (220, 130).
            item->m_ptLayout = wxPoint(w * (i % m_nColumns), (i / m_nColumns) * h);
            item->m_size = wxSize(w, h);
            if (snap)
                item->m_ptCurrent = item->m_ptLayout;
        }
        // The frames are made again at the item size at the next draw.
        m_selFrame.Free();
    }
    UpdateScrollBar();
}

void CListSprite::UpdateScrollBar()
{
    const int view = ViewHeight();
    const int content = m_nContentHeight;
    // The lower bound is applied last, so content shorter than the view gives 0 and not a negative
    // offset. With content 390 and view 300, an offset of 120 becomes 90. Callers may therefore
    // store an unclamped offset and then call this.
    int offset = std::min(int(m_nScrollY), content - view);
    offset = std::max(offset, 0);
    m_nScrollY = offset;
    if (view >= content) {
        m_scrollBar.ShowSprite(false);
        return;
    }
    m_scrollBar.ShowSprite(true);
    m_scrollBar.UpdateScrollBar(offset, 0, content, view);
}

int CListSprite::GetItemCount() const
{
    wxMutexLocker lock(m_mutex);
    return int(m_items.size());
}

CListItem* CListSprite::GetItem(int index) const
{
    wxMutexLocker lock(m_mutex);
    return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)] : nullptr;
}

wxRect CListSprite::GetRubberBand() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcBand;
}

void CListSprite::SelectItem(int index, int mode)
{
    if (!m_bMultipleSelection)
        mode = kSelectOnly;
    CListItem* reported = nullptr;
    {
        wxMutexLocker lock(m_mutex);
        const int n = int(m_items.size());
        const bool valid = index >= 0 && index < n;
        auto select = [this](int i) {
            CListItem* item = m_items[size_t(i)];
            item->m_bSelected = true;
            item->m_bDirty = true;
        };
        switch (mode) {
        case kSelectOnly:
            // Choosing an already selected item keeps the whole selection and posts no message;
            // kSelectAgain enters below this test.
            if (valid && m_items[size_t(index)]->m_bSelected)
                return;
            [[fallthrough]];
        case kSelectAgain:
            for (CListItem* item : m_items)
                item->m_bSelected = false;
            // The items just deselected are not marked dirty one by one; the full redraw covers
            // them. An invalid index thus clears the selection.
            m_bRedrawAll = true;
            if (valid)
                select(index);
            break;
        case kSelectRange: {
            if (!valid)
                break;
            int first = -1;
            for (int i = 0; i < n && first < 0; ++i) {
                if (m_items[size_t(i)]->m_bSelected)
                    first = i;
            }
            int last = index;
            // With items 2 and 9 selected, index 5 selects 2 to 5. With only 9 selected, it
            // selects 5 to 9. With nothing selected, it selects 5 alone.
            if (first >= 0 && first < index) {
                // From the first selected item down to the index.
            } else {
                first = index;
                for (int i = index + 1; i < n; ++i) {
                    if (m_items[size_t(i)]->m_bSelected) {
                        last = i;
                        break;
                    }
                }
            }
            for (int i = first; i <= last; ++i)
                select(i);
            break;
        }
        case kSelectToggle:
            if (valid) {
                CListItem* item = m_items[size_t(index)];
                item->m_bSelected = !item->m_bSelected;
                item->m_bDirty = true;
            }
            break;
        default:
            break;
        }
        reported = valid ? m_items[size_t(index)] : nullptr;
    }
    // Posted after the lock is released. An invalid index goes out with a null item, and the cast
    // through int64_t keeps -1 recoverable from the unsigned value.
    PostToParent(SMES_LIST_SELECT, uint64_t(int64_t(index)), reinterpret_cast<long long>(reported), this);
}

int CListSprite::GetFirstSel() const
{
    wxMutexLocker lock(m_mutex);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_bSelected)
            return int(i);
    }
    return -1;
}

CListItem* CListSprite::GetNextSelItem(const CListItem* after) const
{
    wxMutexLocker lock(m_mutex);
    // Compares addresses only, so `after` is not dereferenced here.
    auto it = std::find(m_items.begin(), m_items.end(), after);
    it = it == m_items.end() ? m_items.begin() : it + 1;
    it = std::find_if(it, m_items.end(), [](const CListItem* item) { return item->m_bSelected; });
    return it == m_items.end() ? nullptr : *it;
}

int CListSprite::GetItemUnderPoint(wxPoint p) const
{
    wxMutexLocker lock(m_mutex);
    const int scroll = m_nScrollY;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CListItem* item = m_items[i];
        wxRect r(item->m_ptCurrent - wxPoint(0, scroll), item->m_size);
        // A 110 x 130 item answers only in its inner 100 x 120, which leaves dead strips between
        // neighbours.
        r.Deflate(kHitMargin);
        if (r.Contains(p))
            return int(i);
    }
    return -1;
}

void CListSprite::EnsureItemVisible(int index)
{
    int y;
    {
        wxMutexLocker lock(m_mutex);
        if (index < 0 || index >= int(m_items.size()))
            return;
        y = m_items[size_t(index)]->m_ptLayout.y;
    }
    const int view = ViewHeight();
    const int before = m_nScrollY;
    int offset = before;
    if (y < offset)
        offset = y;
    // Scrolls just far enough: with view 300, item height 130 and offset 0, an item at y 260 lies
    // below 170, so the offset becomes 260 + 130 - 300 = 90.
    if (y > offset + view - m_nItemHeight)
        offset = y + m_nItemHeight - view;
    offset = std::max(std::min(offset, m_nContentHeight - view), 0);
    if (offset != before) {
        m_nScrollY = offset;
        m_bRedrawAll = true;
        UpdateScrollBar();
    }
}

void CListSprite::Sort()
{
    {
        wxMutexLocker lock(m_mutex);
        if (m_items.size() < 2)
            return;
        std::stable_sort(m_items.begin(), m_items.end(), [](const CListItem* a, const CListItem* b) {
            return WideCompareNoCase(a->m_szName, b->m_szName) < 0;
        });
    }
    // Places follow from the index, so the new order needs a new layout.
    CaculateItemSize(true);
    m_bRedrawAll = true;
}

// Takes no lock itself; the caller must hold the mutex. RenderBaseLayer runs it before it draws.
int CListSprite::ProcessAnimation()
{
    int moved = 0;
    const int scroll = m_nScrollY;
    for (CListItem* item : m_items) {
        wxPoint& c = item->m_ptCurrent;
        const wxPoint t = item->m_ptLayout;
        if (c == t)
            continue;
        UpdateRectangle(wxRect(c - wxPoint(0, scroll), item->m_size), true);
        // Glides only while both axes are at least 3 pixels off; an item moving along a single row
        // or column jumps at once. Each step covers 8 / (r + 11) of the way: from 0 to 220 it
        // reaches 160 for r = 0 and 88 for r = 9.
        if (std::abs(c.x - t.x) >= 3 && std::abs(c.y - t.y) >= 3) {
            const int r = int(m_random() % 10);
            c.x = ((r + 3) * c.x + 8 * t.x) / (r + 11);
            c.y = ((r + 3) * c.y + 8 * t.y) / (r + 11);
        } else {
            c = t;
        }
        item->m_bDirty = true;
        ++moved;
    }
    return moved;
}

bool CListSprite::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->sender == &m_scrollBar
        && m_scrollBar.ApplyToOffset(mes->code, m_nScrollY, kArrowStep, m_nContentHeight - ViewHeight())) {
        m_bRedrawAll = true;
        UpdateScrollBar();
    }
    // The base class gets the message whether or not it scrolled the list.
    return CMoveOverSprite::ProcessMessage(mes);
}
