// The brush dialog's preview square and the new-layer dialog's swatch.
#include <gtest/gtest.h>

#include "BrushDlg.h"
#include "NewLayerDlg.h"

TEST(BrushDlg, PreviewIsTheLargestCentredSquare)
{
    // The area is x 10, y 40, dialog width - 20 wide, down to 10 above the
    // caption; its longer side loses half the difference on each side.
    struct Case {
        int width, bottom;
        wxRect square;
    } const cases[] = {
        {300, 270, wxRect(40, 40, 220, 220)},  // wide: 280 x 220
        {100, 300, wxRect(10, 125, 80, 80)},   // tall: 80 x 250
        {101, 100, wxRect(25, 40, 50, 50)},    // odd difference 31: 15 on the left
        {120, 150, wxRect(10, 40, 100, 100)},  // already square
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBrushDlg::PreviewSquare(c.width, c.bottom), c.square) << c.width << " x " << c.bottom;
}

TEST(NewLayerDlg, SwatchShowsTheColourOverACheckerboard)
{
    CQuorinImage8 swatch;
    ASSERT_TRUE(swatch.Create(20, 12));
    struct Probe {
        unsigned x, y;
        uint8_t b, g, r;
    };
    struct Case {
        CPixel16 colour;
        Probe probes[3];
    } const cases[] = {
        // Transparent: the bare checkerboard, white where bit 3 of row and
        // column agree, grey 128 where they differ.
        {{0, 0, 0, 0}, {{0, 0, 255, 255, 255}, {8, 0, 128, 128, 128}, {9, 9, 255, 255, 255}}},
        // Opaque red: plain red on both kinds of cells.
        {{0, 0, 65535, 65535}, {{0, 0, 0, 0, 255}, {8, 0, 0, 0, 255}, {19, 11, 0, 0, 255}}},
        // White at alpha 128: (255 * 128 + 127 * 128) / 255 = 191 on grey
        // cells, 255 on white ones.
        {{65535, 65535, 65535, 32896}, {{0, 0, 255, 255, 255}, {0, 8, 191, 191, 191}, {15, 3, 191, 191, 191}}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        CNewLayerDlg::PaintSwatch(c.colour, &swatch);
        for (const Probe& p : c.probes) {
            const CPixel8 px = swatch.GetRow(p.y)[p.x];
            EXPECT_EQ(px.b, p.b) << p.x << "," << p.y;
            EXPECT_EQ(px.g, p.g) << p.x << "," << p.y;
            EXPECT_EQ(px.r, p.r) << p.x << "," << p.y;
            EXPECT_EQ(px.a, 255);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 9);
}
