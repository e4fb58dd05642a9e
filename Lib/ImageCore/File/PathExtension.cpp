/*
 * Finds a path's extension and matches it against lists of names. Each public overload forwards to
 * one shared template, so wide and narrow strings follow the same rules. The extension is a
 * pointer into the caller's path and is valid only as long as that string.
 */
#include "PathExtension.h"

#include <cstring>
#include <cwchar>

namespace {

template <class Char>
const Char* FindExtension(const Char* path, size_t length)
{
    if (!path)
        return nullptr;
    // Scanning from the end, "a.b/c" meets the slash first and gives null, while "name." gives an
    // empty extension, not null.
    for (size_t i = length; i-- > 0;) {
        if (path[i] == Char('/') || path[i] == Char('\\'))
            return nullptr;
        if (path[i] == Char('.'))
            return path + i + 1;
    }
    return nullptr;
}

template <class Char>
bool SameNoCase(const Char* text, const char* name)
{
    // Only the text is folded, so the names must be in lower case.
    for (; *text && *name; ++text, ++name) {
        Char c = *text;
        if (c >= Char('A') && c <= Char('Z'))
            c = Char(c - 'A' + 'a');
        if (c != Char(*name))
            return false;
    }
    // Both strings must end together: "JPGX" against "jpg" leaves an X over and fails.
    return *text == 0 && *name == 0;
}

template <class Char>
bool IsOneOf(const Char* extension, const char* const* names, size_t count)
{
    if (!extension)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (SameNoCase(extension, names[i]))
            return true;
    return false;
}

} // namespace

const wchar_t* PathExtension(const wchar_t* path)
{
    return FindExtension(path, path ? std::wcslen(path) : 0);
}

const char* PathExtension(const char* path)
{
    return FindExtension(path, path ? std::strlen(path) : 0);
}

bool ExtensionIsOneOf(const wchar_t* extension, const char* const* names, size_t count)
{
    return IsOneOf(extension, names, count);
}

bool ExtensionIsOneOf(const char* extension, const char* const* names, size_t count)
{
    return IsOneOf(extension, names, count);
}
