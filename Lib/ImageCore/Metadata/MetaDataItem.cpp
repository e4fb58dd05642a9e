/*
 * Keeps the raw bytes of one tag and decodes them on request as a short, rationals, text or a
 * time. The kind must be set before SetValue, which computes the count from it. Numbers are read
 * as little-endian, and the numeric readers check the size in bytes, not the kind. A zero stored
 * after the value lets the text readers stop within the buffer.
 */
#include "MetaDataItem.h"

#include <libexif/exif-format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "TextDecoder.h"
#include "VarStr.h"

namespace {

// Built from single bytes, so neither the host's byte order nor the alignment of p matters.
int32_t GetInt32LE(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A positive value in 1/10000, rounded, kept within the numerator's range.
RATIONAL TenThousandths(double value)
{
    const double n = std::floor(value * 10000 + 0.5);
    // Written as a negation because every comparison with NaN is false.
    if (!(n >= 0)) // also NaN
        return {0, 10000};
    // Converting a double beyond the int32_t range would be undefined, hence the cap.
    return {n >= 2147483647.0 ? INT32_MAX : int32_t(n), 10000};
}

} // namespace

uint32_t CMetaDataItem::KindOfFormat(uint16_t format)
{
    switch (format) {
    case EXIF_FORMAT_SHORT:
        return MDT_SHORT;
    case EXIF_FORMAT_LONG:
    case EXIF_FORMAT_SLONG:
        return MDT_LONG;
    case EXIF_FORMAT_RATIONAL:
    case EXIF_FORMAT_SRATIONAL:
        return MDT_RATIONAL;
    // Bytes are classed with text, so GetTime accepts them too.
    case EXIF_FORMAT_BYTE:
    case EXIF_FORMAT_ASCII:
        return MDT_ASCII;
    default:
        return MDT_BYTES;
    }
}

// The new buffer is completed before the swap, so a failed allocation leaves the old value intact.
// Data may be null when size is 0.
bool CMetaDataItem::SetValue(const void* data, uint32_t size)
{
    std::vector<uint8_t> value;
    try {
        value.resize(size_t(size) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (size)
        std::memcpy(value.data(), data, size);
    value[size] = 0;
    m_value.swap(value);
    m_nSize = size;
    switch (m_nType) {
    case MDT_SHORT:
        // Leftover bytes are not counted: 5 bytes of shorts make a count of 2.
        m_nCount = size / 2;
        break;
    case MDT_LONG:
        m_nCount = size / 4;
        break;
    case MDT_RATIONAL:
        m_nCount = size / 8;
        break;
    default:
        m_nCount = size;
    }
    return true;
}

// The bytes 90 01 (hex) read as 0x0190, or 400. On failure v is untouched.
bool CMetaDataItem::GetShort(uint16_t& v) const
{
    if (m_nSize < 2)
        return false;
    v = uint16_t(m_value[0] | m_value[1] << 8);
    return true;
}

// All or nothing: with fewer than 8 * n bytes, r stays as it was. A zero denominator is passed
// through, so callers must test for it.
bool CMetaDataItem::GetRationals(RATIONAL* r, int n) const
{
    if (m_nSize < uint32_t(8 * n))
        return false;
    for (int i = 0; i < n; ++i)
        r[i] = {GetInt32LE(&m_value[size_t(8 * i)]), GetInt32LE(&m_value[size_t(8 * i + 4)])};
    return true;
}

_SYSTEMTIME CMetaDataItem::GetTime() const
{
    if (m_nType != MDT_ASCII)
        return {};
    return GetTimeFromString(reinterpret_cast<const char*>(m_value.data()));
}

void CMetaDataItem::GetString(VAR_STR* target) const
{
    if (!target)
        return;
    const char* text = reinterpret_cast<const char*>(m_value.data());
    // The text ends at the first zero byte or at the value's size, whichever comes first.
    target->Set(DecodeText(std::string(text, strnlen(text, m_nSize))));
}

RATIONAL CMetaDataItem::GetExposureTimeAPEX() const
{
    RATIONAL tv;
    if (!GetRationals(&tv, 1) || tv.denominator == 0)
        return {};
    // An APEX value of 6/1 is 1/64 s, stored as 156/10000.
    return TenThousandths(1.0 / std::pow(2.0, double(tv.numerator) / tv.denominator));
}

RATIONAL CMetaDataItem::GetFNumberAPEX() const
{
    RATIONAL av;
    if (!GetRationals(&av, 1) || av.denominator == 0)
        return {};
    // An APEX value of 6/1 gives 2^3, stored as 80000/10000.
    return TenThousandths(std::pow(2.0, double(av.numerator) / av.denominator / 2.0));
}

_SYSTEMTIME GetTimeFromString(const char* text)
{
    if (!text)
        return {};
    // Fields in order; the token that reaches the end of the text is the
    // second, whatever its place.
    int fields[6] = {0, 0, 0, 0, 0, 0};
    int next = 0;
    const auto separator = [](char c) { return c == ':' || c == ' '; };
    const char* p = text;
    for (;;) {
        while (*p && separator(*p))
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && !separator(*p))
            ++p;
        if (p - start > 51)
            break;
        const int value = std::atoi(std::string(start, p).c_str());
        const char* rest = p;
        while (*rest && separator(*rest))
            ++rest;
        // Looks past trailing separators to see whether this was the last token. In "2021:05:06"
        // the 06 therefore becomes the second and the day stays 0, which the range check lets
        // through.
        if (!*rest) {
            fields[5] = value;
            break;
        }
        // Tokens after the fifth are skipped until the last one.
        if (next < 5)
            fields[next++] = value;
    }
    const int year = fields[0], month = fields[1], day = fields[2], hour = fields[3], minute = fields[4],
              second = fields[5];
    // Empty text leaves the year at 0 and fails here, giving the empty time.
    if (year < 1980 || year > 2100 || month < 1 || month > 12 || day < 0 || day > 31 || hour < 0 || hour > 24 ||
        minute < 0 || minute > 60 || second < 0 || second > 60)
        return {};
    return MakeSystemTime(year, month, day, hour, minute, second);
}
