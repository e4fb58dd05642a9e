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

// PSNR of two 16-bit pictures of `pixels` pixels of `stride` words each,
// over the first `used` words of every pixel (3 of 4: colour without
// alpha); 99 dB for identical pictures.
inline double BenchPsnr(const uint16_t* a, const uint16_t* b, size_t pixels, int stride, int used)
{
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < used; ++c) {
            const double d = double(a[i * size_t(stride) + size_t(c)]) - double(b[i * size_t(stride) + size_t(c)]);
            sum += d * d;
        }
    const double mse = sum / (double(pixels) * used);
    return mse == 0 ? 99.0 : 10 * std::log10(65535.0 * 65535.0 / mse);
}
