#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Layout of one photo record ("PhotoScan.db" and memory alike): a fixed
// header, then the path, then the keyword text, both UTF-32 without
// terminator. Little-endian, records back to back without padding.
namespace PhotoRecord {
constexpr uint32_t kMarker = 0xFFFFFFFFu;
constexpr size_t kHeaderSize = 152;
constexpr size_t kMaxSize = 2048;
constexpr uint16_t kValidFlag = 0x8000;
constexpr uint16_t kSizeMask = 0x7FFF;

constexpr size_t kOffMarker = 0;
constexpr size_t kOffSize = 4;
constexpr size_t kOffHash = 8;
constexpr size_t kOffType = 12;
constexpr size_t kOffWidth = 14;
constexpr size_t kOffHeight = 16;
constexpr size_t kOffFileLength = 20;
constexpr size_t kOffModTime = 24;
constexpr size_t kOffDate = 32;
constexpr size_t kOffYearHigh = 34;
constexpr size_t kOffMaker = 35;
constexpr size_t kMakerBytes = 16;
constexpr size_t kOffModel = 51;
constexpr size_t kModelBytes = 32;
constexpr size_t kOffShotBits = 83;
constexpr size_t kOffIso = 84;
constexpr size_t kOffFNumber = 85;
constexpr size_t kOffExposureNum = 86;
constexpr size_t kOffExposureDen = 88;
constexpr size_t kOffAnalysis = 90;
constexpr size_t kOffHistogram = 91;
constexpr size_t kOffPathLength = 124;
constexpr size_t kOffTagLength = 126;
constexpr size_t kOffLatitude = 128;
constexpr size_t kOffLongitude = 136;
constexpr size_t kOffUseCount = 144;

// Characters are stored as four bytes each, whatever the platform's wchar_t.
constexpr size_t kCharBytes = 4;

template <typename T>
inline T Get(const uint8_t* rec, size_t off)
{
    T v;
    std::memcpy(&v, rec + off, sizeof(T));
    return v;
}

template <typename T>
inline void Put(uint8_t* rec, size_t off, T v)
{
    std::memcpy(rec + off, &v, sizeof(T));
}

inline size_t Length(const uint8_t* rec) { return Get<uint16_t>(rec, kOffSize) & kSizeMask; }
inline bool IsValid(const uint8_t* rec) { return (Get<uint16_t>(rec, kOffSize) & kValidFlag) != 0; }

inline void SetValid(uint8_t* rec, bool valid)
{
    const uint16_t w = Get<uint16_t>(rec, kOffSize);
    Put<uint16_t>(rec, kOffSize, valid ? uint16_t(w | kValidFlag) : uint16_t(w & kSizeMask));
}

// The length of a well-formed record starting at rec with avail bytes
// behind it, or 0 when the bytes there are not one: the marker, a length of
// 152 to 2048 bytes that is exactly header + path + keywords, whole
// characters, and the record wholly inside the available bytes.
inline size_t CheckedLength(const uint8_t* rec, size_t avail)
{
    if (avail < kHeaderSize || Get<uint32_t>(rec, kOffMarker) != kMarker)
        return 0;
    const size_t len = Length(rec);
    const size_t pathBytes = Get<uint16_t>(rec, kOffPathLength);
    const size_t tagBytes = Get<uint16_t>(rec, kOffTagLength);
    if (len < kHeaderSize || len > kMaxSize || len > avail)
        return 0;
    if (pathBytes % kCharBytes != 0 || tagBytes % kCharBytes != 0 || kHeaderSize + pathBytes + tagBytes != len)
        return 0;
    return len;
}
} // namespace PhotoRecord
