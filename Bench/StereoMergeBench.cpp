// The multi-shot merges on 24-megapixel 8-bit photos (no peer: the stereo
// search is our own exhaustive block search and has no counterpart):
//   stereo alignment - the block search of a stereo pair whose second photo
//                      shows the scene 23 pixels to the right and 9 up, at
//                      one helper and at one per processor; the shift found
//                      is printed beside the true one.
//   noise reduction  - four noisy shots added into the 16-bit sums through
//                      shift maps and averaged into linear light: ms per
//                      shot and for the average.
//   MPO file         - the overlaps of the pair encoded and written.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchEngine.h"
#include "BenchPicture.h"
#include "HelpPool.h"
#include "MergeAccumulator.h"
#include "MpoFile.h"
#include "MpoTemplate.h"
#include "QuorinImage8.h"
#include "StereoPair.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kShiftX = 23;
constexpr int kShiftY = -9;

uint8_t Hash(uint32_t x, uint32_t y, uint32_t channel)
{
    uint32_t h = x * 73856093u ^ y * 19349663u ^ channel * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return uint8_t(h);
}

// The scene in 3-pixel cells with its content moved by (mx, my), plus noise
// of +-noise from the seed.
void Shoot(CQuorinImage8& photo, int mx, int my, int noise, uint32_t seed)
{
    photo.Create(kWidth, kHeight);
    CHelpPool::RunRowBands(kHeight, size_t(kWidth) * kHeight, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel8* row = photo.GetRow(unsigned(y));
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t sx = uint32_t(x - mx + 3000) / 3, sy = uint32_t(y - my + 3000) / 3;
                auto c = [&](uint32_t ch) {
                    const int n = noise ? int(Hash(uint32_t(x), uint32_t(y), ch + seed * 3)) % (2 * noise + 1) - noise : 0;
                    return uint8_t(std::clamp(int(Hash(sx, sy, ch)) + n, 0, 255));
                };
                row[x] = CPixel8{c(0), c(1), c(2), 255};
            }
        }
        return true;
    });
}

void Stereo(int threads)
{
    std::printf("Stereo alignment, %d x %d pair, true shift (%d, %d)\n", kWidth, kHeight, kShiftX, kShiftY);
    for (int helpers : {1, threads}) {
        CHelpPool::Get().SetHelperCount(helpers);
        CStereoPair pair;
        CQuorinImage8 a, b;
        Shoot(a, 0, 0, 0, 0);
        Shoot(b, kShiftX, kShiftY, 0, 0);
        if (!pair.SetPhotos(a, b)) {
            std::printf("  the pair was refused\n");
            return;
        }
        const double s = BestSeconds([&] { pair.Align(); });
        std::printf("  %d helpers: %8.1f ms, block %d px, reach %d px, found (%d, %d)\n", helpers, s * 1000,
                    2 * pair.HalfBlock(), pair.Reach(), pair.ShiftX(), pair.ShiftY());
        if (helpers == threads) {
            CMpoTemplate templ;
            CQuorinImage8 left, right;
            const std::string path = (std::filesystem::temp_directory_path() / "dorvex-bench-pair.mpo").string();
            if (templ.Split(CMpoTemplate::Factory()) && pair.CopyOverlap(false, &left) &&
                pair.CopyOverlap(true, &right)) {
                bool ok = true;
                const double w = BestSeconds([&] { ok = CMpoFile::Save(path, templ, left, right) && ok; });
                std::printf("  MPO file of the %u x %u overlaps: %8.1f ms%s\n", left.m_nWidth, left.m_nHeight, w * 1000,
                            ok ? "" : " (failed)");
            }
            std::filesystem::remove(path);
        }
    }
}

void NoiseReduction(int threads)
{
    constexpr int kShots = 4;
    std::printf("\nNoise reduction, %d shots of %d x %d, %d helpers\n", kShots, kWidth, kHeight, threads);
    CHelpPool::Get().SetHelperCount(threads);
    CQuorinImage8 shot;
    double add = 0;
    CMergeAccumulator sums;
    if (!sums.Create(kWidth, kHeight))
        return;
    for (int i = 0; i < kShots; ++i) {
        Shoot(shot, i, -i, 20, uint32_t(i + 1));
        SHAKE_MAP map;
        map.c = i;
        map.f = -i;
        const auto t0 = std::chrono::steady_clock::now();
        sums.AddPhoto(&shot, map);
        add += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const auto t0 = std::chrono::steady_clock::now();
    sums.Average();
    const double average = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double mp = double(kWidth) * kHeight / 1e6;
    std::printf("  add one shot: %8.1f ms (%.2f ms/MP), average: %8.1f ms (%.2f ms/MP)\n", add / kShots * 1000,
                add / kShots * 1000 / mp, average * 1000, average * 1000 / mp);
}

}  // namespace

int main()
{
    BenchEngine bench;
    const int threads = bench.Threads();
    Stereo(threads);
    NoiseReduction(threads);
    return 0;
}
