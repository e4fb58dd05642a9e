#pragma once
#include <cstddef>
#include <cstdint>

// The one allocator of pixel and plane buffers: null instead of an exception
// when memory runs out. Buffers are released with delete[].
uint8_t* QuorinNew(unsigned n);

// Bounded copy of a wide string into a field of `capacity` characters
// (terminator included); an over-long source is cut and ends in "..".
void sscpy(wchar_t* dst, int capacity, const wchar_t* src);

// Copies as much of src as fits into dst of `size` characters (terminator
// included), cut plainly: for values that are stored as they stand, without
// the ".." of sscpy. A null src gives an empty string.
void CopyCut(wchar_t* dst, size_t size, const wchar_t* src);

// Compares two wide strings character by character ignoring case (each
// lowered on its own, without the locale's collation): negative, 0 or
// positive as a sorts before, equal to or after b. A null string counts as
// empty.
int WideCompareNoCase(const wchar_t* a, const wchar_t* b);

// Bytes of a width x height buffer of `bytesPerSample` samples plus the 16
// alignment bytes, or 0 when that does not fit a positive 32-bit number.
unsigned QuorinBufferSize(unsigned width, unsigned height, unsigned bytesPerSample);
