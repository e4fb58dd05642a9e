#pragma once
#include <cstddef>
#include <string>

// Why reading a whole file failed.
enum class WholeFileResult { Ok, Open, TooLarge, Memory, Read };

// Reads a regular file whole into bytes. A file larger than maxBytes is
// refused from its size before anything is read or allocated.
WholeFileResult ReadWholeFile(const char* path, size_t maxBytes, std::string& bytes);
