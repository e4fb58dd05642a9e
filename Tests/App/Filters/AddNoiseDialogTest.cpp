// The old-photo dialog without a window: the record its step stores, at
// every offset, and the dark corners' centre and marker on the small
// picture.
#include <gtest/gtest.h>

#include "AddNoiseDialog.h"
#include "FilterRecordSupport.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

} // namespace

TEST(AddNoiseDialog, TheStoredRecordHasEveryFieldInPlace)
{
    CAddNoiseDialog dlg;
    FilterLayer layer(dlg, 20, 10);
    ASSERT_TRUE(layer.ok);
    dlg.m_nGrain = 30;
    dlg.m_nFading = 40;
    dlg.m_bFilm = true;
    dlg.m_nScratch = 10;
    dlg.m_nCorner = 60;
    dlg.m_centre = wxPoint(25, 75);
    ASSERT_NE(dlg.FillRecord(), nullptr);
    uint8_t stored[sizeof(AGEING_PARAM)];
    StoreParamRecord(dlg.Record(), stored);
    EXPECT_EQ(Bytes(stored, sizeof stored),
              (std::vector<uint8_t>{32, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                    10, 0, 0, 0, 60, 0, 0, 0, 25, 0, 0, 0, 75, 0, 0, 0}));
}

TEST(AddNoiseDialog, ClicksOnTheSmallPictureGiveTheCentreInPercent)
{
    // A picture of 200 x 100 at (20, 40).
    const wxRect picture(20, 40, 200, 100);
    struct Case {
        wxPoint click, centre;
    };
    const Case cases[] = {
        {{20, 40}, {0, 0}},    // the top left pixel
        {{120, 90}, {50, 50}},
        {{219, 139}, {99, 99}}, // the last pixel, rounded down
        {{71, 64}, {25, 24}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAddNoiseDialog::CentreAt(picture, c.click), c.centre) << c.click.x << "," << c.click.y;
    // The marker's icon lies 5 pixels up and left of the point.
    EXPECT_EQ(CAddNoiseDialog::MarkerAt(picture, wxPoint(0, 0)), wxPoint(15, 35));
    EXPECT_EQ(CAddNoiseDialog::MarkerAt(picture, wxPoint(50, 50)), wxPoint(115, 85));
}
