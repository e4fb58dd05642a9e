#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/msgqueue.h>
#include <wx/thread.h>

class CAlgorithm;
class CAlgorithmHelpThread;
class CHelpJob;
class CMessageSprite;
class CQuorinImage16;

// The global algorithm thread: runs one queued algorithm at a time, reports
// its progress and completion to the registered receiver as message 10077,
// and owns the helper threads that work on the row tasks of large images.
// Joinable; once running it registers with the main window, which stops and
// deletes it when it closes.
class CAlgorithmThread : public wxThread {
public:
    CAlgorithmThread();
    ~CAlgorithmThread() override;
    CAlgorithmThread(const CAlgorithmThread&) = delete;
    CAlgorithmThread& operator=(const CAlgorithmThread&) = delete;

    // Starts one helper per processor, at least one and at most eight.
    bool InitInstance();

    // Queues the algorithm with its images, parameter and step number and
    // returns at once (after a run in progress has ended). A run queued but
    // not yet taken up is replaced. Source and destination may be null for
    // algorithms that take everything from their parameter.
    void DoAlgorithm(CAlgorithm* pAlgorithm, CQuorinImage16* pSrc, CQuorinImage16* pDst, void* pParam,
                     int nStepID);
    // Runs the pending algorithm for message 0; posts the completion (step
    // number + 1000, lparam 1 success or 0 failure) to the receiver.
    void OnThreadProc(int nMessage);
    // Returns when a run in progress has ended. Not on the worker itself.
    void WaitWhileBusy();
    // Sets the receiver of message 10077 (null: none).
    void SetNotifySprite(CMessageSprite* pSprite);
    // Posts progress p (0..100, not clamped) to the receiver, if any.
    void PostProgress(int nPercent);
    // Starts nCount helpers (the machine's count comes from HelpThreadCount);
    // returns how many started.
    int StartHelpThreads(int nCount);
    static int HelpThreadCount(int nProcessors);
    int GetHelpThreadCount() const { return m_nHelpThreads.load(std::memory_order_acquire); }
    bool HaveMultiCore() const { return GetHelpThreadCount() > 0; }

    // Processes the tasks that SplitToTasks prepared and returns when all are
    // finished, with the algorithm's m_bSuccess. The calling thread works on
    // tasks too, so runs may nest inside tasks and a run without helpers is
    // worked by that thread alone. A run without any task fails.
    bool ProcessAllTasks(CAlgorithm* pAlgorithm);
    // Calls fn(from, to) on disjoint row ranges covering [0, nRows), on the
    // helpers of g_AThread when there are any and the work (nSamples) is
    // large enough, else all at once on the calling thread. fn must treat
    // rows independently, so the result does not depend on the split. True
    // when every call returned true.
    static bool RunRowBands(int nRows, size_t nSamples, const std::function<bool(int, int)>& fn);

    void Abort();
    // While an algorithm runs: the abort request, cleared when bReset is
    // true. False when no algorithm runs.
    bool CheckAbort(bool bReset);

protected:
    // Starts the helpers, then handles queue messages until asked to stop.
    ExitCode Entry() override;
    // Wakes the loop at once instead of at its next time-out.
    void OnDelete() override;

private:
    // Shares the job with every helper and works on it on this thread too.
    void RunJob(CHelpJob& job);

    // Helpers that started; entries are published through the count, and
    // room for all of them is reserved so that they never move.
    std::vector<std::unique_ptr<CAlgorithmHelpThread>> m_rgHelpThreads;
    std::atomic<int> m_nHelpThreads{0};
    wxMessageQueue<int> m_queue;
    std::atomic<bool> m_bStop{false};
    std::recursive_mutex m_mutexAbort;
    bool m_bAbort = false;
    std::recursive_mutex m_mutexBusy;
    // Guards the pending algorithm and its step number.
    std::mutex m_mutexPending;
    CAlgorithm* m_pCurAlgorithm = nullptr;
    int m_nStepID = 0;

public:
    // True while DoAlgorithm of the current algorithm runs (a hint for callers).
    std::atomic<bool> m_bRunning{false};
    // Receiver of message 10077, guarded by m_mutexNotify.
    CMessageSprite* m_pNotifySprite = nullptr;
    std::recursive_mutex m_mutexNotify;
};

extern CAlgorithmThread* g_AThread;
