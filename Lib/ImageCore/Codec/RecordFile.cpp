/*
 * Splits integers into bytes from the lowest up and joins them again, whatever the byte order of
 * the machine. Writes end in PutBytes and reads in ReadSome, the two places that touch the file
 * data and, with Bytes, set m_bOk to false. Nothing in this code sets it back.
 */
#include "RecordFile.h"

#include <wx/ffile.h>

void CRecordFile::PutU16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    PutBytes(b, 2);
}

void CRecordFile::PutU32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    PutBytes(b, 4);
}

void CRecordFile::PutU64(uint64_t v)
{
    PutU32(uint32_t(v));
    PutU32(uint32_t(v >> 32));
}

void CRecordFile::PutBytes(const void* data, size_t size)
{
    if (!m_bOk || size == 0)
        return;
    if (m_pFile->Write(data, size) != size || m_pFile->Error())
        m_bOk = false;
}

uint8_t CRecordFile::U8()
{
    uint8_t b = 0;
    return Bytes(&b, 1) ? b : 0;
}

uint16_t CRecordFile::U16()
{
    uint8_t b[2] = {};
    return Bytes(b, 2) ? uint16_t(b[0] | b[1] << 8) : 0;
}

uint32_t CRecordFile::U32()
{
    uint8_t b[4] = {};
    if (!Bytes(b, 4))
        return 0;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t CRecordFile::U64()
{
    // The low half is read in a statement of its own, since the order of two reads within one
    // expression is not fixed.
    const uint64_t low = U32();
    return low | uint64_t(U32()) << 32;
}

bool CRecordFile::Bytes(void* data, size_t size)
{
    // A short count turns into a failure here, while ReadSome by itself fails on a file error.
    if (m_bOk && ReadSome(data, size) != size)
        m_bOk = false;
    return m_bOk;
}

size_t CRecordFile::ReadSome(void* data, size_t size)
{
    if (!m_bOk || size == 0)
        return 0;
    const size_t n = m_pFile->Read(data, size);
    if (m_pFile->Error())
        m_bOk = false;
    return m_bOk ? n : 0;
}

uint64_t CRecordFile::Remaining() const
{
    if (!m_bOk)
        return 0;
    const wxFileOffset length = m_pFile->Length();
    const wxFileOffset pos = m_pFile->Tell();
    if (length == wxInvalidOffset || pos == wxInvalidOffset || length < pos)
        return 0;
    return uint64_t(length - pos);
}
