/*
 * Runs the upload on a joinable worker that a mutex-guarded global pointer keeps track of. Start
 * clears away a finished worker, then publishes, registers and runs the new one, whose Entry does
 * the exchange and posts the result under the same mutex. A finished worker is not deleted by its
 * own thread: it stays allocated until another caller removes it.
 */
#include "SubmitTaskThread.h"

#include <cstdint>
#include <mutex>

#include "MessageCodes.h"
#include "MessageReceiver.h"
#include "TaskSocket.h"
#include "ThreadHost.h"

namespace {
// Guards the current worker and its receiver.
std::mutex g_taskMutex;
CSubmitTaskThread* g_pTask = nullptr;
} // namespace

CSubmitTaskThread::CSubmitTaskThread(IThreadHost* host, IMessageReceiver* notify, const TASK_SERVER& server,
                                     TASK_JOB job)
    : wxThread(wxTHREAD_JOINABLE), m_pHost(host), m_pNotify(notify), m_server(server), m_job(std::move(job))
{
}

CSubmitTaskThread::~CSubmitTaskThread()
{
    // The thread host deletes a worker it still holds when the window closes.
    std::lock_guard<std::mutex> lock(g_taskMutex);
    if (g_pTask == this)
        g_pTask = nullptr;
}

bool CSubmitTaskThread::ReapFinished()
{
    CSubmitTaskThread* done = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_taskMutex);
        if (!g_pTask)
            return true;
        if (!g_pTask->m_bFinished)
            return false;
        // Only the pointer is taken under the lock. The destructor locks the same non-recursive
        // mutex, so deleting the worker in this block would deadlock.
        done = g_pTask;
        g_pTask = nullptr;
    }
    if (done->m_pHost)
        done->m_pHost->UnRegisterThread(done);
    // Entry sets m_bFinished shortly before it returns, so the thread may still be in its last
    // lines; joining it here makes the delete possible.
    done->Wait();
    delete done;
    return true;
}

bool CSubmitTaskThread::Start(IThreadHost* host, IMessageReceiver* notify, const TASK_SERVER& server, TASK_JOB job,
                              TASK_RESULT* result)
{
    if (result)
        *result = TASK_RESULT::kBusy;
    if (!ReapFinished())
        return false;
    auto* worker = new CSubmitTaskThread(host, notify, server, std::move(job));
    if (worker->Create() != wxTHREAD_NO_ERROR) {
        delete worker;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(g_taskMutex);
        // Published before Run, because Entry posts its result only while g_pTask is this worker;
        // a quick exchange could otherwise end unreported.
        g_pTask = worker;
    }
    if (host)
        host->RegisterThread(worker);
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        {
            std::lock_guard<std::mutex> lock(g_taskMutex);
            g_pTask = nullptr;
        }
        if (host)
            host->UnRegisterThread(worker);
        delete worker;
        return false;
    }
    if (result)
        *result = TASK_RESULT::kSent;
    return true;
}

bool CSubmitTaskThread::IsBusy()
{
    std::lock_guard<std::mutex> lock(g_taskMutex);
    return g_pTask && !g_pTask->m_bFinished;
}

void CSubmitTaskThread::ForgetReceiver(IMessageReceiver* notify)
{
    std::lock_guard<std::mutex> lock(g_taskMutex);
    if (g_pTask && g_pTask->m_pNotify == notify)
        g_pTask->m_pNotify = nullptr;
}

void CSubmitTaskThread::StopAndWait()
{
    CSubmitTaskThread* worker = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_taskMutex);
        worker = g_pTask;
        g_pTask = nullptr;
    }
    if (!worker)
        return;
    if (worker->m_pHost)
        worker->m_pHost->UnRegisterThread(worker);
    worker->Delete();
    delete worker;
}

wxThread::ExitCode CSubmitTaskThread::Entry()
{
    CTaskSocket socket;
    // The socket calls this from its waits, on the worker's own thread, where TestDestroy has to
    // be called.
    socket.m_cancel = [this] { return TestDestroy(); };
    TASK_RESULT result = RunTaskExchange(m_server, m_job, &socket);
    socket.Close();
    if (TestDestroy())
        result = TASK_RESULT::kCancelled;
    std::lock_guard<std::mutex> lock(g_taskMutex);
    // ForgetReceiver takes the same mutex, so once it has returned, no post to that receiver can
    // follow.
    if (m_pNotify && g_pTask == this && result != TASK_RESULT::kCancelled)
        m_pNotify->PostMessage(SMES_TASK_SENT, static_cast<unsigned long long>(result), 0);
    m_bFinished = true;
    return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result == TASK_RESULT::kNoConnection ? 1 : 0));
}
