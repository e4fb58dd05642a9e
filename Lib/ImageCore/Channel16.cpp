/*
 * Holds one plane of 16-bit words in an aligned buffer and fills it from another plane or from one
 * word of an image's pixels. Both copies go through Create, which sets the size fields that bound
 * them.
 */
#include "Channel16.h"

#include <cstring>

#include "QuorinImage16.h"
#include "QuorinMemory.h"

bool CChannel16::Create(unsigned width, unsigned height)
{
    // A plane that already has this size keeps its buffer and its old samples.
    if (m_pData && width == m_nWidth && height == m_nHeight)
        return true;
    Free();
    const unsigned alloc = QuorinBufferSize(width, height, 2);
    if (alloc == 0)
        return false;
    m_pAlloc = QuorinNew(alloc);
    if (!m_pAlloc)
        return false;
    m_pData = reinterpret_cast<uint16_t*>(QuorinAlign16(m_pAlloc));
    m_nWidth = width;
    m_nHeight = height;
    m_nTotalPixel = width * height;
    m_nbyteSize = m_nTotalPixel * 2;
    return true;
}

void CChannel16::Free()
{
    // m_pData may point past the start of m_pAlloc, so the delete goes through m_pAlloc.
    delete[] m_pAlloc;
    m_pAlloc = nullptr;
    m_pData = nullptr;
}

bool CChannel16::DuplicateFrom(const CChannel16* other)
{
    if (other == this)
        return true;
    if (!other || !other->m_pData || !Create(other->m_nWidth, other->m_nHeight))
        return false;
    std::memcpy(m_pData, other->m_pData, m_nbyteSize);
    return true;
}

bool CChannel16::DuplicateFrom(const CQuorinImage16* image, int component)
{
    if (!image || !image->GetBuffer() || component < 0 || component > 3)
        return false;
    if (!Create(image->m_nWidth, image->m_nHeight))
        return false;
    const uint16_t* src = reinterpret_cast<const uint16_t*>(image->GetBuffer()) + component;
    for (uint32_t i = 0; i < m_nTotalPixel; ++i)
        m_pData[i] = src[size_t(i) * 4];
    return true;
}
