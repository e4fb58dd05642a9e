#pragma once
#include <atomic>
#include <mutex>

#include <wx/msgqueue.h>
#include <wx/thread.h>

#include "MessageCodes.h"
#include "MessageReceiver.h"

class CAlgorithm;
class CQuorinImage16;
class IThreadHost;

// The global algorithm thread: runs one queued algorithm at a time and
// reports its progress and completion to the registered receiver as
// SMES_ALGORITHM. The row tasks of large images are worked on by the helper
// threads of the program's pool (CHelpPool), whose size the thread sets when
// it starts. Joinable; once running it registers with its thread host (the
// main window), which stops and deletes it when it closes. Needs no window:
// without a host and a receiver it runs algorithms and reports nothing.
class CAlgorithmThread : public wxThread {
public:
    explicit CAlgorithmThread(IThreadHost* pHost = nullptr);
    ~CAlgorithmThread() override;
    CAlgorithmThread(const CAlgorithmThread&) = delete;
    CAlgorithmThread& operator=(const CAlgorithmThread&) = delete;

    // Lets one helper per processor work, at least one and at most eight.
    bool InitInstance();

    // Queues the algorithm with its images, parameter and step number and
    // returns at once (after a run in progress has ended). A run queued but
    // not yet taken up is replaced. Source and destination may be null for
    // algorithms that take everything from their parameter.
    void DoAlgorithm(CAlgorithm* pAlgorithm, CQuorinImage16* pSrc, CQuorinImage16* pDst, void* pParam,
                     int nStepID);
    // Runs the pending algorithm for message 0; posts the completion
    // (ALGORITHM_END + step number, lparam 1 success or 0 failure) to the
    // receiver.
    void OnThreadProc(int nMessage);
    // Returns when a run in progress has ended. Not on the worker itself.
    void WaitWhileBusy();
    // Sets the receiver of SMES_ALGORITHM (null: none).
    void SetNotifySprite(IMessageReceiver* pReceiver);
    // Posts progress p (0..100, not clamped) to the receiver, if any.
    void PostProgress(int nPercent);
    // Helpers for a machine with that many processors: at least one, at
    // most eight.
    static int HelpThreadCount(int nProcessors);
    // The helpers of the pool that take work now.
    int GetHelpThreadCount() const;
    bool HaveMultiCore() const { return GetHelpThreadCount() > 0; }

    // Processes the tasks that SplitToTasks prepared and returns when all are
    // finished, with the algorithm's m_bSuccess. The calling thread works on
    // tasks too, so runs may nest inside tasks and a run without helpers is
    // worked by that thread alone. A run without any task fails.
    bool ProcessAllTasks(CAlgorithm* pAlgorithm);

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
    IThreadHost* const m_pHost;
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
    // True from the start of a run until just before its completion is
    // posted: while it holds, a newer request can wait for that completion;
    // once it is false the completion is on its way (or handled) and a
    // request must queue its own run, or it would wait for nothing.
    std::atomic<bool> m_bCompletionDue{false};
    // Receiver of SMES_ALGORITHM (a page, dialog or tool), guarded by
    // m_mutexNotify.
    IMessageReceiver* m_pNotifySprite = nullptr;
    std::recursive_mutex m_mutexNotify;
};

extern CAlgorithmThread* g_AThread;
