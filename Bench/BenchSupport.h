#pragma once
// Timing and comparison helpers shared by the benchmark programs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Best wall time of `repeats` runs of f, in seconds; runs slower than
// slowSeconds are timed once, as they dominate the whole program.
template <class F>
double BestSeconds(F&& f, int repeats = 3, double slowSeconds = 2.0)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        if (best > slowSeconds)
            break;
    }
    return best;
}

// Peak signal-to-noise ratio of two runs of n 16-bit samples, in dB (99 for
// identical data).
inline double Psnr16(const uint16_t* a, const uint16_t* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(n);
    return mse == 0 ? 99.0 : 10 * std::log10(65535.0 * 65535.0 / mse);
}
