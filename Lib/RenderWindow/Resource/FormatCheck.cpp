/*
 * Compares the conversions in a printf format, one by one, with a string of expected argument
 * letters, and swaps in a fallback when they differ. FormatWithString builds on this check to
 * insert a single string.
 */
#include "FormatCheck.h"

#include <cstring>
#include <cwchar>

namespace {

bool IsOneOf(wchar_t c, const char* set)
{
    // strchr would also find the terminator, hence the zero test; without the limit of 128 the
    // cast could turn a wide character such as 0x164 into 'd'.
    return c != 0 && c < 128 && std::strchr(set, char(c)) != nullptr;
}

// The argument letter a conversion consumes, or 0 when it is refused.
char ArgumentOf(const wchar_t* length, size_t lengthLen, wchar_t conv)
{
    const bool none = lengthLen == 0;
    const bool l = lengthLen == 1 && length[0] == L'l';
    const bool h = (lengthLen == 1 && length[0] == L'h') || (lengthLen == 2 && length[0] == L'h' && length[1] == L'h');
    if (IsOneOf(conv, "diouxX")) {
        if (none || h)
            return 'i';
        return l ? 'l' : 0;
    }
    if (conv == L'c')
        return none ? 'i' : 0;
    if (IsOneOf(conv, "fFeEgGaA"))
        return (none || l) ? 'f' : 0;
    if (conv == L's')
        return none ? 's' : 0;
    return 0;
}

} // namespace

bool FormatMatches(const wchar_t* format, const char* expected)
{
    if (!format || !expected)
        return false;
    const char* want = expected;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%')
            continue;
        while (IsOneOf(*p, "-+ #0"))
            ++p;
        while (*p >= L'0' && *p <= L'9')
            ++p;
        if (*p == L'.') {
            ++p;
            while (*p >= L'0' && *p <= L'9')
                ++p;
        }
        // Gathers any run of length letters; ArgumentOf then accepts only none, h, hh or l, so
        // "%lld" is refused.
        const wchar_t* length = p;
        while (IsOneOf(*p, "hlLqjzt"))
            ++p;
        const char arg = ArgumentOf(length, size_t(p - length), *p);
        if (arg == 0 || *want != arg)
            return false; // also catches '*', '$', %n and a lone '%' at the end
        ++want;
    }
    // Letters left over mean too few conversions: "%d" fails against "is", while "%d of %s"
    // matches.
    return *want == 0;
}

const wchar_t* CheckedFormat(const wchar_t* format, const char* expected, const wchar_t* fallback)
{
    return FormatMatches(format, expected) ? format : fallback;
}

wxString FormatWithString(const wchar_t* format, const wxString& argument)
{
    return wxString::Format(wxString(CheckedFormat(format, "s", L"%s")), argument);
}
