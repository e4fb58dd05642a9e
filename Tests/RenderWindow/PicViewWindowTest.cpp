// The picture view: drawing at best fit with name, ratio bubble and tool
// bar, the navigator, the tool bar's, menu's and keys' zoom, panning and
// click reports, the lock at real size, a picture that changes size, and the
// cursors. The bubble and the name need text, hence the display.
#include <gtest/gtest.h>

#include <algorithm>

#include "ColorSpace.h"
#include "GuiTestEnvironment.h"
#include "RenderTestSupport.h"
#include "SButton.h"
#include "SPicView.h"

namespace {

const CPixel8 kRed{0, 0, 255, 255};
const CPixel8 kGreen{0, 255, 0, 255};
const CPixel8 kBlue{255, 0, 0, 255};
const CPixel8 kWhite{255, 255, 255, 255};

// Red top left, blue top right, green bottom left, white bottom right.
void Quadrants(CQuorinImage8& image, int w, int h)
{
    ASSERT_TRUE(image.Create(unsigned(w), unsigned(h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.GetRow(unsigned(y))[x] = y < h / 2 ? (x < w / 2 ? kRed : kBlue) : (x < w / 2 ? kGreen : kWhite);
}

bool Same(CPixel8 p, CPixel8 q) { return p.b == q.b && p.g == q.g && p.r == q.r; }

class PicViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(1200, 900)));
        ASSERT_TRUE(CreateChild(owner, view, 7));
        // The client area becomes (4, 35, 600, 600).
        view.MoveSprite(0, 0, 608, 639);
    }
    void Deliver() { DeliverAll(host, window); }
    // The state reports (98) the owner received since the last call.
    std::vector<SPRITE_MES> Reports()
    {
        Deliver();
        return TakeReceived(owner, SMES_PICTURE_VIEW);
    }
    static std::vector<unsigned> Kinds(const std::vector<SPRITE_MES>& reports)
    {
        std::vector<unsigned> out;
        for (const SPRITE_MES& m : reports)
            out.push_back(unsigned(m.wparam));
        return out;
    }
    void Render()
    {
        Deliver();
        view.OnRender(1);
    }
    // The 4000 x 1000 picture at real size from (x, y).
    void RealSizeAt(int x, int y)
    {
        Quadrants(image, 4000, 1000);
        view.SetBitmap(&image, L"wide", true);
        view.PostMessage(SMES_BUTTON, CSPicView::kRealSizeButton, 0, nullptr);
        Deliver();
        view.CaculateRect(wxPoint(x, y));
        Render();
        Reports();
    }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSPicView view;
    CQuorinImage8 image;
    wxMouseEvent mouse;
};

wxKeyEvent Key(int code, bool control)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetControlDown(control);
    return e;
}

} // namespace

TEST_F(PicViewWindowTest, ShowsThePictureAtBestFitUnderItsBand)
{
    EXPECT_EQ(view.m_toolbar.m_rect, wxRect(4, 4, 130, 30));
    ASSERT_EQ(view.m_toolbar.m_items.size(), 4u);
    const unsigned ids[] = {1, 2, 4, 5};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(view.m_toolbar.m_items[i].button->m_nID, ids[i]);
    EXPECT_EQ(std::wstring(view.m_toolbar.m_items[3].tip), g_App.m_StringTab.Str("bestfit"));
    EXPECT_EQ(view.GetFocusRectangle(), wxRect());

    Quadrants(image, 1200, 600);
    view.SetBitmap(&image, L"quadrants.png", true);
    // 590 / 1200: the width decides.
    EXPECT_DOUBLE_EQ(view.m_dRatio, 590.0 / 1200);
    EXPECT_EQ(Kinds(Reports()), (std::vector<unsigned>{CSPicView::kStatusChanged}));
    Render();
    // 590 x 295 centred in the client area.
    EXPECT_EQ(view.m_rcPicture, wxRect(9, 187, 590, 295));
    EXPECT_EQ(view.GetFocusRectangle(), wxRect(9, 187, 590, 295));
    const wxPoint quarters[] = {{150, 250}, {450, 250}, {150, 420}, {450, 420}};
    const CPixel8 colours[] = {kRed, kBlue, kGreen, kWhite};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(view.m_canvas.GetRow(unsigned(quarters[i].y))[quarters[i].x], colours[i])) << i;
    EXPECT_TRUE(view.m_rcNavigator.IsEmpty());
    // The bubble at the top right; the name between tool bar and bubble.
    EXPECT_EQ(view.m_rcBubble.GetRight(), 608 - 5);
    EXPECT_EQ(view.m_rcBubble.height, 24);
    const CPixel8 background = g_App.m_Skin.GetColor(5);
    int named = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 140; x < view.m_rcBubble.x; ++x)
            named += !Same(view.m_canvas.GetRow(unsigned(y))[x], background);
    EXPECT_GT(named, 20);
    EXPECT_TRUE(view.m_canvas.SaveToFile("PicViewWindowTest.png", false));
}

TEST_F(PicViewWindowTest, NavigatorShowsWhileOnlyPartIsVisible)
{
    Quadrants(image, 4000, 1000);
    view.SetBitmap(&image, L"wide", true);
    Render();
    EXPECT_TRUE(view.m_rcNavigator.IsEmpty()) << "best fit shows everything";
    ASSERT_TRUE(view.SetRatio(1.0));
    EXPECT_EQ(view.m_rcVisible, wxRect(1705, 400, 600, 600));
    Render();
    // 150 x 37 at the top right of the client area.
    EXPECT_EQ(view.m_rcNavigator, wxRect(453, 36, 150, 37));
    // The visible part's centre in the navigator is marked black.
    const CPixel8 mark = view.m_canvas.GetRow(61)[527];
    EXPECT_TRUE(Same(mark, CPixel8{0, 0, 0, 255}));
    EXPECT_TRUE(view.OnSetCursor(wxPoint(460, 40)));
    EXPECT_EQ(host.cursor, wxCURSOR_CROSS);

    // A click near the navigator's right end brings that part into view.
    Reports();
    view.OnLButtonDown(wxPoint(453 + 149, 36 + 18), mouse);
    EXPECT_EQ(view.m_rcVisible, wxRect(3400, 186, 600, 600));
    EXPECT_EQ(Kinds(Reports()), (std::vector<unsigned>{CSPicView::kStatusChanged}));
    EXPECT_FALSE(view.m_bPanning);
}

TEST_F(PicViewWindowTest, ToolBarMenuAndKeysZoom)
{
    Quadrants(image, 4000, 1000);
    view.SetBitmap(&image, L"wide", true);
    Render();
    // The tool bar's buttons, clicked: their messages come through the bar.
    auto click = [&](size_t item) {
        view.m_toolbar.m_items[item].button->Click();
        Render();
    };
    click(0);
    EXPECT_EQ(view.m_dRatio, 0.25);
    click(1);
    EXPECT_EQ(view.m_dRatio, 0.1);
    click(2);
    EXPECT_EQ(view.m_dRatio, 1.0);
    EXPECT_EQ(view.m_rcVisible, wxRect(0, 0, 600, 600));
    click(3);
    EXPECT_DOUBLE_EQ(view.m_dRatio, 590.0 / 4000);

    view.PrepareZoomMenu();
    ASSERT_EQ(view.m_menu.GetItemCount(), 11u);
    EXPECT_EQ(view.m_menu.m_pOwner, &view);
    EXPECT_EQ(view.m_menu.GetItem(0)->text, g_App.m_StringTab.Str("bestfit"));
    EXPECT_EQ(view.m_menu.GetItem(1)->kind, wxITEM_SEPARATOR);
    const struct {
        int index;
        const wchar_t* text;
        double ratio;
    } items[] = {{2, L"800%", 8.0}, {5, L"100%", 1.0}, {6, L"67%", 0.666667}, {10, L"10%", 0.1}, {3, L"400%", 4.0}};
    for (const auto& item : items) {
        EXPECT_EQ(view.m_menu.GetItem(item.index)->text, item.text);
        view.m_menu.OnClick(item.index);
        Render();
        EXPECT_EQ(view.m_dRatio, item.ratio) << item.index;
    }
    view.m_menu.OnClick(0);
    Render();
    EXPECT_DOUBLE_EQ(view.m_dRatio, 590.0 / 4000);

    // Keys: zoom with the command key on the keypad; arrows pan by 50 view
    // pixels' worth of source.
    wxKeyEvent plain = Key(WXK_NUMPAD_ADD, false);
    view.OnKeyDown(plain);
    EXPECT_DOUBLE_EQ(view.m_dRatio, 590.0 / 4000);
    ASSERT_TRUE(view.SetRatio(2.0));
    Render();
    const wxPoint origin = view.m_rcVisible.GetPosition();
    const struct {
        int key;
        wxPoint shift;
    } arrows[] = {{WXK_RIGHT, {25, 0}}, {WXK_DOWN, {25, 25}}, {WXK_LEFT, {0, 25}}, {WXK_UP, {0, 0}}};
    for (const auto& a : arrows) {
        wxKeyEvent e = Key(a.key, false);
        view.OnKeyDown(e);
        EXPECT_EQ(view.m_rcVisible.GetPosition(), origin + a.shift) << a.key;
    }
    wxKeyEvent in = Key(WXK_NUMPAD_ADD, true), out = Key(WXK_NUMPAD_SUBTRACT, true);
    view.OnKeyDown(in);
    EXPECT_EQ(view.m_dRatio, 3.0);
    view.OnKeyDown(out);
    view.OnKeyDown(out);
    EXPECT_EQ(view.m_dRatio, 1.0);
}

TEST_F(PicViewWindowTest, TheRatioBubbleOpensTheZoomMenu)
{
    const ScopedNoAnimation still;
    Quadrants(image, 4000, 1000);
    view.SetBitmap(&image, L"wide", true);
    Render();
    const wxRect bubble = view.m_rcBubble;
    ASSERT_FALSE(bubble.IsEmpty());
    view.OnLButtonDown(wxPoint(bubble.x + bubble.width / 2, bubble.y + bubble.height / 2), mouse);
    // Downward from the bubble's bottom-right corner, to the left of it.
    CSMenu& menu = view.m_menu;
    ASSERT_EQ(window.GetTopPopup(), &menu);
    EXPECT_EQ(menu.m_pOwner, &view);
    EXPECT_EQ(menu.m_rect.GetRight(), bubble.GetRight());
    EXPECT_EQ(menu.GetItemArea().y, bubble.GetBottom() + 1);
    menu.OnRender(1);
    // Home is best fit; three rows down past the separator is 200%.
    for (int key : {WXK_HOME, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN}) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        menu.OnKeyDown(event);
    }
    menu.OnRender(2);
    Render();
    Render();
    EXPECT_EQ(view.m_dRatio, 2.0);
    EXPECT_FALSE(menu.m_bVisible);
}

TEST_F(PicViewWindowTest, DragPansAndClicksReportTheirPoint)
{
    RealSizeAt(1000, 200);
    ASSERT_EQ(view.m_rcPicture, wxRect(4, 35, 600, 600));
    // The source point under the press stays under the pointer.
    view.OnLButtonDown(wxPoint(100, 100), mouse);
    EXPECT_TRUE(view.m_bPanning);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    const wxPoint held = view.ClientToSrc(wxPoint(100, 100), true);
    view.OnMouseMove(wxPoint(130, 110), mouse);
    EXPECT_EQ(view.m_rcVisible.GetPosition(), wxPoint(970, 190));
    EXPECT_EQ(view.ClientToSrc(wxPoint(130, 110), true), held);
    view.OnLButtonUp(wxPoint(130, 110), mouse);
    EXPECT_FALSE(view.m_bPanning);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
    EXPECT_EQ(Kinds(Reports()), (std::vector<unsigned>{CSPicView::kStatusChanged, CSPicView::kStatusPanEnded}));

    // With click reports: within 4 pixels a click at its source point, at 5
    // pixels a drag.
    view.m_bReportClicks = true;
    Render();
    view.OnLButtonDown(wxPoint(100, 100), mouse);
    view.OnLButtonUp(wxPoint(103, 104), mouse);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wparam, CSPicView::kStatusClick);
    const wxPoint s = view.ClientToSrc(wxPoint(103, 104), true);
    EXPECT_EQ(reports[0].lparam, (int64_t(s.y) << 16) + s.x);
    EXPECT_EQ(s, wxPoint(970 + 99, 190 + 69));
    view.OnLButtonDown(wxPoint(100, 100), mouse);
    view.OnLButtonUp(wxPoint(105, 100), mouse);
    EXPECT_EQ(Kinds(Reports()), (std::vector<unsigned>{CSPicView::kStatusPanEnded}));

    // A release after a press beside the picture reports nothing.
    view.OnLButtonDown(wxPoint(300, 20), mouse);
    view.OnLButtonUp(wxPoint(300, 20), mouse);
    EXPECT_TRUE(Reports().empty());

    // A picture shown whole is not panned; its clicks are still reported.
    Quadrants(image, 300, 200);
    view.SetBitmap(&image, L"small", true);
    Render();
    Reports();
    view.OnLButtonDown(wxPoint(300, 300), mouse);
    EXPECT_FALSE(view.m_bPanning);
    view.OnLButtonUp(wxPoint(300, 300), mouse);
    EXPECT_EQ(Kinds(Reports()), (std::vector<unsigned>{CSPicView::kStatusClick}));
}

TEST_F(PicViewWindowTest, LockedAtRealSizeRefusesZooming)
{
    RealSizeAt(0, 0);
    view.m_bLockedAtRealSize = true;
    EXPECT_FALSE(view.Zoom(true, wxPoint(0, 0)));
    EXPECT_FALSE(view.SetRatio(2.0));
    view.PostMessage(SMES_BUTTON, CSPicView::kZoomInButton, 0, nullptr);
    Render();
    EXPECT_EQ(view.m_dRatio, 1.0);
    // A navigator click moves the view and says so as a pan.
    view.OnLButtonDown(wxPoint(453 + 75, 36 + 18), mouse);
    EXPECT_EQ(Kinds(Reports()), (std::vector<unsigned>{CSPicView::kStatusChanged, CSPicView::kStatusPanEnded}));
    view.m_bLockedAtRealSize = false;
    EXPECT_TRUE(view.SetRatio(2.0));
}

TEST_F(PicViewWindowTest, PictureOfAnotherSizeIsShownAgainAtTheSameRatio)
{
    RealSizeAt(3000, 300);
    // The owner changes the shown image in place.
    Quadrants(image, 1000, 500);
    view.SetRedrawFlag();
    view.OnRender(1);
    EXPECT_EQ(view.m_nSrcWidth, 1000);
    EXPECT_EQ(view.m_rcVisible, wxRect(400, 0, 600, 500));
    EXPECT_EQ(view.m_dRatio, 1.0);
    // The view asks itself for a refresh; the next frame draws.
    view.m_rcPicture = wxRect();
    Render();
    EXPECT_EQ(view.m_rcPicture, wxRect(4, 85, 600, 500));
    EXPECT_TRUE(Same(view.m_canvas.GetRow(100)[500], kBlue));
}

TEST_F(PicViewWindowTest, CursorsOverPictureNavigatorAndBubble)
{
    RealSizeAt(0, 0);
    const int custom = host.customCursors;
    EXPECT_TRUE(view.OnSetCursor(wxPoint(100, 100)));
    EXPECT_EQ(host.customCursors, custom + 1) << "the grabbing hand over a picture that pans";
    EXPECT_TRUE(view.OnSetCursor(wxPoint(view.m_rcBubble.x + 3, view.m_rcBubble.y + 3)));
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    view.m_cursor = wxCursor(wxCURSOR_PENCIL);
    EXPECT_TRUE(view.OnSetCursor(wxPoint(100, 100)));
    EXPECT_EQ(host.customCursors, custom + 2);
    view.m_cursor = wxCursor();

    Quadrants(image, 300, 200);
    view.SetBitmap(&image, L"small", true);
    Render();
    const int arrows = host.arrowCursors;
    view.OnSetCursor(wxPoint(300, 300));
    EXPECT_EQ(host.arrowCursors, arrows + 1) << "nothing to pan: the plain cursor";
}

TEST_F(PicViewWindowTest, SecondViewFollowsTheFirstAndShowsSixteenBitPictures)
{
    InitImageCore();
    CSPicView other;
    ASSERT_TRUE(CreateChild(owner, other, 8));
    other.MoveSprite(620, 0, 408, 439);
    CQuorinImage16 deep;
    ASSERT_TRUE(deep.Create(4000, 1000));
    for (unsigned y = 0; y < 1000; ++y)
        for (unsigned x = 0; x < 4000; ++x)
            deep.GetRow(y)[x] = x < 2000 ? CPixel16{0, 0, 0, 65535} : CPixel16{65535, 65535, 65535, 65535};
    other.SetBitmap(&deep, L"deep", true);
    RealSizeAt(2100, 100);
    other.CopyStatusFromOtherView(&view);
    EXPECT_EQ(other.m_dRatio, 1.0);
    EXPECT_EQ(other.m_rcVisible, wxRect(2100, 100, 400, 400));
    other.OnRender(1);
    EXPECT_EQ(other.m_rcPicture, wxRect(4, 35, 400, 400));
    const CPixel8 p = other.m_canvas.GetRow(200)[200];
    EXPECT_TRUE(Same(p, kWhite)) << int(p.r) << " " << int(p.g) << " " << int(p.b);
    other.CaculateRect(wxPoint(1000, 0));
    other.OnRender(1);
    EXPECT_TRUE(Same(other.m_canvas.GetRow(200)[200], CPixel8{0, 0, 0, 255}));
}
