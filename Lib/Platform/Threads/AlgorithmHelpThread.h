#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class CHelpJob;

// One helper thread of the pool (CHelpPool): waits for jobs and works on
// each until it has nothing left to take. The thread starts in Create and
// stops in the destructor.
class CAlgorithmHelpThread {
public:
    CAlgorithmHelpThread() = default;
    ~CAlgorithmHelpThread();
    CAlgorithmHelpThread(const CAlgorithmHelpThread&) = delete;
    CAlgorithmHelpThread& operator=(const CAlgorithmHelpThread&) = delete;

    // Starts the thread; false when the system refuses one.
    bool Create();
    // Queues a job; the helper joins it when it is free.
    void SetTask(CHelpJob* pJob);
    // Removes the job's queued entries. A helper that has already taken the
    // job has entered it, so the job's WaitUntilIdle covers it.
    void Withdraw(CHelpJob* pJob);

private:
    void Entry();

    std::mutex m_mutexQueue;
    std::condition_variable m_wake;
    std::deque<CHelpJob*> m_rgJobs;
    bool m_bStop = false;
    std::thread m_thread;
};
