#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Why reading a whole file failed.
enum class WholeFileResult { Ok, Open, TooLarge, Memory, Read };

// Reads a regular file whole into bytes. A file larger than maxBytes is
// refused from its size before anything is read or allocated.
WholeFileResult ReadWholeFile(const char* path, size_t maxBytes, std::string& bytes);

// Reads exactly n bytes at offset of an open file, whatever the signals;
// false when the file ends before them or a read fails.
bool ReadFileAt(int fd, uint64_t offset, uint8_t* out, size_t n);
