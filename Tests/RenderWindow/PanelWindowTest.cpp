// Panel captions (cut captions wrap), the arrangement of icon and caption,
// tips after the hover fade, and text written into button pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "GuiTestEnvironment.h"
#include "PanelSprite.h"
#include "PutTextOnButton.h"
#include "RenderTestSupport.h"

namespace {

class PanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateWindowTip(window));
        ASSERT_TRUE(CreateChild(owner, panel, 9));
        panel.MoveSprite(0, 0, 400, 200);
        ASSERT_TRUE(icon.Create(16, 16));
        // CPixel8 lists blue, green, red, alpha, so this is the opaque red that IconAt searches
        // for.
        std::fill_n(icon.GetBuffer(), icon.m_nTotalPixel, CPixel8{0, 0, 255, 255});
    }
    // Where the red icon landed inside r, or (-1, -1).
    wxPoint IconAt(wxRect r) const
    {
        // Scanning row by row from the top makes the first hit the icon's top left pixel, which
        // the layout test compares with a computed column.
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x) {
                const CPixel8 p = panel.m_canvas.GetRow(unsigned(y))[x];
                // Limits instead of an exact match, because an enabled item's icon is drawn only
                // nearly full.
                if (p.r > 200 && p.g < 60 && p.b < 60)
                    return wxPoint(x, y);
            }
        return wxPoint(-1, -1);
    }

    // Members are destroyed in reverse order, so the panel goes before its owner, and both before
    // the window and host.
    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CPanelSprite panel;
    CQuorinImage8 icon;
};

} // namespace

TEST_F(PanelWindowTest, CaptionsTooWideWrapAtASmallerSize)
{
    ASSERT_TRUE(panel.AddItem(1, wxRect(0, 0, 200, 40), 1, L"Open", nullptr, nullptr));
    ASSERT_TRUE(panel.AddItem(2, wxRect(0, 40, 80, 60), 1, L"Remove the selected photos", nullptr, nullptr));
    CQuorinImage8 line;
    ASSERT_TRUE(g_App.m_ImageResource.StringToBitmap(L"Open", &line));
    // A caption that fits keeps the width of the same text rendered on its own, so it was not
    // shrunk.
    EXPECT_EQ(panel.GetItem(1)->captionBmp.m_nWidth, line.m_nWidth);
    const CQuorinImage8& wrapped = panel.GetItem(2)->captionBmp;
    EXPECT_LE(int(wrapped.m_nWidth), 80 - 10 + 2);
    // Being taller than a single line, even at the smaller size, is what proves the wrap.
    EXPECT_GT(int(wrapped.m_nHeight), int(line.m_nHeight));
    // Captions longer than the field are cut.
    ASSERT_TRUE(panel.AddItem(3, wxRect(0, 100, 300, 40), 1, L"A caption longer than thirty-one characters", nullptr,
                              nullptr));
    // The string is read up to its terminating zero, so this also shows that the cut caption is
    // still terminated. The text passed in has 43 characters.
    EXPECT_EQ(std::wstring(panel.GetItem(3)->caption).size(), 31u);
}

TEST_F(PanelWindowTest, IconAndCaptionArrangeByRoom)
{
    // "Go" is about 12 x 13: side by side needs some 40 pixels of width,
    // stacked some 40 of height.
    const struct {
        // A forced layout does not fall back on the other one: in the 30 x 80 item auto stacks,
        // while side by side drops the icon.
        int layout;
        wxRect rect;
        bool icon;       // the icon is drawn
        bool besideText; // beside the caption (else above it)
    } cases[] = {
        {CPanelSprite::kLayoutAuto, {0, 0, 120, 30}, true, true},
        {CPanelSprite::kLayoutAuto, {0, 0, 30, 80}, true, false},
        {CPanelSprite::kLayoutAuto, {0, 0, 30, 30}, false, false},
        {CPanelSprite::kLayoutSideBySide, {0, 0, 30, 80}, false, false},
        {CPanelSprite::kLayoutStacked, {0, 0, 120, 80}, true, false},
        {CPanelSprite::kLayoutStacked, {0, 0, 120, 30}, false, false},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for failure messages: 120 x 30 gives 120300 plus the
        // layout's value.
        SCOPED_TRACE(c.rect.width * 1000 + c.rect.height * 10 + c.layout);
        // The previous case's item has to go first, since every case adds its own under id 1.
        panel.Free(false);
        panel.m_nLayout = c.layout;
        ASSERT_TRUE(panel.AddItem(1, c.rect, 1, L"Go", nullptr, &icon));
        panel.SetRedrawFlag();
        panel.OnRender(1);
        const wxPoint at = IconAt(c.rect);
        EXPECT_EQ(at.x >= 0, c.icon);
        // Stacked, the icon is centred across the item; beside the caption
        // it moves left.
        if (c.icon) {
            // For a 120 wide item the centred column is (120 - 16) / 2 = 52. Stacked, the icon
            // must start exactly there; beside the caption, anywhere else.
            EXPECT_EQ(at.x != c.rect.x + (c.rect.width - 16) / 2, c.besideText);
        }
    }
    // An icon taller than its item is left out.
    panel.Free(false);
    ASSERT_TRUE(panel.AddItem(1, wxRect(0, 0, 100, 12), 1, nullptr, nullptr, &icon));
    panel.SetRedrawFlag();
    panel.OnRender(1);
    EXPECT_EQ(IconAt(wxRect(0, 0, 100, 12)).x, -1);
}

TEST_F(PanelWindowTest, TipShowsOnceTheHoverHasFadedIn)
{
    ASSERT_TRUE(panel.AddItem(1, wxRect(10, 20, 60, 40), 1, nullptr, L"Crop the picture", &icon));
    wxMouseEvent mouse;
    panel.OnMouseMove(wxPoint(30, 30), mouse);
    // The hover gains 32 a frame up to 128, so three frames reach 96 and the fourth completes the
    // fade.
    for (int frame = 0; frame < 3; ++frame) {
        panel.OnRender(1);
        EXPECT_FALSE(window.m_tip.m_bVisible) << frame;
    }
    panel.OnRender(1);
    EXPECT_TRUE(window.m_tip.m_bVisible);
    // The tip's corner sits at the item's lower right: 10 + 60 = 70 and 20 + 40 = 60.
    EXPECT_EQ(window.m_tip.m_rect.GetPosition(), wxPoint(70, 60));
    // This point is still inside the 400 x 200 panel but off the item, and the tip must go without
    // another frame being rendered.
    panel.OnMouseMove(wxPoint(300, 150), mouse);
    EXPECT_FALSE(window.m_tip.m_bVisible);
}

TEST_F(PanelWindowTest, TextOnButtonFollowsItsAlignment)
{
    const wxRect room(10, 5, 180, 30);
    const struct {
        int h, v;
    } aligns[] = {{0, 0}, {1, 1}, {2, 2}};
    int lefts[3], rights[3], tops[3];
    for (int i = 0; i < 3; ++i) {
        CQuorinImage8 button;
        ASSERT_TRUE(button.Create(200, 40));
        // Starts fully transparent, so that any pixel with alpha afterwards belongs to the text.
        std::fill_n(button.GetBuffer(), button.m_nTotalPixel, CPixel8{0, 0, 0, 0});
        ASSERT_TRUE(toolPutTextOnButton(&button, L"OK", 14, room, CPixel8{255, 255, 255, 255}, aligns[i].h,
                                        aligns[i].v));
        // Starting values outside the picture: if no text was drawn, (200, 40) remains and the
        // room check below fails.
        lefts[i] = 200, rights[i] = -1, tops[i] = 40;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (button.GetRow(unsigned(y))[x].a > 0) {
                    lefts[i] = std::min(lefts[i], x);
                    rights[i] = std::max(rights[i], x);
                    tops[i] = std::min(tops[i], y);
                }
        EXPECT_TRUE(room.Contains(wxPoint(lefts[i], tops[i]))) << i;
        // GetRight is the last column inside the room, 10 + 180 - 1 = 189, hence "at most" and not
        // "less than".
        EXPECT_LE(rights[i], room.GetRight()) << i;
    }
    EXPECT_LT(lefts[0], 20);
    EXPECT_GT(rights[2], room.GetRight() - 8);
    // The room's middle is 10 + 90 = 100; the slack of 4 allows for rounding and uneven glyph
    // edges.
    EXPECT_NEAR((lefts[1] + rights[1]) / 2, room.x + room.width / 2, 4);
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[2]);
}
