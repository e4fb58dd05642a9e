#include "QuorinMemory.h"

#include <cassert>
#include <climits>
#include <cwchar>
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
    std::wmemcpy(dst, src, size_t(capacity) - 3);
    dst[capacity - 3] = L'.';
    dst[capacity - 2] = L'.';
    dst[capacity - 1] = 0;
}

unsigned QuorinBufferSize(unsigned width, unsigned height, unsigned bytesPerSample)
{
    const uint64_t bytes = uint64_t(width) * height * bytesPerSample + 16;
    return bytes > uint64_t(INT_MAX) ? 0 : unsigned(bytes);
}
