#include "KitHeaderSize.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "ByteOrder.h"
#include "KitCodecs.h"
#include "KitImage.h"
#include "WholeFile.h"

namespace {

// Room for a JPEG's EXIF segment and the tables in front of its frame.
constexpr size_t kJpegHeadBytes = 256 * 1024;
// Enough first bytes to tell every signature apart (PCX needs its whole header).
constexpr size_t kSignatureBytes = 128;

using SizeReader = bool (*)(const KitReadAt& read, uint64_t size, unsigned* width, unsigned* height);

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool JpegSize(const KitReadAt& read, uint64_t size, unsigned* width, unsigned* height)
{
    // The frame header usually sits in the first bytes; a JPEG that carries
    // more in front of it is read whole, as the decoder would.
    std::string bytes;
    for (const uint64_t n : {std::min<uint64_t>(size, kJpegHeadBytes), size}) {
        if (n > UINT32_MAX || (n == bytes.size() && n != 0))
            return false;
        bytes.resize(size_t(n));
        if (!read(0, reinterpret_cast<uint8_t*>(&bytes[0]), bytes.size()))
            return false;
        if (CKitImage::ReadJpegSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height))
            return *width != 0 && *height != 0;
    }
    return false;
}

// The first chunk must be IHDR, whole and with its checksum right.
bool PngSize(const KitReadAt& read, uint64_t, unsigned* width, unsigned* height)
{
    uint8_t h[33];
    if (!read(0, h, sizeof h) || std::memcmp(h, "\x89PNG\r\n\x1A\n", 8) != 0 || BigEndian32(h + 8) != 13
        || std::memcmp(h + 12, "IHDR", 4) != 0)
        return false;
    if (uint32_t(crc32(crc32(0, nullptr, 0), h + 12, 17)) != BigEndian32(h + 29))
        return false;
    const uint32_t w = BigEndian32(h + 16), ht = BigEndian32(h + 20);
    if (w == 0 || ht == 0 || w > 0x7FFFFFFFu || ht > 0x7FFFFFFFu)
        return false;
    *width = w;
    *height = ht;
    return true;
}

// The logical screen, then the records up to the first frame: the frame
// counts on its screen when it fits there, else alone.
bool GifSize(const KitReadAt& read, uint64_t size, unsigned* width, unsigned* height)
{
    uint8_t h[13];
    if (!read(0, h, sizeof h) || std::memcmp(h, "GIF", 3) != 0)
        return false;
    const unsigned screenW = GetLE16(h + 6), screenH = GetLE16(h + 8);
    uint64_t pos = sizeof h;
    if (h[10] & 0x80)
        pos += 3u << ((h[10] & 7) + 1);
    uint8_t byte = 0;
    // Every step moves on by at least one byte, so the walk ends at the file's end.
    while (pos < size && read(pos, &byte, 1)) {
        if (byte == 0x2C) {
            uint8_t d[8];
            if (!read(pos + 1, d, sizeof d))
                return false;
            const unsigned left = GetLE16(d), top = GetLE16(d + 2), frameW = GetLE16(d + 4), frameH = GetLE16(d + 6);
            if (frameW == 0 || frameH == 0)
                return false;
            const bool onScreen = screenW > 0 && screenH > 0 && left + frameW <= screenW && top + frameH <= screenH;
            *width = onScreen ? screenW : frameW;
            *height = onScreen ? screenH : frameH;
            return true;
        }
        if (byte != 0x21)
            return false; // the trailer or a record no reader knows
        pos += 2; // introducer and label, then the data blocks up to an empty one
        uint8_t length = 1;
        while (length != 0) {
            if (pos >= size || !read(pos, &length, 1))
                return false;
            pos += 1 + uint64_t(length);
        }
    }
    return false;
}

// The file header, then the core (12 bytes) or an info header (40 to 124);
// a negative height means rows stored top-down.
bool BmpSize(const KitReadAt& read, uint64_t, unsigned* width, unsigned* height)
{
    uint8_t h[26];
    if (!read(0, h, sizeof h) || h[0] != 'B' || h[1] != 'M')
        return false;
    const uint32_t headerSize = GetLE32(h + 14);
    int64_t w = 0, ht = 0;
    if (headerSize == 12) {
        w = GetLE16(h + 18);
        ht = GetLE16(h + 20);
    } else if (headerSize >= 40 && headerSize <= 124) {
        w = int32_t(GetLE32(h + 18));
        ht = int32_t(GetLE32(h + 22));
    }
    ht = ht < 0 ? -ht : ht;
    if (w <= 0 || ht <= 0)
        return false;
    *width = unsigned(w);
    *height = unsigned(ht);
    return true;
}

bool PcxSize(const KitReadAt& read, uint64_t, unsigned* width, unsigned* height)
{
    uint8_t h[128];
    if (!read(0, h, sizeof h) || h[0] != 10 || h[1] > 5 || h[2] > 1)
        return false;
    const unsigned xMin = GetLE16(h + 4), yMin = GetLE16(h + 6), xMax = GetLE16(h + 8), yMax = GetLE16(h + 10);
    if (xMax < xMin || yMax < yMin)
        return false;
    *width = xMax - xMin + 1;
    *height = yMax - yMin + 1;
    return true;
}

bool TgaSize(const KitReadAt& read, uint64_t, unsigned* width, unsigned* height)
{
    uint8_t h[18];
    return read(0, h, sizeof h) && kitcodec::ReadTgaSize(h, sizeof h, width, height);
}

struct FormatReader {
    int format;
    SizeReader reader;
};
const FormatReader kReaders[] = {
    {KIT_FORMAT_JPG, JpegSize}, {KIT_FORMAT_PNG, PngSize}, {KIT_FORMAT_GIF, GifSize},
    {KIT_FORMAT_BMP, BmpSize},  {KIT_FORMAT_TIF, kitcodec::ReadTiffSize},
    {KIT_FORMAT_PCX, PcxSize},  {KIT_FORMAT_TGA, TgaSize},
};

} // namespace

bool CKitHeaderSize::Read(const KitReadAt& read, uint64_t size, int fallback, unsigned* width, unsigned* height)
{
    unsigned w = 0, h = 0;
    uint8_t head[kSignatureBytes];
    const size_t headBytes = size_t(std::min<uint64_t>(size, sizeof head));
    int format = KIT_FORMAT_UNKNOWN;
    if (headBytes != 0 && read(0, head, headBytes))
        format = CKitImage::FormatOfData(head, headBytes);
    if (format == KIT_FORMAT_UNKNOWN)
        format = fallback;
    const auto entry = std::find_if(std::begin(kReaders), std::end(kReaders),
                                    [format](const FormatReader& r) { return r.format == format; });
    const bool ok = entry != std::end(kReaders) && entry->reader(read, size, &w, &h);
    if (width)
        *width = ok ? w : 0;
    if (height)
        *height = ok ? h : 0;
    return ok;
}

bool CKitHeaderSize::FromData(const uint8_t* data, size_t size, int fallback, unsigned* width, unsigned* height)
{
    const KitReadAt read = [data, size](uint64_t offset, uint8_t* out, size_t n) {
        if (!data || offset > size || n > size - offset)
            return false;
        std::memcpy(out, data + offset, n);
        return true;
    };
    return Read(read, data ? size : 0, fallback, width, height);
}

bool CKitHeaderSize::FromFile(const char* path, int fallback, unsigned* width, unsigned* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const uint64_t size = uint64_t(st.st_size);
        const KitReadAt read = [fd, size](uint64_t offset, uint8_t* out, size_t n) {
            return offset <= size && n <= size - offset && ReadFileAt(fd, offset, out, n);
        };
        ok = Read(read, size, fallback, width, height);
    }
    ::close(fd);
    return ok;
}
