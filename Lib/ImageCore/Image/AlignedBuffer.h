#pragma once
#include <cstdint>
#include <utility>

// An owned buffer from QuorinNew whose data starts on the first 16-byte
// boundary strictly above the allocation: the storage of every image and
// channel.
class CAlignedBuffer {
public:
    CAlignedBuffer() = default;
    ~CAlignedBuffer() { Release(); }
    CAlignedBuffer(const CAlignedBuffer&) = delete;
    CAlignedBuffer& operator=(const CAlignedBuffer&) = delete;

    // Room for width x height samples of bytesPerSample bytes. False, with
    // the buffer empty, when the size does not fit a positive 32-bit byte
    // count or memory runs out.
    bool Allocate(unsigned width, unsigned height, unsigned bytesPerSample);
    void Release();
    // Exchanges the storage of two buffers.
    void Swap(CAlignedBuffer& other)
    {
        std::swap(m_pAlloc, other.m_pAlloc);
        std::swap(m_pData, other.m_pData);
    }
    uint8_t* Data() const { return m_pData; }

private:
    uint8_t* m_pAlloc = nullptr;
    uint8_t* m_pData = nullptr;
};
