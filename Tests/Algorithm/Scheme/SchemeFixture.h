#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "../PictureFixture.h"

// Bytes of a scheme file, written out by hand in the tests.
class SchemeBytes {
public:
    SchemeBytes& U8(uint8_t v)
    {
        m_bytes.push_back(char(v));
        return *this;
    }
    SchemeBytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    SchemeBytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    SchemeBytes& Raw(const void* p, size_t n)
    {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    SchemeBytes& Fill(size_t n, uint8_t v)
    {
        m_bytes.append(n, char(v));
        return *this;
    }
    // A whole record: n = 6 + L, type, L, data.
    SchemeBytes& Record(uint16_t type, const void* data, uint32_t len)
    {
        return U32(6 + len).U16(type).U32(len).Raw(data, len);
    }
    // A record whose data is a path as 32-bit characters; `terminate` adds
    // the zero character.
    SchemeBytes& PathRecord(const std::wstring& path, bool terminate = true)
    {
        std::vector<uint32_t> chars(path.begin(), path.end());
        if (terminate)
            chars.push_back(0);
        return Record(CAutomationScheme::STEP_NESTED, chars.data(), uint32_t(chars.size() * 4));
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Runs a scheme on the caller's thread.
inline bool PlayScheme(CAutomationScheme& player, CAutoSchemeSteps* steps, CQuorinImage16& src,
                       CQuorinImage16& dst)
{
    player.m_pSrcImage = &src;
    player.m_pDstImage = &dst;
    player.m_pParam = steps;
    return player.DoAlgorithm();
}

// The bytes of a record as a step stores them.
template <class Record>
std::vector<uint8_t> RecordBytes(const Record& r)
{
    std::vector<uint8_t> v(sizeof r);
    std::memcpy(v.data(), &r, sizeof r);
    return v;
}
