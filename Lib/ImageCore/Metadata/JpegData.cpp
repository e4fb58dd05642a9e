/*
 * Splits a JPEG into marker sections, lets the EXIF section be given other data, and joins
 * everything again. Saving writes the sections in order, the picture data right after the SOS
 * section and the tail last. A section is written from its content bytes unless replaced is set;
 * only then is its exif serialised, so EXIF that was merely parsed goes back exactly as it was
 * read. Sections hold counted EXIF references that must be released by hand.
 */
#include "JpegData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "AtomicFile.h"
#include "ExifFile.h"
#include "WholeFile.h"

namespace {

const uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
// A JPEG file is held whole while it is rewritten.
constexpr size_t kMaxFile = size_t(1) << 31;

bool IsExifSegment(const std::vector<uint8_t>& content)
{
    return content.size() >= sizeof kExifHeader && std::memcmp(content.data(), kExifHeader, sizeof kExifHeader) == 0;
}

// Gives up the section's reference and clears the pointer, so a second call does nothing.
void ReleaseSection(JPEGSection& s)
{
    if (s.exif)
        exif_data_unref(s.exif);
    s.exif = nullptr;
}

// Serialises an EXIF segment's content ("Exif", two zero bytes, the TIFF
// block); false when the library yields nothing or it cannot fit a segment.
bool SerialiseExif(ExifData* exif, std::vector<uint8_t>& out)
{
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &bytes, &size);
    // The 16-bit length field counts its own two bytes, which leaves 65533 for the content.
    const bool ok = bytes && size > 0 && size <= 0xFFFF - 2;
    if (ok)
        out.assign(bytes, bytes + size);
    std::free(bytes);
    return ok;
}

} // namespace

JPEGData* jpeg_data_new()
{
    return new (std::nothrow) JPEGData;
}

JPEGData* jpeg_data_new_from_file(const char* path)
{
    // Null means that the allocation failed; a file that could not be loaded still gives an
    // object, with no sections.
    JPEGData* data = jpeg_data_new();
    if (data)
        jpeg_data_load_file(data, path);
    return data;
}

void jpeg_data_load_file(JPEGData* data, const char* path)
{
    std::string bytes;
    // The limit keeps the size within the uint32_t that it is cast to below.
    if (!data || ReadWholeFile(path, std::min<size_t>(kMaxFile, UINT32_MAX), bytes) != WholeFileResult::Ok)
        return;
    jpeg_data_load_data(data, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
}

JPEGSection* jpeg_data_append_section(JPEGData* data)
{
    if (!data)
        return nullptr;
    try {
        data->sections.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // This points into the vector, so adding another section can make it invalid.
    return &data->sections.back();
}

void jpeg_data_load_data(JPEGData* data, const uint8_t* d, uint32_t size)
{
    if (!data || !d)
        return;
    // Not a JPEG (a PNG named .jpg, say): no sections, so it is never
    // rewritten.
    if (size < 2 || d[0] != 0xFF || d[1] != JPEG_MARKER_SOI)
        return;
    try {
        size_t o = 0;
        while (o < size) {
            const size_t start = o;
            // One 0xFF and at most seven fill bytes before each marker.
            size_t fill = 0;
            while (o < size && d[o] == 0xFF && fill < 8) {
                ++o;
                ++fill;
            }
            // No marker follows. The tail begins at start, before the fill bytes, so none of them
            // is lost; a ninth 0xFF in a row also ends up here.
            if (fill == 0 || o >= size || d[o] < 0xC0 || d[o] == 0xFF) {
                data->tail.assign(d + start, d + size);
                return;
            }
            const uint8_t marker = d[o++];
            if (marker == JPEG_MARKER_SOI || marker == JPEG_MARKER_EOI) {
                jpeg_data_append_section(data)->marker = marker;
                continue;
            }
            // The order of the tests matters: the first makes the two length bytes readable, and
            // the second keeps the subtraction of 2 from going below zero.
            if (size - o < 2 || (d[o] << 8 | d[o + 1]) < 2 || size_t(d[o] << 8 | d[o + 1]) - 2 > size - o - 2) {
                data->tail.assign(d + start, d + size);
                return;
            }
            const size_t len = size_t(d[o] << 8 | d[o + 1]) - 2;
            o += 2;
            JPEGSection section;
            section.marker = marker;
            section.content.assign(d + o, d + o + len);
            if (marker == JPEG_MARKER_APP1 && IsExifSegment(section.content))
                section.exif = ExifDataFromBytes(section.content.data(), section.content.size());
            o += len;
            // JPEGSection has no destructor, so the local left behind by the move does not release
            // the EXIF reference that the vector now holds.
            data->sections.push_back(std::move(section));
            if (marker == JPEG_MARKER_SOS) {
                // The picture runs to the end, but a closing EOI becomes a
                // section of its own.
                size_t end = size;
                // Only the 0xFF is tested. FF D9 becomes an EOI section on the next turn; FF 00 is
                // no marker and becomes the tail, so either pair is still written after the
                // picture.
                if (size - o >= 2 && d[size - 2] == 0xFF)
                    end = size - 2;
                data->data.assign(d + o, d + end);
                o = end;
            }
        }
    } catch (const std::bad_alloc&) {
        // The sections read so far stay.
    }
}

void jpeg_data_set_exif_data(JPEGData* data, ExifData* exif)
{
    if (!data || !exif || data->sections.empty())
        return;
    JPEGSection* target = nullptr;
    // Testing the header bytes as well finds an EXIF segment that the library could not parse, so
    // it is replaced rather than joined by a second one.
    for (JPEGSection& s : data->sections)
        if (s.marker == JPEG_MARKER_APP1 && (s.exif || IsExifSegment(s.content) || s.replaced)) {
            target = &s;
            break;
        }
    if (!target) {
        JPEGSection section;
        section.marker = JPEG_MARKER_APP1;
        // Sections are known not to be empty here, so begin() + 1 is valid. The insertion may move
        // the sections, so target is taken afterwards.
        data->sections.insert(data->sections.begin() + 1, std::move(section));
        target = &data->sections[1];
    }
    // The new reference comes first: if the section already holds this same object, releasing it
    // first could destroy it.
    exif_data_ref(exif);
    ReleaseSection(*target);
    target->exif = exif;
    target->content.clear();
    target->replaced = true;
}

void jpeg_data_save_data(JPEGData* data, uint8_t** bytes, uint32_t* size)
{
    if (!bytes || !size)
        return;
    *bytes = nullptr;
    *size = 0;
    if (!data || data->sections.empty())
        return;
    std::vector<uint8_t> out;
    try {
        for (JPEGSection& s : data->sections) {
            out.push_back(0xFF);
            out.push_back(s.marker);
            if (s.marker == JPEG_MARKER_SOI || s.marker == JPEG_MARKER_EOI)
                continue;
            std::vector<uint8_t> exif;
            const std::vector<uint8_t>* content = &s.content;
            if (s.replaced) {
                // No segment may lose its EXIF or its length: fail instead.
                if (!s.exif || !SerialiseExif(s.exif, exif))
                    return;
                content = &exif;
            }
            // Content of 14 bytes gives 16, written as 00 10, high byte first.
            const size_t length = content->size() + 2;
            out.push_back(uint8_t(length >> 8));
            out.push_back(uint8_t(length));
            out.insert(out.end(), content->begin(), content->end());
            if (s.marker == JPEG_MARKER_SOS)
                out.insert(out.end(), data->data.begin(), data->data.end());
        }
        out.insert(out.end(), data->tail.begin(), data->tail.end());
    } catch (const std::bad_alloc&) {
        return;
    }
    // The size is handed back in 32 bits, so a larger image counts as a failure. The outputs are
    // set last, so each earlier return leaves null and 0.
    if (out.size() > UINT32_MAX)
        return;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(out.size()));
    if (!buffer)
        return;
    std::memcpy(buffer, out.data(), out.size());
    *bytes = buffer;
    *size = uint32_t(out.size());
}

bool jpeg_data_save_file(JPEGData* data, const char* path)
{
    if (!data || data->sections.empty())
        return false;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    jpeg_data_save_data(data, &bytes, &size);
    if (!bytes)
        return false;
    const bool ok = AtomicWriteFile(path, bytes, size);
    std::free(bytes);
    return ok;
}

void jpeg_data_free(JPEGData* data)
{
    if (!data)
        return;
    // Deleting the object frees the vectors but not the EXIF references, so these go first.
    for (JPEGSection& s : data->sections)
        ReleaseSection(s);
    delete data;
}
