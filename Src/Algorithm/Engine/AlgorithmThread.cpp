/*
 * Runs queued algorithms one after another on a worker thread and spreads the bands of a split run
 * over the helper pool. DoAlgorithm stores the pending run and posts a message; Entry receives it
 * and OnThreadProc does the work, then posts the completion. m_mutexBusy is held for the whole
 * run, which is what WaitWhileBusy waits on, while separate locks guard the pending run, the abort
 * flag and the receiver.
 */
#include "AlgorithmThread.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "Algorithm.h"
#include "AlgorithmTaskJob.h"
#include "HelpPool.h"
#include "ThreadHost.h"

CAlgorithmThread* g_AThread = nullptr;

namespace {

// The worker looks for a stop request at least this often.
constexpr int kReceiveTimeoutMs = 1000;
// The only queue message: an algorithm may be pending.
constexpr int kRunMessage = 0;

} // namespace

CAlgorithmThread::CAlgorithmThread(IThreadHost* pHost) : wxThread(wxTHREAD_JOINABLE), m_pHost(pHost) {}

// The helpers belong to the program's pool and outlive the thread: other
// threads (the thumbnail loaders) may still convert images on them.
CAlgorithmThread::~CAlgorithmThread() = default;

int CAlgorithmThread::HelpThreadCount(int nProcessors)
{
    // hardware_concurrency may return 0 when the count is unknown; that becomes one helper.
    return std::min(std::max(nProcessors, 1), CHelpPool::kMaxHelpers);
}

bool CAlgorithmThread::InitInstance()
{
    CHelpPool::Get().SetHelperCount(HelpThreadCount(int(std::thread::hardware_concurrency())));
    return true;
}

int CAlgorithmThread::GetHelpThreadCount() const
{
    return CHelpPool::Get().GetHelperCount();
}

wxThread::ExitCode CAlgorithmThread::Entry()
{
    InitInstance();
    if (m_pHost)
        m_pHost->RegisterThread(this);
    while (!m_bStop && !TestDestroy()) {
        int message;
        if (m_queue.ReceiveTimeout(kReceiveTimeoutMs, message) == wxMSGQUEUE_NO_ERROR)
            OnThreadProc(message);
    }
    if (g_AThread == this)
        g_AThread = nullptr;
    if (m_pHost)
        m_pHost->UnRegisterThread(this);
    return nullptr;
}

void CAlgorithmThread::OnDelete()
{
    // The flag is set before the message is posted, so the loop finds it set when it wakes.
    m_bStop = true;
    m_queue.Post(kRunMessage);
}

void CAlgorithmThread::DoAlgorithm(CAlgorithm* pAlgorithm, CQuorinImage16* pSrc, CQuorinImage16* pDst,
                                   void* pParam, int nStepID)
{
    // The images and parameter are written straight into the algorithm, which a run in progress
    // could still be reading.
    WaitWhileBusy();
    pAlgorithm->m_pSrcImage = pSrc;
    pAlgorithm->m_pDstImage = pDst;
    pAlgorithm->m_pParam = pParam;
    {
        std::lock_guard<std::mutex> lock(m_mutexPending);
        m_pCurAlgorithm = pAlgorithm;
        m_nStepID = nStepID;
    }
    m_queue.Post(kRunMessage);
}

void CAlgorithmThread::OnThreadProc(int nMessage)
{
    if (nMessage != kRunMessage)
        return;
    std::lock_guard<std::recursive_mutex> busy(m_mutexBusy);
    CAlgorithm* algorithm;
    int step;
    {
        std::lock_guard<std::mutex> lock(m_mutexPending);
        algorithm = m_pCurAlgorithm;
        step = m_nStepID;
    }
    // Two requests queued before the worker wakes leave two messages but one pending algorithm:
    // the first message runs the newer request, and the second finds null here.
    if (!algorithm)
        return;
    m_bCompletionDue = true;
    m_bRunning = true;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
        // Drops a request left over from before this run, which would otherwise abort it at its
        // first check.
        m_bAbort = false;
    }
    const bool ok = algorithm->DoAlgorithm();
    {
        // Clearing the flag and posting happen under one lock, the one SetNotifySprite also takes.
        // Once SetNotifySprite has returned, the previous receiver gets no further posts from
        // here.
        std::lock_guard<std::recursive_mutex> lock(m_mutexNotify);
        m_bCompletionDue = false;
        if (m_pNotifySprite)
            m_pNotifySprite->PostMessage(SMES_ALGORITHM, uint64_t(int64_t(step) + ALGORITHM_END), ok ? 1 : 0);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
        m_bAbort = false;
    }
    m_bRunning = false;
    // A caller that queued again while this run was starting keeps its run.
    std::lock_guard<std::mutex> lock(m_mutexPending);
    if (m_pCurAlgorithm == algorithm)
        m_pCurAlgorithm = nullptr;
}

void CAlgorithmThread::WaitWhileBusy()
{
    // On the worker the recursive lock would be granted at once during its own run, so the call
    // would return without waiting.
    wxASSERT_MSG(wxThread::This() != this, "GetCurrentId () != g_AThread->GetId()");
    std::lock_guard<std::recursive_mutex> busy(m_mutexBusy);
}

void CAlgorithmThread::SetNotifySprite(IMessageReceiver* pReceiver)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexNotify);
    m_pNotifySprite = pReceiver;
}

void CAlgorithmThread::PostProgress(int nPercent)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexNotify);
    if (m_pNotifySprite)
        m_pNotifySprite->PostMessage(SMES_ALGORITHM, uint64_t(int64_t(nPercent)), 0);
}

bool CAlgorithmThread::ProcessAllTasks(CAlgorithm* pAlgorithm)
{
    assert(nullptr != pAlgorithm);
    // Failures from an earlier run on the same object must not count against this one; the tasks
    // below only ever clear the flag.
    pAlgorithm->m_bSuccess = true;

    ALGORITHM_TASK* single = nullptr;
    size_t count;
    {
        std::lock_guard<std::recursive_mutex> lock(pAlgorithm->m_mutexTasks);
        count = pAlgorithm->m_rgTasks.size();
        // The unsplit task works on the images themselves.
        ALGORITHM_TASK* first = count == 1 ? &pAlgorithm->m_rgTasks.front() : nullptr;
        if (first && first->nState == TASK_WAITING && first->pSrcBlock) {
            first->nState = TASK_TAKEN;
            single = first;
        }
    }
    if (count == 0) {
        pAlgorithm->m_bSuccess = false;
    } else if (single) {
        pAlgorithm->EndTask(single, pAlgorithm->DoProcess(single));
    } else {
        // The calling thread works on the tasks too, so a run whose helpers
        // could not be started still gets done (by that thread alone).
        CAlgorithmTaskJob job(pAlgorithm);
        CHelpPool::Get().RunJob(job);
    }

    // Must follow RunJob: until then threads hold pointers to elements of the list.
    pAlgorithm->ClearTasks();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
        // The request is used up by this run. A DoAlgorithm that continues with further steps
        // learns of the abort from the false result, as AssertAbort no longer reports it.
        m_bAbort = false;
    }
    return pAlgorithm->m_bSuccess;
}

void CAlgorithmThread::Abort()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
    m_bAbort = true;
}

bool CAlgorithmThread::CheckAbort(bool bReset)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
    // A request made while nothing runs is not reported, and OnThreadProc clears it when the next
    // run starts.
    if (!m_bRunning)
        return false;
    const bool abort = m_bAbort;
    if (bReset)
        m_bAbort = false;
    return abort;
}
