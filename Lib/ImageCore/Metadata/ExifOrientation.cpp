/*
 * Walks the marker segments of a JPEG held in memory and overwrites the orientation value in each
 * EXIF segment it meets. The outer walk checks that a segment lies inside the buffer, then hands
 * its TIFF block to PatchTiff, where offsets count from the start of that block. Nothing is
 * inserted or moved, so the segment lengths stay valid.
 */
#include "ExifOrientation.h"

#include <cstring>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

uint16_t Get16(const uint8_t* p, bool big)
{
    return big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p, bool big)
{
    return big ? uint32_t(Get16(p, true)) << 16 | Get16(p + 2, true) : Get16(p, false) | uint32_t(Get16(p + 2, false)) << 16;
}

// The orientation entry of IFD 0 of a TIFF block, set to 1.
int PatchTiff(uint8_t* tiff, size_t size)
{
    if (size < 8)
        return 0;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 0;
    if (Get16(tiff + 2, big) != 42)
        return 0;
    // Held in 64 bits so that adding to an offset near 4 GiB cannot wrap round and pass the size
    // checks.
    const uint64_t ifd = Get32(tiff + 4, big);
    if (ifd + 2 > size)
        return 0;
    const unsigned count = Get16(tiff + ifd, big);
    for (unsigned i = 0; i < count; ++i) {
        const uint64_t entry = ifd + 2 + 12 * uint64_t(i);
        if (entry + 12 > size)
            return 0;
        uint8_t* e = tiff + entry;
        if (Get16(e, big) != kOrientationTag)
            continue;
        // A single SHORT lies in the entry itself, at bytes 8 and 9; with another type or count
        // those bytes can be part of an offset.
        if (Get16(e + 2, big) != kTypeShort || Get32(e + 4, big) != 1)
            return 0;
        e[8] = big ? 0 : 1;
        e[9] = big ? 1 : 0;
        return 1;
    }
    return 0;
}

} // namespace

int SetJpegOrientationNormal(uint8_t* jpeg, size_t size)
{
    if (!jpeg || size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return 0;
    int patched = 0;
    size_t pos = 2;
    while (pos < size && jpeg[pos] == 0xFF) {
        while (pos < size && jpeg[pos] == 0xFF)
            ++pos; // fill bytes
        if (pos >= size)
            break;
        const uint8_t marker = jpeg[pos++];
        if (marker == 0xDA || marker == 0xD9)
            break; // the picture data or the end: no more segments
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a length
        if (pos + 2 > size)
            break;
        // The length counts its own two bytes: 00 10 gives 16, so 14 bytes of content, and pos
        // moves on by 16.
        const size_t length = size_t(jpeg[pos]) << 8 | jpeg[pos + 1];
        if (length < 2 || pos + length > size)
            break;
        uint8_t* content = jpeg + pos + 2;
        const size_t contentSize = length - 2;
        if (marker == 0xE1 && contentSize > 6 && std::memcmp(content, "Exif\0\0", 6) == 0)
            patched += PatchTiff(content + 6, contentSize - 6);
        pos += length;
    }
    return patched;
}
