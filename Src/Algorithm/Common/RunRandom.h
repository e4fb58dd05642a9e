#pragma once
#include <cstdint>

// Random numbers of one run of an algorithm. A run takes one seed (from the
// clock, or a fixed one where results must repeat) and every band, row or
// task that draws numbers makes its own generator from that seed and its own
// index. What a band draws then never depends on which thread works on it,
// how the run is split among helpers, or what other threads draw meanwhile.
class CRunRandom {
public:
    CRunRandom(uint64_t runSeed, uint64_t stream);

    // The next number, 0 to 2^31 - 1.
    uint32_t Next();

    // A seed for a run whose results may differ from run to run.
    static uint64_t ClockSeed();

private:
    uint64_t m_state;
};
