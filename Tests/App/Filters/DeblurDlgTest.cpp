// The deblurring dialog without a window: the three 9 x 9 kernels worked
// out by hand, and the record it hands the deconvolution.
#include <gtest/gtest.h>

#include "DeblurDlg.h"
#include "FilterRecordSupport.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

struct Cell {
    int dx, dy, weight;
};

void Expect(int kind, double size, double angle, int sum, std::initializer_list<Cell> cells, const char* name)
{
    int32_t weights[CDeblurDlg::kCells];
    EXPECT_EQ(CDeblurDlg::MakeKernel(kind, size, angle, weights), sum) << name;
    for (const Cell& c : cells)
        EXPECT_EQ(weights[(c.dy + 4) * 9 + c.dx + 4], c.weight) << name << " at " << c.dx << "," << c.dy;
}

} // namespace

TEST(DeblurDlg, TheKernelsCountTheirCellsSamplePoints)
{
    // Gaussian at 2.0: g = 2 / 6.5 + 0.5; 32 at the centre, 14 beside it,
    // 6 diagonally, 1 two cells away, 0 at (2, 1) and beyond. Sum: 32 +
    // 4 x 14 + 4 x 6 + 4 x 1 = 116.
    Expect(CDeblurDlg::kGauss, 2.0, 0, 116, {{0, 0, 32}, {1, 0, 14}, {0, -1, 14}, {1, 1, 6}, {2, 0, 1}, {2, 1, 0}, {4, 4, 0}},
           "Gaussian 2.0");
    // A disc of radius 1: the centre's 16 points, half of each
    // neighbour's (x 0.8125 and 0.9375 of the four), no diagonal one.
    Expect(CDeblurDlg::kLens, 2.0, 0, 48, {{0, 0, 16}, {1, 0, 8}, {0, 1, 8}, {-1, 0, 8}, {1, 1, 0}}, "lens 2.0");
    // Shake along the rows: the middle row only, |x| < 1.
    Expect(CDeblurDlg::kShake, 2.0, 0, 32, {{0, 0, 16}, {1, 0, 8}, {-1, 0, 8}, {0, 1, 0}, {2, 0, 0}}, "shake 0");
    // Up and down at 90 and -90 degrees.
    Expect(CDeblurDlg::kShake, 2.0, 90, 32, {{0, 0, 16}, {0, 1, 8}, {0, -1, 8}, {1, 0, 0}}, "shake 90");
    Expect(CDeblurDlg::kShake, 2.0, -90, 32, {{0, 1, 8}, {1, 0, 0}}, "shake -90");
    // Four pixels long: |x| < 2 along the row.
    Expect(CDeblurDlg::kShake, 4.0, 0, 64, {{1, 0, 16}, {2, 0, 8}, {3, 0, 0}}, "shake 4.0");
}

TEST(DeblurDlg, TheRecordPointsAtTheKernelWithItsSum)
{
    CDeblurDlg dlg;
    FilterLayer layer(dlg, 20, 10);
    ASSERT_TRUE(layer.ok);
    dlg.m_nKernelSum = CDeblurDlg::MakeKernel(CDeblurDlg::kLens, 2.0, 0, dlg.m_rgKernel);
    ASSERT_NE(dlg.FillRecord(), nullptr);
    const ITERANTIBLUR_PARAM& p = dlg.Record();
    EXPECT_EQ(p.nSize, 56);
    EXPECT_EQ(p.pKernel, dlg.m_rgKernel);
    EXPECT_EQ(p.nKernelWidth, 9);
    EXPECT_EQ(p.nKernelHeight, 9);
    EXPECT_EQ(p.nAnchorX, 4);
    EXPECT_EQ(p.nAnchorY, 4);
    EXPECT_EQ(p.nDivisor, 48);
    EXPECT_EQ(p.nStrength, 30);
    EXPECT_EQ(p.nSplit, 1);
    EXPECT_EQ(p.nEnvelope, 2);
    // No view yet: the whole layer.
    EXPECT_TRUE(dlg.Region().IsEmpty());
}
