/*
 * Checks a search condition from its single items up to its stored bytes. The first tests call
 * Meet on one COMP_ITEM with a number or a text, the next ones merge a parent's condition into a
 * child's with Combine, and the last one reads a condition from bytes and writes it back. Text
 * fields may be filled to the end without a terminator, so the tests read them through TextOf and
 * GetTags, which copy into a buffer one character longer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "Search/SearchFixture.h"
#include "SearchMatch.h"

namespace {
// One call of Meet: a and b are the item's operands and value is the photo's number. No text is
// passed, since these kinds do not need one.
struct ValueCase {
    int kind, a, b, value;
    bool met;
};

TEST(SearchItem, NumericKindsTestTheirValue)
{
    // Kinds 2 and 3 include a but not b: 100 to 200 takes 199 and refuses 200. Kind 6 takes a
    // distance of up to b, inclusive: 600 is 100 from 500 and met, 601 is not. In the INT_MAX case
    // the distance is 4294967294, which would wrap to -2 in 32 bits and wrongly look near.
    const ValueCase cases[] = {
        {0, 7, 9, -123, true},
        {1, 42, 0, 42, true},
        {1, 42, 0, 43, false},
        {2, 100, 200, 99, false},
        {2, 100, 200, 100, true},
        {2, 100, 200, 199, true},
        {2, 100, 200, 200, false},
        {2, -10, 10, -5, true}, // signed comparison
        {3, 20240101, 20250101, 20241231, true},
        {3, 20240101, 20250101, 20250101, false},
        {5, 3, 0, 99, true},
        {6, 0, -5, 123456, true}, // a of 0: met whatever b holds
        {6, 500, 100, 400, true},
        {6, 500, 100, 600, true},
        {6, 500, 100, 601, false},
        {6, 500, 100, 399, false},
        {6, -2147483647, 100, INT_MAX, false}, // the difference does not fit in 32 bits
        {77, 1, 1, 5, true},                   // unknown kinds are met
    };
    for (const ValueCase& c : cases) {
        COMP_ITEM it = Item(c.kind, c.a, c.b);
        EXPECT_EQ(it.Meet(c.value, nullptr), c.met) << "kind " << c.kind << " a " << c.a << " b " << c.b
                                                    << " value " << c.value;
    }
}

// kindAfter is the item's kind once Meet has run: blank words turn a word item (4) into no
// condition (0).
struct WordCase {
    const wchar_t* words;
    const wchar_t* given;
    bool met;
    int kindAfter;
};

TEST(SearchItem, WordsOccurInTheTextOrAreTheWholeText)
{
    // The item is met if each word occurs in the text in the same case, or if the words as a whole
    // equal the text in any case.
    const WordCase cases[] = {
        {L"Beach Sea", L"Sea Beach", true, 4},
        {L"Beach Sea", L"seabeach", false, 4},
        {L"IMG_0001", L"img_0001", true, 4}, // whole text, any case
        {L"img", L"IMG_0001", false, 4},     // a part must match in case
        {L"IMG", L"IMG_0001", true, 4},
        {L"Sea sea", L"Sea", true, 4}, // duplicate word dropped, the first kept
        {L"   ", L"anything", true, 0},
        {L"", L"anything", true, 0},
        {L"   ", nullptr, false, 4}, // no text: not met before the words are read
        {L"Sea", nullptr, false, 4},
    };
    for (const WordCase& c : cases) {
        // Each case needs its own item, because Meet may change the one it is called on.
        COMP_ITEM it = Item(COMP_ITEM::kWords, 0, 0, c.words);
        EXPECT_EQ(it.Meet(0, c.given), c.met) << "words '" << testing::PrintToString(std::wstring(c.words)) << "'";
        EXPECT_EQ(it.kind, c.kindAfter);
    }
}

TEST(SearchItem, UnterminatedWordFieldIsReadToItsEnd)
{
    // Item zero-fills the text, so the wmemset over all 64 places is what removes the terminator.
    COMP_ITEM it = Item(COMP_ITEM::kWords);
    std::wmemset(it.text, L'a', COMP_ITEM::kTextChars);
    EXPECT_EQ(TextOf(it), std::wstring(64, L'a'));
    // A word keeps its first 33 characters.
    EXPECT_TRUE(it.Meet(0, std::wstring(33, L'a').c_str()));
    // One character short of the kept word, so it cannot contain it.
    EXPECT_FALSE(it.Meet(0, std::wstring(32, L'a').c_str()));
}

TEST(SearchCondition, MergeKeepsTheNearestItemAndJoinsWords)
{
    // The child is the nearer node: its own items win, and the parent fills in what it lacks.
    SEARCH_CONDITION child;
    child.item[kAttrExposure] = Item(COMP_ITEM::kRange, 0, 100);
    child.item[kAttrFileName] = Item(COMP_ITEM::kWords, 0, 0, L"sea");
    child.item[kAttrFlash] = Item(COMP_ITEM::kEqual, 1);
    child.item[kAttrAnalysisA] = Item(COMP_ITEM::kBitSet, 0x3);
    std::wcscpy(child.tags, L"dog");
    child.allTags = 1;

    SEARCH_CONDITION parent;
    // The child has no date item, so this one is taken over complete, even with a text that a date
    // range does not use.
    parent.item[kAttrDate] = Item(COMP_ITEM::kDateRange, 20240101, 20250101, L"kept");
    parent.item[kAttrFileName] = Item(COMP_ITEM::kWords, 0, 0, L"beach");
    parent.item[kAttrFlash] = Item(COMP_ITEM::kRange, 0, 5); // another kind: the child's stays
    parent.item[kAttrAnalysisA] = Item(COMP_ITEM::kBitSet, 0x8);
    std::wcscpy(parent.tags, L"cat");

    child.Combine(parent);
    const COMP_ITEM date = child.item[kAttrDate];
    EXPECT_EQ(date.kind, COMP_ITEM::kDateRange);
    EXPECT_EQ(date.a, 20240101);
    EXPECT_EQ(date.b, 20250101);
    EXPECT_EQ(TextOf(date), L"kept"); // the whole item is copied
    const COMP_ITEM exposure = child.item[kAttrExposure];
    EXPECT_EQ(exposure.kind, COMP_ITEM::kRange);
    EXPECT_EQ(exposure.b, 100);
    EXPECT_EQ(TextOf(child.item[kAttrFileName]), L"sea beach");
    const COMP_ITEM flash = child.item[kAttrFlash];
    EXPECT_EQ(flash.kind, COMP_ITEM::kEqual);
    EXPECT_EQ(flash.a, 1);
    // Bit sets are united: 0x3 | 0x8 = 0xB.
    EXPECT_EQ(child.item[kAttrAnalysisA].a, 0xB);
    // Tags are not merged.
    wchar_t tags[SEARCH_CONDITION::kTagChars + 1];
    child.GetTags(tags);
    EXPECT_STREQ(tags, L"dog");
    EXPECT_EQ(child.allTags, 1);
}

TEST(SearchCondition, JoinedWordsFitIn62Characters)
{
    struct Case {
        // The joined length is own + 1 + added, the 1 being the blank between them: 40 + 1 + 21 =
        // 62 still fits, 40 + 1 + 22 = 63 does not. Adding an empty text to 61 characters leaves a
        // trailing blank.
        size_t own, added;
        bool joined;
    } const cases[] = {{40, 21, true}, {40, 22, false}, {61, 0, true}, {63, 1, false}, {64, 1, false}};
    for (const Case& c : cases) {
        SEARCH_CONDITION child;
        SEARCH_CONDITION parent;
        COMP_ITEM own = Item(COMP_ITEM::kWords);
        std::wmemset(own.text, L'x', c.own); // 64 leaves the field unterminated
        child.item[kAttrModel] = own;
        parent.item[kAttrModel] = Item(COMP_ITEM::kWords, 0, 0, std::wstring(c.added, L'y').c_str());
        child.Combine(parent);
        // Words that do not fit are left out as a whole, not cut, and the child's own stay as they
        // were.
        const std::wstring expected =
            c.joined ? std::wstring(c.own, L'x') + L" " + std::wstring(c.added, L'y') : std::wstring(c.own, L'x');
        EXPECT_EQ(TextOf(child.item[kAttrModel]), expected) << c.own << " + " << c.added;
    }
}

// The stored form: a condition written byte by byte at the offsets of the
// file layout reads back field by field.
TEST(SearchCondition, StoredBytesReadAsFields)
{
    // 25 items of 268 bytes (three 4-byte numbers and 64 characters of 4 bytes) take 6700, the 256
    // tag characters 1024 more, and the last byte is allTags: 7725 in all.
    std::vector<uint8_t> bytes(7725, 0);
    const auto put32 = [&](size_t off, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[off + i] = uint8_t(v >> (8 * i));
    };
    put32(8 * 268 + 0, 3);
    put32(8 * 268 + 4, 20240101);
    put32(8 * 268 + 8, 20250101);
    // Item 9 starts at 2412; its text follows the three numbers, at offset 12 within the item.
    put32(9 * 268 + 0, 4);
    put32(9 * 268 + 12, L'C');
    put32(9 * 268 + 16, L'a');
    put32(6700, L'd');
    put32(6704, L'o');
    put32(6708, L'g');
    bytes[7724] = 1;

    SEARCH_CONDITION c;
    c.FromStored(bytes.data(), bytes.size());
    const COMP_ITEM date = c.item[kAttrDate];
    EXPECT_EQ(date.kind, 3);
    EXPECT_EQ(date.a, 20240101);
    EXPECT_EQ(date.b, 20250101);
    EXPECT_EQ(TextOf(c.item[kAttrMaker]), L"Ca");
    wchar_t tags[SEARCH_CONDITION::kTagChars + 1];
    c.GetTags(tags);
    EXPECT_STREQ(tags, L"dog");
    EXPECT_EQ(c.allTags, 1);

    // Written back, the same bytes.
    std::vector<uint8_t> again(7725, 0xEE);
    // The target is filled with 0xEE beforehand, so a byte that ToStored left out would show, even
    // where a zero belongs.
    c.ToStored(again.data());
    EXPECT_EQ(again, bytes);

    // A tag field filled to its end in memory is read to its end.
    std::wmemset(c.tags, L't', SEARCH_CONDITION::kTagChars);
    c.GetTags(tags);
    EXPECT_EQ(std::wstring(tags), std::wstring(256, L't'));
}
} // namespace
