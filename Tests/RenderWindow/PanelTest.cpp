// Panels: presses, clicks and double clicks reported with the item's id,
// disabled and hidden items, a press cancelled by leaving, the hover fade,
// the item backgrounds by state, and tiles. Items carry icons only here.
#include <gtest/gtest.h>

#include <algorithm>

#include "MetroPanel.h"
#include "PanelSprite.h"
#include "SkinnedWindowTest.h"

namespace {

enum : unsigned { kA = 30001, kB = 30002, kPassive = 30003, kOff = 30004 };

class PanelTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, panel, 9));
        panel.MoveSprite(0, 0, 300, 60);
        ASSERT_TRUE(icon.Create(16, 16));
        std::fill_n(icon.GetBuffer(), icon.m_nTotalPixel, CPixel8{0, 0, 255, 255});
        ASSERT_TRUE(panel.AddItem(kA, wxRect(0, 0, 60, 59), 1, nullptr, nullptr, &icon));
        ASSERT_TRUE(panel.AddItem(kB, wxRect(60, 0, 60, 59), 2, nullptr, nullptr, &icon));
        ASSERT_TRUE(panel.AddItem(kPassive, wxRect(120, 0, 60, 59), CPanelSprite::kPassive, nullptr, nullptr, &icon));
        ASSERT_TRUE(panel.AddItem(kOff, wxRect(180, 0, 60, 59), 1, nullptr, nullptr, &icon));
        panel.EnableItem(kOff, 0);
    }
    std::vector<SPRITE_MES> Take()
    {
        DeliverAll(host, window);
        return TakeReceived(owner);
    }
    static std::vector<std::pair<unsigned, unsigned>> Codes(const std::vector<SPRITE_MES>& messages)
    {
        std::vector<std::pair<unsigned, unsigned>> out;
        for (const SPRITE_MES& m : messages)
            out.emplace_back(m.code, unsigned(m.wparam));
        return out;
    }
    CPixel8 At(int x, int y) const { return panel.m_canvas.GetRow(unsigned(y))[x]; }

    RecordingSprite owner;
    CPanelSprite panel;
    CQuorinImage8 icon;
    wxMouseEvent mouse;
};

using CodeList = std::vector<std::pair<unsigned, unsigned>>;

} // namespace

TEST_F(PanelTest, PressClickAndDoubleClickReportTheItem)
{
    const wxPoint onA(20, 30);
    panel.OnMouseMove(onA, mouse);
    EXPECT_EQ(panel.m_nHover, 0);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    panel.OnLButtonDown(onA, mouse);
    auto messages = Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, SMES_PANEL_PRESS);
    EXPECT_EQ(messages[0].wparam, kA);
    EXPECT_EQ(reinterpret_cast<_PANEL_ITEM_*>(messages[0].lparam), panel.GetItem(kA).get());
    const size_t sprites = window.m_sprites.size();
    panel.OnLButtonUp(wxPoint(22, 35), mouse);
    messages = Take();
    // The click with the point in the item; letting the mouse go ends the
    // press as a press report without item.
    EXPECT_EQ(Codes(messages), (CodeList{{SMES_PANEL_CLICK, kA}, {SMES_PANEL_PRESS, kA}}));
    EXPECT_EQ(messages[0].lparam, (35 << 16) + 22);
    EXPECT_EQ(messages[1].lparam, 0);
    EXPECT_EQ(window.m_sprites.size(), sprites + 1) << "a click wave";
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    panel.OnLButtonDbClk(onA, mouse);
    EXPECT_EQ(Codes(Take()), (CodeList{{SMES_PANEL_DBLCLICK, kA}}));

    // Pressed on one item, released on another: no click.
    panel.OnLButtonDown(onA, mouse);
    panel.OnMouseMove(wxPoint(80, 30), mouse);
    panel.OnLButtonUp(wxPoint(80, 30), mouse);
    EXPECT_EQ(Codes(Take()), (CodeList{{SMES_PANEL_PRESS, kA}}));
}

TEST_F(PanelTest, DisabledItemsReportPressesButNeverClicks)
{
    const wxPoint onOff(200, 30);
    panel.OnMouseMove(onOff, mouse);
    panel.OnLButtonDown(onOff, mouse);
    panel.OnLButtonUp(onOff, mouse);
    EXPECT_EQ(Codes(Take()), (CodeList{{SMES_PANEL_PRESS, kOff}}));
    // A hidden item is not there for the pointer.
    panel.ShowItem(kB, false);
    panel.OnMouseMove(wxPoint(80, 30), mouse);
    EXPECT_EQ(panel.m_nHover, CPanelSprite::kNoItem);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    // Unknown ids change nothing.
    panel.EnableItem(12345, 0);
    panel.CheckItem(12345, true);
    panel.SetItemIcon(12345, nullptr);
    EXPECT_FALSE(panel.GetItem(12345));
}

TEST_F(PanelTest, LeavingDuringAPressCancelsIt)
{
    const wxPoint onA(20, 30);
    panel.OnMouseMove(onA, mouse);
    panel.OnLButtonDown(onA, mouse);
    Take();
    panel.OnMouseMove(wxPoint(400, 30), mouse);
    EXPECT_EQ(panel.m_nHover, -1);
    EXPECT_EQ(panel.m_nPressed, -1);
    panel.OnLButtonUp(wxPoint(400, 30), mouse);
    EXPECT_EQ(Codes(Take()), (CodeList{{SMES_PANEL_PRESS, kA}}));
}

TEST_F(PanelTest, BackgroundsShowTheItemStates)
{
    // The hover fades in and out in steps of 32 up to 128.
    panel.OnMouseMove(wxPoint(80, 30), mouse);
    std::vector<int> fade;
    for (int frame = 0; frame < 5; ++frame) {
        panel.OnRender(1);
        fade.push_back(panel.GetItem(kB)->hoverAlpha);
    }
    panel.OnMouseMove(wxPoint(400, 30), mouse);
    for (int frame = 0; frame < 5; ++frame) {
        panel.OnRender(1);
        fade.push_back(panel.GetItem(kB)->hoverAlpha);
    }
    EXPECT_EQ(fade, (std::vector<int>{32, 64, 96, 128, 128, 96, 64, 32, 0, 0}));
    // Default skin: background black, accent 0x78c8fa, dark lines 0x404040.
    panel.OnMouseMove(wxPoint(80, 30), mouse);
    for (int frame = 0; frame < 4; ++frame)
        panel.OnRender(1);
    EXPECT_EQ(panel.GetItem(kB)->hoverAlpha, 128);
    panel.CheckItem(kA, true);
    panel.OnRender(1);
    const struct {
        int x;
        CPixel8 colour;
    } cells[] = {
        {5, {187, 150, 90, 255}},   // checked: three quarters of the accent
        {65, {125, 100, 60, 255}},  // hovered: half
        {125, {0, 0, 0, 255}},      // passive: the panel's background
        {185, {0, 0, 0, 255}},      // disabled
        {250, {0, 0, 0, 255}},      // beside the items
    };
    for (const auto& c : cells) {
        const CPixel8 p = At(c.x, 5);
        EXPECT_EQ(p.b, c.colour.b) << c.x;
        EXPECT_EQ(p.g, c.colour.g) << c.x;
        EXPECT_EQ(p.r, c.colour.r) << c.x;
    }
    EXPECT_EQ(At(250, 59).r, 0x40) << "the dark base line";
    // Pressed, even a checked item shows the full accent.
    panel.OnMouseMove(wxPoint(20, 30), mouse);
    panel.OnLButtonDown(wxPoint(20, 30), mouse);
    panel.OnRender(1);
    EXPECT_EQ(At(5, 5).b, 250);
    EXPECT_EQ(At(5, 5).r, 120);
    // The icon: nearly full while enabled, a quarter when disabled.
    EXPECT_GT(At(30, 30).r, 200);
    EXPECT_LT(At(210, 30).r, 70);
    EXPECT_GT(At(210, 30).r, 50);

    // A clear panel leaves the room between items empty.
    panel.ResetCheck();
    panel.m_bOpaque = false;
    panel.SetRedrawFlag();
    panel.OnRender(1);
    EXPECT_EQ(At(250, 5).a, 0);
    EXPECT_EQ(At(5, 5).a, 255);
}

TEST_F(PanelTest, HandCursorOverActiveItemsOnly)
{
    EXPECT_TRUE(panel.OnSetCursor(wxPoint(20, 30)));
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    host.cursor = wxCURSOR_NONE;
    panel.OnSetCursor(wxPoint(140, 30));
    EXPECT_NE(host.cursor, wxCURSOR_HAND);
    panel.OnSetCursor(wxPoint(200, 30));
    EXPECT_NE(host.cursor, wxCURSOR_HAND);
}

TEST_F(PanelTest, TilesFrameTheirIcon)
{
    CMetroPanel tiles;
    ASSERT_TRUE(tiles.Create(&owner, nullptr, 10, wxRect(0, 100, 200, 100), 1));
    ASSERT_TRUE(tiles.AddMetroItem(7, wxRect(10, 10, 80, 60), 1, &icon, nullptr));
    const PanelItemPtr item = tiles.GetItem(7);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->icon.m_nWidth, 78u);
    EXPECT_EQ(item->icon.m_nHeight, 58u);
    EXPECT_EQ(item->caption[0], 0);
    const CPixel8 middle = item->icon.GetRow(29)[39];
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.b, 0);
    EXPECT_FALSE(tiles.AddMetroItem(8, wxRect(0, 0, 2, 2), 1, &icon, nullptr));
}
