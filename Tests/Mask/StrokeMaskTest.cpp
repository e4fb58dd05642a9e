#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "MaskTestSupport.h"
#include "PaintBrush.h"
#include "StrokeMask.h"

namespace {

// A hard brush of size 20: a 21 x 21 mask whose middle row from the centre
// reads 255 (distances 0..9), 128 (distance 10), then nothing.
void HardBrush(CPaintBrush& brush, int size)
{
    brush.m_nSize = size;
    brush.m_nSoftness = 0;
    brush.UpdateBrush();
}

// The plain form: every document pixel against the piece, by the same
// distance rule, without boxes or skips.
void ReferenceCapsule(CChannel8& plane, const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2)
{
    const int half = int(brush.m_nWidth) / 2;
    const int rest = int(brush.m_nWidth) - half;
    std::vector<double> profile(CStrokeMask::kProfileSize + 1, 0.0);
    for (int i = 0; i < rest; ++i)
        profile[size_t(i)] = brush.GetRow(brush.m_nHeight / 2)[half + i];
    for (unsigned y = 0; y < plane.m_nHeight; ++y)
        for (unsigned x = 0; x < plane.m_nWidth; ++x) {
            // Distance from the segment by projection onto it.
            const double sx = p2.x - p1.x, sy = p2.y - p1.y;
            const double len2 = sx * sx + sy * sy;
            double t = len2 > 0 ? ((double(x) - p1.x) * sx + (double(y) - p1.y) * sy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(double(x) - (p1.x + t * sx), double(y) - (p1.y + t * sy));
            const int i = int(d);
            if (i > rest + 1)
                continue;
            const double f = d - i;
            const int v = int((1 - f) * profile[size_t(i)] + f * profile[size_t(i) + 1] + 0.5) * opacity / 100;
            uint8_t& s = plane.GetRow(y)[x];
            if (v > s)
                s = uint8_t(v);
        }
}

} // namespace

TEST(StrokeMask, ClickLeavesOneRoundDab)
{
    CPaintBrush brush;
    HardBrush(brush, 20);
    CStrokeMask stroke;
    ASSERT_TRUE(stroke.Create(120, 100));
    const wxRect box = stroke.Add(brush.m_Mask, 100, wxPoint(50, 50), wxPoint(50, 50), true);
    EXPECT_EQ(box, wxRect(40, 40, 22, 22));
    EXPECT_EQ(stroke.GetRect(), box);
    struct Case {
        int x, y, value;
    } const cases[] = {
        {50, 50, 255}, {59, 50, 255}, {60, 50, 128}, {61, 50, 0}, {56, 58, 128},
        {57, 57, 141}, // 9.9 away: 0.1 of 255 and 0.9 of 128
        {40, 40, 0},
    };
    int checked = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(stroke.m_Mask.GetRow(unsigned(c.y))[c.x], c.value) << c.x << "," << c.y;
        ++checked;
    }
    EXPECT_EQ(checked, 7);
    // Half opacity: 255 * 50 / 100.
    stroke.Clear();
    EXPECT_TRUE(stroke.GetRect().IsEmpty());
    stroke.Add(brush.m_Mask, 50, wxPoint(50, 50), wxPoint(50, 50), true);
    EXPECT_EQ(stroke.m_Mask.GetRow(50)[50], 127);
    // Near the corner the box is clipped to the document.
    stroke.Clear();
    EXPECT_EQ(stroke.Add(brush.m_Mask, 100, wxPoint(2, 3), wxPoint(2, 3), true), wxRect(0, 0, 14, 15));
}

TEST(StrokeMask, CapsuleCoversTheSegmentAndItsRoundEnds)
{
    CPaintBrush brush;
    HardBrush(brush, 20);
    CStrokeMask stroke;
    ASSERT_TRUE(stroke.Create(120, 100));
    stroke.Add(brush.m_Mask, 100, wxPoint(20, 50), wxPoint(80, 50), true);
    EXPECT_EQ(stroke.GetRect(), wxRect(10, 40, 82, 22));
    EXPECT_EQ(stroke.m_Mask.GetRow(55)[50], 255);
    EXPECT_EQ(stroke.m_Mask.GetRow(60)[50], 128);
    EXPECT_EQ(stroke.m_Mask.GetRow(61)[50], 0);
    EXPECT_EQ(stroke.m_Mask.GetRow(50)[85], 255); // 5 beyond the end
    EXPECT_EQ(stroke.m_Mask.GetRow(50)[92], 0);
    EXPECT_EQ(stroke.m_Mask.GetRow(58)[86], 128); // 10 from the end point
}

TEST(StrokeMask, PiecesGiveTheSameBytesAsWholeDocumentPasses)
{
    CPaintBrush brush;
    brush.m_nSize = 23;
    brush.m_nSoftness = 60;
    brush.UpdateBrush();
    CStrokeMask stroke;
    ASSERT_TRUE(stroke.Create(300, 200));
    CChannel8 reference;
    ASSERT_TRUE(MakeFilledChannel(reference, 300, 200, 0));
    const wxPoint path[] = {{-10, 30}, {40, 35}, {90, 80}, {91, 81}, {150, 60}, {150, 60}, {260, 190}, {320, 210}};
    int pieces = 0;
    wxPoint last = path[0];
    for (const wxPoint& p : path) {
        stroke.Add(brush.m_Mask, 80, last, p, true);
        ReferenceCapsule(reference, brush.m_Mask, 80, last, p);
        last = p;
        ++pieces;
    }
    EXPECT_EQ(pieces, 8);
    int differ = 0;
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 300; ++x)
            differ += std::abs(stroke.m_Mask.GetRow(y)[x] - reference.GetRow(y)[x]) > 1;
    // The two distance forms may round a border pixel apart by one step.
    EXPECT_EQ(differ, 0);
    // Everything painted lies in the stroke rectangle.
    const wxRect r = stroke.GetRect();
    int outside = 0;
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 300; ++x)
            outside += stroke.m_Mask.GetRow(y)[x] != 0 && !r.Contains(int(x), int(y));
    EXPECT_EQ(outside, 0);
}

TEST(StrokeMask, StampsAlongTheSegment)
{
    CPaintBrush brush;
    HardBrush(brush, 5); // a 6 x 6 mask
    ASSERT_EQ(brush.m_Mask.m_nWidth, 6u);
    CStrokeMask stroke;
    ASSERT_TRUE(stroke.Create(40, 30));
    const wxRect changed = stroke.Add(brush.m_Mask, 40, wxPoint(10, 10), wxPoint(14, 10), false);
    // Centres 10..14, each stamp six wide from centre - 3: columns 7..16.
    EXPECT_EQ(changed, wxRect(7, 7, 10, 6));
    EXPECT_EQ(stroke.GetRect(), wxRect(7, 7, 10, 6));
    int matches = 0;
    for (int x = 7; x < 17; ++x) {
        // The column's value is the largest over the stamps that cover it.
        int expected = 0;
        for (int c = 10; c <= 14; ++c)
            if (x >= c - 3 && x < c + 3)
                expected = std::max(expected, brush.m_Mask.GetRow(3)[x - (c - 3)] * 40 / 100);
        matches += stroke.m_Mask.GetRow(10)[x] == expected;
    }
    EXPECT_EQ(matches, 10);
    // A centre outside the document stamps nothing.
    stroke.Clear();
    EXPECT_TRUE(stroke.Add(brush.m_Mask, 100, wxPoint(-5, -5), wxPoint(-5, -5), false).IsEmpty());
    EXPECT_EQ(stroke.m_Mask.GetRow(0)[0], 0);

    // A brush wider than the profile table stamps even when asked for smooth.
    CPaintBrush wide;
    HardBrush(wide, 1100);
    CStrokeMask smooth, stamped;
    ASSERT_TRUE(smooth.Create(1300, 1200));
    ASSERT_TRUE(stamped.Create(1300, 1200));
    smooth.Add(wide.m_Mask, 100, wxPoint(600, 600), wxPoint(620, 600), true);
    stamped.Add(wide.m_Mask, 100, wxPoint(600, 600), wxPoint(620, 600), false);
    EXPECT_EQ(std::memcmp(smooth.m_Mask.GetBuffer(), stamped.m_Mask.GetBuffer(), 1300 * 1200), 0);
    EXPECT_EQ(smooth.GetRect(), stamped.GetRect());
}
