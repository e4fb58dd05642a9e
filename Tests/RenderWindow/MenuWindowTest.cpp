// Sprite menus: where PopupMenu opens them, the opening and closing
// animations, navigation by keys and pointer (with wrap-around and
// sub-menus), the choice reaching the owner as message 11, presses outside,
// scrolling and drawing. Item texts are rendered, so these tests need the
// display; most run the window on a recording host and render its frames by
// hand. The last two open a menu in the real window and mirror one into its
// native menu bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "FrameTestSupport.h"
#include "RenderTestSupport.h"
#include "SMenu.h"

namespace {

class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.client = wxSize(800, 600);
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateWindowTip(window));
        window.OnActivate(true);
        ASSERT_TRUE(menu.Create(nullptr, &window, 100, wxRect(0, 0, 100, 100), 201));
        ASSERT_TRUE(sub.Create(nullptr, &window, 101, wxRect(0, 0, 100, 100), 201));
    }

    void Fill(CSMenu& m, int count)
    {
        for (int i = 1; i <= count; ++i)
            m.AddMenuItemI(nullptr, unsigned(i), (L"Item " + std::to_wstring(i)).c_str(), nullptr, nullptr, nullptr,
                           wxITEM_NORMAL);
    }
    // One frame of the render thread, 50 ms after the last.
    void Frame() { window.RenderOneTime(now += 50); }
    // Frames until the menu's animation is over (at most ten).
    bool Settle(CSMenu& m)
    {
        for (int i = 0; i < 10; ++i) {
            if (m.m_nAnimFlags == CSMenu::kStill)
                return true;
            Frame();
        }
        return m.m_nAnimFlags == CSMenu::kStill;
    }
    // Opens a menu and lets it finish flying in.
    bool Open(CSMenu& m, wxPoint p, bool down = true, bool right = true)
    {
        window.PopupMenu(&m, p, down, right, &owner);
        return m.m_bVisible && Settle(m);
    }
    void Key(int code)
    {
        // Past the debounce of repeated keys.
        window.keyNow += std::chrono::milliseconds(1);
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        window.OnKeyDown(event);
    }
    // Pointer input through the window at a canvas point (the client is the
    // canvas at scale 1).
    void Pointer(wxEventType type, wxPoint canvas)
    {
        wxMouseEvent event(type);
        event.SetPosition(canvas);
        if (type == wxEVT_MOTION)
            window.OnMouseMove(event);
        else if (type == wxEVT_LEFT_DOWN)
            window.OnLButtonDown(event);
        else
            window.OnRButtonDown(event);
    }
    // The middle of an item's row, canvas coordinates.
    wxPoint Row(const CSMenu& m, int index) const
    {
        const SPRITE_MENU_ITEM* item = m.GetItem(index);
        return m.ClientToTop(wxPoint(m.m_rect.width / 2, item->top + item->height / 2));
    }
    std::vector<SPRITE_MES> Commands()
    {
        DeliverAll(host, window);
        return TakeReceived(owner, SMES_MENU_COMMAND);
    }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSMenu menu;
    CSMenu sub;
    unsigned now = 1000;
};

} // namespace

TEST_F(MenuWindowTest, PopupMenuOpensTowardTheRoomThereIs)
{
    Fill(menu, 5);
    ASSERT_TRUE(menu.PrepareItems());
    const int mh = menu.GetContentHeight(), mw = menu.GetContentWidth();
    ASSERT_EQ(mh, 2 + 5 * 20);
    ASSERT_GT(mw, 50);
    ASSERT_LT(mw, 300);
    // The canvas is 800 x 600.
    const struct {
        wxPoint p;
        bool down, right; // asked
        bool up, left;    // settled
    } cases[] = {
        {{100, 100}, true, true, false, false},
        {{100, 550}, true, true, true, false},  // 50 below, 550 above
        {{100, 450}, true, true, false, false}, // 150 below is enough
        {{100, 60}, false, true, false, false}, // 60 above is too little
        {{100, 300}, false, true, true, false},
        {{780, 100}, true, true, false, true},  // 20 to the right
        {{40, 100}, true, false, false, false}, // 40 to the left
        {{400, 100}, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y << " down " << c.down << " right " << c.right);
        ASSERT_TRUE(Open(menu, c.p, c.down, c.right));
        EXPECT_EQ(window.GetTopPopup(), &menu);
        EXPECT_EQ(window.GetFocus(), &menu);
        EXPECT_EQ(menu.m_pOwner, &owner);
        // A column as wide as the menu and as high as the window.
        EXPECT_EQ(menu.m_rect, wxRect(c.left ? c.p.x - mw : c.p.x, 0, mw, 600));
        // Downward the items start at the anchor; upward they end there.
        const wxRect area = menu.GetItemArea();
        EXPECT_EQ(area, c.up ? wxRect(0, c.p.y - mh, mw, mh) : wxRect(0, c.p.y, mw, mh + 2));
        EXPECT_EQ(menu.GetItem(0)->top, area.y + 1);
        EXPECT_EQ(menu.GetItem(4)->top, area.y + 1 + 4 * 20);
        EXPECT_FALSE(menu.m_scrollBar.m_bVisible);
        menu.CancelMenu(false);
        EXPECT_FALSE(menu.m_bVisible);
        EXPECT_EQ(window.GetTopPopup(), nullptr);
    }
}

TEST_F(MenuWindowTest, ItemsFlyInWhileTheMenuFadesInAndOut)
{
    // Ten items fly in from four times their distance to the anchor,
    // eleven from twice.
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        menu.Free(false);
        Fill(menu, count);
        window.PopupMenu(&menu, wxPoint(100, 50), true, true, &owner);
        const int factor = count <= 10 ? 4 : 2;
        for (int i = 0; i < count; ++i) {
            const SPRITE_MENU_ITEM* item = menu.GetItem(i);
            EXPECT_EQ(item->animTop, 50 + factor * (item->top - 50)) << i;
        }
        EXPECT_EQ(int(menu.m_nAlpha), 64);
        std::vector<int> alphas;
        for (int f = 0; f < 4; ++f) {
            Frame();
            alphas.push_back(menu.m_nAlpha);
        }
        EXPECT_EQ(alphas, (std::vector<int>{159, 207, 231, 255}));
        EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kOpening));
        Frame();
        EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kStill));

        // Escape fades the menu out; then it goes without telling the owner.
        Key(WXK_ESCAPE);
        alphas.clear();
        for (int f = 0; f < 4; ++f) {
            Frame();
            alphas.push_back(menu.m_nAlpha);
        }
        EXPECT_EQ(alphas, (std::vector<int>{191, 127, 63, 0}));
        EXPECT_TRUE(menu.m_bVisible);
        Frame();
        EXPECT_TRUE(Commands().empty());
        EXPECT_FALSE(menu.m_bVisible);
        EXPECT_EQ(window.GetTopPopup(), nullptr);
    }

    // A choice tells the owner only when the fade is over.
    menu.Free(false);
    Fill(menu, 3);
    ASSERT_TRUE(Open(menu, wxPoint(100, 50)));
    Key(WXK_DOWN);
    Key(WXK_RETURN);
    EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kClosingChosen));
    for (int f = 0; f < 4; ++f) {
        Frame();
        EXPECT_TRUE(Commands().empty()) << f;
    }
    Frame();
    std::vector<SPRITE_MES> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 1u);
    EXPECT_EQ(commands[0].lparam, reinterpret_cast<long long>(menu.GetItem(0)));
    EXPECT_EQ(commands[0].sender, &menu);
    EXPECT_FALSE(menu.m_bVisible);

    // Without animations the menu is whole at once and a choice reaches the
    // owner after one frame, by way of the close message, without a fade.
    const ScopedNoAnimation still;
    window.PopupMenu(&menu, wxPoint(100, 50), true, true, &owner);
    Frame();
    EXPECT_EQ(int(menu.m_nAlpha), 255);
    EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kStill));
    Key(WXK_END);
    Key(WXK_RETURN);
    Frame();
    EXPECT_EQ(int(menu.m_nAlpha), 0);
    commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 3u);
    EXPECT_FALSE(menu.m_bVisible);
}

TEST_F(MenuWindowTest, KeysMoveTheHighlightAroundAndChoose)
{
    menu.AddMenuItemI(nullptr, 1, L"Open", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 3, L"Print", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.EnableItem(3, false);
    menu.AddMenuItemI(nullptr, 4, L"Save", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 5, L"Close", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    EXPECT_EQ(menu.GetHoverIndex(), -1);
    // key, hovered after it: separators and disabled items are skipped and
    // both directions wrap around.
    const struct {
        int key;
        int hovered;
    } steps[] = {
        {WXK_UP, 4},   // nothing hovered: the last choosable
        {WXK_DOWN, 0}, // from the last: around to the first
        {WXK_DOWN, 3}, {WXK_UP, 0}, {WXK_UP, 4}, {WXK_HOME, 0}, {WXK_END, 4}, {WXK_LEFT, 4},
    };
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(menu.GetHoverIndex(), s.hovered) << s.key;
    }
    // The highlight heads for the hovered row.
    EXPECT_EQ(menu.GetTagTop(), menu.GetItem(4)->top);
    EXPECT_EQ(menu.GetTagHeight(), 20);
    Key(WXK_RETURN);
    ASSERT_TRUE(Settle(menu));
    Frame();
    const std::vector<SPRITE_MES> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 5u);

    // Only separators and disabled items: nothing can be hovered.
    menu.Free(false);
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 2, L"Paste", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.EnableItem(2, false);
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    for (int key : {WXK_DOWN, WXK_UP, WXK_HOME, WXK_END}) {
        Key(key);
        EXPECT_EQ(menu.GetHoverIndex(), -1) << key;
    }
    Key(WXK_RETURN);
    EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kStill));
}

TEST_F(MenuWindowTest, LettersChooseWithoutCaseAndUpTheParentMenus)
{
    sub.AddMenuItemI(L"P", 20, L"photo.jpg", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    sub.AddMenuItemI(L"Q", 21, L"quay.jpg", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"S", 7, L"Save", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"o", 8, L"Open", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"R", 0, L"Recent", nullptr, nullptr, &sub, wxITEM_NORMAL);
    menu.AddMenuItemI(L"X", 9, L"Export", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.EnableItem(9, false);

    // key code, id chosen (0: nothing)
    const struct {
        int key;
        uint64_t chosen;
    } cases[] = {{'s', 7}, {'S', 7}, {'O', 8}, {'o', 8}, {'Z', 0}, {'X', 0}, {'1', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(char(c.key));
        ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
        Key(c.key);
        ASSERT_TRUE(Settle(menu));
        Frame();
        const std::vector<SPRITE_MES> commands = Commands();
        if (c.chosen) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].wparam, c.chosen);
        } else {
            EXPECT_TRUE(commands.empty());
            EXPECT_TRUE(menu.m_bVisible);
            menu.CancelMenu(false);
        }
    }

    // The letter of an item with a sub-menu opens it beside its row; a key
    // the sub-menu lacks is looked up in its parent.
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    Key('R');
    ASSERT_EQ(menu.GetOpenSubMenu(), &sub);
    ASSERT_TRUE(Settle(sub));
    EXPECT_EQ(window.GetTopPopup(), &sub);
    EXPECT_EQ(window.GetFocus(), &sub);
    EXPECT_EQ(sub.m_rect.x, menu.m_rect.GetRight() + 2);
    EXPECT_EQ(sub.GetItemArea().y, menu.GetItem(2)->top);
    EXPECT_EQ(sub.m_pOwner, &owner);
    Key('S');
    ASSERT_TRUE(Settle(menu));
    Frame();
    std::vector<SPRITE_MES> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 7u);
    EXPECT_EQ(commands[0].sender, &menu);
    EXPECT_FALSE(sub.m_bVisible);
    EXPECT_FALSE(menu.m_bVisible);

    // A letter of the sub-menu chooses there; both menus go.
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    Key('R');
    ASSERT_TRUE(Settle(sub));
    Key('Q');
    ASSERT_TRUE(Settle(sub));
    Frame();
    commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 21u);
    EXPECT_EQ(commands[0].sender, &sub);
    EXPECT_FALSE(sub.m_bVisible);
    EXPECT_FALSE(menu.m_bVisible);
    EXPECT_EQ(window.GetTopPopup(), nullptr);
}

TEST_F(MenuWindowTest, PointerHoversOpensSubMenusAndChooses)
{
    sub.AddMenuItemI(nullptr, 20, L"photo.jpg", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 1, L"Open", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"R", 0, L"Recent", nullptr, nullptr, &sub, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 3, L"Save", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 4, L"Print", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 5, L"Export", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.EnableItem(5, false);
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 6, L"Quit", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    ASSERT_TRUE(Open(menu, wxPoint(200, 100)));

    // Over the item with a sub-menu: it opens to the right of its row.
    Pointer(wxEVT_MOTION, Row(menu, 1));
    EXPECT_EQ(menu.GetHoverIndex(), 1);
    ASSERT_EQ(menu.GetOpenSubMenu(), &sub);
    ASSERT_TRUE(Settle(sub));
    EXPECT_EQ(window.GetTopPopup(), &sub);
    // The sub-menu passes moves outside itself to its parent: the next row
    // keeps it open, two rows away closes it.
    Pointer(wxEVT_MOTION, Row(menu, 2));
    EXPECT_EQ(menu.GetHoverIndex(), 2);
    EXPECT_TRUE(sub.m_bVisible);
    EXPECT_EQ(menu.GetOpenSubMenu(), &sub);
    Pointer(wxEVT_MOTION, Row(menu, 3));
    EXPECT_EQ(menu.GetHoverIndex(), 3);
    EXPECT_FALSE(sub.m_bVisible);
    EXPECT_EQ(menu.GetOpenSubMenu(), nullptr);
    EXPECT_EQ(window.GetTopPopup(), &menu);

    // Clicks on the disabled item and on the separator do nothing.
    for (int row : {4, 5}) {
        Pointer(wxEVT_LEFT_DOWN, Row(menu, row));
        EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kStill)) << row;
        EXPECT_TRUE(menu.m_bVisible) << row;
    }
    // A click on the item with the sub-menu opens it instead of closing.
    Pointer(wxEVT_LEFT_DOWN, Row(menu, 1));
    ASSERT_TRUE(sub.m_bVisible);
    EXPECT_EQ(menu.m_nAnimFlags, uint32_t(CSMenu::kStill));
    ASSERT_TRUE(Settle(sub));
    // Choosing in the sub-menu reaches the owner from the sub-menu.
    Pointer(wxEVT_MOTION, Row(sub, 0));
    EXPECT_EQ(sub.GetHoverIndex(), 0);
    Pointer(wxEVT_LEFT_DOWN, Row(sub, 0));
    ASSERT_TRUE(Settle(sub));
    Frame();
    const std::vector<SPRITE_MES> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 20u);
    EXPECT_EQ(commands[0].sender, &sub);
    EXPECT_FALSE(menu.m_bVisible);
    EXPECT_FALSE(sub.m_bVisible);
}

TEST_F(MenuWindowTest, PressesOutsideCloseTheMenuAndGoOn)
{
    Fill(menu, 4);
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    // A right press on the menu's rows is ignored.
    Pointer(wxEVT_RIGHT_DOWN, Row(menu, 2));
    EXPECT_TRUE(menu.m_bVisible);
    // Outside: the menu goes at once and the press is queued again where it
    // was, after a move there, for whatever lies beneath.
    Pointer(wxEVT_LEFT_DOWN, wxPoint(600, 400));
    EXPECT_FALSE(menu.m_bVisible);
    EXPECT_FALSE(menu.m_bEnabled);
    EXPECT_EQ(window.GetTopPopup(), nullptr);
    ASSERT_EQ(host.pointerEvents.size(), 2u);
    EXPECT_EQ(host.pointerEvents[0].type, wxEVT_MOTION);
    EXPECT_EQ(host.pointerEvents[1].type, wxEVT_LEFT_DOWN);
    EXPECT_EQ(host.pointerEvents[1].client, wxPoint(600, 400));
    // A right press outside stays a right press.
    host.pointerEvents.clear();
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    Pointer(wxEVT_RIGHT_DOWN, wxPoint(20, 580));
    EXPECT_FALSE(menu.m_bVisible);
    ASSERT_EQ(host.pointerEvents.size(), 2u);
    EXPECT_EQ(host.pointerEvents[1].type, wxEVT_RIGHT_DOWN);
    EXPECT_EQ(host.pointerEvents[1].client, wxPoint(20, 580));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuWindowTest, TallMenusScrollByWheelAndArrows)
{
    Fill(menu, 40);
    // Downward from 100 in a 600-pixel window: room for 480 rows.
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    const int content = 2 + 40 * 20;
    EXPECT_EQ(menu.GetItemArea().height, 600 - 100 - 20);
    ASSERT_TRUE(menu.m_scrollBar.m_bVisible);
    EXPECT_EQ(menu.m_scrollBar.m_rect, wxRect(menu.m_rect.width - 18, 101, 17, 478));
    const int most = content - 480;
    // action, scroll offset after it
    const struct {
        int wheel;     // 0: a scroll-bar message instead
        unsigned code; // of the scroll bar
        int offset;
    } steps[] = {
        {-120, 0, 20}, {-120, 0, 40}, {0, SMES_SCROLL_DOWN, 44}, {0, SMES_SCROLL_UP, 40}, {120, 0, 20},
        {120, 0, 0},   {120, 0, 0},   {0, SMES_SCROLL_UP, 0},
    };
    for (const auto& s : steps) {
        if (s.wheel) {
            menu.OnMouseWheel(wxPoint(10, 200), short(s.wheel));
        } else {
            menu.PostMessage(s.code, 0, 0, &menu.m_scrollBar);
            DeliverAll(host, window);
        }
        EXPECT_EQ(menu.GetScrollOffset(), s.offset) << s.wheel << " " << s.code;
        EXPECT_EQ(menu.GetItem(0)->top, 101 - s.offset);
        EXPECT_EQ(menu.m_scrollBar.GetPos(), s.offset);
    }
    for (int i = 0; i < 30; ++i)
        menu.OnMouseWheel(wxPoint(10, 200), -120);
    EXPECT_EQ(menu.GetScrollOffset(), most);
    // The thumb dragged beyond the end stops there.
    menu.m_scrollBar.m_nPos = content;
    menu.PostMessage(SMES_SCROLL_POS, 0, 0, &menu.m_scrollBar);
    DeliverAll(host, window);
    EXPECT_EQ(menu.GetScrollOffset(), most);
    menu.CancelMenu(false);

    // Downward from 500 it turns upward (more room above): the rows end at
    // the anchor and the menu is scrolled to its end, under a 20-pixel
    // margin at the top. Asked upward from there it would turn downward.
    ASSERT_TRUE(Open(menu, wxPoint(100, 500), true, true));
    EXPECT_EQ(menu.GetItemArea().y, 20);
    EXPECT_EQ(menu.GetItemArea().height, 480);
    EXPECT_EQ(menu.GetScrollOffset(), 20 - (500 - content));
    EXPECT_EQ(menu.GetItem(39)->top + 20, 500 - 1);
}

TEST_F(MenuWindowTest, DrawsRowsSeparatorsChecksAndTheHighlight)
{
    const ScopedNoAnimation still;
    menu.AddMenuItemI(nullptr, 1, L"Grid", nullptr, nullptr, nullptr, wxITEM_CHECK);
    menu.CheckItem(1, true);
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 3, L"Save", nullptr, L"Ctrl+S", nullptr, wxITEM_NORMAL);
    ASSERT_TRUE(Open(menu, wxPoint(100, 100)));
    Frame();
    const CQuorinImage8& c = menu.m_canvas;
    const int W = int(c.m_nWidth);
    auto at = [&](int x, int y) { return c.GetRow(unsigned(y))[x]; };
    const uint8_t column = Luminance8(g_App.m_Skin.GetColor(1));
    const uint8_t rest = Luminance8(g_App.m_Skin.GetColor(0));
    const uint8_t dots = Luminance8(g_App.m_Skin.GetColor(2));
    const wxRect area = menu.GetItemArea();

    // Above the area nothing; its first row is an opaque frame line; inside,
    // the icon column and the rest in their greys, slightly see-through.
    EXPECT_EQ(at(W / 2, area.y - 1).a, 0);
    EXPECT_EQ(at(W / 2, area.y).a, 255);
    EXPECT_EQ(at(0, area.y + 5).a, 255);
    const int sepTop = menu.GetItem(1)->top;
    const CPixel8 inColumn = at(3, sepTop + 2);
    EXPECT_EQ(inColumn.r, column);
    EXPECT_EQ(inColumn.a, 240);
    const CPixel8 right = at(W - 3, sepTop + 2);
    EXPECT_EQ(right.r, rest);
    EXPECT_EQ(right.a, 240);

    // The separator: every second pixel of its middle row, from the first,
    // and no other row.
    const int row = sepTop + 5;
    int dotted = 0;
    for (int x = 2; x < W - 2; ++x) {
        const bool dot = at(x, row).r == dots && at(x, row).a == 240;
        EXPECT_EQ(dot, x % 2 == 0) << x;
        dotted += dot;
        for (int y : {row - 1, row + 1})
            EXPECT_FALSE(at(x, y).r == dots && at(x, y).g == dots) << x << "," << y;
    }
    EXPECT_GT(dotted, 20);

    // The checked item shows the check mark in the icon column (dark on the
    // light column); the shortcut is right-aligned.
    const int gridTop = menu.GetItem(0)->top;
    int dark = 0;
    for (int y = gridTop; y < gridTop + 20; ++y)
        for (int x = 0; x < 20; ++x)
            dark += at(x, y).r < column / 2;
    EXPECT_GT(dark, 5);
    int shortcut = 0;
    const int saveTop = menu.GetItem(2)->top;
    for (int y = saveTop; y < saveTop + 20; ++y)
        for (int x = W - 30; x < W - 4; ++x)
            shortcut += at(x, y).r < rest / 2;
    EXPECT_GT(shortcut, 5);

    // The highlight glides to the hovered row, which takes the average of
    // its colour and the accent.
    Key(WXK_END);
    for (int f = 0; f < 8; ++f)
        Frame();
    const CPixel8 accent = g_App.m_Skin.GetColor(6);
    const CPixel8 lit = at(W - 3, saveTop + 2);
    EXPECT_EQ(lit.r, (rest + accent.r) / 2);
    EXPECT_EQ(lit.b, (rest + accent.b) / 2);
    EXPECT_EQ(at(W - 3, gridTop + 2).r, rest);
}

TEST_F(MenuWindowTest, TipsShowBesideTheHoveredItem)
{
    Fill(menu, 3);
    menu.SetItemTip(2, L"Saves a copy");
    // Room to the right: the tip starts at the menu's right edge; near the
    // window's right edge it ends at the menu's left edge.
    for (int x : {100, 650}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(Open(menu, wxPoint(x, 100)));
        Key(WXK_DOWN);
        Key(WXK_DOWN);
        for (int f = 0; f < 8 && !window.m_tip.m_bVisible; ++f)
            Frame();
        ASSERT_TRUE(window.m_tip.m_bVisible);
        EXPECT_EQ(std::wstring(window.m_tip.m_szText), L"Saves a copy");
        EXPECT_EQ(window.m_tip.m_rect.y, menu.GetItem(1)->top);
        if (x == 100)
            EXPECT_EQ(window.m_tip.m_rect.x, menu.m_rect.GetRight() + 1);
        else
            EXPECT_EQ(window.m_tip.m_rect.GetRight() + 1, menu.m_rect.x);
        // Leaving the item takes the tip away.
        Key(WXK_DOWN);
        EXPECT_FALSE(window.m_tip.m_bVisible);
        menu.CancelMenu(false);
    }
}

namespace {
class MenuOnScreenTest : public FrameTest {
protected:
    // The owner of the menus, a top-level sprite of the window (which frees it).
    RecordingSprite* MakeOwner()
    {
        auto* owner = new RecordingSprite;
        owner->m_bAutoDelete = true;
        if (!owner->Create(nullptr, window, 1, wxRect(0, 0, 10, 10), 0))
            return nullptr;
        window->AddSprite(owner);
        return owner;
    }
    // Icons and shortcuts, a disabled item, a separator, a checked item and
    // a sub-menu of recent photos.
    bool MakePhotoMenu(CSMenu& menu, CSMenu& sub)
    {
        if (!menu.Create(nullptr, window, 100, wxRect(0, 0, 100, 100), 201)
            || !sub.Create(nullptr, window, 101, wxRect(0, 0, 100, 100), 201))
            return false;
        sub.AddMenuItemI(nullptr, 20, L"portrait.jpg", nullptr, nullptr, nullptr, wxITEM_NORMAL);
        sub.AddMenuItemI(nullptr, 21, L"harbour.jpg", nullptr, nullptr, nullptr, wxITEM_NORMAL);
        menu.AddMenuItem(nullptr, 1, L"Copy", L"menucopy.png", CSMenu::GetTempEndString("Command", L'C').wc_str(),
                         nullptr, wxITEM_NORMAL);
        menu.AddMenuItem(nullptr, 2, L"Paste", L"menupaste.png",
                         CSMenu::GetTempEndString("Command", L'V').wc_str(), nullptr, wxITEM_NORMAL);
        menu.EnableItem(2, false);
        menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
        menu.AddMenuItemI(nullptr, 3, L"Show grid", nullptr, nullptr, nullptr, wxITEM_CHECK);
        menu.CheckItem(3, true);
        menu.AddMenuItemI(L"R", 0, L"Recent photos", nullptr, nullptr, &sub, wxITEM_NORMAL);
        menu.AddMenuItemI(nullptr, 4, L"Save a copy", nullptr, nullptr, nullptr, wxITEM_NORMAL);
        return true;
    }
};
} // namespace

TEST_F(MenuOnScreenTest, AMenuOpensInTheWindowAndTakesARealClick)
{
    RecordingSprite* owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    CSMenu menu;
    CSMenu sub;
    ASSERT_TRUE(MakePhotoMenu(menu, sub));

    window->PopupMenu(&menu, wxPoint(300, 200), true, true, owner);
    ASSERT_TRUE(PumpUntil([&] { return menu.m_nAnimFlags == CSMenu::kStill; }, 20000)) << "the menu never opened";
    // The real pointer over "Recent photos" opens the sub-menu; the shot
    // shows both, the highlight on the hovered row.
    wxUIActionSimulator pointer;
    const SPRITE_MENU_ITEM* recent = menu.GetItem(4);
    pointer.MouseMove(ScreenPoint(menu.ClientToTop(wxPoint(40, recent->top + 10))));
    ASSERT_TRUE(PumpUntil([&] { return sub.m_bVisible && sub.m_nAnimFlags == CSMenu::kStill; }, 20000))
        << "the sub-menu never opened";
    wxImage shot;
    const wxPoint lit = OnScreen(menu.ClientToTop(wxPoint(menu.m_rect.width - 4, recent->top + 10)));
    const CPixel8 accent = g_App.m_Skin.GetColor(6);
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(frame);
            // The highlighted row is tinted toward the accent's blue.
            return shot.GetBlue(lit.x, lit.y) > shot.GetRed(lit.x, lit.y) + (accent.b - accent.r) / 4;
        },
        20000))
        << "the highlight never reached the screen";
    EXPECT_TRUE(shot.SaveFile("MenuWindowTest.png", wxBITMAP_TYPE_PNG));

    // A real click on the sub-menu's second item: after the fade the owner
    // has the command and both menus are gone.
    ClickAt(ScreenPoint(sub.ClientToTop(wxPoint(40, sub.GetItem(1)->top + 10))));
    ASSERT_TRUE(PumpUntil([&] { return !owner->received.empty(); }, 20000)) << "the owner never got the command";
    const std::vector<SPRITE_MES> commands = TakeReceived(*owner, SMES_MENU_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 21u);
    EXPECT_EQ(commands[0].sender, &sub);
    EXPECT_FALSE(menu.m_bVisible);
    EXPECT_FALSE(sub.m_bVisible);
    EXPECT_EQ(window->GetTopPopup(), nullptr);
}

TEST_F(MenuOnScreenTest, TheNativeMenuBarMirrorsASpriteMenuAndItsCommandsReachTheOwner)
{
    RecordingSprite* owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    CSMenu menu;
    CSMenu sub;
    ASSERT_TRUE(MakePhotoMenu(menu, sub));
    ASSERT_TRUE(window->AppendToMenuBar(&menu, "Photo", owner));
    // A second menu under the same title adds nothing.
    ASSERT_TRUE(window->AppendToMenuBar(&sub, "Photo", owner));
    auto view = std::make_unique<CSMenu>();
    ASSERT_TRUE(view->Create(nullptr, window, 102, wxRect(0, 0, 100, 100), 201));
    view->AddMenuItemI(nullptr, 30, L"Fit to window", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    ASSERT_TRUE(window->AppendToMenuBar(view.get(), "View", owner));

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "Photo");
    EXPECT_EQ(bar->GetMenuLabelText(1), "View");

    // Item by item, as the sprite menu holds them.
    const struct {
        const char* label;
        int id; // 0: any id (a separator or the sub-menu's item)
        wxItemKind kind;
        bool enabled, checked, hasSub;
    } rows[] = {
        {"Copy", 1, wxITEM_NORMAL, true, false, false},
        {"Paste", 2, wxITEM_NORMAL, false, false, false},
        {"", 0, wxITEM_SEPARATOR, true, false, false},
        {"Show grid", 3, wxITEM_CHECK, true, true, false},
        {"Recent photos", 0, wxITEM_NORMAL, true, false, true},
        {"Save a copy", 4, wxITEM_NORMAL, true, false, false},
    };
    const wxMenuItemList& items = bar->GetMenu(0)->GetMenuItems();
    ASSERT_EQ(items.size(), std::size(rows));
    size_t compared = 0;
    for (const auto& row : rows) {
        const wxMenuItem* item = items[compared++];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(item->GetItemLabelText(), row.label);
        EXPECT_EQ(item->GetKind(), row.kind);
        if (row.id) {
            EXPECT_EQ(item->GetId(), row.id);
        }
        if (row.kind != wxITEM_SEPARATOR) {
            EXPECT_EQ(item->IsEnabled(), row.enabled);
        }
        if (row.kind == wxITEM_CHECK) {
            EXPECT_EQ(item->IsChecked(), row.checked);
        }
        ASSERT_EQ(item->IsSubMenu(), row.hasSub);
        if (row.hasSub) {
            const wxMenuItemList& recent = item->GetSubMenu()->GetMenuItems();
            ASSERT_EQ(recent.size(), 2u);
            EXPECT_EQ(recent[0]->GetItemLabelText(), "portrait.jpg");
            EXPECT_EQ(recent[1]->GetId(), 21);
        }
    }
    EXPECT_EQ(compared, std::size(rows));

    // The bar on the screen, its two titles drawn: the shot is not a
    // single colour.
    wxImage shot;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (bar->GetSize().y < 10)
                return false;
            shot = Screenshot(bar);
            const unsigned char* p = shot.GetData();
            return std::any_of(p, p + size_t(shot.GetWidth()) * shot.GetHeight() * 3,
                               [&](unsigned char v) { return std::abs(int(v) - int(p[0])) > 60; });
        },
        20000))
        << "the menu bar never showed its titles";
    EXPECT_TRUE(shot.SaveFile("MenuBarWindowTest.png", wxBITMAP_TYPE_PNG));

    // Choosing native items: message 11 with the id reaches the owner from
    // the sprite menu that holds the item, as a sprite click would.
    EXPECT_TRUE(bar->GetMenu(0)->SendEvent(1));
    EXPECT_TRUE(items[4]->GetSubMenu()->SendEvent(21));
    ASSERT_TRUE(PumpUntil([&] { return owner->received.size() >= 2; }, 20000)) << "the commands never arrived";
    std::vector<SPRITE_MES> commands = TakeReceived(*owner, SMES_MENU_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wparam, 1u);
    EXPECT_EQ(commands[0].sender, &menu);
    EXPECT_EQ(commands[1].wparam, 21u);
    EXPECT_EQ(commands[1].sender, &sub);

    // A command of a sprite menu that is gone is dropped; the next one,
    // posted after it, arrives alone.
    wxMenu* viewNative = bar->GetMenu(1);
    view.reset();
    viewNative->SendEvent(30);
    bar->GetMenu(0)->SendEvent(4);
    ASSERT_TRUE(PumpUntil([&] { return !owner->received.empty(); }, 20000)) << "the last command never arrived";
    commands = TakeReceived(*owner, SMES_MENU_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, 4u);

    // A dialog greys the bar's menus and makes them usable again.
    window->HideMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_FALSE(bar->IsEnabledTop(0) || bar->IsEnabledTop(1));
    window->ShowMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_TRUE(bar->IsEnabledTop(0) && bar->IsEnabledTop(1));
    EXPECT_EQ(bar->GetMenuLabelText(0), "Photo");
    EXPECT_EQ(bar->GetMenuLabelText(1), "View");
    window->ClearMenuBar();
    EXPECT_EQ(frame->GetMenuBar(), nullptr);
}
