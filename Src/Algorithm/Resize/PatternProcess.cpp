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

} // namespace

bool CPatternProcess::SetPattern(const int* pattern, int divisor, int width, int height, int offsetX, int offsetY)
{
    if (!pattern || divisor == 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        offsetX < 0 || offsetX >= width || offsetY < 0 || offsetY >= height)
        return false;
    m_rgTaps.clear();
    for (int ky = 0; ky < height; ++ky)
        for (int kx = 0; kx < width; ++kx)
            if (const int w = pattern[ky * width + kx])
                m_rgTaps.push_back({kx - offsetX, ky - offsetY, w});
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
    const int x1 = std::max(x0, W - (m_nWidth - 1 - m_nOffsetX));
    const int y0 = m_nOffsetY;
    const int y1 = H - (m_nHeight - 1 - m_nOffsetY);

    auto clamped = [&](int x, int y, int c) {
        int64_t sum = 0;
        for (const TAP& tap : m_rgTaps) {
            const int sx = std::clamp(x + tap.dx, 0, W - 1);
            const int sy = std::clamp(y + tap.dy, 0, H - 1);
            sum += int64_t(tap.weight) * src[(size_t(sy) * W + sx) * Components + c];
        }
        dst[(size_t(y) * W + x) * Components + c] = Limit<T>(sum / m_nDivisor);
    };

    // Inside, whole rows are summed tap by tap. Where no partial sum can
    // leave 2^24 in magnitude, single-precision sums are exact (and fast on
    // every processor); else 64-bit integers.
    int64_t reach = 0;
    for (const TAP& tap : m_rgTaps)
        reach += int64_t(std::abs(tap.weight)) * std::numeric_limits<T>::max();
    const bool narrow = reach < (int64_t(1) << 24);
    const int n = x1 - x0;
    // The source rows under the kernel, as floats: a ring of kernel-height
    // rows, each converted once.
    const bool useFloat = narrow && y1 > y0 && n > 0;
    std::vector<float> ring(useFloat ? size_t(m_nHeight) * W : 0), accF(useFloat ? size_t(n) : 0);
    std::vector<int64_t> acc64(useFloat ? 0 : size_t(std::max(n, 0)));

    for (int c = 0; c < components; ++c) {
        int converted = -1;  // last source row in the ring
        for (int y = 0; y < H; ++y) {
            if (y < y0 || y >= y1 || n <= 0) {
                for (int x = 0; x < W; ++x)
                    clamped(x, y, c);
                continue;
            }
            T* out = dst + (size_t(y) * W + x0) * Components + c;
            if (useFloat) {
                for (int r = std::max(converted + 1, y - m_nOffsetY); r <= y - m_nOffsetY + m_nHeight - 1; ++r) {
                    float* row = ring.data() + size_t(r % m_nHeight) * W;
                    const T* in = src + size_t(r) * W * Components + c;
                    for (int x = 0; x < W; ++x)
                        row[x] = float(in[size_t(x) * Components]);
                    converted = r;
                }
                // Four taps per sweep: the sums stay exact, so the order of
                // the additions does not matter.
                std::fill(accF.begin(), accF.end(), 0.f);
                float* acc = accF.data();
                for (size_t t = 0; t < m_rgTaps.size(); t += 4) {
                    const float* s[4];
                    float w[4];
                    for (size_t j = 0; j < 4; ++j) {
                        const TAP& tap = m_rgTaps[std::min(t + j, m_rgTaps.size() - 1)];
                        s[j] = ring.data() + size_t((y + tap.dy) % m_nHeight) * W + x0 + tap.dx;
                        w[j] = t + j < m_rgTaps.size() ? float(tap.weight) : 0.f;
                    }
                    const float* s0 = s[0];
                    const float* s1 = s[1];
                    const float* s2 = s[2];
                    const float* s3 = s[3];
                    for (int i = 0; i < n; ++i)
                        acc[i] += w[0] * s0[i] + w[1] * s1[i] + w[2] * s2[i] + w[3] * s3[i];
                }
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
                for (const TAP& tap : m_rgTaps) {
                    const T* s = src + ((size_t(y + tap.dy) * W + x0 + tap.dx) * Components + c);
                    for (int i = 0; i < n; ++i)
                        acc64[size_t(i)] += int64_t(tap.weight) * s[size_t(i) * Components];
                }
                for (int i = 0; i < n; ++i)
                    out[size_t(i) * Components] = Limit<T>(acc64[size_t(i)] / m_nDivisor);
            }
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
