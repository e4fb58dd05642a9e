#pragma once
#include <string>
#include <vector>

#include <wx/string.h>

// Text files written by people (string tables, language files, skin
// settings): a byte-order mark selects UTF-8, UTF-16 or UTF-32 in either byte
// order; without one the bytes are UTF-8, and any byte that does not start a
// valid UTF-8 sequence is taken as Latin-1. Broken sequences of a marked form
// become U+FFFD and a trailing partial code unit is dropped, so every input
// decodes to something.
std::wstring DecodeText(const std::string& bytes);

// Splits at CR, LF and CR LF. A terminator at the very end starts no further
// line, so "a\n" is one line and "a\n\n" two.
std::vector<std::wstring> SplitTextLines(const std::wstring& text);
