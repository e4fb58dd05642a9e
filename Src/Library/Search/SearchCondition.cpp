#include "SearchCondition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "PhotoCache.h"

namespace {
// The longest merged word text; the field keeps room for its terminator.
constexpr size_t kMergedWordChars = 62;

template <size_t N>
void CopyTerminated(const wchar_t* field, wchar_t (&out)[N + 1])
{
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    std::copy(field, field + n, out);
    std::fill(out + n, out + N + 1, L'\0');
}
} // namespace

void COMP_ITEM::GetText(wchar_t (&out)[kTextChars + 1]) const { CopyTerminated<kTextChars>(text, out); }

void SEARCH_CONDITION::GetTags(wchar_t (&out)[kTagChars + 1]) const
{
    // Copied as bytes: the packed field may sit at any address.
    wchar_t field[kTagChars];
    std::memcpy(field, tags, sizeof field);
    CopyTerminated<kTagChars>(field, out);
}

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
    for (int i = 0; i < kItems; ++i) {
        COMP_ITEM mine = item[i];
        const COMP_ITEM theirs = other.item[i];
        if (mine.kind == COMP_ITEM::kNone) {
            item[i] = theirs;
            continue;
        }
        if (mine.kind != theirs.kind)
            continue;
        if (mine.kind == COMP_ITEM::kBitSet) {
            mine.a |= theirs.a;
        } else if (mine.kind == COMP_ITEM::kWords) {
            wchar_t own[COMP_ITEM::kTextChars + 1];
            wchar_t added[COMP_ITEM::kTextChars + 1];
            mine.GetText(own);
            theirs.GetText(added);
            const size_t lo = std::wcslen(own);
            const size_t la = std::wcslen(added);
            if (lo + la + 1 > kMergedWordChars)
                continue;
            mine.text[lo] = L' ';
            std::copy(added, added + la + 1, mine.text + lo + 1);
        } else {
            continue;
        }
        item[i] = mine;
    }
}
