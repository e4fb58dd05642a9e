#pragma once
#include <cstdint>

// The one allocator of pixel and plane buffers: null instead of an exception
// when memory runs out. Buffers are released with delete[].
uint8_t* QuorinNew(unsigned n);

// Bounded copy of a wide string into a field of `capacity` characters
// (terminator included); an over-long source is cut and ends in "..".
void sscpy(wchar_t* dst, int capacity, const wchar_t* src);

// Bytes of a width x height buffer of `bytesPerSample` samples plus the 16
// alignment bytes, or 0 when that does not fit a positive 32-bit number.
unsigned QuorinBufferSize(unsigned width, unsigned height, unsigned bytesPerSample);
