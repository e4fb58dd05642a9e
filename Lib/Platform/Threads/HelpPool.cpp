#include "HelpPool.h"

#include <algorithm>

#include "AlgorithmHelpThread.h"
#include "HelpJob.h"
#include "RowBandJob.h"

namespace {

// Passes over less work than this are not worth waking the helpers.
constexpr size_t kMinParallelWork = 1 << 16;
// Bands per working thread in a row pass: enough to even out the load.
constexpr int kBandsPerThread = 4;

} // namespace

CHelpPool& CHelpPool::Get()
{
    static CHelpPool pool;
    return pool;
}

CHelpPool::CHelpPool()
{
    m_rgHelpers.reserve(kMaxHelpers);
}

CHelpPool::~CHelpPool()
{
    // Each helper stops and is joined in its destructor.
    m_nActive = 0;
    m_rgHelpers.clear();
}

int CHelpPool::SetHelperCount(int nCount)
{
    std::lock_guard<std::mutex> lock(m_mutexStart);
    nCount = std::clamp(nCount, 0, kMaxHelpers);
    while (int(m_rgHelpers.size()) < nCount) {
        auto helper = std::make_unique<CAlgorithmHelpThread>();
        if (!helper->Create())
            break;
        m_rgHelpers.push_back(std::move(helper));
    }
    const int active = std::min(nCount, int(m_rgHelpers.size()));
    m_nActive.store(active, std::memory_order_release);
    return active;
}

void CHelpPool::RunJob(CHelpJob& job)
{
    // A helper beyond a count lowered meanwhile still exists and still works.
    const int helpers = GetHelperCount();
    for (int i = 0; i < helpers; ++i)
        m_rgHelpers[size_t(i)]->SetTask(&job);
    job.Enter();
    job.Work();
    job.Leave();
    for (int i = 0; i < helpers; ++i)
        m_rgHelpers[size_t(i)]->Withdraw(&job);
    job.WaitUntilIdle();
}

bool CHelpPool::RunRowBands(int nRows, size_t nWork, const std::function<bool(int, int)>& fn)
{
    if (nRows <= 0)
        return true;
    CHelpPool& pool = Get();
    const int helpers = pool.GetHelperCount();
    if (helpers == 0 || nRows < 2 || nWork < kMinParallelWork)
        return fn(0, nRows);
    const int bands = std::min(nRows, kBandsPerThread * (helpers + 1));
    CRowBandJob job(nRows, bands, fn);
    pool.RunJob(job);
    return job.Succeeded();
}
