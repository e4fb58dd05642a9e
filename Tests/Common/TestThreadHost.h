#pragma once
#include <algorithm>
#include <mutex>
#include <vector>

#include <wx/thread.h>

#include "ThreadHost.h"

// The thread host of a program without a window: it records the threads
// that register and stops them when it closes, as the main window does.
class TestThreadHost : public IThreadHost {
public:
    void RegisterThread(wxThread* t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.push_back(t);
    }
    void UnRegisterThread(wxThread* t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), t), m_threads.end());
    }
    bool IsRegistered(wxThread* t)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_threads.begin(), m_threads.end(), t) != m_threads.end();
    }
    // Stops and deletes the registered threads, the last registered first.
    void Close()
    {
        for (;;) {
            wxThread* t;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_threads.empty())
                    return;
                t = m_threads.back();
                m_threads.pop_back();
            }
            t->Delete();
            delete t;
        }
    }

private:
    std::mutex m_mutex;
    std::vector<wxThread*> m_threads;
};
