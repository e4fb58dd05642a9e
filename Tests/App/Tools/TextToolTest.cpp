// The text tool without a window: glyphs come from a fake renderer whose
// glyphs have known sizes, so that placement, lines, alignment, spacing,
// the caret keys, confirming and abandoning, the limits and the settings
// read from outside can be checked exactly; and the font list from
// fontconfig.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FontFaces.h"
#include "MessageCodes.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SuiteSettings.h"
#include "ShapingToolFixture.h"
#include "TextTool.h"

namespace {

// A glyph of the fake renderer: pixelSize high and pixelSize * (1 + code % 3)
// / 4 wide ('a' 2/4, 'b' 3/4, 'c' 1/4 of the size), full coverage; a
// blank has none.
bool FakeGlyph(const wxFont&, int pixelSize, const wchar_t* text, CQuorinImage8* out)
{
    // Only the first character decides the width, and the product is divided last, rounding down:
    // an 'a' (code 97) at size 25 gives 25 * 2 / 4 = 12.
    const int w = pixelSize * (1 + int(text[0]) % 3) / 4;
    // A 'c' at size 2 works out to 0 columns, so the width is raised to 1.
    if (!out->Create(unsigned(std::max(1, w)), unsigned(pixelSize)))
        return false;
    // A blank gets a bitmap of the usual size with no coverage, so it takes up room without
    // showing ink.
    const uint8_t c = text[0] == L' ' ? 0 : 255;
    std::fill_n(out->GetBuffer(), out->m_nTotalPixel, CPixel8{c, c, c, c});
    return true;
}

// Drives CTextTool through its public handlers on the base fixture's page. Glyphs, questions, the
// clipboard and the interface's face come from the hooks set in SetUp, so results don't depend on
// the machine's fonts or on a user.
class TextToolTest : public ShapingToolFixture {
protected:
    // This hides the base class's static function of the same name, so the base's version has to
    // be called by hand here and in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        s_settings = new SuiteSettings;
        ShapingToolFixture::SetUpTestSuite();
        // g_App outlives the suite, so the strings are loaded only when an earlier suite has not
        // already done it.
        if (!g_App.m_StringTab.HaveString(L"hisText")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    static void TearDownTestSuite()
    {
        ShapingToolFixture::TearDownTestSuite();
        delete s_settings;
        s_settings = nullptr;
    }
    void SetUp() override
    {
        // Every test starts from the program's defaults.
        s_settings->ForgetProfile();
        // The size is noted before the glyph is made, which lets a test see how large the tool
        // asked for it to be drawn.
        tool.SetGlyphRenderer([this](const wxFont& f, int size, const wchar_t* text, CQuorinImage8* out) {
            sizes.push_back(size);
            return FakeGlyph(f, size, text, out);
        });
        // The answer is read when the question is asked, so a test can change it at any time
        // before leaving the tool.
        tool.SetAsk([this](const char* key, int, int) {
            asked.push_back(key);
            return answer;
        });
        tool.SetClipboardText([this] { return clipboard; });
        // A fixed name stands in for the face that would differ from one desktop to another.
        tool.SetInterfaceFace([] { return wxString("Interface Face"); });
    }
    ::testing::AssertionResult Enter(unsigned w = 400, unsigned h = 300, int extraLayers = 0)
    {
        // Each call builds a new page, document and history, so the loops over cases start from a
        // fresh picture while keeping the same tool.
        return OpenWith(tool, w, h, extraLayers);
    }
    // Tests think in document pixels, but the mouse handlers take view coordinates.
    wxPoint V(int x, int y) const { return tool.LogicToScreen(wxPoint(x, y)); }
    // A full click at a document point. The move with the button up comes first, as with a real
    // pointer, so that the tool's hover state belongs to the point being pressed.
    void Click(int x, int y)
    {
        wxMouseEvent event = Mouse();
        tool.OnMouseMove(event, false, V(x, y), V(x, y));
        tool.OnButtonDown(true, V(x, y), event);
        tool.OnButtonUp(true, V(x, y), event);
    }
    // Types the text; '\r' is the Return key.
    void Type(const std::wstring& text)
    {
        wxKeyEvent event(wxEVT_CHAR);
        for (wchar_t c : text)
            tool.OnChar(uint16_t(c), c == L'\r', event);
    }
    // Sends a key rather than a character: the second argument of OnChar is true, and the
    // modifiers travel in the event.
    void Key(int code, bool control = false, bool shift = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        tool.OnChar(uint16_t(code), true, event);
    }
    // A started text with the given size, antialias and alignment.
    void Start(int size, bool antialias, int align = 0, int lineSpace = 20)
    {
        // The click has to come first, because the settings being changed belong to the text it
        // starts. A failed assertion here ends this helper but not the test that called it.
        Click(30, 40);
        ASSERT_NE(tool.Settings(), nullptr);
        tool.Settings()->nSize = size;
        tool.Settings()->bAntialias = antialias;
        tool.Settings()->nAlign = uint8_t(align);
        tool.Settings()->nLineSpace = lineSpace;
        // The fields were written directly, so the tool has to be told before it uses them for the
        // layout.
        tool.OnFontChanged();
    }
    // Position of a character inside the layer. The index counts Return characters too, so in
    // "ab\rc" the 'c' is 3.
    wxPoint At(int i) const { return {tool.GetChars()[size_t(i)]->x, tool.GetChars()[size_t(i)]->y}; }
    wxSize LayerSize() const
    {
        return wxSize(int(tool.GetLayer()->m_Bmp.m_nWidth), int(tool.GetLayer()->m_Bmp.m_nHeight));
    }
    int Steps() const { return page->m_history.GetStepCount(); }

    // One object for the whole suite, made in SetUpTestSuite and deleted in TearDownTestSuite;
    // SetUp clears the profile through it.
    static inline SuiteSettings* s_settings = nullptr;
    CTextTool tool;
    // Pixel sizes asked of the renderer, in order. Tests clear it just before the action they want
    // to count.
    std::vector<int> sizes;
    // Keys of the questions the tool has asked, in order.
    std::vector<std::string> asked;
    // No is the default, so leaving a changed text abandons the changes unless a test says
    // otherwise.
    int answer = MSGBOX_ID_NO;
    wxString clipboard;
};

TEST_F(TextToolTest, AClickOnTheBackgroundStartsATextLayerThere)
{
    ASSERT_TRUE(Enter());
    Click(30, 40);
    // Layer 0 is the gradient background, so the new text is layer 1.
    ASSERT_EQ(doc().m_rgpLayers.size(), 2u);
    const wxSharedPtr<COVLayer> layer = doc().m_rgpLayers[1];
    EXPECT_EQ(layer->m_nClassID, unsigned(LAYER_CLASS_TEXT));
    EXPECT_EQ(wxPoint(layer->m_x, layer->m_y), wxPoint(30, 40));
    EXPECT_EQ(doc().m_nCurLayer, 1);
    EXPECT_EQ(wxString(layer->m_szName), "Text");
    // A text without characters still has a small bitmap.
    EXPECT_EQ(LayerSize(), wxSize(8, 8));
    EXPECT_TRUE(tool.IsNewLayer());
    // The program's defaults; the absent default face gives the interface's.
    const TEXT_SET& s = *tool.Settings();
    EXPECT_EQ(s.nSize, 20);
    EXPECT_EQ(s.nLineSpace, 20);
    EXPECT_EQ(s.bAntialias, 1);
    EXPECT_EQ(s.color.a, 0xFFFF);
    EXPECT_EQ(wxString(s.szFaceName), "Interface Face");
}

TEST_F(TextToolTest, AToolWithoutADocumentRefusesItself)
{
    // This page never went through Open, so its document has no picture for the tool to work on.
    CSEditPage empty(L"none");
    EXPECT_FALSE(empty.SelectTool(&tool));
}

TEST_F(TextToolTest, TwoLinesAreLaidOutWithTheirSpacingAndAlignment)
{
    // Size 40 unsmoothed: 'a' 20, 'b' 30, 'c' 10 wide, 40 high.
    struct Case {
        // The first line is 20 + 30 = 50 wide and the 'c' 10, which leaves 40 free: 0 to its left
        // when left-aligned, 20 when centred, 40 when right-aligned.
        int align;
        int cx;
    } const cases[] = {{0, 0}, {1, 20}, {2, 40}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter());
        Start(40, false, c.align);
        Type(L"ab\rc");
        ASSERT_EQ(tool.GetLines().size(), 2u);
        // The last index is inclusive and the Return belongs to the line it ends: 'a' 0, 'b' 1,
        // Return 2.
        EXPECT_EQ(tool.GetLines()[0].first, 0);
        EXPECT_EQ(tool.GetLines()[0].last, 2);
        EXPECT_EQ(tool.GetLines()[1].first, 3);
        EXPECT_EQ(tool.GetLines()[1].last, 3);
        // The first line is the widest, so alignment doesn't move it and 'b' stays right after the
        // 20 columns of 'a'.
        EXPECT_EQ(At(1), wxPoint(20, 0)) << "align " << c.align;
        // 40 high lines with 20 % spacing: the second starts at 48.
        EXPECT_EQ(At(3), wxPoint(c.cx, 48)) << "align " << c.align;
        // The height is the second line's start plus its own height, 48 + 40; no spacing follows
        // the last line.
        EXPECT_EQ(LayerSize(), wxSize(50, 88));
        EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"ab\rc");
        // The pixels: colour with full alpha where a glyph covers.
        const CPixel16 p = tool.GetLayer()->m_Bmp.GetRow(60)[c.cx + 5];
        // Row 60 lies in the second line (48 to 87), and the column is 5 into the ten that 'c'
        // covers.
        EXPECT_EQ(p.a, 0xFFFF);
        // The remainder keeps the column inside the 50 wide layer: 25, 45 and 15 for the three
        // alignments, each clear of the 'c'.
        EXPECT_EQ(tool.GetLayer()->m_Bmp.GetRow(60)[(c.cx + 25) % 50].a, 0) << "beside the c";
    }
}

TEST_F(TextToolTest, LineSpacingAddsAShareOfTheLineHeight)
{
    struct Case {
        // The second line starts at the height plus the given percentage of it: 30 + 6 = 36, 30 -
        // 3 = 27, 30 + 21 = 51.
        int spacing, secondLine;
    } const cases[] = {{20, 36}, {0, 30}, {-10, 27}, {70, 51}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter());
        Start(30, false, 0, c.spacing);
        Type(L"a\ra");
        EXPECT_EQ(At(2).y, c.secondLine) << c.spacing;
    }
    // An empty line counts with the size.
    ASSERT_TRUE(Enter());
    // Two empty lines come before the 'a', each 30 high plus 6 of spacing, so it starts at 2 * 36
    // = 72.
    Start(30, false, 0, 20);
    Type(L"\r\ra");
    EXPECT_EQ(At(2).y, 72);
}

TEST_F(TextToolTest, SmoothGlyphsAreDrawnLargerAndAveragedDown)
{
    struct Case {
        // The sizes sit on both sides of the steps: 24 is drawn four times as large, 25 and 49
        // twice, 50 at its own size. Without smoothing, 24 is drawn as it is.
        int size;
        bool antialias;
        int drawnAt;
        wxSize glyph; // of an 'a': half as wide as high
        int coverage;
    } const cases[] = {
        {24, true, 96, {12, 24}, 255}, {25, true, 50, {12, 25}, 255}, {49, true, 98, {24, 49}, 255},
        {50, true, 50, {25, 50}, 255}, {24, false, 24, {12, 24}, 255},
        // Two of four columns covered, padded to one 4 x 4 sample.
        {1, true, 4, {1, 1}, 128},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter());
        Start(c.size, c.antialias);
        // Start may have drawn something already; only the glyph typed next is to be counted.
        sizes.clear();
        Type(L"a");
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0], c.drawnAt) << c.size;
        const CQuorinImage8& g = tool.GetChars()[0]->glyph;
        // Averaging can drop a column: size 25 is drawn at 50, where an 'a' is 25 wide, and
        // halving that leaves 12.
        EXPECT_EQ(wxSize(int(g.m_nWidth), int(g.m_nHeight)), c.glyph) << c.size;
        EXPECT_NEAR(g.GetRow(g.m_nHeight / 2)[0].g, c.coverage, 1) << c.size;
    }
}

TEST_F(TextToolTest, PartialCoverageBecomesTheSquareRootAlpha)
{
    ASSERT_TRUE(Enter());
    // Every other column covered: averaged 4 x 4, half coverage.
    tool.SetGlyphRenderer([](const wxFont&, int size, const wchar_t*, CQuorinImage8* out) {
        if (!out->Create(unsigned(size), unsigned(size)))
            return false;
        for (unsigned i = 0; i < out->m_nTotalPixel; ++i) {
            const uint8_t c = (i % unsigned(size)) % 2 ? 255 : 0;
            out->GetBuffer()[i] = CPixel8{c, c, c, c};
        }
        return true;
    });
    Start(10, true);
    Type(L"x");
    // Half of 255 is stored as 127 or 128, giving an alpha of about 46249 or 46431; the tolerance
    // of 200 accepts both.
    const CPixel16 p = tool.GetLayer()->m_Bmp.GetRow(5)[5];
    // sqrt(0.5) of full alpha.
    EXPECT_NEAR(p.a, 46341, 200);
}

TEST_F(TextToolTest, UnderlineFillsTheBottomSixteenthOfEachGlyph)
{
    struct Case {
        // The height divided by 16, rounded down: 64 gives 4, 20 gives 1, 50 gives 3.
        int size, rows;
    } const cases[] = {{64, 4}, {20, 1}, {50, 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter());
        Start(c.size, false);
        // Set before the character is typed, so its glyph is drawn with the line and OnFontChanged
        // isn't needed.
        tool.Settings()->bUnderline = 1;
        // A blank has no coverage of its own, so each full row counted below comes from the
        // underline.
        Type(L" ");
        const CQuorinImage8& g = tool.GetChars()[0]->glyph;
        int full = 0;
        for (unsigned y = 0; y < g.m_nHeight; ++y)
            full += g.GetRow(y)[0].g == 255;
        EXPECT_EQ(full, c.rows) << c.size;
        // The line runs to the right edge of the glyph, so neighbouring glyphs join into one
        // underline.
        EXPECT_EQ(g.GetRow(g.m_nHeight - 1)[g.m_nWidth - 1].g, 255);
    }
}

TEST_F(TextToolTest, CaretKeysMoveWithinAndBetweenLines)
{
    ASSERT_TRUE(Enter());
    Start(20, false);
    Type(L"abcabca\rab\rabcabc");
    // Line 0: 0..7, line 1: 8..10, line 2: 11..16.
    struct Step {
        // Up and Down keep the column counted in characters: 9 is column 1 of its line, so Up
        // gives 0 + 1 and Down 11 + 1. Home and End go to the ends of the whole text, not of the
        // line: End from 4 gives 17, not 7.
        int from, key, to;
    } const steps[] = {
        {5, WXK_DOWN, 10},  // column 5 onto a 2-character line: its last index
        {5, WXK_UP, 5},     // first line: nothing
        {9, WXK_UP, 1},     {9, WXK_DOWN, 12}, {14, WXK_DOWN, 14}, {17, WXK_DOWN, 17},
        {0, WXK_LEFT, 0},   {17, WXK_RIGHT, 17}, {4, WXK_HOME, 0}, {4, WXK_END, 17},
    };
    for (const Step& s : steps) {
        // The caret is set anew for each step, so the steps don't depend on one another.
        tool.SetCaret(s.from);
        Key(s.key);
        EXPECT_EQ(tool.GetCaret(), s.to) << "from " << s.from << " key " << s.key;
    }
    // Up from the third line's column 5 onto the 2-character line.
    tool.SetCaret(16);
    Key(WXK_UP);
    EXPECT_EQ(tool.GetCaret(), 10);
}

TEST_F(TextToolTest, BackspaceDeleteAndTheCharacterLimit)
{
    ASSERT_TRUE(Enter());
    Start(8, false);
    Type(L"abc");
    tool.SetCaret(1);
    // 8 is the Backspace code; the caret moves back with the character removed.
    Key(8);
    EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"bc");
    EXPECT_EQ(tool.GetCaret(), 0);
    Key(8);
    EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"bc") << "nothing before the caret";
    Key(WXK_DELETE);
    EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"c");
    // One character is left, so 1 is the place behind it.
    tool.SetCaret(1);
    Key(WXK_DELETE);
    EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"c") << "nothing after the end";

    // One 'c' is already there, so the last 6 characters typed find no room and are dropped.
    Type(std::wstring(CTextTool::kMaxChars + 5, L'a'));
    EXPECT_EQ(tool.GetChars().size(), size_t(CTextTool::kMaxChars));
    // Even a full text is ended by a zero, so the buffer needs one place more than kMaxChars.
    EXPECT_EQ(std::wcslen(tool.GetTextLayer()->m_szText), size_t(CTextTool::kMaxChars));
}

TEST_F(TextToolTest, PasteTypesTheClipboardsTextWithoutControlCharacters)
{
    ASSERT_TRUE(Enter());
    Start(8, false);
    Type(L"[]");
    tool.SetCaret(1);
    // The tab and the 0x7f are dropped while Return and line feed stay, leaving five characters;
    // from 1 the caret ends at 6.
    clipboard = wxString(L"x\ty\r\nz\x7f");
    Key('V', true);
    EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"[xy\r\nz]");
    EXPECT_EQ(tool.GetCaret(), 6);
    // Shift+Insert pastes as well: 7 + 5 = 12 characters.
    Key(WXK_INSERT, false, true);
    EXPECT_EQ(std::wcslen(tool.GetTextLayer()->m_szText), 12u);
    Key('v');
    EXPECT_EQ(std::wcslen(tool.GetTextLayer()->m_szText), 13u) << "without Ctrl a v is typed";
}

TEST_F(TextToolTest, CtrlVOnThePageGoesToTheTextTool)
{
    ASSERT_TRUE(Enter());
    Start(8, false);
    Type(L"ab");
    clipboard = wxString(L"cd");
    const size_t layers = doc().m_rgpLayers.size();
    // The key goes to the page rather than straight to the tool, to check that the page passes
    // Ctrl+V on instead of pasting a picture.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = 'V';
    event.SetControlDown(true);
    page->OnKeyDown(event);
    EXPECT_EQ(std::wstring(tool.GetTextLayer()->m_szText), L"abcd");
    EXPECT_EQ(view().GetObject(), &tool) << "the text tool stays";
    EXPECT_EQ(doc().m_rgpLayers.size(), layers) << "no picture pasted as a layer";
}

TEST_F(TextToolTest, AClickInsideTheTextPutsTheCaret)
{
    ASSERT_TRUE(Enter());
    Start(40, false);
    Type(L"ab\rcc");
    // Layer at (30, 40): 'a' 0..19, 'b' 20..49 on line 0; line 1 from y 48.
    struct Case {
        // Document points, written as the layer's corner plus an offset. The nearer edge of a
        // glyph wins: 26 is in the left half of 'b' and gives 1, 48 in its right half gives 2.
        // Points above, below or left of the text go to the nearest line or its start.
        wxPoint at;
        int caret;
    } const cases[] = {
        {{30 + 10, 40 + 5}, 0}, {{30 + 26, 40 + 5}, 1},  {{30 + 48, 40 + 5}, 2}, {{30 - 3, 40 + 60}, 3},
        {{30 + 12, 40 + 60}, 4}, {{30 + 30, 40 - 9}, 1}, {{30 + 5, 40 + 500}, 3},
    };
    for (const Case& c : cases) {
        tool.ChangeCursorPosByPoint(c.at);
        EXPECT_EQ(tool.GetCaret(), c.caret) << c.at.x << "," << c.at.y;
    }
}

TEST_F(TextToolTest, ConfirmingRecordsOneStepAndKeepsTheSettings)
{
    ASSERT_TRUE(Enter());
    Start(33, true);
    // CPixel16 is filled in the order blue, green, red, alpha, so the red that is read back under
    // "R" is 300.
    tool.Settings()->color = CPixel16{100, 200, 300, 0xFFFF};
    Type(L"ab");
    const int before = Steps();
    tool.ConfirmTextLayer();
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(g_Data.GetProfileInt("TextTool", "Size", 0), 33);
    EXPECT_EQ(g_Data.GetProfileInt("TextTool", "R", 0), 300);
    EXPECT_FALSE(tool.IsChanged());
    // Leaving after the confirmation keeps the layer without asking.
    page->SelectTool(nullptr);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(doc().m_rgpLayers.size(), 2u);
    // The next text starts from the kept settings.
    ASSERT_TRUE(page->SelectTool(&tool));
    // The first text doesn't reach this point, so the click starts a new one instead of picking
    // it.
    Click(200, 200);
    EXPECT_EQ(tool.Settings()->nSize, 33);
    EXPECT_EQ(tool.Settings()->color.r, 300);
}

TEST_F(TextToolTest, ConfirmingAnEmptiedTextRemovesTheLayerAndRecordsNothing)
{
    ASSERT_TRUE(Enter());
    Start(10, false);
    Type(L"a");
    // The only character is removed again, so the layer exists but its text is empty when
    // confirmed.
    Key(8);
    const int before = Steps();
    tool.ConfirmTextLayer();
    EXPECT_EQ(doc().m_rgpLayers.size(), 1u);
    EXPECT_EQ(Steps(), before);
    EXPECT_FALSE(tool.GetLayer());
}

TEST_F(TextToolTest, LeavingAsksOnlyAfterChangesAndNoPutsThingsBack)
{
    // A new layer left untouched vanishes silently.
    ASSERT_TRUE(Enter());
    Click(30, 40);
    page->SelectTool(nullptr);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(doc().m_rgpLayers.size(), 1u);

    // Typed and abandoned: asked, and the layer goes.
    ASSERT_TRUE(page->SelectTool(&tool));
    Click(30, 40);
    Type(L"ab");
    page->SelectTool(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"textConfirm"});
    EXPECT_EQ(doc().m_rgpLayers.size(), 1u);

    // A confirmed text picked again: asked even without edits; No restores
    // it exactly after it was edited and moved.
    ASSERT_TRUE(page->SelectTool(&tool));
    Click(30, 40);
    Type(L"abc");
    tool.ConfirmTextLayer();
    page->SelectTool(nullptr);
    // The two abandoned layers are gone, so the confirmed text is again layer 1.
    const wxSharedPtr<COVLayer> layer = doc().m_rgpLayers[1];
    CQuorinImage16 pixels;
    // A copy of the pixels taken before the edits, to be compared byte by byte at the end.
    ASSERT_TRUE(pixels.DuplicateFrom(&layer->m_Bmp));
    asked.clear();
    ASSERT_TRUE(page->SelectTool(&tool));
    // The point is inside the text that starts at (30, 40) and is 30 x 20.
    Click(35, 45);
    EXPECT_EQ(tool.GetLayer().get(), layer.get()) << "the layer under the pointer is picked";
    EXPECT_FALSE(tool.IsNewLayer());
    // Picking a text puts the caret behind its last character, wherever the click fell.
    EXPECT_EQ(tool.GetCaret(), 3);
    page->SelectTool(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"textConfirm"});

    ASSERT_TRUE(page->SelectTool(&tool));
    Click(35, 45);
    Type(L"zzzz");
    // Text, size and position are all changed, so No has three things to put back besides the
    // pixels.
    tool.Settings()->nSize = 90;
    layer->m_x = 7;
    page->SelectTool(nullptr);
    ASSERT_EQ(doc().m_rgpLayers.size(), 2u);
    EXPECT_EQ(std::wstring(static_cast<CTextLayer*>(layer.get())->m_szText), L"abc");
    EXPECT_EQ(static_cast<CTextLayer*>(layer.get())->m_TextSet.nSize, 20);
    EXPECT_EQ(wxPoint(layer->m_x, layer->m_y), wxPoint(30, 40));
    // Checked first and fatal, because the comparison below reads this many bytes from both
    // buffers.
    ASSERT_EQ(layer->m_Bmp.m_nbyteSize, pixels.m_nbyteSize);
    EXPECT_EQ(std::memcmp(layer->m_Bmp.GetBuffer(), pixels.GetBuffer(), pixels.m_nbyteSize), 0);
}

TEST_F(TextToolTest, YesOnLeavingConfirmsAPickedLayerAsALayerStep)
{
    ASSERT_TRUE(Enter());
    Click(30, 40);
    Type(L"abc");
    tool.ConfirmTextLayer();
    page->SelectTool(nullptr);
    // Changed only now; the first text was confirmed by a direct call, so no question was asked
    // for it.
    answer = MSGBOX_ID_YES;
    ASSERT_TRUE(page->SelectTool(&tool));
    Click(35, 45);
    Type(L"d");
    const int before = Steps();
    page->SelectTool(nullptr);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(std::wstring(static_cast<CTextLayer*>(doc().m_rgpLayers[1].get())->m_szText), L"abcd");
}

TEST_F(TextToolTest, AFullTextIsLoadedWholeWhenPickedAgain)
{
    ASSERT_TRUE(Enter());
    // At size 2 an 'a' is 1 x 2 pixels, which keeps the layer of the longest text small.
    Start(2, false);
    Type(std::wstring(CTextTool::kMaxChars, L'a'));
    tool.ConfirmTextLayer();
    page->SelectTool(nullptr);
    ASSERT_TRUE(page->SelectTool(&tool));
    // The layer is just two rows high, 40 and 41, so the click has to land this close to its
    // corner.
    Click(31, 41);
    ASSERT_TRUE(tool.GetLayer());
    EXPECT_EQ(tool.GetChars().size(), size_t(CTextTool::kMaxChars));
}

TEST_F(TextToolTest, StoredAndProfileSettingsAreMadeUsable)
{
    TEXT_SET s{};
    // No place is left for the ending zero, so the name has no end until ClampTextSet cuts it to
    // kFaceLength - 1.
    std::fill(std::begin(s.szFaceName), std::end(s.szFaceName), L'F');
    s.nSize = 100000;
    s.nAlign = 9;
    s.nLineSpace = -500;
    s.bBold = 7;
    s.color.a = 0;
    // Size and spacing go to the nearest limit, but an unknown alignment falls back to 0 (left),
    // and the alpha becomes opaque.
    CTextTool::ClampTextSet(s);
    EXPECT_EQ(std::wcslen(s.szFaceName), size_t(TEXT_SET::kFaceLength - 1));
    EXPECT_EQ(s.nSize, 256);
    EXPECT_EQ(s.nAlign, 0);
    EXPECT_EQ(s.nLineSpace, -10);
    EXPECT_EQ(s.bBold, 1);
    EXPECT_EQ(s.color.a, 0xFFFF);

    // A face that isn't installed would be replaced by the interface's, so the test needs a real
    // one.
    const std::vector<wxString> faces = ListFontFaces();
    ASSERT_FALSE(faces.empty()) << "no fonts installed";
    ASSERT_TRUE(g_Data.WriteProfileInt("TextTool", "Size", -5));
    ASSERT_TRUE(g_Data.WriteProfileInt("TextTool", "Alignment", 7));
    ASSERT_TRUE(g_Data.WriteProfileInt("TextTool", "Linespace", 900));
    // The value doesn't fit 16 bits. It has to be limited before it is narrowed, or 70000 would
    // wrap round to 4464.
    ASSERT_TRUE(g_Data.WriteProfileInt("TextTool", "R", 70000));
    ASSERT_TRUE(g_Data.WriteProfileString("TextTool", "Font", faces[0]));
    TEXT_SET loaded{};
    tool.LoadDefaults(loaded);
    EXPECT_EQ(loaded.nSize, 1);
    EXPECT_EQ(loaded.nAlign, 0);
    EXPECT_EQ(loaded.nLineSpace, 70);
    EXPECT_EQ(loaded.color.r, 0xFFFF);
    EXPECT_EQ(wxString(loaded.szFaceName), faces[0].Left(TEXT_SET::kFaceLength - 1)) << "an installed face stays";
}

TEST_F(TextToolTest, ATypedSizeIsTakenWithinItsRange)
{
    ASSERT_TRUE(Enter());
    Start(20, false);
    struct Case {
        // The cases run in order on one text: 999 is cut to 256, and the refused answers after it
        // leave that size alone. Zero and negative numbers are refused, not raised to 1.
        const char* answer;
        bool taken;
        int size;
    } const cases[] = {{"30", true, 30}, {" 12 ", true, 12}, {"999", true, 256}, {"0", false, 256},
                       {"-4", false, 256}, {"abc", false, 256}, {"", false, 256}};
    for (const Case& c : cases) {
        EXPECT_EQ(tool.ApplySize(c.answer), c.taken) << c.answer;
        EXPECT_EQ(tool.Settings()->nSize, c.size) << c.answer;
    }
}

TEST_F(TextToolTest, PanelAndMenuMessagesChangeTheText)
{
    ASSERT_TRUE(Enter());
    Start(40, false);
    Type(L"a\ra");
    // Builds the message that a panel item or a menu entry would send, with the item or command
    // number in wparam.
    const auto send = [this](int code, unsigned id) {
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = code;
        mes->wparam = id;
        tool.ProcessMessage(mes);
    };
    send(SMES_PANEL_CLICK, CTextTool::kItemBold);
    EXPECT_EQ(tool.Settings()->bBold, 1);
    send(SMES_PANEL_CLICK, CTextTool::kItemAlign);
    send(SMES_PANEL_CLICK, CTextTool::kItemAlign);
    send(SMES_PANEL_CLICK, CTextTool::kItemAlign);
    EXPECT_EQ(tool.Settings()->nAlign, 0) << "left, centre, right, left";
    // The entries count up from kSpaceCommand: the first stands for -10 and entry 8 for 70, the
    // same limits that ClampTextSet keeps.
    send(SMES_MENU_COMMAND, CTextTool::kSpaceCommand + 8);
    EXPECT_EQ(tool.Settings()->nLineSpace, 70);
    // 70 % of the 40 high line is 28.
    EXPECT_EQ(At(2).y, 40 + 28);
    send(SMES_MENU_COMMAND, CTextTool::kSpaceCommand);
    EXPECT_EQ(tool.Settings()->nLineSpace, -10);
    sizes.clear();
    send(SMES_PANEL_CLICK, CTextTool::kItemAntialias);
    EXPECT_EQ(tool.Settings()->bAntialias, 1);
    // Size 40 is smoothed from twice its size. Three characters give two entries because the
    // Return has no glyph.
    EXPECT_EQ(sizes, (std::vector<int>{40 * 2, 40 * 2})) << "every glyph drawn again at twice the size";
}

TEST_F(TextToolTest, DraggingOutsideTheFrameMovesTheText)
{
    ASSERT_TRUE(Enter());
    Start(10, false);
    Type(L"ab");
    const wxRect frame = tool.GetFrameOnScreen();
    wxMouseEvent event = Mouse();
    // Just right of the frame and level with its top, where a press grabs the text instead of
    // placing the caret.
    const wxPoint from(frame.GetRight() + 20, frame.y + 2);
    // The hover is worked out on a move, so one is sent before the press that relies on it.
    tool.OnMouseMove(event, false, from, from);
    EXPECT_EQ(tool.GetHover(), CTextTool::kHoverOutside);
    tool.OnButtonDown(true, from, event);
    EXPECT_TRUE(tool.IsMoving());
    tool.OnMouseMove(event, true, from, from + wxPoint(15, 25));
    tool.OnButtonUp(true, from + wxPoint(15, 25), event);
    EXPECT_FALSE(tool.IsMoving());
    // The expected shift is the difference of two converted points, so the test doesn't assume
    // that a view pixel equals a document pixel.
    EXPECT_EQ(wxPoint(tool.GetLayer()->m_x, tool.GetLayer()->m_y),
              wxPoint(30, 40) + tool.ScreenToLogic(from + wxPoint(15, 25)) - tool.ScreenToLogic(from));
    // The corner button confirms and ends the tool.
    const wxPoint button = tool.GetConfirmRect().GetPosition() + wxPoint(5, 5);
    tool.OnMouseMove(event, false, button, button);
    EXPECT_EQ(tool.GetHover(), CTextTool::kHoverConfirm);
    const int before = Steps();
    // The press alone confirms; no release is sent.
    tool.OnButtonDown(true, button, event);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(page->m_view.GetObject(), nullptr);
}

// ---- the font list ----

TEST(TextToolFonts, NamesStartingWithADotOrAtSignAreLeftOut)
{
    CTextTool tool;
    struct Case {
        const char* name;
        // Only the first character matters, so a dot or at sign further on does no harm.
        bool added;
    } const cases[] = {{"Liberation Sans", true}, {"", false}, {".Hidden", false}, {"@Vertical", false},
                       {"a.b@c", true}};
    for (const Case& c : cases)
        EXPECT_EQ(tool.AddFont(c.name), c.added) << c.name;
    EXPECT_EQ(tool.GetFonts().size(), 2u);
}

TEST(TextToolFonts, TheInstalledFacesAreListedSortedByCharacterCode)
{
    CTextTool tool;
    // With an empty stop function the list is read to its end.
    tool.EnumerateFonts({});
    std::vector<std::wstring> expected;
    for (const wxString& face : ListFontFaces())
        if (!face.empty() && face[0] != '.' && face[0] != '@')
            expected.push_back(face.ToStdWstring().substr(0, TEXT_SET::kFaceLength - 1));
    // Sorted after the names are cut, by plain character code, so capitals come before small
    // letters.
    std::sort(expected.begin(), expected.end());
    // Without this, two empty lists would compare equal and the test would prove nothing.
    ASSERT_FALSE(expected.empty());
    std::vector<std::wstring> listed;
    for (const auto& font : tool.GetFonts())
        listed.push_back(font->szName);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(HasFontFace(wxString(expected[0])));
    EXPECT_FALSE(HasFontFace("No Such Face Installed 4711"));

    // Asked to stop at once, nothing is listed.
    CTextTool stopped;
    // The stop function says yes from its first call, so not even one face may be added.
    stopped.EnumerateFonts([] { return true; });
    EXPECT_TRUE(stopped.GetFonts().empty());
}

} // namespace
