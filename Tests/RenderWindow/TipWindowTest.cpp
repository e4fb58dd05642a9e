// The tooltip's text, size and placement. Text rendering needs the display
// and resources that TextWindowTest's environment sets up for this program.
#include <gtest/gtest.h>

#include <algorithm>

#include "QuorinApplication.h"
#include "RenderTestSupport.h"
#include "SButton.h"

namespace {

class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetCanvasSize(800, 600);
        ASSERT_TRUE(tip.Create(nullptr, &window, 0xfffffd, wxRect(0, 0, 64, 16), 171));
        tip.ShowSprite(false);
    }
    wxSize Rendered(const wchar_t* text)
    {
        CQuorinImage8 img;
        EXPECT_TRUE(g_App.m_ImageResource.StringToBitmap(text, &img));
        return wxSize(int(img.m_nWidth), int(img.m_nHeight));
    }

    TestWindow window;
    CSTip& tip = window.m_tip;
};

} // namespace

TEST_F(TipWindowTest, SizeAndPlacementFollowTheText)
{
    window.ShowTipAt(100, 50, L"Brush size", false, false, false);
    ASSERT_TRUE(tip.HasTextImage());
    const wxSize t = tip.GetTextImageSize();
    EXPECT_TRUE(tip.m_bVisible);
    EXPECT_EQ(tip.m_rect, wxRect(100, 50, t.x + 8, t.y + 8));
    // With the pointer its tip stands at x; leftOf ends the tip there.
    window.ShowTipAt(100, 50, L"Brush size", true, false, false);
    EXPECT_EQ(tip.m_rect, wxRect(87, 50, t.x + 8, t.y + 14));
    window.ShowTipAt(300, 50, L"Brush size", false, false, true);
    EXPECT_EQ(tip.m_rect.GetRight() + 1, 300);
    window.ShowTipAt(300, 50, L"Brush size", true, false, true);
    EXPECT_EQ(tip.m_rect.GetRight() + 1, 287);
    // Near the right and bottom edges the tip lies against them.
    window.ShowTipAt(795, 598, L"Brush size", false, false, false);
    EXPECT_EQ(tip.m_rect.GetRight() + 1, 800);
    EXPECT_EQ(tip.m_rect.GetBottom() + 1, 600);
}

TEST_F(TipWindowTest, EscapesLinesAndWrapping)
{
    ASSERT_TRUE(tip.CreateFromText(L"first\\nsecond line", false));
    const wxSize two = tip.GetTextImageSize();
    EXPECT_EQ(two.x, std::max(Rendered(L"first").x, Rendered(L"second line").x));
    EXPECT_EQ(two.y, Rendered(L"first").y + Rendered(L"second line").y);

    // A backslash before another letter shows a blank.
    ASSERT_TRUE(tip.CreateFromText(L"a\\tb", false));
    EXPECT_EQ(std::wstring(tip.m_szText), L"a b");

    // One long line wraps at 1024 pixels.
    std::wstring longText;
    while (Rendered(longText.c_str()).x <= 1100)
        longText += L"wrap me please ";
    ASSERT_TRUE(tip.CreateFromText(longText.c_str(), false));
    EXPECT_LE(tip.GetTextImageSize().x, 1024);
    EXPECT_GT(tip.GetTextImageSize().y, Rendered(L"wrap").y);
}

TEST_F(TipWindowTest, SameTextCostsNothingButFollowsThePointerFlag)
{
    ASSERT_TRUE(tip.CreateFromText(L"Zoom", false));
    const CPixel8* image = tip.m_textImage.GetBuffer();
    ASSERT_TRUE(tip.CreateFromText(L"Zoom", false));
    EXPECT_EQ(tip.m_textImage.GetBuffer(), image);
    ASSERT_TRUE(tip.CreateFromText(L"Zoom", true));
    EXPECT_EQ(tip.m_textImage.GetBuffer(), image);
    EXPECT_TRUE(tip.m_bWithPointer);
}

TEST_F(TipWindowTest, FrameTextColourAndOpaqueInside)
{
    window.ShowTipAt(10, 10, L"Opacity", true, true, false);
    ASSERT_TRUE(tip.OnRender(1));
    const int W = tip.m_rect.width, H = tip.m_rect.height;
    for (int y = 2; y <= H - 3; ++y)
        for (int x = 2; x <= W - 3; ++x)
            ASSERT_EQ(tip.m_canvas.GetRow(unsigned(y))[x].a, 255) << x << "," << y;
    // The text lies below the 5-pixel pointer: the brightest text pixel
    // takes the bright text colour.
    const CPixel8 bright = g_App.m_Skin.GetColor(4);
    const int th = tip.GetTextImageSize().y;
    const int top = (H - th - 5) / 2 + 5;
    bool found = false;
    for (int y = top; y < top + th && !found; ++y) {
        for (int x = 0; x < W && !found; ++x) {
            const CPixel8 p = tip.m_canvas.GetRow(unsigned(y))[x];
            found = p.r == bright.r && p.g == bright.g && p.b == bright.b;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(TipWindowTest, ButtonShowsItsCutCaptionAsATip)
{
    RecordingSprite parent;
    ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(0, 0, 300, 200), 1));
    const wchar_t* caption = L"A caption far too long for this button";
    CSButton cut, fits;
    ASSERT_TRUE(cut.Create(&parent, nullptr, 3, wxRect(20, 30, 80, 25), 2, caption, nullptr, false));
    ASSERT_TRUE(fits.Create(&parent, nullptr, 4, wxRect(20, 80, 200, 25), 2, L"OK", nullptr, false));
    parent.m_children = {&cut, &fits};
    EXPECT_EQ(std::wstring(cut.m_szTip), caption);
    EXPECT_EQ(fits.m_szTip[0], 0);
    EXPECT_LT(int(cut.m_captionBmp.m_nWidth), 60); // cut to the width less 20

    // Six hovered frames raise the level to its top, which shows the tip at
    // the button's bottom-right corner.
    cut.m_bHover = true;
    for (int i = 0; i < 5; ++i)
        cut.OnRender(unsigned(i + 1));
    EXPECT_FALSE(tip.m_bVisible);
    cut.OnRender(6);
    EXPECT_TRUE(tip.m_bVisible);
    EXPECT_EQ(tip.m_rect.GetPosition(), wxPoint(100, 55));
}
