#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ResizeFixture.h"
#include "ResEnhance.h"

namespace {

// Grey pictures keep expected values workable by hand.
void Grey(CQuorinImage16& img, unsigned w, unsigned h, const std::function<int(int, int)>& value)
{
    FillGrey(img, w, h, value, 60000);
}

bool Enhance(CQuorinImage16& src, CQuorinImage16& dst, double radius)
{
    CResEnhance e;
    return RunOn(e, src, dst, &radius);
}

class ResEnhanceTest : public testing::Test {
protected:
    ScopedHelpers m_helpers{0};
};

} // namespace

TEST_F(ResEnhanceTest, WindowTableAndChoice)
{
    CResEnhance e;
    e.PrepareOrderSearch();
    const auto& t = e.GetWindowTable();
    ASSERT_GE(t.size(), 5u);
    // order count, first and end column, first and end row (ends exclusive)
    const int expected[5][5] = {{0, 0, 1, 0, 1}, {1, 0, 1, -1, 1}, {3, -1, 1, -1, 1}, {5, -1, 1, -1, 2}, {8, -1, 2, -1, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[size_t(i)].nOrder, expected[i][0]) << i;
        EXPECT_EQ(t[size_t(i)].nLeft, expected[i][1]) << i;
        EXPECT_EQ(t[size_t(i)].nRight, expected[i][2]) << i;
        EXPECT_EQ(t[size_t(i)].nTop, expected[i][3]) << i;
        EXPECT_EQ(t[size_t(i)].nBottom, expected[i][4]) << i;
    }
    EXPECT_LT(t.back().nOrder, 256);
    // threshold -> index of the chosen entry
    for (auto [k, entry] : std::vector<std::pair<int, int>>{{3, 2}, {4, 3}, {5, 3}, {6, 4}, {8, 4}}) {
        e.m_nOrder = k;
        EXPECT_EQ(&e.ChooseWindow(), &t[size_t(entry)]) << k;
    }
}

TEST_F(ResEnhanceTest, WithoutEdgesLumaMovesWithinItsWindow)
{
    // A fine checkerboard: the Prewitt sums cancel, the edge map is 0.
    CQuorinImage16 src, dst;
    Grey(src, 5, 5, [](int x, int y) { return (x + y) % 2 ? 30000 : 30100; });
    ASSERT_TRUE(Enhance(src, dst, 1.0));
    // Radius 1: window = the pixel, left, up, up-left (30000 .. 30100, mid
    // 30050). Bright pixel: 64 * (30100 + (50 * 500 >> 8)) + 191 * 30100 =
    // 7681708, >> 8 = 30006. Dark pixel: the push goes below 30000, held there.
    EXPECT_EQ(dst.GetRow(2)[2].g, 30006);
    EXPECT_EQ(dst.GetRow(2)[1].g, 30000);
    EXPECT_EQ(dst.GetRow(4)[4].g, 30006);
    // The first row and column have no full window: unchanged.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dst.GetRow(0)[i].g, src.GetRow(0)[i].g);
        EXPECT_EQ(dst.GetRow(unsigned(i))[0].g, src.GetRow(unsigned(i))[0].g);
    }
}

TEST_F(ResEnhanceTest, EdgesSteepenButStayInsideTheRange)
{
    // Columns 10000 | 35000 | 50000: the middle column sits on an edge whose
    // Prewitt sum saturates (map 253, s = 142). Radius 2 (3 x 3 window):
    // mid = 30000, boosted 35000 + (5000 * 500 >> 8) = 44765;
    // (206 * 44765 + 49 * 35000) >> 8 = 42721.
    CQuorinImage16 src, dst;
    Grey(src, 3, 5, [](int x, int) { return x == 0 ? 10000 : (x == 1 ? 35000 : 50000); });
    ASSERT_TRUE(Enhance(src, dst, 2.0));
    for (int y = 1; y < 4; ++y) {
        EXPECT_EQ(dst.GetRow(unsigned(y))[1].r, 42721) << y;
        EXPECT_EQ(dst.GetRow(unsigned(y))[1].a, 60000);
    }
    // A flat area is unchanged.
    Grey(src, 6, 6, [](int, int) { return 22222; });
    ASSERT_TRUE(Enhance(src, dst, 2.0));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST_F(ResEnhanceTest, ChromaAndAlphaStay)
{
    // Colours well inside the gamut, so that moving the luma never clips a
    // component on the way back.
    CQuorinImage16 src, dst;
    FillRandom(src, 40, 30, 9);
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        CPixel16& p = src.GetBuffer()[i];
        p = {uint16_t(20000 + p.b / 4), uint16_t(20000 + p.g / 4), uint16_t(20000 + p.r / 4), p.a};
    }
    ASSERT_TRUE(Enhance(src, dst, 1.5));
    CQuorinImage16 a, b;
    a.DuplicateFrom(&src);
    b.DuplicateFrom(&dst);
    a.ToYUV();
    b.ToYUV();
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i) {
        ASSERT_EQ(src.GetBuffer()[i].a, dst.GetBuffer()[i].a);
        // Converting back and forth rounds chroma by a unit or two.
        ASSERT_NEAR(a.GetBuffer()[i].g, b.GetBuffer()[i].g, 3) << i;
        ASSERT_NEAR(a.GetBuffer()[i].b, b.GetBuffer()[i].b, 3) << i;
    }
}

TEST(ResEnhance, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src, one;
    // Large enough to be cut into bands when helpers run.
    FillRandom(src, 1100, 900, 4);
    for (uint32_t i = 0; i < src.m_nTotalPixel; i += 7)
        src.GetBuffer()[i] = {0, 0, 0, 0};
    {
        ScopedHelpers none(0);
        ASSERT_TRUE(Enhance(src, one, 2.0));
    }
    for (int helpers : {1, 8}) {
        ScopedHelpers h(helpers);
        CQuorinImage16 many;
        CResEnhance e;
        double r = 2.0;
        e.m_pSrcImage = &src;
        ASSERT_TRUE(e.SplitToTasks(16, 0));
        EXPECT_GT(e.GetTaskCount(), 1) << "the run must really be split";
        ASSERT_TRUE(RunOn(e, src, many, &r));
        EXPECT_TRUE(SameBytes(one, many)) << helpers << " helpers";
    }
}
