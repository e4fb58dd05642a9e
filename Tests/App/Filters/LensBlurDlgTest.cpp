// The lens blur dialog without a window: the depth mask of the tunnel and
// horizon modes on a 10 x 10 layer, worked out by hand. Column c and row r
// lie at 100 c and 100 r thousandths.
#include <gtest/gtest.h>

#include "LensBlurDlg.h"

namespace {

struct Probe {
    unsigned x, y;
    int blur;
};

void Expect(int mode, wxPoint focusPoint, int horizon, int focus, std::initializer_list<Probe> probes, const char* name)
{
    CChannel8 mask;
    ASSERT_TRUE(CLensBlurDlg::CreateDepthMask(mode, focusPoint, horizon, focus, 8.0, 10, 10, &mask)) << name;
    ASSERT_EQ(mask.m_nWidth, 10u);
    ASSERT_EQ(mask.m_nHeight, 10u);
    for (const Probe& p : probes)
        EXPECT_EQ(int(mask.GetRow(p.y)[p.x]), p.blur) << name << " at " << p.x << "," << p.y;
}

} // namespace

TEST(LensBlurDlg, TheDepthMaskBlursByTheDistanceFromTheFocusedDepth)
{
    // Focus 100: F = 285, so depth 0 stays sharp. Radius 8: at most 16.
    // Depth 900 / 1001 of the far side is byte 229: E = 56,
    // q = (285 / 56 - 1) / 10 = 0.409, 16 q = 6.5 -> 7. Byte 127 (500
    // thousandths): E = 158, q = 0.0804, 16 q = 1.29 -> 1.
    // The focus point in a corner divides by 1001 on the far side.
    Expect(CLensBlurDlg::kTunnel, wxPoint(0, 0), 500, 100,
           {{0, 0, 0}, {9, 9, 7}, {9, 0, 7}, {0, 9, 7}, {5, 0, 1}, {5, 5, 1}}, "tunnel from a corner");
    // A horizon at the top edge: everything lies below it and the blur
    // grows towards the bottom.
    Expect(CLensBlurDlg::kHorizon, wxPoint(500, 500), 0, 100, {{3, 0, 0}, {3, 5, 1}, {3, 9, 7}}, "horizon at 0");
    // Horizon in the middle: the upper half is sharp; row 9 lies 400 / 501
    // of the way down, byte 203: E = 82, q = 0.248, 16 q = 3.96 -> 4.
    Expect(CLensBlurDlg::kHorizon, wxPoint(500, 500), 500, 100, {{0, 0, 0}, {7, 4, 0}, {7, 5, 0}, {2, 9, 4}},
           "horizon in the middle");
    // Focus 0: F = 30, the far edges sharp and the focused depth blurred:
    // byte 0 gives q = (285 / 30 - 1) / 10 = 0.85, 16 q = 13.6 -> 14; byte
    // 229: q = (56 / 30 - 1) / 10 = 0.0867, 16 q = 1.39 -> 1.
    Expect(CLensBlurDlg::kHorizon, wxPoint(500, 500), 0, 0, {{0, 0, 14}, {0, 9, 1}}, "focus 0");
}
