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
#include "QuorinImage16.h"
#include "RecordingReceiver.h"
#include "TestThreadHost.h"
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
