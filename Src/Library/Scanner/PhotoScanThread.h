#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/thread.h>

class CPhotoCache;
class IMessageReceiver;
class IThreadHost;

// The background thread that brings the photo database up to date with the
// image files of the search folders: it loads "PhotoScan.db", confirms the
// records of unchanged files, builds records for new or changed ones, drops
// those of files that are gone, then compacts and saves the database and
// posts SMES_SCAN_ENDED. It runs once per program run, joinable.
//
// The search folders are a copy taken when the thread is made, so that the
// search scope dialog can replace the settings' list while the scan runs.
// Folders are walked with a stack of our own (no recursion, so no depth
// limit of the thread's stack); symbolic links to folders are never
// followed, so no link can lead the walk round in a loop.
class CPhotoScanThread : public wxThread {
public:
    enum State : int32_t { kIdle = 0, kScanning = 1, kFinished = 2 };
    // wparam of SMES_SCAN_ENDED.
    enum : unsigned { kScanLoadFailed = 1, kScanDone = 2 };

    // receiver (may be null) gets SMES_SCAN_ENDED; host (may be null)
    // stops the thread when the program closes.
    CPhotoScanThread(IMessageReceiver* receiver, IThreadHost* host, std::vector<std::wstring> searchFolders,
                     CPhotoCache& database);

    // One full scan of all search folders (the thread body's work).
    void ScanPhoto();
    // Scans one folder and everything below it, depth first.
    void ScanFolder(const std::wstring& folder);

    // Builds the record of one file into buffer (at least 2048 bytes):
    // header facts from the file's header and EXIF only, never a decode of
    // the picture. Valid flag set, modification time and use counter 0.
    // False when the file's metadata cannot be read, its width or height is
    // 0, or the record would pass 2048 bytes. Any thread; the database is
    // not touched.
    static bool FillPhotoData(const wchar_t* path, uint8_t* buffer);
    // Replaces a file's record after the file changed (its tags): the old
    // record, when there is one, loses its valid flag and a freshly built
    // one is appended, both under the database's lock, so that a running
    // scan never sees the file twice or not at all. False, with the old
    // record kept, when no record can be built. Callers compact afterwards.
    static bool ReplacePhotoData(CPhotoCache& database, const wchar_t* path);

    int32_t GetState() const { return m_state.load(); }
    // Whether the last scan's compaction and save both succeeded; a scan
    // whose database could not be written stays unfinished.
    bool SaveFailed() const { return m_saveFailed.load(); }

protected:
    ExitCode Entry() override;
    // The stop test between folders and entries: the toolkit's, unless a
    // test drives the scan itself.
    virtual bool StopRequested() { return TestDestroy(); }

private:
    // Confirms or (re)builds the record of one regular file.
    void ScanFile(const std::wstring& path, int64_t modTime);

    IMessageReceiver* m_pReceiver;
    IThreadHost* m_pHost;
    const std::vector<std::wstring> m_searchFolders;
    CPhotoCache& m_db;
    std::atomic<int32_t> m_state{kIdle};
    std::atomic<bool> m_saveFailed{false};
};
