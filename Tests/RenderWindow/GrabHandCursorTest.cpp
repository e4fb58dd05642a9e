/*
 * Reads the grab-hand cursor's XPM text string by string, then loads the same data through
 * wxImage, so that a damaged header, palette or row fails on its own check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include <wx/image.h>

#include "GrabHandCursor.h"

TEST(GrabHandCursor, ThirtyTwoSquareWithThreeColoursAndHotSpot)
{
    int w = 0, h = 0, colours = 0, chars = 0, hx = -1, hy = -1;
    // The hot spot pair is optional in XPM; a count of 6 proves it is present before hx and hy
    // serve as indices.
    ASSERT_EQ(std::sscanf(g_GrabHandXpm[0], "%d %d %d %d %d %d", &w, &h, &colours, &chars, &hx, &hy), 6);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(colours, 3);
    EXPECT_EQ(chars, 1);
    EXPECT_EQ(hx, 15);
    EXPECT_EQ(hy, 15);
    EXPECT_STREQ(g_GrabHandXpm[1], "  c None");
    EXPECT_STREQ(g_GrabHandXpm[2], ". c #000000");
    EXPECT_STREQ(g_GrabHandXpm[3], "X c #FCFEFC");
    std::set<char> used;
    for (int y = 0; y < 32; ++y) {
        const char* row = g_GrabHandXpm[4 + y];
        ASSERT_EQ(std::strlen(row), 32u) << y;
        used.insert(row, row + 32);
    }
    // Equality also fails when a palette colour is used by no pixel.
    EXPECT_EQ(used, (std::set<char>{' ', '.', 'X'}));
    // The hot spot lies on the hand, not on the transparent background.
    EXPECT_EQ(g_GrabHandXpm[4 + hy][hx], 'X');

    const wxImage image(g_GrabHandXpm);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(image.GetHeight(), 32);
}
