#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CAlgorithmHelpThread;
class CHelpJob;

// The program's one set of helper threads: every parallel pass (the row
// tasks of the algorithm thread, colour conversion, dither, blur and mask
// passes) runs on them, and nothing starts threads of its own per call. The
// algorithm thread sets the number of helpers when it starts (one per
// processor, at most eight); until then, and with none, work runs on the
// calling thread alone. Threads live until the program ends.
class CHelpPool {
public:
    static constexpr int kMaxHelpers = 8;

    // The pool of the program.
    static CHelpPool& Get();

    ~CHelpPool();
    CHelpPool(const CHelpPool&) = delete;
    CHelpPool& operator=(const CHelpPool&) = delete;

    // Lets nCount helpers (0 to kMaxHelpers) take work, starting threads as
    // needed; answers how many can (fewer when the system refuses threads).
    int SetHelperCount(int nCount);
    int GetHelperCount() const { return m_nActive.load(std::memory_order_acquire); }

    // Offers the job to every helper and works on it on this thread too;
    // returns when no thread works on it any more. Jobs may nest: a job's
    // work may run another job.
    void RunJob(CHelpJob& job);

    // Calls fn(from, to) on disjoint row ranges that cover [0, nRows), on
    // the helpers when there are any and the work (nWork samples) is large
    // enough, else once on the calling thread. fn must treat rows
    // independently, so the result does not depend on the split. True when
    // every call returned true.
    static bool RunRowBands(int nRows, size_t nWork, const std::function<bool(int, int)>& fn);

private:
    CHelpPool();

    // Room for every helper is reserved, so entries never move; the first
    // m_nActive of them take work.
    std::vector<std::unique_ptr<CAlgorithmHelpThread>> m_rgHelpers;
    std::atomic<int> m_nActive{0};
    std::mutex m_mutexStart;
};
