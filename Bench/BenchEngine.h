#pragma once
// The algorithm engine of a benchmark program: the toolkit's base services,
// an algorithm thread (not running itself) as g_AThread, and the helper pool
// at one helper per processor (at most eight), for the program's life.
#include <thread>

#include <wx/init.h>

#include "AlgorithmThread.h"

class BenchEngine {
public:
    BenchEngine() : m_nThreads(CAlgorithmThread::HelpThreadCount(int(std::thread::hardware_concurrency())))
    {
        m_engine.InitInstance();
        g_AThread = &m_engine;
    }
    ~BenchEngine() { g_AThread = nullptr; }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    int Threads() const { return m_nThreads; }

private:
    wxInitializer m_wx;
    const int m_nThreads;
    CAlgorithmThread m_engine;
};
