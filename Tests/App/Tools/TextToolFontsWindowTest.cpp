// The text tool's font menu, which the toolkit can measure only with a
// display: the helper thread's list becomes the menu once waited for.
#include <gtest/gtest.h>

#include "TextTool.h"

namespace {

// A glyph pixelSize high and three quarters as wide, full coverage.
bool WideGlyph(const wxFont&, int pixelSize, const wchar_t*, CQuorinImage8* out)
{
    if (!out->Create(unsigned(pixelSize * 3 / 4), unsigned(pixelSize)))
        return false;
    std::fill_n(out->GetBuffer(), out->m_nTotalPixel, CPixel8{255, 255, 255, 255});
    return true;
}

TEST(TextToolFonts, TheHelperThreadFillsTheMenuOnceWaitedFor)
{
    CTextTool tool;
    tool.SetGlyphRenderer(WideGlyph);
    ASSERT_TRUE(tool.StartFontThread());
    tool.WaitEnumFonts();
    ASSERT_FALSE(tool.GetFonts().empty());
    const CSMenu& menu = tool.GetFontMenu();
    EXPECT_EQ(menu.FindItem(nullptr, CTextTool::kFontCommand), 0);
    EXPECT_EQ(menu.FindItem(nullptr, CTextTool::kFontCommand + unsigned(tool.GetFonts().size()) - 1),
              int(tool.GetFonts().size()) - 1);
    // A 52-pixel "ABCdef" of the fake (drawn 39 x 52)
    // averaged by four: at least 16 x 16, black with the coverage as alpha.
    const CQuorinImage8& sample = tool.GetFonts()[0]->sample;
    EXPECT_EQ(sample.m_nWidth, 16u);
    EXPECT_EQ(sample.m_nHeight, 16u);
    EXPECT_EQ(sample.GetBuffer()[0].r, 0);
    EXPECT_EQ(sample.GetBuffer()[0].a, 255);

    // A second start is stopped and joined without waiting for the list.
    CTextTool other;
    ASSERT_TRUE(other.StartFontThread());
    other.StopFontThread();
}

} // namespace
