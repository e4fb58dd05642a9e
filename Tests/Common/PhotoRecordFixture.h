/*
 * Turns a plain description of a photo into the bytes of one database record. MakeRecord fills the
 * header at the offsets PhotoRecord gives, then appends the path and the tags; bytes it does not
 * set stay zero.
 */
#pragma once
// Generated photo database records for the search tests.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PhotoRecord.h"

// What a generated database record holds for the search page's trees and
// listings.
struct RECORD_SPEC {
    RECORD_SPEC(std::wstring p, uint8_t t = 1, bool e = true, int y = 0, int m = 0, int d = 0, double lat = 0,
                double lon = 0, std::wstring k = L"")
        : path(std::move(p)), type(t), exif(e), year(y), month(m), day(d), latitude(lat), longitude(lon),
          tags(std::move(k))
    {
    }
    std::wstring path;
    uint8_t type;
    bool exif;
    int year, month, day;
    double latitude, longitude;
    std::wstring tags;
};

// The record as the scanner stores it: header, path, tags.
inline std::vector<uint8_t> MakeRecord(const RECORD_SPEC& s)
{
    using namespace PhotoRecord;
    const size_t len = kHeaderSize + (s.path.size() + s.tags.size()) * kCharBytes;
    std::vector<uint8_t> r(len, 0);
    Put<uint32_t>(r.data(), kOffMarker, kMarker);
    // The size counts the whole record, header included, and shares its 16 bits with the valid
    // flag.
    Put<uint16_t>(r.data(), kOffSize, uint16_t(len | kValidFlag));
    r[kOffType] = s.type;
    Put<uint16_t>(r.data(), kOffWidth, 4000);
    Put<uint16_t>(r.data(), kOffHeight, 3000);
    // EXIF is bit 0, the month starts at bit 1, the day at bit 5 and the year's low six bits at
    // bit 10. Year 2013, month 7, day 4 with EXIF gives 1 + 14 + 128 + 29696 = 29839, and 31 in
    // the high year byte.
    Put<uint16_t>(r.data(), kOffDate,
                  uint16_t((s.exif ? 1u : 0u) | unsigned(s.month) << 1 | unsigned(s.day) << 5
                           | (unsigned(s.year) & 63) << 10));
    r[kOffYearHigh] = uint8_t(s.year >> 6);
    Put<double>(r.data(), kOffLatitude, s.latitude);
    Put<double>(r.data(), kOffLongitude, s.longitude);
    Put<uint16_t>(r.data(), kOffPathLength, uint16_t(s.path.size() * kCharBytes));
    Put<uint16_t>(r.data(), kOffTagLength, uint16_t(s.tags.size() * kCharBytes));
    size_t off = kHeaderSize;
    // Nothing separates path from tags; only the two byte lengths above tell them apart.
    for (wchar_t c : s.path + s.tags) {
        Put<uint32_t>(r.data(), off, uint32_t(c));
        off += kCharBytes;
    }
    return r;
}
