/*
 * Runs work on the calling thread together with a set of helper threads. ProcessAllTasks and
 * RunRowBands wrap divided work in a job on their own stack and pass it to RunJob, which offers it
 * to each helper, works on it as well and then waits until it is idle. A lone task with a source
 * block, and row work that is too small to share, run directly without a job.
 */
#include "AlgorithmThread.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "Algorithm.h"
#include "AlgorithmHelpThread.h"
#include "AlgorithmTaskJob.h"
#include "RowBandJob.h"

CAlgorithmThread* g_AThread = nullptr;

namespace {

constexpr int kMaxHelpThreads = 8;
// Passes over fewer samples than this are not worth waking the helpers.
constexpr size_t kMinParallelSamples = 1 << 16;
// Bands per working thread in a row pass: enough to even out the load.
constexpr int kBandsPerThread = 4;

} // namespace

CAlgorithmThread::CAlgorithmThread() = default;

CAlgorithmThread::~CAlgorithmThread()
{
    // Each helper stops and is joined in its destructor, one after another.
    m_rgHelpThreads.clear();
}

int CAlgorithmThread::HelpThreadCount(int nProcessors)
{
    // hardware_concurrency may report 0 when the count is unknown; that becomes 1, while 16
    // becomes 8.
    return std::min(std::max(nProcessors, 1), kMaxHelpThreads);
}

bool CAlgorithmThread::InitInstance()
{
    StartHelpThreads(HelpThreadCount(int(std::thread::hardware_concurrency())));
    return true;
}

int CAlgorithmThread::StartHelpThreads(int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        auto helper = std::make_unique<CAlgorithmHelpThread>();
        // A helper that does not start is dropped, so the count returned can be lower than nCount.
        if (helper->Create())
            m_rgHelpThreads.push_back(std::move(helper));
    }
    return GetHelpThreadCount();
}

void CAlgorithmThread::RunJob(CHelpJob& job)
{
    for (auto& helper : m_rgHelpThreads)
        helper->SetTask(&job);
    job.Enter();
    job.Work();
    job.Leave();
    // The job lives on the caller's stack, so it is taken back from the helpers before the wait; a
    // helper entering it after this method returns would use a dead object.
    for (auto& helper : m_rgHelpThreads)
        helper->Withdraw(&job);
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
    } else if (!HaveMultiCore()) {
        // Nobody would take the tasks: fail the run instead of waiting.
        std::lock_guard<std::recursive_mutex> lock(pAlgorithm->m_mutexTasks);
        for (ALGORITHM_TASK& t : pAlgorithm->m_rgTasks)
            t.nState = TASK_FAILED;
        pAlgorithm->m_bSuccess = false;
    } else {
        CAlgorithmTaskJob job(pAlgorithm);
        RunJob(job);
    }

    // single points into m_rgTasks, so the list is emptied only after that task has ended.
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
    // With 3 helpers and 1000 rows this gives 4 * 4 = 16 bands; with 10 rows it gives 10, never
    // more bands than rows.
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
    // Outside a run a pending request is kept, even when bReset is true.
    if (!m_bRunning)
        return false;
    const bool abort = m_bAbort;
    if (bReset)
        m_bAbort = false;
    return abort;
}
