// Where the canvas size dialog puts the old picture for each anchor.
#include <gtest/gtest.h>

#include "CavasSizeDlg.h"

TEST(CavasSizeDlg, EveryAnchorPlacesTheOldPictureAsItsCellSays)
{
    // Old 101 x 50 on a new 200 x 81 canvas: 99 and 31 pixels to share,
    // halves floored to 49 and 15.
    struct Case {
        int anchor;
        wxPoint offset;
    };
    const Case cases[] = {
        {1, {0, 0}},   {2, {49, 0}},   {3, {99, 0}},   {4, {0, 15}},  {0, {49, 15}},
        {6, {99, 15}}, {5, {0, 31}},   {8, {49, 31}},  {7, {99, 31}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCavasSizeDlg::AnchorOffset(c.anchor, wxSize(101, 50), wxSize(200, 81)), c.offset) << c.anchor;
    // An unchanged size leaves nothing to share.
    EXPECT_EQ(CCavasSizeDlg::AnchorOffset(7, wxSize(101, 50), wxSize(101, 50)), wxPoint(0, 0));
}
