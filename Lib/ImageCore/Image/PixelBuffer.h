#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "AlignedBuffer.h"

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
        if (GetBuffer() && width == m_nWidth && height == m_nHeight) {
            SetSize(width, height);
            return true;
        }
        Free();
        if (!m_buffer.Allocate(width, height, sizeof(Pixel)))
            return false;
        SetSize(width, height);
        return true;
    }

    void Free()
    {
        m_buffer.Release();
        m_nWidth = m_nHeight = m_nbyteSize = m_nTotalPixel = 0;
    }

    // Exchanges pixels and sizes with another image, so that a finished
    // result replaces a picture without a copy and without a moment in
    // which the picture is missing.
    void Swap(CPixelBuffer& other)
    {
        m_buffer.Swap(other.m_buffer);
        std::swap(m_nWidth, other.m_nWidth);
        std::swap(m_nHeight, other.m_nHeight);
        std::swap(m_nbyteSize, other.m_nbyteSize);
        std::swap(m_nTotalPixel, other.m_nTotalPixel);
    }

    Pixel* GetBuffer() const { return reinterpret_cast<Pixel*>(m_buffer.Data()); }
    Pixel* GetRow(unsigned y) const { return GetBuffer() + size_t(y) * m_nWidth; }

protected:
    // Copy of another buffer; keeps this buffer when the byte size matches.
    bool CopyFrom(const CPixelBuffer* src)
    {
        if (src == this)
            return true;
        if (!src || !src->GetBuffer())
            return false;
        if (!(GetBuffer() && m_nbyteSize == src->m_nbyteSize)) {
            if (!Create(src->m_nWidth, src->m_nHeight))
                return false;
        }
        SetSize(src->m_nWidth, src->m_nHeight);
        std::memcpy(GetBuffer(), src->GetBuffer(), m_nbyteSize);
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

    CAlignedBuffer m_buffer;

public:
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nbyteSize = 0;
    uint32_t m_nTotalPixel = 0;
};
