// Inpainting on a generated 6 MP photo beside OpenCV, on the same masks:
// scattered discs covering 1 %, 5 % and 30 % of the picture, painted flat
// grey in the input of every method so that none can read what was there.
// Our fill uses the block size that smart erase would choose for the mask
// (DecideBestRadius); OpenCV runs xphoto::inpaint (shift-map, on Lab as it
// expects) and cv::inpaint (Telea, radius 3). Each prints its time and the
// PSNR inside the masks against the photo before the holes were made.
// Everything is made here; nothing is downloaded. Both sides use the same
// number of threads.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/xphoto.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchEngine.h"
#include "BenchPicture.h"
#include "Channel8.h"
#include "ImageInpainting.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

constexpr int kW = 3000, kH = 2000;  // 6 MP

// Sky, a brick wall with mortar lines, a field of grass-like ripples and a
// few round stones: textures that a patch fill can continue.
void MakeScene(CQuorinImage8& image)
{
    image.Create(kW, kH);
    for (int y = 0; y < kH; ++y) {
        CPixel8* row = image.GetRow(unsigned(y));
        for (int x = 0; x < kW; ++x) {
            double r, g, b;
            if (y < kH / 3) {
                const double t = double(y) / (kH / 3);
                r = 110 + 90 * t;
                g = 150 + 70 * t;
                b = 235 - 30 * t;
            } else if (x < kW / 2) {
                const int course = (y - kH / 3) / 40;
                const int bx = (x + (course % 2) * 45) % 90, by = (y - kH / 3) % 40;
                const bool mortar = bx < 6 || by < 5;
                const double grain = 12 * std::sin(x * 0.7) * std::cos(y * 0.9);
                r = mortar ? 200 : 150 + grain + 20 * ((course * 7 + (x + 45) / 90) % 3);
                g = mortar ? 195 : 70 + grain;
                b = mortar ? 185 : 50 + grain;
            } else {
                const double t = 0.5 + 0.5 * std::sin(x * 0.31 + 3 * std::sin(y * 0.05)) * std::sin(y * 0.23);
                r = 50 + 50 * t;
                g = 100 + 70 * t;
                b = 30 + 30 * t;
            }
            for (int k = 0; k < 4; ++k) {
                const double cx = kW * (0.58 + 0.1 * k), cy = kH * (0.55 + 0.09 * (k % 2)), rad = 70 + 15 * k;
                const double d = std::hypot(x - cx, y - cy);
                if (d < rad) {
                    const double shade = 0.55 + 0.45 * (1 - d / rad);
                    r = g = b = 170 * shade;
                }
            }
            row[x] = {uint8_t(std::clamp(b, 0.0, 255.0)), uint8_t(std::clamp(g, 0.0, 255.0)),
                      uint8_t(std::clamp(r, 0.0, 255.0)), 255};
        }
    }
}

// Discs of radius 15 to 45 at random places until `share` of the picture is
// covered; 255 inside.
void MakeMask(CChannel8& mask, double share, uint32_t seed)
{
    mask.Create(kW, kH);
    std::fill_n(mask.GetBuffer(), mask.m_nbyteSize, uint8_t(0));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> px(60, kW - 61), py(60, kH - 61), pr(15, 45);
    const size_t want = size_t(share * kW * kH);
    size_t covered = 0;
    while (covered < want) {
        const int cx = px(rng), cy = py(rng), r = pr(rng);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                uint8_t& m = mask.GetRow(unsigned(y))[x];
                if (!m && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    m = 255;
                    ++covered;
                }
            }
    }
}

double HolePsnr(const cv::Mat& truth, const cv::Mat& result, const CChannel8& mask)
{
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < kH; ++y) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        const uint8_t* p = truth.ptr<uint8_t>(y);
        const uint8_t* q = result.ptr<uint8_t>(y);
        for (int x = 0; x < kW; ++x) {
            if (!m[x])
                continue;
            for (int c = 0; c < 3; ++c) {
                const double d = double(p[x * 3 + c]) - double(q[x * 3 + c]);
                sum += d * d;
            }
            n += 3;
        }
    }
    return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

cv::Mat Bgr(const CQuorinImage8& image)
{
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(kH, kW, CV_8UC4, image.GetBuffer()), bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

} // namespace

int main()
{
    BenchEngine bench;
    const int threads = bench.Threads();
    cv::setNumThreads(threads);
    CQuorinImage8 scene;
    MakeScene(scene);
    const cv::Mat truth = Bgr(scene);
    std::printf("Inpainting, %dx%d generated photo, discs covering a share of it, %d threads, best of %d "
                "(once above %.0f s)\n",
                kW, kH, threads, kBenchRepeats, kBenchSlowSeconds);
    std::printf("  %-5s %5s | %10s %9s | %12s %9s | %10s %9s\n", "mask", "block", "engine ms", "engine dB",
                "shift-map ms", "shift dB", "Telea ms", "Telea dB");
    uint32_t seed = 7;
    for (double share : {0.01, 0.05, 0.30}) {
        CChannel8 mask;
        MakeMask(mask, share, seed++);
        // The holes, flat grey in every input.
        CQuorinImage8 holed;
        holed.DuplicateFrom(&scene);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (mask.GetRow(unsigned(y))[x])
                    holed.GetRow(unsigned(y))[x] = {128, 128, 128, 255};
        CQuorinImage16 src, dst;
        src.From8Bit(&holed, 1);

        CImageInpainting chooser;
        const int block = chooser.DecideBestRadius(&mask);
        bool ok = true;
        const double ours = BestSeconds([&] {
            CChannel8 area;
            area.DuplicateFrom(&mask);
            INPAINT_PARAM param;
            param.pArea = &area;
            param.nBlockSize = block;
            CImageInpainting fill;
            fill.m_pSrcImage = &src;
            fill.m_pDstImage = &dst;
            fill.m_pParam = &param;
            ok = fill.DoAlgorithm() && ok;
        });
        CQuorinImage8 out8;
        dst.To8Bit(&out8, 1);
        const double oursDb = ok ? HolePsnr(truth, Bgr(out8), mask) : 0;

        const cv::Mat input = Bgr(holed);
        cv::Mat cvMask(kH, kW, CV_8UC1, mask.GetBuffer()), known = (cvMask == 0), lab, labOut, shifted, telea;
        cv::cvtColor(input, lab, cv::COLOR_BGR2Lab);
        const double shift = BestSeconds([&] { cv::xphoto::inpaint(lab, known, labOut, cv::xphoto::INPAINT_SHIFTMAP); });
        cv::cvtColor(labOut, shifted, cv::COLOR_Lab2BGR);
        const double teleaTime = BestSeconds([&] { cv::inpaint(input, cvMask, telea, 3, cv::INPAINT_TELEA); });

        std::printf("  %4.0f%% %5d | %10.1f %9.2f | %12.1f %9.2f | %10.1f %9.2f%s\n", share * 100, block,
                    ours * 1000, oursDb, shift * 1000, HolePsnr(truth, shifted, mask), teleaTime * 1000,
                    HolePsnr(truth, telea, mask), ok ? "" : "   (engine refused the mask)");
        std::printf("        ratios engine / shift-map %.2f, engine / Telea %.2f\n", ours / shift, ours / teleaTime);
    }
    return 0;
}
