#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian reading of a file held in memory: every read checks the
// remaining length, and a failed read makes every later read fail too.
class CKitByteReader {
public:
    CKitByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Pos() const { return m_pos; }
    size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }
    bool Seek(size_t pos)
    {
        if (!m_ok || pos > m_size)
            return m_ok = false;
        m_pos = pos;
        return true;
    }
    bool Skip(size_t n) { return Remaining() >= n ? Seek(m_pos + n) : (m_ok = false); }
    // Pointer to the next n bytes, or null when fewer remain.
    const uint8_t* Take(size_t n)
    {
        if (Remaining() < n) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    uint8_t U8()
    {
        const uint8_t* p = Take(1);
        return p ? p[0] : 0;
    }
    uint16_t U16()
    {
        const uint8_t* p = Take(2);
        return p ? uint16_t(p[0] | p[1] << 8) : 0;
    }
    uint32_t U32()
    {
        const uint8_t* p = Take(4);
        return p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

inline void KitPutU8(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
}

inline void KitPutU16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void KitPutU32(std::vector<uint8_t>& out, uint32_t v)
{
    KitPutU16(out, v & 0xffff);
    KitPutU16(out, v >> 16);
}
