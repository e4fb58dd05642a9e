#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CAlgorithm;
class CAlgorithmHelpThread;
class CHelpJob;

// The global algorithm thread: runs one algorithm at a time and owns the
// helper threads that work on the row tasks of large images.
class CAlgorithmThread {
public:
    CAlgorithmThread();
    ~CAlgorithmThread();
    CAlgorithmThread(const CAlgorithmThread&) = delete;
    CAlgorithmThread& operator=(const CAlgorithmThread&) = delete;

    // Starts one helper per processor, at least one and at most eight.
    bool InitInstance();
    // Starts nCount helpers (the machine's count comes from HelpThreadCount);
    // returns how many started.
    int StartHelpThreads(int nCount);
    static int HelpThreadCount(int nProcessors);
    int GetHelpThreadCount() const { return int(m_rgHelpThreads.size()); }
    bool HaveMultiCore() const { return !m_rgHelpThreads.empty(); }

    // Processes the tasks that SplitToTasks prepared and returns when all are
    // finished, with the algorithm's m_bSuccess. The calling thread works on
    // tasks too, so runs may nest inside tasks. A run without any task, or
    // with several and no helper, fails.
    bool ProcessAllTasks(CAlgorithm* pAlgorithm);
    // Calls fn(from, to) on disjoint row ranges covering [0, nRows), on the
    // helpers of g_AThread when there are any and the work (nSamples) is
    // large enough, else in one piece on the calling thread. fn must treat
    // rows independently, so the result does not depend on the split. True
    // when every call returned true.
    static bool RunRowBands(int nRows, size_t nSamples, const std::function<bool(int, int)>& fn);

    void Abort();
    // While an algorithm runs: the abort request, cleared when bReset is
    // true. False when no algorithm runs.
    bool CheckAbort(bool bReset);

private:
    // Shares the job with every helper and works on it on this thread too.
    void RunJob(CHelpJob& job);

    std::vector<std::unique_ptr<CAlgorithmHelpThread>> m_rgHelpThreads;
    std::recursive_mutex m_mutexAbort;
    bool m_bAbort = false;

public:
    // True while DoAlgorithm of the current algorithm runs.
    std::atomic<bool> m_bRunning{false};
};

extern CAlgorithmThread* g_AThread;
