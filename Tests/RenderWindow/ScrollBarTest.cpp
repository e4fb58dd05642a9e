// The scroll bar's thumb, page clicks, drag and arrow repeat, and the hover
// fade it is built on.
#include <gtest/gtest.h>

#include "SScrollBar.h"
#include "SkinnedWindowTest.h"

namespace {

// The shared bar is 17 x 200 with a 15 pixel arrow at each end, which leaves 170 pixels of track.
// It shows 100 positions of 0..1000, so its highest position is 900.
class ScrollBarTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(owner.Create(nullptr, &window, 1, wxRect(0, 0, 400, 400), 1));
        ASSERT_TRUE(Add(bar, wxRect(10, 10, 17, 200)));
        bar.UpdateScrollBar(450, 0, 1000, 100);
    }
    // Creates the bar under the owner and enters it in the owner's child list by hand; false means
    // it was not created and not listed.
    bool Add(CSScrollBar& b, wxRect r)
    {
        if (!b.Create(&owner, nullptr, 5, r, 2))
            return false;
        owner.m_children.push_back(&b);
        return true;
    }
    // Codes the owner received since the last call.
    std::vector<uint32_t> Received()
    {
        // Posted messages are queued at the host, so they must be delivered before the owner's
        // list is read.
        host.DispatchEvents(window);
        std::vector<uint32_t> codes;
        for (const SPRITE_MES& m : owner.received)
            codes.push_back(m.code);
        owner.received.clear();
        return codes;
    }
    static bool IsThumb(const CPixel8& p) { return p.b == 235 && p.g == 235 && p.r == 235; }

    RecordingSprite owner;
    CSScrollBar bar;
    wxMouseEvent event;
};

} // namespace

TEST_F(ScrollBarTest, ThumbShowsTheVisiblePart)
{
    // The thumb's ends are worked out while rendering, so they are read only after this call.
    ASSERT_TRUE(bar.OnRender(1));
    // Division rounds down: 76.5 becomes 76 and 93.5 becomes 93. The end is exclusive, so the
    // thumb fills rows 91 to 107.
    EXPECT_EQ(bar.m_nThumbStart, 91); // 450 * 170 / 1000 + 15
    EXPECT_EQ(bar.m_nThumbEnd, 108);  // 550 * 170 / 1000 + 15
    for (int y = 91; y < 108; ++y) {
        EXPECT_TRUE(IsThumb(bar.m_canvas.GetRow(unsigned(y))[2])) << y;
        EXPECT_TRUE(IsThumb(bar.m_canvas.GetRow(unsigned(y))[14])) << y;
    }
    // Arrows are reported as area 1 or 2. On the track the area is -1 and m_nTrackPart tells the
    // place: 1 before the thumb, 0 on it, 2 after it.
    const struct {
        int y, area, part;
    } cases[] = {{0, 1, -1}, {14, 1, -1}, {185, 2, -1}, {199, 2, -1}, {50, -1, 1}, {100, -1, 0}, {150, -1, 2}};
    for (const auto& c : cases) {
        // Reset so that a part left by the case before cannot pass for this one's.
        bar.m_nTrackPart = -1;
        EXPECT_EQ(bar.GetAreaUnderPoint(wxPoint(5, c.y)), c.area) << c.y;
        EXPECT_EQ(bar.m_nTrackPart, c.part) << c.y;
    }
    // An empty range shows no thumb.
    bar.UpdateScrollBar(0, 0, 0, 100);
    ASSERT_TRUE(bar.OnRender(2));
    // A row counts as thumb only when columns 3 and 8 both have its colour.
    for (int y = 15; y < 185; ++y)
        ASSERT_FALSE(IsThumb(bar.m_canvas.GetRow(unsigned(y))[8]) && IsThumb(bar.m_canvas.GetRow(unsigned(y))[3]));
}

TEST_F(ScrollBarTest, HorizontalBarIsTurned)
{
    CSScrollBar across;
    // Only the rectangle tells this bar from the upright one: being wider than high turns it, and
    // the same numbers then apply along x.
    ASSERT_TRUE(Add(across, wxRect(10, 300, 200, 17)));
    across.UpdateScrollBar(450, 0, 1000, 100);
    ASSERT_TRUE(across.OnRender(1));
    ASSERT_EQ(across.m_canvas.m_nWidth, 200u);
    EXPECT_EQ(across.m_nThumbStart, 91);
    EXPECT_TRUE(IsThumb(across.m_canvas.GetRow(8)[95]));
    EXPECT_EQ(across.GetAreaUnderPoint(wxPoint(190, 3)), 2);
}

TEST_F(ScrollBarTest, PageClicksStayInsideTheRange)
{
    bar.OnRender(1);
    bar.UpdateScrollBar(850, 0, 1000, 100);
    bar.OnRender(2);
    bar.OnLButtonDown(wxPoint(5, 185), event); // the end arrow: no page
    bar.OnLButtonUp(wxPoint(5, 185), event);
    EXPECT_EQ(bar.GetPos(), 850);
    // At 850 the thumb covers 159 to 175, so 184 is the last track pixel behind it. A full page
    // would lead to 950, but the position stops at 900.
    bar.OnLButtonDown(wxPoint(5, 184), event); // after the thumb (ends at 185)
    EXPECT_EQ(bar.GetPos(), 900);
    EXPECT_EQ(Received(), (std::vector<uint32_t>{8}));
    // Rendering moves the thumb to the new position, and the next click is judged against it.
    bar.OnRender(3);
    bar.OnLButtonDown(wxPoint(5, 20), event); // before the thumb
    EXPECT_EQ(bar.GetPos(), 800);
    bar.UpdateScrollBar(50, 0, 1000, 100);
    bar.OnRender(4);
    bar.OnLButtonDown(wxPoint(5, 16), event); // before a thumb at 23
    // A page back from 50 would be -50, so the position stops at 0.
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST_F(ScrollBarTest, DraggingTheThumbMovesThePosition)
{
    bar.OnRender(1);
    bar.OnLButtonDown(wxPoint(5, 100), event); // on the thumb
    EXPECT_TRUE(bar.m_bDragging);
    // The drag goes on only while the move events report the left button as held.
    event.m_leftDown = true;
    bar.OnMouseMove(wxPoint(5, 117), event); // 17 pixels = 100 positions
    EXPECT_EQ(bar.GetPos(), 550);
    bar.OnMouseMove(wxPoint(5, 400), event);
    EXPECT_EQ(bar.GetPos(), 900);
    // One message for each move that changed the position, the second one being limited to 900.
    EXPECT_EQ(Received(), (std::vector<uint32_t>{8, 8}));
    bar.OnMouseMove(wxPoint(5, 500), event); // unchanged: nothing posted
    EXPECT_TRUE(Received().empty());
    event.m_leftDown = false;
    // A move without the button ends the drag and leaves the position alone, even though the
    // pointer is back at its starting point.
    bar.OnMouseMove(wxPoint(5, 100), event);
    EXPECT_FALSE(bar.m_bDragging);
    EXPECT_EQ(bar.GetPos(), 900);
}

TEST_F(ScrollBarTest, HeldArrowsRepeatWithinOneSharedBudget)
{
    CSScrollBar second;
    ASSERT_TRUE(Add(second, wxRect(100, 10, 17, 200)));
    bar.OnLButtonDown(wxPoint(5, 3), event);
    second.OnLButtonDown(wxPoint(5, 195), event);
    EXPECT_EQ(bar.m_nPressed, CSScrollBar::kStartArrow);
    // One second of frames, 50 ms apart, both bars held.
    const unsigned base = 50000000;
    // The start time is far beyond the small times other tests render at, so the first frame is
    // already due a step.
    for (unsigned t = 0; t < 1000; t += 50) {
        bar.OnRender(base + t);
        second.OnRender(base + t);
    }
    // At 0, 250, 500 and 750 ms, always by the bar that renders first.
    EXPECT_EQ(Received(), (std::vector<uint32_t>{6, 6, 6, 6}));
    // Moving onto the track releases the arrow.
    bar.OnMouseMove(wxPoint(5, 60), event);
    // The pointer left the arrow with no button release, and the frames that follow must not start
    // the repeat again.
    EXPECT_EQ(bar.m_nPressed, CSScrollBar::kNone);
    second.OnLButtonUp(wxPoint(5, 195), event);
    for (unsigned t = 1000; t < 2000; t += 50)
        bar.OnRender(base + t);
    EXPECT_TRUE(Received().empty());
}

// Each step covers a third of the way to the target, rounded down: 192 + 63 / 3 = 213, then 213 +
// 42 / 3 = 227. At 253 the remaining 2 / 3 is 0, so the rise ends there.
TEST(MoveOverSprite, FadesTowardHoverAndIdleAlpha)
{
    CMoveOverSprite s;
    s.m_bPointerOver = true;
    s.RenderBaseLayer(0); // 0 -> idle 192, then one step
    const int rising[] = {227, 236, 242, 246, 249, 251, 252, 253, 253};
    EXPECT_EQ(int(s.m_nAlpha), 213);
    for (int a : rising) {
        s.RenderBaseLayer(0);
        EXPECT_EQ(int(s.m_nAlpha), a);
    }
    // False tells that the alpha no longer changes.
    EXPECT_FALSE(s.RenderBaseLayer(0));
    s.m_bPointerOver = false;
    for (int i = 0; i < 40; ++i)
        s.RenderBaseLayer(0);
    // The fall ends exactly on the idle value, unlike the rise, which stops two short of 255.
    EXPECT_EQ(int(s.m_nAlpha), 192);
}
