#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Writes a file so that it is never left half-written: the data goes into a
// new temporary file beside the target, which replaces the target only after
// every write, the flush and the sync succeeded. Until Commit (or when
// anything fails) the old file stays as it was.
class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile() { Discard(); }
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file (exclusively, never through a link); an
    // existing target lends it its permissions.
    bool Open(const char* path);
    bool Write(const void* data, size_t size);
    // The temporary file as a stream, for writers that take one; what they
    // fail to write makes Commit fail. Null when not open.
    std::FILE* GetStream() const { return m_file; }
    // Flushes, syncs and renames into place. False leaves the target as it was.
    bool Commit();
    // Removes the temporary file; the target is untouched.
    void Discard();
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const char* what);

    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
    bool m_bFailed = false;
    std::string m_error;
};

// One-call form of CAtomicFile for a buffer in memory.
bool AtomicWriteFile(const char* path, const void* data, size_t size, std::string* error = nullptr);
