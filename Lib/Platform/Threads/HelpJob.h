#pragma once
#include <condition_variable>
#include <mutex>

// Work that the helper threads share with the thread that started it. Every
// thread that joins calls Enter before Work and Leave after it; the starter
// waits in WaitUntilIdle until nobody is inside any more, so the job (which
// lives on the starter's stack) is never touched after its run has ended.
class CHelpJob {
public:
    virtual ~CHelpJob() = default;
    // Takes parts of the job until none is left.
    virtual void Work() = 0;

    void Enter()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nActive;
    }
    void Leave()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_nActive == 0)
            m_idle.notify_all();
    }
    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_nActive == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_nActive = 0;
};
