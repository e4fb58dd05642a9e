#pragma once
#include <cstddef>

// The text after the last dot of a path's last component, or null when that
// component has no dot. Both '/' and '\\' end the search.
const wchar_t* PathExtension(const wchar_t* path);
const char* PathExtension(const char* path);

// True when the extension matches one of the names, ignoring ASCII case.
bool ExtensionIsOneOf(const wchar_t* extension, const char* const* names, size_t count);
bool ExtensionIsOneOf(const char* extension, const char* const* names, size_t count);

template <size_t N>
bool ExtensionIsOneOf(const wchar_t* extension, const char* const (&names)[N])
{
    return ExtensionIsOneOf(extension, names, N);
}
template <size_t N>
bool ExtensionIsOneOf(const char* extension, const char* const (&names)[N])
{
    return ExtensionIsOneOf(extension, names, N);
}
