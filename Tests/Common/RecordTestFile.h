#pragma once
#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "TempFolder.h"

// A scratch file for the record tests: records are written through a
// wxFFile, then the test looks at the bytes or reads them back.
class RecordTestFile {
public:
    // The file emptied and open for writing.
    wxFFile& Write()
    {
        m_file.Close();
        EXPECT_TRUE(m_file.Open(m_path, "wb"));
        return m_file;
    }
    // The file closed and read whole.
    std::vector<uint8_t> Bytes()
    {
        EXPECT_TRUE(!m_file.IsOpened() || m_file.Close());
        std::ifstream in(m_path.fn_str(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The file open for reading from its start.
    wxFFile& Read()
    {
        m_file.Close();
        EXPECT_TRUE(m_file.Open(m_path, "rb"));
        return m_file;
    }
    // The file holding exactly these bytes, open for reading.
    wxFFile& Read(const std::vector<uint8_t>& bytes)
    {
        wxFFile& f = Write();
        EXPECT_EQ(f.Write(bytes.data(), bytes.size()), bytes.size());
        return Read();
    }
    const wxString& Path() const { return m_path; }

private:
    TempFolder m_temp;
    wxString m_path = m_temp.Path() + "record.bin";
    wxFFile m_file;
};

// Little-endian helpers for building records by hand.
inline void PutLE(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
