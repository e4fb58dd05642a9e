#pragma once
// Whole files as bytes, for the tests that look at or damage stored
// records (history files, the crash-recovery record).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include <wx/string.h>

inline std::vector<uint8_t> FileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's contents; false when it cannot be written.
inline bool WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
