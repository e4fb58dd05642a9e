// The selection outline at display size and the marching ants along it.
#include <gtest/gtest.h>

#include <cstring>

#include "BlendTable.h"
#include "QuorinImage8.h"
#include "SelectionOutline.h"

namespace {

// A w x h selection with the rectangle r at value v, the rest 0.
bool MakeSelection(CChannel8& sel, unsigned w, unsigned h, wxRect r, uint8_t v)
{
    if (!sel.Create(w, h))
        return false;
    std::memset(sel.GetBuffer(), 0, size_t(w) * h);
    for (int y = r.y; y < r.y + r.height; ++y)
        std::memset(sel.GetRow(unsigned(y)) + r.x, v, size_t(r.width));
    return true;
}

int Count(const CChannel8& c)
{
    int n = 0;
    for (size_t i = 0; i < size_t(c.m_nWidth) * c.m_nHeight; ++i)
        n += c.GetBuffer()[i] != 0;
    return n;
}

TEST(SelectionOutline, TheBorderOfTheSelectionAtDisplaySize)
{
    CChannel8 sel;
    ASSERT_TRUE(MakeSelection(sel, 10, 10, wxRect(2, 3, 5, 5), 200));
    CSelectionOutline outline;
    ASSERT_TRUE(outline.Build(sel, wxSize(10, 10), 1.0, wxPoint(0, 0)));
    EXPECT_EQ(outline.GetStrength(), 200);
    const CChannel8& o = outline.GetOutline();
    EXPECT_EQ(Count(o), 16) << "the ring of a 5 x 5 square";
    EXPECT_EQ(o.GetRow(3)[2], 1);
    EXPECT_EQ(o.GetRow(7)[6], 1);
    EXPECT_EQ(o.GetRow(5)[4], 0) << "inside";
    EXPECT_EQ(o.GetRow(2)[2], 0) << "outside";

    // Enlarged twice: display column x reads column trunc(x / 2 + 0.5), so
    // the square covers display columns 3 to 12 and rows 5 to 14.
    ASSERT_TRUE(outline.Build(sel, wxSize(20, 20), 2.0, wxPoint(0, 0)));
    const CChannel8& big = outline.GetOutline();
    ASSERT_EQ(big.m_nWidth, 20u);
    EXPECT_EQ(big.GetRow(8)[2], 0);
    EXPECT_EQ(big.GetRow(8)[3], 1);
    EXPECT_EQ(big.GetRow(8)[12], 1);
    EXPECT_EQ(big.GetRow(8)[13], 0);
    EXPECT_EQ(big.GetRow(4)[6], 0);
    EXPECT_EQ(big.GetRow(5)[6], 1);
    EXPECT_EQ(big.GetRow(14)[6], 1);
    EXPECT_EQ(Count(big), 2 * 10 + 2 * 8);

    // Scrolled to column 4: the square's left part is out of sight, so its
    // cut edge lies on the display's border.
    ASSERT_TRUE(outline.Build(sel, wxSize(6, 10), 1.0, wxPoint(4, 0)));
    EXPECT_EQ(outline.GetOutline().GetRow(5)[0], 1);
    EXPECT_EQ(outline.GetOutline().GetRow(5)[1], 0);
    EXPECT_EQ(outline.GetOutline().GetRow(5)[2], 1);

    // A vanishing ratio reads the last row and column for all but the
    // first display pixel, whatever the numbers.
    ASSERT_TRUE(outline.Build(sel, wxSize(4, 4), 1e-12, wxPoint(0, 0)));
    EXPECT_EQ(Count(outline.GetOutline()), 0);
}

TEST(SelectionOutline, AWholeSelectionIsOutlinedAlongTheDisplayBorder)
{
    CChannel8 sel;
    ASSERT_TRUE(MakeSelection(sel, 8, 6, wxRect(0, 0, 8, 6), 255));
    CSelectionOutline outline;
    ASSERT_TRUE(outline.Build(sel, wxSize(8, 6), 1.0, wxPoint(0, 0)));
    EXPECT_EQ(Count(outline.GetOutline()), 2 * 8 + 2 * 4);
}

// Half of the largest sample is the threshold; a largest sample of 1 gives
// a threshold of 0, and the old outline stays.
TEST(SelectionOutline, FaintSelectionsKeepThePreviousOutline)
{
    CChannel8 sel;
    ASSERT_TRUE(MakeSelection(sel, 10, 10, wxRect(2, 2, 4, 4), 255));
    CSelectionOutline outline;
    ASSERT_TRUE(outline.Build(sel, wxSize(10, 10), 1.0, wxPoint(0, 0)));
    const int before = Count(outline.GetOutline());
    ASSERT_TRUE(MakeSelection(sel, 10, 10, wxRect(0, 0, 10, 10), 1));
    EXPECT_FALSE(outline.Build(sel, wxSize(10, 10), 1.0, wxPoint(0, 0)));
    EXPECT_EQ(Count(outline.GetOutline()), before);
    EXPECT_EQ(outline.GetStrength(), 255);

    // Largest 3, threshold 1: samples of 1 count as selected.
    ASSERT_TRUE(MakeSelection(sel, 10, 10, wxRect(0, 0, 5, 10), 1));
    sel.GetRow(0)[0] = 3;
    ASSERT_TRUE(outline.Build(sel, wxSize(10, 10), 1.0, wxPoint(0, 0)));
    EXPECT_EQ(outline.GetStrength(), 3);
    EXPECT_EQ(outline.GetOutline().GetRow(5)[4], 1);
    EXPECT_EQ(outline.GetOutline().GetRow(5)[3], 0);
}

TEST(SelectionOutline, AntsAlternateEveryFourPixelsAndMoveEachStep)
{
    ASSERT_TRUE(PrepareBlendingTable());
    CChannel8 sel;
    ASSERT_TRUE(MakeSelection(sel, 12, 3, wxRect(0, 0, 12, 3), 255));
    CSelectionOutline outline;
    ASSERT_TRUE(outline.Build(sel, wxSize(12, 3), 1.0, wxPoint(0, 0)));
    CQuorinImage8 canvas;
    ASSERT_TRUE(canvas.Create(20, 10));
    const auto reset = [&] {
        for (uint32_t i = 0; i < canvas.m_nTotalPixel; ++i)
            canvas.GetBuffer()[i] = {100, 100, 100, 255};
    };
    const wxRect display(5, 2, 12, 3);
    struct Case {
        unsigned n;
        int column;
        uint8_t grey;
    };
    // Along the top row (i = 0): e = n mod 4 + j; white while bit 2 of e
    // equals (n / 4) mod 2.
    const Case cases[] = {{0, 0, 255}, {0, 3, 255}, {0, 4, 0},   {0, 8, 255}, {1, 3, 0},
                          {1, 7, 255}, {4, 0, 0},   {4, 4, 255}, {5, 3, 255}};
    int checked = 0;
    for (const Case& c : cases) {
        reset();
        outline.DrawAnts(&canvas, display, c.n);
        const CPixel8 p = canvas.GetRow(2)[5 + c.column];
        EXPECT_TRUE(p.r == c.grey && p.g == c.grey && p.b == c.grey) << c.n << "/" << c.column;
        ++checked;
    }
    EXPECT_EQ(checked, 9);
    reset();
    outline.DrawAnts(&canvas, display, 0);
    EXPECT_EQ(canvas.GetRow(3)[10].r, 100) << "inside the outline nothing is drawn";
    EXPECT_EQ(canvas.GetRow(0)[0].r, 100) << "outside the display nothing is drawn";

    // Strength 128 mixes halfway: (127 x 100 + 127) / 255 + (128 x 255 +
    // 127) / 255 = 50 + 128.
    ASSERT_TRUE(MakeSelection(sel, 12, 3, wxRect(0, 0, 12, 3), 128));
    ASSERT_TRUE(outline.Build(sel, wxSize(12, 3), 1.0, wxPoint(0, 0)));
    reset();
    outline.DrawAnts(&canvas, display, 0);
    EXPECT_EQ(canvas.GetRow(2)[5].g, 178);

    // An outline of another size than the display draws nothing.
    reset();
    outline.DrawAnts(&canvas, wxRect(5, 2, 11, 3), 0);
    EXPECT_EQ(canvas.GetRow(2)[5].g, 100);
}

} // namespace
