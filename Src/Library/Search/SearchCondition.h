#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Attribute indexes of a condition's items.
enum SearchAttribute : int {
    kAttrFileName = 0,
    kAttrFileType = 1,
    kAttrWidth = 2,
    kAttrHeight = 3,
    kAttrLongerSide = 4,
    kAttrLandscape = 5,
    kAttrFileLength = 6,
    kAttrExif = 7,
    kAttrDate = 8,
    kAttrMaker = 9,
    kAttrModel = 10,
    kAttrColorSpace = 11,
    kAttrMetering = 12,
    kAttrFlash = 13,
    kAttrIso = 14,
    kAttrFNumber = 15,
    kAttrExposure = 16,
    kAttrAnalysisA = 17,
    kAttrAnalysisB = 18,
    kAttrAnalysisC = 19,
    kAttrAnalysisD = 20,
    kAttrAnalysisE = 21,
    kAttrReserved = 22,
    kAttrLatitude = 23,
    kAttrLongitude = 24,
};

// A condition's words and tags, and a photo's tags, are read up to this many.
constexpr int kSearchMaxWords = 16;

// One attribute condition of a search: a test of a photo's value (and, for
// word conditions, a text). Stored in the catalog and place-name files byte
// for byte (268 bytes, little-endian, UTF-32 text), so its layout is fixed.
struct COMP_ITEM {
    enum : int32_t {
        kNone = 0,      // always met
        kEqual = 1,     // value == a
        kRange = 2,     // a <= value < b
        kDateRange = 3, // the same test, used for dates
        kWords = 4,     // every word of text occurs in the given text
        kBitSet = 5,    // always met; merging ORs the a values
        kNear = 6,      // a == 0 or |value - a| <= b
    };
    static constexpr size_t kTextChars = 64;

    int32_t kind = kNone;
    int32_t a = 0;
    int32_t b = 0;
    // The words of a word condition, NUL-terminated; readers still stop at
    // the end of the field.
    wchar_t text[kTextChars] = {};

    // The test of the item's kind. A word condition without any word turns
    // into no condition (kind 0) and is met; with words it needs a text.
    bool Meet(int value, const wchar_t* given);
    // The item's words as a terminated string, whatever the field holds.
    void GetText(wchar_t (&out)[kTextChars + 1]) const;
};

// A search condition: one COMP_ITEM per photo attribute and a tag condition.
// Stored as its first kStoredSize bytes (the in-memory struct ends with
// alignment padding that files do not hold).
struct SEARCH_CONDITION {
    static constexpr int kItems = 25;
    static constexpr size_t kStoredSize = 7725;
    static constexpr size_t kTagChars = 256;
    // Attribute indexes of the place conditions, used by the place names.
    static constexpr int kLatitude = kAttrLatitude;
    static constexpr int kLongitude = kAttrLongitude;

    COMP_ITEM item[kItems];
    wchar_t tags[kTagChars] = {}; // blank-separated tags, NUL-terminated; empty: none
    uint8_t allTags = 0;          // 1: every tag is required; 0: one suffices

    // Copies the stored bytes in (the rest of the record stays zero when
    // fewer are given) and forces every text to end within its field, so
    // that bytes from a file can be used as they are.
    void FromStored(const uint8_t* bytes, size_t count);
    void ToStored(uint8_t* bytes) const { std::memcpy(bytes, static_cast<const void*>(this), kStoredSize); }
    void Terminate();

    // Merges another condition into this one item by item: an empty item
    // takes the other's, same-kind bit sets OR their values, same-kind word
    // items append the other's words when both fit in 62 characters. The
    // tags are left as they are.
    void Combine(const SEARCH_CONDITION& other);
    // The tag text as a terminated string, whatever the field holds.
    void GetTags(wchar_t (&out)[kTagChars + 1]) const;
};

static_assert(sizeof(wchar_t) == 4, "stored texts are UTF-32");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored as they lie in memory");
static_assert(sizeof(COMP_ITEM) == 268, "stored layout");
static_assert(offsetof(COMP_ITEM, kind) == 0 && offsetof(COMP_ITEM, a) == 4 && offsetof(COMP_ITEM, b) == 8 &&
                  offsetof(COMP_ITEM, text) == 12,
              "stored layout");
static_assert(offsetof(SEARCH_CONDITION, item) == 0, "stored layout");
static_assert(offsetof(SEARCH_CONDITION, tags) == 6700, "stored layout");
static_assert(offsetof(SEARCH_CONDITION, allTags) == 7724, "stored layout");
static_assert(offsetof(SEARCH_CONDITION, allTags) + 1 == SEARCH_CONDITION::kStoredSize, "stored layout");

// Forces the text of a stored item to end within its field.
void TerminateCompItem(COMP_ITEM& item);
