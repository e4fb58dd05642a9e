#include "ExifFile.h"

#include <libexif/exif-loader.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "PathExtension.h"
#include "WholeFile.h"

namespace {

const uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

// The EXIF library takes at most this much of a block (the most an APP1
// segment can carry); a TIFF's EXIF is gathered into a block that fits it.
constexpr size_t kMaxBlock = 0xFFF0;

bool HasEntries(const ExifData* data)
{
    for (int i = 0; i < EXIF_IFD_COUNT; ++i)
        if (data->ifd[i] && data->ifd[i]->count)
            return true;
    return data->size > 0;
}

// Random access to a TIFF file: Read fills n bytes at offset or fails.
using TiffRead = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;

// Gathers IFD 0 and the EXIF, GPS and interoperability IFDs of a TIFF file,
// with their values, into one compact block in the file's byte order:
// "Exif", two zero bytes and a TIFF structure whose offsets count from its
// header. A TIFF keeps its IFDs anywhere, often after megabytes of pixels,
// beyond what the EXIF library reads of a block. Values that do not fit the
// block are left out, the largest first; entries whose values lie outside
// the file are dropped.
class CTiffExifGatherer {
public:
    CTiffExifGatherer(TiffRead read, uint64_t fileSize) : m_read(std::move(read)), m_nFileSize(fileSize) {}

    std::vector<uint8_t> Gather()
    {
        uint8_t header[8];
        if (m_nFileSize < 8 || !m_read(0, header, 8))
            return {};
        if (header[0] == 'I' && header[1] == 'I')
            m_bMotorola = false;
        else if (header[0] == 'M' && header[1] == 'M')
            m_bMotorola = true;
        else
            return {};
        if (U16(header + 2) != 42)
            return {};
        const int ifd0 = ReadIfd(U32(header + 4), -1);
        if (ifd0 < 0)
            return {};
        uint32_t offset;
        if (PointerValue(ifd0, kExifPointer, offset)) {
            const int exif = ReadIfd(offset, ifd0);
            if (exif >= 0 && PointerValue(exif, kInteropPointer, offset))
                ReadIfd(offset, exif);
        }
        if (PointerValue(ifd0, kGpsPointer, offset))
            ReadIfd(offset, ifd0);
        ResolvePointers();
        return Lay();
    }

private:
    static constexpr uint16_t kExifPointer = 0x8769, kGpsPointer = 0x8825, kInteropPointer = 0xA005;

    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        uint8_t inlineBytes[4];
        uint32_t offset;            // of an out-of-line value, or the pointer
        std::vector<uint8_t> data;  // out-of-line value
        int child = -1;             // the IFD a pointer entry leads to
        bool keep = true;
        uint32_t newOffset = 0;
    };
    struct Ifd {
        uint32_t source;
        int parent;
        std::vector<Entry> entries;
        uint32_t newOffset = 0;
    };

    static bool IsPointer(uint16_t tag) { return tag == kExifPointer || tag == kGpsPointer || tag == kInteropPointer; }

    uint16_t U16(const uint8_t* p) const { return m_bMotorola ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]); }
    uint32_t U32(const uint8_t* p) const
    {
        return m_bMotorola ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                           : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    void Put16(uint8_t* p, uint16_t v) const
    {
        p[m_bMotorola ? 0 : 1] = uint8_t(v >> 8);
        p[m_bMotorola ? 1 : 0] = uint8_t(v);
    }
    void Put32(uint8_t* p, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            p[m_bMotorola ? 3 - i : i] = uint8_t(v >> (8 * i));
    }

    static size_t FormatSize(uint16_t type)
    {
        // By TIFF type, up to 13 (IFD).
        static const uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
        return type < sizeof sizes ? sizes[type] : 0;
    }

    // The offset held by a pointer entry of the IFD (a single LONG or IFD).
    bool PointerValue(int ifd, uint16_t tag, uint32_t& offset) const
    {
        for (const Entry& e : m_ifds[size_t(ifd)].entries)
            if (e.tag == tag && (e.type == 4 || e.type == 13) && e.count == 1) {
                offset = e.offset;
                return true;
            }
        return false;
    }

    // Index of the IFD read at offset, or -1. Each offset is read once, so
    // that pointers cannot loop.
    int ReadIfd(uint32_t offset, int parent)
    {
        for (const Ifd& ifd : m_ifds)
            if (ifd.source == offset)
                return -1;
        uint8_t countBytes[2];
        if (uint64_t(offset) + 2 > m_nFileSize || !m_read(offset, countBytes, 2))
            return -1;
        const uint16_t count = U16(countBytes);
        if (uint64_t(offset) + 2 + 12ull * count > m_nFileSize)
            return -1;
        std::vector<uint8_t> table(size_t(count) * 12);
        if (count && !m_read(uint64_t(offset) + 2, table.data(), table.size()))
            return -1;
        Ifd ifd{offset, parent, {}};
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* p = table.data() + 12 * i;
            Entry e;
            e.tag = U16(p);
            e.type = U16(p + 2);
            e.count = U32(p + 4);
            std::memcpy(e.inlineBytes, p + 8, 4);
            e.offset = U32(p + 8);
            const uint64_t bytes = uint64_t(FormatSize(e.type)) * e.count;
            if (bytes == 0 || bytes > kMaxBlock)
                continue;
            if (bytes > 4) {
                if (uint64_t(e.offset) + bytes > m_nFileSize)
                    continue;
                e.data.resize(size_t(bytes));
                if (!m_read(e.offset, e.data.data(), e.data.size()))
                    continue;
            }
            ifd.entries.push_back(std::move(e));
        }
        m_ifds.push_back(std::move(ifd));
        return int(m_ifds.size() - 1);
    }

    // Pointer entries lead to the IFDs read for them; any other is dropped,
    // since its offset means nothing in the new block.
    void ResolvePointers()
    {
        for (size_t i = 0; i < m_ifds.size(); ++i)
            for (Entry& e : m_ifds[i].entries) {
                if (!IsPointer(e.tag))
                    continue;
                e.keep = false;
                for (size_t k = 0; k < m_ifds.size(); ++k)
                    if (m_ifds[k].parent == int(i) && m_ifds[k].source == e.offset && e.data.empty()) {
                        e.child = int(k);
                        e.keep = true;
                    }
            }
    }

    size_t KeptEntries(const Ifd& ifd) const
    {
        size_t kept = 0;
        for (const Entry& e : ifd.entries)
            kept += e.keep;
        return kept;
    }

    std::vector<uint8_t> Lay()
    {
        size_t total = sizeof kExifHeader + 8;
        std::vector<Entry*> values;
        for (Ifd& ifd : m_ifds) {
            total += 2 + 12 * KeptEntries(ifd) + 4;
            for (Entry& e : ifd.entries)
                if (e.keep && !e.data.empty()) {
                    values.push_back(&e);
                    total += e.data.size() + (e.data.size() & 1);
                }
        }
        // Drop the largest values until everything fits.
        std::sort(values.begin(), values.end(), [](const Entry* a, const Entry* b) { return a->data.size() < b->data.size(); });
        while (total > kMaxBlock && !values.empty()) {
            Entry* largest = values.back();
            values.pop_back();
            largest->keep = false;
            total -= largest->data.size() + (largest->data.size() & 1) + 12;
        }
        if (total > kMaxBlock)
            return {};

        std::vector<uint8_t> out(total, 0);
        std::memcpy(out.data(), kExifHeader, sizeof kExifHeader);
        uint8_t* tiff = out.data() + sizeof kExifHeader;
        tiff[0] = tiff[1] = m_bMotorola ? 'M' : 'I';
        Put16(tiff + 2, 42);
        // The IFD tables first, in order, then the values.
        uint32_t pos = 8;
        for (Ifd& ifd : m_ifds) {
            ifd.newOffset = pos;
            pos += uint32_t(2 + 12 * KeptEntries(ifd) + 4);
        }
        for (Ifd& ifd : m_ifds)
            for (Entry& e : ifd.entries)
                if (e.keep && !e.data.empty()) {
                    e.newOffset = pos;
                    std::memcpy(tiff + pos, e.data.data(), e.data.size());
                    pos += uint32_t(e.data.size() + (e.data.size() & 1));
                }
        Put32(tiff + 4, m_ifds[0].newOffset);
        for (const Ifd& ifd : m_ifds) {
            uint8_t* p = tiff + ifd.newOffset;
            Put16(p, uint16_t(KeptEntries(ifd)));
            uint8_t* entry = p + 2;
            for (const Entry& e : ifd.entries) {
                if (!e.keep)
                    continue;
                Put16(entry, e.tag);
                // Pointers go out as LONG, the type the EXIF library knows.
                Put16(entry + 2, e.child >= 0 ? uint16_t(4) : e.type);
                Put32(entry + 4, e.count);
                if (e.child >= 0)
                    Put32(entry + 8, m_ifds[size_t(e.child)].newOffset);
                else if (!e.data.empty())
                    Put32(entry + 8, e.newOffset);
                else
                    std::memcpy(entry + 8, e.inlineBytes, 4);
                entry += 12;
            }
            // The next-IFD offset stays 0: the pages of a TIFF are no EXIF
            // thumbnail.
        }
        return out;
    }

    TiffRead m_read;
    uint64_t m_nFileSize;
    bool m_bMotorola = false;
    std::vector<Ifd> m_ifds;
};

ExifData* ParseBlock(const uint8_t* data, size_t size)
{
    if (!data || size == 0 || size > UINT32_MAX)
        return nullptr;
    ExifData* exif = exif_data_new();
    if (!exif)
        return nullptr;
    exif_data_unset_option(exif, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, data, unsigned(size));
    if (!HasEntries(exif)) {
        exif_data_unref(exif);
        return nullptr;
    }
    return exif;
}

ExifData* FromGathered(const std::vector<uint8_t>& block)
{
    return block.empty() ? nullptr : ParseBlock(block.data(), block.size());
}

} // namespace

int exif_get_image_type(const char* path)
{
    static const char* const jpeg[] = {"jpg", "jpeg"};
    static const char* const tiff[] = {"tif", "tiff"};
    const char* extension = PathExtension(path);
    if (ExtensionIsOneOf(extension, jpeg))
        return EXIF_FILE_JPEG;
    if (ExtensionIsOneOf(extension, tiff))
        return EXIF_FILE_TIFF;
    return EXIF_FILE_OTHER;
}

ExifData* ExifDataFromBytes(const uint8_t* data, size_t size)
{
    return ParseBlock(data, size);
}

ExifData* ExifDataFromTiff(const uint8_t* data, size_t size)
{
    CTiffExifGatherer gatherer(
        [data, size](uint64_t offset, uint8_t* out, size_t n) {
            if (offset > size || n > size - offset)
                return false;
            std::memcpy(out, data + offset, n);
            return true;
        },
        size);
    return FromGathered(gatherer.Gather());
}

ExifData* ExifDataFromFile(const char* path)
{
    switch (exif_get_image_type(path)) {
    case EXIF_FILE_JPEG: {
        // The library's own loader scans the JPEG up to its EXIF segment.
        std::unique_ptr<ExifLoader, void (*)(ExifLoader*)> loader(exif_loader_new(), exif_loader_unref);
        if (!loader)
            return nullptr;
        exif_loader_write_file(loader.get(), path);
        const unsigned char* buffer = nullptr;
        unsigned int size = 0;
        exif_loader_get_buf(loader.get(), &buffer, &size);
        return ParseBlock(buffer, size);
    }
    case EXIF_FILE_TIFF: {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st;
        ExifData* data = nullptr;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            CTiffExifGatherer gatherer(
                [fd](uint64_t offset, uint8_t* out, size_t n) { return ReadFileAt(fd, offset, out, n); },
                uint64_t(st.st_size));
            data = FromGathered(gatherer.Gather());
        }
        ::close(fd);
        return data;
    }
    default:
        return nullptr;
    }
}
