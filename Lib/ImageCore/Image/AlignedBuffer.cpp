#include "AlignedBuffer.h"

#include "QuorinMemory.h"

bool CAlignedBuffer::Allocate(unsigned width, unsigned height, unsigned bytesPerSample)
{
    Release();
    const unsigned bytes = QuorinBufferSize(width, height, bytesPerSample);
    if (bytes == 0)
        return false;
    m_pAlloc = QuorinNew(bytes);
    if (!m_pAlloc)
        return false;
    // The 16 spare bytes always hold the shift to the next boundary.
    m_pData = m_pAlloc + 16 - (reinterpret_cast<uintptr_t>(m_pAlloc) % 16);
    return true;
}

void CAlignedBuffer::Release()
{
    delete[] m_pAlloc;
    m_pAlloc = nullptr;
    m_pData = nullptr;
}
