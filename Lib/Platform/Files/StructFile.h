#pragma once
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "AtomicFile.h"
#include "WholeFile.h"

// A settings file of fixed-size records: the record size (u16,
// little-endian), then the records one after another. The program keeps a
// user copy and may ship a factory copy; it reads the user copy, or the
// factory copy while there is no user copy, and writes only the user copy.
//
// A file written with a smaller record size reads with the missing trailing
// bytes zero; a record size of 0 or above sizeof(T), and a file too short to
// hold the size, are refused. Every record read is handed to Mend, which
// makes it safe to use (terminators, run-time parts).
template <class T>
class CStructFile {
    static_assert(std::is_trivially_copyable<T>::value, "records are stored as bytes");
    static_assert(sizeof(T) <= 0xFFFF, "the record size is stored in 16 bits");

public:
    using Mender = void (*)(T&);

    explicit CStructFile(Mender mend = nullptr) : m_mend(mend) {}

    // Replaces the list by the records of the user copy, or of the factory
    // copy when the user copy cannot be read. False (list unchanged) when
    // neither can be read or the record size is refused.
    bool Load(const wxString& userPath, const wxString& factoryPath)
    {
        std::string bytes;
        if (ReadWholeFile(userPath.fn_str(), kMaxFileBytes, bytes) != WholeFileResult::Ok &&
            (factoryPath.empty() ||
             ReadWholeFile(factoryPath.fn_str(), kMaxFileBytes, bytes) != WholeFileResult::Ok))
            return false;
        return LoadBytes(bytes);
    }

    // Replaces the list by the records of a file's bytes; false (list
    // unchanged) when the record size is refused.
    bool LoadBytes(const std::string& bytes)
    {
        if (bytes.size() < 2)
            return false;
        const size_t size = uint8_t(bytes[0]) | size_t(uint8_t(bytes[1])) << 8;
        if (size == 0 || size > sizeof(T))
            return false;
        std::vector<T> items;
        // A short last record is dropped.
        for (size_t at = 2; at + size <= bytes.size(); at += size) {
            T record;
            std::memset(static_cast<void*>(&record), 0, sizeof(T));
            std::memcpy(static_cast<void*>(&record), bytes.data() + at, size);
            if (m_mend)
                m_mend(record);
            items.push_back(record);
        }
        m_rgItems.swap(items);
        return true;
    }

    // Writes the whole list to the user copy (making its folder), through a
    // temporary file beside it. False leaves the old file as it was.
    bool Save(const wxString& userPath) const
    {
        const wxFileName name(userPath);
        wxLogNull quiet; // the result tells the caller
        if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL))
            return false;
        std::vector<uint8_t> bytes{uint8_t(sizeof(T) & 0xFF), uint8_t(sizeof(T) >> 8)};
        bytes.resize(2 + m_rgItems.size() * sizeof(T));
        if (!m_rgItems.empty())
            std::memcpy(bytes.data() + 2, static_cast<const void*>(m_rgItems.data()), m_rgItems.size() * sizeof(T));
        return AtomicWriteFile(userPath.fn_str(), bytes.data(), bytes.size());
    }

    std::vector<T> m_rgItems;

private:
    // Settings files hold a few hundred records at most.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;
    Mender m_mend;
};
