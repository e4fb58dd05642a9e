/*
 * Walks the text once and writes one character for each plain one or backslash pair.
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
        // The index moves onto the escaped character, so the loop skips both.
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
