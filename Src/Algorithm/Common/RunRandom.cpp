#include "RunRandom.h"

#include <chrono>

namespace {

// SplitMix64: small, fast, well mixed even for neighbouring seeds, and the
// same sequence on every platform.
uint64_t Mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ull;

} // namespace

CRunRandom::CRunRandom(uint64_t runSeed, uint64_t stream) : m_state(Mix(runSeed + kGolden) ^ Mix(stream * kGolden + 1))
{
}

uint32_t CRunRandom::Next()
{
    m_state += kGolden;
    return uint32_t(Mix(m_state) >> 33);
}

uint64_t CRunRandom::ClockSeed()
{
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}
