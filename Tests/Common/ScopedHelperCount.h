#pragma once
// Sets the helper pool's size for a test and puts the old size back, for
// tests that show the same bytes for any number of helpers without an
// algorithm thread.
#include "HelpPool.h"

class ScopedHelperCount {
public:
    explicit ScopedHelperCount(int n) : m_nPrevious(CHelpPool::Get().GetHelperCount())
    {
        CHelpPool::Get().SetHelperCount(n);
    }
    ~ScopedHelperCount() { CHelpPool::Get().SetHelperCount(m_nPrevious); }
    ScopedHelperCount(const ScopedHelperCount&) = delete;
    ScopedHelperCount& operator=(const ScopedHelperCount&) = delete;

private:
    int m_nPrevious;
};
