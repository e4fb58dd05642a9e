#include <gtest/gtest.h>

#include <vector>

#include "../PictureFixture.h"
#include "MeshTransform.h"

namespace {

// A grid of columns x rows nodes, all zero but those set.
std::vector<GRID_POINT> Grid(int columns, int rows, GRID_POINT all = {0, 0})
{
    return std::vector<GRID_POINT>(size_t(columns) * rows, all);
}

bool Warp(CMeshTransform& mesh, CQuorinImage16& src, CQuorinImage16& dst)
{
    return RunOn(mesh, &src, &dst, nullptr);
}

} // namespace

TEST(MeshTransformTest, WithoutAGridTheRunFails)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 10, 10, 1);
    CMeshTransform mesh;
    EXPECT_FALSE(Warp(mesh, src, dst));
    std::vector<GRID_POINT> grid = Grid(3, 3);
    mesh.SetMesh(grid.data(), 0, 3, 3);  // cells of no size: no grid
    EXPECT_FALSE(Warp(mesh, src, dst));
}

TEST(MeshTransformTest, ZeroGridLeavesThePictureAlone)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 20, 13, 2);
    std::vector<GRID_POINT> grid = Grid(5, 4);
    CMeshTransform mesh;
    mesh.SetMesh(grid.data(), 5, 5, 4);
    ASSERT_TRUE(Warp(mesh, src, dst));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(MeshTransformTest, AShiftedGridMovesItsCellsOnly)
{
    // Two by two cells of 4 pixels, every node shifted one pixel right:
    // pixels 0..7 show their right neighbour, pixels right of or below the
    // last cell keep the source.
    CQuorinImage16 src, dst;
    FillTagged(src, 10, 10);
    std::vector<GRID_POINT> grid = Grid(3, 3, {1, 0});
    CMeshTransform mesh;
    mesh.SetMesh(grid.data(), 4, 3, 3);
    ASSERT_TRUE(Warp(mesh, src, dst));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inCells = x < 8 && y < 8;
            EXPECT_TRUE(SamePixel(At(dst, x, y), inCells ? Tagged(x + 1, y) : Tagged(x, y))) << x << "," << y;
        }
}

TEST(MeshTransformTest, DisplacementIsBlendedInsideTheCell)
{
    // Only the bottom-right node moves, by 4 pixels right: at (j, i) of the
    // 4-pixel cell the shift is 4 j i / 16. (2, 2) reads one pixel on,
    // (1, 2) half a pixel on, (1, 1) a quarter.
    CQuorinImage16 src, dst;
    FillWith(src, 12, 12, [](int x, int) { return CPixel16{uint16_t(1000 * x), 0, 0, 65535}; });
    std::vector<GRID_POINT> grid = Grid(2, 2);
    grid[3] = {4, 0};
    CMeshTransform mesh;
    mesh.SetMesh(grid.data(), 4, 2, 2);
    ASSERT_TRUE(Warp(mesh, src, dst));
    EXPECT_EQ(At(dst, 0, 3).b, 0);
    EXPECT_EQ(At(dst, 2, 2).b, 3000);
    EXPECT_EQ(At(dst, 1, 2).b, 1500);
    EXPECT_EQ(At(dst, 1, 1).b, 1250);
    EXPECT_EQ(At(dst, 3, 3).b, 3000 + 2250);
}

TEST(MeshTransformTest, SamplesOutsideThePictureAreTransparent)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 16, 16, 3);
    std::vector<GRID_POINT> grid = Grid(3, 3, {-100, 0});
    CMeshTransform mesh;
    mesh.SetMesh(grid.data(), 8, 3, 3);
    ASSERT_TRUE(Warp(mesh, src, dst));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
        ASSERT_TRUE(SamePixel(dst.GetBuffer()[i], CPixel16{0, 0, 0, 0})) << i;
}

TEST(MeshTransformTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src;
    FillRandom(src, 300, 260, 4);
    std::vector<GRID_POINT> grid = Grid(11, 10);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = {double(int(i * 7 % 13) - 6) * 0.7, double(int(i * 5 % 11) - 5) * 0.9};
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) {
        CMeshTransform mesh;
        mesh.SetMesh(grid.data(), 30, 11, 10);
        CQuorinImage16 source;
        source.DuplicateFrom(&src);
        ASSERT_TRUE(Warp(mesh, source, out));
    });
}
