#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/ffile.h>

// Stored records are read from and written to files; the fuzz targets use
// files in memory so that every input costs no disk access.

// The bytes as a file open for reading; not opened for an empty input.
inline bool OpenMemoryFile(wxFFile& file, const uint8_t* data, size_t size)
{
    if (size == 0)
        return false;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return false;
    file.Attach(f);
    return true;
}

// A file in memory for writing; Take() closes it and hands out the bytes.
class MemoryOutFile {
public:
    MemoryOutFile()
    {
        std::FILE* f = open_memstream(&m_buffer, &m_size);
        if (!f)
            std::abort();
        m_file.Attach(f);
    }
    ~MemoryOutFile()
    {
        m_file.Close();
        std::free(m_buffer);
    }
    MemoryOutFile(const MemoryOutFile&) = delete;
    MemoryOutFile& operator=(const MemoryOutFile&) = delete;

    wxFFile* File() { return &m_file; }
    std::string Take()
    {
        m_file.Close();
        return std::string(m_buffer ? m_buffer : "", m_size);
    }

private:
    char* m_buffer = nullptr;
    size_t m_size = 0;
    wxFFile m_file;
};
