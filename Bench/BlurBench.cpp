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

#include "BenchEngine.h"
#include "BenchPicture.h"
#include "GaussBlur.h"
#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

double Psnr(const CQuorinImage16& a, const cv::Mat& b)
{
    return BenchPsnr(reinterpret_cast<const uint16_t*>(a.GetBuffer()), b.ptr<uint16_t>(0), size_t(a.m_nTotalPixel),
                     4, 4);
}

} // namespace

int main()
{
    BenchEngine bench;
    // The same number of working threads on both sides: the calling thread
    // and threads - 1 helpers here, threads workers in OpenCV.
    const int threads = bench.Threads();
    CHelpPool::Get().SetHelperCount(threads - 1);
    cv::setNumThreads(threads);

    CQuorinImage16 src, dst;
    MakeBenchPicture(src, kWidth, kHeight);
    dst.Create(kWidth, kHeight);
    cv::Mat cvSrc(kHeight, kWidth, CV_16UC4, src.GetBuffer());
    cv::Mat cvDst;

    std::printf("Gaussian blur, %dx%d 16-bit RGBA, %d threads on each side, best of %d (once above %.0f s)\n",
                kWidth, kHeight, threads, kBenchRepeats, kBenchSlowSeconds);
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
    return 0;
}
