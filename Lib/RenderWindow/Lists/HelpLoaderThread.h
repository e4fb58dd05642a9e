#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include <wx/thread.h>

#include "MetaData.h"
#include "QuorinImage8.h"

class CMessageSprite;
class IThreadHost;

// Kinds of a thumbnail request.
enum : uint32_t {
    HELP_LOAD_THUMB = 1,  // the thumbnail, from the EXIF thumbnail where a JPEG has one
    HELP_LOAD_REFINE = 2, // the thumbnail again, from the picture itself
    HELP_LOAD_IDLE = 3,   // accepted, never served
};

// One request, copied by value into and out of a loader's queue.
struct HELP_LOAD_TASK {
    // Registered in g_MemID by the requester; the request is dropped once it
    // is no longer valid.
    uint32_t nID = 0;
    uint8_t nKind = 0;
    // The requester's, alive while nID is valid.
    CQuorinImage8* pTarget = nullptr;
    // Receives SMES_THUMBNAIL; may be null.
    CMessageSprite* pNotify = nullptr;
    // Filled from the file when it is still empty; may be null.
    CMetaData::EXIF_INFO* pExif = nullptr;
    // The message's wparam.
    uint32_t nValue = 0;
    wchar_t szPath[1024] = {};
    // The picture's size as the thumbnail loader reports it (0 when queued).
    uint16_t nHeight = 0;
    uint16_t nWidth = 0;
};

// One of the two thumbnail loader threads, g_pHelpLoader and g_pHelpLoader2,
// which the render window starts (StartHelpLoaders). A list queues requests
// for items on screen; the loader makes a 200-pixel thumbnail (or a folder
// picture), copies it into the request's image, fills its EXIF record and
// posts SMES_THUMBNAIL (wparam the request's value, lparam the loader) to the
// requester. A JPEG shown from its small EXIF thumbnail is handed to the
// second loader, which later replaces the image with one made from the
// picture itself.
//
// Requester images are only touched under the loaders' image locks: the
// first loader writes and checks them holding both locks (its own, then the
// second's), the second holding its own, and readers (the lists) hold both
// (CHelpLoaderLocks). A requester that frees a target image, an EXIF record
// or the notified sprite first invalidates the request's id in g_MemID while
// it holds both locks; every loader checks the id under its locks before it
// touches any of them, so no loader ever reaches a freed item.
class CHelpLoaderThread : public wxThread {
public:
    static constexpr uint32_t kThumbBox = 200;
    static constexpr uint32_t kFolderCell = 64;
    static constexpr int kFolderThumbs = 4;
    static constexpr unsigned kWaitMs = 500;

    explicit CHelpLoaderThread(IThreadHost* host);
    ~CHelpLoaderThread() override;
    CHelpLoaderThread(const CHelpLoaderThread&) = delete;
    CHelpLoaderThread& operator=(const CHelpLoaderThread&) = delete;

    // Queues a request; any thread. A kind outside 1..3 queues a request
    // without target, which is dropped. The path is cut to 1023 characters.
    void HelpLoad(uint32_t id, CQuorinImage8* target, uint32_t kind, const wchar_t* path, CMessageSprite* notify,
                  uint32_t value, CMetaData::EXIF_INFO* exif);
    // Takes (true) or releases (false) the image lock.
    void Lock(bool lock);
    // The picture a failed load leaves in the target (null: a zeroed
    // 200 x 200 image). Set and cleared under the image lock; the owner
    // keeps it alive and unchanged while it is set.
    void SetFallbackImage(const CQuorinImage8* image);
    // Clears the fallback when it is this image (its owner is going).
    void ClearFallbackImage(const CQuorinImage8* image);

    // Requests waiting in the queue; requests taken and finished (served or
    // dropped) since the start.
    size_t GetQueueLength() const;
    unsigned GetFinishedCount() const { return m_nFinished; }

    // The work steps, on the loader's thread.
    bool ProcessTask(HELP_LOAD_TASK& task);
    bool HelpLoadThumb(HELP_LOAD_TASK& task, bool refine);
    // The folder picture with up to four thumbnails of its images cascading
    // across it; true also when none could be pasted.
    bool LoadFolderThumbnail(const wchar_t* path, CQuorinImage8* out);
    // Pastes thumbnail number `index` (0..4) into its cell of a folder
    // picture; false for a thumbnail that cannot go into a cell, true when it
    // was pasted or nothing needed pasting.
    static bool PasteThumbTo(int index, const CQuorinImage8* thumbnail, CQuorinImage8* target, uint32_t cell);

protected:
    ExitCode Entry() override;
    // Wakes the loop, so that deleting the thread does not wait for the
    // semaphore's time-out.
    void OnDelete() override;

private:
    // Whether the request's id is still registered; under the image locks.
    static bool IsRequesterAlive(const HELP_LOAD_TASK& task);
    // The first loader touches target images holding both loaders' locks,
    // the second holding its own.
    bool IsFirst() const;

    IThreadHost* const m_pHost;
    wxSemaphore m_semaphore{0};
    // The image lock: the queue, every write into target images and EXIF
    // records, the fallback pointer.
    mutable wxMutex m_imageLock{wxMUTEX_RECURSIVE};
    std::deque<HELP_LOAD_TASK> m_queue;
    const CQuorinImage8* m_pFallback = nullptr;
    // Loaded from the skin on first use (loader thread only).
    CQuorinImage8 m_folderFrame;
    std::atomic<unsigned> m_nFinished{0};
};

// The two loaders while they run; cleared by each thread when its loop ends.
extern std::atomic<CHelpLoaderThread*> g_pHelpLoader;
extern std::atomic<CHelpLoaderThread*> g_pHelpLoader2;

// Creates both loaders at the lowest priority, the first one first, and
// starts them, registered with the host so that closing stops the first
// before the second (the first queues onto and locks the second). A loader
// that cannot start is deleted and its global cleared; false then. Both
// globals must be null before.
bool StartHelpLoaders(IThreadHost* host);
