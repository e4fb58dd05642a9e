#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "EngineFixture.h"
#include "LaplacianOptimizeV2.h"
#include "Vector.h"

namespace {

// A flat grey reference, an alpha and an unknown map, all fixed to start.
struct Problem {
    CQuorinImage16 ref;
    CChannel16 alpha;
    CChannel8 unknown;
    LAPLACIAN_PARAM param;

    Problem(unsigned w, unsigned h)
    {
        ref.Create(w, h);
        for (uint32_t i = 0; i < ref.m_nTotalPixel; ++i)
            ref.GetBuffer()[i] = CPixel16{30000, 30000, 30000, 65535};
        alpha.Create(w, h);
        std::memset(alpha.GetBuffer(), 0, size_t(w) * h * 2);
        unknown.Create(w, h);
        std::memset(unknown.GetBuffer(), 255, size_t(w) * h);
        param.pRefImage = &ref;
        param.pAlpha = &alpha;
        param.pchUnknown = &unknown;
        param.bSmallWindow = 1;
        param.nPasses = 500;
    }
    unsigned W() const { return alpha.m_nWidth; }
    unsigned H() const { return alpha.m_nHeight; }
    bool Run(CLaplacianOptimizeV2& solver)
    {
        solver.m_pParam = &param;
        return solver.DoAlgorithm();
    }
};

// The penalised system of a flat reference with the centred window, built
// here from the definition: every window of equal colours gives each pair of
// its pixels the weight -1/9, so a pixel's eight neighbours weigh -1/9, its
// centre minus their sum, plus 1000 on fixed pixels; the right-hand side is
// 1000 times the alpha of fixed pixels. Solved densely by elimination.
std::vector<double> DenseSolve(const Problem& p)
{
    const int w = int(p.W()), h = int(p.H()), n = w * h;
    std::vector<double> a(size_t(n) * n, 0.0), b(size_t(n), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            double centre = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = x + dx, qy = y + dy;
                    if ((dx == 0 && dy == 0) || qx < 0 || qy < 0 || qx >= w || qy >= h)
                        continue;
                    a[size_t(i) * n + size_t(qy * w + qx)] = -1.0 / 9;
                    centre += 1.0 / 9;
                }
            a[size_t(i) * n + size_t(i)] = centre;
            if (p.unknown.GetRow(unsigned(y))[x] == 255) {
                a[size_t(i) * n + size_t(i)] += 1000;
                b[size_t(i)] = 1000.0 * p.alpha.GetRow(unsigned(y))[x];
            }
        }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[size_t(r) * n + c]) > std::fabs(a[size_t(pivot) * n + c]))
                pivot = r;
        for (int k = 0; k < n; ++k)
            std::swap(a[size_t(c) * n + k], a[size_t(pivot) * n + k]);
        std::swap(b[size_t(c)], b[size_t(pivot)]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[size_t(r) * n + c] / a[size_t(c) * n + c];
            for (int k = c; k < n; ++k)
                a[size_t(r) * n + k] -= f * a[size_t(c) * n + k];
            b[size_t(r)] -= f * b[size_t(c)];
        }
    }
    std::vector<double> x(static_cast<size_t>(n));
    for (int r = n - 1; r >= 0; --r) {
        double s = b[size_t(r)];
        for (int k = r + 1; k < n; ++k)
            s -= a[size_t(r) * n + k] * x[size_t(k)];
        x[size_t(r)] = s / a[size_t(r) * n + r];
    }
    return x;
}

// 10 x 8: left two columns fixed at 0, right two fixed at 60000, the rest
// free and starting at 0.
void MakeRamp(Problem& p)
{
    for (unsigned y = 0; y < p.H(); ++y)
        for (unsigned x = 0; x < p.W(); ++x) {
            const bool fixed = x < 2 || x + 2 >= p.W();
            p.unknown.GetRow(y)[x] = fixed ? 255 : 0;
            p.alpha.GetRow(y)[x] = x + 2 >= p.W() ? 60000 : 0;
        }
}

TEST(VectorTest, CreateCopyAndName)
{
    CVector a, b, c;
    ASSERT_TRUE(a.Create(3, L"a name of more than thirty-two wide characters"));
    EXPECT_EQ(a.Name(), std::wstring(L"a name of more than thirty-two w"));
    EXPECT_EQ(a.m_nSize, 3u);
    a[0] = 1.5;
    a[1] = -2;
    a[2] = 7;
    // An empty target takes the source's size; a target of another size refuses.
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(b.m_nSize, 3u);
    EXPECT_EQ(b[1], -2);
    ASSERT_TRUE(c.Create(2, L"c"));
    EXPECT_FALSE(c.CopyFrom(a));
    // Create releases the old elements; zero elements is an empty vector.
    ASSERT_TRUE(a.Create(0, nullptr));
    EXPECT_EQ(a.m_nSize, 0u);
    EXPECT_EQ(a.Data(), nullptr);
}

TEST(LaplacianOptimizeV2Test, ResizeMaskTakesIntegerBlockMeans)
{
    // 5 x 4 by 2: a 2 x 2 target; the last column and no row are left over.
    const uint16_t src[4][5] = {{0, 1, 10, 20, 999},  //
                                {2, 4, 30, 43, 999},
                                {65535, 65535, 7, 7, 999},
                                {65535, 65534, 7, 8, 999}};
    CChannel16 in, out;
    ASSERT_TRUE(in.Create(5, 4));
    for (unsigned y = 0; y < 4; ++y)
        std::copy(src[y], src[y] + 5, in.GetRow(y));
    ASSERT_TRUE(CLaplacianOptimizeV2::ResizeMask(&in, &out, 2));
    ASSERT_EQ(out.m_nWidth, 2u);
    ASSERT_EQ(out.m_nHeight, 2u);
    EXPECT_EQ(out.GetRow(0)[0], 1);      // 7 / 4
    EXPECT_EQ(out.GetRow(0)[1], 25);     // 103 / 4
    EXPECT_EQ(out.GetRow(1)[0], 65534);  // 262139 / 4
    EXPECT_EQ(out.GetRow(1)[1], 7);      // 29 / 4

    // An 8-bit map keeps 255 only where the whole block is 255.
    CChannel8 u, small;
    ASSERT_TRUE(u.Create(4, 2));
    const uint8_t bytes[8] = {255, 255, 255, 0, 255, 255, 255, 255};
    std::copy(bytes, bytes + 8, u.GetBuffer());
    ASSERT_TRUE(CLaplacianOptimizeV2::ResizeMask(&u, &small, 2));
    EXPECT_EQ(small.GetRow(0)[0], 255);
    EXPECT_EQ(small.GetRow(0)[1], 191);
    EXPECT_FALSE(CLaplacianOptimizeV2::ResizeMask(&u, &small, 3));  // nothing left of a 4 x 2 plane
}

TEST(LaplacianOptimizeV2Test, SolvesTheSmallSystemAndStopsAtTheResidual)
{
    Problem p(10, 8);
    MakeRamp(p);
    const std::vector<double> truth = DenseSolve(p);
    CLaplacianOptimizeV2 solver;
    ASSERT_TRUE(p.Run(solver));
    ASSERT_TRUE(solver.IsConverged());
    EXPECT_EQ(solver.GetFactor(), 1);
    EXPECT_LT(solver.GetResidual(), 300);
    const int n = solver.GetIterations();
    EXPECT_GT(n, 1);
    for (unsigned y = 0; y < p.H(); ++y)
        for (unsigned x = 0; x < p.W(); ++x)
            EXPECT_NEAR(p.alpha.GetRow(y)[x], truth[y * p.W() + x], 600) << x << "," << y;
    // Stopping at an RMS residual of 300 leaves this system within 1 % of
    // the range; the middle of the ramp lies half-way.
    EXPECT_NEAR(p.alpha.GetRow(4)[5] + p.alpha.GetRow(4)[4], 60000, 1200);

    // One iteration less leaves the residual at or above 300.
    Problem q(10, 8);
    MakeRamp(q);
    q.param.nPasses = n - 1;
    CLaplacianOptimizeV2 shorter;
    ASSERT_TRUE(q.Run(shorter));
    EXPECT_FALSE(shorter.IsConverged());
    EXPECT_EQ(shorter.GetIterations(), n - 1);
    EXPECT_GE(shorter.GetResidual(), 300);
}

TEST(LaplacianOptimizeV2Test, BudgetsAndEarlyStops)
{
    // Passes 1: one iteration, then the solution is written.
    {
        Problem p(10, 8);
        MakeRamp(p);
        p.param.nPasses = 1;
        CLaplacianOptimizeV2 solver;
        ASSERT_TRUE(p.Run(solver));
        EXPECT_EQ(solver.GetIterations(), 1);
        // The first direction is the residual, which only the free pixels
        // beside the fixed 60000 carry: only they have moved.
        EXPECT_GT(p.alpha.GetRow(4)[7], 0);
        EXPECT_EQ(p.alpha.GetRow(4)[5], 0);
        EXPECT_EQ(p.alpha.GetRow(4)[2], 0);
    }
    // A free pixel that already fits its fixed neighbours: below 300 at the
    // first check.
    {
        Problem p(5, 5);
        std::fill(p.alpha.GetBuffer(), p.alpha.GetBuffer() + 25, uint16_t(20000));
        p.unknown.GetRow(2)[2] = 0;
        CLaplacianOptimizeV2 solver;
        ASSERT_TRUE(p.Run(solver));
        EXPECT_EQ(solver.GetIterations(), 1);
        EXPECT_TRUE(solver.IsConverged());
        EXPECT_EQ(p.alpha.GetRow(2)[2], 20000);
    }
    // Passes 0, and no free pixel: nothing is solved or rewritten, and the
    // run succeeds. A fixed alpha that the penalty would move proves it.
    for (int passes : {0, 500}) {
        Problem p(6, 6);
        for (unsigned i = 0; i < 36; ++i)
            p.alpha.GetBuffer()[i] = uint16_t(i * 1800);
        p.param.nPasses = passes;
        CLaplacianOptimizeV2 solver;
        ASSERT_TRUE(p.Run(solver));
        EXPECT_EQ(solver.GetIterations(), 0);
        for (unsigned i = 0; i < 36; ++i)
            ASSERT_EQ(p.alpha.GetBuffer()[i], i * 1800) << passes;
    }
}

TEST(LaplacianOptimizeV2Test, FailsWithoutAReferenceOrOnMismatchedSizes)
{
    struct Case {
        const char* name;
        void (*spoil)(Problem&);
    };
    const Case cases[] = {
        {"no reference", [](Problem& p) { p.param.pRefImage = nullptr; }},
        {"no unknown map", [](Problem& p) { p.param.pchUnknown = nullptr; }},
        {"reference of another size", [](Problem& p) { p.ref.Create(9, 8); }},
        {"unknown map of another size", [](Problem& p) { p.unknown.Create(10, 7); }},
    };
    for (const Case& c : cases) {
        Problem p(10, 8);
        MakeRamp(p);
        c.spoil(p);
        CLaplacianOptimizeV2 solver;
        EXPECT_FALSE(p.Run(solver)) << c.name;
        EXPECT_EQ(p.alpha.GetRow(4)[5], 0) << c.name;
    }
}

TEST(LaplacianOptimizeV2Test, SameBytesForAnyNumberOfHelpers)
{
    std::vector<uint16_t> first;
    for (int helpers : {0, 1, 8}) {
        ScopedHelpers scope(helpers);
        Problem p(300, 220);
        FillRandom(p.ref, 300, 220, 5);
        std::mt19937 rng(9);
        for (uint32_t i = 0; i < 300 * 220; ++i) {
            p.alpha.GetBuffer()[i] = uint16_t(rng());
            p.unknown.GetBuffer()[i] = rng() % 3 ? 255 : 0;
        }
        p.param.bSmallWindow = 0;
        p.param.nPasses = 30;
        CLaplacianOptimizeV2 solver;
        ASSERT_TRUE(p.Run(solver));
        std::vector<uint16_t> out(p.alpha.GetBuffer(), p.alpha.GetBuffer() + 300 * 220);
        if (first.empty())
            first = out;
        else
            EXPECT_TRUE(out == first) << helpers << " helpers";
    }
}

TEST(LaplacianOptimizeV2Test, ReducedSolutionIsWrittenIntoTheFreePixels)
{
    ScopedHelpers scope(8);
    // 2001 x 2000 passes 4,000,000 pixels: solved at a third of the size. A
    // free band, ten reduced pixels wide, between a fixed 0 side and a fixed
    // 60000 side.
    const unsigned w = 2001, h = 2000, band0 = 990, band1 = 1020;
    Problem p(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            p.unknown.GetRow(y)[x] = x >= band0 && x < band1 ? 0 : 255;
            p.alpha.GetRow(y)[x] = x >= band1 ? 60000 : (x >= band0 ? 12345 : 0);
        }
    CLaplacianOptimizeV2 solver;
    ASSERT_TRUE(p.Run(solver));
    EXPECT_EQ(solver.GetFactor(), 3);
    EXPECT_TRUE(solver.IsConverged());
    for (unsigned y : {0u, 1000u, 1999u}) {
        const uint16_t* row = p.alpha.GetRow(y);
        // Fixed pixels keep their values exactly.
        EXPECT_EQ(row[band0 - 1], 0);
        EXPECT_EQ(row[band1], 60000);
        EXPECT_EQ(row[0], 0);
        EXPECT_EQ(row[w - 1], 60000);
        // The band rises from one side to the other, half-way in the middle.
        for (unsigned x = band0 + 1; x < band1; ++x)
            ASSERT_GE(row[x], row[x - 1]) << x << "," << y;
        EXPECT_LT(row[band0], 6000);
        EXPECT_GT(row[band1 - 1], 54000);
        EXPECT_NEAR(row[(band0 + band1) / 2], 30000, 3000);
    }
}

TEST(LaplacianOptimizeV2Test, AnAbortStopsTheReductionAndLeavesTheAlpha)
{
    // The solver never looks for an abort; the bilinear reduction of a large
    // reference does, and the run then fails before anything is solved.
    ScopedHelpers scope(2);
    CAlgorithmThread& thread = scope.Thread();
    const unsigned w = 2001, h = 2000;
    Problem p(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            p.unknown.GetRow(y)[x] = x > 900 && x < 1100 ? 0 : 255;
            p.alpha.GetRow(y)[x] = uint16_t(x * 30);
        }
    const std::vector<uint16_t> before(p.alpha.GetBuffer(), p.alpha.GetBuffer() + size_t(w) * h);
    thread.m_bRunning = true;
    thread.Abort();
    CLaplacianOptimizeV2 solver;
    const bool ok = p.Run(solver);
    thread.CheckAbort(true);
    thread.m_bRunning = false;
    EXPECT_FALSE(ok);
    EXPECT_EQ(solver.GetIterations(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), p.alpha.GetBuffer())) << "the alpha was rewritten";
}

}  // namespace
