#pragma once
#include "HelpJob.h"

class CAlgorithm;

// The row tasks of one algorithm run, as the helper threads work on them.
class CAlgorithmTaskJob : public CHelpJob {
public:
    explicit CAlgorithmTaskJob(CAlgorithm* pAlgorithm) : m_pAlgorithm(pAlgorithm) {}
    void Work() override;

private:
    CAlgorithm* m_pAlgorithm;
};
