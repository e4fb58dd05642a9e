// Gaussian blur of a 24-megapixel 16-bit RGBA image through the algorithm
// engine, against OpenCV's GaussianBlur on the same data and thread count.
//
// Our radius is the sigma of the Gaussian: the kernel weights are
// exp(-i^2 / (2 r^2)) (with a base of 2.7188282 instead of e), so OpenCV gets
// sigma = radius and picks its own kernel size from it. Radii above 2.5 are
// blurred by the engine on a reduced copy, so the outputs differ there by
// design; the PSNR column shows how close they stay.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include <wx/init.h>

#include "AlgorithmThread.h"
#include "GaussBlur.h"
#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRepeats = 3;
// Runs slower than this are timed once: they dominate the whole run.
constexpr double kSlowSeconds = 2.0;

template <class F>
double BestSeconds(F&& f)
{
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        if (best > kSlowSeconds)
            break;
    }
    return best;
}

// A photo-like test picture: smooth gradients with noise.
void MakePicture(CQuorinImage16& image)
{
    image.Create(kWidth, kHeight);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    for (int y = 0; y < kHeight; ++y) {
        CPixel16* row = image.GetRow(unsigned(y));
        for (int x = 0; x < kWidth; ++x) {
            auto v = [&](double f) { return uint16_t(std::clamp(int(f) + noise(rng), 0, 65535)); };
            row[x] = {v(32000 + 30000 * std::sin(x * 0.003)), v(65535.0 * y / kHeight),
                      v(32000 + 30000 * std::cos((x + y) * 0.002)), v(60000)};
        }
    }
}

double Psnr(const CQuorinImage16& a, const cv::Mat& b)
{
    const uint16_t* p = reinterpret_cast<const uint16_t*>(a.GetBuffer());
    const uint16_t* q = b.ptr<uint16_t>(0);
    const size_t n = size_t(a.m_nTotalPixel) * 4;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(p[i]) - double(q[i]);
        sum += d * d;
    }
    const double mse = sum / double(n);
    return mse == 0 ? 99.0 : 10 * std::log10(65535.0 * 65535.0 / mse);
}

} // namespace

int main()
{
    wxInitializer wx;
    // The same number of working threads on both sides: the calling thread
    // and threads - 1 helpers here, threads workers in OpenCV.
    const int threads = CAlgorithmThread::HelpThreadCount(int(std::thread::hardware_concurrency()));
    CHelpPool::Get().SetHelperCount(threads - 1);
    CAlgorithmThread engine;
    g_AThread = &engine;
    cv::setNumThreads(threads);

    CQuorinImage16 src, dst;
    MakePicture(src);
    dst.Create(kWidth, kHeight);
    cv::Mat cvSrc(kHeight, kWidth, CV_16UC4, src.GetBuffer());
    cv::Mat cvDst;

    std::printf("Gaussian blur, %dx%d 16-bit RGBA, %d threads on each side, best of %d (once above %.0f s)\n",
                kWidth, kHeight, threads, kRepeats, kSlowSeconds);
    std::printf("%-8s %12s %12s %10s %10s\n", "radius", "engine ms", "OpenCV ms", "ratio", "PSNR dB");
    for (double radius : {1.0, 1.5, 2.0, 2.5, 10.0, 50.0}) {
        const double ours = BestSeconds([&] {
            CGaussBlur blur;
            blur.GaussBlur(&src, &dst, radius);
        });
        const double theirs = BestSeconds([&] { cv::GaussianBlur(cvSrc, cvDst, cv::Size(0, 0), radius); });
        std::printf("%-8.1f %12.1f %12.1f %10.2f %10.1f\n", radius, ours * 1000, theirs * 1000, ours / theirs,
                    Psnr(dst, cvDst));
    }
    std::printf("ratio = engine time / OpenCV time (below 1: the engine is faster)\n");
    g_AThread = nullptr;
    return 0;
}
