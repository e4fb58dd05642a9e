#pragma once
#include <atomic>
#include <functional>

#include "HelpJob.h"

// Disjoint row ranges of one pass over an image, handed out in order to
// whichever thread asks next.
class CRowBandJob : public CHelpJob {
public:
    CRowBandJob(int nRows, int nBands, const std::function<bool(int, int)>& fn)
        : m_nRows(nRows), m_nBands(nBands), m_fn(fn)
    {
    }
    void Work() override;
    bool Succeeded() const { return m_bSuccess; }

private:
    const int m_nRows;
    const int m_nBands;
    const std::function<bool(int, int)>& m_fn;
    std::atomic<int> m_nNext{0};
    std::atomic<bool> m_bSuccess{true};
};
