#include "GaussBlur.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Channel8.h"
#include "GaussKernel.h"
#include "HelpPool.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// Samples summed per chunk, so that the sums stay in the first-level cache.
constexpr int kChunk = 2048;
// Largest divisor for which CDivider is exact.
constexpr int kMaxFastDivisor = 16384;
// Largest reduction factor: far beyond any image, and s * s stays in range.
constexpr int kMaxScale = 1 << 15;

struct CKernel {
    int32_t w[CGaussBlur::kMaxReach];
    int n;
};

// Quotient truncated toward zero of a / d for |a| <= 65535 * d and
// 0 < d < kMaxFastDivisor, by a multiplication: the reciprocal is raised a
// little so that exact multiples cannot fall short, and that excess stays
// below the 1 / d by which any other quotient lies under the next integer.
struct CDivider {
    explicit CDivider(int d) : rcp((1.0 + 0x1p-30) / d) {}
    int operator()(int a) const { return int(double(a) * rcp); }
    double rcp;
};

struct CIntDivider {
    explicit CIntDivider(int d) : d(d) {}
    int operator()(int a) const { return a / d; }
    int d;
};

template <class T>
std::unique_ptr<T[]> NewSamples(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// The inner loops of the passes, built for AVX2 as well where the compiler
// can; the machine picks the variant when the program loads. Sanitizer builds
// keep one variant: the loader runs the picker before the sanitizer is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define DORVEX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DORVEX_VECTOR_CLONES
#endif

#define DORVEX_DEFINE_LOOPS(T)                                                                   \
    DORVEX_VECTOR_CLONES void SetWeighted(int32_t* acc, const T* p, int32_t w, int m)            \
    {                                                                                            \
        for (int j = 0; j < m; ++j)                                                              \
            acc[j] = w * int32_t(p[j]);                                                          \
    }                                                                                            \
    DORVEX_VECTOR_CLONES void AddWeighted(int32_t* acc, const T* p, int32_t w, int m)            \
    {                                                                                            \
        for (int j = 0; j < m; ++j)                                                              \
            acc[j] += w * int32_t(p[j]);                                                         \
    }                                                                                            \
    DORVEX_VECTOR_CLONES void AddWeightedPair(int32_t* acc, const T* a, const T* b, int32_t w,   \
                                              int m)                                             \
    {                                                                                            \
        for (int j = 0; j < m; ++j)                                                              \
            acc[j] += w * (int32_t(a[j]) + int32_t(b[j]));                                       \
    }                                                                                            \
    DORVEX_VECTOR_CLONES void StoreQuotients(T* out, const int32_t* acc, double rcp, int m)      \
    {                                                                                            \
        for (int j = 0; j < m; ++j)                                                              \
            out[j] = T(int32_t(double(acc[j]) * rcp));                                           \
    }

DORVEX_DEFINE_LOOPS(uint16_t)
DORVEX_DEFINE_LOOPS(uint8_t)

// The whole symmetric sum of m samples at once, in registers:
// out[j] = (w0 mid[j] + sum over t < n of w[t] (up[t][j] + down[t][j])) / divisor.
// With the reach N known when compiling (N > 0) the taps unroll; N = 0 takes
// the reach n as it comes.
template <int N, class T>
inline __attribute__((always_inline)) void SymmetricSumN(const T* mid, const T* const* up, const T* const* down,
                                                         const int32_t* w, int n, T* __restrict out, int m,
                                                         double rcp)
{
    const int reach = N ? N : n;
    for (int j = 0; j < m; ++j) {
        int32_t a = w[0] * int32_t(mid[j]);
        for (int t = 1; t < reach; ++t)
            a += w[t] * (int32_t(up[t][j]) + int32_t(down[t][j]));
        out[j] = T(int32_t(double(a) * rcp));
    }
}

// The sum above for the reach of the kernel in use (at most 10 taps a side
// for the radii blurred directly).
template <class T>
inline __attribute__((always_inline)) void SymmetricSumAnyReach(const T* mid, const T* const* up,
                                                                const T* const* down, const int32_t* w, int n,
                                                                T* out, int m, double rcp)
{
    switch (n) {
    case 1: return SymmetricSumN<1, T>(mid, up, down, w, n, out, m, rcp);
    case 2: return SymmetricSumN<2, T>(mid, up, down, w, n, out, m, rcp);
    case 3: return SymmetricSumN<3, T>(mid, up, down, w, n, out, m, rcp);
    case 4: return SymmetricSumN<4, T>(mid, up, down, w, n, out, m, rcp);
    case 5: return SymmetricSumN<5, T>(mid, up, down, w, n, out, m, rcp);
    case 6: return SymmetricSumN<6, T>(mid, up, down, w, n, out, m, rcp);
    case 7: return SymmetricSumN<7, T>(mid, up, down, w, n, out, m, rcp);
    case 8: return SymmetricSumN<8, T>(mid, up, down, w, n, out, m, rcp);
    case 9: return SymmetricSumN<9, T>(mid, up, down, w, n, out, m, rcp);
    case 10: return SymmetricSumN<10, T>(mid, up, down, w, n, out, m, rcp);
    default: return SymmetricSumN<0, T>(mid, up, down, w, n, out, m, rcp);
    }
}

DORVEX_VECTOR_CLONES void SymmetricSum(const uint16_t* mid, const uint16_t* const* up, const uint16_t* const* down,
                                       const int32_t* w, int n, uint16_t* out, int m, double rcp)
{
    SymmetricSumAnyReach(mid, up, down, w, n, out, m, rcp);
}

DORVEX_VECTOR_CLONES void SymmetricSum(const uint8_t* mid, const uint8_t* const* up, const uint8_t* const* down,
                                       const int32_t* w, int n, uint8_t* out, int m, double rcp)
{
    SymmetricSumAnyReach(mid, up, down, w, n, out, m, rcp);
}

// One output pixel of a line where the kernel is cut by the line's ends: the
// weights actually used are the divisor. `out` is that pixel's place.
template <class T, int C>
void BlurCutPixel(const T* in, T* out, int L, int i, const CKernel& k)
{
    const int k0 = std::max(0, i - k.n + 1);
    const int k1 = std::min(L, i + k.n);
    int32_t sum = 0;
    int32_t acc[C] = {};
    for (int q = k0; q < k1; ++q) {
        const int32_t w = k.w[std::abs(q - i)];
        sum += w;
        for (int c = 0; c < C; ++c)
            acc[c] += w * int32_t(in[q * C + c]);
    }
    for (int c = 0; c < C; ++c)
        out[c] = T(acc[c] / sum);
}

// Horizontal pass over pixels [x0, x1) of a row of W pixels, into `out`,
// which holds those pixels only. Pixels closer than the reach to the row's
// ends are cut pixels; the rest are one symmetric sum.
template <class T, int C>
void BlurRowSpan(const T* in, T* out, int W, int x0, int x1, const CKernel& k, const CDivider& div)
{
    const int n = k.n;
    const int lo = std::min(x1, std::max(x0, n - 1));     // first interior pixel
    const int hi = std::max(lo, std::min(x1, W - n + 1)); // end of the interior pixels
    for (int i = x0; i < lo; ++i)
        BlurCutPixel<T, C>(in, out + (i - x0) * C, W, i, k);
    for (int i = hi; i < x1; ++i)
        BlurCutPixel<T, C>(in, out + (i - x0) * C, W, i, k);
    if (hi <= lo)
        return;
    const T* mid = in + lo * C;
    const T* up[CGaussBlur::kMaxReach];
    const T* down[CGaussBlur::kMaxReach];
    for (int t = 1; t < n; ++t) {
        up[t] = mid - t * C;
        down[t] = mid + t * C;
    }
    SymmetricSum(mid, up, down, k.w, n, out + (lo - x0) * C, (hi - lo) * C, div.rcp);
}

// Vertical pass of one output row over m samples: rows[t] is the horizontal
// result of the row t - (n - 1) rows away, null beyond the image; the
// weights of the rows that exist are the divisor.
template <class T>
void BlurColumnSpan(const T* const* rows, T* out, int m, const CKernel& k)
{
    const int n = k.n;
    const T* const* mid = rows + (n - 1);
    int32_t sum = k.w[0];
    for (int t = 1; t < n; ++t)
        sum += k.w[t] * ((mid[-t] != nullptr) + (mid[t] != nullptr));
    const CDivider div(sum);
    if (mid[-(n - 1)] && mid[n - 1]) {
        // Every row within reach exists: the whole sum at once.
        const T* up[CGaussBlur::kMaxReach];
        for (int t = 1; t < n; ++t)
            up[t] = mid[-t];
        SymmetricSum(mid[0], up, mid, k.w, n, out, m, div.rcp);
        return;
    }
    int32_t acc[kChunk];
    for (int c0 = 0; c0 < m; c0 += kChunk) {
        const int len = std::min(kChunk, m - c0);
        SetWeighted(acc, mid[0] + c0, k.w[0], len);
        for (int t = 1; t < n; ++t) {
            const T* up = mid[-t];
            const T* down = mid[t];
            if (up && down)
                AddWeightedPair(acc, up + c0, down + c0, k.w[t], len);
            else if (up || down)
                AddWeighted(acc, (up ? up : down) + c0, k.w[t], len);
        }
        StoreQuotients(out + c0, acc, div.rcp, len);
    }
}

// Direct blur of W x H pixels of C samples, rows [y0, y1) of the result. The
// image is worked in column tiles; in each, the horizontal results of the
// rows within reach of the current output row wait in a ring of 2n - 1 rows,
// small enough to stay in the processor's cache, and each output row is
// summed from them. The rows above y0 and below y1 within reach are put
// through the horizontal pass again for every band: each band stands alone.
template <class T, int C>
bool BlurBand(const T* src, T* dst, int W, int H, int y0, int y1, const CKernel& k, const CDivider& div)
{
    constexpr int kTile = kChunk / C;  // pixels of a tile
    // Ring rows a little more than a tile apart: at exactly 4 KB the rows
    // that one output row reads would all fall into the same cache set.
    constexpr size_t kRingStride = kChunk + 64 / sizeof(T);
    const int n = k.n;
    const int ringRows = 2 * n - 1;
    const size_t rowLen = size_t(W) * C;
    auto ring = NewSamples<T>(size_t(ringRows) * kRingStride);
    if (!ring)
        return false;
    const T* rows[2 * CGaussBlur::kMaxReach];
    for (int x0 = 0; x0 < W; x0 += kTile) {
        const int x1 = std::min(W, x0 + kTile);
        int next = std::max(0, y0 - (n - 1));  // the next row for the horizontal pass
        for (int y = y0; y < y1; ++y) {
            for (const int last = std::min(H - 1, y + n - 1); next <= last; ++next)
                BlurRowSpan<T, C>(src + size_t(next) * rowLen, ring.get() + size_t(next % ringRows) * kRingStride,
                                  W, x0, x1, k, div);
            for (int t = -(n - 1); t <= n - 1; ++t) {
                const int r = y + t;
                rows[t + n - 1] = r >= 0 && r < H ? ring.get() + size_t(r % ringRows) * kRingStride : nullptr;
            }
            BlurColumnSpan<T>(rows, dst + size_t(y) * rowLen + size_t(x0) * C, (x1 - x0) * C, k);
        }
    }
    return true;
}

// Direct blur of W x H pixels of C samples in row bands on the helper
// threads; progress 50 when half of the rows are done.
template <class T, int C>
bool DirectBlur(const T* src, T* dst, int W, int H, double r, CGaussBlur* progress)
{
    CKernel k;
    k.n = CGaussBlur::MakeKernel(r, k.w);
    int32_t interior = k.w[0];
    for (int t = 1; t < k.n; ++t)
        interior += 2 * k.w[t];
    const CDivider div(interior);
    std::atomic<int> rowsDone{0};
    return CHelpPool::RunRowBands(H, size_t(W) * H * C, [&](int from, int to) {
        if (!BlurBand<T, C>(src, dst, W, H, from, to, k, div))
            return false;
        const int before = rowsDone.fetch_add(to - from);
        if (progress && before < (H + 1) / 2 && before + (to - from) >= (H + 1) / 2)
            progress->SetProgress(50);
        return true;
    });
}

// Reduced copy: each pixel the mean of its s x s block. An image narrower or
// lower than s keeps one column or row, the mean of what there is.
template <class T, int C, class Sum>
void ReduceRows(const T* src, int W, int s, T* small, int w, int bw, int bh, int from, int to)
{
    const size_t rowLen = size_t(W) * C;
    const size_t usedLen = size_t(std::min(W, w * s)) * C;
    const Sum count = Sum(bw) * Sum(bh);
    std::vector<Sum> line(usedLen);
    for (int ry = from; ry < to; ++ry) {
        std::fill(line.begin(), line.end(), Sum(0));
        for (int dy = 0; dy < bh; ++dy) {
            const T* row = src + size_t(ry * s + dy) * rowLen;
            for (size_t j = 0; j < usedLen; ++j)
                line[j] += row[j];
        }
        T* out = small + size_t(ry) * w * C;
        for (int rx = 0; rx < w; ++rx) {
            for (int c = 0; c < C; ++c) {
                Sum sum = 0;
                for (int dx = 0; dx < bw; ++dx)
                    sum += line[size_t(rx * s + dx) * C + c];
                out[rx * C + c] = T(sum / count);
            }
        }
    }
}

template <class T, int C>
std::unique_ptr<T[]> CreateSmallSrc(const T* src, int W, int H, int s, int& w, int& h)
{
    w = std::max(1, W / s);
    h = std::max(1, H / s);
    const int bw = std::min(s, W);
    const int bh = std::min(s, H);
    auto small = NewSamples<T>(size_t(w) * h * C);
    if (!small)
        return small;
    T* out = small.get();
    const bool narrow = int64_t(bw) * bh <= 65536;
    CHelpPool::RunRowBands(h, size_t(W) * H * C, [&](int from, int to) {
        if (narrow)
            ReduceRows<T, C, uint32_t>(src, W, s, out, w, bw, bh, from, to);
        else
            ReduceRows<T, C, uint64_t>(src, W, s, out, w, bw, bh, from, to);
        return true;
    });
    return small;
}

// Integer bilinear enlargement of the reduced w x h copy back to W x H rows
// [from, to).
template <class T, int C, class Div>
void EnlargeRows(const T* small, int w, int h, int s, T* dst, int W, int from, int to, const Div& div)
{
    std::vector<int> cx(static_cast<size_t>(W)), cx2(static_cast<size_t>(W)), fx(static_cast<size_t>(W));
    for (int X = 0; X < W; ++X) {
        cx[size_t(X)] = std::min(X / s, w - 1);
        cx2[size_t(X)] = std::min(cx[size_t(X)] + 1, w - 1);
        fx[size_t(X)] = X % s;
    }
    const size_t rowLen = size_t(W) * C;
    std::vector<int32_t> top(rowLen), bottom(rowLen);
    int topRow = -1;
    int bottomRow = -1;
    auto spread = [&](int r, int32_t* out) {
        const T* row = small + size_t(r) * w * C;
        for (int X = 0; X < W; ++X) {
            const T* a = row + cx[size_t(X)] * C;
            const T* b = row + cx2[size_t(X)] * C;
            const int f = fx[size_t(X)];
            for (int c = 0; c < C; ++c)
                out[X * C + c] = int32_t(a[c]) + div(f * (int32_t(b[c]) - int32_t(a[c])));
        }
    };
    for (int Y = from; Y < to; ++Y) {
        const int cy = std::min(Y / s, h - 1);
        const int cy2 = std::min(cy + 1, h - 1);
        if (cy != topRow) {
            if (cy == bottomRow) {
                top.swap(bottom);
            } else {
                spread(cy, top.data());
            }
            topRow = cy;
            bottomRow = -1;
        }
        if (cy2 != bottomRow) {
            if (cy2 == topRow)
                bottom = top;
            else
                spread(cy2, bottom.data());
            bottomRow = cy2;
        }
        const int fy = Y % s;
        T* out = dst + size_t(Y) * rowLen;
        const int32_t* a = top.data();
        const int32_t* b = bottom.data();
        for (size_t j = 0; j < rowLen; ++j)
            out[j] = T(a[j] + div(fy * (b[j] - a[j])));
    }
}

template <class T, int C>
void RecoverOriginalSize(const T* small, int w, int h, int s, T* dst, int W, int H)
{
    CHelpPool::RunRowBands(H, size_t(W) * H * C, [&](int from, int to) {
        if (s < kMaxFastDivisor)
            EnlargeRows<T, C>(small, w, h, s, dst, W, from, to, CDivider(s));
        else
            EnlargeRows<T, C>(small, w, h, s, dst, W, from, to, CIntDivider(s));
        return true;
    });
}

// The whole blur of an image of C-sample pixels.
template <class T, int C>
bool BlurSamples(CGaussBlur* blur, const T* src, T* dst, int W, int H, double radius)
{
    const size_t total = size_t(W) * H * C;
    if (!(radius >= 0.1)) {
        std::memcpy(dst, src, total * sizeof(T));
        return true;
    }
    const int s = blur->m_nScale;
    if (s == 1)
        return DirectBlur<T, C>(src, dst, W, H, radius, blur);
    int w, h;
    auto small = CreateSmallSrc<T, C>(src, W, H, s, w, h);
    if (!small)
        return false;
    blur->SetProgress(30);
    auto smallBlur = NewSamples<T>(size_t(w) * h * C);
    if (!smallBlur || !DirectBlur<T, C>(small.get(), smallBlur.get(), w, h, blur->m_dSmallRadius, blur))
        return false;
    blur->SetProgress(70);
    RecoverOriginalSize<T, C>(smallBlur.get(), w, h, s, dst, W, H);
    blur->SetProgress(100);
    return true;
}

} // namespace

int CGaussBlur::MakeKernel(double r, int32_t* pKernel)
{
    return MakeGaussKernel(r, pKernel, kMaxReach);
}

int CGaussBlur::ScaleForRadius(double radius)
{
    if (!(radius > kDirectRadius))
        return 1;
    if (radius / kDirectRadius >= kMaxScale)
        return kMaxScale;
    int s = std::max(2, int(std::ceil(radius / kDirectRadius)));
    while (s > 2 && radius / (s - 1) <= kDirectRadius)
        --s;
    while (radius / s > kDirectRadius)
        ++s;
    return s;
}

void CGaussBlur::BandRows(double radius, int nHeight, int from, int to, int& a, int& b)
{
    if (!(radius >= 0.1)) {
        a = from;
        b = to;
        return;
    }
    const int s = ScaleForRadius(radius);
    int32_t kernel[kMaxReach];
    const int n = MakeKernel(radius / s, kernel);
    if (s == 1) {
        // A row of the blur reads the rows within the kernel's reach; the
        // kernel is cut only at the image's edges.
        a = std::max(0, from - (n - 1));
        b = int(std::min<int64_t>(nHeight, int64_t(to) + n - 1));
        return;
    }
    // The reduced copy is made of s-row groups counted from row 0, so the band
    // starts at a group. Output rows read the reduced rows of their group and
    // the next, each of which reads n - 1 reduced rows on either side. One
    // group more above keeps a band that ends at the image's bottom made of
    // whole groups.
    a = s * std::max(0, from / s - n);
    const int64_t end = int64_t(s) * ((to - 1) / s + 1 + n);
    b = end >= nHeight ? nHeight : int(end);
}

int CGaussBlur::BandMargin(double radius)
{
    if (!(radius >= 0.1))
        return 0;
    const int s = ScaleForRadius(radius);
    int32_t kernel[kMaxReach];
    const int n = MakeKernel(radius / s, kernel);
    if (s == 1)
        return n - 1;
    const int64_t margin = int64_t(s) * (n + 1) - 1;
    return margin < INT_MAX ? int(margin) : INT_MAX;
}

bool CGaussBlur::GaussBlurBand(CQuorinImage16* block, int blockFirstRow, int nHeight, int from, int to, double radius,
                               CQuorinImage16* blurred, int& firstRow)
{
    if (!block || !block->GetBuffer() || !blurred || from < 0 || to > nHeight || from >= to)
        return false;
    int a, b;
    BandRows(radius, nHeight, from, to, a, b);
    const int64_t blockEnd = int64_t(blockFirstRow) + block->m_nHeight;
    if (a < blockFirstRow || b > blockEnd)
        return false;
    firstRow = a;
    if (a == blockFirstRow && b == blockEnd)
        return GaussBlur(block, blurred, radius);
    CQuorinImage16 band;
    if (!band.Create(block->m_nWidth, unsigned(b - a)))
        return false;
    std::memcpy(band.GetBuffer(), block->GetRow(unsigned(a - blockFirstRow)), band.m_nbyteSize);
    return GaussBlur(&band, blurred, radius);
}

void CGaussBlur::ChooseScale(double radius)
{
    m_nScale = ScaleForRadius(radius);
    m_dSmallRadius = radius / m_nScale;
}

int32_t CGaussBlur::DecideRadius(double radius)
{
    ChooseScale(radius);
    const double overlap = 4 * radius + 1 - m_nScale;
    if (!(overlap < double(INT_MAX)))
        return INT_MAX;
    return int32_t(overlap);
}

bool CGaussBlur::GaussBlur(CQuorinImage16* src, CQuorinImage16* dst, double radius)
{
    if (!src || !dst || src == dst || !src->GetBuffer() || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    ChooseScale(radius);
    return BlurSamples<uint16_t, 4>(this, reinterpret_cast<const uint16_t*>(src->GetBuffer()),
                                    reinterpret_cast<uint16_t*>(dst->GetBuffer()), int(src->m_nWidth),
                                    int(src->m_nHeight), radius);
}

bool CGaussBlur::GaussBlur8(CQuorinImage8* src, CQuorinImage8* dst, double radius)
{
    if (!src || !dst || src == dst || !src->GetBuffer() || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    ChooseScale(radius);
    return BlurSamples<uint8_t, 4>(this, reinterpret_cast<const uint8_t*>(src->GetBuffer()),
                                   reinterpret_cast<uint8_t*>(dst->GetBuffer()), int(src->m_nWidth),
                                   int(src->m_nHeight), radius);
}

bool CGaussBlur::GaussBlurMask(CChannel8* src, CChannel8* dst, double radius)
{
    if (!src || !dst || src == dst || !src->GetBuffer() || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    ChooseScale(radius);
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    if (!(radius >= 0.1))
        return dst->DuplicateFrom(src);
    if (m_nScale == 1)
        return DirectBlur<uint8_t, 1>(src->GetBuffer(), dst->GetBuffer(), W, H, radius, nullptr);
    int w, h;
    auto small = CreateSmallSrc<uint8_t, 1>(src->GetBuffer(), W, H, m_nScale, w, h);
    CChannel8 smallBlur;
    if (!small || !smallBlur.Create(unsigned(w), unsigned(h)) ||
        !DirectBlur<uint8_t, 1>(small.get(), smallBlur.GetBuffer(), w, h, m_dSmallRadius, nullptr))
        return false;
    return ChannelFastResample(&smallBlur, dst, W, H, 0, 0, -1, -1);
}

bool CGaussBlur::DoAlgorithm()
{
    if (!m_pParam)
        return false;
    return GaussBlur(m_pSrcImage, m_pDstImage, *static_cast<const double*>(m_pParam));
}

bool CGaussBlur::DoProcess(ALGORITHM_TASK* task)
{
    return GaussBlur(task->pSrcBlock, task->pDstBlock, m_dSmallRadius);
}
