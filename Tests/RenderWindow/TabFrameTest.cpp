// Tab frames: adding, switching and removing pages with their memory hooks
// and messages, the title strip's slots, scrolling and buttons, pointer and
// keys, the strip along the bottom, and the cross-fade of an animated switch
// with the render thread's hand-shake. Titles are icons here, which need no
// display.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <wx/time.h>

#include "PageTestSupport.h"
#include "STabFrame.h"
#include "SVerticalTabFrame.h"
#include "MemIDList.h"
#include "SkinnedWindowTest.h"

namespace {

const CPixel8 kRed{0, 0, 255, 255};
const CPixel8 kBlue{255, 0, 0, 255};
const CPixel8 kGreen{0, 255, 0, 255};

// Icon titles: close.png is 16 pixels wide, defwndicon.png 24.
constexpr const wchar_t* kNarrow = L"icon:[close.png]";
constexpr const wchar_t* kWide = L"icon:[defwndicon.png]";

uint32_t Clock() { return uint32_t(wxGetUTCTimeMillis().GetValue()); }

template <class Frame>
class FrameFixture : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        g_bAnimation = false;
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, frame, 5));
        frame.MoveSprite(0, 0, 200, 300);
    }
    void TearDown() override { g_bAnimation = true; }

    ColourPage* Make(const wchar_t* name, CPixel8 colour, const char* tag)
    {
        pages.push_back(std::make_unique<ColourPage>(name, colour, &log, tag));
        return pages.back().get();
    }
    ColourPage* Add(const wchar_t* name, CPixel8 colour, const char* tag)
    {
        ColourPage* page = Make(name, colour, tag);
        EXPECT_GE(frame.AddPage(page), 0) << tag;
        return page;
    }
    void Deliver() { DeliverAll(host, window); }
    std::vector<SPRITE_MES> OwnerMessages(unsigned code) const
    {
        std::vector<SPRITE_MES> out;
        for (const SPRITE_MES& m : owner.received)
            if (m.code == code)
                out.push_back(m);
        return out;
    }
    static bool Has(const ColourPage* page, unsigned code)
    {
        return std::find(page->m_received.begin(), page->m_received.end(), code) != page->m_received.end();
    }

    RecordingSprite owner;
    Frame frame;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<ColourPage>> pages;
    wxMouseEvent mouse;
};

using TabFrameTest = FrameFixture<CSTabFrame>;
using VerticalTabFrameTest = FrameFixture<CSVerticalTabFrame>;

wxKeyEvent Key(int code)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    return e;
}

} // namespace

TEST_F(TabFrameTest, AddedPagesGetIdsTitlesAndTheFirstBecomesCurrent)
{
    ColourPage* a = Add(kNarrow, kRed, "A");
    ColourPage* b = Add(kWide, kBlue, "B");
    EXPECT_EQ(frame.AddPage(b), 1) << "a page already in the frame only gives its index";
    EXPECT_EQ(frame.GetPageCount(), 2);
    EXPECT_EQ(a->m_nID, 1000u);
    EXPECT_EQ(b->m_nID, 1001u);
    EXPECT_EQ(a->m_rect, wxRect(0, 34, 200, 266));
    // The first page became current at once: no switch, no message 12.
    EXPECT_EQ(frame.GetCurPage(), a);
    EXPECT_TRUE(a->m_bVisible);
    EXPECT_FALSE(b->m_bVisible);
    EXPECT_EQ(log, (std::vector<std::string>{"A recover", "A after"}));
    Deliver();
    EXPECT_TRUE(OwnerMessages(SMES_PAGE_CHANGED).empty());

    // Title slots: each title plus 20 pixels, side by side.
    EXPECT_EQ(a->m_titleBmp.m_nWidth, 16u);
    int l = 7, r = 7;
    frame.GetPageTitlePos(0, &l, &r);
    EXPECT_EQ(wxPoint(l, r), wxPoint(0, 36));
    frame.GetPageTitlePos(1, &l, &r);
    EXPECT_EQ(wxPoint(l, r), wxPoint(36, 80));
    frame.GetPageTitlePos(-1, &l, &r);
    EXPECT_EQ(wxPoint(l, r), wxPoint(-1, -1));
    l = r = 7;
    frame.GetPageTitlePos(2, &l, &r);
    EXPECT_EQ(wxPoint(l, r), wxPoint(7, 7));

    // An icon form without "]" or an icon that is not there fails the page;
    // its id is used up all the same.
    EXPECT_EQ(frame.AddPage(Make(L"icon:[close.png", kGreen, "X")), -1);
    EXPECT_EQ(frame.AddPage(Make(L"icon:[missing.png]", kGreen, "Y")), -1);
    EXPECT_EQ(frame.AddPage(Make(L"", kGreen, "Z")), -1);
    ColourPage* c = Add(kNarrow, kGreen, "C");
    EXPECT_EQ(c->m_nID, 1005u);
    EXPECT_EQ(frame.GetPageCount(), 3);
}

TEST_F(TabFrameTest, SwitchRunsTheHooksInOrderAndReportsThePage)
{
    ColourPage* a = Add(kNarrow, kRed, "A");
    ColourPage* b = Add(kNarrow, kBlue, "B");
    ColourPage* c = Add(kNarrow, kGreen, "C");
    Deliver();
    host.menuTitles = {"Edit"};
    log.clear();

    ASSERT_TRUE(frame.SetCurPage(b, false));
    EXPECT_EQ(log, (std::vector<std::string>{"B recover", "A save", "B after"}));
    EXPECT_TRUE(host.menuTitles.empty()) << "a page clears the menu bar when it becomes current";
    EXPECT_FALSE(a->m_bVisible);
    EXPECT_TRUE(b->m_bVisible);
    EXPECT_EQ(frame.GetCurIndex(), 1);
    Deliver();
    const auto changed = OwnerMessages(SMES_PAGE_CHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].wparam, 1u);
    EXPECT_EQ(*reinterpret_cast<CSTabPage**>(changed[0].lparam), b);
    EXPECT_EQ(changed[0].sender, &frame);
    // The frame refreshes itself, which reaches the pages.
    EXPECT_TRUE(Has(b, SMES_REFRESH));

    // The current page again: true, and no hook runs.
    log.clear();
    EXPECT_TRUE(frame.SetCurPage(b, false));
    EXPECT_TRUE(log.empty());
    ColourPage stranger(kNarrow, kRed);
    EXPECT_FALSE(frame.SetCurPage(&stranger, true));

    // A page that cannot take back its memory vetoes: nothing changes.
    c->m_bAllowRecover = false;
    EXPECT_FALSE(frame.SetCurPage(c, false));
    EXPECT_EQ(log, (std::vector<std::string>{"C recover"}));
    EXPECT_EQ(frame.GetCurPage(), b);
    EXPECT_TRUE(b->m_bVisible);
    EXPECT_FALSE(c->m_bVisible);
    c->m_bAllowRecover = true;

    // Switching off: only a forced switch goes through.
    frame.m_bSwitchEnabled = false;
    EXPECT_FALSE(frame.SetCurPage(c, false));
    EXPECT_TRUE(frame.SetCurPage(c, true));
    EXPECT_EQ(frame.GetCurPage(), c);
}

TEST_F(TabFrameTest, RemovingPagesKeepsTheRightPageCurrent)
{
    const struct {
        const char* what;
        std::vector<int> switches; // pages made current, in order, after A
        std::vector<int> removed;  // in the original list
        int current;               // in the original list
        int currentIndex;
    } cases[] = {
        // C current, a switch to B and B's removal: C again, now at index 1.
        {"back to the page current before", {2, 1}, {1}, 2, 1},
        {"previous page still there", {2}, {2}, 0, 0},
        // B was current before C, then B went: the page before C takes over.
        {"previous page gone", {1, 2}, {1, 2}, 0, 0},
        {"a page before the current one", {2}, {0}, 2, 1},
        {"a page after the current one", {1}, {2}, 1, 1},
        {"the first page while current", {}, {0}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (CSTabPage* p : std::vector<CSTabPage*>(frame.m_pages))
            frame.RemovePage(p);
        pages.clear();
        ColourPage* list[] = {Add(kNarrow, kRed, "A"), Add(kNarrow, kBlue, "B"), Add(kNarrow, kGreen, "C")};
        for (int s : c.switches)
            ASSERT_TRUE(frame.SetCurPage(list[s], false));
        for (int r : c.removed)
            frame.RemovePage(list[r]);
        EXPECT_EQ(frame.GetPageCount(), 3 - int(c.removed.size()));
        EXPECT_EQ(frame.GetCurPage(), list[c.current]);
        EXPECT_EQ(frame.GetCurIndex(), c.currentIndex);
        EXPECT_TRUE(list[c.current]->m_bVisible);
        // A removed page is marked as going and out of the sprite tree.
        ColourPage* removed = list[c.removed.back()];
        EXPECT_TRUE(removed->m_bDeleteMe);
        EXPECT_TRUE(removed->m_bClosing);
        EXPECT_FALSE(g_MemID.IsMemValid(static_cast<const void*>(removed)));
        EXPECT_EQ(std::count(frame.m_children.begin(), frame.m_children.end(), removed), 0);
        // A second removal is ignored.
        frame.RemovePage(removed);
        EXPECT_EQ(frame.GetPageCount(), 3 - int(c.removed.size()));
    }
}

TEST_F(TabFrameTest, TitleRowScrollsByTitlesAndButtonsShowWhenUseful)
{
    // Six 36-pixel slots (216 in all) in a title area of 200 - 50 - 8 = 142.
    for (int i = 0; i < 6; ++i)
        Add(kNarrow, kRed, "P");
    // The strip's redraw ends with the buttons brought up to date.
    frame.OnRender(Clock());
    EXPECT_FALSE(frame.m_scrollLeft.m_bVisible);
    EXPECT_TRUE(frame.m_scrollRight.m_bVisible);
    EXPECT_EQ(frame.m_scrollLeft.m_rect, wxRect(155, 6, 20, 20));
    EXPECT_EQ(frame.m_scrollRight.m_rect, wxRect(175, 6, 20, 20));

    // Toward the end it stops at the first slot edge from which the last
    // title fits: 216 - 142 = 74, so 108.
    frame.MoveTabTitle(false);
    EXPECT_EQ(frame.m_nScrollTarget, 108);
    frame.UpdateButtons();
    EXPECT_TRUE(frame.m_scrollLeft.m_bVisible);
    EXPECT_FALSE(frame.m_scrollRight.m_bVisible);
    frame.MoveTabTitle(false);
    EXPECT_EQ(frame.m_nScrollTarget, 108);

    // Toward the start one title at a time, through the button's message.
    const struct {
        int target;
        bool left, right;
    } steps[] = {{72, true, true}, {36, true, true}, {0, false, true}};
    for (const auto& s : steps) {
        frame.m_scrollLeft.Click();
        Deliver();
        frame.UpdateButtons();
        EXPECT_EQ(frame.m_nScrollTarget, s.target);
        EXPECT_EQ(bool(frame.m_scrollLeft.m_bVisible), s.left) << s.target;
        EXPECT_EQ(bool(frame.m_scrollRight.m_bVisible), s.right) << s.target;
    }
    frame.MoveTabTitle(true);
    EXPECT_EQ(frame.m_nScrollTarget, 0);
}

TEST_F(TabFrameTest, TwoPagesNeverShowTheScrollRightButton)
{
    // Two 180-pixel slots in a 142-pixel title area.
    Add(L"icon:[title.png]", kRed, "A");
    Add(L"icon:[title.png]", kBlue, "B");
    frame.UpdateButtons();
    EXPECT_FALSE(frame.m_scrollLeft.m_bVisible);
    EXPECT_FALSE(frame.m_scrollRight.m_bVisible);
    frame.m_nScrollTarget = 36;
    frame.UpdateButtons();
    EXPECT_TRUE(frame.m_scrollLeft.m_bVisible);
    EXPECT_FALSE(frame.m_scrollRight.m_bVisible);
}

TEST_F(TabFrameTest, StripShowsTheHighlightUnderTheCurrentTitle)
{
    Add(kNarrow, kRed, "A");
    ColourPage* b = Add(kWide, kBlue, "B");
    ASSERT_TRUE(frame.SetCurPage(b, false));
    frame.OnRender(Clock());
    frame.OnRender(Clock());
    EXPECT_EQ(frame.m_nHighlightStart, 36);
    EXPECT_EQ(frame.m_nHighlightEnd, 80);
    // The highlight covers title-row pixels 36 to 79, drawn 8 pixels in,
    // rows 4 to 27; the icons take columns 18 to 33 and 54 to 77. Across the
    // middle row the rest of the title area shows the strip's background.
    const CPixel8* row = frame.m_canvas.GetRow(16);
    const CPixel8 background = row[7];
    auto same = [](CPixel8 p, CPixel8 q) { return p.b == q.b && p.g == q.g && p.r == q.r; };
    for (int x : {46, 50, 53, 78, 82, 85})
        EXPECT_FALSE(same(row[x], background)) << x;
    for (int x : {8, 12, 17, 34, 40, 43, 88, 100, 149})
        EXPECT_TRUE(same(row[x], background)) << x;
    // The second title's icon is drawn in the middle of its slot (opaque
    // pixels keep 1/256 of what lies below).
    const CQuorinImage8& icon = b->m_titleBmp;
    auto near = [](CPixel8 p, CPixel8 q) {
        return std::abs(p.b - q.b) <= 1 && std::abs(p.g - q.g) <= 1 && std::abs(p.r - q.r) <= 1;
    };
    for (unsigned y = 0; y < icon.m_nHeight; ++y) {
        for (unsigned x = 0; x < icon.m_nWidth; ++x) {
            const CPixel8 t = icon.GetRow(y)[x];
            if (t.a == 255) {
                ASSERT_TRUE(near(frame.m_canvas.GetRow(4 + y)[8 + 36 + 10 + x], t)) << x << "," << y;
            }
        }
    }
}

TEST_F(TabFrameTest, ClicksAndArrowKeysSwitchPages)
{
    ColourPage* a = Add(kNarrow, kRed, "A");
    ColourPage* b = Add(kNarrow, kBlue, "B");
    ColourPage* c = Add(kNarrow, kGreen, "C");
    // Title 1 spans 8 + 36 to 8 + 72 of the strip (rows 1 to 31).
    const wxPoint onB(62, 16);
    EXPECT_EQ(frame.GetTabUnderPoint(onB), 1);
    EXPECT_EQ(frame.GetTabUnderPoint(wxPoint(44, 16)), -1) << "slot edges do not count";
    EXPECT_EQ(frame.GetTabUnderPoint(wxPoint(62, 0)), -1);
    EXPECT_EQ(frame.GetTabUnderPoint(wxPoint(62, 32)), -1);
    EXPECT_EQ(frame.GetTabUnderPoint(wxPoint(20, 16)), 0);

    // Hovering a title takes the mouse and shows the hand.
    frame.OnMouseMove(onB, mouse);
    EXPECT_EQ(frame.m_nHover, 1);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    EXPECT_FALSE(frame.OnSetCursor(wxPoint(20, 16))) << "not over the current title";
    const size_t sprites = window.m_sprites.size();
    frame.OnLButtonDown(onB, mouse);
    frame.OnLButtonUp(onB, mouse);
    EXPECT_EQ(frame.GetCurPage(), b);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    EXPECT_EQ(window.m_sprites.size(), sprites + 1) << "a click wave";
    // A release over another title than the press switches nothing.
    frame.OnLButtonDown(wxPoint(20, 16), mouse);
    frame.OnLButtonUp(onB, mouse);
    EXPECT_EQ(frame.GetCurPage(), b);

    const struct {
        int key;
        CSTabPage* expected;
    } keys[] = {{WXK_RIGHT, c}, {WXK_DOWN, c}, {WXK_LEFT, b}, {WXK_UP, a}, {WXK_LEFT, a}, {WXK_HOME, a}};
    for (const auto& k : keys) {
        wxKeyEvent e = Key(k.key);
        frame.OnKeyDown(e);
        EXPECT_EQ(frame.GetCurPage(), k.expected) << k.key;
    }

    // Switching off: titles ignore the pointer and the keys.
    frame.OnMouseMove(wxPoint(130, 16), mouse);
    EXPECT_EQ(frame.m_nHover, -1);
    frame.m_bSwitchEnabled = false;
    frame.OnMouseMove(onB, mouse);
    EXPECT_EQ(frame.m_nHover, -1);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    frame.OnLButtonDown(onB, mouse);
    frame.OnLButtonUp(onB, mouse);
    wxKeyEvent right = Key(WXK_RIGHT);
    frame.OnKeyDown(right);
    EXPECT_EQ(frame.GetCurPage(), a);
}

TEST_F(VerticalTabFrameTest, StripRunsAlongTheBottom)
{
    ColourPage* a = Add(kNarrow, kRed, "A");
    EXPECT_EQ(frame.m_nStripTop, 265);
    EXPECT_EQ(frame.m_nStripBottom, 297);
    EXPECT_EQ(a->m_rect, wxRect(0, 0, 200, 266));
    EXPECT_EQ(frame.m_scrollLeft.m_rect.y, 271);
    Add(kNarrow, kBlue, "B");
    EXPECT_EQ(frame.GetTabUnderPoint(wxPoint(62, 280)), 1);
    EXPECT_EQ(frame.GetTabUnderPoint(wxPoint(62, 16)), -1);
}

TEST_F(TabFrameTest, AnimatedSwitchCrossFadesWhileTheSwitchWaits)
{
    ColourPage* a = Add(kNarrow, kRed, "A");
    ColourPage* b = Add(kNarrow, kBlue, "B");
    g_bAnimation = true;
    // Page-area centre in the frame's canvas.
    const wxPoint centre(100, 34 + 133);
    const struct {
        ColourPage* to;
        CPixel8 from, into;
    } switches[] = {{b, kRed, kBlue}, {a, kBlue, kRed}};
    for (const auto& s : switches) {
        std::vector<CPixel8> frames;
        std::atomic<bool> late{false};
        // The render thread's part: one frame after another once the switch
        // animates, as long as it does.
        std::thread renderer([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!(frame.GetAnimFlags() & CSTabFrame::kAnimSwitch)) {
                if (std::chrono::steady_clock::now() > deadline) {
                    late = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            while ((frame.GetAnimFlags() & CSTabFrame::kAnimSwitch) && frames.size() < 20) {
                frame.OnRender(Clock());
                frames.push_back(frame.m_canvas.GetRow(unsigned(centre.y))[centre.x]);
            }
        });
        EXPECT_TRUE(frame.SetCurPage(s.to, false));
        renderer.join();
        ASSERT_FALSE(late) << "the switch never started its animation";
        // Six frames at weights 64, 96, ... 224 from the old page to the new.
        ASSERT_EQ(frames.size(), 6u);
        for (size_t i = 0; i < frames.size(); ++i) {
            const int w = 64 + 32 * int(i);
            const CPixel8 p = frames[i];
            EXPECT_EQ(p.r, (s.from.r * (255 - w) + s.into.r * w) / 255) << i;
            EXPECT_EQ(p.b, (s.from.b * (255 - w) + s.into.b * w) / 255) << i;
        }
        EXPECT_EQ(frame.GetCurPage(), s.to);
        EXPECT_TRUE(s.to->m_bVisible);
        EXPECT_EQ(frame.GetAnimFlags(), 0u);
        EXPECT_EQ(frame.m_fromPage.GetBuffer(), nullptr);
        EXPECT_EQ(frame.m_toPage.GetBuffer(), nullptr);
        // The first full redraw afterwards refreshes the new page.
        s.to->m_received.clear();
        frame.SetRedrawFlag();
        frame.OnRender(Clock());
        Deliver();
        EXPECT_TRUE(Has(s.to, SMES_REFRESH));
    }
    EXPECT_FALSE(b->m_bVisible);
    EXPECT_EQ(OwnerMessages(SMES_PAGE_CHANGED).size(), 2u);
}

TEST_F(TabFrameTest, AnimatedSwitchGoesOnWhenNoFrameIsDrawn)
{
    ColourPage* a = Add(kNarrow, kRed, "A");
    ColourPage* b = Add(kNarrow, kBlue, "B");
    g_bAnimation = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(frame.SetCurPage(b, false));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(CSTabFrame::kSwitchWaitMs - 50));
    EXPECT_LT(waited, std::chrono::milliseconds(CSTabFrame::kSwitchWaitMs + 2000));
    EXPECT_EQ(frame.GetCurPage(), b);
    EXPECT_TRUE(b->m_bVisible);
    EXPECT_FALSE(a->m_bVisible);
    EXPECT_EQ(frame.GetAnimFlags(), 0u);
}
