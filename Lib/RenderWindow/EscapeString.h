#pragma once
#include <string>

// Resolves the escapes that texts of the string table may hold: "\\" gives a
// backslash, "\n" a line feed, "\r" a carriage return, a backslash before any
// other character a blank (both characters consumed); a backslash at the very
// end ends the text.
std::wstring EscapeString(const std::wstring& text);
