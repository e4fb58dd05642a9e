/*
 * Prepares texts for drawing in two passes: one resolves backslash escapes into real characters,
 * the other cuts the result at line breaks and at the length limit.
 */
#include "EscapeString.h"

std::wstring EscapeString(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\') {
            out.push_back(text[i]);
            continue;
        }
        // Steps onto the escaped character, so the loop's own increment then passes it.
        if (++i == text.size())
            break;
        switch (text[i]) {
        case L'\\': out.push_back(L'\\'); break;
        case L'n': out.push_back(L'\n'); break;
        case L'r': out.push_back(L'\r'); break;
        default: out.push_back(L' '); break;
        }
    }
    return out;
}

std::vector<std::wstring> SplitDisplayLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        // An unbroken run of 2000 characters gives lines of 1023 and 977.
        while (end < text.size() && end - pos < kMaxDisplayLineChars && text[end] != L'\r' && text[end] != L'\n')
            ++end;
        lines.emplace_back(text, pos, end - pos);
        pos = end;
        while (pos < text.size() && (text[pos] == L'\r' || text[pos] == L'\n'))
            ++pos;
    }
    return lines;
}
