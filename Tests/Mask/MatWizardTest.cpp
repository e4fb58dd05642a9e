// The extraction wizard's tiles without a window.
#include <gtest/gtest.h>

#include "MatWizardDlg.h"

// Compares the stacked, full-width rectangles computed from a panel's width and height with fixed
// expectations.
TEST(MatWizardTest, ThreeTilesSplitThePanelWithAPixelBetween)
{
    // Height 100 does not divide evenly: rows 100 / 3 = 33 and 200 / 3 = 66 stay empty, leaving
    // heights 33, 32 and 33.
    const struct {
        int w, h;
        wxRect tiles[3];
    } cases[] = {
        {400, 300, {{0, 0, 400, 100}, {0, 101, 400, 99}, {0, 201, 400, 99}}},
        {540, 330, {{0, 0, 540, 110}, {0, 111, 540, 109}, {0, 221, 540, 109}}},
        {200, 100, {{0, 0, 200, 33}, {0, 34, 200, 32}, {0, 67, 200, 33}}},
    };
    for (const auto& c : cases) {
        wxRect tiles[CMatWizardDlg::kChoices];
        CMatWizardDlg::TileRects(c.w, c.h, tiles);
        for (int i = 0; i < CMatWizardDlg::kChoices; ++i)
            EXPECT_EQ(tiles[i], c.tiles[i]) << c.h << " tile " << i;
    }
}
