// Stacked frames: panes added once, arranged by priority in fill mode, a
// click on a title expanding (making room by collapsing lower priorities) or
// collapsing its pane, and the title bands' states.
#include <gtest/gtest.h>

#include <memory>

#include "PageTestSupport.h"
#include "SVerticalFrames.h"
#include "SkinnedWindowTest.h"

namespace {

constexpr const wchar_t* kTitle = L"icon:[close.png]";

class StackedFramesTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, stack, 6));
        stack.MoveSprite(0, 0, 200, 300);
    }
    ColourPage* Add(int priority, int height)
    {
        pages.push_back(std::make_unique<ColourPage>(kTitle, CPixel8{40, 40, 40, 255}));
        EXPECT_GE(stack.AddPage(pages.back().get(), priority, height), 0);
        return pages.back().get();
    }
    std::vector<bool> Expanded() const
    {
        std::vector<bool> out;
        for (const auto& p : stack.m_pages)
            out.push_back(p.expanded);
        return out;
    }
    // A click on the title of pane i.
    void ClickTitle(int i)
    {
        const wxPoint p(100, stack.m_pages[size_t(i)].titleTop + 10);
        stack.OnMouseMove(p, mouse);
        stack.OnLButtonDown(p, mouse);
        stack.OnLButtonUp(p, mouse);
    }

    RecordingSprite owner;
    CSVerticalFrames stack;
    std::vector<std::unique_ptr<ColourPage>> pages;
    wxMouseEvent mouse;
};

} // namespace

TEST_F(StackedFramesTest, FillModeExpandsWhatFitsByPriority)
{
    // 300 - 16 - 3 x 20 = 224 pixels for the pane bodies: two of 100 fit,
    // and the 24 left are not enough for a third of 50.
    ColourPage* a = Add(5, 100);
    ColourPage* b = Add(5, 100);
    ColourPage* c = Add(1, 50);
    EXPECT_EQ(stack.AddPage(b, 9, 10), 1) << "a page already in the stack only gives its index";
    ASSERT_EQ(stack.m_pages.size(), 3u);
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(a->m_nID, 1u);
    EXPECT_EQ(c->m_nID, 3u);
    EXPECT_EQ(stack.m_pages[0].titleTop, 8);
    EXPECT_EQ(a->m_rect, wxRect(8, 28, 184, 100));
    EXPECT_EQ(stack.m_pages[1].titleTop, 128);
    EXPECT_EQ(b->m_rect, wxRect(8, 148, 184, 100));
    EXPECT_EQ(stack.m_pages[2].titleTop, 248);
    EXPECT_TRUE(a->m_bVisible);
    EXPECT_FALSE(c->m_bVisible);

    // Growing the stack expands the collapsed pane; shrinking collapses the
    // lowest priority first.
    stack.MoveSprite(0, 0, 200, 400);
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, true, true}));
    stack.MoveSprite(0, 0, 200, 200);
    // 200 - 76 = 124: C (priority 1) goes first, then A, the first of the
    // two of priority 5.
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(b->m_rect, wxRect(8, 48, 184, 100));
}

TEST_F(StackedFramesTest, ClickingTitlesExpandsAndCollapsesPanes)
{
    ColourPage* a = Add(5, 100);
    Add(5, 100);
    ColourPage* c = Add(1, 50);
    // C does not fit: A, the first of the lowest priority, makes room.
    ClickTitle(2);
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(a->m_bVisible);
    EXPECT_EQ(c->m_rect, wxRect(8, 168, 184, 50));
    // An expanded pane collapses; nothing else moves in.
    ClickTitle(1);
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(c->m_rect, wxRect(8, 68, 184, 50));
    // A press on one title and a release on another does nothing.
    const wxPoint onA(100, stack.m_pages[0].titleTop + 5), onB(100, stack.m_pages[1].titleTop + 5);
    stack.OnMouseMove(onA, mouse);
    stack.OnLButtonDown(onA, mouse);
    stack.OnMouseMove(onB, mouse);
    stack.OnLButtonUp(onB, mouse);
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, false, true}));
}

TEST_F(StackedFramesTest, PinnedPanesAreNeverCollapsedToMakeRoom)
{
    Add(5, 100);
    ColourPage* pinned = Add(1000, 100);
    ColourPage* big = Add(1, 150);
    ASSERT_EQ(Expanded(), (std::vector<bool>{true, true, false}));
    // 350 > 224: A collapses, the pinned pane stays, and 150 still does not
    // fit the 124 left, so C stays collapsed and A stays collapsed too.
    ClickTitle(2);
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(pinned->m_bVisible);
    EXPECT_FALSE(big->m_bVisible);
}

TEST_F(StackedFramesTest, TitleBandsShowHoverAndPressAndTakeThePointer)
{
    Add(5, 100);
    Add(5, 100);
    const wxPoint onB(100, stack.m_pages[1].titleTop + 10);
    stack.OnMouseMove(onB, mouse);
    EXPECT_EQ(stack.m_nHover, 1);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    EXPECT_TRUE(stack.OnSetCursor(onB));
    stack.OnLButtonDown(onB, mouse);
    EXPECT_EQ(stack.m_nPressed, 1);
    ASSERT_TRUE(stack.OnRender(1));
    // First band row: the background colour's red as grey; the rest the dim
    // colour's; the alpha says idle, hovered or pressed.
    const uint8_t first = g_App.m_Skin.GetColor(5).r, rest = g_App.m_Skin.GetColor(2).r;
    const struct {
        int y;
        uint8_t grey, alpha;
    } rows[] = {{8, first, 200}, {9, rest, 200}, {27, rest, 200}, {128, first, 255}, {140, rest, 255}};
    for (const auto& r : rows) {
        const CPixel8 p = stack.m_canvas.GetRow(unsigned(r.y))[10];
        EXPECT_EQ(p.r, r.grey) << r.y;
        EXPECT_EQ(p.a, r.alpha) << r.y;
    }
    // Columns 8 to W - 9 only.
    EXPECT_NE(stack.m_canvas.GetRow(140)[7].r, rest);
    EXPECT_EQ(stack.m_canvas.GetRow(140)[191].a, 255);

    // Over a page the stack lets go; outside it forgets hover and press.
    stack.OnMouseMove(wxPoint(100, 60), mouse);
    EXPECT_EQ(stack.m_nHover, CSVerticalFrames::kNoTitle);
    EXPECT_EQ(stack.m_nPressed, -1);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    stack.OnMouseMove(wxPoint(100, 20), mouse);
    stack.OnMouseMove(wxPoint(300, 20), mouse);
    EXPECT_EQ(stack.m_nHover, -1);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
}
