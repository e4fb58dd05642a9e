#pragma once
#include <cstdint>
#include <vector>

#include "Rational.h"
#include "SystemTime.h"

class VAR_STR;

// Kinds of item values, by EXIF format.
enum {
    MDT_BYTES = 0,    // SBYTE, UNDEFINED, SSHORT, FLOAT, DOUBLE
    MDT_SHORT = 1,    // SHORT: 16-bit values
    MDT_LONG = 2,     // 32-bit values
    MDT_RATIONAL = 4, // RATIONAL, SRATIONAL
    MDT_ASCII = 5,    // BYTE, ASCII: text
};

// One EXIF entry as the metadata keeps it and as it travels in project files:
// the tag, the value's kind, its EXIF format, the number of values and the
// value bytes (little-endian, always followed by a zero byte).
class CMetaDataItem {
public:
    // The kind of an EXIF format code.
    static uint32_t KindOfFormat(uint16_t format);

    // Replaces the value; the count follows from the size and the kind.
    // False (value unchanged) when memory runs out.
    bool SetValue(const void* data, uint32_t size);
    const uint8_t* GetValue() const { return m_value.data(); }

    // A text item as a date-time; all zero when it is not a valid one.
    _SYSTEMTIME GetTime() const;
    // The value as text (UTF-8, bytes that are not taken as Latin-1).
    void GetString(VAR_STR* target) const;
    // The first value of a ShutterSpeedValue (APEX Tv) as an exposure time,
    // or of an ApertureValue (Av) as an F-number, in 1/10000; 0/0 when the
    // item holds no usable rational.
    RATIONAL GetExposureTimeAPEX() const;
    RATIONAL GetFNumberAPEX() const;

    // Values read as stored; false when the value is too short for them.
    bool GetShort(uint16_t& v) const;
    bool GetRationals(RATIONAL* r, int n) const;

    uint32_t m_nTag = 0;
    uint32_t m_nType = MDT_BYTES;
    uint16_t m_nFormat = 0;
    uint32_t m_nCount = 0;
    uint32_t m_nSize = 0;

private:
    std::vector<uint8_t> m_value = std::vector<uint8_t>(1, 0);
};

// "2013:07:04 18:30:05" and the like (runs of ':' and ' ' separate the
// fields); all zero unless the year is 1980 to 2100, the month 1 to 12, the
// day at most 31, the hour at most 24 and minute and second at most 60.
_SYSTEMTIME GetTimeFromString(const char* text);
