/*
 * Makes thumbnails on two background threads that share one class. HelpLoad queues a copy of the
 * request and posts the semaphore; Entry takes it out, checks that it is still wanted, lets
 * ProcessTask decode without holding the locks, then posts the message. The requester may vanish
 * during the decoding, so its id is checked again whenever the locks are retaken to touch its
 * memory. The first loader passes pictures shown from an EXIF thumbnail to the second, and the
 * folder functions compose one picture from up to four images.
 */
#include "HelpLoaderThread.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "BasicImageResource.h"
#include "FolderFiles.h"
#include "HelpLoaderLocks.h"
#include "ImageCodec.h"
#include "MemIDList.h"
#include "MessageSprite.h"
#include "QuorinMemory.h"
#include "ThreadHost.h"
#include "ThreadPriority.h"

std::atomic<CHelpLoaderThread*> g_pHelpLoader{nullptr};
std::atomic<CHelpLoaderThread*> g_pHelpLoader2{nullptr};

namespace {
// A folder picture must be this large on both sides to take thumbnails.
constexpr unsigned kFolderFrameMinSide = 198;
// The cells cascade from (130, 57) down and to the left.
constexpr int kCellX = 130;
constexpr int kCellY = 57;
constexpr int kCellStepX = 24;
constexpr int kCellStepY = 16;
constexpr int kLastCell = 4;
// A thumbnail whose sides differ by more than this factor is not pasted.
constexpr unsigned kMaxAspect = 3;
} // namespace

CHelpLoaderThread::CHelpLoaderThread(IThreadHost* host) : wxThread(wxTHREAD_JOINABLE), m_pHost(host) {}

CHelpLoaderThread::~CHelpLoaderThread() = default;

// The role comes from the global alone, so the global has to point to this loader before its
// thread starts working.
bool CHelpLoaderThread::IsFirst() const { return g_pHelpLoader == this; }

void CHelpLoaderThread::HelpLoad(uint32_t id, CQuorinImage8* target, uint32_t kind, const wchar_t* path,
                                 CMessageSprite* notify, uint32_t value, CMetaData::EXIF_INFO* exif)
{
    wxASSERT(kind >= HELP_LOAD_THUMB && kind <= HELP_LOAD_IDLE);
    HELP_LOAD_TASK task;
    task.nID = id;
    task.nKind = uint8_t(kind);
    // Tests the full 32-bit kind: 257 would be stored as 1 in nKind, but it gets no target and is
    // therefore dropped.
    task.pTarget = kind >= HELP_LOAD_THUMB && kind <= HELP_LOAD_IDLE ? target : nullptr;
    task.pNotify = notify;
    task.pExif = exif;
    task.nValue = value;
    sscpy(task.szPath, int(std::size(task.szPath)), path);
    // The lock is recursive, so a requester that already holds it through CHelpLoaderLocks can
    // still queue.
    wxMutexLocker lock(m_imageLock);
    m_queue.push_back(task);
    m_semaphore.Post();
}

void CHelpLoaderThread::Lock(bool lock)
{
    if (lock)
        m_imageLock.Lock();
    else
        m_imageLock.Unlock();
}

void CHelpLoaderThread::SetFallbackImage(const CQuorinImage8* image)
{
    wxMutexLocker lock(m_imageLock);
    m_pFallback = image;
}

void CHelpLoaderThread::ClearFallbackImage(const CQuorinImage8* image)
{
    wxMutexLocker lock(m_imageLock);
    // An owner that goes away must not remove a fallback that someone else has set since.
    if (m_pFallback == image)
        m_pFallback = nullptr;
}

size_t CHelpLoaderThread::GetQueueLength() const
{
    wxMutexLocker lock(m_imageLock);
    return m_queue.size();
}

bool CHelpLoaderThread::IsRequesterAlive(const HELP_LOAD_TASK& task)
{
    return task.pTarget && g_MemID.IsMemValid(task.nID);
}

wxThread::ExitCode CHelpLoaderThread::Entry()
{
    LowerCurrentThreadPriority();
    while (!TestDestroy()) {
        // The time-out returns to TestDestroy at least about twice a second even when nothing is
        // queued.
        if (m_semaphore.WaitTimeout(kWaitMs) != wxSEMA_NO_ERROR)
            continue;
        HELP_LOAD_TASK task;
        {
            wxMutexLocker lock(m_imageLock);
            // OnDelete posts the semaphore without queuing anything, so a successful wait does not
            // guarantee a request.
            if (m_queue.empty())
                continue;
            task = m_queue.front();
            m_queue.pop_front();
        }
        bool serve;
        {
            // The first loader takes both locks here, the second only its own.
            CHelpLoaderLocks locks(IsFirst());
            // A load whose image was filled meanwhile is not done twice.
            serve = IsRequesterAlive(task)
                    && (task.nKind == HELP_LOAD_REFINE || !task.pTarget->GetBuffer());
        }
        if (serve && ProcessTask(task)) {
            // Under the locks, so that the notified list cannot go between
            // the check and the post.
            CHelpLoaderLocks locks(IsFirst());
            if (task.pNotify && IsRequesterAlive(task))
                task.pNotify->PostMessage(SMES_THUMBNAIL, task.nValue, reinterpret_cast<long long>(this));
        }
        // Dropped requests count too; a wake-up with an empty queue does not.
        ++m_nFinished;
    }
    CHelpLoaderThread* self = this;
    g_pHelpLoader.compare_exchange_strong(self, nullptr);
    // A failed exchange has overwritten self with the global's value, so it is set again before
    // the second comparison. Each exchange clears a global only if it still points to this thread.
    self = this;
    g_pHelpLoader2.compare_exchange_strong(self, nullptr);
    if (m_pHost)
        m_pHost->UnRegisterThread(this);
    return nullptr;
}

void CHelpLoaderThread::OnDelete() { m_semaphore.Post(); }

bool CHelpLoaderThread::ProcessTask(HELP_LOAD_TASK& task)
{
    switch (task.nKind) {
    case HELP_LOAD_THUMB:
        return HelpLoadThumb(task, false);
    case HELP_LOAD_REFINE:
        return HelpLoadThumb(task, true);
    default:
        return false;
    }
}

bool CHelpLoaderThread::HelpLoadThumb(HELP_LOAD_TASK& task, bool refine)
{
    if (!task.pTarget)
        return false;
    const bool first = IsFirst();
    const int kind = CImageCodec::GetImageType(task.szPath);
    CQuorinImage8 thumb;
    bool fromExif = false;
    bool loaded;
    if (kind != IMAGE_TYPE_UNKNOWN)
        loaded = CImageCodec::LoadThumb(task.szPath, kThumbBox, &thumb, refine, &fromExif, &task.nHeight,
                                        &task.nWidth);
    else
        loaded = LoadFolderThumbnail(task.szPath, &thumb);

    // On failure the target still gets an image, the fallback or a zeroed one, so a later
    // HELP_LOAD_THUMB for it is skipped as already filled.
    if (!loaded) {
        // A refine that fails keeps the thumbnail the first pass made.
        if (refine)
            return false;
        CHelpLoaderLocks locks(first);
        if (!IsRequesterAlive(task))
            return false;
        const CQuorinImage8* fallback = nullptr;
        {
            // This loader's own lock is already held through locks; the recursive mutex lets it be
            // taken a second time.
            wxMutexLocker lock(m_imageLock);
            fallback = m_pFallback && m_pFallback->GetBuffer() ? m_pFallback : nullptr;
        }
        if (!fallback || !task.pTarget->DuplicateFrom(fallback)) {
            if (task.pTarget->Create(kThumbBox, kThumbBox))
                std::memset(task.pTarget->GetBuffer(), 0, task.pTarget->m_nbyteSize);
        }
        // False also means that no SMES_THUMBNAIL is posted for a substitute image.
        return false;
    }

    // The record is read outside the locks and copied under them.
    bool wantExif = false;
    if (kind != IMAGE_TYPE_UNKNOWN && task.pExif) {
        CHelpLoaderLocks locks(first);
        if (!IsRequesterAlive(task))
            return false;
        const CMetaData::EXIF_INFO& r = *task.pExif;
        // The record counts as empty only when both denominators and the height are zero;
        // otherwise the file is not read for it.
        wantExif = r.exposureTime.denominator == 0 && r.fNumber.denominator == 0 && r.nHeight == 0;
    }
    CMetaData meta(task.nHeight, task.nWidth);
    const bool haveExif = wantExif && meta.FromFile(task.szPath);

    bool copied;
    {
        CHelpLoaderLocks locks(first);
        // Reading the thumbnail and the metadata took place without the locks, so the requester
        // may have gone since the last check.
        if (!IsRequesterAlive(task))
            return false;
        copied = task.pTarget->DuplicateFrom(&thumb);
        if (haveExif)
            task.pExif->Copy(&meta.m_Info);
    }
    if (fromExif && kind != IMAGE_TYPE_RAW) {
        wxASSERT(first);
        // The global is read once into a local, so the pointer tested is the one used. The record
        // is passed as null because this pass has already dealt with it.
        if (CHelpLoaderThread* second = g_pHelpLoader2; second && second != this)
            second->HelpLoad(task.nID, task.pTarget, HELP_LOAD_REFINE, task.szPath, task.pNotify, task.nID, nullptr);
    }
    return copied;
}

bool CHelpLoaderThread::LoadFolderThumbnail(const wchar_t* path, CQuorinImage8* out)
{
    // The frame is loaded once and kept; each folder picture starts as a copy, so pasting leaves
    // the frame unchanged.
    if (!m_folderFrame.GetBuffer() && !m_folderFrame.LoadFile(CBasicImageResource::GetSkinPath("folderthumb.png")))
        return false;
    if (!out->DuplicateFrom(&m_folderFrame))
        return false;
    wxString folder(path);
    if (!folder.empty() && folder.Last() != '/')
        folder += '/';
    int count = 0;
    return ForEachPlainFile(folder, [&](const wxString& name) {
        const wxString file = folder + name;
        const int kind = CImageCodec::GetImageType(file.wc_str());
        // Returning true moves on to the next file; unknown and RAW files use up no cell.
        if (kind == IMAGE_TYPE_UNKNOWN || kind == IMAGE_TYPE_RAW)
            return true;
        CQuorinImage8 thumb;
        // The count rises only when PasteThumbTo accepts the thumbnail, so a refused one leaves no
        // gap in the cascade.
        if (CImageCodec::LoadThumb(file.wc_str(), kFolderCell, &thumb, false, nullptr, nullptr, nullptr)
            && PasteThumbTo(count, &thumb, out, kFolderCell))
            ++count;
        return count < kFolderThumbs;
    });
}

bool CHelpLoaderThread::PasteThumbTo(int index, const CQuorinImage8* thumbnail, CQuorinImage8* target,
                                     uint32_t cell)
{
    if (!thumbnail || !thumbnail->GetBuffer())
        return false;
    if (!target || !target->GetBuffer())
        return true;
    // True although nothing is pasted: the caller then counts to four and stops, instead of
    // decoding every file in the folder.
    if (target->m_nWidth < kFolderFrameMinSide || target->m_nHeight < kFolderFrameMinSide)
        return true;
    const unsigned w = thumbnail->m_nWidth, h = thumbnail->m_nHeight;
    // With a cell of 64, a 64 x 22 thumbnail passes (64 <= 66) and a 64 x 21 one is refused (64 >
    // 63).
    if (w > cell || h > cell || std::max(w, h) > kMaxAspect * std::min(w, h))
        return false;
    if (index > kLastCell)
        return true;
    // Index 0 starts at (130, 57) and index 4 at (34, 121), so 64-pixel cells reach at most 194
    // across and 185 down, within the 198-pixel minimum.
    int x = kCellX - kCellStepX * index;
    int y = kCellY + kCellStepY * index;
    // Centres the shorter side in the cell: a 64 x 48 thumbnail moves down by 8.
    if (w > h)
        y += int(cell - h) / 2;
    else
        x += int(cell - w) / 2;
    CBasicImageResource::BlendImage(target, thumbnail, x, y, true, wxRect(), 256);
    return true;
}

bool StartHelpLoaders(IThreadHost* host)
{
    wxASSERT(host && !g_pHelpLoader && !g_pHelpLoader2);
    if (g_pHelpLoader || g_pHelpLoader2)
        return false;
    auto start = [host](std::atomic<CHelpLoaderThread*>& global) -> CHelpLoaderThread* {
        auto* loader = new CHelpLoaderThread(host);
        // Set before Run, because the new thread calls IsFirst and locks through the globals as
        // soon as it handles a request.
        global = loader;
        if (loader->Run() != wxTHREAD_NO_ERROR) {
            global = nullptr;
            delete loader;
            return nullptr;
        }
        return loader;
    };
    CHelpLoaderThread* first = start(g_pHelpLoader);
    if (!first)
        return false;
    CHelpLoaderThread* second = start(g_pHelpLoader2);
    if (!second) {
        // The first loader is already running, so its loop has to end before the object is
        // deleted.
        first->Delete();
        delete first;
        return false;
    }
    // Closing deletes threads last registered first: the first loader, which
    // locks and feeds the second, must stop before the second goes.
    host->RegisterThread(second);
    host->RegisterThread(first);
    return true;
}
