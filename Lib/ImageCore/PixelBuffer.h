#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QuorinMemory.h"

// Storage shared by the 8- and 16-bit images: an aligned, gapless, top-down
// pixel buffer that the image owns. The fields are public because the whole
// program reads the sizes directly.
template <class Pixel>
class CPixelBuffer {
public:
    CPixelBuffer() = default;
    ~CPixelBuffer() { Free(); }
    CPixelBuffer(const CPixelBuffer&) = delete;
    CPixelBuffer& operator=(const CPixelBuffer&) = delete;

    // Makes the image width x height; contents undefined. The buffer stays
    // when the size is unchanged. False (and an empty image) when memory runs
    // out or the size does not fit a 32-bit byte count.
    bool Create(unsigned width, unsigned height)
    {
        if (width == 0)
            width = 1;
        if (height == 0)
            height = 1;
        if (m_pBits && width == m_nWidth && height == m_nHeight) {
            SetSize(width, height);
            return true;
        }
        Free();
        const unsigned alloc = QuorinBufferSize(width, height, sizeof(Pixel));
        if (alloc == 0)
            return false;
        m_pAlloc = QuorinNew(alloc);
        if (!m_pAlloc)
            return false;
        m_pBits = reinterpret_cast<Pixel*>(QuorinAlign16(m_pAlloc));
        SetSize(width, height);
        return true;
    }

    void Free()
    {
        delete[] m_pAlloc;
        m_pAlloc = nullptr;
        m_pBits = nullptr;
        m_nWidth = m_nHeight = m_nbyteSize = m_nTotalPixel = 0;
    }

    Pixel* GetBuffer() const { return m_pBits; }
    Pixel* GetRow(unsigned y) const { return m_pBits + size_t(y) * m_nWidth; }

protected:
    // Copy of another buffer; keeps this buffer when the byte size matches.
    bool CopyFrom(const CPixelBuffer* src)
    {
        if (src == this)
            return true;
        if (!src || !src->m_pBits)
            return false;
        if (!(m_pBits && m_nbyteSize == src->m_nbyteSize)) {
            if (!Create(src->m_nWidth, src->m_nHeight))
                return false;
        }
        SetSize(src->m_nWidth, src->m_nHeight);
        std::memcpy(m_pBits, src->m_pBits, m_nbyteSize);
        return true;
    }

private:
    void SetSize(unsigned width, unsigned height)
    {
        m_nWidth = width;
        m_nHeight = height;
        m_nTotalPixel = width * height;
        m_nbyteSize = m_nTotalPixel * unsigned(sizeof(Pixel));
    }

    uint8_t* m_pAlloc = nullptr;
    Pixel* m_pBits = nullptr;

public:
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nbyteSize = 0;
    uint32_t m_nTotalPixel = 0;
};
