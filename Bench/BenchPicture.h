#pragma once
// What the image benchmarks share: the best time of a few runs, and the
// photo-like 16-bit picture they work on.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>

#include "QuorinImage16.h"

// Best of kBenchRepeats runs; a run slower than kBenchSlowSeconds is timed
// once, since it dominates the whole benchmark.
constexpr int kBenchRepeats = 3;
constexpr double kBenchSlowSeconds = 2.0;

inline double BestSeconds(const std::function<void()>& f)
{
    double best = 1e30;
    for (int i = 0; i < kBenchRepeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        if (best > kBenchSlowSeconds)
            break;
    }
    return best;
}

// Smooth gradients with noise, the same for every run.
inline void MakeBenchPicture(CQuorinImage16& image, int width, int height)
{
    image.Create(unsigned(width), unsigned(height));
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    for (int y = 0; y < height; ++y) {
        CPixel16* row = image.GetRow(unsigned(y));
        for (int x = 0; x < width; ++x) {
            auto v = [&](double f) { return uint16_t(std::clamp(int(f) + noise(rng), 0, 65535)); };
            row[x] = {v(32000 + 30000 * std::sin(x * 0.003)), v(65535.0 * y / height),
                      v(32000 + 30000 * std::cos((x + y) * 0.002)), v(60000)};
        }
    }
}
