#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "AlignedBuffer.h"

class CQuorinImage8;

// One plane of 8-bit samples: selection and layer masks, marks, trimaps, alpha.
// 0 is unselected, 255 fully selected.
class CChannel8 {
public:
    CChannel8() = default;
    CChannel8(const CChannel8&) = delete;
    CChannel8& operator=(const CChannel8&) = delete;

    bool Create(unsigned width, unsigned height);
    // Releases the plane; the size fields keep their last values.
    void Free();
    bool DuplicateFrom(const CChannel8* other);
    // Exchanges samples and sizes with another channel, without a copy.
    void Swap(CChannel8& other)
    {
        m_plane.Swap(other.m_plane);
        std::swap(m_nWidth, other.m_nWidth);
        std::swap(m_nHeight, other.m_nHeight);
        std::swap(m_nbyteSize, other.m_nbyteSize);
    }
    // Byte number `component` (0 blue .. 3 alpha) of every pixel.
    bool DuplicateFrom(const CQuorinImage8* image, int component);

    // Union and difference of masks; an empty or differently sized left side
    // becomes a copy of the right side.
    CChannel8& operator+=(const CChannel8* other);
    CChannel8& operator-=(const CChannel8* other);

    uint8_t* GetBuffer() const { return reinterpret_cast<uint8_t*>(m_plane.Data()); }
    uint8_t* GetRow(unsigned y) const { return GetBuffer() + size_t(y) * m_nWidth; }

private:
    // Applies combine(this sample, other sample) where the other sample is
    // not 0; an empty or differently sized channel becomes a copy instead.
    template <class Combine>
    void CombineWith(const CChannel8* other, Combine combine);

    CAlignedBuffer m_plane;

public:
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nbyteSize = 0;
};

// Bilinear resampling of the rectangle (x, y, rectWidth, rectHeight) of the
// source into a destination of width x height; -1 for the rectangle size
// means up to the source's edge. A target side of 1 reads the first source
// sample; a rectangle outside the source gives false. The source may be the
// destination.
bool ChannelFastResample(const CChannel8* src, CChannel8* dst, int width, int height, int x, int y,
                         int rectWidth, int rectHeight);
