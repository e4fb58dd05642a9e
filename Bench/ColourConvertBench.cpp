// Conversion of a 24-megapixel photo between the 8-bit sRGB form and the
// 16-bit linear working form, as done for every photo opened and saved.
// Prints megapixels per second (wall clock; the whole-image conversions use
// the helper threads, one per processor as the algorithm thread sets them,
// the "SinglePass" rows show one thread for comparison).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "HelpPool.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// The benchmarks share two source pictures, each built on first use and kept for later calls, so
// any subset of them can run in any order. Each benchmark fetches its source before its timed
// loop, converts the whole picture once per iteration, and calls SetRate after the loop.
constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// A photo-like picture: smooth colour gradients with a little fixed noise.
const CQuorinImage8& Photo8()
{
    static CQuorinImage8 image;
    if (!image.GetBuffer()) {
        image.Create(kWidth, kHeight);
        uint32_t noise = 12345;
        for (unsigned y = 0; y < kHeight; ++y) {
            CPixel8* row = image.GetRow(y);
            for (unsigned x = 0; x < kWidth; ++x) {
                // A linear congruential step that wraps modulo 2^32; the fixed start value makes
                // the picture the same in every run.
                noise = noise * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so n is -8 to 7; the low bits of such a
                // generator repeat after short periods.
                const int n = int(noise >> 28) - 8;
                // The noise can leave the byte range at the edges: at x = 5999 the gradient is
                // 254, and with n = 7 the sum 261 becomes 255.
                auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
                row[x] = {clamp(int(x * 255 / kWidth) + n), clamp(int(y * 255 / kHeight) + n),
                          clamp(int((x + y) * 255 / (kWidth + kHeight)) + n), 255};
            }
        }
    }
    return image;
}

const CQuorinImage16& Photo16()
{
    static CQuorinImage16 image;
    if (!image.GetBuffer())
        image.From8Bit(&Photo8(), 1);
    return image;
}

void SetRate(benchmark::State& state)
{
    // Needs the final iteration count, hence the call after the loop. kIsRate divides by the
    // elapsed time: 10 iterations in 2 s give 240 / 2 = 120 MP/s.
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_From8Bit(benchmark::State& state)
{
    const CQuorinImage8& src = Photo8();
    CQuorinImage16 dst;
    for (auto _ : state)
        benchmark::DoNotOptimize(dst.From8Bit(&src, 1));
    SetRate(state);
}

void BM_To8Bit(benchmark::State& state)
{
    const CQuorinImage16& src = Photo16();
    CQuorinImage8 dst;
    for (auto _ : state)
        benchmark::DoNotOptimize(src.To8Bit(&dst, 1));
    SetRate(state);
}

void BM_To8BitWithDither(benchmark::State& state)
{
    const CQuorinImage16& src = Photo16();
    CQuorinImage8 dst;
    for (auto _ : state)
        benchmark::DoNotOptimize(src.To8BitWithDither(&dst, 1));
    SetRate(state);
}

void BM_From8BitSinglePass(benchmark::State& state)
{
    const CQuorinImage8& src = Photo8();
    CQuorinImage16 dst;
    // The conversion below writes into a raw buffer, so the picture must have its full size first;
    // doing it here keeps the allocation untimed.
    dst.Create(kWidth, kHeight);
    for (auto _ : state) {
        CColorSpace::PixelFromSRGB8(dst.GetBuffer(), src.GetBuffer(), int(src.m_nTotalPixel));
        // Makes the compiler treat the written pixels as observed, since no result is passed to
        // DoNotOptimize here.
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_To8BitSinglePass(benchmark::State& state)
{
    const CQuorinImage16& src = Photo16();
    CQuorinImage8 dst;
    dst.Create(kWidth, kHeight);
    for (auto _ : state) {
        CColorSpace::PixelToSRGB8(src.GetBuffer(), dst.GetBuffer(), int(src.m_nTotalPixel));
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

} // namespace

// UseRealTime bases the rates on wall time; the default, the main thread's CPU time, would leave
// out work done on helper threads.
BENCHMARK(BM_From8Bit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_To8Bit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_To8BitWithDither)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_From8BitSinglePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_To8BitSinglePass)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Must precede the runs, so that the whole-image conversions are measured with the helpers in
    // place.
    CHelpPool::Get().SetHelperCount(CAlgorithmThread::HelpThreadCount(int(std::thread::hardware_concurrency())));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
