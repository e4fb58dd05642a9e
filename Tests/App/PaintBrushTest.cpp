/*
 * Checks brush masks, brush icons and tool cursor pictures through exact sizes and pixel values.
 * The brush tests put size and softness straight into the fields, then either call UpdateBrush and
 * read m_Mask, or call BuildIcon, which builds the mask first, and read m_Icon. The cursor test
 * turns pictures into images and compares the hot spots stored in their options with a table. The
 * table-driven loops count their rows, so a loop that ran short would show.
 */
#include <cmath>

#include <wx/image.h>

#include <gtest/gtest.h>

#include "PaintBrush.h"
#include "RenderWindow.h"
#include "ToolCursors.h"

namespace {

// Only the two fields change here; the mask does not follow until UpdateBrush or BuildIcon runs.
// Opacity keeps its default.
void SetBrush(CPaintBrush& brush, int size, int softness)
{
    brush.m_nSize = size;
    brush.m_nSoftness = softness;
}

} // namespace

TEST(PaintBrush, HardBrushesAreAntialiasedDiscs)
{
    // Size 1: D = 1, a 2 x 2 mask; every pixel lies 0.707 from the centre:
    // ramp 255 - (int)(0.707 * 255) = 75, pulled down to 75 * 107 / 128 = 62.
    CPaintBrush one;
    SetBrush(one, 1, 0);
    one.UpdateBrush();
    ASSERT_EQ(one.m_Mask.m_nWidth, 2u);
    ASSERT_EQ(one.m_Mask.m_nHeight, 2u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(one.m_Mask.GetBuffer()[i], 62) << i;

    // Size 20: 21 x 21, full inside radius 9.5 (293 pixels), a one-pixel ramp.
    CPaintBrush twenty;
    SetBrush(twenty, 20, 0);
    twenty.UpdateBrush();
    ASSERT_EQ(twenty.m_Mask.m_nWidth, 21u);
    int full = 0;
    for (unsigned i = 0; i < 21 * 21; ++i)
        full += twenty.m_Mask.GetBuffer()[i] == 255;
    EXPECT_EQ(full, 293);
    EXPECT_EQ(twenty.m_Mask.GetRow(10)[1], 255); // 9 from the centre
    EXPECT_EQ(twenty.m_Mask.GetRow(10)[0], 128); // 10: 255 - (int)(0.5 * 255)
    EXPECT_EQ(twenty.m_Mask.GetRow(3)[3], 154);  // 9.9: 255 - (int)(0.399 * 255)
    // The corner lies 14.1 from the centre (10, 10), past the ramp's end at 10.5.
    EXPECT_EQ(twenty.m_Mask.GetRow(0)[0], 0);
}

TEST(PaintBrush, SoftBrushesGrowTheirStampAndFadeOutward)
{
    // The expected sides fit size * (1 + softness / 80) + 1, rounded down: 20 * 2 + 1 = 41, 512 *
    // 2.25 + 1 = 1153, 7 * 1.5 + 1 = 11.5, so 11.
    struct Case {
        int size, softness, side;
    } const cases[] = {{20, 80, 41}, {512, 100, 1153}, {7, 40, 11}};
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(CPaintBrush::MaskSide(c.size, c.softness), c.side);
        CPaintBrush brush;
    SetBrush(brush, c.size, c.softness);
        brush.UpdateBrush();
        ASSERT_EQ(int(brush.m_Mask.m_nWidth), c.side);
        ASSERT_EQ(int(brush.m_Mask.m_nHeight), c.side);
        // Strong in the middle, fading toward the edge, empty in the corner.
        const uint8_t* middle = brush.m_Mask.GetRow(unsigned(c.side / 2));
        EXPECT_GE(middle[c.side / 2], 200);
        // For side 41 this compares columns 4, 10 and 20 of the middle row, which must rise
        // strictly toward the centre.
        EXPECT_LT(middle[c.side / 10], middle[c.side / 4]);
        EXPECT_LT(middle[c.side / 4], middle[c.side / 2]);
        EXPECT_EQ(brush.m_Mask.GetRow(0)[0], 0);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(PaintBrush, IconCentresASmallBrushAndShrinksALargeOne)
{
    CPaintBrush brush;
    SetBrush(brush, 10, 0);
    brush.BuildIcon(32); // builds the 11 x 11 mask first
    ASSERT_EQ(brush.m_Mask.m_nWidth, 11u);
    ASSERT_EQ(brush.m_Icon.m_nWidth, 32u);
    EXPECT_EQ(brush.m_Icon.GetRow(0)[0].a, 0);
    // The 11-pixel mask starts at (32 - 11) / 2 = 10, so row 9 is the last empty row above it.
    EXPECT_EQ(brush.m_Icon.GetRow(9)[15].a, 0);
    const CPixel8 centre = brush.m_Icon.GetRow(15)[15]; // mask (5, 5), offset 10
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(centre.g, 240);
    // Opacity 0 still shows the shape: 10 * 255 / 110 = 23.
    brush.m_nOpacity = 0;
    brush.BuildIcon(32);
    EXPECT_EQ(brush.m_Icon.GetRow(15)[15].a, 23);

}

TEST(ToolCursors, PicturesCarryTheirHotSpots)
{
    struct Case {
        int id, x, y;
    } const images[] = {{0, 9, 25},  {1, 9, 25},  {2, 9, 25},   {3, 9, 25},   {10, 7, 9},   {11, 16, 9},
                        {14, 10, 18}, {15, 10, 18}, {16, 7, 19},  {17, 6, 20},  {18, 6, 20},  {20, 16, 13},
                        {21, 15, 15}, {22, 15, 15}, {23, 15, 15}, {24, 15, 15}};
    int checked = 0;
    for (const Case& c : images) {
        SCOPED_TRACE(c.id);
        const wxImage image = CRenderWindow::CursorImage(ToolCursorPicture(c.id));
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 32);
        EXPECT_EQ(image.GetHeight(), 32);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), c.x);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), c.y);
        // The hot spot lies on the drawing, not in empty space.
        int near = 0;
        // One drawn pixel in the 5 x 5 square is enough. The hot spots in the table run from 6 to
        // 25, so the square stays inside the 32 x 32 image.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                near += !image.IsTransparent(c.x + dx, c.y + dy);
        EXPECT_GT(near, 0);
        ++checked;
    }
    EXPECT_EQ(checked, 16);
    int stock = 0;
    // Together with the table above these ids cover 0 to 26 without a gap, plus -1 as an id out of
    // range.
    for (int id : {4, 5, 6, 7, 8, 9, 12, 13, 19, 25, 26, -1}) {
        EXPECT_EQ(ToolCursorPicture(id), nullptr) << id;
        ++stock;
    }
    EXPECT_EQ(stock, 12);
    // Without a main window nothing can be set.
    EXPECT_FALSE(ToolSetCursor(0));
}
