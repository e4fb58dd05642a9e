#include <cstdlib>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "CurveBox.h"
#include "QuorinImage16.h"

namespace {

using Point = CCurveBox::_CTRL_POINT_;

Point MakePoint(int x, int y, int kind)
{
    Point p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    return p;
}

// A box whose graph maps one screen pixel to one curve unit: screen x is
// the input, screen y is 65535 - output.
void OneToOne(CCurveBox& box)
{
    box.m_rcGraph = wxRect(0, 0, 65535, 65535);
    box.LayoutPoints();
}

wxPoint Screen(int x, int y) { return wxPoint(x, 65535 - y); }

} // namespace

TEST(CurveBox, TwoEndPointsGiveTheIdentity)
{
    CCurveBox box;
    box.m_points = {MakePoint(0, 0, CCurveBox::kPointEnd), MakePoint(65535, 65535, CCurveBox::kPointEnd)};
    box.UpdateCurve(false);
    int wrong = 0;
    for (int i = 0; i < 65536; ++i)
        wrong += box.GetCurve()[i] != i;
    EXPECT_EQ(wrong, 0);
    // Fewer than two points: all zero.
    box.m_points.pop_back();
    box.UpdateCurve(false);
    EXPECT_EQ(box.GetCurve()[65535], 0);
}

TEST(CurveBox, SmoothAndStraightThroughThreePoints)
{
    CCurveBox box;
    box.m_points = {MakePoint(0, 0, CCurveBox::kPointEnd), MakePoint(32768, 16384, CCurveBox::kPointFree),
                    MakePoint(65535, 65535, CCurveBox::kPointEnd)};
    box.UpdateCurve(false);
    // Tangents 0.25, 1 and 1.75 (worked out by hand).
    EXPECT_EQ(box.GetCurve()[16384], 5120);
    EXPECT_EQ(box.GetCurve()[32768], 16384);
    EXPECT_EQ(box.GetCurve()[49152], 37888);
    EXPECT_EQ(box.GetCurve()[65535], 65535);
    box.m_bSmooth = false;
    box.UpdateCurve(false);
    EXPECT_EQ(box.GetCurve()[16384], 8192);
    EXPECT_EQ(box.GetCurve()[49152], 40960);
    // Entries before the first point stay 0.
    box.m_points.front().x = 1000;
    box.m_points.front().y = 5000;
    box.UpdateCurve(false);
    EXPECT_EQ(box.GetCurve()[999], 0);
    EXPECT_EQ(box.GetCurve()[1000], 5000);
}

TEST(CurveBox, EightBitDiagonalGivesBackEveryInput)
{
    CCurveBox box;
    box.m_nCurveMode = CCurveBox::kCurve8Bit;
    box.m_points = {MakePoint(0, 0, CCurveBox::kPointEnd), MakePoint(65535, 65535, CCurveBox::kPointEnd)};
    box.UpdateCurve(false);
    int worst = 0;
    for (int i = 0; i < 65536; ++i)
        worst = std::max(worst, std::abs(box.GetCurve()[i] - i));
    EXPECT_LE(worst, 1);
    // The top pulled down to the code 128: white becomes the sRGB decoding
    // of 128 / 255, ((128 / 255 + 0.055) / 1.055)^2.4 = 0.21586.
    box.m_points.back().y = g_sRGB[128];
    ASSERT_EQ(g_sRGBTab[g_sRGB[128]], 128);
    box.UpdateCurve(false);
    EXPECT_EQ(box.GetCurve()[65535], 14146);
}

TEST(CurveBox, DraggingKeepsTheGapAndSlidesEndPointsAlongTheBorder)
{
    CCurveBox box;
    box.m_points = {MakePoint(0, 0, CCurveBox::kPointEnd), MakePoint(30000, 30000, CCurveBox::kPointFree),
                    MakePoint(65535, 65535, CCurveBox::kPointEnd)};
    OneToOne(box);
    box.AdjustPoint(1, Screen(10, 20000));
    EXPECT_EQ(box.m_points[1].x, 100);
    EXPECT_EQ(box.m_points[1].y, 20000);
    box.AdjustPoint(1, Screen(65530, 20000));
    EXPECT_EQ(box.m_points[1].x, 65435);
    box.AdjustPoint(1, Screen(30000, 30000));

    // The first end point pulled below the diagonal goes to the bottom edge.
    box.AdjustPoint(0, Screen(10000, 3000));
    EXPECT_EQ(box.m_points[0].x, 10000);
    EXPECT_EQ(box.m_points[0].y, 0);
    box.m_bSmooth = false;
    box.UpdateCurve(false);
    EXPECT_EQ(box.GetCurve()[0], 0);
    EXPECT_EQ(box.GetCurve()[9999], 0);
    // Above the diagonal it goes to the left edge.
    box.AdjustPoint(0, Screen(2000, 7000));
    EXPECT_EQ(box.m_points[0].x, 0);
    EXPECT_EQ(box.m_points[0].y, 7000);
    // The last end point below the diagonal goes to the right edge.
    box.AdjustPoint(2, Screen(60000, 50000));
    EXPECT_EQ(box.m_points[2].x, 65535);
    EXPECT_EQ(box.m_points[2].y, 50000);
    // Fixed points do not move.
    box.m_points[1].kind = CCurveBox::kPointFixed;
    box.AdjustPoint(1, Screen(40000, 40000));
    EXPECT_EQ(box.m_points[1].x, 30000);
}

TEST(CurveBox, ClicksAddPointsOnTheCurveUpToTen)
{
    CCurveBox box;
    box.m_bSmooth = false;
    box.m_points = {MakePoint(0, 0, CCurveBox::kPointEnd), MakePoint(65535, 65535, CCurveBox::kPointEnd)};
    box.UpdateCurve(false);
    OneToOne(box);
    wxMouseEvent mouse;
    auto click = [&](wxPoint down, wxPoint up) {
        box.OnMouseMove(down, mouse);
        box.OnLButtonDown(down, mouse);
        box.OnLButtonUp(up, mouse);
        box.LayoutPoints();
    };
    // Far from the curve: nothing.
    click(Screen(20000, 40000), Screen(20000, 40000));
    EXPECT_EQ(box.m_points.size(), 2u);
    // Moved more than 3 pixels between press and release: nothing.
    click(Screen(20000, 20000), Screen(20004, 20000));
    EXPECT_EQ(box.m_points.size(), 2u);
    // Near the curve: a free point at the curve's value, in x order.
    click(Screen(20000, 21500), Screen(20002, 21500));
    ASSERT_EQ(box.m_points.size(), 3u);
    EXPECT_EQ(box.m_points[1].x, 20002);
    EXPECT_EQ(box.m_points[1].y, 20002);
    EXPECT_EQ(box.m_points[1].kind, CCurveBox::kPointFree);
    for (int k = 1; box.m_points.size() < 10; ++k)
        click(Screen(20000 + 4000 * k, 20000 + 4000 * k), Screen(20000 + 4000 * k, 20000 + 4000 * k));
    ASSERT_EQ(box.m_points.size(), 10u);
    click(Screen(60000, 60000), Screen(60000, 60000));
    EXPECT_EQ(box.m_points.size(), 10u);
    int ordered = 0;
    for (size_t i = 1; i < box.m_points.size(); ++i)
        ordered += box.m_points[i - 1].x < box.m_points[i].x;
    EXPECT_EQ(ordered, 9);
}

TEST(CurveBox, RightClickRemovesOnlyInnerPoints)
{
    CCurveBox box;
    box.m_points = {MakePoint(0, 0, CCurveBox::kPointFree), MakePoint(30000, 30000, CCurveBox::kPointFree),
                    MakePoint(65535, 65535, CCurveBox::kPointEnd)};
    OneToOne(box);
    wxMouseEvent mouse;
    struct Case {
        int hover;
        size_t left;
    } const cases[] = {{0, 3}, {2, 3}, {1, 2}};
    int checked = 0;
    for (const Case& c : cases) {
        box.m_nHover = c.hover;
        box.OnRButtonDown(wxPoint(0, 0), mouse);
        EXPECT_EQ(box.m_points.size(), c.left) << c.hover;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(CurveBox, AxisValuesAndHistogram)
{
    CCurveBox box;
    box.m_rcGraph = wxRect(12, 7, 200, 100);
    struct Case {
        uint32_t mode;
        int px, py, vx, vy;
    } const cases[] = {
        {CCurveBox::kRange16Bit, 5, 0, 0, 65535},       // left of and above the graph
        {CCurveBox::kRange16Bit, 112, 57, 32767, 32767}, // the middle
        {CCurveBox::kRange8Bit, 212, 107, 255, 0},       // the far corner
        {CCurveBox::kRange8Bit, 300, 200, 255, 0},       // beyond it
    };
    for (const Case& c : cases) {
        box.m_nRangeMode = c.mode;
        EXPECT_EQ(box.GetValueX(c.px), c.vx) << c.px;
        EXPECT_EQ(box.GetValueY(c.py), c.vy) << c.py;
    }
    box.m_nRangeMode = CCurveBox::kRangeCustom;
    box.m_nRangeLow = 100;
    box.m_nRangeHigh = 300;
    EXPECT_EQ(box.GetValueX(112), 200);

    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(2, 1));
    image.GetRow(0)[0] = CPixel16{160, 320, 480, 65535}; // B, G, R
    image.GetRow(0)[1] = CPixel16{65535, 65535, 65535, 65535};
    box.m_pSourceImage = &image;
    box.UpdateHistogram();
    EXPECT_EQ(box.GetHistogram(0)[(3 * 480 + 6 * 320 + 160) / 160], 1); // bin 22
    EXPECT_EQ(box.GetHistogram(1)[30], 1);
    EXPECT_EQ(box.GetHistogram(2)[20], 1);
    EXPECT_EQ(box.GetHistogram(3)[10], 1);
    EXPECT_EQ(box.GetHistogram(0)[4095], 1);
}

TEST(CurveBox, GetSampleAveragesTheDiscAndCountsOutsideAsZero)
{
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(8, 8));
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            image.GetRow(y)[x] = CPixel16{9000, uint16_t(1000 * x), uint16_t(1000 * y), 65535};
    // Radius 0 (taken as 1): the centre alone.
    const CPixel16 one = GetSample(&image, wxPoint(3, 5), 0);
    EXPECT_EQ(one.g, 3000);
    EXPECT_EQ(one.r, 5000);
    // Radius 2: the 3 x 3 square around the centre; at the corner four of
    // the nine places lie inside.
    const CPixel16 corner = GetSample(&image, wxPoint(0, 0), 2);
    EXPECT_EQ(corner.b, 4000);
    EXPECT_EQ(corner.a, 29126);
    const CPixel16 inside = GetSample(&image, wxPoint(4, 4), 2);
    EXPECT_EQ(inside.b, 9000);
    EXPECT_EQ(inside.g, 4000);
    // Transparent surroundings give an all-zero pixel.
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            image.GetRow(y)[x].a = 0;
    const CPixel16 clear = GetSample(&image, wxPoint(4, 4), 3);
    EXPECT_EQ(clear.b + clear.g + clear.r + clear.a, 0);
}
