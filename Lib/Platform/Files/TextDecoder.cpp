/*
 * Turns file bytes into wide text, and wide text into lines. DecodeText looks for a byte-order
 * mark and passes the bytes after it to one of three decoders; without a mark all bytes go to the
 * UTF-8 decoder. Each code point is stored as a single wchar_t, even above 0xFFFF, so the code
 * relies on a 32-bit wchar_t.
 */
#include "TextDecoder.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsValidScalar(uint32_t c)
{
    // 0xD800 to 0xDFFF are surrogates, halves of a UTF-16 pair and not characters on their own.
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Length of the valid UTF-8 sequence at p (1..4), or 0 when it is not one.
size_t Utf8Sequence(const unsigned char* p, size_t left, uint32_t& cp)
{
    const unsigned char c = p[0];
    size_t n;
    uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length. It refuses overlong forms at the
        // end: C0 AF gives 0x2F, which is below 0x80, so the result is 0.
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return (cp >= min && IsValidScalar(cp)) ? n : 0;
}

std::wstring DecodeUtf8Latin1(const unsigned char* p, size_t n)
{
    std::wstring out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        const size_t len = Utf8Sequence(p + i, n - i, cp);
        if (len == 0) {
            // Only one byte is consumed, so decoding picks up again at the next: E9 74 at the end
            // of the text gives U+00E9 and then "t".
            out.push_back(wchar_t(p[i]));
            ++i;
        } else {
            out.push_back(wchar_t(cp));
            i += len;
        }
    }
    return out;
}

std::wstring DecodeUtf16(const unsigned char* p, size_t n, bool bigEndian)
{
    std::wstring out;
    out.reserve(n / 2);
    auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? (uint32_t(p[i]) << 8 | p[i + 1]) : (uint32_t(p[i + 1]) << 8 | p[i]);
    };
    for (size_t i = 0; i + 1 < n; i += 2) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of 2 below skips the low half.
                out.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        // After an unpaired surrogate only its own two bytes are consumed; the unit that follows
        // is decoded by itself.
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? kReplacement : wchar_t(u));
    }
    return out;
}

std::wstring DecodeUtf32(const unsigned char* p, size_t n, bool bigEndian)
{
    std::wstring out;
    out.reserve(n / 4);
    for (size_t i = 0; i + 3 < n; i += 4) {
        const uint32_t c = bigEndian
            ? (uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3])
            : (uint32_t(p[i + 3]) << 24 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 1]) << 8 | p[i]);
        out.push_back(IsValidScalar(c) ? wchar_t(c) : kReplacement);
    }
    return out;
}

} // namespace

std::wstring DecodeText(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (n < bom.size())
            return false;
        size_t i = 0;
        for (unsigned char b : bom)
            if (p[i++] != b)
                return false;
        return true;
    };
    // UTF-32LE's mark begins with UTF-16LE's, so it is tested first.
    if (starts({0xFF, 0xFE, 0x00, 0x00}))
        return DecodeUtf32(p + 4, n - 4, false);
    if (starts({0x00, 0x00, 0xFE, 0xFF}))
        return DecodeUtf32(p + 4, n - 4, true);
    if (starts({0xEF, 0xBB, 0xBF}))
        return DecodeUtf8Latin1(p + 3, n - 3);
    if (starts({0xFF, 0xFE}))
        return DecodeUtf16(p + 2, n - 2, false);
    if (starts({0xFE, 0xFF}))
        return DecodeUtf16(p + 2, n - 2, true);
    return DecodeUtf8Latin1(p, n);
}

std::vector<std::wstring> SplitTextLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] != L'\r' && text[i] != L'\n')
            continue;
        // Adjacent terminators give an empty line, so line numbers still match the file.
        lines.emplace_back(text, start, i - start);
        if (text[i] == L'\r' && i + 1 < n && text[i + 1] == L'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.emplace_back(text, start, n - start);
    return lines;
}
