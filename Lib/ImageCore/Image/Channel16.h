#pragma once
#include <cstddef>
#include <cstdint>

#include "AlignedBuffer.h"

class CQuorinImage16;

// One plane of 16-bit samples: label maps and intermediate planes of the
// algorithms.
class CChannel16 {
public:
    CChannel16() = default;
    CChannel16(const CChannel16&) = delete;
    CChannel16& operator=(const CChannel16&) = delete;

    // Unlike CChannel8, a zero side is kept: such a plane holds no samples.
    bool Create(unsigned width, unsigned height);
    void Free();
    bool DuplicateFrom(const CChannel16* other);
    // Word number `component` (0 blue .. 3 alpha) of every pixel.
    bool DuplicateFrom(const CQuorinImage16* image, int component);

    uint16_t* GetBuffer() const { return reinterpret_cast<uint16_t*>(m_plane.Data()); }
    uint16_t* GetRow(unsigned y) const { return GetBuffer() + size_t(y) * m_nWidth; }

private:
    CAlignedBuffer m_plane;

public:
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nbyteSize = 0;
    uint32_t m_nTotalPixel = 0;
};
