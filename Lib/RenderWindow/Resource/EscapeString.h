#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Resolves the escapes that texts of the string table may hold: "\\" gives a
// backslash, "\n" a line feed, "\r" a carriage return, a backslash before any
// other character a blank (both characters consumed); a backslash at the very
// end ends the text.
std::wstring EscapeString(const std::wstring& text);

// The longest line SplitDisplayLines makes.
constexpr size_t kMaxDisplayLineChars = 1023;
// Cuts a text into display lines: a line ends at CR or LF and holds at most
// kMaxDisplayLineChars characters (a longer one continues as the next line);
// runs of line breaks after a line are skipped, so only a text that starts
// with a line break yields an empty line (its first).
std::vector<std::wstring> SplitDisplayLines(const std::wstring& text);
