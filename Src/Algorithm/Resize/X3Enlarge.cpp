/*
 * Enlarges a 16-bit image threefold by filling a 3 x 3 block for each source pixel and then
 * smoothing along local edges. CreateDirMap first packs a direction code, a junction class and a
 * peak strength into one word per source pixel of m_chDirMap; the plane functions read that map,
 * so it must be built before they run. The first three components pass through interpolation, peak
 * prediction, ratio-driven block values, junction repair and directional smoothing, while the
 * fourth is only interpolated. The optional finishing stages then work on the joined image.
 */
#include "X3Enlarge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "PatternProcess.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

// The sixteen directions: lines through the pixel sampled at the columns
// -2, -1, +1, +2 (near-horizontal, row offset -slope * column offset) or at
// the rows -2, -1, +1, +2 (near-vertical, column offset -slope * row offset);
// slopes in quarters of a pixel.
struct DIRECTION {
    bool bVertical;
    int nSlope4;
};
// The index is the code stored in the map, and AntiAliasByDir picks out the two diagonals by the
// numbers 4 and 12, so the order cannot change on its own. Code 0 is also what untouched map
// entries hold.
constexpr DIRECTION kDirections[16] = {
    {false, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 4},  // 0 .. 45 degrees
    {true, 3},  {true, 2},  {true, 1},  {true, 0},               // 53 .. 90
    {true, -1}, {true, -2}, {true, -3},                          // 104 .. 127
    {false, -4}, {false, -3}, {false, -2}, {false, -1},          // 135 .. 166
};

// Rounds toward minus infinity, where plain division rounds toward zero. For v = -1 it gives -1,
// so the remainder v - 4 * whole is 3; a quotient of 0 would leave a negative fraction.
int FloorDiv4(int v)
{
    return v >= 0 ? v / 4 : -((-v + 3) / 4);
}

int Median3(int a, int b, int c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

} // namespace

// Runs from a parameter record. C2XEnlarge sets m_param itself and calls FracalX3Enlarge directly,
// so no record is read on that path.
bool CX3Enlarge::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pDstImage)
        return false;
    return FracalX3Enlarge(m_pSrcImage, m_pDstImage);
}

// src == dst is refused because dst is created anew before the source is read. A failure in a
// later step leaves dst partly filled.
bool CX3Enlarge::FracalX3Enlarge(const CQuorinImage16* src, CQuorinImage16* dst)
{
    if (!src || !dst || src == dst || !src->GetBuffer())
        return false;
    m_nWidth = int32_t(src->m_nWidth);
    m_nHeight = int32_t(src->m_nHeight);
    m_nWidth3 = 3 * m_nWidth;
    m_nHeight3 = 3 * m_nHeight;
    if (!dst->Create(unsigned(m_nWidth3), unsigned(m_nHeight3)) || !CreateDirMap(src))
        return false;
    CChannel16 plane, big;
    for (int component = 0; component < 4; ++component) {
        if (!plane.DuplicateFrom(src, component))
            return false;
        const bool ok = component < 3 ? FracalX3Enlarge(&plane, &big) : SimpleEnlarge3X(&plane, &big);
        if (!ok)
            return false;
        // A pixel is four 16-bit words, so the plane goes into every fourth word, starting at the
        // component's own offset.
        uint16_t* out = reinterpret_cast<uint16_t*>(dst->GetBuffer()) + component;
        const uint16_t* in = big.GetBuffer();
        for (uint32_t i = 0; i < big.m_nTotalPixel; ++i)
            out[size_t(i) * 4] = in[i];
    }

    // Each stage takes over the image as the stage before it left it, so their order is part of
    // the result.
    if (m_param.bPeak && !ProcessPeakPixel(dst))
        return false;
    if (m_param.bSmooth) {
        static const int kSmooth[9] = {1, 1, 1, 1, 4, 1, 1, 1, 1};
        CPatternProcess smooth;
        if (!smooth.SetPattern(kSmooth, 12, 3, 3, 1, 1) || !smooth.Apply(dst, dst, 0, -1))
            return false;
    }
    if (m_param.bLine && !ShrinkLine(src, dst))
        return false;
    if (m_param.nDeblur != 0 && !IterActDeblur(dst))
        return false;
    if (m_param.nTexture != 0 && !AddFakeTexture(src, dst))
        return false;
    return true;
}

// The three passes must keep their order: the first assigns the whole map word, the other two OR
// their fields into it. Their margins differ with the pixels they read, and an image too small for
// a pass simply gets nothing from it.
bool CX3Enlarge::CreateDirMap(const CQuorinImage16* src)
{
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    if (!m_chDirMap.Create(unsigned(W), unsigned(H)))
        return false;
    uint16_t* map = m_chDirMap.GetBuffer();
    std::fill(map, map + m_chDirMap.m_nTotalPixel, uint16_t(0));
    auto pixel = [src](int x, int y) -> const CPixel16& { return src->GetRow(unsigned(y))[x]; };

    // 1. Direction codes: the line along which the colour changes least.
    // A sample between two pixels is a + (b - a) * fraction, the weighted
    // difference truncated toward zero, a being the pixel on the lower side.
    // The costs of a whole row are summed code by code, sample by sample.
    std::vector<uint16_t> planes[3];
    for (int c = 0; c < 3; ++c) {
        planes[c].resize(size_t(W) * H);
        const uint16_t* in = reinterpret_cast<const uint16_t*>(src->GetBuffer()) + c;
        for (size_t i = 0; i < planes[c].size(); ++i)
            planes[c][i] = in[i * 4];
    }
    std::vector<int32_t> costs(size_t(16) * std::max(W, 0));
    for (int y = 2; y <= H - 3; ++y) {
        std::fill(costs.begin(), costs.end(), 0);
        for (int k = 0; k < 16; ++k) {
            const DIRECTION& d = kDirections[k];
            int32_t* cost = costs.data() + size_t(k) * W;
            for (int step : {-2, -1, 1, 2}) {
                // Code 1 at step 1 gives q4 = -1, whole = -1 and frac = 3: the sample lies three
                // quarters of the way from row y - 1 to row y, a quarter row above the pixel. No
                // sample needs a pixel more than two away, hence the margin of two in the loops.
                const int q4 = -d.nSlope4 * step;
                const int whole = FloorDiv4(q4);
                const int frac = q4 - 4 * whole;
                for (const std::vector<uint16_t>& plane : planes) {
                    const uint16_t* centre = plane.data() + size_t(y) * W;
                    const uint16_t* a = d.bVertical ? plane.data() + size_t(y + step) * W + whole
                                                    : plane.data() + size_t(y + whole) * W + step;
                    const uint16_t* b = d.bVertical ? a + 1 : a + W;
                    // Without a fraction the sample is the pixel a itself and b is not read. At
                    // slope 4 and two steps out, b can lie beyond the two-pixel margin.
                    if (frac == 0) {
                        for (int x = 2; x <= W - 3; ++x)
                            cost[x] += std::abs(int(a[x]) - centre[x]);
                    } else {
                        for (int x = 2; x <= W - 3; ++x) {
                            const int sample = a[x] + (int(b[x]) - a[x]) * frac / 4;
                            cost[x] += std::abs(sample - centre[x]);
                        }
                    }
                }
            }
        }
        uint16_t* out = map + size_t(y) * W;
        for (int x = 2; x <= W - 3; ++x) {
            int best = 0;
            // The strict comparison gives a tie to the lowest code, so a flat area gets code 0. A
            // cost sums twelve differences of at most 65535 and stays well inside 32 bits.
            for (int k = 1; k < 16; ++k)
                if (costs[size_t(k) * W + x] < costs[size_t(best) * W + x])
                    best = k;
            out[x] = uint16_t(best);
        }
    }

    // 2. Junction classes of the 2 x 2 junction below and right of each pixel.
    auto dist = [&](int x0, int y0, int x1, int y1) {
        const CPixel16& a = pixel(x0, y0);
        const CPixel16& b = pixel(x1, y1);
        return std::abs(a.b - b.b) + std::abs(a.g - b.g) + std::abs(a.r - b.r);
    };
    for (int y = 1; y <= H - 3; ++y)
        for (int x = 1; x <= W - 3; ++x) {
            // Each of the four figures is the mean colour step between neighbours along one
            // direction, taken over the 4 x 4 pixels around the junction. The diagonals have seven
            // pairs and the straight directions six, so the sums are divided before they are
            // compared.
            const int rising = (dist(x + 1, y - 1, x, y) + dist(x, y, x - 1, y + 1) + dist(x + 2, y - 1, x + 1, y) +
                                dist(x + 1, y, x, y + 1) + dist(x, y + 1, x - 1, y + 2) + dist(x + 2, y, x + 1, y + 1) +
                                dist(x + 1, y + 1, x, y + 2)) /
                               7;
            const int falling = (dist(x - 1, y - 1, x, y) + dist(x, y, x + 1, y + 1) +
                                 dist(x + 1, y + 1, x + 2, y + 2) + dist(x, y - 1, x + 1, y) +
                                 dist(x + 1, y, x + 2, y + 1) + dist(x - 1, y, x, y + 1) + dist(x, y + 1, x + 1, y + 2)) /
                                7;
            const int horizontal = (dist(x - 1, y, x, y) + dist(x, y, x + 1, y) + dist(x + 1, y, x + 2, y) +
                                    dist(x - 1, y + 1, x, y + 1) + dist(x, y + 1, x + 1, y + 1) +
                                    dist(x + 1, y + 1, x + 2, y + 1)) /
                                   6;
            const int vertical = (dist(x, y - 1, x, y) + dist(x, y, x, y + 1) + dist(x, y + 1, x, y + 2) +
                                  dist(x + 1, y - 1, x + 1, y) + dist(x + 1, y, x + 1, y + 1) +
                                  dist(x + 1, y + 1, x + 1, y + 2)) /
                                 6;
            int cls;
            // The smallest mean wins, and a tie falls to the later branch: vertical 30 and
            // horizontal 30 below both diagonals give horizontal, and four equal means give
            // rising.
            if (vertical < horizontal && vertical < rising && vertical < falling)
                cls = kVertical;
            else if (horizontal < rising && horizontal < falling)
                cls = kHorizontal;
            else if (falling < rising)
                cls = kFalling;
            else
                cls = kRising;
            // The smoother diagonal has a bit of its own because ValidPattern and RepairJunctions
            // need it even where the class is vertical or horizontal. kJunctionSet tells a
            // computed entry from a border entry, which is zero here.
            map[size_t(y) * W + x] |=
                uint16_t((cls << kClassShift) | (falling < rising ? kFallingSmoother : 0) | kJunctionSet);
        }

    // 3. Peak strength: how far the pixel stands above or below both pixels
    // of each opposite pair, against the neighbourhood's range.
    auto gray = [&](int x, int y) {
        const CPixel16& p = pixel(x, y);
        return (3 * p.r + 6 * p.g + p.b) / 10;
    };
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            int g[3][3];
            int mn = 65535, mx = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    g[j][i] = gray(x + i - 1, y + j - 1);
                    mn = std::min(mn, g[j][i]);
                    mx = std::max(mx, g[j][i]);
                }
            const int range = mx - mn;
            // A nearly flat neighbourhood keeps strength 0, and the division by range below never
            // meets a zero.
            if (range <= 500)
                continue;
            const int64_t a = g[1][1];
            const int pairs[4][4] = {{0, 1, 2, 1}, {1, 0, 1, 2}, {0, 0, 2, 2}, {2, 0, 0, 2}};
            int64_t sum = 0;
            for (const auto& p : pairs) {
                // The product is positive only if the pixel is above both pixels of the pair or
                // below both; on a slope or beside an equal pixel it adds nothing. It needs 64
                // bits, since 65535 squared overflows an int.
                const int64_t product = (a - g[p[1]][p[0]]) * (a - g[p[3]][p[2]]);
                if (product > 0)
                    sum += int64_t(std::sqrt(double(product)));
            }
            // A pixel of 40000 among eight of 30000 has range 10000 and four roots of 10000, so 8
            // * 40000 / 10000 = 32 is cut to 15. The cut keeps the field within four bits.
            const int strength = int(std::min<int64_t>(15, 8 * sum / range));
            map[size_t(y) * W + x] |= uint16_t(strength << kPeakShift);
        }
    return true;
}

// Bilinear filling: a new pixel lies a third of a source pixel from the centre, so it takes two
// thirds of p and one third of the neighbour along each axis. With p = 90 and L = 60 the left
// pixel is 80. The middle stays exactly p, and the later steps read the source value back from
// there.
bool CX3Enlarge::SimpleEnlarge3X(const CChannel16* src, CChannel16* dst)
{
    const int w = int(src->m_nWidth);
    const int h = int(src->m_nHeight);
    if (!dst->Create(unsigned(3 * w), unsigned(3 * h)))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int p = src->GetRow(unsigned(y))[x];
            uint16_t* b0 = dst->GetRow(unsigned(3 * y)) + 3 * x;
            uint16_t* b1 = dst->GetRow(unsigned(3 * y + 1)) + 3 * x;
            uint16_t* b2 = dst->GetRow(unsigned(3 * y + 2)) + 3 * x;
            // A border pixel lacks some of its neighbours, so its whole block repeats its value.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                for (uint16_t* b : {b0, b1, b2})
                    b[0] = b[1] = b[2] = uint16_t(p);
                continue;
            }
            const uint16_t* up = src->GetRow(unsigned(y - 1)) + x;
            const uint16_t* mid = src->GetRow(unsigned(y)) + x;
            const uint16_t* down = src->GetRow(unsigned(y + 1)) + x;
            const int U = up[0], D = down[0], L = mid[-1], R = mid[1];
            b0[0] = uint16_t((up[-1] + 2 * U + 2 * L + 4 * p) / 9);
            b0[1] = uint16_t((U + 2 * p) / 3);
            b0[2] = uint16_t((up[1] + 2 * U + 2 * R + 4 * p) / 9);
            b1[0] = uint16_t((L + 2 * p) / 3);
            b1[1] = uint16_t(p);
            b1[2] = uint16_t((R + 2 * p) / 3);
            b2[0] = uint16_t((down[-1] + 2 * D + 2 * L + 4 * p) / 9);
            b2[1] = uint16_t((D + 2 * p) / 3);
            b2[2] = uint16_t((down[1] + 2 * D + 2 * R + 4 * p) / 9);
        }
    return true;
}

bool CX3Enlarge::FracalX3Enlarge(const CChannel16* src, CChannel16* dst)
{
    if (!src || !dst || src->m_nWidth != m_chDirMap.m_nWidth || src->m_nHeight != m_chDirMap.m_nHeight)
        return false;
    // Both copies are needed: CoarseInterpolate overwrites the source plane it is given, and
    // AntiAliasByDir reads neighbours that it would otherwise already have smoothed.
    CChannel16 work, unsmoothed;
    if (!work.DuplicateFrom(src) || !SimpleEnlarge3X(src, dst))
        return false;
    if (m_param.bPeak)
        PredictLocalPeak(src, dst);
    if (!CoarseInterpolate(&work, dst) || !unsmoothed.DuplicateFrom(dst))
        return false;
    AntiAliasByDir(&unsmoothed, dst);
    return true;
}

// Moves the middle of a peak's block away from the mean m of the other 24 pixels in the 5 x 5
// window, by 2 s percent of the distance. The rest of the block is left to AdjustVarAndSetValues.
void CX3Enlarge::PredictLocalPeak(const CChannel16* src, CChannel16* big) const
{
    const int w = int(src->m_nWidth);
    const int h = int(src->m_nHeight);
    for (int y = 2; y <= h - 3; ++y)
        for (int x = 2; x <= w - 3; ++x) {
            const int s = m_chDirMap.GetRow(unsigned(y))[x] >> kPeakShift;
            if (s == 0)
                continue;
            const int d = src->GetRow(unsigned(y))[x];
            int sum = 0;
            for (int j = -2; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i)
                    sum += src->GetRow(unsigned(y + j))[x + i];
            const int m = (sum - d) / 24;
            // With s = 15, d = 40000 and m = 30000 this is (85 * 40000 + 15 * 60000) / 100 =
            // 43000.
            big->GetRow(unsigned(3 * y + 1))[3 * x + 1] = ClampWord(((100 - s) * d + s * (3 * d - 2 * m)) / 100);
        }
}

// Gives each pixel a ratio from 0.01 to 1: the distance from its source value to the extreme on
// its side of the local mean, over the distance from the mean to that extreme. The extremes come
// from the block middles, so a predicted peak lies beyond its own source value and raises the
// ratio. Border pixels keep 0.01.
void CX3Enlarge::GetFracalInitVar(const CChannel16* src, const CChannel16* big, std::vector<float>& ratio) const
{
    const int w = int(src->m_nWidth);
    const int h = int(src->m_nHeight);
    ratio.assign(size_t(w) * h, 0.01f);
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            int sum = 0;
            int M = 0, N = 65535;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    sum += src->GetRow(unsigned(y + j))[x + i];
                    const int c = big->GetRow(unsigned(3 * (y + j) + 1))[3 * (x + i) + 1];
                    M = std::max(M, c);
                    N = std::min(N, c);
                }
            const int mu = sum / 9;
            const int a = src->GetRow(unsigned(y))[x];
            float v = 0.01f;
            // These tests keep both divisors from being zero. With mean 100, a = 150 and M = 200
            // the ratio is 50 / 100 = 0.5.
            if (M != mu && N != mu && M != N) {
                v = mu < a ? float(M - a) / float(M - mu) : float(a - N) / float(mu - N);
                v = std::min(v, 1.f);
                // The lower bound matters to AdjustVarAndSetValues, which divides by this ratio
                // and by sums of two ratios.
                if (v < 0.01f)
                    v = 0.01f;
            }
            ratio[size_t(y) * w + x] = v;
        }
}

// Tells whether a corner of the block of (x, y) may take a ratio-driven value: only if the
// diagonal through that corner is the smoother one at its junction. Each junction is stored with
// its upper-left pixel, so the top-left corner looks at (x - 1, y - 1) and the bottom-right one at
// (x, y).
bool CX3Enlarge::ValidPattern(int x, int y, int corner) const
{
    static const int kJunction[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};
    const uint16_t d = m_chDirMap.GetRow(unsigned(y + kJunction[corner][1]))[x + kJunction[corner][0]];
    if (!(d & kJunctionSet))
        return true;
    const bool falling = (d & kFallingSmoother) != 0;
    // The top-left and bottom-right corners lie on a falling diagonal
    // through the junction, the other two on a rising one.
    return (corner == 0 || corner == 3) ? falling : !falling;
}

// Rewrites each block from the source value O, the local mean o and one factor per neighbour.
// Neighbours are read from src and not from big, so blocks already written do not influence later
// ones.
void CX3Enlarge::AdjustVarAndSetValues(const CChannel16* src, CChannel16* big, const std::vector<float>& ratio) const
{
    const int w = int(src->m_nWidth);
    const int h = int(src->m_nHeight);
    // Integer means of every 3 x 3 neighbourhood.
    std::vector<int> mean(size_t(w) * h, 0);
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            int sum = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    sum += src->GetRow(unsigned(y + j))[x + i];
            mean[size_t(y) * w + x] = sum / 9;
        }
    // Corner index of each neighbour, -1 for the edge neighbours.
    static const int kCorner[9] = {0, -1, 1, -1, -1, -1, 2, -1, 3};
    // The margin of two lets every neighbour have a computed mean and ratio of its own.
    for (int y = 2; y <= h - 3; ++y)
        for (int x = 2; x <= w - 3; ++x) {
            int N[9];
            int lo = 65535, hi = 0;
            for (int k = 0; k < 9; ++k) {
                N[k] = src->GetRow(unsigned(y + k / 3 - 1))[x + k % 3 - 1];
                lo = std::min(lo, N[k]);
                hi = std::max(hi, N[k]);
            }
            const int O = N[4];
            const int o = mean[size_t(y) * w + x];
            const float u = ratio[size_t(y) * w + x];
            uint16_t* block[3] = {big->GetRow(unsigned(3 * y)) + 3 * x, big->GetRow(unsigned(3 * y + 1)) + 3 * x,
                                  big->GetRow(unsigned(3 * y + 2)) + 3 * x};
            const int m = block[1][1];
            float f[9] = {};
            for (int k = 0; k < 9; ++k) {
                if (k == 4)
                    continue;
                const size_t at = size_t(y + k / 3 - 1) * w + (x + k % 3 - 1);
                const float v = ratio[at];
                const int val = N[k];
                // The fallback for a neighbour equal to O, which would make the divisions below
                // fail, and for t below 0.01. Equal ratios give about a third.
                float fk = 0.667f * u / (u + v);
                if (val != O) {
                    // With O = 100, o = 110, val = 140, a neighbour mean of 130 and u = v = 0.5, t
                    // is 1.25 + 1.25 = 2.5. The factor is then 1 / 2.5 = 0.4, below the cap u, and
                    // the block pixel becomes 100 + 0.4 * 30 = 112.
                    const float t = float(val - o) / float(val - O) + 0.5f +
                                    (float(mean[at] - O) / float(val - O) + 0.5f) * v / u;
                    if (t >= 0.01f) {
                        const float q = v >= u ? 1.0f : 1.4f;
                        fk = std::min({q / t, u, 1.0f});
                        fk = std::max(fk, 0.01f);
                    }
                }
                f[k] = fk;
                // A rejected corner keeps its bilinear value until RepairJunctions. Its factor is
                // not used again, since the middle pixel averages the edge factors alone.
                if (kCorner[k] >= 0 && !ValidPattern(x, y, kCorner[k]))
                    continue;
                block[k / 3][k % 3] = ClampWord(float(O) + fk * float(N[k] - o));
            }
            // The middle moves away from the local mean: with O = 100, o = 110 and edge factors of
            // 0.4 it becomes 96, before the limits below.
            block[1][1] = ClampWord(float(O) + (f[1] + f[3] + f[5] + f[7]) / 4 * float(O - o));
            // Keeps the block inside the range of the 3 x 3 neighbourhood and the old middle
            // value, so the factors cannot cause overshoot.
            const int bottom = std::min(lo, m);
            const int top = std::max(hi, m);
            for (uint16_t* row : block)
                for (int i = 0; i < 3; ++i)
                    row[i] = uint16_t(std::clamp(int(row[i]), bottom, top));
        }
}

// Sets the two corner pixels at each junction that lie off the smoother diagonal, the ones
// ValidPattern rejects, to the mean of two neighbours along the junction's class. It reads edge
// pixels, which it never writes, and the junction's other two corners, which the chosen branch
// leaves alone, so the order of the junctions does not matter.
void CX3Enlarge::RepairJunctions(CChannel16* big) const
{
    const int w = int(m_chDirMap.m_nWidth);
    const int h = int(m_chDirMap.m_nHeight);
    auto at = [big](int X, int Y) -> uint16_t& { return big->GetRow(unsigned(Y))[X]; };
    auto avg = [&](int x0, int y0, int x1, int y1) { return uint16_t((at(x0, y0) + at(x1, y1)) >> 1); };
    for (int y = 1; y <= h - 3; ++y)
        for (int x = 1; x <= w - 3; ++x) {
            const uint16_t d = m_chDirMap.GetRow(unsigned(y))[x];
            const int cls = (d >> kClassShift) & 3;
            // (X, Y) is the bottom-right pixel of the block of (x, y), and the junction's other
            // three corners lie one column right, one row down, or both.
            const int X = 3 * x + 2, Y = 3 * y + 2;
            if (d & kFallingSmoother) {
                // Q = (X + 1, Y) and R = (X, Y + 1) lie across the falling diagonal.
                if (cls == kFalling) {
                    at(X + 1, Y) = avg(X + 2, Y + 1, X, Y - 1);
                    at(X, Y + 1) = avg(X + 1, Y + 2, X - 1, Y);
                } else if (cls == kHorizontal) {
                    at(X + 1, Y) = avg(X + 2, Y, X, Y);
                    at(X, Y + 1) = avg(X + 1, Y + 1, X - 1, Y + 1);
                } else if (cls == kVertical) {
                    at(X + 1, Y) = avg(X + 1, Y + 1, X + 1, Y - 1);
                    at(X, Y + 1) = avg(X, Y + 2, X, Y);
                }
            } else {
                // P = (X, Y) and S = (X + 1, Y + 1) lie across the rising one.
                if (cls == kRising) {
                    at(X, Y) = avg(X - 1, Y + 1, X + 1, Y - 1);
                    at(X + 1, Y + 1) = avg(X, Y + 2, X + 2, Y);
                } else if (cls == kHorizontal) {
                    at(X, Y) = avg(X + 1, Y, X - 1, Y);
                    at(X + 1, Y + 1) = avg(X + 2, Y + 1, X, Y + 1);
                } else if (cls == kVertical) {
                    at(X, Y) = avg(X, Y + 1, X, Y - 1);
                    at(X + 1, Y + 1) = avg(X + 1, Y + 2, X + 1, Y);
                }
            }
        }
}

// Runs after the first enlargement and peak prediction have filled big, and overwrites src on the
// way.
bool CX3Enlarge::CoarseInterpolate(CChannel16* src, CChannel16* big) const
{
    std::vector<float> ratio;
    // The ratios compare the original source values with the predicted middles, so they must be
    // computed before the loop below makes the two equal.
    GetFracalInitVar(src, big, ratio);
    // Predicted peaks count as source values from here on.
    const int w = int(src->m_nWidth);
    const int h = int(src->m_nHeight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src->GetRow(unsigned(y))[x] = big->GetRow(unsigned(3 * y + 1))[3 * x + 1];
    AdjustVarAndSetValues(src, big, ratio);
    RepairJunctions(big);
    return true;
}

// Smooths each pixel along the direction code of its source pixel, reading the unsmoothed copy
// throughout. The outermost four rows and columns are left as they are.
void CX3Enlarge::AntiAliasByDir(const CChannel16* unsmoothed, CChannel16* big) const
{
    const int W3 = int(big->m_nWidth);
    const int H3 = int(big->m_nHeight);
    // The four samples of each code, d and f one column (or row) before and
    // after, c and e two: the two straddling pixels (row 0..4 around the
    // pixel's row, column offset) and the quarter between them. Quarter
    // positions lean 3:1 towards the nearer pixel, halves average.
    struct SAMPLE {
        int rowA, colA, rowB, colB, weightA, weightB;
    };
    SAMPLE table[16][4];
    for (int k = 0; k < 16; ++k) {
        const DIRECTION& dir = kDirections[k];
        const int steps[4] = {-1, 1, -2, 2};  // d, f, c, e
        for (int i = 0; i < 4; ++i) {
            const int across = -dir.nSlope4 * steps[i];
            const int whole = FloorDiv4(across);
            const int frac = across - 4 * whole;
            // (weightA * a + weightB * b) >> 2: a, (3a + b) >> 2, (a + b) >> 1
            // or (a + 3b) >> 2; a sample on a pixel reads that pixel twice.
            const int far = frac ? 1 : 0;
            table[k][i] = dir.bVertical ? SAMPLE{2 + steps[i], whole, 2 + steps[i], whole + far, 4 - frac, frac}
                                        : SAMPLE{2 + whole, steps[i], 2 + whole + far, steps[i], 4 - frac, frac};
        }
    }
    const uint16_t* rows[5];
    auto sample = [&rows](const SAMPLE& s, int X) {
        return (s.weightA * rows[s.rowA][X + s.colA] + s.weightB * rows[s.rowB][X + s.colB]) >> 2;
    };
    for (int Y = 4; Y < H3 - 4; ++Y) {
        for (int r = 0; r < 5; ++r)
            rows[r] = unsmoothed->GetRow(unsigned(Y - 2 + r));
        const uint16_t* codes = m_chDirMap.GetRow(unsigned(Y / 3));
        uint16_t* out = big->GetRow(unsigned(Y));
        const bool middleRow = Y % 3 == 1;
        // Source column by source column: one code for its three columns.
        for (int x = 1; 3 * x < W3 - 4; ++x) {
            // The mask drops the junction and peak fields that share the word. Source pixels
            // outside the direction pass have code 0 and are smoothed horizontally.
            const int k = codes[x] & kDirMask;
            const SAMPLE* t = table[k];
            // On the 45 degree codes the near samples stand in for the far ones, so the smoothing
            // reaches one pixel each way instead of two.
            const bool diagonal = k == 4 || k == 12;
            for (int X = std::max(4, 3 * x); X < std::min(3 * x + 3, W3 - 4); ++X) {
                const int d = sample(t[0], X);
                const int f = sample(t[1], X);
                const int c = diagonal ? f : sample(t[2], X);
                const int e = diagonal ? d : sample(t[3], X);
                // The median tames an outlier: with d = 100, f = 120 and a pixel of 180, md is 120
                // and the four-part mean below is (100 + 120 + 240) / 4 = 115. A pixel between d
                // and f enters unchanged.
                const int md = Median3(d, rows[2][X], f);
                // The middle row and column of a block use the near samples alone; the four corner
                // pixels also take the far ones and are smoothed more widely.
                out[X] = uint16_t((middleRow || X % 3 == 1) ? (d + f + 2 * md) >> 2 : (c + e + d + f + 2 * md) / 6);
            }
        }
    }
}
