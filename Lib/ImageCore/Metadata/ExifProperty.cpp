/*
 * Sets and removes single tags in a libexif data object. Both operations ask ExifTargetIfd where a
 * tag belongs and refuse a tag it cannot place. Setting then reuses an entry found in any IFD of
 * kIfdOrder, while removal looks in the target IFD alone. The new value is built and allocated in
 * full before the data object is touched, so a failed allocation leaves the old value in place.
 */
#include "ExifProperty.h"

#include <libexif/exif-tag.h>
#include <libexif/exif-utils.h>

#include <wx/string.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The order decides where a tag known to several IFDs goes: 0x0001 is both a GPS and an
// interoperability tag, and GPS comes first.
const ExifIfd kIfdOrder[] = {EXIF_IFD_0, EXIF_IFD_1, EXIF_IFD_EXIF, EXIF_IFD_GPS, EXIF_IFD_INTEROPERABILITY};

bool RecordedIn(unsigned tag, ExifIfd ifd)
{
    for (int t = 0; t < EXIF_DATA_TYPE_COUNT; ++t) {
        const ExifSupportLevel level = exif_tag_get_support_level_in_ifd(ExifTag(tag), ifd, ExifDataType(t));
        if (level == EXIF_SUPPORT_LEVEL_MANDATORY || level == EXIF_SUPPORT_LEVEL_OPTIONAL)
            return true;
    }
    return false;
}

ExifEntry* FindEntry(ExifData* data, unsigned tag)
{
    for (ExifIfd ifd : kIfdOrder)
        if (ExifEntry* e = exif_content_get_entry(data->ifd[ifd], ExifTag(tag)))
            return e;
    return nullptr;
}

} // namespace

ExifIfd ExifTargetIfd(unsigned tag)
{
    if (tag == kKeywordTag)
        return EXIF_IFD_0;
    for (ExifIfd ifd : kIfdOrder)
        if (RecordedIn(tag, ifd))
            return ifd;
    return EXIF_IFD_COUNT;
}

bool SetPropertyItem(ExifData* data, unsigned tag, ExifFormat format, const void* value)
{
    if (!data || !value)
        return false;
    const ExifIfd target = ExifTargetIfd(tag);
    if (target == EXIF_IFD_COUNT)
        return false;
    const ExifByteOrder order = exif_data_get_byte_order(data);

    // The value in the data's byte order.
    wxString wide;
    // For ASCII, payload points into text, which may itself refer to the storage of wide, so both
    // must live until the memcpy below.
    wxScopedCharBuffer text;
    unsigned char bytes[8];
    const unsigned char* payload = bytes;
    size_t size = exif_format_get_size(format);
    unsigned long components = 1;
    switch (format) {
    case EXIF_FORMAT_SHORT:
    case EXIF_FORMAT_SSHORT:
        exif_set_short(bytes, order, *static_cast<const ExifShort*>(value));
        break;
    case EXIF_FORMAT_LONG:
    case EXIF_FORMAT_SLONG:
        exif_set_long(bytes, order, *static_cast<const ExifLong*>(value));
        break;
    case EXIF_FORMAT_RATIONAL:
    case EXIF_FORMAT_SRATIONAL: {
        // Numerator first, then denominator; unsigned rationals pass through with the same bits.
        const int32_t* r = static_cast<const int32_t*>(value);
        exif_set_slong(bytes, order, r[0]);
        exif_set_slong(bytes + 4, order, r[1]);
        break;
    }
    case EXIF_FORMAT_ASCII:
        wide = static_cast<const wchar_t*>(value);
        text = wide.utf8_str();
        payload = reinterpret_cast<const unsigned char*>(text.data());
        // The count is in UTF-8 bytes with the terminating zero, not in characters: a lone "é"
        // takes two bytes and gives 3.
        size = text.length() + 1;
        components = size;
        break;
    default:
        return false;
    }

    unsigned char* storage = static_cast<unsigned char*>(std::calloc(size, 1));
    if (!storage)
        return false;
    std::memcpy(storage, payload, size);

    ExifEntry* entry = FindEntry(data, tag);
    if (!entry) {
        entry = exif_entry_new();
        if (!entry) {
            std::free(storage);
            return false;
        }
        entry->tag = ExifTag(tag);
        exif_content_add_entry(data->ifd[target], entry);
        exif_entry_unref(entry); // the IFD holds it now
    }
    // Entries of data made with the default allocator free their value with
    // free(); the value is replaced whole so that the entry holds exactly it.
    std::free(entry->data);
    // The entry takes over storage, so it must not be freed here afterwards.
    entry->data = storage;
    entry->size = unsigned(size);
    entry->format = format;
    entry->components = components;
    return true;
}

bool exif_remove_tag(ExifData* data, unsigned tag)
{
    if (!data)
        return false;
    const ExifIfd target = ExifTargetIfd(tag);
    if (target == EXIF_IFD_COUNT)
        return false;
    ExifEntry* entry = exif_content_get_entry(data->ifd[target], ExifTag(tag));
    if (!entry)
        return false;
    // The IFD gives up its reference here, so entry may no longer exist after this call.
    exif_content_remove_entry(data->ifd[target], entry);
    return true;
}
