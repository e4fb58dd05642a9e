/*
 * Cuts a run's image into horizontal bands, hands them to threads with their surrounding rows,
 * copies the results back and passes progress up to a parent. SplitToTasks fills m_rgTasks and
 * RunTasks works it off; in a split run a band goes through PeekTask, DoProcess, EndTask,
 * PutBackBlock and OnFinishTask. m_mutexTasks guards the list, but threads keep pointers into that
 * vector after releasing it, so the list must not grow or be cleared until they have finished.
 * m_bSuccess gathers the failures of a split run.
 */
#include "Algorithm.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "AlgorithmThread.h"
#include "QuorinImage16.h"

namespace {

// Automatic bands hold about this many source pixels besides their overlap.
constexpr int64_t kBandPixels = 300000;
// Below this many pixels an automatic run is not split.
constexpr int64_t kSplitMinPixels = 900000;
// Overlap rows above this many pixels make a band mostly overlap: no split.
constexpr int64_t kSplitMaxOverlapPixels = 150000;

bool HelpersRun()
{
    return g_AThread && g_AThread->HaveMultiCore();
}

// Image row that fills row j of a block when j lies outside [0, height).
int BorderRow(int j, int height, int mode)
{
    if (mode == 1)
        return j < 0 ? 0 : height - 1;
    // Mirror without repeating the edge row; the pattern repeats every
    // 2 * height - 2 rows, so rows far beyond a small image stay inside it.
    if (height < 2)
        return 0;
    // With height 4 the period is 6: row -1 gives 1, row 4 gives 6 - 4 = 2, and row 6 gives 0
    // again. Height 1 would make the period 0, hence the early return above.
    const int period = 2 * height - 2;
    const int r = std::abs(j) % period;
    return r < height ? r : period - r;
}

} // namespace

CAlgorithm::CAlgorithm() = default;

CAlgorithm::~CAlgorithm() = default;

bool CAlgorithm::DoAlgorithm()
{
    assert(m_pSrcImage);
    return true;
}

bool CAlgorithm::DoProcess(ALGORITHM_TASK*)
{
    return true;
}

// Relies on EndTask having marked this task done already, so that it is counted: the third of
// seven bands reports 300 / 7 = 42. SetProgress is called after the lock is released, which keeps
// posting to the receiver out of the locked section.
void CAlgorithm::OnFinishTask(ALGORITHM_TASK* task)
{
    unsigned done = 0;
    unsigned count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
        count = unsigned(m_rgTasks.size());
        if (count <= 1)
            return;
        task->pSrcBlock = nullptr;
        task->pDstBlock = nullptr;
        for (const ALGORITHM_TASK& t : m_rgTasks)
            done += t.nState == TASK_DONE;
    }
    SetProgress(int(done * 100 / count));
}

void CAlgorithm::PutBackBlock(CQuorinImage16* pBlock, int nFrom, int nTo, int nOffsetY)
{
    CQuorinImage16* dst = m_pDstImage;
    if (!dst || !pBlock || !dst->GetBuffer() || !pBlock->GetBuffer())
        return;
    // Threads write here without a lock because the destination ranges of the bands do not
    // overlap.
    if (int64_t(dst->m_nHeight) < nTo || pBlock->m_nWidth != dst->m_nWidth)
        return;
    // A range that does not lie inside the block is refused rather than read
    // beyond it.
    if (nFrom < 0 || nOffsetY < 0 || nTo - nFrom > int64_t(pBlock->m_nHeight) - nOffsetY)
        return;
    const size_t rowBytes = size_t(dst->m_nWidth) * sizeof(CPixel16);
    for (int a = nFrom; a < nTo; ++a)
        std::memcpy(dst->GetRow(unsigned(a)), pBlock->GetRow(unsigned(nOffsetY + a - nFrom)), rowBytes);
}

// False makes PeekTask copy the source rows itself. An override that returns true must also set
// the task's block pointers if its DoProcess reads them, since PeekTask sets them only on its own
// path.
bool CAlgorithm::PrepareTaskBlock(ALGORITHM_TASK*, CQuorinImage16*, CQuorinImage16*)
{
    return false;
}

void CAlgorithm::SetProgressInfo(CAlgorithm* pParent, int nStart, int nEnd)
{
    assert(nEnd >= nStart);
    m_pParentAlg = pParent;
    m_nProgStart = nStart;
    m_nProgEnd = nEnd;
    if (pParent)
        m_nDepth = pParent->m_nDepth + 1;
}

// A range of 20 to 60 turns 50 into 20 + 40 * 50 / 100 = 40, and the parent then maps that 40 into
// its own range.
void CAlgorithm::SetProgress(int nPercent)
{
    const int s = m_nProgStart;
    const int e = m_nProgEnd;
    int p = nPercent;
    if (!(s <= 0 && e >= 100))
        p = int(s + int64_t(e - s) * p / 100);
    // The exchange stores the new value and returns the old one in a single step, so a repeated
    // percentage is not sent on, even when two threads report it together.
    if (m_nProgCur.exchange(p) == p)
        return;
    if (m_pParentAlg) {
        // A child never posts; an empty range silences it.
        if (e > s)
            m_pParentAlg->SetProgress(p);
        return;
    }
    if (g_AThread)
        g_AThread->PostProgress(p);
}

// There is one saved range, so calls cannot nest: a second call before RecoverPreviousProg
// overwrites the first one's saved values. From 20 to 60, a = 50 and b = 100 give 40 to 60.
void CAlgorithm::TempModifyProgressRange(int a, int b)
{
    m_nSavedProgStart = m_nProgStart;
    m_nSavedProgEnd = m_nProgEnd;
    const int s = m_nProgStart;
    const int e = m_nProgEnd;
    m_nProgStart = int(s + int64_t(e - s) * a / 100);
    m_nProgEnd = int(s + int64_t(e - s) * b / 100);
}

void CAlgorithm::RecoverPreviousProg()
{
    m_nProgStart = m_nSavedProgStart;
    m_nProgEnd = m_nSavedProgEnd;
}

// Example for the automatic rule: 1000 x 2000 pixels with overlap 10 give 20,000 overlap pixels
// and P = 320,000, so a block has 320 rows, of which R = 300 are destination rows. That makes
// seven bands, the last one covering rows 1800 to 2000.
bool CAlgorithm::SplitToTasks(int nOverlap, int nRowsPerTask)
{
    // PutBackBlock skips a destination without a buffer, so the buffer has to exist before the
    // first band is finished.
    if (m_pDstImage && !m_pDstImage->GetBuffer() && m_pSrcImage)
        m_pDstImage->DuplicateFrom(m_pSrcImage);
    ClearTasks();
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || nOverlap < 0)
        return false;

    const int64_t W = m_pSrcImage->m_nWidth;
    const int64_t H = m_pSrcImage->m_nHeight;
    const int64_t N = int64_t(m_pSrcImage->m_nTotalPixel);
    const int64_t overlapPixels = 2 * int64_t(nOverlap) * W;
    bool split;
    int64_t P;
    if (nRowsPerTask != 0) {
        // An explicit band height includes the overlap: 64 rows with overlap 8 leave 48
        // destination rows per band.
        split = H > nRowsPerTask;
        P = int64_t(nRowsPerTask) * W;
    } else {
        P = overlapPixels + kBandPixels;
        split = overlapPixels <= kSplitMaxOverlapPixels && N >= kSplitMinPixels && HelpersRun();
    }
    const int64_t R = split ? P / W - 2 * int64_t(nOverlap) : 0;
    if (split && R < 1) {
        // Bands without a destination row would never reach the bottom: an
        // explicit band height is refused, the automatic rule falls back to
        // one task (it happens only on images wider than a band).
        if (nRowsPerTask != 0)
            return false;
        split = false;
    }

    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    if (!split) {
        ALGORITHM_TASK task;
        task.nSrcTo = int32_t(H);
        task.nDstTo = int32_t(H);
        task.pSrcBlock = m_pSrcImage;
        task.pDstBlock = m_pDstImage;
        task.pOwner = this;
        m_rgTasks.push_back(task);
        return true;
    }
    m_rgTasks.reserve(size_t((H + R - 1) / R));
    for (int64_t d = 0; d < H; d += R) {
        const int64_t end = std::min(d + R, H);
        ALGORITHM_TASK task;
        task.nDstFrom = int32_t(d);
        task.nDstTo = int32_t(end);
        // Source ranges are not clamped: the first band starts at -nOverlap and the last ends
        // beyond H. PeekTask fills those rows by the border mode, so the offset from source to
        // destination rows is nOverlap in each band.
        task.nSrcFrom = int32_t(d - nOverlap);
        task.nSrcTo = int32_t(end + nOverlap);
        task.pOwner = this;
        m_rgTasks.push_back(task);
    }
    return true;
}

bool CAlgorithm::RunTasks()
{
    ALGORITHM_TASK single;
    size_t count;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
        count = m_rgTasks.size();
        if (count == 1) {
            // The task is copied out and the list emptied before DoProcess runs, so DoProcess may
            // split and run tasks on this same object again.
            single = m_rgTasks.front();
            m_rgTasks.clear();
        }
    }
    if (count == 1)
        return DoProcess(&single);
    // The helpers take the task lock: a split run is started without it.
    if (count > 1 && g_AThread)
        return g_AThread->ProcessAllTasks(this);
    ClearTasks();
    return false;
}

ALGORITHM_TASK* CAlgorithm::PeekTask(CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock, int nBorderMode)
{
    ALGORITHM_TASK* task = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
        if (m_rgTasks.empty())
            return nullptr;
        // CheckAbort takes the abort lock while the task lock is held. Code that holds the abort
        // lock must therefore not ask for the task lock, or two threads could block each other.
        if (AssertAbort()) {
            // Tasks that never run leave the destination incomplete: an
            // aborted run has not succeeded.
            for (ALGORITHM_TASK& t : m_rgTasks) {
                // Tasks already taken are left to the threads working on them, which still set
                // their state.
                if (t.nState != TASK_TAKEN)
                    t.nState = TASK_DONE;
            }
            m_bSuccess = false;
            return nullptr;
        }
        for (ALGORITHM_TASK& t : m_rgTasks) {
            if (t.nState == TASK_WAITING) {
                t.nState = TASK_TAKEN;
                task = &t;
                break;
            }
        }
        if (!task)
            return nullptr;
    }

    // From here on the task belongs to this thread, so the blocks are built without the lock and
    // other threads can fetch their bands meanwhile.
    if (PrepareTaskBlock(task, pSrcBlock, pDstBlock)) {
        if (pSrcBlock && pSrcBlock->GetBuffer())
            return task;
        FailTaskRun(task);
        return nullptr;
    }

    const CQuorinImage16* src = m_pSrcImage;
    const int rows = task->nSrcTo - task->nSrcFrom;
    if (!pSrcBlock || !pDstBlock || !src || !src->GetBuffer() || rows < 1 ||
        !pSrcBlock->Create(src->m_nWidth, unsigned(rows)) || !pDstBlock->Create(src->m_nWidth, unsigned(rows))) {
        FailTaskRun(task);
        return nullptr;
    }
    const int H = int(src->m_nHeight);
    const size_t rowBytes = size_t(src->m_nWidth) * sizeof(CPixel16);
    const int mode = nBorderMode == -1 ? m_nBorderMode : nBorderMode;
    for (int j = task->nSrcFrom; j < task->nSrcTo; ++j) {
        CPixel16* out = pSrcBlock->GetRow(unsigned(j - task->nSrcFrom));
        if (j >= 0 && j < H)
            std::memcpy(out, src->GetRow(unsigned(j)), rowBytes);
        else if (mode == 0)
            std::memset(out, 0, rowBytes);
        else
            std::memcpy(out, src->GetRow(unsigned(BorderRow(j, H, mode))), rowBytes);
    }
    // Alpha is carried over in advance, so a DoProcess that writes only the colour channels still
    // yields the source's alpha.
    const CPixel16* from = pSrcBlock->GetBuffer();
    CPixel16* to = pDstBlock->GetBuffer();
    for (uint32_t i = 0; i < pSrcBlock->m_nTotalPixel; ++i)
        to[i].a = from[i].a;

    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    task->pSrcBlock = pSrcBlock;
    task->pDstBlock = pDstBlock;
    return task;
}

// Failed tasks count as finished and an empty list gives true, so success has to be read from
// m_bSuccess.
bool CAlgorithm::AllTaskDone()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    for (const ALGORITHM_TASK& t : m_rgTasks) {
        if (t.nState != TASK_DONE && t.nState != TASK_FAILED)
            return false;
    }
    return true;
}

void CAlgorithm::ClearTasks()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    m_rgTasks.clear();
}

int CAlgorithm::GetTaskCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    return int(m_rgTasks.size());
}

// Asks without resetting, so that the request stays visible to the other threads of the run.
// Without an algorithm thread there is nothing to abort and the answer is false.
bool CAlgorithm::AssertAbort() const
{
    return g_AThread && g_AThread->CheckAbort(false);
}

void CAlgorithm::EndTask(ALGORITHM_TASK* task, bool bDone)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    task->nState = bDone ? TASK_DONE : TASK_FAILED;
    if (!bDone)
        m_bSuccess = false;
}

// Failing the waiting tasks makes the next PeekTask of the other threads return null, which ends
// their loops. Bands they have already taken are still completed.
void CAlgorithm::FailTaskRun(ALGORITHM_TASK* task)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    task->nState = TASK_FAILED;
    task->pSrcBlock = nullptr;
    task->pDstBlock = nullptr;
    for (ALGORITHM_TASK& t : m_rgTasks) {
        if (t.nState == TASK_WAITING)
            t.nState = TASK_FAILED;
    }
    m_bSuccess = false;
}

void CAlgorithm::ClearTaskBlocks(ALGORITHM_TASK* task)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexTasks);
    task->pSrcBlock = nullptr;
    task->pDstBlock = nullptr;
}
