/*
 * Stores 8-bit masks, copies them, blends one into another and resamples them. The copies and the
 * resampling get their storage from Create, which reuses a plane of the right size. Both mask
 * operators run through CombineWith and differ only in the formula they pass; they report no
 * failure, whereas the copies and the resampling return false.
 */
#include "Channel8.h"

#include <cstring>

#include "FastResample.h"
#include "QuorinImage8.h"

bool CChannel8::Create(unsigned width, unsigned height)
{
    // Raised before the comparison below, so a 0 x 5 request reuses an existing 1 x 5 plane.
    if (width == 0)
        width = 1;
    if (height == 0)
        height = 1;
    if (GetBuffer() && width == m_nWidth && height == m_nHeight)
        return true;
    if (!m_plane.Allocate(width, height, 1))
        return false;
    // Set only once the allocation has succeeded. After a failure the sizes still describe the
    // previous plane, so GetBuffer() tells whether samples exist.
    m_nWidth = width;
    m_nHeight = height;
    m_nbyteSize = width * height;
    return true;
}

void CChannel8::Free()
{
    m_plane.Release();
}

bool CChannel8::DuplicateFrom(const CChannel8* other)
{
    if (other == this)
        return true;
    if (!other || !other->GetBuffer() || !Create(other->m_nWidth, other->m_nHeight))
        return false;
    std::memcpy(GetBuffer(), other->GetBuffer(), m_nbyteSize);
    return true;
}

bool CChannel8::DuplicateFrom(const CQuorinImage8* image, int component)
{
    if (!image || !image->GetBuffer() || component < 0 || component > 3)
        return false;
    if (!Create(image->m_nWidth, image->m_nHeight))
        return false;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(image->GetBuffer()) + component;
    for (uint32_t i = 0; i < m_nbyteSize; ++i)
        GetBuffer()[i] = src[size_t(i) * 4];
    return true;
}

template <class Combine>
void CChannel8::CombineWith(const CChannel8* other, Combine combine)
{
    if (!other || !other->GetBuffer())
        return;
    uint8_t* d = GetBuffer();
    if (!d || m_nWidth != other->m_nWidth || m_nHeight != other->m_nHeight) {
        DuplicateFrom(other);
        return;
    }
    const uint8_t* c = other->GetBuffer();
    for (uint32_t i = 0; i < m_nbyteSize; ++i) {
        // With c = 0 both formulas return d unchanged, so skipping those samples does not alter
        // the result.
        if (c[i])
            d[i] = uint8_t(combine(d[i], c[i]));
    }
}

CChannel8& CChannel8::operator+=(const CChannel8* other)
{
    // Closes the gap to 255 by c / 255, so the result cannot overflow: d = 100, c = 128 gives 100
    // + 155 * 128 / 255 = 177, and c = 255 gives 255.
    CombineWith(other, [](int d, int c) { return d + (255 - d) * c / 255; });
    return *this;
}

CChannel8& CChannel8::operator-=(const CChannel8* other)
{
    // Scales d down by c / 255: d = 100, c = 128 gives 100 - 50 = 50, and c = 255 gives exactly 0.
    CombineWith(other, [](int d, int c) { return d - c * d / 255; });
    return *this;
}

bool ChannelFastResample(const CChannel8* src, CChannel8* dst, int width, int height, int x, int y,
                         int rectWidth, int rectHeight)
{
    if (!src || !src->GetBuffer() || !dst || width < 1 || height < 1)
        return false;
    const int srcW = int(src->m_nWidth);
    const int srcH = int(src->m_nHeight);
    // Checked before the destination is touched, so a rejected rectangle leaves its old samples in
    // place.
    if (!ResolveBilinearRect(srcW, srcH, x, y, rectWidth, rectHeight))
        return false;
    // Recreating the destination would release a source that is the same
    // plane, and writing into it would feed results back as samples.
    CChannel8 copy;
    if (src == dst) {
        if (!copy.DuplicateFrom(src))
            return false;
        src = &copy;
    }
    if (!dst->GetBuffer() || int(dst->m_nWidth) != width || int(dst->m_nHeight) != height) {
        if (!dst->Create(unsigned(width), unsigned(height)))
            return false;
    }
    BilinearResampleBytes(src->GetBuffer(), srcW, srcH, 1, dst->GetBuffer(), width, height, x, y, rectWidth,
                          rectHeight, 0);
    return true;
}
