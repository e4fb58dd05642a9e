#include "AlgorithmThread.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "Algorithm.h"
#include "AlgorithmHelpThread.h"
#include "AlgorithmTaskJob.h"
#include "MessageSprite.h"
#include "RenderWindow.h"
#include "RowBandJob.h"

CAlgorithmThread* g_AThread = nullptr;

namespace {

constexpr int kMaxHelpThreads = 8;
// Passes over fewer samples than this are not worth waking the helpers.
constexpr size_t kMinParallelSamples = 1 << 16;
// Bands per working thread in a row pass: enough to even out the load.
constexpr int kBandsPerThread = 4;
// The worker looks for a stop request at least this often.
constexpr int kReceiveTimeoutMs = 1000;
// The only queue message: an algorithm may be pending.
constexpr int kRunMessage = 0;

} // namespace

CAlgorithmThread::CAlgorithmThread() : wxThread(wxTHREAD_JOINABLE)
{
    m_rgHelpThreads.reserve(kMaxHelpThreads);
}

CAlgorithmThread::~CAlgorithmThread()
{
    // Each helper stops and is joined in its destructor, one after another.
    m_nHelpThreads = 0;
    m_rgHelpThreads.clear();
}

int CAlgorithmThread::HelpThreadCount(int nProcessors)
{
    return std::min(std::max(nProcessors, 1), kMaxHelpThreads);
}

bool CAlgorithmThread::InitInstance()
{
    StartHelpThreads(HelpThreadCount(int(std::thread::hardware_concurrency())));
    return true;
}

int CAlgorithmThread::StartHelpThreads(int nCount)
{
    for (int i = 0; i < nCount && m_rgHelpThreads.size() < size_t(kMaxHelpThreads); ++i) {
        auto helper = std::make_unique<CAlgorithmHelpThread>();
        if (helper->Create()) {
            m_rgHelpThreads.push_back(std::move(helper));
            m_nHelpThreads.store(int(m_rgHelpThreads.size()), std::memory_order_release);
        }
    }
    return GetHelpThreadCount();
}

wxThread::ExitCode CAlgorithmThread::Entry()
{
    InitInstance();
    CRenderWindow* window = g_pMainWindow;
    wxASSERT(window);
    if (window)
        window->RegisterThread(this);
    while (!m_bStop && !TestDestroy()) {
        int message;
        if (m_queue.ReceiveTimeout(kReceiveTimeoutMs, message) == wxMSGQUEUE_NO_ERROR)
            OnThreadProc(message);
    }
    if (g_AThread == this)
        g_AThread = nullptr;
    if (window)
        window->UnRegisterThread(this);
    return nullptr;
}

void CAlgorithmThread::OnDelete()
{
    m_bStop = true;
    m_queue.Post(kRunMessage);
}

void CAlgorithmThread::DoAlgorithm(CAlgorithm* pAlgorithm, CQuorinImage16* pSrc, CQuorinImage16* pDst,
                                   void* pParam, int nStepID)
{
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
    if (!algorithm)
        return;
    m_bRunning = true;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
        m_bAbort = false;
    }
    const bool ok = algorithm->DoAlgorithm();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexNotify);
        if (m_pNotifySprite)
            m_pNotifySprite->PostMessage(SMES_ALGORITHM, uint64_t(int64_t(step) + 1000), ok ? 1 : 0, nullptr);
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
    wxASSERT_MSG(wxThread::This() != this, "GetCurrentId () != g_AThread->GetId()");
    std::lock_guard<std::recursive_mutex> busy(m_mutexBusy);
}

void CAlgorithmThread::SetNotifySprite(CMessageSprite* pSprite)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexNotify);
    m_pNotifySprite = pSprite;
}

void CAlgorithmThread::PostProgress(int nPercent)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexNotify);
    if (m_pNotifySprite)
        m_pNotifySprite->PostMessage(SMES_ALGORITHM, uint64_t(int64_t(nPercent)), 0, nullptr);
}

void CAlgorithmThread::RunJob(CHelpJob& job)
{
    const int helpers = GetHelpThreadCount();
    for (int i = 0; i < helpers; ++i)
        m_rgHelpThreads[size_t(i)]->SetTask(&job);
    job.Enter();
    job.Work();
    job.Leave();
    for (int i = 0; i < helpers; ++i)
        m_rgHelpThreads[size_t(i)]->Withdraw(&job);
    job.WaitUntilIdle();
}

bool CAlgorithmThread::ProcessAllTasks(CAlgorithm* pAlgorithm)
{
    assert(nullptr != pAlgorithm);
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
        RunJob(job);
    }

    pAlgorithm->ClearTasks();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
        m_bAbort = false;
    }
    return pAlgorithm->m_bSuccess;
}

bool CAlgorithmThread::RunRowBands(int nRows, size_t nSamples, const std::function<bool(int, int)>& fn)
{
    if (nRows <= 0)
        return true;
    CAlgorithmThread* thread = g_AThread;
    if (!thread || !thread->HaveMultiCore() || nRows < 2 || nSamples < kMinParallelSamples)
        return fn(0, nRows);
    const int bands = std::min(nRows, kBandsPerThread * (thread->GetHelpThreadCount() + 1));
    CRowBandJob job(nRows, bands, fn);
    thread->RunJob(job);
    return job.Succeeded();
}

void CAlgorithmThread::Abort()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
    m_bAbort = true;
}

bool CAlgorithmThread::CheckAbort(bool bReset)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexAbort);
    if (!m_bRunning)
        return false;
    const bool abort = m_bAbort;
    if (bReset)
        m_bAbort = false;
    return abort;
}
