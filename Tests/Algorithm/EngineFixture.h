#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include <wx/thread.h>

#include "AlgorithmThread.h"
#include "HelpPool.h"
#include "MessageReceiver.h"
#include "QuorinImage16.h"
#include "ThreadHost.h"
#include "WxBaseEnvironment.h"

// The algorithm thread is a wxWidgets thread: the toolkit's base services
// must be up in every test program that makes one.
inline ::testing::Environment* const g_engineWxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// An algorithm thread (not running itself) installed as g_AThread, with the
// pool set to a chosen number of helpers, for the lifetime of the object.
class ScopedHelpers {
public:
    explicit ScopedHelpers(int nHelpers) : m_nPrevious(CHelpPool::Get().GetHelperCount())
    {
        m_nHelpers = CHelpPool::Get().SetHelperCount(nHelpers);
        g_AThread = &m_thread;
    }
    ~ScopedHelpers()
    {
        g_AThread = nullptr;
        CHelpPool::Get().SetHelperCount(m_nPrevious);
    }
    CAlgorithmThread& Thread() { return m_thread; }
    // The helpers the pool could start.
    int Helpers() const { return m_nHelpers; }

private:
    const int m_nPrevious;
    int m_nHelpers = 0;
    CAlgorithmThread m_thread;
};

// A receiver that records what workers post to it, from any thread.
class RecordingReceiver : public IMessageReceiver {
public:
    struct Message {
        unsigned code;
        uint64_t wparam;
        int64_t lparam;
    };
    void PostMessage(unsigned code, unsigned long long wparam, long long lparam) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({code, wparam, lparam});
    }
    // Takes what has arrived so far.
    std::vector<Message> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Message> out;
        out.swap(m_messages);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<Message> m_messages;
};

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

inline void FillRandom(CQuorinImage16& image, unsigned w, unsigned h, uint32_t seed)
{
    image.Create(w, h);
    std::mt19937 rng(seed);
    uint16_t* p = reinterpret_cast<uint16_t*>(image.GetBuffer());
    for (uint32_t i = 0; i < image.m_nTotalPixel * 4; ++i)
        p[i] = uint16_t(rng());
}

inline bool SameBytes(const CQuorinImage16& a, const CQuorinImage16& b)
{
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
           std::equal(reinterpret_cast<const uint8_t*>(a.GetBuffer()),
                      reinterpret_cast<const uint8_t*>(a.GetBuffer()) + a.m_nbyteSize,
                      reinterpret_cast<const uint8_t*>(b.GetBuffer()));
}
