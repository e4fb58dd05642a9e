// Text rendering needs the GUI toolkit with a display (run under Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "GuiTestEnvironment.h"

namespace {

CBasicImageResource& Res() { return g_App.m_ImageResource; }

// Coverage pictures hold the same value in all four bytes.
::testing::AssertionResult IsCoverage(const CQuorinImage8& bmp)
{
    for (unsigned i = 0; i < bmp.m_nTotalPixel; ++i) {
        const CPixel8 p = bmp.GetBuffer()[i];
        if (!(p.r == p.g && p.g == p.b && p.b == p.a))
            return ::testing::AssertionFailure() << "pixel " << i << " holds " << int(p.r) << " " << int(p.g) << " "
                                                 << int(p.b) << " " << int(p.a);
    }
    return ::testing::AssertionSuccess();
}

int MaxCoverage(const CQuorinImage8& bmp)
{
    int m = 0;
    for (unsigned i = 0; i < bmp.m_nTotalPixel; ++i)
        m = std::max(m, int(bmp.GetBuffer()[i].r));
    return m;
}

bool TextLockIsFree()
{
    std::atomic<bool> free{false};
    std::thread other([&] {
        wxMutex& lock = Res().TextLock();
        if (lock.TryLock() == wxMUTEX_NO_ERROR) {
            free = true;
            lock.Unlock();
        }
    });
    other.join();
    return free;
}

} // namespace

TEST(TextWindow, RendersALineAndShowsIt)
{
    CQuorinImage8 text;
    ASSERT_TRUE(Res().StringToBitmap(L"Dorvex: cut out, refine, place.", &text));
    EXPECT_GT(text.m_nWidth, 120u);
    EXPECT_GE(text.m_nHeight, 12u);
    EXPECT_LE(text.m_nHeight, 24u);
    EXPECT_TRUE(IsCoverage(text));
    EXPECT_GT(MaxCoverage(text), 200);
    EXPECT_TRUE(TextLockIsFree());

    // What a widget would show: the line painted in the main text colour on
    // the view background, kept for a look as TextWindowTest.png in the
    // working folder.
    CQuorinImage8 canvas;
    ASSERT_TRUE(canvas.Create(text.m_nWidth + 20, text.m_nHeight + 40));
    std::fill_n(canvas.GetBuffer(), canvas.m_nTotalPixel, CPixel8{0x1c, 0x1c, 0x1c, 255});
    CBasicImageResource::BlendText(&canvas, &text, 10, 8, g_App.m_Skin.GetColor(0), wxRect());
    Res().PutDigi(&canvas, L"120+", 10, unsigned(text.m_nHeight) + 12, g_App.m_Skin.GetColor(6), false);
    EXPECT_TRUE(canvas.SaveToFile("TextWindowTest.png", true));
}

TEST(TextWindow, EmptyTextIsOneColumnOfTheSize)
{
    CQuorinImage8 text;
    bool cut = true;
    ASSERT_TRUE(Res().StringToBitmap(L"", &text, nullptr, 17, 0, &cut));
    EXPECT_EQ(text.m_nWidth, 1u);
    EXPECT_EQ(text.m_nHeight, 17u);
    EXPECT_EQ(MaxCoverage(text), 0);
    EXPECT_TRUE(TextLockIsFree());
}

TEST(TextWindow, TooWideTextIsCut)
{
    const wchar_t* longText = L"abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
    CQuorinImage8 whole, cut;
    bool truncated = false;
    ASSERT_TRUE(Res().StringToBitmap(longText, &whole));
    // Below 32 pixels only ".." remains, at the whole text's size.
    ASSERT_TRUE(Res().StringToBitmap(longText, &cut, nullptr, 0, 20, &truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(cut.m_nWidth, whole.m_nWidth);
    // Wider limits keep a prefix followed by "..".
    ASSERT_TRUE(Res().StringToBitmap(longText, &cut, nullptr, 0, 100, &truncated));
    EXPECT_TRUE(truncated);
    EXPECT_LT(cut.m_nWidth, 100u);
    EXPECT_GT(cut.m_nWidth, 50u);
    ASSERT_TRUE(Res().StringToBitmap(L"ok", &cut, nullptr, 0, 100, &truncated));
    EXPECT_FALSE(truncated);
    EXPECT_TRUE(TextLockIsFree());
}

TEST(TextWindow, TextBeyondTheDrawingAreaIsCutNotOverrun)
{
    // Taller than half and wider than the whole 1024-pixel text bitmap.
    CQuorinImage8 text;
    ASSERT_TRUE(Res().StringToBitmap(L"Ag", &text, nullptr, 700));
    EXPECT_GT(text.m_nHeight, 512u);
    EXPECT_TRUE(IsCoverage(text));
    ASSERT_TRUE(Res().StringToBitmap(std::wstring(300, L'W').c_str(), &text));
    EXPECT_GT(text.m_nWidth, 1024u);
    EXPECT_GT(MaxCoverage(text), 200);
    EXPECT_TRUE(TextLockIsFree());
}

TEST(TextWindow, MultiLineTextBreaksAtEscapesAndLineBreaks)
{
    CQuorinImage8 one, two, gap, lead;
    ASSERT_TRUE(Res().MultiLineStringToBitmap(&one, L"first", 0));
    ASSERT_TRUE(Res().MultiLineStringToBitmap(&two, L"first\\nsecond", 0));
    EXPECT_EQ(two.m_nHeight, 2 * one.m_nHeight);
    EXPECT_TRUE(IsCoverage(two));
    // Empty lines between lines disappear; a leading break gives one empty
    // line as high as the font size.
    ASSERT_TRUE(Res().MultiLineStringToBitmap(&gap, L"first\n\n\r\nsecond", 0));
    EXPECT_EQ(gap.m_nHeight, two.m_nHeight);
    ASSERT_TRUE(Res().MultiLineStringToBitmap(&lead, L"\nfirst", 0));
    EXPECT_EQ(lead.m_nHeight, one.m_nHeight + 13);
    // Wrapping keeps every piece within the width.
    CQuorinImage8 wrapped;
    ASSERT_TRUE(Res().MultiLineStringToBitmap(&wrapped, L"a fairly long sentence that has to wrap", 80));
    EXPECT_GE(wrapped.m_nHeight, 3 * one.m_nHeight);
    EXPECT_LE(wrapped.m_nWidth, 90u);
    EXPECT_TRUE(TextLockIsFree());
}

TEST(TextWindow, StartUpLoadsTheWholePack)
{
    EXPECT_STREQ(g_App.m_StringTab.Str("bestfit"), L"Fit in Window");
    EXPECT_EQ(Res().GetIconList().m_images.size(), 20u);
}

TEST(TextWindow, DesktopAreaCoversTheDisplay)
{
    EXPECT_GT(Res().GetDesktopRect().width, 0);
    EXPECT_GT(Res().GetDesktopRect().height, 0);
}
