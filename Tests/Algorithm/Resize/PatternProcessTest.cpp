/*
 * Checks convolution with small integer kernels against a slow reference. DirectSum works out one
 * sample from the definition and Limit brings it into the sample range; the first test compares
 * that with the 16-bit image, 8-bit image and single-plane forms of Apply. The later tests use
 * values worked by hand for constant images, clamping and refusals. SetPattern has to accept a
 * kernel before Apply can succeed, and that kernel then serves several Apply calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "Channel16.h"
#include "../EngineFixture.h"
#include "PatternProcess.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

struct Kernel {
    int w, h, ax, ay, divisor;
    // Row by row, w * h entries: cell (kx, ky) is weights[ky * w + kx]. In the 4 x 3 kernel below,
    // cell (1, 2) is entry 9, the value 1.
    std::vector<int> weights;
};

// The convolution written out for one sample, position by position: the
// kernel cell (kx, ky) reads the source at (x - ax + kx, y - ay + ky), moved
// onto the nearest edge pixel when outside.
int64_t DirectSum(const Kernel& k, int W, int H, int x, int y, const std::function<int(int, int)>& sample)
{
    int64_t sum = 0;
    for (int ky = 0; ky < k.h; ++ky)
        for (int kx = 0; kx < k.w; ++kx) {
            // With ax = 3, x = 0 and kx = 0 give column -3, which becomes 0. On a one-pixel-wide
            // image W - 1 is 0, so every cell reads column 0.
            const int sx = std::min(std::max(x - k.ax + kx, 0), W - 1);
            const int sy = std::min(std::max(y - k.ay + ky, 0), H - 1);
            sum += int64_t(k.weights[size_t(ky * k.w + kx)]) * sample(sx, sy);
        }
    // Integer division drops the fraction: 17 / 9 gives 1. Negative sums round towards zero, which
    // makes no difference once Limit has turned them into 0.
    return sum / k.divisor;
}

int Limit(int64_t v, int hi)
{
    return int(std::min<int64_t>(std::max<int64_t>(v, 0), hi));
}

// Off-centre anchors, zero and negative weights, a kernel wider than some
// of the images: every sample must match the direct sum.
const std::vector<Kernel>& Kernels()
{
    // Static, because callers get a reference to it. In two kernels the weights add up to more
    // than the divisor, 14 over 7 and 4 over 3, so bright areas run into the upper limit: 60000 *
    // 4 / 3 = 80000 becomes 65535.
    static const std::vector<Kernel> k = {
        {3, 3, 1, 1, 9, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {4, 3, 3, 0, 7, {1, 0, 2, -1, 3, 0, 0, 1, 2, 1, 0, 5}},
        {1, 5, 0, 4, 3, {1, -2, 6, -2, 1}},
        {7, 1, 2, 0, 16, {1, 2, 3, 4, 3, 2, 1}},
        // Rows of zeros, and equal rows apart from each other.
        {3, 4, 1, 2, 8, {0, 0, 0, 1, 2, 1, 0, 0, 0, 1, 2, 1}},
        // Large weights: 16-bit sums beyond what single precision holds exactly.
        {3, 2, 1, 1, 1000, {300, -200, 500, 700, 0, -350}},
    };
    return k;
}

} // namespace

TEST(PatternProcess, MatchesTheDirectSumOnEveryForm)
{
    // Only 17 x 11 has, for each kernel, positions that need no clamping; on 1 x 1 all reads land
    // on the same pixel.
    const std::vector<std::pair<unsigned, unsigned>> sizes = {{1, 1}, {2, 5}, {3, 2}, {17, 11}};
    for (const Kernel& k : Kernels()) {
        CPatternProcess p;
        ASSERT_TRUE(p.SetPattern(k.weights.data(), k.divisor, k.w, k.h, k.ax, k.ay));
        for (auto [W, H] : sizes) {
            SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " kernel on " << W << "x" << H);
            CQuorinImage16 src, dst;
            FillRandom(src, W, H, W * 31 + H);
            ASSERT_TRUE(p.Apply(&src, &dst, 0, -1));
            CQuorinImage8 src8, dst8;
            ASSERT_TRUE(src8.Create(W, H));
            ASSERT_TRUE(dst8.Create(W, H));
            for (uint32_t i = 0; i < src8.m_nTotalPixel; ++i) {
                const CPixel16& s = src.GetBuffer()[i];
                src8.GetBuffer()[i] = {uint8_t(s.b >> 8), uint8_t(s.g >> 8), uint8_t(s.r >> 8), uint8_t(s.a >> 8)};
                dst8.GetBuffer()[i] = {0, 0, 0, 77};
            }
            ASSERT_TRUE(p.Apply(&src8, &dst8, 0, -1));
            CChannel16 plane, planeOut;
            // Channel 1 is the green word, which is why planeOut is compared with w16(1) below.
            ASSERT_TRUE(plane.DuplicateFrom(&src, 1));
            ASSERT_TRUE(planeOut.Create(W, H));
            ASSERT_TRUE(p.Apply(&plane, &planeOut));

            for (int y = 0; y < int(H); ++y)
                for (int x = 0; x < int(W); ++x) {
                    const CPixel16& o = dst.GetRow(unsigned(y))[x];
                    // Treats a pixel as consecutive 16-bit words, c = 0, 1, 2 for blue, green and
                    // red. Clamping comes after the division, not before.
                    const auto w16 = [&](int c) {
                        return Limit(DirectSum(k, int(W), int(H), x, y,
                                               [&](int sx, int sy) {
                                                   return int(reinterpret_cast<const uint16_t*>(
                                                       src.GetRow(unsigned(sy)) + sx)[c]);
                                               }),
                                     65535);
                    };
                    ASSERT_EQ(o.b, w16(0)) << x << "," << y;
                    ASSERT_EQ(o.g, w16(1));
                    ASSERT_EQ(o.r, w16(2));
                    ASSERT_EQ(o.a, src.GetRow(unsigned(y))[x].a);
                    ASSERT_EQ(planeOut.GetRow(unsigned(y))[x], w16(1));

                    const CPixel8& o8 = dst8.GetRow(unsigned(y))[x];
                    const int g8 = Limit(DirectSum(k, int(W), int(H), x, y,
                                                   [&](int sx, int sy) { return int(src8.GetRow(unsigned(sy))[sx].g); }),
                                         255);
                    ASSERT_EQ(o8.g, g8);
                    ASSERT_EQ(o8.a, 77) << "the 8-bit form leaves the destination's alpha";
                }
        }
    }
}

TEST(PatternProcess, BoxKernelKeepsAConstantImageBordersIncluded)
{
    // Nine weights of 1 over divisor 9 return a constant exactly: 9 * 65535 / 9 = 65535. At the
    // borders this holds because outside reads repeat the edge pixel; with zeros outside, a corner
    // of 1234 would become 4 * 1234 / 9 = 548.
    const int box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    CPatternProcess p;
    ASSERT_TRUE(p.SetPattern(box, 9, 3, 3, 1, 1));
    CQuorinImage16 img;
    ASSERT_TRUE(img.Create(6, 4));
    std::fill(img.GetBuffer(), img.GetBuffer() + img.m_nTotalPixel, CPixel16{1234, 40000, 65535, 9});
    // In place: the source is the destination.
    ASSERT_TRUE(p.Apply(&img, &img, 0, -1));
    for (uint32_t i = 0; i < img.m_nTotalPixel; ++i) {
        const CPixel16& q = img.GetBuffer()[i];
        EXPECT_EQ(q.b, 1234);
        EXPECT_EQ(q.g, 40000);
        EXPECT_EQ(q.r, 65535);
        EXPECT_EQ(q.a, 9);
    }
}

TEST(PatternProcess, NegativeCentreClampsToTheSampleRange)
{
    // 2 * neighbours - 7 * centre: a dark dot among bright pixels overflows,
    // a bright dot among dark ones goes below zero.
    const int k[9] = {0, 2, 0, 2, -7, 2, 0, 2, 0};
    CPatternProcess p;
    ASSERT_TRUE(p.SetPattern(k, 1, 3, 3, 1, 1));
    CChannel16 c, out;
    ASSERT_TRUE(c.Create(3, 3));
    ASSERT_TRUE(out.Create(3, 3));
    std::fill(c.GetBuffer(), c.GetBuffer() + 9, uint16_t(60000));
    // The four neighbours give 2 * 4 * 60000 = 480000 and the centre takes nothing away, so the
    // result is held at 65535.
    c.GetRow(1)[1] = 0;
    ASSERT_TRUE(p.Apply(&c, &out));
    EXPECT_EQ(out.GetRow(1)[1], 65535);
    std::fill(c.GetBuffer(), c.GetBuffer() + 9, uint16_t(10));
    // 2 * 4 * 10 - 7 * 50000 = -349920, held at 0.
    c.GetRow(1)[1] = 50000;
    ASSERT_TRUE(p.Apply(&c, &out));
    EXPECT_EQ(out.GetRow(1)[1], 0);
}

TEST(PatternProcess, RefusesKernelsItCannotApply)
{
    const int k[4] = {1, 1, 1, 1};
    CPatternProcess p;
    // Anchors count from 0, so a kernel of width 2 has the valid columns 0 and 1.
    EXPECT_FALSE(p.SetPattern(k, 4, 2, 2, 2, 0)) << "anchor column outside";
    EXPECT_FALSE(p.SetPattern(k, 4, 2, 2, 0, -1)) << "anchor row outside";
    EXPECT_FALSE(p.SetPattern(k, 0, 2, 2, 0, 0)) << "divisor 0";
    EXPECT_FALSE(p.SetPattern(nullptr, 4, 2, 2, 0, 0));
    CChannel16 c, out;
    ASSERT_TRUE(c.Create(2, 2));
    ASSERT_TRUE(out.Create(2, 2));
    // This also shows that the four refused calls above left no usable kernel behind.
    EXPECT_FALSE(p.Apply(&c, &out)) << "no kernel set";
    ASSERT_TRUE(p.SetPattern(k, 4, 2, 2, 0, 0));
    ASSERT_TRUE(out.Create(3, 2));
    EXPECT_FALSE(p.Apply(&c, &out)) << "sizes differ";
    // dst starts empty, yet equals img after the refused call: a false result does not mean that
    // the destination was left alone.
    CQuorinImage16 img, dst;
    FillRandom(img, 3, 3, 5);
    EXPECT_FALSE(p.Apply(&img, &dst, 0, 2)) << "a single channel is not supported";
    EXPECT_TRUE(SameBytes(img, dst)) << "and leaves the copy";
}
