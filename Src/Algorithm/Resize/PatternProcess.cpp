/*
 * Convolves images and planes with an integer kernel that SetPattern breaks down into its non-zero
 * weights. An Apply overload checks its images and ConvolveImage copies the source when it is also
 * the target; Convolve then does the arithmetic one component at a time. Inner pixels take a fast
 * path over whole rows, while pixels whose kernel crosses the border go through a slower clamped
 * path with the same rounding, so the two meet without a seam. SetPattern has to succeed first:
 * until then the stored width is 0 and every Apply returns false.
 */
#include "PatternProcess.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Channel16.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SampleClamp.h"

namespace {

constexpr int kMaxSide = 1024;

template <class T>
T Limit(int64_t v)
{
    if constexpr (sizeof(T) == 1)
        return ClampByte(v);
    else
        return ClampWord(v);
}

// out[i] = sum of w[j] * in[j][i] over j < count, four inputs per sweep so
// that the sums are stored rather than read and written back per input.
void WeightedSum(float* out, const float* const* in, const float* w, size_t count, int n)
{
    // A short last group repeats the last input with weight 0, so nothing is read past the arrays.
    // With count = 5 the second sweep reads in[4] four times and only the first has a weight.
    for (size_t j = 0; j < count; j += 4) {
        const float* a = in[j];
        const float* b = in[std::min(j + 1, count - 1)];
        const float* c = in[std::min(j + 2, count - 1)];
        const float* d = in[std::min(j + 3, count - 1)];
        const float wa = w[j];
        const float wb = j + 1 < count ? w[j + 1] : 0.f;
        const float wc = j + 2 < count ? w[j + 2] : 0.f;
        const float wd = j + 3 < count ? w[j + 3] : 0.f;
        // The first sweep assigns, so out needs no clearing beforehand. With count = 0 nothing is
        // written at all.
        if (j == 0)
            for (int i = 0; i < n; ++i)
                out[i] = wa * a[i] + wb * b[i] + wc * c[i] + wd * d[i];
        else
            for (int i = 0; i < n; ++i)
                out[i] += wa * a[i] + wb * b[i] + wc * c[i] + wd * d[i];
    }
}

} // namespace

bool CPatternProcess::SetPattern(const int* pattern, int divisor, int width, int height, int offsetX, int offsetY)
{
    // All checks come before the first member is changed, so a refused call leaves an earlier
    // pattern in force.
    if (!pattern || divisor == 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        offsetX < 0 || offsetX >= width || offsetY < 0 || offsetY >= height)
        return false;
    m_rgTaps.clear();
    m_rgRowTaps.clear();
    m_rgRowPattern.assign(size_t(height), -1);
    for (int ky = 0; ky < height; ++ky) {
        std::vector<ROW_TAP> row;
        for (int kx = 0; kx < width; ++kx)
            if (const int w = pattern[ky * width + kx]) {
                // Offsets are stored relative to the anchor, ready to be added to the output
                // position.
                m_rgTaps.push_back({kx - offsetX, ky - offsetY, w});
                row.push_back({kx - offsetX, w});
            }
        if (row.empty())
            continue;
        // Rows of the same weights share their sums.
        const auto same = std::find(m_rgRowTaps.begin(), m_rgRowTaps.end(), row);
        // For a new row, same is the end and the index equals the current size, which is the place
        // the row takes when it is appended next. The rows 1 0 1, 0 0 0, 1 0 1 give the entries 0,
        // -1, 0 and a single stored row.
        m_rgRowPattern[size_t(ky)] = int(same - m_rgRowTaps.begin());
        if (same == m_rgRowTaps.end())
            m_rgRowTaps.push_back(row);
    }
    m_nDivisor = divisor;
    m_nWidth = width;
    m_nHeight = height;
    m_nOffsetX = offsetX;
    m_nOffsetY = offsetY;
    return true;
}

template <class T, int Components>
void CPatternProcess::Convolve(const T* src, T* dst, int width, int height, int components) const
{
    const int W = width;
    const int H = height;
    // Columns and rows whose whole kernel lies inside the image.
    const int x0 = m_nOffsetX;
    // With W = 10, a kernel width of 5 and anchor 2, the inner columns are 2 to 7. The maximum
    // keeps the count n from going negative when the kernel is wider than the image.
    const int x1 = std::max(x0, W - (m_nWidth - 1 - m_nOffsetX));
    const int y0 = m_nOffsetY;
    const int y1 = H - (m_nHeight - 1 - m_nOffsetY);

    // Border path: every tap clamps its own coordinates, so outside positions read the nearest
    // edge sample. Integer division truncates toward zero, as the inner paths do.
    auto clamped = [&](int x, int y, int c) {
        int64_t sum = 0;
        for (const TAP& tap : m_rgTaps) {
            const int sx = std::clamp(x + tap.dx, 0, W - 1);
            const int sy = std::clamp(y + tap.dy, 0, H - 1);
            sum += int64_t(tap.weight) * src[(size_t(sy) * W + sx) * Components + c];
        }
        dst[(size_t(y) * W + x) * Components + c] = Limit<T>(sum / m_nDivisor);
    };

    // Inside, where no partial sum can leave 2^24 in magnitude,
    // single-precision sums are exact (and fast on every processor): each
    // source row is convolved once with every distinct kernel row, and an
    // output row adds up the rows under the kernel. Else 64-bit integers.
    int64_t reach = 0;
    // Taking absolute weights at the highest sample value bounds each partial sum, whatever the
    // order of adding. For 16-bit samples the weights may total 256 in magnitude (16776960, below
    // 16777216), but not 257.
    for (const TAP& tap : m_rgTaps)
        reach += int64_t(std::abs(tap.weight)) * std::numeric_limits<T>::max();
    const int n = x1 - x0;
    const bool useFloat = reach < (int64_t(1) << 24) && y1 > y0 && n > 0;
    const size_t patterns = m_rgRowTaps.size();
    // Ring of kernel-height slots: the row sums of one source row per slot.
    std::vector<float> ring(useFloat ? size_t(m_nHeight) * patterns * n : 0), line(useFloat ? size_t(W) : 0),
        accF(useFloat ? size_t(n) : 0);
    std::vector<int64_t> acc64(useFloat ? 0 : size_t(std::max(n, 0)));
    std::vector<const float*> inputs;
    std::vector<float> weights;
    // Source row r lives in slot r modulo the kernel height, so the rows under the kernel, being
    // consecutive, never share a slot.
    auto rowSums = [&](int r, size_t pattern) { return ring.data() + ((size_t(r % m_nHeight) * patterns) + pattern) * n; };

    for (int c = 0; c < components; ++c) {
        // Restarts for each component, because the ring still holds the row sums of the previous
        // one.
        int converted = -1;  // last source row in the ring
        for (int y = 0; y < H; ++y) {
            // Rows where the kernel crosses the top or bottom, and images narrower than the
            // kernel, are done entirely by the border path.
            if (y < y0 || y >= y1 || n <= 0) {
                for (int x = 0; x < W; ++x)
                    clamped(x, y, c);
                continue;
            }
            T* out = dst + (size_t(y) * W + x0) * Components + c;
            if (useFloat) {
                // The first inner row fills the whole ring, and each later one adds only the row
                // that enters the kernel. With height 5 and anchor 2, y = 2 converts rows 0 to 4
                // and y = 3 only row 5.
                for (int r = std::max(converted + 1, y - m_nOffsetY); r <= y - m_nOffsetY + m_nHeight - 1; ++r) {
                    const T* in = src + size_t(r) * W * Components + c;
                    for (int x = 0; x < W; ++x)
                        line[size_t(x)] = float(in[size_t(x) * Components]);
                    for (size_t p = 0; p < patterns; ++p) {
                        inputs.clear();
                        weights.clear();
                        for (const ROW_TAP& tap : m_rgRowTaps[p]) {
                            // tap.dx is at least -x0, and by the choice of x1 the n samples read
                            // from here end within the line.
                            inputs.push_back(line.data() + x0 + tap.dx);
                            weights.push_back(float(tap.weight));
                        }
                        WeightedSum(rowSums(r, p), inputs.data(), weights.data(), inputs.size(), n);
                    }
                    converted = r;
                }
                inputs.clear();
                weights.clear();
                for (int ky = 0; ky < m_nHeight; ++ky)
                    if (m_rgRowPattern[size_t(ky)] >= 0) {
                        inputs.push_back(rowSums(y - m_nOffsetY + ky, size_t(m_rgRowPattern[size_t(ky)])));
                        weights.push_back(1.f);
                    }
                float* acc = accF.data();
                // For a kernel of zeros there are no inputs, and acc keeps the zeros it was
                // created with.
                WeightedSum(acc, inputs.data(), weights.data(), inputs.size(), n);
                // Division of an exact sum below 2^24 in double precision
                // truncates to the integer quotient.
                const double divisor = m_nDivisor;
                constexpr int top = std::numeric_limits<T>::max();
                for (int i = 0; i < n; ++i) {
                    const int q = int(double(acc[i]) / divisor);
                    out[size_t(i) * Components] = T(q < 0 ? 0 : (q > top ? top : q));
                }
            } else {
                std::fill(acc64.begin(), acc64.end(), 0);
                // One tap is added over the whole row at a time. No clamping is needed, since y
                // and the n columns keep every tap inside the image.
                for (const TAP& tap : m_rgTaps) {
                    const T* s = src + ((size_t(y + tap.dy) * W + x0 + tap.dx) * Components + c);
                    for (int i = 0; i < n; ++i)
                        acc64[size_t(i)] += int64_t(tap.weight) * s[size_t(i) * Components];
                }
                for (int i = 0; i < n; ++i)
                    out[size_t(i) * Components] = Limit<T>(acc64[size_t(i)] / m_nDivisor);
            }
            // The columns left and right of the inner part still need clamped reads.
            for (int x = 0; x < x0; ++x)
                clamped(x, y, c);
            for (int x = x1; x < W; ++x)
                clamped(x, y, c);
        }
    }
}

template <class Sample, int Components, class Image>
bool CPatternProcess::ConvolveImage(const Image* src, Image* dst, int components) const
{
    Image copy;
    const Image* from = src;
    // Each output depends on neighbours that an in-place run would already have overwritten, so
    // the source is copied first.
    if (src == dst) {
        if (!copy.DuplicateFrom(src))
            return false;
        from = &copy;
    }
    Convolve<Sample, Components>(reinterpret_cast<const Sample*>(from->GetBuffer()),
                                 reinterpret_cast<Sample*>(dst->GetBuffer()), int(src->m_nWidth),
                                 int(src->m_nHeight), components);
    return true;
}

bool CPatternProcess::Apply(const CQuorinImage16* src, CQuorinImage16* dst, int, int channel)
{
    if (m_nWidth == 0 || !src || !dst || !src->GetBuffer() || (src != dst && !dst->DuplicateFrom(src)))
        return false;
    // Samples lie 4 apart but only 3 components are convolved, which leaves the alpha that came
    // with the copy.
    return channel == -1 && ConvolveImage<uint16_t, 4>(src, dst, 3);
}

bool CPatternProcess::Apply(const CQuorinImage8* src, CQuorinImage8* dst, int, int channel)
{
    return m_nWidth != 0 && src && dst && src->GetBuffer() && dst->GetBuffer() && src->m_nWidth == dst->m_nWidth &&
           src->m_nHeight == dst->m_nHeight && channel == -1 && ConvolveImage<uint8_t, 4>(src, dst, 3);
}

bool CPatternProcess::Apply(const CChannel16* src, CChannel16* dst)
{
    return m_nWidth != 0 && src && dst && src->GetBuffer() && dst->GetBuffer() && src->m_nWidth == dst->m_nWidth &&
           src->m_nHeight == dst->m_nHeight && ConvolveImage<uint16_t, 1>(src, dst, 1);
}
