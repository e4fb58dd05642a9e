/*
 * Decides whether a photo record satisfies a search node. MeetCondition unpacks the record's
 * packed header into one number per attribute, adds the texts for name, maker and model, and
 * requires all items but the reserved one to be met. MeetTag checks the photo's tags against the
 * node and then up through its user-catalog parents. The unpacking mirrors the bit layout that the
 * scanner writes, so both must change together.
 */
#include "SearchMatch.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "SearchNode.h"

namespace {
// Lies above what the packed fields can yield (at most 3 for colour space and flash, 15 for
// metering, 12750 for ISO), so an equality test for a real value fails on a photo without EXIF.
constexpr int kNoExifValue = 65535;

// A seven-bit text field of the header, widened and always terminated.
template <size_t N>
void WidenField(const uint8_t* rec, size_t off, wchar_t (&out)[N])
{
    size_t n = 0;
    while (n + 1 < N && rec[off + n])
        out[n] = wchar_t(rec[off + n]), ++n;
    out[n] = L'\0';
}

// The value the condition's item at each index tests for a record.
void RecordValues(const uint8_t* rec, int type, int (&value)[SEARCH_CONDITION::kItems])
{
    using namespace PhotoRecord;
    const int width = Get<uint16_t>(rec, kOffWidth);
    const int height = Get<uint16_t>(rec, kOffHeight);
    const uint32_t length = Get<uint32_t>(rec, kOffFileLength);
    const unsigned dateWord = Get<uint16_t>(rec, kOffDate);
    const bool exif = (dateWord & 1) != 0;
    const int year = int(rec[kOffYearHigh]) * 64 + int(dateWord >> 10);
    const int month = int((dateWord >> 1) & 15);
    const int day = int((dateWord >> 5) & 31);
    const unsigned shot = rec[kOffShotBits];
    const unsigned num = Get<uint16_t>(rec, kOffExposureNum);
    const unsigned den = Get<uint16_t>(rec, kOffExposureDen);
    const unsigned analysis = rec[kOffAnalysis];

    // The indexes of the text attributes stay 0; a word test looks at the text and ignores the
    // number.
    std::fill(std::begin(value), std::end(value), 0);
    value[kAttrFileType] = type;
    value[kAttrWidth] = width;
    value[kAttrHeight] = height;
    value[kAttrLongerSide] = std::max(width, height);
    value[kAttrLandscape] = height < width ? 1 : 0;
    value[kAttrFileLength] = int(length);
    value[kAttrExif] = exif ? 1 : 0;
    // The date becomes a number that sorts by time: 17 May 2024 is 20240517, so a date range is a
    // plain comparison.
    value[kAttrDate] = exif ? year * 10000 + month * 100 + day : 0;
    value[kAttrColorSpace] = exif ? int(shot & 3) : kNoExifValue;
    value[kAttrMetering] = exif ? int((shot >> 2) & 15) : kNoExifValue;
    value[kAttrFlash] = exif ? int((shot >> 6) & 3) : kNoExifValue;
    // The byte counts steps of 50, so ISO 125 was stored as 2 and is searched as 100.
    value[kAttrIso] = exif ? int(rec[kOffIso]) * 50 : kNoExifValue;
    value[kAttrFNumber] = rec[kOffFNumber];
    // Ten-thousandths of a second, cut to a whole number: 1/250 gives 40. The largest product,
    // 65535 * 10000, fits in 32 unsigned bits.
    value[kAttrExposure] = den == 0 ? 0 : int(num * 10000u / den);
    value[kAttrAnalysisA] = int(analysis & 7);
    value[kAttrAnalysisB] = int((analysis >> 3) & 3);
    value[kAttrAnalysisC] = int((analysis >> 5) & 1);
    value[kAttrAnalysisD] = int((analysis >> 6) & 1);
    value[kAttrAnalysisE] = int((analysis >> 7) & 1);
    value[kAttrLatitude] = SearchPositionValue(Get<double>(rec, kOffLatitude));
    value[kAttrLongitude] = SearchPositionValue(Get<double>(rec, kOffLongitude));
}

bool HasTag(const CPhotoCache::_TAG_* tags, int count, const wchar_t* tag)
{
    return std::any_of(tags, tags + count, [&](const CPhotoCache::_TAG_& t) { return wcscasecmp(t.szTag, tag) == 0; });
}

// A user catalog's tags hold together with those of its user-catalog
// ancestors; any other node tests its own tags only.
const CSearchNode* TagParent(const CSearchNode* node)
{
    const CSearchNode* parent = node->GetSearchParent();
    return parent && parent->m_bUserNode == 1 ? parent : nullptr;
}
} // namespace

int SearchPositionValue(double degrees)
{
    // Truncation goes toward zero: -2.35009 degrees becomes -23500.
    constexpr double kPositionScale = 10000.0;
    // Converting a damaged record's value outside the range would be
    // undefined.
    const double v = std::trunc(degrees * kPositionScale);
    // NaN must be caught before the clamp, which would pass it on to the conversion.
    if (std::isnan(v))
        return 0;
    constexpr double lo = double(std::numeric_limits<int32_t>::min());
    constexpr double hi = double(std::numeric_limits<int32_t>::max());
    return int(std::clamp(v, lo, hi));
}

bool MeetCondition(const uint8_t* record, const wchar_t* name, int type, const SEARCH_CONDITION& condition)
{
    int value[SEARCH_CONDITION::kItems];
    RecordValues(record, type, value);
    wchar_t maker[PhotoRecord::kMakerBytes];
    wchar_t model[PhotoRecord::kModelBytes];
    WidenField(record, PhotoRecord::kOffMaker, maker);
    WidenField(record, PhotoRecord::kOffModel, model);

    for (int i = 0; i < SEARCH_CONDITION::kItems; ++i) {
        if (i == kAttrReserved)
            continue;
        const wchar_t* text = i == kAttrFileName ? name : i == kAttrMaker ? maker : i == kAttrModel ? model : nullptr;
        // A copy: a word item's test may rewrite its own kind.
        COMP_ITEM item = condition.item[i];
        if (!item.Meet(value[i], text))
            return false;
    }
    return true;
}

bool MeetTag(const wchar_t* photoTags, const CSearchNode* node)
{
    CPhotoCache::_TAG_ photo[kSearchMaxWords];
    const int photoCount = CPhotoCache::ParseTags(photoTags, photo, kSearchMaxWords);
    // The climb ends at the first parent that is no user node; a level without tags demands
    // nothing and is passed over.
    for (; node; node = TagParent(node)) {
        wchar_t text[SEARCH_CONDITION::kTagChars + 1];
        node->m_Condition.GetTags(text);
        CPhotoCache::_TAG_ wanted[kSearchMaxWords];
        const int wantedCount = CPhotoCache::ParseTags(text, wanted, kSearchMaxWords);
        if (wantedCount == 0)
            continue;
        // A photo without tags fails as soon as one level asks for any, whether that level wants
        // all of them or just one.
        if (photoCount == 0)
            return false;
        const auto found = [&](const CPhotoCache::_TAG_& t) { return HasTag(photo, photoCount, t.szTag); };
        // With "sea" and "sun" wanted, a photo tagged only "Sea" passes when allTags is 0 and
        // fails when it is 1; case does not matter.
        const bool met = node->m_Condition.allTags == 1 ? std::all_of(wanted, wanted + wantedCount, found)
                                                        : std::any_of(wanted, wanted + wantedCount, found);
        if (!met)
            return false;
    }
    return true;
}
