/*
 * Compares the blur, sample by sample, with a slow reference in plain integer arithmetic. RefBlur
 * picks a path by radius: a copy, RefDirect, or reduce, RefDirect and enlarge; RefDirect runs
 * RefLine over rows and then columns with the weights of RefKernel. ToPlane brings images and
 * masks into one form, so a single reference serves them all. The comparison is exact, which makes
 * the truncating divisions of the reference part of the expected result. Other tests pin fixed
 * numbers, tiny pictures, helper counts and refusals, and hold the band blur against the
 * whole-picture blur.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Channel8.h"
#include "EngineFixture.h"
#include "GaussBlur.h"
#include "QuorinImage8.h"

namespace {

// A plain planar image of C-sample pixels, for the reference blur below.
struct Plane {
    int w = 0, h = 0, c = 0;
    std::vector<int> v;
    // Samples of a pixel lie side by side: with w = 10 and c = 4, sample 2 of pixel (3, 1) is at
    // (10 + 3) * 4 + 2 = 54. The range is not checked.
    int& at(int x, int y, int k) { return v[size_t((y * w + x) * c + k)]; }
};

// The blur written out step by step, as slowly and plainly as possible.
std::vector<int> RefKernel(double r, int& n)
{
    // Half of a symmetric kernel: w[i] is the weight at distance i, and n ends as the first
    // distance whose weight truncates to 0, or 16. For r = 1 the raw weights are 1024, 621, 138,
    // 11 and 0, so n = 4. raw counts both sides, 1024 + 2 * 770 = 2564, and rescaling gives 1024 *
    // 2048 / 2564 = 817, then 496, 110 and 8.
    std::vector<int> w(16, 0);
    long raw = 0;
    n = 16;
    for (int i = 0; i < 16; ++i) {
        w[size_t(i)] = int(1024 * std::pow(2.7188282, -(i * i) / (2 * r * r)));
        raw += i == 0 ? w[0] : 2 * w[size_t(i)];
        if (w[size_t(i)] == 0) {
            n = i;
            break;
        }
    }
    for (int i = 0; i < n; ++i)
        w[size_t(i)] = int(long(w[size_t(i)]) * 2048 / raw);
    return w;
}

void RefLine(std::vector<int>& line, const std::vector<int>& w, int n)
{
    const int L = int(line.size());
    // A second line takes the results because later positions still need the unblurred samples.
    std::vector<int> out(line.size());
    for (int i = 0; i < L; ++i) {
        long sum = 0, wsum = 0;
        // The window is cut at the ends of the line and the divisor shrinks with it: for r = 1 the
        // first sample of a long line is divided by 817 + 496 + 110 + 8 = 1431, an inner one by
        // 2045. The centre weight is in every window, so the divisor is not 0.
        for (int k = std::max(0, i - n + 1); k <= std::min(L, i + n) - 1; ++k) {
            sum += long(w[size_t(std::abs(k - i))]) * line[size_t(k)];
            wsum += w[size_t(std::abs(k - i))];
        }
        out[size_t(i)] = int(sum / wsum);
    }
    line = out;
}

Plane RefDirect(Plane p, double r)
{
    // p is a copy, so the caller's plane stays intact. The columns work on the truncated row
    // results, so swapping the two passes could change the last digit.
    int n;
    const std::vector<int> w = RefKernel(r, n);
    for (int k = 0; k < p.c; ++k) {
        for (int y = 0; y < p.h; ++y) {
            std::vector<int> line(size_t(p.w));
            for (int x = 0; x < p.w; ++x)
                line[size_t(x)] = p.at(x, y, k);
            RefLine(line, w, n);
            for (int x = 0; x < p.w; ++x)
                p.at(x, y, k) = line[size_t(x)];
        }
        for (int x = 0; x < p.w; ++x) {
            std::vector<int> column(size_t(p.h));
            for (int y = 0; y < p.h; ++y)
                column[size_t(y)] = p.at(x, y, k);
            RefLine(column, w, n);
            for (int y = 0; y < p.h; ++y)
                p.at(x, y, k) = column[size_t(y)];
        }
    }
    return p;
}

// Reduce, blur and enlarge (images); for radii up to 2.5 the direct blur.
Plane RefBlur(const Plane& src, double x)
{
    if (x < 0.1)
        return src;
    if (x <= 2.5)
        return RefDirect(src, x);
    // The smallest divisor from 2 up that brings the radius to 2.5 or less: 2.5001 gives 2, 10
    // gives 4.
    int s = 2;
    while (x / s > 2.5)
        ++s;
    Plane small;
    // Sizes round down, so left-over columns and rows do not enter the means: 37 x 23 at s = 4
    // becomes 9 x 5. The source must measure at least s both ways, or the reduced plane is empty
    // and the clamps below yield -1.
    small.w = src.w / s;
    small.h = src.h / s;
    small.c = src.c;
    small.v.resize(size_t(small.w * small.h * small.c));
    for (int y = 0; y < small.h; ++y)
        for (int xx = 0; xx < small.w; ++xx)
            for (int k = 0; k < src.c; ++k) {
                long sum = 0;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        sum += const_cast<Plane&>(src).at(xx * s + dx, y * s + dy, k);
                small.at(xx, y, k) = int(sum / (s * s));
            }
    small = RefDirect(small, x / s);
    Plane out = src;
    for (int Y = 0; Y < src.h; ++Y)
        for (int X = 0; X < src.w; ++X) {
            // Left-over pixels use the last reduced cell, which is also its own neighbour: at s =
            // 4 with 9 cells, X = 36 asks for cell 9 and gets 8.
            const int cx = std::min(X / s, small.w - 1), cy = std::min(Y / s, small.h - 1);
            const int cx2 = std::min(cx + 1, small.w - 1), cy2 = std::min(cy + 1, small.h - 1);
            const int fx = X % s, fy = Y % s;
            for (int k = 0; k < src.c; ++k) {
                const int a = small.at(cx, cy, k), b = small.at(cx2, cy, k);
                const int c = small.at(cx, cy2, k), d = small.at(cx2, cy2, k);
                // The division comes after the product and truncates toward zero: with s = 2, fx =
                // 1 and a = 100, b = 103 gives 101 and b = 97 gives 99.
                const int top = a + fx * (b - a) / s;
                const int bottom = c + fx * (d - c) / s;
                out.at(X, Y, k) = top + fy * (bottom - top) / s;
            }
        }
    return out;
}

Plane ToPlane(const CQuorinImage16& image)
{
    Plane p;
    p.w = int(image.m_nWidth);
    p.h = int(image.m_nHeight);
    p.c = 4;
    const uint16_t* s = reinterpret_cast<const uint16_t*>(image.GetBuffer());
    p.v.assign(s, s + image.m_nTotalPixel * 4);
    return p;
}

Plane ToPlane(const CQuorinImage8& image)
{
    Plane p;
    p.w = int(image.m_nWidth);
    p.h = int(image.m_nHeight);
    p.c = 4;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(image.GetBuffer());
    p.v.assign(s, s + image.m_nTotalPixel * 4);
    return p;
}

Plane ToPlane(const CChannel8& mask)
{
    Plane p;
    p.w = int(mask.m_nWidth);
    p.h = int(mask.m_nHeight);
    p.c = 1;
    // The bytes are taken as w * h samples, so mask rows must follow each other without padding
    // for at() to find them.
    p.v.assign(mask.GetBuffer(), mask.GetBuffer() + mask.m_nbyteSize);
    return p;
}

// The 16-bit blur of src at radius gives the bytes of the step-by-step blur.
::testing::AssertionResult BlursLikeTheReference(CQuorinImage16& src, double radius)
{
    // A new blur for each call keeps one radius from leaning on state left by another.
    CGaussBlur blur;
    CQuorinImage16 dst;
    if (!blur.GaussBlur(&src, &dst, radius))
        return ::testing::AssertionFailure() << "radius " << radius << ": the blur failed";
    if (ToPlane(dst).v != RefBlur(ToPlane(src), radius).v)
        return ::testing::AssertionFailure() << "radius " << radius << ": other bytes than the reference";
    return ::testing::AssertionSuccess();
}

bool FillRandomMask(CChannel8& mask, unsigned w, unsigned h, uint32_t seed)
{
    if (!mask.Create(w, h))
        return false;
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < mask.m_nbyteSize; ++i)
        mask.GetBuffer()[i] = uint8_t(rng());
    return true;
}

void FillRandom8(CQuorinImage8& image, unsigned w, unsigned h, uint32_t seed)
{
    image.Create(w, h);
    std::mt19937 rng(seed);
    uint8_t* p = reinterpret_cast<uint8_t*>(image.GetBuffer());
    for (uint32_t i = 0; i < image.m_nTotalPixel * 4; ++i)
        p[i] = uint8_t(rng());
}

} // namespace

TEST(GaussBlur, KernelWeights)
{
    int32_t k[CGaussBlur::kMaxReach];
    ASSERT_EQ(CGaussBlur::MakeKernel(1.0, k), 4);
    EXPECT_EQ(std::vector<int>(k, k + 4), (std::vector<int>{817, 496, 110, 8}));
    // Reach 10 (19 taps); the tenth weight rescales to 0.
    ASSERT_EQ(CGaussBlur::MakeKernel(2.5, k), 10);
    EXPECT_EQ(std::vector<int>(k, k + 10), (std::vector<int>{327, 302, 237, 159, 90, 44, 18, 6, 1, 0}));
    // At distance 1 the weight is already below 1 and truncates to 0, so the centre alone carries
    // the full 2048.
    ASSERT_EQ(CGaussBlur::MakeKernel(0.1, k), 1);
    EXPECT_EQ(k[0], 2048);
}

TEST(GaussBlur, ScaleAndOverlap)
{
    const std::pair<double, int> scales[] = {{2.5, 1}, {2.5001, 2}, {2.6, 2}, {5, 2}, {10, 4}, {20, 8}, {50, 20}};
    for (const auto& [radius, s] : scales)
        EXPECT_EQ(CGaussBlur::ScaleForRadius(radius), s) << radius;
    CGaussBlur blur;
    // The pairs agree with (reach - 1) * scale + 1: radius 10 has scale 4 and reach 10, giving 9 *
    // 4 + 1 = 37.
    const std::pair<double, int> overlaps[] = {{1, 4}, {2, 8}, {2.5, 10}, {10, 37}};
    for (const auto& [radius, overlap] : overlaps)
        EXPECT_EQ(blur.DecideRadius(radius), overlap) << radius;
    // These members hold the values of the last call, so radius 10 must stay last in the list.
    EXPECT_EQ(blur.m_nScale, 4);
    EXPECT_DOUBLE_EQ(blur.m_dSmallRadius, 2.5);
}

TEST(GaussBlur, MatchesTheStepByStepBlur)
{
    ScopedHelpers helpers(3);
    CQuorinImage16 src;
    FillRandom(src, 37, 23, 11);
    // The radii cover the copy below 0.1, the one-tap kernel, the direct blur up to its limit and
    // reductions by 2 and 4.
    for (double radius : {0.05, 0.1, 0.5, 1.0, 2.5, 2.5001, 3.7, 10.0})
        EXPECT_TRUE(BlursLikeTheReference(src, radius));
    CQuorinImage8 src8;
    FillRandom8(src8, 29, 31, 5);
    // 1.3 is blurred directly; 6.0 is reduced by 3, as 6 / 2 is still above 2.5.
    for (double radius : {1.3, 6.0}) {
        CGaussBlur blur;
        CQuorinImage8 dst8;
        ASSERT_TRUE(blur.GaussBlur8(&src8, &dst8, radius));
        EXPECT_EQ(ToPlane(dst8).v, RefBlur(ToPlane(src8), radius).v) << "8-bit radius " << radius;
    }
    // Masks at full size; a tall one passes the 10,000-row column.
    CChannel8 mask, out;
    ASSERT_TRUE(FillRandomMask(mask, 3, 10500, 2));
    CGaussBlur blur;
    ASSERT_TRUE(blur.GaussBlurMask(&mask, &out, 2.0));
    EXPECT_EQ(ToPlane(out).v, RefDirect(ToPlane(mask), 2.0).v);
}

TEST(GaussBlur, TilesAndBandsGiveTheStepByStepBytes)
{
    // Wider than a column tile (512 pixels of four samples, 2048 of one) and
    // cut into many row bands: every seam between tiles and bands, and the
    // picture's edges, must give the plain blur's bytes.
    ScopedHelpers helpers(8);
    CQuorinImage16 src;
    // 1100 pixels make two full tiles and a rest of 76, so there are two seams and a narrow last
    // tile.
    FillRandom(src, 1100, 61, 21);
    for (double radius : {1.0, 2.0, 2.5})
        EXPECT_TRUE(BlursLikeTheReference(src, radius));
    CQuorinImage8 src8;
    FillRandom8(src8, 1300, 53, 22);
    CGaussBlur blur8;
    CQuorinImage8 dst8;
    ASSERT_TRUE(blur8.GaussBlur8(&src8, &dst8, 1.5));
    EXPECT_EQ(ToPlane(dst8).v, RefDirect(ToPlane(src8), 1.5).v);
    CChannel8 mask, out;
    // 4200 samples are two tiles of 2048 and a rest of 104.
    ASSERT_TRUE(FillRandomMask(mask, 4200, 37, 23));
    CGaussBlur blurMask;
    ASSERT_TRUE(blurMask.GaussBlurMask(&mask, &out, 2.5));
    EXPECT_EQ(ToPlane(out).v, RefDirect(ToPlane(mask), 2.5).v);
}

TEST(GaussBlur, ConstantStaysConstant)
{
    CQuorinImage16 src;
    ASSERT_TRUE(src.Create(41, 33));
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i)
        src.GetBuffer()[i] = {1000, 20000, 65535, 30000};
    // Dividing by the sum of the weights used returns a constant exactly, even at the edges.
    // Radius 7 adds the path reduced by 3, where 41 columns leave two over.
    for (double radius : {1.0, 2.5, 7.0}) {
        CGaussBlur blur;
        CQuorinImage16 dst;
        ASSERT_TRUE(blur.GaussBlur(&src, &dst, radius));
        for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
            const CPixel16 p = dst.GetBuffer()[i];
            ASSERT_TRUE(p.b == 1000 && p.g == 20000 && p.r == 65535 && p.a == 30000) << radius << " at " << i;
        }
    }
}

TEST(GaussBlur, ReducedSizeFillsTheLastColumnsFromTheLastReducedOne)
{
    // 10 x 9 at radius 5 (s = 2): column 9 and row 8 repeat what the last
    // reduced column and row give.
    CQuorinImage16 src;
    FillRandom(src, 10, 9, 4);
    CGaussBlur blur;
    CQuorinImage16 dst;
    ASSERT_TRUE(blur.GaussBlur(&src, &dst, 5.0));
    EXPECT_EQ(blur.m_nScale, 2);
    // Columns 8 and 9 both fall in reduced column 4, the last one, which has no right neighbour to
    // blend with.
    for (unsigned y = 0; y < 9; ++y)
        EXPECT_EQ(dst.GetRow(y)[9].g, dst.GetRow(y)[8].g);
}

TEST(GaussBlur, ImageSmallerThanTheReduction)
{
    // Radius 50 reduces by 20; a 3 x 3 image keeps one reduced pixel, the
    // mean, instead of reading outside an empty copy.
    CQuorinImage16 src;
    ASSERT_TRUE(src.Create(3, 3));
    for (uint32_t i = 0; i < 9; ++i)
        src.GetBuffer()[i] = {uint16_t(i * 100), 0, 0, 65535};
    CGaussBlur blur;
    CQuorinImage16 dst;
    ASSERT_TRUE(blur.GaussBlur(&src, &dst, 50.0));
    // The number is written out because RefBlur would get an empty reduced plane here: (0 + 100 +
    // ... + 800) / 9 = 400.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(dst.GetBuffer()[i].b, 400);
    CChannel8 mask, out;
    ASSERT_TRUE(mask.Create(2, 5));
    for (uint32_t i = 0; i < 10; ++i)
        mask.GetBuffer()[i] = uint8_t(i * 20);
    ASSERT_TRUE(blur.GaussBlurMask(&mask, &out, 50.0));
    // The mean 90, through the mask resampler's 255-based weights.
    EXPECT_EQ(out.GetBuffer()[0], 89);
    EXPECT_EQ(out.GetBuffer()[9], 89);
}

TEST(GaussBlur, SameBytesForAnyHelperCount)
{
    CQuorinImage16 src;
    FillRandom(src, 1100, 830, 9);
    for (double radius : {1.5, 10.0}) {
        CQuorinImage16 expected;
        // 0 must come first: its result is what the other counts are compared with.
        for (int helpers : {0, 1, 2, 8}) {
            ScopedHelpers pool(helpers);
            CGaussBlur blur;
            CQuorinImage16 dst;
            ASSERT_TRUE(blur.GaussBlur(&src, &dst, radius));
            if (helpers == 0)
                expected.DuplicateFrom(&dst);
            else
                EXPECT_TRUE(SameBytes(expected, dst)) << helpers << " helpers, radius " << radius;
        }
    }
}

TEST(GaussBlur, QueuedRunTakesTheRadiusParameter)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 20, 20, 8);
    CGaussBlur blur;
    blur.m_pSrcImage = &src;
    blur.m_pDstImage = &dst;
    EXPECT_FALSE(blur.DoAlgorithm()) << "no parameter";
    double radius = 1.0;
    // The parameter is the address of a double, which must stay alive until DoAlgorithm returns.
    blur.m_pParam = &radius;
    ASSERT_TRUE(blur.DoAlgorithm());
    EXPECT_EQ(ToPlane(dst).v, RefDirect(ToPlane(src), 1.0).v);
    EXPECT_FALSE(blur.GaussBlur(&src, &src, 1.0)) << "source and destination must differ";
}

TEST(GaussBlur, BandOfRowsMatchesTheWholeBlur)
{
    // A task block: image rows from - margin .. to + margin, rows beyond the
    // image filled with something the band blur must not use.
    CQuorinImage16 src;
    FillRandom(src, 23, 157, 12);
    const int H = int(src.m_nHeight);
    const int W = int(src.m_nWidth);
    struct Band {
        int from, to;
    };
    // The bands touch the top, the bottom, both or neither, and some are a single row high.
    const Band bands[] = {{0, 1}, {0, 40}, {37, 38}, {50, 91}, {120, 157}, {156, 157}, {0, 157}};
    for (double radius : {0.05, 0.6, 2.5, 3.1, 9.7, 40.0}) {
        CGaussBlur whole;
        CQuorinImage16 expected;
        ASSERT_TRUE(whole.GaussBlur(&src, &expected, radius));
        const int margin = CGaussBlur::BandMargin(radius);
        for (const Band& band : bands) {
            // first is negative for bands near the top, and the block can also run past row H;
            // passing first and H tells the blur which of its rows are real.
            const int first = band.from - margin;
            const int rows = band.to + margin - first;
            CQuorinImage16 block;
            ASSERT_TRUE(block.Create(unsigned(W), unsigned(rows)));
            for (int j = 0; j < rows; ++j) {
                const int y = first + j;
                CPixel16* out = block.GetRow(unsigned(j));
                for (int x = 0; x < W; ++x)
                    out[x] = (y >= 0 && y < H) ? src.GetRow(unsigned(y))[x] : CPixel16{65535, 0, 65535, 0};
            }
            // Starts at -1 so that the check below shows it was set. It is the picture row held by
            // row 0 of the result, so picture row y is found at y - a.
            int a = -1;
            CGaussBlur blur;
            CQuorinImage16 blurred;
            ASSERT_TRUE(blur.GaussBlurBand(&block, first, H, band.from, band.to, radius, &blurred, a))
                << radius << " " << band.from;
            ASSERT_GE(a, 0);
            for (int y = band.from; y < band.to; ++y)
                ASSERT_EQ(0, std::memcmp(blurred.GetRow(unsigned(y - a)), expected.GetRow(unsigned(y)),
                                         size_t(W) * sizeof(CPixel16)))
                    << "radius " << radius << ", band " << band.from << ".." << band.to << ", row " << y;
        }
        // A block short of what the band needs is refused.
        if (margin > 0) {
            // Rows 60 to 79 are just the band itself. The picture has rows on both sides of it, so
            // the missing margin cannot be excused by an edge; with a margin of 0 this block would
            // be enough.
            CQuorinImage16 block;
            block.Create(unsigned(W), 20);
            std::memcpy(block.GetBuffer(), src.GetRow(60), block.m_nbyteSize);
            int a;
            CGaussBlur blur;
            CQuorinImage16 blurred;
            EXPECT_FALSE(blur.GaussBlurBand(&block, 60, H, 60, 80, radius, &blurred, a)) << radius;
        }
    }
}
