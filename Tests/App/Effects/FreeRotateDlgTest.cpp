// The rotation and barrel dialogs without a window: where the result is
// drawn, and the records their steps store, byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "BarrelDistortDlg.h"
#include "FreeRotateDlg.h"

namespace {

double F64(const uint8_t* bytes, size_t at)
{
    double v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

int32_t I32(const uint8_t* bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

} // namespace

TEST(FreeRotateDlg, TheResultIsFittedIntoTheAreaLessItsMargin)
{
    struct Case {
        wxRect area;
        int w, h;
        wxRect expected;
    };
    const Case cases[] = {
        // 500 x 300 inside: a 2:1 result is 500 wide, 250 high, centred.
        {wxRect(10, 40, 520, 320), 2000, 1000, wxRect(20, 75, 500, 250)},
        // A 1:2 result is 300 high, 150 wide.
        {wxRect(10, 40, 520, 320), 1000, 2000, wxRect(195, 50, 150, 300)},
        // Proportions alike: the whole inside.
        {wxRect(0, 0, 120, 70), 100, 50, wxRect(10, 10, 100, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFreeRotateDlg::PictureRect(c.area, c.w, c.h), c.expected) << c.w << " x " << c.h;
}

TEST(FreeRotateDlg, TheStoredRecordsHoldAngleOrStrengthAndCrop)
{
    struct Case {
        bool barrel;
        int position;
        bool final;
        double value;
        int crop;
    };
    // Rotation: tenths of a degree to radians with pi = 3.1415926; barrel:
    // the position over -100. The crop check starts on; previews never crop.
    const Case cases[] = {
        {false, 900, true, 90 * 3.1415926 / 180, 1},
        {false, -15, false, -1.5 * 3.1415926 / 180, 0},
        {true, -100, true, 1.0, 1},
        {true, 100, false, -1.0, 0},
    };
    for (const Case& c : cases) {
        CBarrelDistortDlg barrel;
        CFreeRotateDlg rotate;
        CFreeRotateDlg& dlg = c.barrel ? static_cast<CFreeRotateDlg&>(barrel) : rotate;
        const void* record = dlg.FillRecord(c.position, c.final);
        uint8_t bytes[24];
        std::memcpy(bytes, record, 24);
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), 24);
        for (int i = 2; i < 8; ++i)
            EXPECT_EQ(bytes[i], 0);
        EXPECT_DOUBLE_EQ(F64(bytes, 8), c.value) << c.position;
        EXPECT_EQ(I32(bytes, 16), c.crop) << c.position;
    }
}
