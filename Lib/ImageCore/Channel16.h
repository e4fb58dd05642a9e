#pragma once
#include <cstddef>
#include <cstdint>

class CQuorinImage16;

// One plane of 16-bit samples: label maps and intermediate planes of the
// algorithms.
class CChannel16 {
public:
    CChannel16() = default;
    ~CChannel16() { Free(); }
    CChannel16(const CChannel16&) = delete;
    CChannel16& operator=(const CChannel16&) = delete;

    // Unlike CChannel8, a zero side is kept: such a plane holds no samples.
    bool Create(unsigned width, unsigned height);
    void Free();
    bool DuplicateFrom(const CChannel16* other);
    // Word number `component` (0 blue .. 3 alpha) of every pixel.
    bool DuplicateFrom(const CQuorinImage16* image, int component);

    uint16_t* GetBuffer() const { return m_pData; }
    uint16_t* GetRow(unsigned y) const { return m_pData + size_t(y) * m_nWidth; }

private:
    uint8_t* m_pAlloc = nullptr;
    uint16_t* m_pData = nullptr;

public:
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nbyteSize = 0;
    uint32_t m_nTotalPixel = 0;
};
