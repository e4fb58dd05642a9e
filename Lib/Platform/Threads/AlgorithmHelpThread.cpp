/*
 * Works through a mutex-guarded queue of jobs on one thread, oldest first. Entry sleeps until
 * SetTask adds a job or the destructor sets m_bStop, then runs the job outside the queue lock.
 * Jobs are borrowed pointers, so a starter must call Withdraw and then WaitUntilIdle before its
 * job goes away.
 */
#include "AlgorithmHelpThread.h"

#include <algorithm>
#include <cassert>
#include <system_error>

#include "HelpJob.h"

CAlgorithmHelpThread::~CAlgorithmHelpThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        // Set under the lock, so the flag cannot change unseen between Entry's test and its sleep.
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CAlgorithmHelpThread::Create()
{
    try {
        m_thread = std::thread(&CAlgorithmHelpThread::Entry, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CAlgorithmHelpThread::SetTask(CHelpJob* pJob)
{
    assert(nullptr != pJob);
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_rgJobs.push_back(pJob);
    }
    m_wake.notify_one();
}

void CAlgorithmHelpThread::Withdraw(CHelpJob* pJob)
{
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    m_rgJobs.erase(std::remove(m_rgJobs.begin(), m_rgJobs.end(), pJob), m_rgJobs.end());
}

void CAlgorithmHelpThread::Entry()
{
    for (;;) {
        CHelpJob* job;
        {
            std::unique_lock<std::mutex> lock(m_mutexQueue);
            m_wake.wait(lock, [this] { return m_bStop || !m_rgJobs.empty(); });
            // Stopping takes precedence: jobs still queued are dropped unworked.
            if (m_bStop)
                return;
            job = m_rgJobs.front();
            m_rgJobs.pop_front();
            // Entered under the queue lock: a starter that has withdrawn its
            // job then either sees it entered or finds it gone.
            job->Enter();
        }
        job->Work();
        job->Leave();
    }
}
