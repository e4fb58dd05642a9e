/*
 * Holds the tests and the merging of search conditions, whose memory layout is also their stored
 * form. Bytes from a file enter through FromStored, which ends the texts within their fields; Meet
 * then tests one item against one value or text, and Combine folds another condition into this
 * one. Word texts are copied out through GetText before use, so an unterminated field is never
 * read past its end.
 */
#include "SearchCondition.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>

#include "PhotoCache.h"

namespace {
// The longest merged word text; the field keeps room for its terminator.
constexpr size_t kMergedWordChars = 62;

// The output is one character longer than the field, so a field filled to its last character still
// gets a terminator.
template <size_t N>
void CopyTerminated(const wchar_t (&field)[N], wchar_t (&out)[N + 1])
{
    const size_t n = std::find(field, field + N, L'\0') - field;
    std::copy(field, field + n, out);
    std::fill(out + n, out + N + 1, L'\0');
}
} // namespace

void TerminateCompItem(COMP_ITEM& item)
{
    item.text[std::size(item.text) - 1] = 0;
}

void SEARCH_CONDITION::FromStored(const uint8_t* bytes, size_t count)
{
    *this = SEARCH_CONDITION();
    // The reset before this keeps what a short input does not reach at its defaults, and the limit
    // keeps a long one inside the struct.
    std::memcpy(static_cast<void*>(this), bytes, std::min(count, kStoredSize));
    Terminate();
}

void SEARCH_CONDITION::Terminate()
{
    for (COMP_ITEM& one : item)
        TerminateCompItem(one);
    tags[std::size(tags) - 1] = 0;
}

void COMP_ITEM::GetText(wchar_t (&out)[kTextChars + 1]) const { CopyTerminated(text, out); }

void SEARCH_CONDITION::GetTags(wchar_t (&out)[kTagChars + 1]) const { CopyTerminated(tags, out); }

bool COMP_ITEM::Meet(int value, const wchar_t* given)
{
    switch (kind) {
    case kEqual:
        return value == a;
    case kRange:
    case kDateRange:
        return a <= value && value < b;
    case kNear:
        // In 64 bits: the difference of two 32-bit values may not fit in 32.
        return a == 0 || std::llabs(int64_t(value) - int64_t(a)) <= int64_t(b);
    case kWords: {
        if (!given)
            return false;
        wchar_t words[kTextChars + 1];
        GetText(words);
        CPhotoCache::_TAG_ parsed[kSearchMaxWords];
        const int n = CPhotoCache::ParseTags(words, parsed, kSearchMaxWords);
        if (n == 0) {
            // This changes the item itself, so a caller that must keep its condition tests a copy.
            kind = kNone;
            return true;
        }
        // A word is found inside the text as it is written, or is the whole
        // text in any case (a typed file name).
        return std::all_of(parsed, parsed + n, [&](const CPhotoCache::_TAG_& w) {
            return std::wcsstr(given, w.szTag) != nullptr || wcscasecmp(w.szTag, given) == 0;
        });
    }
    default:
        return true;
    }
}

void SEARCH_CONDITION::Combine(const SEARCH_CONDITION& other)
{
    // Pairs not named below, such as two ranges or items of different kinds, keep this condition's
    // item.
    for (int i = 0; i < kItems; ++i) {
        COMP_ITEM& mine = item[i];
        const COMP_ITEM theirs = other.item[i]; // a copy: other may be this condition
        if (mine.kind == COMP_ITEM::kNone) {
            mine = theirs;
        } else if (mine.kind == theirs.kind && mine.kind == COMP_ITEM::kBitSet) {
            mine.a |= theirs.a;
        } else if (mine.kind == theirs.kind && mine.kind == COMP_ITEM::kWords) {
            wchar_t own[COMP_ITEM::kTextChars + 1];
            wchar_t added[COMP_ITEM::kTextChars + 1];
            mine.GetText(own);
            theirs.GetText(added);
            const size_t lo = std::wcslen(own);
            const size_t la = std::wcslen(added);
            // Lengths 30 and 31 make 62 with the blank and are joined; 31 and 31 make 63, and the
            // added words are left out whole.
            if (lo + la + 1 <= kMergedWordChars) {
                mine.text[lo] = L' ';
                std::copy(added, added + la + 1, mine.text + lo + 1);
            }
        }
    }
}
