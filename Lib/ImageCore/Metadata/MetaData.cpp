/*
 * Collects the entries of an EXIF block as items, decodes those items into the summary record, and
 * moves the same items to and from a stream. SetExifData only fills the list; the record changes
 * when UpdateExifFromMeta runs afterwards, sorting the items and passing a maker note on to
 * ParseMakerNote. Loading through Serialize replaces the items and then runs that same decoding.
 * The list and the kept EXIF block are dropped together by Free, which leaves the record alone.
 * The size estimate for JPEG files is a by-product of the last decoding, so it is only as fresh as
 * that call.
 */
#include "MetaData.h"

#include <libexif/exif-content.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "RecordFile.h"

namespace {

// Tags never collected as items: the picture's layout and the pointers,
// which mean nothing once the block is gone.
const unsigned g_IgnoreExifID[] = {256,   257,   282,   283,   296,   273,   278,   279,   513,   514,   301,
                                   318,   319,   529,   532,   36864, 40960, 37121, 37122, 40962, 40963, 40965};

bool Ignored(unsigned tag)
{
    return std::find(std::begin(g_IgnoreExifID), std::end(g_IgnoreExifID), tag) != std::end(g_IgnoreExifID);
}

// Thumbnail data: not counted in the project stream's estimate.
constexpr unsigned kThumbnailDataTag = 20507;

// Fixed part of one item in the entry stream.
constexpr size_t kItemHeader = 4 + 4 + 2 + 4 + 4;

// Called by libexif for each entry; user is the item list being filled. Entries in the two 32-bit
// integer formats are dropped along with the ignored tags.
void get_exif_entry(ExifEntry* entry, void* user)
{
    auto* list = static_cast<std::vector<CMetaData::ItemPtr>*>(user);
    if (!entry || Ignored(entry->tag) || entry->format == EXIF_FORMAT_LONG || entry->format == EXIF_FORMAT_SLONG)
        return;
    auto item = std::make_shared<CMetaDataItem>();
    item->m_nTag = entry->tag;
    item->m_nFormat = uint16_t(entry->format);
    // The kind has to be set before SetValue, which derives the element count from it: 24 bytes of
    // rationals give a count of 3.
    item->m_nType = CMetaDataItem::KindOfFormat(item->m_nFormat);
    if (!item->SetValue(entry->data, entry->data ? entry->size : 0))
        return;
    list->push_back(std::move(item));
}

void enum_exif_content(ExifContent* content, void* user)
{
    // The interoperability IFD numbers its tags from 1 as the GPS IFD does;
    // its "R98" would be taken for a latitude reference.
    if (exif_content_get_ifd(content) == EXIF_IFD_INTEROPERABILITY)
        return;
    exif_content_foreach_entry(content, get_exif_entry, user);
}

// Codes above 32767 come out negative, so 0xFFFF reads as -1, the record's mark for no value. A
// value under two bytes gives the fallback.
int16_t Short16(const CMetaDataItem& item, int16_t otherwise)
{
    uint16_t v;
    return item.GetShort(v) ? int16_t(v) : otherwise;
}

// A maker note's numbers are big-endian.
uint16_t BE16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// Each byte is widened to unsigned before the shift; a plain int could overflow when a high first
// byte moves up by 24.
uint32_t BE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Compares n bytes without a length check, so the caller must have that many. An n one past the
// prefix's letters also demands its terminating zero.
bool StartsWith(const uint8_t* data, const char* prefix, size_t n)
{
    return std::memcmp(data, prefix, n) == 0;
}

} // namespace

bool compareCMetaDataItem(const CMetaData::ItemPtr& a, const CMetaData::ItemPtr& b)
{
    return a->m_nTag < b->m_nTag;
}

void CMetaData::EXIF_INFO::Copy(const EXIF_INFO* s)
{
    if (!s || s == this)
        return;
    nWidth = s->nWidth;
    nHeight = s->nHeight;
    nFileSize = s->nFileSize;
    fileTime = s->fileTime;
    std::memcpy(szFileName, s->szFileName, sizeof szFileName);
    dateTime = s->dateTime;
    description = s->description;
    make = s->make;
    model = s->model;
    software = s->software;
    artist = s->artist;
    copyright = s->copyright;
    keywords = s->keywords;
    nColorSpace = s->nColorSpace;
    // Drops any comment held here as well, so the copy never shares an item with the source.
    userComment.reset();
    shootTime = s->shootTime;
    digitizeTime = s->digitizeTime;
    fNumber = s->fNumber;
    exposureTime = s->exposureTime;
    nExposureProgram = s->nExposureProgram;
    nISO = s->nISO;
    exposureBias = s->exposureBias;
    subjectDistance = s->subjectDistance;
    nMeteringMode = s->nMeteringMode;
    nLightSource = s->nLightSource;
    nFlash = s->nFlash;
    focalLength = s->focalLength;
    flashEnergy = s->flashEnergy;
    nLatitudeRef = s->nLatitudeRef;
    std::copy(std::begin(s->latitude), std::end(s->latitude), latitude);
    nLongitudeRef = s->nLongitudeRef;
    std::copy(std::begin(s->longitude), std::end(s->longitude), longitude);
    nAltitudeRef = s->nAltitudeRef;
    altitude = s->altitude;
}

CMetaData::CMetaData(uint16_t height, uint16_t width)
{
    m_Info.nHeight = height;
    m_Info.nWidth = width;
}

CMetaData::~CMetaData()
{
    Free();
}

// The pointer is nulled so that a second call, or the destructor, does not release the reference
// twice. A user comment in the record still keeps its own item alive.
void CMetaData::Free()
{
    m_Items.clear();
    if (m_pExifData)
        exif_data_unref(m_pExifData);
    m_pExifData = nullptr;
}

// Null changes nothing. New items are appended to those already there, so a caller that wants only
// this block's entries calls Free first.
void CMetaData::SetExifData(ExifData* data)
{
    if (!data)
        return;
    if (m_pExifData)
        exif_data_unref(m_pExifData);
    m_pExifData = data;
    // Must come before the walk: the items copy the raw bytes, and their readers expect
    // little-endian numbers.
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    exif_data_foreach_content(data, enum_exif_content, &m_Items);
}

// A field whose tag is absent keeps its old value, so a record reused for another photo has to be
// cleared beforehand.
void CMetaData::UpdateExifFromMeta()
{
    // The order matters beyond looks: ISO (34855) is decoded before the maker note (37500), so the
    // maker note finds it already set. Stability means that of two items with one tag, the one
    // collected later is decoded last.
    std::stable_sort(m_Items.begin(), m_Items.end(), compareCMetaDataItem);
    m_nEstimateSize = 0;
    EXIF_INFO& r = m_Info;
    for (const ItemPtr& item : m_Items) {
        const CMetaDataItem& it = *item;
        // Tells whether this item adds to the JPEG size estimate.
        bool counts = true;
        switch (it.m_nTag) {
        case 1:
        case 3:
        case 5: {
            const uint32_t ref = it.m_nSize ? it.GetValue()[0] : 0;
            (it.m_nTag == 1 ? r.nLatitudeRef : it.m_nTag == 3 ? r.nLongitudeRef : r.nAltitudeRef) = ref;
            break;
        }
        case 2:
            // Kind and count are checked first, so only a value of exactly three rationals is
            // taken; anything else leaves the old position and is not counted.
            counts = it.m_nType == MDT_RATIONAL && it.m_nCount == 3 && it.GetRationals(r.latitude, 3);
            break;
        case 4:
            counts = it.m_nType == MDT_RATIONAL && it.m_nCount == 3 && it.GetRationals(r.longitude, 3);
            break;
        case 6:
            it.GetRationals(&r.altitude, 1);
            break;
        case 270:
            it.GetString(&r.description);
            break;
        case 271:
            it.GetString(&r.make);
            break;
        case 272:
            it.GetString(&r.model);
            break;
        case 305:
            it.GetString(&r.software);
            break;
        case 315:
            it.GetString(&r.artist);
            break;
        case 33432:
            it.GetString(&r.copyright);
            break;
        case 274:
            // The present orientation is the fallback, so a value too short to read changes
            // nothing.
            m_nOrientation = uint16_t(Short16(it, int16_t(m_nOrientation)));
            counts = false;
            break;
        case 306:
            r.dateTime = it.GetTime();
            counts = false;
            break;
        case 33434:
            it.GetRationals(&r.exposureTime, 1);
            break;
        case 33437:
            it.GetRationals(&r.fNumber, 1);
            break;
        case 34850:
            r.nExposureProgram = Short16(it, r.nExposureProgram);
            break;
        case 34855:
            r.nISO = Short16(it, r.nISO);
            break;
        case 36867:
            r.shootTime = it.GetTime();
            break;
        case 36868:
            r.digitizeTime = it.GetTime();
            break;
        case 37377:
            // Sorted by tag, ExposureTime came first: the APEX value only
            // fills a gap.
            counts = r.exposureTime.denominator == 0;
            if (counts)
                r.exposureTime = it.GetExposureTimeAPEX();
            break;
        case 37378:
            counts = r.fNumber.denominator == 0;
            if (counts)
                r.fNumber = it.GetFNumberAPEX();
            break;
        case 37380:
            it.GetRationals(&r.exposureBias, 1);
            break;
        case 37382:
            it.GetRationals(&r.subjectDistance, 1);
            break;
        case 37386:
            it.GetRationals(&r.focalLength, 1);
            break;
        case 37383:
            r.nMeteringMode = Short16(it, r.nMeteringMode);
            break;
        case 37384:
            r.nLightSource = Short16(it, r.nLightSource);
            break;
        case 37385:
            r.nFlash = Short16(it, r.nFlash);
            break;
        case 37500:
            ParseMakerNote(it.GetValue(), int(std::min<uint32_t>(it.m_nSize, INT32_MAX)));
            counts = false;
            break;
        case 37510:
            // Shares the item instead of copying it, so the comment outlives a clearing of the
            // list.
            r.userComment = item;
            break;
        case 40961: {
            const int16_t space = Short16(it, r.nColorSpace);
            // As a signed number 0xFFFF would be -1 and look like no value, so it is stored as -2.
            r.nColorSpace = uint16_t(space) == 0xFFFF ? int16_t(-2) : space;
            break;
        }
        case 41483:
            it.GetRationals(&r.flashEnergy, 1);
            counts = false;
            break;
        case 53089:
            it.GetString(&r.keywords);
            break;
        default:
            counts = false;
        }
        // An item with a 6-byte value adds 18.
        if (counts)
            m_nEstimateSize += it.m_nSize + 12;
    }
}

// The prefix decides where the directory starts; a note with no known prefix is read from offset
// 0. The 12-byte minimum covers the longest prefix compared, 10 bytes.
void CMetaData::ParseMakerNote(const uint8_t* data, int size)
{
    if (!data || size < 12)
        return;
    const size_t n = size_t(size);
    static const char* const kSkipped[] = {"KDK", "VER", "IIII", "MMMM", "KC", "MLY"};
    for (const char* prefix : kSkipped)
        if (StartsWith(data, prefix, std::strlen(prefix)))
            return;
    bool nikon = false;
    size_t dir = 0;
    if (StartsWith(data, "Nikon", 6)) {
        // A big-endian TIFF header at 10.
        if (n < 18 || data[12] != 0 || data[13] != '*')
            return;
        // The offset counts from the header at 10, so a stored 8 puts the directory at 18. The
        // check for 18 bytes above makes the four bytes at 14 readable.
        dir = 10 + size_t(BE32(data + 14));
        nikon = true;
    } else if (StartsWith(data, "OLYMPUS", 8) || StartsWith(data, "FUJIFILM", 8) || StartsWith(data, "SONY", 4) ||
               StartsWith(data, "Panasonic", 10)) {
        dir = 12;
    } else if (StartsWith(data, "OLYMP", 5) || StartsWith(data, "LEICA", 5) || StartsWith(data, "Ricoh", 5) ||
               StartsWith(data, "EPSON", 5)) {
        dir = 8;
    } else if (StartsWith(data, "AOC", 4) || StartsWith(data, "QVC", 4)) {
        dir = 6;
    }
    // Leaves room for the two-byte count and guarantees that pos starts no further than n, so n -
    // pos in the loop cannot wrap below zero.
    if (dir > n - 2)
        return;
    const unsigned count = BE16(data + dir);
    if (count > 100)
        return;
    size_t pos = dir + 2;
    // Twelve bytes must remain because an entry is read up to its byte 11. Each step is 8 bytes
    // plus the entry's length.
    for (unsigned i = 0; i < count && n - pos >= 12; ++i) {
        const uint8_t* entry = data + pos;
        const uint16_t tag = BE16(entry);
        // Held in 64 bits so that adding it to the position cannot overflow in the next check,
        // which also keeps pos below n for the following round.
        const uint64_t length = BE32(entry + 4);
        if (pos + 8 + length >= n)
            return;
        // The speed is the low half of the four bytes at 8. If the record already has an ISO, the
        // walk simply goes on.
        if (tag == 2 && nikon && m_Info.nISO == -1) {
            m_Info.nISO = int16_t(BE16(entry + 10));
            return;
        }
        if (tag == 4 && length >= 27 && length <= 34) {
            const uint32_t g = BE32(entry + 8);
            if (g != 0x7FFF && m_Info.nISO == -1) {
                // Each 32 steps double the speed: 160 gives 2^1 * 50 = 100, and 192 gives 200. The
                // cap at 65534 keeps the stored 16 bits from becoming 0xFFFF, which would read as
                // no value; going through uint16_t keeps the conversion from double in range.
                const double iso = std::pow(2.0, g / 32.0 - 4) * 50;
                m_Info.nISO = int16_t(uint16_t(std::min(iso, 65534.0)));
            }
            return;
        }
        pos += size_t(8 + length);
    }
}

// Saving writes an 18-byte header before each value, so three rationals take 42 bytes. Loading
// returns true even when it stops early.
bool CMetaData::Serialize(wxFFile* file, bool load)
{
    CRecordFile io(file);
    if (!load) {
        for (const ItemPtr& item : m_Items) {
            io.PutU32(item->m_nTag);
            io.PutU32(item->m_nType);
            io.PutU16(item->m_nFormat);
            io.PutU32(item->m_nCount);
            io.PutU32(item->m_nSize);
            io.PutBytes(item->GetValue(), item->m_nSize);
        }
        return io.Ok();
    }
    // Also releases the kept EXIF block, so after loading there are items but no block to write
    // into a JPEG.
    Free();
    std::vector<uint8_t> value;
    for (;;) {
        uint8_t header[kItemHeader];
        // A clean end of the stream and a cut-off header both end the loop here.
        if (io.ReadSome(header, sizeof header) != sizeof header)
            break;
        auto u32 = [&header](size_t at) {
            return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                   uint32_t(header[at + 3]) << 24;
        };
        auto item = std::make_shared<CMetaDataItem>();
        item->m_nTag = u32(0);
        item->m_nType = u32(4);
        item->m_nFormat = uint16_t(header[8] | header[9] << 8);
        // The count stored at 10 is skipped, since SetValue works it out again from kind and size.
        const uint32_t size = u32(14);
        // The size is checked against the bytes there before anything is
        // allocated for it.
        if (size > io.Remaining())
            break;
        try {
            value.resize(size);
        } catch (const std::bad_alloc&) {
            break;
        }
        // The item joins the list only once its value is read in full and stored.
        if (!io.Bytes(value.data(), size) || !item->SetValue(value.data(), size))
            break;
        m_Items.push_back(std::move(item));
    }
    UpdateExifFromMeta();
    return true;
}

// Kind 1 relies on the sum left by UpdateExifFromMeta, while kind 2 adds up the current items.
uint32_t CMetaData::GetEstimateMetaSizeInFile(int kind) const
{
    if (kind == 1)
        return m_nEstimateSize + 256;
    if (kind != 2)
        return 256;
    // Summed in 64 bits and capped at the end. Items of 8 and 20 bytes give 256 + 20 + 32 = 308.
    uint64_t total = 256;
    for (const ItemPtr& item : m_Items)
        if (item->m_nTag != kThumbnailDataTag)
            total += uint64_t(item->m_nSize) + 12;
    return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}
