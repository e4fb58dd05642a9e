// Restoration filters on photo-sized pictures beside OpenCV, in one run:
// - sharpening (24 MP, 16-bit) against an unsharp mask of GaussianBlur and
//   addWeighted;
// - noise reduction (6 MP) against fastNlMeansDenoisingColored, on Gaussian
//   noise of sigma 5, 10 and 20 (8-bit units) added to a clean picture:
//   PSNR of each result against the clean picture;
// - haze removal (24 MP) against the dark-channel prior with a guided filter
//   (ximgproc) on a picture hazed with a known transmission: PSNR against
//   the clean picture;
// - halftone removal: the 256 x 256 DCT panels (forward and inverse) against
//   cv::dct on the same panels, and the whole filter on a 6 MP picture with
//   a dot screen: PSNR against the picture without the screen.
// The pictures are made here (gradients, discs, fine texture): nothing is
// downloaded. Both sides use the same number of threads.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/ximgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchEngine.h"
#include "ColorSpace.h"
#include "BenchPicture.h"
#include "Defog.h"
#include "Descreen.h"
#include "NoiseReduction.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "Sharpen.h"
#include "Transform.h"

namespace {

constexpr int kLargeW = 6000, kLargeH = 4000;  // 24 MP
constexpr int kSmallW = 3000, kSmallH = 2000;  // 6 MP
// Best time of a fresh algorithm object of type A on src into dst.
template <class A>
double TimeRuns(CQuorinImage16& src, CQuorinImage16& dst, void* param)
{
    return BestSeconds([&] {
        A alg;
        alg.m_pSrcImage = &src;
        alg.m_pDstImage = &dst;
        alg.m_pParam = param;
        alg.DoAlgorithm();
    });
}

// A clean 8-bit sRGB picture with smooth areas, edges and fine detail.
void MakePhoto(CQuorinImage8& image, int w, int h)
{
    image.Create(unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y) {
        CPixel8* row = image.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            double r = 90 + 120 * fy, g = 140 + 80 * fy, b = 230 - 60 * fy;  // sky
            const double hill = 0.55 + 0.08 * std::sin(fx * 9) + 0.04 * std::sin(fx * 23 + 1);
            if (fy > hill) {
                const double t = 0.5 + 0.5 * std::sin(x * 0.21) * std::sin(y * 0.17);  // grass texture
                r = 60 + 40 * t;
                g = 110 + 50 * t;
                b = 40 + 20 * t;
            }
            for (int k = 0; k < 5; ++k) {
                const double cx = (0.15 + 0.17 * k) * w, cy = (0.3 + 0.1 * (k % 3)) * h, rad = (0.05 + 0.01 * k) * h;
                const double d = std::hypot(x - cx, y - cy);
                if (d < rad) {
                    const double shade = 0.6 + 0.4 * (1 - d / rad);
                    r = (40 + 40 * k) * shade;
                    g = (200 - 30 * k) * shade;
                    b = (100 + 25 * k) * shade;
                }
            }
            row[x] = {uint8_t(std::clamp(b, 0.0, 255.0)), uint8_t(std::clamp(g, 0.0, 255.0)),
                      uint8_t(std::clamp(r, 0.0, 255.0)), 255};
        }
    }
}

cv::Mat AsMat(const CQuorinImage8& image)
{
    return cv::Mat(int(image.m_nHeight), int(image.m_nWidth), CV_8UC4, image.GetBuffer());
}

double Psnr8(const cv::Mat& a, const cv::Mat& b)
{
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < a.rows; ++y) {
        const uint8_t* p = a.ptr<uint8_t>(y);
        const uint8_t* q = b.ptr<uint8_t>(y);
        const int ca = a.channels(), cb = b.channels();
        for (int x = 0; x < a.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = double(p[x * ca + c]) - double(q[x * cb + c]);
                sum += d * d;
                ++n;
            }
    }
    const double mse = sum / double(n);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

cv::Mat Bgr(const CQuorinImage8& image)
{
    cv::Mat bgr;
    cv::cvtColor(AsMat(image), bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

void Sharpening(int threads)
{
    CQuorinImage16 src, dst;
    MakeBenchPicture(src, kLargeW, kLargeH);
    std::vector<uint16_t> curve(65536);
    for (int i = 0; i < 65536; ++i)
        curve[size_t(i)] = uint16_t(std::min(i, 4000) / 4);  // gain grows with the difference, then levels
    SHARPEN_PARAM param;
    param.dRadius = 1.0;
    param.nAmount = 50;
    param.pCurve = curve.data();
    const double ours = TimeRuns<CSharpen>(src, dst, &param);
    cv::Mat cvSrc(kLargeH, kLargeW, CV_16UC4, src.GetBuffer()), blurred, out;
    const double theirs = BestSeconds([&] {
        cv::GaussianBlur(cvSrc, blurred, cv::Size(0, 0), 1.0);
        cv::addWeighted(cvSrc, 1.5, blurred, -0.5, 0, out);
    });
    std::printf("\nSharpening, %dx%d 16-bit, %d threads (radius 1, amount 50)\n", kLargeW, kLargeH, threads);
    std::printf("  engine %8.1f ms   OpenCV unsharp mask %8.1f ms   ratio %.2f\n", ours * 1000, theirs * 1000,
                ours / theirs);
}

void NoiseReduction()
{
    CQuorinImage8 clean;
    MakePhoto(clean, kSmallW, kSmallH);
    const cv::Mat cleanBgr = Bgr(clean);
    std::printf("\nNoise reduction, %dx%d, Gaussian noise added to a clean picture (8-bit sigma)\n", kSmallW,
                kSmallH);
    std::printf("  %-6s %10s | %7s %10s %9s | %10s %9s\n", "sigma", "noisy dB", "amount", "engine ms", "engine dB",
                "OpenCV ms", "OpenCV dB");
    for (int sigma : {5, 10, 20}) {
        CQuorinImage8 noisy;
        noisy.DuplicateFrom(&clean);
        std::mt19937 rng(static_cast<uint32_t>(sigma));
        std::normal_distribution<double> noise(0, sigma);
        for (uint32_t i = 0; i < noisy.m_nTotalPixel; ++i) {
            uint8_t* p = &noisy.GetBuffer()[i].b;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(p[c] + noise(rng), 0.0, 255.0));
        }
        CQuorinImage16 src, dst;
        src.From8Bit(&noisy, COLORSPACE_SRGB);
        NOISE_REDUCTION_PARAM param;
        param.nAmount = CNoiseReduction::AutoGetAmount(&src);
        const double ours = TimeRuns<CNoiseReduction>(src, dst, &param);
        CQuorinImage8 result;
        dst.To8Bit(&result, COLORSPACE_SRGB);
        const cv::Mat noisyBgr = Bgr(noisy);
        cv::Mat denoised;
        const double theirs = BestSeconds([&] {
            cv::fastNlMeansDenoisingColored(noisyBgr, denoised, float(sigma), float(sigma), 7, 21);
        });
        std::printf("  %-6d %10.2f | %7d %10.1f %9.2f | %10.1f %9.2f\n", sigma, Psnr8(cleanBgr, noisyBgr),
                    param.nAmount, ours * 1000, Psnr8(cleanBgr, AsMat(result)), theirs * 1000,
                    Psnr8(cleanBgr, denoised));
    }
}

// The dark-channel prior: dark channel over 15 x 15, atmospheric light from
// its brightest 0.1 %, transmission refined by a guided filter on the grey
// picture, then the scene radiance.
cv::Mat DarkChannelDehaze(const cv::Mat& hazy)
{
    cv::Mat image;
    hazy.convertTo(image, CV_32FC3, 1.0 / 255);
    std::vector<cv::Mat> planes;
    cv::split(image, planes);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(15, 15));
    cv::Mat dark = cv::min(cv::min(planes[0], planes[1]), planes[2]);
    cv::erode(dark, dark, kernel);
    cv::Mat flat = dark.reshape(1, 1).clone();
    cv::Mat order;
    cv::sortIdx(flat, order, cv::SORT_EVERY_ROW | cv::SORT_DESCENDING);
    const int top = std::max(1, flat.cols / 1000);
    cv::Vec3f light(0, 0, 0);
    const cv::Mat rows = image.reshape(3, 1);
    for (int i = 0; i < top; ++i) {
        const cv::Vec3f p = rows.at<cv::Vec3f>(0, order.at<int>(0, i));
        for (int c = 0; c < 3; ++c)
            light[c] = std::max(light[c], p[c]);
    }
    std::vector<cv::Mat> normalised(3);
    for (int c = 0; c < 3; ++c)
        normalised[c] = planes[c] / std::max(light[c], 1e-3f);
    cv::Mat t = cv::min(cv::min(normalised[0], normalised[1]), normalised[2]);
    cv::erode(t, t, kernel);
    t = 1.0 - 0.95 * t;
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    cv::Mat refined;
    cv::ximgproc::guidedFilter(gray, t, refined, 60, 1e-4);
    refined = cv::max(refined, 0.1);
    std::vector<cv::Mat> out(3);
    for (int c = 0; c < 3; ++c)
        out[c] = (planes[c] - light[c]) / refined + light[c];
    cv::Mat merged, result;
    cv::merge(out, merged);
    merged.convertTo(result, CV_8UC3, 255);
    return result;
}

void HazeRemoval()
{
    CQuorinImage8 clean, hazy;
    MakePhoto(clean, kLargeW, kLargeH);
    hazy.DuplicateFrom(&clean);
    // Haze thickest at the top: transmission from 0.4 to 0.9, air light 225.
    for (int y = 0; y < kLargeH; ++y) {
        const double t = 0.4 + 0.5 * y / kLargeH;
        CPixel8* row = hazy.GetRow(unsigned(y));
        for (int x = 0; x < kLargeW; ++x) {
            uint8_t* p = &row[x].b;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(p[c] * t + 225 * (1 - t) + 0.5);
        }
    }
    CQuorinImage16 src, dst;
    src.From8Bit(&hazy, COLORSPACE_SRGB);
    DEFOG_PARAM param;
    const double ours = TimeRuns<CDefog>(src, dst, &param);
    CQuorinImage8 result;
    dst.To8Bit(&result, COLORSPACE_SRGB);
    const cv::Mat hazyBgr = Bgr(hazy), cleanBgr = Bgr(clean);
    cv::Mat theirsResult;
    const double theirs = BestSeconds([&] { theirsResult = DarkChannelDehaze(hazyBgr); });
    const double mp = double(kLargeW) * kLargeH / 1e6;
    std::printf("\nHaze removal, %dx%d, known haze (hazy picture %.2f dB against the clean one)\n", kLargeW, kLargeH,
                Psnr8(cleanBgr, hazyBgr));
    std::printf("  engine (amount 50) %8.1f ms %6.1f MP/s %7.2f dB\n", ours * 1000, mp / ours,
                Psnr8(cleanBgr, AsMat(result)));
    std::printf("  dark-channel prior %8.1f ms %6.1f MP/s %7.2f dB\n", theirs * 1000, mp / theirs,
                Psnr8(cleanBgr, theirsResult));
}

void HalftoneRemoval(int threads)
{
    // The panels themselves: forward and inverse DCT of 256 x 256 values.
    constexpr int kPanels = 64;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> value(0, 255);
    std::vector<std::vector<double>> data(kPanels, std::vector<double>(256 * 256));
    for (auto& panel : data)
        for (double& v : panel)
            v = value(rng);
    const double ours = BestSeconds([&] {
        CTransform t;
        t.Create(8);
        for (const auto& panel : data) {
            std::copy(panel.begin(), panel.end(), t.GetBuffer());
            t.Dct(true);
            t.Dct(false);
        }
    });
    const double theirs = BestSeconds([&] {
        cv::Mat a(256, 256, CV_64F), b, c;
        for (const auto& panel : data) {
            std::copy(panel.begin(), panel.end(), a.ptr<double>(0));
            cv::dct(a, b);
            cv::idct(b, c);
        }
    });
    std::printf("\nHalftone removal: 256 x 256 panel, forward and inverse DCT, one thread\n");
    std::printf("  engine %8.1f us   cv::dct %8.1f us   ratio %.2f\n", ours / kPanels * 1e6,
                theirs / kPanels * 1e6, ours / theirs);

    CQuorinImage8 clean, screened;
    MakePhoto(clean, kSmallW, kSmallH);
    screened.DuplicateFrom(&clean);
    // A dot screen: two gratings at 45 degrees with a period of 8 pixels along
    // each axis, 20 codes deep each, added to the picture.
    for (int y = 0; y < kSmallH; ++y) {
        CPixel8* row = screened.GetRow(unsigned(y));
        for (int x = 0; x < kSmallW; ++x) {
            const double dots = 20 * (std::cos(2 * M_PI * (x + y) / 8.0) + std::cos(2 * M_PI * (x - y) / 8.0));
            uint8_t* p = &row[x].b;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(p[c] + dots, 0.0, 255.0));
        }
    }
    CQuorinImage16 src, dst;
    src.From8Bit(&screened, COLORSPACE_SRGB);
    std::printf("  whole filter, %dx%d with a dot screen (%.2f dB against the picture without it), %d threads\n",
                kSmallW, kSmallH, Psnr8(Bgr(clean), Bgr(screened)), threads);
    for (int pattern : {0, 1, 2}) {
        DESCREEN_PARAM param;
        param.nPattern = pattern;
        const double seconds = TimeRuns<CDescreen>(src, dst, &param);
        CQuorinImage8 result;
        dst.To8Bit(&result, COLORSPACE_SRGB);
        std::printf("  pattern %d: %8.1f ms %7.2f dB\n", pattern, seconds * 1000, Psnr8(Bgr(clean), AsMat(result)));
    }
}

} // namespace

int main()
{
    BenchEngine bench;
    const int threads = bench.Threads();
    cv::setNumThreads(threads);
    std::printf("Restoration filters, %d threads, best of %d (once above %.0f s)\n", threads, kBenchRepeats,
                kBenchSlowSeconds);
    Sharpening(threads);
    NoiseReduction();
    HazeRemoval();
    HalftoneRemoval(threads);
    std::printf("\nratio = engine time / peer time (below 1: the engine is faster)\n");
    return 0;
}
