/*
 * Feeds hand-made mouse, key, wheel, pinch and drop events straight into a window with a fake host
 * and checks which sprites receive them, and at which local coordinates. The fixture provides an
 * active 800 x 600 window and helpers that hang sprites into its top-level list or under a parent;
 * recording sprites keep what arrives for comparison. Tests move the pointer through host.pointer
 * and the key clock through window.keyNow, so capture margins and debouncing do not depend on a
 * real mouse or on elapsed time. Focus, captures, popups and hotkeys are state that lasts through
 * a test, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include "MemIDList.h"
#include "PopupSprite.h"
#include "RenderTestSupport.h"

namespace {

// Records the input that reaches it.
class InputSprite : public RecordingSprite {
public:
    void OnLButtonDown(wxPoint p, wxMouseEvent& e) override
    {
        // Recorded before the base class runs, so the entry stands whatever the base handler goes
        // on to do with the click.
        downs.push_back(p);
        CMessageSprite::OnLButtonDown(p, e);
    }
    void OnMouseMove(wxPoint p, wxMouseEvent& e) override
    {
        moves.push_back(p);
        CMessageSprite::OnMouseMove(p, e);
    }
    void OnMouseWheel(wxPoint p, short delta) override { wheels.push_back({p, delta}); }
    void OnHorizontalWheel(wxPoint p, short delta) override { hwheels.push_back({p, delta}); }
    void OnTrackZoom(wxPoint p, double m) override { zooms.push_back({p, m}); }
    void OnKeyDown(wxKeyEvent& e) override { keys.push_back(e.GetKeyCode()); }
    // The release from inside the callback would call back here again if the window did not guard
    // against it, so a test that expects losses to be 1 also checks this re-entry.
    void OnLossMouseCapture() override
    {
        ++losses;
        // A release asked for inside the loss callback is ignored.
        if (m_pTopWnd)
            m_pTopWnd->ReleaseMouseCaptureSprite(this);
    }
    // Asked at the time of the click or Tab, so a test can change accept between two events.
    bool AcceptFocus() override { return accept; }

    // Points are stored as the window passes them, relative to the sprite's own corner and in
    // order of arrival. Comparing a whole vector therefore checks the position and the number of
    // calls at once.
    std::vector<wxPoint> downs, moves;
    std::vector<std::pair<wxPoint, short>> wheels, hwheels;
    std::vector<std::pair<wxPoint, double>> zooms;
    void OnDragOver(wxPoint p) override { drags.push_back(p); }
    // The drop is recorded even when it is refused, so drops tells whether the sprite was asked
    // and the result tells whether it accepted.
    bool OnDropFile(wxPoint p, const wxArrayString& files) override
    {
        drops.push_back(p);
        return files.GetCount() == 1;
    }
    // Counts the question even when the answer is no, which shows how far the window went through
    // its sprites before one of them took the update.
    bool OnUpdateMenu(wxUpdateUIEvent&) override
    {
        ++menuUpdates;
        return takesMenu;
    }

    std::vector<int> keys;
    std::vector<wxPoint> drags, drops;
    int losses = 0;
    int menuUpdates = 0;
    bool accept = true;
    bool takesMenu = false;
};

// A popup that records clicks and keys without passing them to its base class, so the base
// handlers cannot close it or move the focus in the middle of a test. It accepts the focus, which
// lets the window hand it over when the popup is shown.
class InputPopup : public CPopupSprite {
public:
    void OnLButtonDown(wxPoint p, wxMouseEvent&) override { downs.push_back(p); }
    void OnKeyDown(wxKeyEvent& e) override { keys.push_back(e.GetKeyCode()); }
    bool AcceptFocus() override { return true; }
    std::vector<wxPoint> downs;
    std::vector<int> keys;
};

// Builds an event that is passed directly to a window handler and never goes through the event
// queue. The position is in window coordinates, not in those of a sprite.
wxMouseEvent Mouse(wxEventType type, int x, int y)
{
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    return e;
}

wxKeyEvent Key(int code, bool shift = false, bool control = false, bool alt = false)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    // The constructor takes only the event type, so the key code is set through the public member.
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetControlDown(control);
    e.SetAltDown(alt);
    return e;
}

class InputRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is set before Create so that it is in place when the window is set up.
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        window.SetCanvasSize(800, 600);
        // An inactive window keeps clicks from its sprites, so without this call the pointer tests
        // would record nothing.
        window.OnActivate(true);
    }

    // A top-level sprite added to the window and sorted in.
    template <class S>
    bool AddTop(S& s, wxRect r, int z)
    {
        if (!s.Create(nullptr, &window, 1, r, z))
            return false;
        window.AddSprite(&s);
        window.SortChildByZOrder();
        return true;
    }
    // Hangs s under parent by hand: Create gets the parent in place of the window, and r is
    // relative to the parent's corner. The child goes to the end of m_children, so children are
    // listed in the order they were added, which is also the order Tab visits them in.
    template <class S>
    bool AddChild(S& s, CSprite& parent, wxRect r)
    {
        if (!s.Create(&parent, nullptr, 1, r, 0))
            return false;
        parent.m_children.push_back(&s);
        return true;
    }
    void Click(int x, int y)
    {
        wxMouseEvent e = Mouse(wxEVT_LEFT_DOWN, x, y);
        window.OnLButtonDown(e);
    }

    // Declared before window, and so destroyed after it, because the window is given a pointer to
    // the host. Sprites that are locals of a test body go before both, while the window they
    // belong to still exists.
    FakeHost host;
    TestWindow window;
};

} // namespace

TEST_F(InputRoutingTest, ClickActivatingTheWindowReachesNoSprite)
{
    InputSprite s;
    ASSERT_TRUE(AddTop(s, wxRect(10, 10, 100, 100), 1));
    window.OnActivate(false);
    wxMouseEvent first = Mouse(wxEVT_LEFT_DOWN, 20, 30);
    window.OnLButtonDown(first);
    // Skipping passes the click on to the toolkit's default handling, although no sprite sees it.
    EXPECT_TRUE(first.GetSkipped());
    EXPECT_TRUE(s.downs.empty());
    window.OnActivate(true);
    Click(20, 30);
    // The sprite's corner is at (10, 10), so the click at (20, 30) arrives as (10, 20). The single
    // entry also shows that the earlier click was not kept for later.
    EXPECT_EQ(s.downs, std::vector<wxPoint>{wxPoint(10, 20)});
}

TEST_F(InputRoutingTest, HighestInputTakingSpriteUnderThePointerIsHit)
{
    InputSprite low, high, disabled, hidden, closing;
    CSprite plain;
    ASSERT_TRUE(AddTop(high, wxRect(0, 0, 100, 100), 5));
    ASSERT_TRUE(AddTop(low, wxRect(0, 0, 200, 200), 1));
    ASSERT_TRUE(AddTop(disabled, wxRect(0, 0, 50, 50), 9));
    ASSERT_TRUE(AddTop(hidden, wxRect(0, 0, 50, 50), 9));
    ASSERT_TRUE(AddTop(closing, wxRect(0, 0, 50, 50), 9));
    ASSERT_TRUE(AddTop(plain, wxRect(0, 0, 50, 50), 10));
    disabled.m_bEnabled = false;
    hidden.m_bVisible = false;
    closing.m_bClosing = true;
    // Every sprite above high is ruled out for a different reason: three at z-order 9 by one flag
    // each, and plain at 10 because a bare CSprite takes no input. Between the remaining two, 5
    // beats 1 although high was added first.
    EXPECT_EQ(window.GetSpriteUnderCursor(wxPoint(10, 10)), &high);
    EXPECT_EQ(window.GetSpriteUnderCursor(wxPoint(150, 150)), &low);
    EXPECT_EQ(window.GetSpriteUnderCursor(wxPoint(250, 10)), nullptr);
    // z-orders compare as unsigned numbers: -1 is the highest.
    InputSprite top;
    ASSERT_TRUE(AddTop(top, wxRect(0, 0, 20, 20), -1));
    EXPECT_EQ(window.GetSpriteUnderCursor(wxPoint(5, 5)), &top);
}

TEST_F(InputRoutingTest, PositionsAreMappedToCanvasCoordinates)
{
    window.SetCanvasSize(200, 100);
    // The canvas is now half the client size in both directions. The point (51, 81) gives 51 * 100
    // / 200 = 25.5 and 81 * 50 / 100 = 40.5, and the fractions are dropped.
    window.m_nCanvasWidth = 100;
    window.m_nCanvasHeight = 50;
    EXPECT_EQ(window.MapToCanvas(wxPoint(51, 81)), wxPoint(25, 40));
    // The client width is a divisor in the mapping, so zero needs its own answer. Both coordinates
    // become 0, even though the height is still usable.
    window.m_nClientWidth = 0;
    EXPECT_EQ(window.MapToCanvas(wxPoint(51, 81)), wxPoint(0, 0));
}

TEST_F(InputRoutingTest, CapturedSpritesTakeAllPointerInput)
{
    InputSprite a, b, under;
    ASSERT_TRUE(AddTop(a, wxRect(100, 100, 50, 50), 1));
    ASSERT_TRUE(AddTop(b, wxRect(300, 300, 50, 50), 1));
    ASSERT_TRUE(AddTop(under, wxRect(0, 0, 800, 600), 0));
    window.SetMouseCaptureSprite(&a);
    window.SetMouseCaptureSprite(&b);
    // Capturing a second time adds no second entry, so one release is enough later on.
    window.SetMouseCaptureSprite(&a);
    EXPECT_EQ(window.GetMouseCaptures().size(), 2u);
    EXPECT_TRUE(host.captured);
    wxMouseEvent move = Mouse(wxEVT_MOTION, 10, 20);
    window.OnMouseMove(move);
    // Each captured sprite gets the move, though the pointer is outside both. Local coordinates
    // may then be negative: 10 - 100 = -90 and 20 - 100 = -80.
    EXPECT_EQ(a.moves, std::vector<wxPoint>{wxPoint(-90, -80)});
    EXPECT_EQ(b.moves, std::vector<wxPoint>{wxPoint(-290, -280)});
    EXPECT_TRUE(under.moves.empty());

    window.ReleaseMouseCaptureSprite(&b);
    EXPECT_EQ(b.losses, 1);
    // The host's capture is shared by the captured sprites and is given back only when the last of
    // them is released.
    EXPECT_TRUE(host.captured);
    window.ReleaseMouseCaptureSprite(&a);
    EXPECT_EQ(a.losses, 1);
    EXPECT_FALSE(host.captured);
    // Releasing a sprite that holds no capture must not call its loss callback again.
    window.ReleaseMouseCaptureSprite(&a);
    EXPECT_EQ(a.losses, 1);
    window.OnMouseMove(move);
    EXPECT_EQ(under.moves, std::vector<wxPoint>{wxPoint(10, 20)});
}

TEST_F(InputRoutingTest, TimerReleasesCapturesThatLostThePointer)
{
    InputSprite near, far, hidden;
    ASSERT_TRUE(AddTop(near, wxRect(100, 100, 50, 50), 1));
    ASSERT_TRUE(AddTop(far, wxRect(100, 100, 50, 50), 1));
    ASSERT_TRUE(AddTop(hidden, wxRect(100, 100, 50, 50), 1));
    // Moved after creation, so the margin has to be measured from the current place and not from
    // the rectangle given to Create.
    far.MoveSprite(200, 100, 50, 50);
    for (InputSprite* s : {&near, &far, &hidden})
        window.SetMouseCaptureSprite(s);
    // Hidden only after it took the capture. It has the same rectangle as near, so the pointer is
    // within its margin and only the lost visibility can release it.
    hidden.m_bVisible = false;
    // 18 px right of near (within its 32-px margin), 33 px left of far.
    host.pointer = wxPoint(167, 120);
    // Called directly in place of the timer; the pointer position comes from the host and not from
    // an event.
    window.VerifyMouseCapturesList();
    EXPECT_EQ(window.GetMouseCaptures(), std::vector<CMessageSprite*>{&near});
    EXPECT_EQ(far.losses, 1);
    EXPECT_EQ(hidden.losses, 1);
    host.pointer = wxPoint(300, 120);
    window.VerifyMouseCapturesList();
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    EXPECT_EQ(near.losses, 1);
}

TEST_F(InputRoutingTest, EnabledTopPopupTakesEveryClick)
{
    InputSprite page;
    ASSERT_TRUE(AddTop(page, wxRect(0, 0, 800, 600), 1));
    InputPopup popup;
    ASSERT_TRUE(popup.Create(nullptr, &window, 1, wxRect(300, 300, 100, 100), 50));
    // Starts hidden so that the check below proves Popup itself shows it.
    popup.m_bVisible = false;
    // Taken beforehand to show that opening a popup ends captures held elsewhere; otherwise page
    // would go on receiving the pointer input.
    window.SetMouseCaptureSprite(&page);
    window.Popup(&popup);
    EXPECT_TRUE(popup.m_bVisible);
    EXPECT_EQ(window.GetFocus(), &popup);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    Click(10, 10);
    // The click lies outside the popup and still goes to it, with 10 - 300 = -290 as its local
    // position. A popup can thus notice clicks beside it.
    EXPECT_EQ(popup.downs, std::vector<wxPoint>{wxPoint(-290, -290)});
    EXPECT_TRUE(page.downs.empty());
    // A disabled popup (a cancelled menu) lets clicks through.
    popup.m_bEnabled = false;
    Click(10, 10);
    EXPECT_EQ(page.downs.size(), 1u);

    window.RemovePopup(&popup);
    EXPECT_TRUE(popup.m_bClosing);
    EXPECT_EQ(window.GetTopPopup(), nullptr);
    EXPECT_EQ(window.GetFocus(), nullptr);
    // Shown again while still closing: kept once in the top-level list, and
    // the top popup again (a menu reopened within a frame takes the input).
    window.Popup(&popup);
    EXPECT_FALSE(popup.m_bClosing);
    EXPECT_EQ(std::count(window.m_sprites.begin(), window.m_sprites.end(), &popup), 1);
    EXPECT_EQ(window.GetTopPopup(), &popup);
    // Showing a popup that is already on top must not stack it twice: a single RemovePopup
    // afterwards leaves no top popup.
    window.Popup(&popup);
    window.RemovePopup(&popup);
    EXPECT_EQ(window.GetTopPopup(), nullptr);
}

TEST_F(InputRoutingTest, ClickFocusesTheDeepestAcceptingSprite)
{
    InputSprite page, panel, field;
    ASSERT_TRUE(AddTop(page, wxRect(100, 100, 400, 400), 1));
    ASSERT_TRUE(AddChild(panel, page, wxRect(10, 10, 200, 200)));
    ASSERT_TRUE(AddChild(field, panel, wxRect(20, 20, 50, 20)));
    // The rectangles add up: field starts at 100 + 10 + 20 = 130 in both directions, so the click
    // at 135 arrives there as (5, 5).
    Click(135, 135);
    EXPECT_EQ(window.GetFocus(), &field);
    EXPECT_EQ(field.downs, std::vector<wxPoint>{wxPoint(5, 5)});
    // A click on a sprite that refuses the focus leaves it where it is.
    panel.accept = false;
    // This point is inside panel but outside field. The refusal of panel does not pass the focus
    // up to page, which would accept it.
    Click(300, 300);
    EXPECT_EQ(window.GetFocus(), &field);
    Click(111, 111);
    EXPECT_EQ(window.GetFocus(), &field);
    page.accept = true;
    // Panel ends at 310, so this click hits page directly.
    Click(400, 400);
    EXPECT_EQ(window.GetFocus(), &page);
    // Focus changes tell both sides: 300 with 1 to the new, 0 to the old.
    window.DeliverPostedMessages();
    // Focus messages are posted and reach the sprites only on delivery. Field has two, one for
    // gaining the focus and one for losing it, and the second names the new holder as its sender.
    ASSERT_EQ(field.received.size(), 2u);
    EXPECT_EQ(field.received[0].code, SMES_FOCUS);
    EXPECT_EQ(field.received[0].wparam, 1u);
    EXPECT_EQ(field.received[1].wparam, 0u);
    EXPECT_EQ(field.received[1].sender, &page);
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].wparam, 1u);
}

TEST_F(InputRoutingTest, TabCyclesThroughTheFocusCandidates)
{
    InputSprite page, a, b, c;
    ASSERT_TRUE(AddTop(page, wxRect(0, 0, 400, 400), 1));
    // Keeps page itself out of the Tab order, leaving its three children as the candidates.
    page.accept = false;
    ASSERT_TRUE(AddChild(a, page, wxRect(0, 0, 10, 10)));
    ASSERT_TRUE(AddChild(b, page, wxRect(20, 0, 10, 10)));
    ASSERT_TRUE(AddChild(c, page, wxRect(40, 0, 10, 10)));
    wxKeyEvent tab = Key(WXK_TAB);
    window.OnKeyDown(tab);
    // With no focus set, Tab starts at the first candidate.
    EXPECT_EQ(window.GetFocus(), &a);
    // The same key repeated at an unchanged time would be dropped as a double delivery, so the
    // clock moves on before each further Tab.
    window.keyNow += std::chrono::milliseconds(1);
    window.OnKeyDown(tab);
    EXPECT_EQ(window.GetFocus(), &b);
    window.Focus(&c, false);
    window.keyNow += std::chrono::milliseconds(1);
    window.OnKeyDown(tab);
    // From the last candidate Tab wraps to the first; below, Shift+Tab wraps the other way, from a
    // to c.
    EXPECT_EQ(window.GetFocus(), &a);
    wxKeyEvent backTab = Key(WXK_TAB, true);
    window.keyNow += std::chrono::milliseconds(1);
    window.OnKeyDown(backTab);
    EXPECT_EQ(window.GetFocus(), &c);
    EXPECT_TRUE(backTab.GetSkipped());

    // With a popup shown only its own sprites take part.
    InputPopup popup;
    InputSprite inside;
    ASSERT_TRUE(popup.Create(nullptr, &window, 1, wxRect(100, 100, 100, 100), 50));
    ASSERT_TRUE(AddChild(inside, popup, wxRect(0, 0, 10, 10)));
    window.Popup(&popup);
    window.keyNow += std::chrono::milliseconds(1);
    window.OnKeyDown(tab);
    EXPECT_EQ(window.GetFocus(), &inside);
    window.keyNow += std::chrono::milliseconds(1);
    window.OnKeyDown(tab);
    // Inside is the only candidate, so Tab comes back to it. The popup accepts the focus but is no
    // stop of its own.
    EXPECT_EQ(window.GetFocus(), &inside);
}

TEST_F(InputRoutingTest, KeysGoToTheFocusOnlyInsideTheTopPopup)
{
    InputSprite page;
    ASSERT_TRUE(AddTop(page, wxRect(0, 0, 400, 400), 1));
    window.Focus(&page, false);
    wxKeyEvent a = Key('A');
    window.OnKeyDown(a);
    EXPECT_EQ(page.keys, std::vector<int>{'A'});
    EXPECT_TRUE(a.GetSkipped());

    InputPopup popup;
    ASSERT_TRUE(popup.Create(nullptr, &window, 1, wxRect(100, 100, 100, 100), 50));
    window.Popup(&popup);
    // Puts the focus back on a sprite outside the popup, a state in which the key must be dropped
    // and not delivered behind the popup.
    window.Focus(&page, false);
    wxKeyEvent b = Key('B');
    window.OnKeyDown(b);
    EXPECT_EQ(page.keys.size(), 1u);
    window.Focus(&popup, false);
    // The first B counts for the debounce although no sprite received it, so the clock has to
    // advance before it is sent again.
    window.keyNow += std::chrono::milliseconds(1);
    window.OnKeyDown(b);
    EXPECT_EQ(popup.keys, std::vector<int>{'B'});
}

TEST_F(InputRoutingTest, RepeatedKeyDownsWithinTheDebounceCountOnce)
{
    InputSprite page;
    ASSERT_TRUE(AddTop(page, wxRect(0, 0, 400, 400), 1));
    window.Focus(&page, false);
    wxKeyEvent x = Key('X');
    wxKeyEvent y = Key('Y');
    window.OnKeyDown(x);
    window.keyNow += std::chrono::microseconds(50);
    window.OnKeyDown(x);  // the same press delivered twice
    window.OnKeyDown(y);  // another key is never swallowed
    window.keyNow += std::chrono::microseconds(50);
    // Y was last accepted 50 microseconds ago, so this one is dropped. The two after it come 30
    // milliseconds apart and both count, which makes one X and three Y in all.
    window.OnKeyDown(y);
    // Key repeat of a held key, however idle the processor is.
    window.keyNow += std::chrono::milliseconds(30);
    window.OnKeyDown(y);
    window.keyNow += std::chrono::milliseconds(30);
    window.OnKeyDown(y);
    EXPECT_EQ(page.keys, (std::vector<int>{'X', 'Y', 'Y', 'Y'}));
}

TEST_F(InputRoutingTest, EveryMatchingHotkeyFires)
{
    InputSprite a, b, hidden, other;
    ASSERT_TRUE(AddTop(a, wxRect(0, 0, 10, 10), 1));
    ASSERT_TRUE(AddTop(b, wxRect(0, 0, 10, 10), 1));
    ASSERT_TRUE(AddTop(hidden, wxRect(0, 0, 10, 10), 1));
    ASSERT_TRUE(AddTop(other, wxRect(0, 0, 10, 10), 1));
    hidden.m_bVisible = false;
    window.RegisterHotkey(&a, 'S', false, false, true);
    window.RegisterHotkey(&a, 'S', false, false, true);
    window.RegisterHotkey(&b, 'S', false, false, true);
    window.RegisterHotkey(&hidden, 'S', false, false, true);
    window.RegisterHotkey(&other, 'S', true, false, true);
    // Five registrations leave four entries, because the repeated one for a is merged; otherwise a
    // would get the key twice.
    EXPECT_EQ(window.GetHotkeyCount(), 4u);
    wxKeyEvent ctrlS = Key('S', false, true);
    // The result is false even though two hotkeys fire, so it must not be read as a sign that none
    // matched.
    EXPECT_FALSE(window.CheckHotkey(ctrlS));
    EXPECT_EQ(a.keys, std::vector<int>{'S'});
    EXPECT_EQ(b.keys, std::vector<int>{'S'});
    EXPECT_TRUE(hidden.keys.empty());
    EXPECT_TRUE(other.keys.empty());

    // Alt+H asks for help.
    wxKeyEvent altH = Key('H', false, false, true);
    window.CheckHotkey(altH);
    EXPECT_EQ(host.helps, 1);

    // While a popup is shown only its own hotkeys fire.
    InputPopup popup;
    ASSERT_TRUE(popup.Create(nullptr, &window, 1, wxRect(0, 0, 10, 10), 50));
    window.RegisterHotkey(&popup, 27, false, false, false);
    window.RegisterHotkey(&a, 27, false, false, false);
    window.Popup(&popup);
    wxKeyEvent esc = Key(27);
    window.CheckHotkey(esc);
    EXPECT_EQ(popup.keys, std::vector<int>{27});
    // The one key is still the earlier S; the popup kept the second hotkey of a from firing.
    EXPECT_EQ(a.keys.size(), 1u);
    window.RemovePopup(&popup);
    window.UnRegisterHotkey(&a);
    // Six entries were registered before this. Removing a takes away both of its own, and the
    // popup keeps its entry although it is no longer shown.
    EXPECT_EQ(window.GetHotkeyCount(), 4u);
}

TEST_F(InputRoutingTest, DestroyedSpriteLeavesFocusCapturesAndHotkeys)
{
    auto* s = new InputSprite;
    ASSERT_TRUE(AddTop(*s, wxRect(0, 0, 10, 10), 1));
    window.Focus(s, false);
    window.SetMouseCaptureSprite(s);
    window.RegisterHotkey(s, 'Q', false, false, false);
    // Only the top-level list is cleaned by hand. Focus, capture and hotkey still refer to the
    // sprite here, so its destruction has to remove them.
    window.m_sprites.clear();
    window.SortChildByZOrder();
    delete s;
    EXPECT_EQ(window.GetFocus(), nullptr);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    EXPECT_EQ(window.GetHotkeyCount(), 0u);
    wxKeyEvent q = Key('Q');
    // There is nothing to compare here: the key must simply not be sent to the deleted sprite.
    window.OnKeyDown(q);
}

TEST_F(InputRoutingTest, WheelAndPinchGoToTheSpriteUnderThePointer)
{
    InputSprite s;
    ASSERT_TRUE(AddTop(s, wxRect(100, 100, 100, 100), 1));
    host.pointer = wxPoint(150, 160);
    wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, 0, 0);
    wheel.m_wheelRotation = -120;
    window.OnMouseWheel(wheel);
    wheel.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
    window.OnMouseWheel(wheel);
    ASSERT_EQ(s.wheels.size(), 1u);
    // The wheel event carries (0, 0), so the target and its local point come from the host's
    // pointer: (150, 160) less the corner at (100, 100).
    EXPECT_EQ(s.wheels[0].first, wxPoint(50, 60));
    EXPECT_EQ(s.wheels[0].second, -120);
    EXPECT_EQ(s.hwheels.size(), 1u);

    // Magnifications add up until they pass 0.15.
    auto pinch = [&](int x, int y, float m) {
        wxMouseEvent e = Mouse(wxEVT_TRACKPADZOOM, x, y);
        e.m_magnification = m;
        window.OnTrackZoom(e);
    };
    pinch(150, 150, 0.1f);
    EXPECT_TRUE(s.zooms.empty());
    pinch(150, 150, 0.1f);
    ASSERT_EQ(s.zooms.size(), 1u);
    EXPECT_NEAR(s.zooms[0].second, 0.2, 1e-6);
    // A pinch uses the position of its own event; the host's pointer would have given 60 for y.
    EXPECT_EQ(s.zooms[0].first, wxPoint(50, 50));
    pinch(150, 150, -0.2f);
    ASSERT_EQ(s.zooms.size(), 2u);
    // The sum starts again from zero after a delivery; with the earlier 0.2 still in it, this
    // pinch would have cancelled out. The limit applies to the size of the sum, whatever its sign.
    EXPECT_NEAR(s.zooms[1].second, -0.2, 1e-6);
    // Away from any sprite the sum keeps growing.
    pinch(500, 500, 0.2f);
    pinch(500, 500, 0.2f);
    EXPECT_EQ(s.zooms.size(), 2u);
    pinch(150, 150, 0.1f);
    ASSERT_EQ(s.zooms.size(), 3u);
    // The two pinches over empty canvas were kept: 0.2 + 0.2 + 0.1 = 0.5. The comparison allows a
    // small error because the parts are floats.
    EXPECT_NEAR(s.zooms[2].second, 0.5, 1e-6);
}

TEST_F(InputRoutingTest, CursorIsSetByTheSpriteOrTheArrow)
{
    InputSprite s;
    ASSERT_TRUE(AddTop(s, wxRect(100, 100, 100, 100), 1));
    host.pointer = wxPoint(150, 150);
    EXPECT_TRUE(window.OnSetCursor());
    // The sprite under the pointer sets no cursor, so the window falls back to the arrow and still
    // reports the cursor as set.
    EXPECT_EQ(host.arrowCursors, 1);
    window.OnActivate(false);
    // An inactive window leaves the cursor alone, so the arrow count does not change.
    EXPECT_FALSE(window.OnSetCursor());
    EXPECT_EQ(host.arrowCursors, 1);
}

TEST_F(InputRoutingTest, DroppedFilesAndMenuUpdatesReachTheSprites)
{
    InputSprite a, b;
    ASSERT_TRUE(AddTop(a, wxRect(100, 100, 100, 100), 1));
    ASSERT_TRUE(AddTop(b, wxRect(0, 0, 50, 50), 1));
    window.OnDragOver(wxPoint(150, 120));
    EXPECT_EQ(a.drags, std::vector<wxPoint>{wxPoint(50, 20)});
    wxArrayString files;
    EXPECT_FALSE(window.OnDropFiles(wxPoint(150, 120), files));
    files.Add("/tmp/photo.jpg");
    EXPECT_TRUE(window.OnDropFiles(wxPoint(150, 120), files));
    // A single entry after two calls shows that the empty list was turned away before it reached
    // the sprite.
    EXPECT_EQ(a.drops, std::vector<wxPoint>{wxPoint(50, 20)});
    EXPECT_FALSE(window.OnDropFiles(wxPoint(700, 500), files));

    wxUpdateUIEvent update(5006);
    EXPECT_FALSE(window.OnUpdateMenu(update));
    a.takesMenu = true;
    EXPECT_TRUE(window.OnUpdateMenu(update));
    // In the first round both sprites decline and are asked once each. In the second a accepts,
    // which ends the search before b.
    EXPECT_EQ(a.menuUpdates, 2);
    EXPECT_EQ(b.menuUpdates, 1);
}
