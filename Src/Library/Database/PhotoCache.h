#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The index of the photos in the user's search folders: one variable-length
// record per image file (see PhotoRecord.h), kept back to back in one buffer
// and on disk in "PhotoScan.db" (a version byte, then the records). The
// database is a cache: a missing, foreign or damaged file gives an empty
// database that the next scan fills again.
//
// Readers that walk the records lock GetMutex() around the whole walk and
// step from GetBuffer() by each record's length; record addresses stay valid
// only until the next PushBack, Maintance, load or Free. A record changed in
// place keeps its path: lookups find records through an index of the path
// hashes, kept beside the buffer (never stored).
class CPhotoCache {
public:
    // One parsed keyword: at most 33 characters and the terminator.
    struct _TAG_ {
        wchar_t szTag[34];
    };
    static constexpr size_t kTagChars = 33;
    // Size of each output buffer of GetNextItem, in characters.
    static constexpr size_t kItemChars = 512;
    static constexpr uint8_t kFileVersion = 3;
    static constexpr uint32_t kSpareBytes = 1024000;
    static constexpr uint32_t kEmptyCapacity = 1024;

    CPhotoCache() = default;
    CPhotoCache(const CPhotoCache&) = delete;
    CPhotoCache& operator=(const CPhotoCache&) = delete;

    // Loads "PhotoScan.db" of the per-user data folder. False only when no
    // buffer could be allocated.
    bool LoadFromFile();
    // Loads the given file and remembers it for SaveToFile. A file whose
    // record chain is damaged is set aside (renamed to "<name>.damaged") and
    // the database starts empty.
    bool LoadFromPath(const std::string& path);
    // Loads file bytes already in memory (version byte and records). Returns
    // false when no buffer could be allocated; *damaged tells whether the
    // bytes were refused because a record was damaged.
    bool LoadFromBytes(const uint8_t* data, size_t size, bool* damaged = nullptr);
    // Writes the database through a temporary file and a rename. False with
    // no buffer, an unwritable file or an empty database (which leaves an
    // empty file).
    bool SaveToFile();

    void Free();
    // The record of a full path (case-sensitive), or null.
    uint8_t* GetPhotoData(const wchar_t* path);
    // Appends a copy of a well-formed record; false for a malformed one or
    // when the buffer cannot grow.
    bool PushBack(const uint8_t* record);
    // Compaction: drops every record whose valid flag is clear. False (buffer
    // unchanged) when the record chain is damaged.
    bool Maintance();
    void ResetValid(bool valid);
    // Copies the record's path and, when tags is given, its keyword text into
    // buffers of kItemChars characters as terminated strings. Null (outputs
    // empty) when rec holds no well-formed record inside the used bytes.
    // Called with the mutex held.
    const uint8_t* GetNextItem(const uint8_t* rec, wchar_t* path, wchar_t* tags) const;

    static int ParseTags(const wchar_t* text, _TAG_* tags, int max);
    static uint32_t GetPathVerifyCode(const wchar_t* path);

    std::recursive_mutex& GetMutex() { return m_mutex; }
    uint8_t* GetBuffer() const { return m_buffer.get(); }
    uint32_t GetUsed() const { return m_used; }
    uint32_t GetCapacity() const { return m_capacity; }
    const std::string& GetFilePath() const { return m_filePath; }

private:
    bool AllocateEmpty();
    // The length of the well-formed record at offset off of the used bytes, or 0.
    size_t RecordAt(size_t off) const;
    // Indexes every record of the used bytes (called with the mutex held).
    void RebuildIndex();

    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    std::string m_filePath;
    // Path hash -> offset of each record, so that a lookup compares only the
    // records of its hash instead of walking the whole buffer.
    std::unordered_multimap<uint32_t, uint32_t> m_index;
};

// The program's one photo database.
extern CPhotoCache g_PhotoDB;
