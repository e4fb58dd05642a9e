#pragma once
// Random numbers for algorithms that add grain, jitter or dither. Each row (or
// band) gets its own generator seeded from the run's seed and its row number,
// so a picture comes out the same for any number of helper threads and no
// thread ever shares a generator with another.
#include <chrono>
#include <cstdint>
#include <random>

class CBandRandom {
public:
    // Largest value of Next(), the same range as the C library's rand().
    static constexpr uint32_t kMax = 0x7FFF;

    explicit CBandRandom(uint64_t seed) : m_state(seed) {}

    // Generator of row (or band) `row` of a run seeded with `runSeed`.
    static CBandRandom ForRow(uint64_t runSeed, int64_t row)
    {
        return CBandRandom(Mix(runSeed ^ Mix(uint64_t(row) + 0x9E3779B97F4A7C15ull)));
    }

    // 0 .. kMax.
    uint32_t Next() { return uint32_t(Mix(m_state += 0x9E3779B97F4A7C15ull) >> 49); }

    // 0 .. n-1 for n > 0; 0 for n <= 0. Beyond kMax + 1 two draws make a
    // 30-bit number, so wide ranges (columns of a large photo) are covered too.
    int NextBelow(int n)
    {
        if (n <= 0)
            return 0;
        if (uint32_t(n) <= kMax + 1)
            return int(Next() % uint32_t(n));
        const uint32_t high = Next();
        return int((high << 15 | Next()) % uint32_t(n));
    }

    // A seed for a run whose grain should differ from the last run's.
    static uint64_t NewRunSeed()
    {
        std::random_device device;
        const uint64_t clock = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return Mix((uint64_t(device()) << 32 | device()) ^ clock);
    }

private:
    // splitmix64's finaliser: every input bit reaches every output bit.
    static uint64_t Mix(uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    uint64_t m_state;
};

// The seed of an algorithm's runs: a new one for every run, so that grain
// differs from run to run, unless fixed (tests, runs that must repeat).
class CRunSeed {
public:
    void Fix(uint64_t seed)
    {
        m_bFixed = true;
        m_nSeed = seed;
    }
    // The seed of the run that starts now.
    uint64_t Take()
    {
        if (!m_bFixed)
            m_nSeed = CBandRandom::NewRunSeed();
        return m_nSeed;
    }

private:
    bool m_bFixed = false;
    uint64_t m_nSeed = 0;
};
