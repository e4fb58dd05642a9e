#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// One attribute condition of a search: the kind of test and its operands.
// Stored in the catalog and place-name files byte for byte (268 bytes,
// little-endian, UTF-32 text), so its layout is fixed.
struct COMP_ITEM {
    int32_t kind = 0;  // 0 none, 1 equal, 2 range, 3 date range, 4 words, 5 bit set, 6 near
    int32_t a = 0;
    int32_t b = 0;
    wchar_t text[64] = {}; // the words of kind 4, NUL-terminated
};

// A search condition: one COMP_ITEM per photo attribute and a tag condition.
// Stored as its first kStoredSize bytes (the in-memory struct ends with
// alignment padding that files do not hold).
struct SEARCH_CONDITION {
    static constexpr int kItems = 25;
    static constexpr size_t kStoredSize = 7725;
    // Attribute indexes of the place conditions, used by the place names.
    static constexpr int kLatitude = 23;
    static constexpr int kLongitude = 24;

    COMP_ITEM item[kItems];
    wchar_t tags[256] = {}; // blank-separated tags, NUL-terminated; empty: none
    uint8_t allTags = 0;    // 1: every tag is required; 0: one suffices

    // Copies the stored bytes in (the rest of the record stays zero when
    // fewer are given) and forces every text to end within its field, so
    // that bytes from a file can be used as they are.
    void FromStored(const uint8_t* bytes, size_t count);
    void ToStored(uint8_t* bytes) const { std::memcpy(bytes, static_cast<const void*>(this), kStoredSize); }
    void Terminate();
};

static_assert(sizeof(wchar_t) == 4, "stored texts are UTF-32");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored as they lie in memory");
static_assert(sizeof(COMP_ITEM) == 268, "stored layout");
static_assert(offsetof(COMP_ITEM, text) == 12, "stored layout");
static_assert(offsetof(SEARCH_CONDITION, tags) == 6700, "stored layout");
static_assert(offsetof(SEARCH_CONDITION, allTags) == 7724, "stored layout");

// Forces the text of a stored item to end within its field.
void TerminateCompItem(COMP_ITEM& item);
