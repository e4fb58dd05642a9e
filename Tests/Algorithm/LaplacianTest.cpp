/*
 * Checks the relaxation that refits free alpha pixels from the weighted alpha of their neighbours.
 * A probe derived from the solver exposes the weight table and a single pass, so weights can be
 * compared or overwritten directly; other tests run DoAlgorithm and look at the alpha it leaves.
 * Flat grey references make the colour term zero, so their weights follow from counting shared
 * windows, while the last test compares noisy colours with a slow recomputation of the rule. In
 * the unknown map 0 marks a free pixel and 255 a fixed one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "DoubleLaplacian.h"
#include "EngineFixture.h"
#include "LaplacianMattingOptimize.h"

namespace {

// Reaches the weight table, which the relaxation keeps to itself.
class LaplacianProbe : public CLaplasianMattingOptimize {
public:
    // Prepares the weights without relaxing anything. It needs no algorithm thread, so tests may
    // call it outside a ScopedHelpers scope. Call it before Weights, FreeCount or Pass.
    bool Build(LAPLACIAN_PARAM* param)
    {
        m_pParam = param;
        TakeParam();
        return BuildWeights();
    }
    // The index counts free pixels in row order, not image positions. The reference is writable,
    // so a test can replace the weights between Build and Pass.
    L_MAT& Weights(int64_t i) { return m_pWeights[i]; }
    int64_t FreeCount() const { return m_nFree; }
    // One pass over every row on the calling thread.
    void Pass()
    {
        // The snapshot is taken again on each call, so a second Pass starts from the alpha the
        // first one left.
        m_chPrev.DuplicateFrom(m_param.pAlpha);
        ALGORITHM_TASK task;
        task.nSrcTo = task.nDstTo = int(m_param.pAlpha->m_nHeight);
        DoProcess(&task);
    }
};

// Starts with every pixel fixed and alpha 0; tests then open single pixels with Free. The
// parameter block points at this object's own members, so a copied Fixture would still refer to
// the original's images. The window choice is left at its default, which the tests below expect to
// be the 5 x 5 neighbourhood.
struct Fixture {
    CQuorinImage16 ref;
    CChannel16 alpha;
    CChannel8 unknown;
    LAPLACIAN_PARAM param;

    Fixture(unsigned w, unsigned h, uint16_t grey = 30000)
    {
        ref.Create(w, h);
        for (unsigned i = 0; i < w * h; ++i)
            ref.GetBuffer()[i] = CPixel16{grey, grey, grey, 65535};
        alpha.Create(w, h);
        std::memset(alpha.GetBuffer(), 0, size_t(w) * h * 2);
        unknown.Create(w, h);
        std::memset(unknown.GetBuffer(), 255, size_t(w) * h);
        param.pRefImage = &ref;
        param.pAlpha = &alpha;
        param.pchUnknown = &unknown;
        param.nPasses = 1;
    }
    void Free(unsigned x, unsigned y) { unknown.GetRow(y)[x] = 0; }
};

// Windows of a flat reference shared by a pixel and its neighbour at (dx, dy).
int SharedWindows(int dx, int dy)
{
    // Windows are 3 x 3, so two pixels dx columns apart share 3 - |dx| window columns, and
    // likewise for rows. Offset (2, 1) gives 1 * 2 = 2 windows. Valid only for offsets up to 2 in
    // each direction.
    return (3 - std::abs(dx)) * (3 - std::abs(dy));
}

}  // namespace

TEST(LaplacianTest, FlatReferenceWeighsNeighboursBySharedWindows)
{
    // With the free pixel at (4, 4), the windows concerned cover only columns and rows 2 to 6, so
    // no image edge alters the counts.
    Fixture f(9, 9);
    f.Free(4, 4);
    LaplacianProbe probe;
    ASSERT_TRUE(probe.Build(&f.param));
    ASSERT_EQ(probe.FreeCount(), 1);
    const L_MAT& w = probe.Weights(0);
    // Each shared window contributes -1/9: one window -110, two -221, three
    // -332, four -443, six -666 (x 1000, + 0.5, truncated toward zero).
    const int expected[10] = {0, -110, -221, -332, -443, 0, -666};
    // The table is indexed by window count. Products of 1, 2 and 3 never give 5, hence the 0
    // there, and 9 occurs only for the pixel itself, which the loop skips.
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            EXPECT_EQ(w.w[(dy + 2) * 5 + dx + 2], expected[SharedWindows(dx, dy)]) << dx << "," << dy;
            sum += w.w[(dy + 2) * 5 + dx + 2];
        }
    // The centre balances the rounded neighbour weights: 4 * 666 + 4 * 443 + 4 * 332 + 8 * 221 + 4
    // * 110 = 7972.
    EXPECT_EQ(w.w[12], -sum);
}

TEST(LaplacianTest, SmallWindowIsThePlainMeanOfTheEightNeighbours)
{
    Fixture f(7, 7);
    f.param.bSmallWindow = 1;
    f.Free(3, 3);
    // The last value is 8003 so that the mean is not whole: the total is 36003, an eighth of it is
    // 4500.375, and the integer form (110 * 36003 + 440) / 880 gives 4500.
    const uint16_t around[8] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8003};
    int k = 0, total = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                f.alpha.GetRow(3 + dy)[3 + dx] = around[k];
                total += around[k++];
            }
    // The outer ring weighs nothing even when it holds alpha.
    f.alpha.GetRow(1)[1] = 65535;

    LaplacianProbe probe;
    ASSERT_TRUE(probe.Build(&f.param));
    const L_MAT& w = probe.Weights(0);
    for (int i = 0; i < 25; ++i) {
        const int dx = i % 5 - 2, dy = i / 5 - 2;
        if (std::abs(dx) == 2 || std::abs(dy) == 2) {
            EXPECT_EQ(w.w[i], 0);
        } else if (i != 12) {
            EXPECT_EQ(w.w[i], -110);
        }
    }
    CLaplasianMattingOptimize laplacian;
    laplacian.m_pParam = &f.param;
    // DoAlgorithm refuses to run its passes without an algorithm thread, which this scope
    // supplies.
    ScopedHelpers helpers(1);
    ASSERT_TRUE(laplacian.DoAlgorithm());
    // (T + S/2) / S with S = -880: the rounded mean.
    EXPECT_EQ(f.alpha.GetRow(3)[3], (110 * total + 440) / 880);
}

TEST(LaplacianTest, FiveByFivePassFollowsTheWeights)
{
    // One lit neighbour at a time: the new alpha is w_q * 65535 / S, rounded.
    const int offsets[][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {-1, -2}};
    // Becomes -7972, the sum of the 24 neighbour weights. Numerator and sum are both negative, so
    // adding s / 2 moves the quotient away from zero and rounds it.
    int s = 0;
    const int weight[10] = {0, -110, -221, -332, -443, 0, -666};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (dx || dy)
                s += weight[SharedWindows(dx, dy)];
        }
    for (const auto& o : offsets) {
        Fixture f(9, 9);
        f.Free(4, 4);
        f.alpha.GetRow(4 + o[1])[4 + o[0]] = 65535;
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &f.param;
        ScopedHelpers helpers(1);
        ASSERT_TRUE(laplacian.DoAlgorithm());
        // For offset (1, 0) this is -666 * 65535 = -43646310. Adding -3986 and dividing by -7972
        // gives 5475; without the half it would truncate to 5474. The 64-bit type keeps the
        // product clear of int limits.
        const int64_t t = int64_t(weight[SharedWindows(o[0], o[1])]) * 65535;
        EXPECT_EQ(f.alpha.GetRow(4)[4], (t + s / 2) / s) << o[0] << "," << o[1];
    }
}

TEST(LaplacianTest, NearlyCancellingWeightsKeepTheAlpha)
{
    Fixture f(9, 9);
    f.Free(4, 4);
    f.alpha.GetRow(4)[4] = 1234;
    f.alpha.GetRow(4)[5] = 60000;
    LaplacianProbe probe;
    ASSERT_TRUE(probe.Build(&f.param));
    L_MAT& w = probe.Weights(0);
    // Clears the built weights, centre included, so that only the two neighbours set below count:
    // entry 13 is the right one, holding 60000, and entry 11 the left one, holding 0.
    std::memset(w.w, 0, sizeof w.w);
    // |S| = 10 is not above A / 10 = 21: left as it was.
    w.w[13] = 100;
    w.w[11] = -110;
    probe.Pass();
    EXPECT_EQ(f.alpha.GetRow(4)[4], 1234);
    // |S| = 30 is: relaxed (and clamped at 0).
    w.w[11] = -130;
    // Now A / 10 is 23, so the sum of -30 passes the test. The quotient is 100 * 60000 / -30 =
    // -200000, which ends as 0.
    probe.Pass();
    EXPECT_EQ(f.alpha.GetRow(4)[4], 0);
}

TEST(LaplacianTest, RefusesWhatItCannotRelax)
{
    {
        // This block must stay ahead of the ScopedHelpers below, or a thread would exist. The 777
        // makes a pass visible: with weight -443 it would turn the free pixel into 43 instead of
        // 0.
        Fixture f(8, 8);  // no algorithm thread for the passes
        f.Free(3, 3);
        f.alpha.GetRow(2)[2] = 777;
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &f.param;
        EXPECT_FALSE(laplacian.DoAlgorithm());
        EXPECT_EQ(f.alpha.GetRow(3)[3], 0);
    }
    // Lives to the end of the test, so the refusals below come from the parameters and not from a
    // missing thread.
    ScopedHelpers helpers(1);
    {
        Fixture f(8, 8);  // nothing free
        f.alpha.GetRow(2)[2] = 777;
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &f.param;
        EXPECT_FALSE(laplacian.DoAlgorithm());
        EXPECT_EQ(f.alpha.GetRow(2)[2], 777);
        CDoubleLaplacian dbl;
        dbl.m_pParam = &f.param;
        EXPECT_FALSE(dbl.DoAlgorithm());
    }
    {
        Fixture f(8, 8);
        f.Free(3, 3);
        f.param.pRefImage = nullptr;  // no reference
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &f.param;
        EXPECT_FALSE(laplacian.DoAlgorithm());
    }
    {
        Fixture f(8, 8);
        f.Free(3, 3);
        CQuorinImage16 smaller;
        smaller.Create(7, 8);
        f.param.pRefImage = &smaller;  // reference of another size
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &f.param;
        EXPECT_FALSE(laplacian.DoAlgorithm());
    }
    {
        Fixture f(8, 8);
        // Zero passes succeed although the same fixture with one pass is refused above, so the
        // pass count takes precedence over the lack of free pixels.
        f.param.nPasses = 0;  // nothing to do, even with nothing free
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &f.param;
        EXPECT_TRUE(laplacian.DoAlgorithm());
    }
}

TEST(LaplacianTest, DoubleFormKeepsFractionsAndWritesBackUnchangedWithoutPasses)
{
    Fixture f(7, 7);
    f.param.bSmallWindow = 1;
    f.param.nPasses = 0;
    // The two free pixels are neighbours, so each one's result feeds the other in the next pass.
    // The lit pixel at (4, 2) touches both.
    f.Free(3, 3);
    f.Free(4, 3);
    f.alpha.GetRow(3)[3] = 500;
    f.alpha.GetRow(2)[4] = 65535;
    CDoubleLaplacian dbl;
    dbl.m_pParam = &f.param;
    ASSERT_TRUE(dbl.DoAlgorithm());
    EXPECT_EQ(f.alpha.GetRow(3)[3], 500);
    EXPECT_EQ(f.alpha.GetRow(3)[4], 0);

    // Two passes: first (3,3) = 65535/8 and (4,3) = (65535+500)/8; then
    // (3,3) = (65535 + 8254.375)/8 in doubles, truncated only at the end.
    f.param.nPasses = 2;
    // Starts from the same alpha, since the run without passes changed nothing. The results are
    // 9223.67 and 9215.86, stored as 9223 and 9215, where rounding would give 9224 and 9216. Pixel
    // (4, 3) uses the first-pass value 8191.875 of its neighbour, not the one just computed in the
    // second pass.
    CDoubleLaplacian twice;
    twice.m_pParam = &f.param;
    ASSERT_TRUE(twice.DoAlgorithm());
    EXPECT_EQ(f.alpha.GetRow(3)[3], uint16_t((65535 + (65535 + 500) / 8.0) / 8));
    EXPECT_EQ(f.alpha.GetRow(3)[4], uint16_t((65535 + 65535 / 8.0) / 8));
}

TEST(LaplacianTest, SameResultWithAnyNumberOfHelpers)
{
    // Large enough to be cut into row tasks.
    const unsigned w = 1200, h = 800;
    CQuorinImage16 ref;
    FillRandom(ref, w, h, 5);
    // Smooth the noise a little so the weights vary in both signs.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            CPixel16& p = ref.GetRow(y)[x];
            // The largest sum is 16383 + 1199 * 40 = 64343, so the ramp never wraps in 16 bits;
            // green stays below that too.
            p.r = uint16_t((p.r >> 2) + (x * 40));
            p.g = uint16_t((p.g >> 3) + (y * 60));
        }
    std::mt19937 rng(9);
    CChannel16 start;
    CChannel8 unknown;
    start.Create(w, h);
    unknown.Create(w, h);
    for (unsigned i = 0; i < w * h; ++i) {
        start.GetBuffer()[i] = uint16_t(rng());
        unknown.GetBuffer()[i] = rng() % 5 < 2 ? 0 : 255;
    }
    std::vector<uint16_t> results[3];
    const int helpers[3] = {0, 1, 8};
    for (int k = 0; k < 3; ++k) {
        ScopedHelpers scoped(helpers[k]);
        CChannel16 alpha;
        // Each run gets its own copy of the starting alpha, because the solver overwrites it.
        alpha.DuplicateFrom(&start);
        LAPLACIAN_PARAM param;
        param.pRefImage = &ref;
        param.pAlpha = &alpha;
        param.pchUnknown = &unknown;
        param.nPasses = 3;
        CLaplasianMattingOptimize laplacian;
        laplacian.m_pParam = &param;
        ASSERT_TRUE(laplacian.DoAlgorithm());
        results[k].assign(alpha.GetBuffer(), alpha.GetBuffer() + w * h);
    }
    // Without this, a solver that changed nothing would pass the two comparisons below.
    EXPECT_NE(results[0], std::vector<uint16_t>(start.GetBuffer(), start.GetBuffer() + w * h));
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1], results[2]);
}

namespace {

// The colour weights as the plain rule reads: statistics of every window
// (edges clamped), then for each neighbour the terms of every window that
// holds both pixels, in the windows' row order.
void PlainWeights(const CQuorinImage16& ref, int x, int y, bool small, int16_t out[25])
{
    const int w = int(ref.m_nWidth), h = int(ref.m_nHeight);
    const auto comp = [](const CPixel16& p, int c) { return c == 0 ? p.b : (c == 1 ? p.g : p.r); };
    const auto stats = [&](int kx, int ky, int& c, int& m, int64_t& s) {
        int v[3][9], n = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i, ++n) {
                // Positions outside the image repeat the nearest edge pixel, so a window always
                // has nine samples.
                const CPixel16& p = ref.GetRow(std::clamp(ky + j, 0, h - 1))[std::clamp(kx + i, 0, w - 1)];
                for (int cc = 0; cc < 3; ++cc)
                    v[cc][n] = comp(p, cc);
            }
        int range[3], sum[3];
        for (int cc = 0; cc < 3; ++cc) {
            range[cc] = *std::max_element(v[cc], v[cc] + 9) - *std::min_element(v[cc], v[cc] + 9);
            sum[cc] = 0;
            for (int k = 0; k < 9; ++k)
                sum[cc] += v[cc][k];
        }
        // Picks the channel with the widest range. Red wins ties with either other channel, and
        // green must exceed blue strictly, so equal ranges always resolve the same way.
        c = range[2] >= range[1] && range[2] >= range[0] ? 2 : (range[1] > range[0] ? 1 : 0);
        m = sum[c] / 9;
        double sq = 0;
        for (int k = 0; k < 9; ++k)
            sq += double(v[c][k] - m) * (v[c][k] - m);
        // Rounds the deviation down to a multiple of 4: 47.1 becomes 47, then 11, and s is 44. The
        // mask changes nothing here, as the deviation of 16-bit values stays below 32768 and a
        // quarter of it below 8192.
        const int dev = (int(std::sqrt(sq / 9)) / 4) & 0x3FFF;
        s = 4 * int64_t(dev);
    };
    const CPixel16& p = ref.GetRow(y)[x];
    const int reach = small ? 1 : 2;
    int centre = 0;
    for (int i = 0; i < 25; ++i)
        out[i] = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int qx = x + dx, qy = y + dy;
            if ((!dx && !dy) || qx < 0 || qy < 0 || qx >= w || qy >= h)
                continue;
            const CPixel16& q = ref.GetRow(qy)[qx];
            double sum = 0;
            // These bounds are the centres of the windows holding both pixels. Two columns apart
            // leaves one centre column, one apart leaves two. Centres outside the image are
            // dropped by the loops, so at the corner (0, 0) the neighbour (1, 0) shares 4 windows
            // instead of 6. The small form uses only the window centred on the pixel.
            const int ky0 = small ? y : std::max(y, qy) - 1, ky1 = small ? y : std::min(y, qy) + 1;
            const int kx0 = small ? x : std::max(x, qx) - 1, kx1 = small ? x : std::min(x, qx) + 1;
            for (int ky = std::max(ky0, 0); ky <= std::min(ky1, h - 1); ++ky)
                for (int kx = std::max(kx0, 0); kx <= std::min(kx1, w - 1); ++kx) {
                    int c, m;
                    int64_t s;
                    stats(kx, ky, c, m, s);
                    // Widened before multiplying, since two 16-bit differences can exceed int.
                    const int64_t prod = int64_t(comp(p, c) - m) * (comp(q, c) - m);
                    // Pixels on opposite sides of the mean can get a positive weight. If they lie
                    // 100 above and 100 below it and the other seven on it, s is 44 and the term
                    // is -(-10000 / 2936 + 1) / 9, about 0.267. The 1000 keeps the divisor above
                    // zero in flat windows.
                    sum += -(double(prod) / double(s * s + 1000) + 1) / 9;
                }
            const int16_t v = int16_t(int(sum * 1000 + 0.5));
            out[(dy + 2) * 5 + dx + 2] = v;
            // Subtracts the rounded value, not the exact sum, so the centre matches the stored
            // weights.
            centre -= v;
        }
    out[12] = int16_t(centre);
}

}  // namespace

TEST(LaplacianTest, ColourWeightsFollowTheWindowStatistics)
{
    for (int small = 0; small < 2; ++small) {
        Fixture f(9, 7);
        f.param.bSmallWindow = uint8_t(small);
        // Smooth ramps with noise, so that every channel can dominate and
        // deviations run from 0 to large.
        std::mt19937 rng(7 + small);
        for (unsigned y = 0; y < 7; ++y)
            for (unsigned x = 0; x < 9; ++x) {
                CPixel16& p = f.ref.GetRow(y)[x];
                // Inside this corner no channel spans more than 49, so s is at most 24 and its
                // square, 576, stays below the constant 1000.
                const bool quiet = x < 3 && y < 3;  // deviations near 0: the 1000 counts
                p.b = uint16_t(quiet ? 100 + rng() % 30 : x * 7000 + rng() % 300);
                p.g = uint16_t(quiet ? 200 + rng() % 50 : y * 9000 + rng() % 2000);
                p.r = uint16_t(x >= 5 ? rng() % 65536 : 300 + rng() % (x * 10 + 1));
                if (x == 8)
                    p = CPixel16{5000, 5000, 5000, 65535};
            }
        // Covers two corners, the flat right-hand column, the quiet area and pixels one step from
        // an edge; only (4, 3) has its whole 5 x 5 neighbourhood inside the image.
        const int freeAt[][2] = {{0, 0}, {1, 1}, {4, 3}, {8, 6}, {1, 5}, {7, 1}, {8, 3}};
        for (const auto& at : freeAt)
            f.Free(at[0], at[1]);
        LaplacianProbe probe;
        ASSERT_TRUE(probe.Build(&f.param));
        // Weights are stored in row order of the free pixels.
        int64_t index = 0;
        for (unsigned y = 0; y < 7; ++y)
            for (unsigned x = 0; x < 9; ++x) {
                if (f.unknown.GetRow(y)[x] == 255)
                    continue;
                int16_t expected[25];
                PlainWeights(f.ref, int(x), int(y), small != 0, expected);
                const L_MAT& w = probe.Weights(index++);
                for (int i = 0; i < 25; ++i)
                    EXPECT_EQ(w.w[i], expected[i]) << small << " " << x << "," << y << " " << i;
            }
    }
}
