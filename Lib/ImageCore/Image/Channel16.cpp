/*
 * Manages one plane of 16-bit samples, with both copy methods sizing it through Create before they
 * write, so that storage of the right size is reused.
 */
#include "Channel16.h"

#include <cstring>

#include "QuorinImage16.h"

bool CChannel16::Create(unsigned width, unsigned height)
{
    // Free() leaves the size fields as they were, so equal sizes alone do not prove that a plane
    // exists.
    if (GetBuffer() && width == m_nWidth && height == m_nHeight)
        return true;
    if (!m_plane.Allocate(width, height, 2))
        return false;
    m_nWidth = width;
    m_nHeight = height;
    m_nTotalPixel = width * height;
    m_nbyteSize = m_nTotalPixel * 2;
    return true;
}

void CChannel16::Free()
{
    m_plane.Release();
}

bool CChannel16::DuplicateFrom(const CChannel16* other)
{
    if (other == this)
        return true;
    if (!other || !other->GetBuffer() || !Create(other->m_nWidth, other->m_nHeight))
        return false;
    std::memcpy(GetBuffer(), other->GetBuffer(), m_nbyteSize);
    return true;
}

bool CChannel16::DuplicateFrom(const CQuorinImage16* image, int component)
{
    if (!image || !image->GetBuffer() || component < 0 || component > 3)
        return false;
    if (!Create(image->m_nWidth, image->m_nHeight))
        return false;
    // A pixel is four words, so component 3 of pixel 2 is read from word 2 * 4 + 3 = 11.
    const uint16_t* src = reinterpret_cast<const uint16_t*>(image->GetBuffer()) + component;
    for (uint32_t i = 0; i < m_nTotalPixel; ++i)
        GetBuffer()[i] = src[size_t(i) * 4];
    return true;
}
