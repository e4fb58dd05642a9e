#include <gtest/gtest.h>

#include "../PictureFixture.h"
#include "ShapeTransform.h"

namespace {

SHAPETRANSFORM_PARAM Quad(SHAPE_POINT c0, SHAPE_POINT c1, SHAPE_POINT c2, SHAPE_POINT c3, int w, int h, int step = 1)
{
    SHAPETRANSFORM_PARAM p;
    p.rgCorners[0] = c0;
    p.rgCorners[1] = c1;
    p.rgCorners[2] = c2;
    p.rgCorners[3] = c3;
    p.nWidth = w;
    p.nHeight = h;
    p.nStep = uint8_t(step);
    return p;
}

bool Map(CQuorinImage16& src, CQuorinImage16& dst, SHAPETRANSFORM_PARAM& param)
{
    CShapeTransform shape;
    return RunOn(shape, &src, &dst, &param);
}

} // namespace

TEST(ShapeTransformTest, OutputRectangleResamplesLinearly)
{
    // Corners on the 17 x 9 output's own corners: the centre lies exactly
    // half-way, so both powers are 1 and column x reads the source at
    // 16 x / 16. Each pixel is the mean of bilinear samples at x and
    // x + 0.25: 1000 x and 1000 x + 250 on a ramp of 1000 a column.
    CQuorinImage16 src, dst;
    FillWith(src, 16, 8, [](int x, int y) { return CPixel16{uint16_t(1000 * x), uint16_t(1000 * y), 0, 65535}; });
    SHAPETRANSFORM_PARAM param = Quad({0, 0}, {16, 0}, {0, 8}, {16, 8}, 17, 9);
    ASSERT_TRUE(Map(src, dst, param));
    ASSERT_EQ(dst.m_nWidth, 17u);
    ASSERT_EQ(dst.m_nHeight, 9u);
    for (int x = 0; x <= 14; ++x)
        EXPECT_EQ(At(dst, x, 3).b, 1000 * x + 125) << x;
    for (int y = 0; y <= 6; ++y)
        EXPECT_EQ(At(dst, 5, y).g, 1000 * y + 125) << y;
    EXPECT_EQ(At(dst, 5, 3).a, 65535);
    // On the right edge the samples a quarter pixel further lie outside.
    EXPECT_EQ(At(dst, 16, 3).a, 32767);
    EXPECT_EQ(At(dst, 16, 8).a, 16383);
}

TEST(ShapeTransformTest, TrapezoidMapsItsAxisOntoTheMiddleColumn)
{
    // Top and bottom parallel (distance ratios), the slanted sides meeting
    // at (20, -40): every pixel on the symmetry axis sees corner 0 and
    // corner 1 under equal angles, so it reads the middle source column.
    // Rows run from the source's top at the top edge to its middle at the
    // crossing of the diagonals, (20, 13).
    CQuorinImage16 src, dst;
    FillWith(src, 20, 20, [](int x, int y) { return CPixel16{uint16_t(1000 * x), uint16_t(1000 * y), 0, 65535}; });
    SHAPETRANSFORM_PARAM param = Quad({10, 0}, {30, 0}, {0, 40}, {40, 40}, 41, 41);
    ASSERT_TRUE(Map(src, dst, param));
    for (int y = 1; y < 39; ++y) {
        EXPECT_GE(At(dst, 20, y).b, 9990) << y;
        EXPECT_LE(At(dst, 20, y).b, 10200) << y;
    }
    // Rows read further down the source as they go down, up to where the
    // sampling holds its upper row at the last but one (from row 37).
    for (int y = 1; y < 35; ++y)
        EXPECT_GT(At(dst, 20, y + 1).g, At(dst, 20, y).g) << y;
    EXPECT_LT(At(dst, 20, 0).g, 600);
    EXPECT_NEAR(At(dst, 20, 13).g, 10000, 300);
    // Outside the quadrilateral: transparent.
    for (auto [x, y] : {std::pair{0, 0}, {5, 10}, {40, 0}, {36, 20}})
        EXPECT_EQ(At(dst, x, y).a, 0) << x << "," << y;
    EXPECT_EQ(At(dst, 20, 20).a, 65535);
}

TEST(ShapeTransformTest, CoarseStepFillsBlocksWithOneColour)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 50, 40, 6);
    SHAPETRANSFORM_PARAM param = Quad({3, 1}, {60, 4}, {0, 45}, {57, 50}, 61, 51, 4);
    ASSERT_TRUE(Map(src, dst, param));
    int opaque = 0;
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 61; ++x) {
            ASSERT_TRUE(SamePixel(At(dst, x, y), At(dst, x / 4 * 4, y / 4 * 4))) << x << "," << y;
            opaque += At(dst, x, y).a != 0;
        }
    EXPECT_GT(opaque, 61 * 51 / 2);
}

TEST(ShapeTransformTest, QuadrilateralsThatCannotBeMappedFail)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 20, 20, 7);
    struct Case {
        const char* name;
        SHAPETRANSFORM_PARAM param;
    } cases[] = {
        // The diagonals cross at (20, 20), outside a 10 x 10 output.
        {"centre outside", Quad({0, 0}, {40, 0}, {0, 40}, {40, 40}, 10, 10)},
        // Corner 1 on corner 0: the top edge has no direction.
        {"collapsed edge", Quad({0, 0}, {0, 0}, {0, 40}, {40, 40}, 41, 41)},
        // Corner 1 to corner 2 is a horizontal diagonal.
        {"crossed corners", Quad({0, 0}, {40, 20}, {0, 20}, {40, 40}, 41, 41)},
    };
    for (Case& c : cases) {
        dst.Free();
        EXPECT_FALSE(Map(src, dst, c.param)) << c.name;
        EXPECT_FALSE(dst.GetBuffer()) << c.name;
    }
}

TEST(ShapeTransformTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src;
    FillRandom(src, 120, 90, 8);
    SHAPETRANSFORM_PARAM param = Quad({20, 5}, {200, 0}, {0, 150}, {230, 170}, 231, 171);
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) { ASSERT_TRUE(Map(src, out, param)); });
}
