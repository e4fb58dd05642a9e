/*
 * Sizes and allocates buffers, and copies and compares wide strings within bounds.
 * QuorinBufferSize reports a size it cannot represent as 0, which QuorinNew asserts against, so
 * callers must stop at 0.
 */
#include "QuorinMemory.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <new>

uint8_t* QuorinNew(unsigned n)
{
    assert((int(n)) > 0);
    return new (std::nothrow) uint8_t[n];
}

void sscpy(wchar_t* dst, int capacity, const wchar_t* src)
{
    if (!dst || capacity <= 0)
        return;
    if (!src) {
        dst[0] = 0;
        return;
    }
    const size_t len = std::wcslen(src);
    if (len < size_t(capacity) - 1) {
        std::wmemcpy(dst, src, len + 1);
        return;
    }
    assert(capacity >= 3);
    if (capacity < 3) {
        dst[0] = 0;
        return;
    }
    // The dots and terminator take three places: capacity 8 keeps 5 characters of a 12-character
    // source.
    std::wmemcpy(dst, src, size_t(capacity) - 3);
    dst[capacity - 3] = L'.';
    dst[capacity - 2] = L'.';
    dst[capacity - 1] = 0;
}

unsigned QuorinBufferSize(unsigned width, unsigned height, unsigned bytesPerSample)
{
    // 20000 x 20000 at 4 bytes gives 1600000016 and passes; at 8 bytes, 3200000016 exceeds
    // INT_MAX.
    const uint64_t bytes = uint64_t(width) * height * bytesPerSample + 16;
    return bytes > uint64_t(INT_MAX) ? 0 : unsigned(bytes);
}

void CopyCut(wchar_t* dst, size_t size, const wchar_t* src)
{
    if (!dst || size == 0)
        return;
    const size_t n = src ? std::min(std::wcslen(src), size - 1) : 0;
    if (n)
        std::wmemcpy(dst, src, n);
    dst[n] = 0;
}

int WideCompareNoCase(const wchar_t* a, const wchar_t* b)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b) {
        const wint_t x = std::towlower(wint_t(*a)), y = std::towlower(wint_t(*b));
        if (x != y)
            return x < y ? -1 : 1;
        // Both characters are equal here, so this zero ends both strings.
        if (x == 0)
            return 0;
    }
}
