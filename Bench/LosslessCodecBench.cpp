// History steps and projects store layer bitmaps as image records: one word
// per pixel, unpacked, so that they go at disk speed. Compares writing and
// reading a 24-megapixel record (opaque, and with an alpha plane to
// compress) with writing and reading the image's own 8 bytes per pixel
// unconverted; prints megapixels per second of each. The file lies in the
// system's temporary folder.
#include <benchmark/benchmark.h>

#include <wx/ffile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "LosslessCodec.h"
#include "QuorinImage16.h"

namespace {

constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// Smooth gradients with fixed noise; with alpha, a soft-edged disc.
const CQuorinImage16& Photo(bool alpha)
{
    static CQuorinImage16 images[2];
    CQuorinImage16& image = images[alpha];
    if (!image.GetBuffer()) {
        image.Create(kWidth, kHeight);
        uint32_t noise = 12345;
        for (unsigned y = 0; y < kHeight; ++y) {
            CPixel16* row = image.GetRow(y);
            for (unsigned x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int n = int(noise >> 24) - 128;
                auto word = [n](unsigned v) { return uint16_t(std::min(65535, std::max(0, int(v) + n))); };
                const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
                const double edge = 1800 - std::sqrt(dx * dx + dy * dy);
                const uint16_t a = !alpha ? 65535 : uint16_t(std::min(65535.0, std::max(0.0, edge * 2000)));
                row[x] = {word(x * 65535 / kWidth), word(y * 65535 / kHeight), word((x + y) * 30000 / kWidth), a};
            }
        }
    }
    return image;
}

std::string TempPath()
{
    return (std::filesystem::temp_directory_path() / "dorvex-codec-bench.bin").string();
}

void SetRate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EncodeRecord(benchmark::State& state)
{
    const CQuorinImage16& image = Photo(state.range(0) != 0);
    for (auto _ : state) {
        wxFFile file(TempPath(), "wb");
        benchmark::DoNotOptimize(CLosslessCodec::Encode(&image, &file));
        file.Close();
    }
    SetRate(state);
}

void BM_DecodeRecord(benchmark::State& state)
{
    const CQuorinImage16& image = Photo(state.range(0) != 0);
    {
        wxFFile file(TempPath(), "wb");
        CLosslessCodec::Encode(&image, &file);
    }
    CQuorinImage16 back;
    for (auto _ : state) {
        wxFFile file(TempPath(), "rb");
        benchmark::DoNotOptimize(CLosslessCodec::Decode(&file, &back));
    }
    SetRate(state);
}

// The peer: the pixels as they lie in memory, written and read whole.
void BM_WriteUnconverted(benchmark::State& state)
{
    const CQuorinImage16& image = Photo(false);
    for (auto _ : state) {
        wxFFile file(TempPath(), "wb");
        benchmark::DoNotOptimize(file.Write(image.GetBuffer(), image.m_nbyteSize));
        file.Close();
    }
    SetRate(state);
}

void BM_ReadUnconverted(benchmark::State& state)
{
    const CQuorinImage16& image = Photo(false);
    {
        wxFFile file(TempPath(), "wb");
        file.Write(image.GetBuffer(), image.m_nbyteSize);
    }
    CQuorinImage16 back;
    back.Create(kWidth, kHeight);
    for (auto _ : state) {
        wxFFile file(TempPath(), "rb");
        benchmark::DoNotOptimize(file.Read(back.GetBuffer(), back.m_nbyteSize));
    }
    SetRate(state);
}

} // namespace

BENCHMARK(BM_EncodeRecord)->ArgName("alpha")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeRecord)->ArgName("alpha")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteUnconverted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadUnconverted)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(TempPath().c_str());
    return 0;
}
