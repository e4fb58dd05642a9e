#pragma once
// Random numbers for algorithms that add grain, jitter or dither. Each row (or
// band) gets its own generator seeded from the run's seed and its row number,
// so a picture comes out the same for any number of helper threads and no
// thread ever shares a generator with another.
#include <cstdint>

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

    // 0 .. n-1 for n > 0; 0 for n <= 0.
    int NextBelow(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }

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
