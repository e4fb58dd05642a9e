// The list view without drawing: the layout of the four show modes, the
// glide of items to their places, selection by mode, clicks, rubber band and
// drag scrolling, keys, scrolling, the hover fade and its messages, scaled
// thumbnails and resetting. Drawing needs rendered names: ListWindowTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ListSprite.h"
#include "SkinnedWindowTest.h"

namespace {

// The list with its hover fade opened for tests; it records the messages it
// sends itself.
class TestList : public CListSprite {
public:
    using CListSprite::UpdateMouseOverAlpha;
    bool ProcessMessage(SpriteMesPtr mes) override
    {
        if (mes->code == SMES_LIST_HOVER)
            hovers.push_back(*mes);
        return CListSprite::ProcessMessage(mes);
    }
    std::vector<SPRITE_MES> hovers;
};

class ListSpriteTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, list, 5));
        list.MoveSprite(0, 0, 600, 400);
    }
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(list.AddItem((L"Item " + std::to_wstring(100 + i)).c_str(), nullptr, unsigned(i)), i);
        list.CaculateItemSize(true);
    }
    std::vector<SPRITE_MES> Take(unsigned code)
    {
        DeliverAll(host, window);
        return TakeReceived(owner, code);
    }
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->m_bSelected)
                out.push_back(i);
        return out;
    }
    // The centre of item i in the list's coordinates (mode 3, snapped).
    wxPoint Centre(int i) const
    {
        const CListItem* item = list.GetItem(i);
        return item->m_ptCurrent + wxPoint(item->m_size.x / 2, item->m_size.y / 2 - list.GetScrollOffset());
    }
    static wxMouseEvent Mouse(bool shift = false, bool control = false)
    {
        wxMouseEvent e(wxEVT_LEFT_DOWN);
        e.m_shiftDown = shift;
        e.m_controlDown = control;
        return e;
    }
    void Click(wxPoint p, bool shift = false, bool control = false)
    {
        wxMouseEvent e = Mouse(shift, control);
        list.OnMouseMove(p, e);
        list.OnLButtonDown(p, e);
        list.OnLButtonUp(p, e);
    }
    void Key(int code, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        e.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        list.OnKeyDown(e);
    }

    RecordingSprite owner;
    TestList list;
};

std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

} // namespace

TEST_F(ListSpriteTest, ShowModesLayTheItemsOut)
{
    Fill(11);
    const struct {
        int mode;
        wxSize item;
        int columns;
        int content;
        wxPoint seventh; // where item 7 belongs
        bool bar;
    } modes[] = {
        {1, {598, 20}, 1, 220, {0, 140}, false},
        {2, {240, 60}, 2, 360, {240, 180}, false},
        {3, {110, 130}, 5, 390, {220, 130}, false},
        {4, {210, 230}, 2, 1380, {210, 690}, true},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        list.SetShowMode(m.mode);
        EXPECT_EQ(list.GetItemSize(), m.item);
        EXPECT_EQ(list.GetColumns(), m.columns);
        EXPECT_EQ(list.GetContentHeight(), m.content);
        EXPECT_EQ(list.GetItem(7)->m_ptLayout, m.seventh);
        EXPECT_EQ(list.GetItem(7)->m_size, m.item);
        EXPECT_EQ(list.m_scrollBar.m_bVisible, m.bar);
    }
    EXPECT_EQ(list.m_scrollBar.m_rect, wxRect(600 - 17, 0, 17, 400));
    EXPECT_EQ(list.m_scrollBar.m_nMax, 1380);
    EXPECT_EQ(list.m_scrollBar.m_nPage, 400);
    // An unknown mode keeps the size; a list narrower than an item has one
    // column.
    list.SetShowMode(9);
    EXPECT_EQ(list.GetItemSize(), wxSize(210, 230));
    list.SetShowMode(3);
    list.MoveSprite(0, 0, 99, 400);
    EXPECT_EQ(list.GetColumns(), 1);
    EXPECT_EQ(list.GetContentHeight(), 11 * 130);
}

TEST_F(ListSpriteTest, NewItemsWaitOutOfSightAndGlideToTheirPlaces)
{
    ASSERT_EQ(list.AddItem(L"One", nullptr, 0), 0);
    ASSERT_EQ(list.AddItem(L"Two", nullptr, 0), 1);
    ASSERT_EQ(list.AddItem(L"Three", nullptr, 0), 2);
    CListItem* a = list.GetItem(0);
    EXPECT_EQ(a->m_ptCurrent, wxPoint(-100, -100));
    list.SetShowMode(3);
    EXPECT_EQ(a->m_ptCurrent, wxPoint(-100, -100));
    CListItem* b = list.GetItem(1);
    CListItem* c = list.GetItem(2);
    // One glides from far away; one moves along its row only (jumps); one is
    // within 3 pixels on an axis (jumps).
    a->m_ptLayout = wxPoint(220, 130);
    b->m_ptCurrent = wxPoint(0, 130);
    b->m_ptLayout = wxPoint(330, 130);
    c->m_ptCurrent = wxPoint(0, 0);
    c->m_ptLayout = wxPoint(110, 2);
    a->m_bDirty = b->m_bDirty = c->m_bDirty = false;
    EXPECT_EQ(list.ProcessAnimation(), 3);
    EXPECT_EQ(b->m_ptCurrent, wxPoint(330, 130));
    EXPECT_EQ(c->m_ptCurrent, wxPoint(110, 2));
    EXPECT_TRUE(a->m_bDirty && b->m_bDirty && c->m_bDirty);
    // From (-100, -100) toward (220, 130) with the random step r = 0..9:
    // ((r + 3) x current + 8 x target) / (r + 11), worked out by hand.
    const wxPoint steps[] = {{132, 67}, {113, 53}, {96, 41}, {82, 31}, {70, 22},
                             {60, 15},  {50, 8},   {42, 2},  {34, -3}, {28, -8}};
    EXPECT_NE(std::find(std::begin(steps), std::end(steps), a->m_ptCurrent), std::end(steps))
        << a->m_ptCurrent.x << ", " << a->m_ptCurrent.y;
    // It arrives; then nothing moves.
    for (int frame = 0; frame < 100 && a->m_ptCurrent != a->m_ptLayout; ++frame)
        list.ProcessAnimation();
    EXPECT_EQ(a->m_ptCurrent, wxPoint(220, 130));
    EXPECT_EQ(list.ProcessAnimation(), 0);
}

TEST_F(ListSpriteTest, SelectionModes)
{
    Fill(12);
    const struct {
        std::vector<int> before;
        int index;
        int mode;
        std::vector<int> after;
    } cases[] = {
        {{2}, 7, CListSprite::kSelectRange, Range(2, 7)},
        {{9}, 7, CListSprite::kSelectRange, Range(7, 9)},
        {{9, 11}, 7, CListSprite::kSelectRange, {7, 8, 9, 11}},
        {{}, 7, CListSprite::kSelectRange, {7}},
        {{3}, 20, CListSprite::kSelectRange, {3}},
        {{3, 5}, 5, CListSprite::kSelectToggle, {3}},
        {{3}, 5, CListSprite::kSelectToggle, {3, 5}},
        {{3, 5}, 8, CListSprite::kSelectOnly, {8}},
        {{3, 5}, -1, CListSprite::kSelectOnly, {}},
        {{3, 5}, 5, CListSprite::kSelectAgain, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " mode " << c.mode);
        list.SelectItem(-1, CListSprite::kSelectOnly);
        for (int i : c.before)
            list.SelectItem(i, CListSprite::kSelectToggle);
        Take(SMES_LIST_SELECT);
        list.SelectItem(c.index, c.mode);
        EXPECT_EQ(Selected(), c.after);
        const auto messages = Take(SMES_LIST_SELECT);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(int64_t(messages[0].wparam), c.index);
        EXPECT_EQ(reinterpret_cast<CListItem*>(messages[0].lparam), list.GetItem(c.index));
        EXPECT_EQ(messages[0].sender, &list);
    }
    // Selecting an item that is selected already, plainly: nothing at all.
    list.SelectItem(-1, CListSprite::kSelectOnly);
    list.SelectItem(3, CListSprite::kSelectToggle);
    list.SelectItem(5, CListSprite::kSelectToggle);
    Take(SMES_LIST_SELECT);
    list.SelectItem(5, CListSprite::kSelectOnly);
    EXPECT_TRUE(Take(SMES_LIST_SELECT).empty());
    EXPECT_EQ(Selected(), (std::vector<int>{3, 5}));
    EXPECT_EQ(list.GetFirstSel(), 3);
    EXPECT_EQ(list.GetNextSelItem(nullptr), list.GetItem(3));
    EXPECT_EQ(list.GetNextSelItem(list.GetItem(3)), list.GetItem(5));
    EXPECT_EQ(list.GetNextSelItem(list.GetItem(5)), nullptr);
    // Without multiple selection every mode selects one item.
    list.DisableMultipleSelection();
    list.SelectItem(8, CListSprite::kSelectRange);
    EXPECT_EQ(Selected(), std::vector<int>{8});
}

TEST_F(ListSpriteTest, ClicksSelectWithTheirModifiers)
{
    Fill(12);
    Click(Centre(2));
    EXPECT_EQ(Selected(), std::vector<int>{2});
    Click(Centre(7), true);
    EXPECT_EQ(Selected(), Range(2, 7));
    Click(Centre(4), false, true);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 5, 6, 7}));
    Take(SMES_LIST_SELECT);
    // A plain click on a selected item keeps the selection and says nothing.
    Click(Centre(6));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 5, 6, 7}));
    EXPECT_TRUE(Take(SMES_LIST_SELECT).empty());
    // The 5-pixel margin inside an item is empty space: the selection goes.
    const CListItem* item = list.GetItem(0);
    EXPECT_EQ(list.GetItemUnderPoint(item->m_ptCurrent + wxPoint(4, 50)), -1);
    EXPECT_EQ(list.GetItemUnderPoint(item->m_ptCurrent + wxPoint(5, 50)), 0);
    Click(item->m_ptCurrent + wxPoint(4, 50));
    EXPECT_TRUE(Selected().empty());
    auto messages = Take(SMES_LIST_SELECT);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(int64_t(messages[0].wparam), -1);
    EXPECT_EQ(messages[0].lparam, 0);
    // A release more than 4 pixels from the press is no click.
    wxMouseEvent e = Mouse();
    list.OnLButtonDown(Centre(1), e);
    list.OnLButtonUp(Centre(1) + wxPoint(0, 5), e);
    EXPECT_TRUE(Selected().empty());
    // A double click names the item under the pointer.
    list.OnLButtonDbClk(Centre(3), e);
    list.OnLButtonDbClk(wxPoint(590, 390), e);
    messages = Take(SMES_LIST_ACTIVATE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].wparam, 3u);
    EXPECT_EQ(reinterpret_cast<CListItem*>(messages[0].lparam), list.GetItem(3));
    EXPECT_EQ(int64_t(messages[1].wparam), -1);
    EXPECT_EQ(messages[1].lparam, 0);
}

TEST_F(ListSpriteTest, DraggingScrollsOrStretchesARubberBand)
{
    Fill(30); // six rows of 130: 780 pixels in a view of 400
    wxMouseEvent e = Mouse();
    const wxPoint press(300, 300);
    list.OnMouseMove(press, e);
    list.OnLButtonDown(press, e);
    EXPECT_EQ(list.GetPressState(), CListSprite::kPressed);
    // 49 pixels across: the content follows the pointer up by 50.
    list.OnMouseMove(wxPoint(349, 250), e);
    EXPECT_EQ(list.GetPressState(), CListSprite::kPressed);
    EXPECT_EQ(list.GetScrollOffset(), 50);
    EXPECT_EQ(list.m_scrollBar.m_nPos, 50);
    // 50 across: a band from the press point; the offset stays.
    list.OnMouseMove(wxPoint(350, 250), e);
    EXPECT_EQ(list.GetPressState(), CListSprite::kPressBand);
    EXPECT_EQ(list.GetRubberBand(), wxRect(300, 250, 51, 51));
    list.OnMouseMove(wxPoint(500, 100), e);
    EXPECT_EQ(list.GetScrollOffset(), 50);
    EXPECT_EQ(list.GetRubberBand(), wxRect(300, 100, 201, 201));
    // Centres at x 55 + 110c and y 65 + 130r - 50: columns 3 and 4 of rows 1
    // and 2 lie in the band.
    EXPECT_EQ(Selected(), (std::vector<int>{8, 9, 13, 14}));
    EXPECT_TRUE(Take(SMES_LIST_SELECT).empty());
    list.OnLButtonUp(wxPoint(500, 100), e);
    EXPECT_EQ(list.GetPressState(), CListSprite::kPressNone);
    EXPECT_EQ(list.GetRubberBand(), wxRect());
    EXPECT_EQ(Selected(), (std::vector<int>{8, 9, 13, 14}));
    EXPECT_TRUE(Take(SMES_LIST_SELECT).empty());

    // Losing the mouse ends a press.
    list.OnMouseMove(press, e);
    list.OnLButtonDown(press, e);
    list.OnLossMouseCapture();
    EXPECT_EQ(list.GetPressState(), CListSprite::kPressNone);
}

TEST_F(ListSpriteTest, KeysMoveTheHoverItem)
{
    Fill(30);
    // Five columns; a page is 5 x 400 / 130 = 15 items.
    const struct {
        int from, key, to;
    } cases[] = {
        {-1, WXK_LEFT, 29},  {-1, WXK_UP, 29},   {-1, WXK_PAGEUP, 29}, {-1, WXK_RIGHT, 0},
        {-1, WXK_DOWN, 0},   {-1, WXK_PAGEDOWN, 0}, {7, WXK_LEFT, 6},    {7, WXK_UP, 2},
        {7, WXK_PAGEUP, 0},  {7, WXK_RIGHT, 8},  {7, WXK_DOWN, 12},    {7, WXK_PAGEDOWN, 22},
        {27, WXK_DOWN, 29},  {2, WXK_UP, 0},     {0, WXK_LEFT, 0},     {7, WXK_END, 29},
        {7, WXK_HOME, 0},
    };
    for (const auto& c : cases) {
        // Reach the start by keys: Home, then Right steps.
        Key(WXK_HOME);
        if (c.from < 0) {
            list.ResetList();
            Fill(30);
        }
        for (int i = 0; i < c.from; ++i)
            Key(WXK_RIGHT);
        ASSERT_EQ(list.GetHoverIndex(), c.from);
        Key(c.key);
        EXPECT_EQ(list.GetHoverIndex(), c.to) << "from " << c.from << " key " << c.key;
    }
    // The hover item is scrolled into view: the last row ends the view.
    Key(WXK_END);
    EXPECT_EQ(list.GetScrollOffset(), 780 - 400);
    Key(WXK_HOME);
    EXPECT_EQ(list.GetScrollOffset(), 0);

    // Enter selects and activates; Space selects only; with Shift a range
    // and no activation.
    Take(SMES_LIST_ACTIVATE);
    Key(WXK_RIGHT);
    Key(WXK_RIGHT);
    Key(WXK_RETURN);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    auto activated = Take(SMES_LIST_ACTIVATE);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0].wparam, 2u);
    Key(WXK_RIGHT);
    Key(WXK_SPACE);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    Key(WXK_DOWN);
    Key(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_EQ(Selected(), Range(3, 8));
    EXPECT_TRUE(Take(SMES_LIST_ACTIVATE).empty());

    // Nothing happens on an empty list.
    list.ResetList();
    Key(WXK_END);
    EXPECT_EQ(list.GetHoverIndex(), -1);
}

TEST_F(ListSpriteTest, WheelAndScrollBarMoveTheOffsetWithinTheContent)
{
    Fill(30);
    list.OnMouseWheel(wxPoint(10, 10), -120);
    EXPECT_EQ(list.GetScrollOffset(), 120);
    list.OnMouseWheel(wxPoint(10, 10), -1000);
    EXPECT_EQ(list.GetScrollOffset(), 380);
    list.OnMouseWheel(wxPoint(10, 10), 1000);
    EXPECT_EQ(list.GetScrollOffset(), 0);

    auto fromBar = [&](unsigned code) {
        SpriteMesPtr m(new SPRITE_MES);
        m->sender = &list.m_scrollBar;
        m->receiver = &list;
        m->code = code;
        list.ProcessMessage(m);
    };
    fromBar(SMES_SCROLL_DOWN);
    EXPECT_EQ(list.GetScrollOffset(), 4);
    fromBar(SMES_SCROLL_UP);
    fromBar(SMES_SCROLL_UP);
    EXPECT_EQ(list.GetScrollOffset(), 0);
    list.m_scrollBar.m_nPos = 378;
    fromBar(SMES_SCROLL_POS);
    EXPECT_EQ(list.GetScrollOffset(), 378);
    // Down stops once the end is reached (the last step may pass it and is
    // pulled back).
    fromBar(SMES_SCROLL_DOWN);
    EXPECT_EQ(list.GetScrollOffset(), 380);
    fromBar(SMES_SCROLL_DOWN);
    EXPECT_EQ(list.GetScrollOffset(), 380);
    EXPECT_EQ(list.m_scrollBar.m_nPos, 380);

    // Content that fits hides the bar and leaves no offset.
    list.ResetList();
    Fill(3);
    EXPECT_EQ(list.GetScrollOffset(), 0);
    EXPECT_FALSE(list.m_scrollBar.m_bVisible);
}

TEST_F(ListSpriteTest, TheHoverFrameFadesInAndOutAndSaysSo)
{
    Fill(3);
    wxMouseEvent e = Mouse();
    list.OnMouseMove(Centre(1), e);
    ASSERT_EQ(list.GetHoverIndex(), 1);
    CListItem* item = list.GetItem(1);
    std::vector<int> seen;
    for (int frame = 0; frame < 14; ++frame) {
        item->m_bDirty = false;
        list.UpdateMouseOverAlpha(1);
        seen.push_back(item->m_nHoverAlpha);
        EXPECT_EQ(item->m_bDirty, frame < 13) << frame;
    }
    EXPECT_EQ(seen, (std::vector<int>{64, 78, 92, 106, 120, 134, 148, 162, 176, 190, 204, 218, 220, 220}));
    DeliverAll(host, window);
    auto hover = list.hovers;
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].wparam, 1u);
    EXPECT_EQ(reinterpret_cast<CListItem*>(hover[0].lparam), item);
    EXPECT_EQ(hover[0].sender, nullptr);
    EXPECT_TRUE(Take(SMES_LIST_HOVER).empty()) << "the hover messages go to the list itself";

    // Another item under the pointer: this one halves away.
    list.OnMouseMove(Centre(2), e);
    seen.clear();
    for (int frame = 0; frame < 9; ++frame) {
        list.UpdateMouseOverAlpha(1);
        seen.push_back(item->m_nHoverAlpha);
    }
    EXPECT_EQ(seen, (std::vector<int>{110, 55, 27, 13, 6, 3, 1, 0, 0}));
    DeliverAll(host, window);
    hover = list.hovers;
    ASSERT_EQ(hover.size(), 2u);
    EXPECT_EQ(hover[1].wparam, 0u);
    EXPECT_EQ(reinterpret_cast<CListItem*>(hover[1].lparam), item);
    // A selected item keeps its look while the fade runs underneath.
    CListItem* other = list.GetItem(2);
    list.SelectItem(2, CListSprite::kSelectOnly);
    other->m_bDirty = false;
    list.UpdateMouseOverAlpha(2);
    EXPECT_EQ(other->m_nHoverAlpha, 64);
    EXPECT_FALSE(other->m_bDirty);
}

TEST_F(ListSpriteTest, ThumbnailsAreScaledCroppedAndCached)
{
    // Columns below 250 are A, up to 750 B, the rest C.
    const CPixel8 A{40, 80, 120, 255}, B{0, 100, 200, 255}, C{250, 10, 10, 255};
    CQuorinImage8 photo;
    ASSERT_TRUE(photo.Create(1000, 500));
    for (unsigned y = 0; y < 500; ++y)
        for (unsigned x = 0; x < 1000; ++x)
            photo.GetRow(y)[x] = x < 250 ? A : x < 750 ? B : C;
    ASSERT_EQ(list.AddItem(L"Photo", &photo, 0), 0);
    CListItem* item = list.GetItem(0);
    auto same = [](CPixel8 p, CPixel8 q) { return p.b == q.b && p.g == q.g && p.r == q.r; };
    // (3v + 256) / 4 on each colour, by hand.
    const CPixel8 lightA{94, 124, 154, 255}, lightB{64, 139, 214, 255};

    EXPECT_EQ(item->GetThumbnail(0, true), nullptr);
    // Cropped to the centred 500 x 500 square: all B, its border lightened.
    CQuorinImage8* t = item->GetThumbnail(100, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nWidth, 100u);
    EXPECT_EQ(t->m_nHeight, 100u);
    EXPECT_TRUE(same(t->GetRow(50)[50], B));
    EXPECT_TRUE(same(t->GetRow(1)[1], B));
    EXPECT_TRUE(same(t->GetRow(0)[50], lightB));
    EXPECT_TRUE(same(t->GetRow(99)[0], lightB));
    // The cache is handed out again while the size holds.
    t->GetRow(50)[50] = C;
    EXPECT_EQ(item->GetThumbnail(100, true), t);
    EXPECT_TRUE(same(t->GetRow(50)[50], C));

    // Whole: 100 x 50 across the three bands.
    item->m_thumbCache.Free();
    t = item->GetThumbnail(100, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nWidth, 100u);
    EXPECT_EQ(t->m_nHeight, 50u);
    EXPECT_TRUE(same(t->GetRow(25)[10], A));
    EXPECT_TRUE(same(t->GetRow(25)[50], B));
    EXPECT_TRUE(same(t->GetRow(25)[90], C));
    // Never enlarged: a copy, border lightened.
    t = item->GetThumbnail(2000, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nWidth, 1000u);
    EXPECT_EQ(t->m_nHeight, 500u);
    EXPECT_TRUE(same(t->GetRow(1)[1], A));
    EXPECT_TRUE(same(t->GetRow(0)[0], lightA));

    // The placeholder stands in while the item has no picture of its own,
    // without the lighter border; without either there is none.
    CQuorinImage8 placeholder;
    ASSERT_TRUE(placeholder.Create(300, 200));
    std::fill_n(placeholder.GetBuffer(), placeholder.m_nTotalPixel, B);
    ASSERT_EQ(list.AddItem(L"Waiting", nullptr, 0), 1);
    CListItem* waiting = list.GetItem(1);
    EXPECT_EQ(waiting->GetThumbnail(100, true), nullptr);
    waiting->m_pPlaceholder = &placeholder;
    t = waiting->GetThumbnail(100, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nWidth, 100u);
    EXPECT_TRUE(same(t->GetRow(0)[0], B));
}

TEST_F(ListSpriteTest, ResettingEmptiesTheListAndSortingOrdersNames)
{
    for (const wchar_t* name : {L"delta", L"Bravo", L"alpha", L"Charlie"})
        list.AddItem(name, nullptr, 0);
    list.Sort();
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        names.push_back(list.GetItem(i)->m_szName);
        // Sorting lays out with snap: every item is at its place.
        EXPECT_EQ(list.GetItem(i)->m_ptCurrent, list.GetItem(i)->m_ptLayout);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha", L"Bravo", L"Charlie", L"delta"}));
    // Names are cut to their field.
    const std::wstring longName(100, L'x');
    ASSERT_EQ(list.AddItem(longName.c_str(), nullptr, 0), 4);
    EXPECT_EQ(std::wstring(list.GetItem(4)->m_szName), std::wstring(61, L'x') + L"..");

    list.OnMouseWheel(wxPoint(), -50);
    list.ResetList();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetScrollOffset(), 0);
    EXPECT_EQ(list.GetFirstSel(), -1);
    EXPECT_EQ(list.GetItemUnderPoint(wxPoint(50, 50)), -1);
}
