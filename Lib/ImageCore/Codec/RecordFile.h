#pragma once
#include <cstddef>
#include <cstdint>

class wxFFile;

// Little-endian fields of the stored records (image and plane records, layer
// records, the metadata entry stream) on an open file owned by the caller.
// The first failed write or short read sticks: later calls do nothing and
// Ok() stays false, so a run of fields is checked once.
class CRecordFile {
public:
    explicit CRecordFile(wxFFile* file) : m_pFile(file), m_bOk(file != nullptr) {}

    bool Ok() const { return m_bOk; }

    void PutU8(uint8_t v) { PutBytes(&v, 1); }
    void PutU16(uint16_t v);
    void PutU32(uint32_t v);
    void PutU64(uint64_t v);
    void PutBytes(const void* data, size_t size);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    // Exactly size bytes, else false (and Ok() false).
    bool Bytes(void* data, size_t size);
    // Up to size bytes; returns how many were there. Reaching the end of the
    // file is not a failure here.
    size_t ReadSome(void* data, size_t size);

    // Bytes between the current position and the end of the file; 0 when
    // the file cannot tell. Lengths read from a record are checked against
    // it before anything is allocated for them.
    uint64_t Remaining() const;

private:
    wxFFile* m_pFile;
    bool m_bOk;
};
