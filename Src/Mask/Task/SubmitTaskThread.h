#pragma once
#include <atomic>

#include <wx/thread.h>

#include "TaskExchange.h"

class IMessageReceiver;
class IThreadHost;

// The worker of the task upload: one exchange with the support server on a
// thread of its own, registered with the thread host so that it stops when
// the window closes. At most one upload runs at a time. When it ends it
// posts SMES_TASK_SENT with its TASK_RESULT to the receiver given at the
// start, unless that receiver was forgotten meanwhile (its dialog closed).
class CSubmitTaskThread : public wxThread {
public:
    // Starts the upload of job; false (kBusy through result) when one runs
    // or the thread cannot start. A finished earlier worker is cleaned up
    // first.
    static bool Start(IThreadHost* host, IMessageReceiver* notify, const TASK_SERVER& server, TASK_JOB job,
                      TASK_RESULT* result = nullptr);
    // Whether an upload is running.
    static bool IsBusy();
    // The receiver is going away: the worker posts nothing to it.
    static void ForgetReceiver(IMessageReceiver* notify);
    // Stops a running upload and waits for it (the program or a test ends).
    static void StopAndWait();

    ~CSubmitTaskThread() override;

protected:
    ExitCode Entry() override;

private:
    CSubmitTaskThread(IThreadHost* host, IMessageReceiver* notify, const TASK_SERVER& server, TASK_JOB job);
    // Deletes the last worker once it has finished; true when none is left.
    static bool ReapFinished();

    IThreadHost* m_pHost;
    IMessageReceiver* m_pNotify;
    TASK_SERVER m_server;
    TASK_JOB m_job;
    std::atomic<bool> m_bFinished{false};
};
