#include "PatternProcess.h"

#include <algorithm>
#include <limits>

#include "Channel16.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

constexpr int kMaxSide = 1024;

template <class T>
T Limit(int64_t v)
{
    constexpr int64_t hi = std::numeric_limits<T>::max();
    return T(v < 0 ? 0 : (v > hi ? hi : v));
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
    const int x1 = W - (m_nWidth - 1 - m_nOffsetX);
    const int y0 = m_nOffsetY;
    const int y1 = H - (m_nHeight - 1 - m_nOffsetY);
    std::vector<ptrdiff_t> linear(m_rgTaps.size());
    for (size_t t = 0; t < m_rgTaps.size(); ++t)
        linear[t] = (ptrdiff_t(m_rgTaps[t].dy) * W + m_rgTaps[t].dx) * Components;

    for (int y = 0; y < H; ++y) {
        const bool innerRow = y >= y0 && y < y1;
        for (int x = 0; x < W; ++x) {
            const size_t at = (size_t(y) * W + x) * Components;
            if (innerRow && x >= x0 && x < x1) {
                const T* p = src + at;
                for (int c = 0; c < components; ++c) {
                    int64_t sum = 0;
                    for (size_t t = 0; t < m_rgTaps.size(); ++t)
                        sum += int64_t(m_rgTaps[t].weight) * p[linear[t] + c];
                    dst[at + c] = Limit<T>(sum / m_nDivisor);
                }
                continue;
            }
            for (int c = 0; c < components; ++c) {
                int64_t sum = 0;
                for (const TAP& tap : m_rgTaps) {
                    const int sx = std::clamp(x + tap.dx, 0, W - 1);
                    const int sy = std::clamp(y + tap.dy, 0, H - 1);
                    sum += int64_t(tap.weight) * src[(size_t(sy) * W + sx) * Components + c];
                }
                dst[at + c] = Limit<T>(sum / m_nDivisor);
            }
        }
    }
}

bool CPatternProcess::Apply(const CQuorinImage16* src, CQuorinImage16* dst, int, int channel)
{
    if (m_nWidth == 0 || !src || !dst || !src->GetBuffer())
        return false;
    CQuorinImage16 copy;
    const CQuorinImage16* from = src;
    if (src == dst) {
        if (!copy.DuplicateFrom(src))
            return false;
        from = &copy;
    } else if (!dst->DuplicateFrom(src)) {
        return false;
    }
    if (channel != -1)
        return false;
    Convolve<uint16_t, 4>(reinterpret_cast<const uint16_t*>(from->GetBuffer()),
                          reinterpret_cast<uint16_t*>(dst->GetBuffer()), int(src->m_nWidth), int(src->m_nHeight), 3);
    return true;
}

bool CPatternProcess::Apply(const CQuorinImage8* src, CQuorinImage8* dst, int, int channel)
{
    if (m_nWidth == 0 || !src || !dst || !src->GetBuffer() || !dst->GetBuffer() ||
        src->m_nWidth != dst->m_nWidth || src->m_nHeight != dst->m_nHeight || channel != -1)
        return false;
    CQuorinImage8 copy;
    const CQuorinImage8* from = src;
    if (src == dst) {
        if (!copy.DuplicateFrom(src))
            return false;
        from = &copy;
    }
    Convolve<uint8_t, 4>(reinterpret_cast<const uint8_t*>(from->GetBuffer()),
                         reinterpret_cast<uint8_t*>(dst->GetBuffer()), int(src->m_nWidth), int(src->m_nHeight), 3);
    return true;
}

bool CPatternProcess::Apply(const CChannel16* src, CChannel16* dst)
{
    if (m_nWidth == 0 || !src || !dst || !src->GetBuffer() || !dst->GetBuffer() ||
        src->m_nWidth != dst->m_nWidth || src->m_nHeight != dst->m_nHeight)
        return false;
    CChannel16 copy;
    const CChannel16* from = src;
    if (src == dst) {
        if (!copy.DuplicateFrom(src))
            return false;
        from = &copy;
    }
    Convolve<uint16_t, 1>(from->GetBuffer(), dst->GetBuffer(), int(src->m_nWidth), int(src->m_nHeight), 1);
    return true;
}
