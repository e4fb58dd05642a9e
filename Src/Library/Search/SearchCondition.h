#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A condition's words and tags, and a photo's tags, are read up to this many.
constexpr int kSearchMaxWords = 16;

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

// One attribute condition of a search: a test of a photo's value (and, for
// word conditions, a text). Stored in the catalog and place-name files byte
// for byte: 268 bytes, little-endian, UTF-32 text.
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
    // NUL-terminated words of a word condition; a stored item may lack the
    // terminator, so readers stop at the end of the field.
    wchar_t text[kTextChars] = {};

    // The test of the item's kind. A word condition without any word turns
    // into no condition (kind 0) and is met; with words it needs a text.
    bool Meet(int value, const wchar_t* given);
    // The item's words as a terminated string, whatever the stored bytes.
    void GetText(wchar_t (&out)[kTextChars + 1]) const;
};

#pragma pack(push, 1)
// A node's search: 25 attribute conditions, one per attribute index, and a
// tag condition. 7725 bytes without padding, stored as it is, so the type's
// alignment is 1: take no pointer or reference into it, copy items out.
struct SEARCH_CONDITION {
    static constexpr int kItems = 25;
    static constexpr size_t kTagChars = 256;

    COMP_ITEM item[kItems] = {};
    // Blank-separated tags, NUL-terminated when shorter than the field;
    // empty = no tag condition.
    wchar_t tags[kTagChars] = {};
    // 1: every tag is required; 0: one of them suffices.
    uint8_t allTags = 0;

    // Merges another condition into this one item by item: an empty item
    // takes the other's, same-kind bit sets OR their values, same-kind word
    // items append the other's words when both fit in 62 characters. The
    // tags are left as they are.
    void Combine(const SEARCH_CONDITION& other);
    // The tag text as a terminated string, whatever the stored bytes.
    void GetTags(wchar_t (&out)[kTagChars + 1]) const;
};
#pragma pack(pop)

static_assert(sizeof(wchar_t) == 4, "conditions hold UTF-32 text as wchar_t");
static_assert(sizeof(COMP_ITEM) == 268, "stored layout");
static_assert(offsetof(COMP_ITEM, kind) == 0 && offsetof(COMP_ITEM, a) == 4 && offsetof(COMP_ITEM, b) == 8 &&
                  offsetof(COMP_ITEM, text) == 12,
              "stored layout");
static_assert(sizeof(SEARCH_CONDITION) == 7725, "stored layout");
static_assert(offsetof(SEARCH_CONDITION, item) == 0 && offsetof(SEARCH_CONDITION, tags) == 6700 &&
                  offsetof(SEARCH_CONDITION, allTags) == 7724,
              "stored layout");
static_assert(std::is_trivially_copyable<SEARCH_CONDITION>::value, "copied as bytes");
