// The window frame sprite and the buttons: hit zones, drag and resize
// maths, the window buttons' messages, the button's face and clicks, and the
// tool bar of buttons.
#include <gtest/gtest.h>

#include <cstring>

#include "SToolBar.h"
#include "SkinnedWindowTest.h"

namespace {

// Gives each test a created window with a 1010 by 690 client area. The frame sprite is left to
// CreateFrame, which a test calls when it needs it.
class FrameSpriteTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        host.client = wxSize(1010, 690);
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
    }
    bool CreateFrame()
    {
        if (!frame.Create(nullptr, &window, 0xffffff, wxRect(0, 0, 100, 100), 0))
            return false;
        // The size set here must equal the host's client size, since the expected button positions
        // are counted back from a right edge at 1010.
        frame.MoveSprite(0, 0, 1010, 690);
        window.AddSprite(&frame);
        return true;
    }
    // Delivers a button message to the frame as a click would.
    void Press(unsigned id)
    {
        // Posting only queues the message; nothing reaches the frame until DispatchEvents runs the
        // queue.
        frame.PostMessage(SMES_BUTTON, id, 0, nullptr);
        host.DispatchEvents(window);
    }

    // A reference to the window's own member, so the frame lives exactly as long as the window
    // does.
    CFrame& frame = window.m_frame;
    wxMouseEvent event;
};

bool SameImage(const CQuorinImage8& a, const CQuorinImage8& b)
{
    // The sizes are compared first, so the byte comparison is reached only for images of equal
    // width and height.
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight
           && std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

} // namespace

TEST(FrameZones, BordersCornersAndTitleBand)
{
    // The borders are not symmetric: left and top cover pixels 0 to 7, while right and bottom
    // cover the last 7. Across, 1002 is still the top edge and 1003 the corner; down, 682 is
    // interior and 683 the bottom edge.
    const wxSize size(1010, 690);
    const struct {
        wxPoint p;
        int zone;
    } cases[] = {
        {{0, 0}, CFrame::kZoneTopLeft},       {{7, 7}, CFrame::kZoneTopLeft},
        {{8, 3}, CFrame::kZoneTop},           {{1003, 2}, CFrame::kZoneTopRight},
        {{1002, 2}, CFrame::kZoneTop},        {{500, 8}, CFrame::kZoneTitle},
        {{500, 31}, CFrame::kZoneTitle},      {{500, 32}, CFrame::kZoneInterior},
        {{3, 300}, CFrame::kZoneLeft},        {{1005, 300}, CFrame::kZoneRight},
        {{2, 683}, CFrame::kZoneBottomLeft},  {{500, 683}, CFrame::kZoneBottom},
        {{500, 682}, CFrame::kZoneInterior},  {{1009, 689}, CFrame::kZoneBottomRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFrame::HitZone(c.p, size), c.zone) << c.p.x << "," << c.p.y;
}

TEST(FrameDrag, MovesAndResizesByZone)
{
    const wxRect win(100, 50, 1200, 800);
    const wxSize minimum(1010, 690);
    // Where inside the window the title was grabbed. The new origin is the pointer less this
    // point: (410, 65) - (300, 10) = (110, 55).
    const wxPoint grab(300, 10);
    const struct {
        int zone;
        // The edge cases use the step from L to P, so the right edge gives 1200 + (1320 - 1300) =
        // 1220. The top-right corner ignores L across and gives 1250 - 100 = 1150. For the left
        // edge the right side stays at 1300, so the width is 1300 - 120 = 1180.
        wxPoint P, L;
        wxRect expected;
    } cases[] = {
        // The title band keeps the grabbed point under the pointer.
        {CFrame::kZoneTitle, {410, 65}, {400, 60}, {110, 55, 1200, 800}},
        // The right edge adds the movement; the top-right corner takes the
        // pointer's distance from the left edge.
        {CFrame::kZoneRight, {1320, 400}, {1300, 400}, {100, 50, 1220, 800}},
        {CFrame::kZoneBottomRight, {1320, 860}, {1300, 850}, {100, 50, 1220, 810}},
        {CFrame::kZoneTopRight, {1250, 60}, {1300, 50}, {100, 60, 1150, 790}},
        // The left and top edges keep the opposite edge.
        {CFrame::kZoneLeft, {120, 400}, {100, 400}, {120, 50, 1180, 800}},
        {CFrame::kZoneTopLeft, {90, 40}, {100, 50}, {90, 40, 1210, 810}},
        {CFrame::kZoneBottom, {500, 840}, {500, 850}, {100, 50, 1200, 790}},
        // No edge comes within the minimum size of the opposite one.
        {CFrame::kZoneRight, {1110, 400}, {1300, 400}, {100, 50, 1200, 800}},
        {CFrame::kZoneLeft, {290, 400}, {100, 400}, {100, 50, 1200, 800}},
        {CFrame::kZoneTop, {500, 160}, {500, 50}, {100, 50, 1200, 800}},
        {CFrame::kZoneInterior, {900, 900}, {100, 100}, {100, 50, 1200, 800}},
    };
    // A step that would reach the minimum is dropped whole, not clamped: 1200 + (1110 - 1300) =
    // 1010 equals the minimum width, and the rectangle stays at 1200. The left case (1300 - 290 =
    // 1010) and the top case (850 - 160 = 690) end the same way.
    for (const auto& c : cases)
        EXPECT_EQ(CFrame::DragRect(c.zone, win, c.P, c.L, minimum, grab), c.expected) << c.zone;
}

TEST_F(FrameSpriteTest, ButtonsSitAtTheTopRight)
{
    ASSERT_TRUE(CreateFrame());
    // The buttons are 25 wide and packed from the right edge: 1010 - 25 = 985, then 960, 935 and
    // 910.
    EXPECT_EQ(frame.m_close.m_rect, wxRect(985, 0, 25, 25));
    EXPECT_EQ(frame.m_fullScreen.m_rect, wxRect(960, 0, 25, 25));
    EXPECT_EQ(frame.m_maximize.m_rect, wxRect(935, 0, 25, 25));
    EXPECT_EQ(frame.m_minimize.m_rect, wxRect(910, 0, 25, 25));
    // The ids do not follow the order on screen: full screen stands second from the right but has
    // id 1. Messages carry these ids, so moving a button must not renumber it.
    EXPECT_EQ(frame.m_close.m_nID, 4u);
    EXPECT_EQ(frame.m_maximize.m_nID, 3u);
    EXPECT_EQ(frame.m_minimize.m_nID, 2u);
    EXPECT_EQ(frame.m_fullScreen.m_nID, 1u);
    ASSERT_EQ(frame.m_children.size(), 4u);

    // The pages' area is left out of the frame's own pixels.
    EXPECT_FALSE(frame.InValidRectangle(wxRect(8, 64, 100, 100)));
    // One pixel outside the pages' area is enough to involve the frame: the area starts at x 8 and
    // y 64. The last rectangle below starts inside but runs to 950 + 60 = 1010, over the right
    // border.
    EXPECT_TRUE(frame.InValidRectangle(wxRect(7, 64, 100, 100)));
    EXPECT_TRUE(frame.InValidRectangle(wxRect(8, 63, 100, 100)));
    EXPECT_TRUE(frame.InValidRectangle(wxRect(950, 100, 60, 10)));

    // The title is laid over the frame at (-1, -1): its opaque pixels show
    // as they are.
    ASSERT_TRUE(frame.OnRender(1));
    int opaque = 0;
    // Row 0 and column 0 of the title fall at -1, off the canvas, so the loops start at 1 and
    // title pixel (x, y) is looked up at canvas (x - 1, y - 1).
    for (unsigned y = 1; y < frame.m_title.m_nHeight; ++y) {
        for (unsigned x = 1; x < frame.m_title.m_nWidth; ++x) {
            const CPixel8 t = frame.m_title.GetRow(y)[x];
            if (t.a != 255)
                continue;
            ++opaque;
            // Three bytes are compared, which covers the colour and leaves out the alpha.
            ASSERT_EQ(std::memcmp(&frame.m_canvas.GetRow(y - 1)[x - 1], &t, 3), 0) << x << "," << y;
        }
    }
    // Without this count the loop would pass on a title that has no opaque pixel at all.
    EXPECT_GT(opaque, 0);
}

TEST_F(FrameSpriteTest, WindowButtonsSwitchTheWindow)
{
    ASSERT_TRUE(CreateFrame());
    Press(CFrame::kMinimize);
    EXPECT_EQ(host.iconized, 1);
    Press(CFrame::kMaximize);
    Press(CFrame::kMaximize);
    // The same button toggles: the first press asks for maximised, the second for restored.
    EXPECT_EQ(host.maximizeCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window.IsMaximized());
    // None of the frame's four buttons sends this id, so the message is posted by hand.
    Press(CFrame::kHelp);
    EXPECT_EQ(host.helps, 1);
    Press(CFrame::kClose);
    EXPECT_EQ(host.closeRequests, 1);

    // Full screen: only its own button, at the far right, with the restore
    // icon; and back.
    CQuorinImage8 fullIcon;
    // A copy of the pixels is needed because the button's icon changes in place; a reference would
    // later be compared with itself.
    fullIcon.DuplicateFrom(&frame.m_fullScreen.m_icon);
    Press(CFrame::kFullScreen);
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_EQ(host.fullScreenCalls, (std::vector<bool>{true}));
    // With the close button hidden, the full screen button moves from 960 into its place at 985.
    EXPECT_EQ(frame.m_fullScreen.m_rect, wxRect(985, 0, 25, 25));
    EXPECT_FALSE(SameImage(fullIcon, frame.m_fullScreen.m_icon));
    // Hidden buttons must be disabled as well as invisible.
    for (CSButton* b : {&frame.m_close, &frame.m_maximize, &frame.m_minimize}) {
        EXPECT_FALSE(b->m_bVisible);
        EXPECT_FALSE(b->m_bEnabled);
    }
    Press(CFrame::kFullScreen);
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_TRUE(SameImage(fullIcon, frame.m_fullScreen.m_icon));
    EXPECT_TRUE(frame.m_close.m_bVisible);
    EXPECT_EQ(frame.m_fullScreen.m_rect, wxRect(960, 0, 25, 25));
}

TEST_F(FrameSpriteTest, DraggingTheTitleMovesTheWindow)
{
    ASSERT_TRUE(CreateFrame());
    host.windowRect = wxRect(100, 50, 1010, 690);
    // The call returns false because the title has no cursor of its own, yet it still records the
    // zone under the pointer.
    EXPECT_FALSE(frame.OnSetCursor(wxPoint(400, 10)));
    EXPECT_EQ(frame.m_nZone, CFrame::kZoneTitle);
    // The drag is worked out in screen coordinates, so the host's pointer must be set before each
    // mouse call. The window sits at (100, 50), which puts frame point (400, 10) at (500, 60) on
    // the screen.
    host.screenPointer = wxPoint(500, 60);
    frame.OnLButtonDown(wxPoint(400, 10), event);
    EXPECT_TRUE(frame.m_bDragging);
    // The press captures the mouse and the release below must give it back, or later mouse input
    // would keep going to the frame.
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    host.screenPointer = wxPoint(510, 65);
    frame.OnMouseMove(wxPoint(410, 15), event);
    // The pointer moved by (10, 5) on the screen, and the window follows from (100, 50) to (110,
    // 55).
    EXPECT_EQ(host.windowRect, wxRect(110, 55, 1010, 690));
    EXPECT_TRUE(frame.OnSetCursor(wxPoint(3, 300))); // the cursor stays while dragging
    frame.OnLButtonUp(wxPoint(410, 15), event);
    EXPECT_FALSE(frame.m_bDragging);
    EXPECT_TRUE(window.GetMouseCaptures().empty());

    // Leaving the window and coming back ends a drag.
    frame.OnLButtonDown(wxPoint(400, 10), event);
    frame.OnEnterWindow(wxPoint(400, 10), event);
    EXPECT_FALSE(frame.m_bDragging);
}

TEST_F(FrameSpriteTest, SizingCursorsOnlyWhenNotMaximised)
{
    ASSERT_TRUE(CreateFrame());
    // True means that a cursor was set here; false leaves the choice to others.
    EXPECT_TRUE(frame.OnSetCursor(wxPoint(1005, 300)));
    EXPECT_EQ(host.cursor, wxCURSOR_SIZEWE);
    EXPECT_TRUE(frame.OnSetCursor(wxPoint(2, 2)));
    EXPECT_EQ(host.cursor, wxCURSOR_SIZENWSE);
    EXPECT_FALSE(frame.OnSetCursor(wxPoint(300, 300)));
    EXPECT_EQ(frame.m_nZone, CFrame::kZoneInterior);

    window.Maximize(true);
    // Reset to a value the frame does not set, so that the check below shows no cursor was
    // touched.
    host.cursor = wxCURSOR_NONE;
    EXPECT_FALSE(frame.OnSetCursor(wxPoint(1005, 300)));
    EXPECT_EQ(host.cursor, wxCURSOR_NONE);
    EXPECT_EQ(frame.m_nZone, CFrame::kZoneInterior); // unchanged
    // A maximised window ignores its sizing borders but still recognises the title band, which the
    // double click needs to restore it.
    EXPECT_FALSE(frame.OnSetCursor(wxPoint(300, 10)));
    EXPECT_EQ(frame.m_nZone, CFrame::kZoneTitle);
    // A press on the border of a maximised window sizes nothing, even with a
    // sizing zone stored from before.
    frame.m_nZone = CFrame::kZoneRight;
    host.windowRect = wxRect(0, 0, 1010, 690);
    host.screenPointer = wxPoint(1005, 300);
    frame.OnLButtonDown(wxPoint(1005, 300), event);
    host.screenPointer = wxPoint(900, 300);
    frame.OnMouseMove(wxPoint(900, 300), event);
    frame.OnLButtonUp(wxPoint(900, 300), event);
    EXPECT_EQ(host.windowRect, wxRect(0, 0, 1010, 690));
    // Over a button, the button decides: the hand.
    EXPECT_TRUE(frame.OnSetCursor(wxPoint(990, 10)));
    // Point (990, 10) is in the title band and also in the close button, which spans 985 to 1009;
    // the button wins.
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
}

TEST_F(FrameSpriteTest, DoubleClickOnTheTitleMaximisesAndRestores)
{
    ASSERT_TRUE(CreateFrame());
    frame.OnLButtonDbClk(wxPoint(300, 10), event);
    EXPECT_TRUE(window.IsMaximized());
    frame.OnLButtonDbClk(wxPoint(300, 100), event); // interior: nothing
    EXPECT_TRUE(window.IsMaximized());
    frame.OnLButtonDbClk(wxPoint(300, 10), event);
    EXPECT_FALSE(window.IsMaximized());
    // In full screen a double click on the title must do nothing. The final count of two calls
    // confirms it, since a request that changed nothing visible would still be recorded.
    frame.FullScreen(true);
    frame.OnLButtonDbClk(wxPoint(300, 10), event);
    EXPECT_FALSE(window.IsMaximized());
    EXPECT_EQ(host.maximizeCalls.size(), 2u);
}

namespace {

// Adds a recording parent with a 40 by 30 button on it. Mouse points in these tests are relative
// to the button, so x from 0 to 39 is inside.
class ButtonTest : public FrameSpriteTest {
protected:
    void SetUp() override
    {
        FrameSpriteTest::SetUp();
        ASSERT_TRUE(parent.Create(nullptr, &window, 9, wxRect(0, 0, 200, 100), 1));
        // No window is passed; the button reaches it through its parent, as the mouse capture test
        // shows.
        ASSERT_TRUE(button.Create(&parent, nullptr, 42, wxRect(10, 10, 40, 30), 2, nullptr, L"cross.png", false));
        parent.m_children.push_back(&button);
    }
    // Posted messages the parent received.
    size_t Delivered()
    {
        host.DispatchEvents(window);
        return parent.received.size();
    }

    RecordingSprite parent;
    CSButton button;
};

} // namespace

TEST_F(ButtonTest, FaceBrightensWhileHoveredAndPressed)
{
    ASSERT_TRUE(button.OnRender(1));
    EXPECT_EQ(button.GetLevel(), 0);
    // Level 0: L = 78; the face's shape is its red byte.
    const CQuorinImage8& face = button.m_face;
    // Samples every 37th pixel. The canvas must be transparent exactly where the scaled red byte
    // is zero: red 3 gives 3 * 78 = 234, which shifts to 0, while red 4 gives 312, which shifts to
    // 1.
    for (unsigned i = 0; i < face.m_nTotalPixel; i += 37)
        ASSERT_EQ(button.m_canvas.GetBuffer()[i].a == 0, face.GetBuffer()[i].r * 78 >> 8 == 0);

    button.OnMouseMove(wxPoint(5, 5), event);
    EXPECT_TRUE(button.m_bHover);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    // Hovering raises the level by one per render and stops at 6. The argument stays 2 throughout,
    // so the step depends on the call and not on that value.
    const int rising[] = {1, 2, 3, 4, 5, 6, 6};
    for (int expected : rising) {
        button.OnRender(2);
        ASSERT_EQ(button.GetLevel(), expected);
    }
    // A press does not climb step by step: one render takes the level from 6 to 14.
    button.OnLButtonDown(wxPoint(5, 5), event);
    button.OnRender(3);
    EXPECT_EQ(button.GetLevel(), 14);
    // x = -5 is outside the button, and the level now falls by one per render, from 14 to 13.
    button.OnMouseMove(wxPoint(-5, 5), event);
    button.OnRender(4);
    EXPECT_EQ(button.GetLevel(), 13);

    // Disabling skips the gradual fall: the next render is at level 0.
    button.EnableButton(false);
    EXPECT_EQ(int(button.m_nAlpha), 100);
    button.OnRender(5);
    EXPECT_EQ(button.GetLevel(), 0);
}

TEST_F(ButtonTest, ClickPostsOnlyForPressAndReleaseInside)
{
    // Press inside, release outside: nothing.
    button.OnLButtonDown(wxPoint(5, 5), event);
    // The button is 40 wide, so x = 45 is past its right edge.
    button.OnLButtonUp(wxPoint(45, 5), event);
    EXPECT_EQ(Delivered(), 0u);
    // Press outside, release inside: nothing.
    button.OnLButtonDown(wxPoint(-1, 5), event);
    button.OnLButtonUp(wxPoint(5, 5), event);
    EXPECT_EQ(Delivered(), 0u);
    // A click posts 1 with the id and starts a click wave.
    const size_t before = window.m_sprites.size();
    button.OnLButtonDown(wxPoint(5, 5), event);
    button.OnLButtonUp(wxPoint(5, 5), event);
    ASSERT_EQ(Delivered(), 1u);
    EXPECT_EQ(parent.received[0].code, SMES_BUTTON);
    EXPECT_EQ(parent.received[0].wparam, 42u);
    // The extra sprite in the window is the wave.
    EXPECT_EQ(window.m_sprites.size(), before + 1);
    // Return clicks too, unless disabled or hidden.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    button.OnKeyDown(key);
    EXPECT_EQ(Delivered(), 2u);
    button.EnableButton(false);
    button.OnKeyDown(key);
    button.OnLButtonDown(wxPoint(5, 5), event);
    button.OnLButtonUp(wxPoint(5, 5), event);
    EXPECT_EQ(Delivered(), 2u);
}

TEST_F(ButtonTest, ButtonWithoutMessageParentReportsToTheMainWindow)
{
    // A button placed directly on the window queues its id to the window.
    CSButton top;
    ASSERT_TRUE(top.Create(nullptr, &window, 101, wxRect(0, 0, 20, 20), 2, nullptr, nullptr, false));
    top.Click();
    // The click is recorded by the host without DispatchEvents, unlike a message to a parent
    // sprite.
    ASSERT_EQ(host.buttonClicks.size(), 1u);
    EXPECT_EQ(host.buttonClicks[0], 101);
    // A button under a message sprite posts to it instead.
    button.Click();
    // Still one: the second click went to the parent and was not reported to the window as well.
    EXPECT_EQ(host.buttonClicks.size(), 1u);
    EXPECT_EQ(Delivered(), 1u);
}

TEST_F(ButtonTest, ButtonsSmallerThan15AssertButAreMadeAnyway)
{
    // Static because the handler below must convert to a plain function pointer, so its lambda
    // cannot capture a local. It is reset on the next line so that a repeated run starts from
    // zero.
    static int asserts;
    asserts = 0;
    wxAssertHandler_t old = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    CSButton narrow;
    const bool created = narrow.Create(&parent, nullptr, 43, wxRect(60, 10, 14, 30), 2, nullptr, nullptr, false);
    // Height is checked on resizing as width is on creation: 14 is one below the limit in both,
    // which makes two asserts.
    button.MoveSprite(10, 10, 40, 14);
    // The previous handler is put back before the checks, so a failure here cannot leave the
    // counting handler in place for later tests.
    wxSetAssertHandler(old);
    EXPECT_TRUE(created);
    EXPECT_EQ(narrow.m_face.m_nWidth, 14u);
    EXPECT_EQ(button.m_face.m_nHeight, 14u);
    EXPECT_EQ(asserts, 2);
}

TEST_F(ButtonTest, CheckStyleTogglesBeforePosting)
{
    button.m_bCheckStyle = true;
    button.Click();
    EXPECT_TRUE(button.m_bChecked);
    button.Click();
    EXPECT_FALSE(button.m_bChecked);
    EXPECT_EQ(Delivered(), 2u);
    // A checked button keeps its level while the pointer is away.
    button.Check(true);
    // Being checked lights the button fully in one render, without a press.
    button.OnRender(1);
    EXPECT_EQ(button.GetLevel(), 14);
    button.m_bHover = false;
    button.OnRender(2);
    // An unchecked button would have dropped to 13 on this render.
    EXPECT_EQ(button.GetLevel(), 14);
}

TEST_F(ButtonTest, ToolBarLaysOutItsButtonsAndPassesClicksOn)
{
    CSToolBar bar;
    bar.AddItem(0, nullptr, L"zoom in", false, false);
    bar.AddItem(1, nullptr, nullptr, true, true);
    bar.AddItem(2, nullptr, nullptr, false, false);
    for (int i = 3; i < 40; ++i)
        bar.AddItem(i, nullptr, nullptr, false, false);
    EXPECT_EQ(bar.m_items.size(), 32u); // the 33rd and later are ignored
    // Cut down before Create, so that buttons are made for these three items alone.
    bar.m_items.resize(3);
    ASSERT_TRUE(bar.Create(&parent, nullptr, 7, wxRect(0, 0, 200, 28), 2, L"picviewtool.png"));
    parent.m_children.push_back(&bar);
    bar.MoveSprite(0, 0, 200, 28);
    // Buttons are as long as the bar is thick, 28, and item 1 has a gap of 10 before it: 28 + 10 =
    // 38, then 38 + 28 = 66.
    const int xs[] = {0, 38, 66};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(bar.m_items[i].button, nullptr);
        EXPECT_EQ(bar.m_items[i].button->m_rect, wxRect(xs[i], 0, 28, 28)) << i;
        // Button ids are the item numbers plus one.
        EXPECT_EQ(bar.m_items[i].button->m_nID, i + 1);
        EXPECT_TRUE(SameImage(bar.m_items[i].button->m_icon, *bar.m_strip.m_images[i]));
    }
    EXPECT_EQ(bar.m_nTotalLength, 94);
    // The same layout with another button size: 3 * 20 + 10 = 70, against 3 * 28 + 10 = 94 above.
    EXPECT_EQ(bar.GetTotalSize(20), 70);
    EXPECT_TRUE(bar.m_items[1].button->m_bCheckStyle);
    EXPECT_EQ(std::wstring(bar.m_items[0].button->m_szTip), L"zoom in");
    // Vertical when not wider than high.
    bar.MoveSprite(0, 0, 28, 200);
    // The offsets are the same as before but run down instead of across.
    EXPECT_EQ(bar.m_items[2].button->m_rect, wxRect(0, 66, 28, 28));

    bar.m_items[2].button->Click();
    // A click takes two hops, from button to bar and from bar to parent, so the queue must run
    // twice; the second run is in Delivered.
    host.DispatchEvents(window); // the button's message to the bar
    ASSERT_EQ(Delivered(), 1u);
    EXPECT_EQ(parent.received[0].code, SMES_BUTTON);
    // The bar's id is in the upper 16 bits and the button's in the lower: 7 * 65536 + 3 = 458755.
    // One parent can thus tell several bars apart.
    EXPECT_EQ(parent.received[0].wparam, 7u * 65536 + 3);

    CSToolBar missing;
    // A strip image that cannot be loaded makes the whole creation fail.
    EXPECT_FALSE(missing.Create(&parent, nullptr, 8, wxRect(0, 0, 200, 28), 2, L"nosuchstrip.png"));
}
