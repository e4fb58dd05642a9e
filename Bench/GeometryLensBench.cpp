// The geometric and lens algorithms on one 24-megapixel 16-bit RGBA picture
// through the algorithm engine, beside OpenCV doing the same job with
// bilinear sampling on the same data and thread count:
//   free rotation        - cv::warpAffine (inverse map, transparent border)
//   barrel correction    - cv::remap with maps of the same radial formula
//                          (the maps are built beforehand, their time shown
//                          apart)
//   shape transform      - cv::warpPerspective onto the same quadrilateral
//                          (a true projective map, where ours bends angle
//                          ratios: the PSNR shows how far apart they are)
//   lens blur            - cv::filter2D with the identical disc kernel at
//                          diameters 64 and 128 (ours computes one pixel in
//                          four from 33 on and samples every other kernel
//                          pixel from 65 on)
//   shake deblurring     - given the true kernel of a synthetic motion blur
//                          (a diagonal line of 11 pixels applied to the sRGB
//                          codes), beside a Wiener filter through cv::dft of
//                          the whole picture; PSNR of the codes against the
//                          picture before the blur, 32-pixel margins left out
//   content-aware scale  - to 75 % width on 12 megapixels, time only: the
//                          analysis of the seams and the scaling, with the
//                          cumulative sums updated around each seam and, for
//                          comparison, rebuilt whole for every seam.
// The picture is the shared bench picture with sharp-edged blocks of colour
// drawn over it. PSNR is taken over blue, green and red (our rotation and
// shape make the picture opaque; OpenCV carries the source alpha).
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchEngine.h"
#include "BarrelDistort.h"
#include "AntiShakeBlur.h"
#include "BenchPicture.h"
#include "Channel8.h"
#include "ColorSpace.h"
#include "ContentAwareScale.h"
#include "LensBlur.h"
#include "QuorinImage16.h"
#include "Rotate.h"
#include "ShapeTransform.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// 12 megapixels for the content-aware scaling.
constexpr int kCasWidth = 4242;
constexpr int kCasHeight = 2828;

// The shared bench picture with sharp-edged blocks of colour over it, so
// that the resamplers and the deblurring have edges to work on.
void MakePicture(CQuorinImage16& image, int width, int height)
{
    MakeBenchPicture(image, width, height);
    std::mt19937 rng(7);
    for (int i = 0; i < width * height / 12000; ++i) {
        const int w = 8 + int(rng() % 160), h = 8 + int(rng() % 160);
        const int x0 = int(rng() % unsigned(width - w)), y0 = int(rng() % unsigned(height - h));
        const CPixel16 c{uint16_t(rng()), uint16_t(rng()), uint16_t(rng()), 60000};
        for (int y = y0; y < y0 + h; ++y)
            std::fill_n(image.GetRow(unsigned(y)) + x0, w, c);
    }
}

double PsnrColour(const CQuorinImage16& a, const cv::Mat& b)
{
    if (int(a.m_nWidth) != b.cols || int(a.m_nHeight) != b.rows)
        return 0;
    return BenchPsnr(reinterpret_cast<const uint16_t*>(a.GetBuffer()), b.ptr<uint16_t>(0),
                     size_t(a.m_nTotalPixel), 4, 3);
}

void Row(const char* name, double ours, const char* peer, double theirs, double psnr)
{
    std::printf("%-30s %10.1f   %-28s %10.1f %7.2f %8.1f\n", name, ours * 1000, peer, theirs * 1000, ours / theirs,
                psnr);
}

template <class Algorithm>
bool RunAlgorithm(Algorithm& algorithm, CQuorinImage16& src, CQuorinImage16& dst, void* param)
{
    algorithm.m_pSrcImage = &src;
    algorithm.m_pDstImage = &dst;
    algorithm.m_pParam = param;
    return algorithm.DoAlgorithm();
}

void Rotation(CQuorinImage16& src, CQuorinImage16& dst, const cv::Mat& cvSrc)
{
    const double angle = 0.3;
    ROTATE_PARAM param;
    param.dAngle = angle;
    const double ours = BestSeconds([&] {
        CRotate rotate;
        RunAlgorithm(rotate, src, dst, &param);
    });
    // Destination pixel (x, y) reads the source where CRotate reads it.
    const double s = std::sin(angle), c = std::cos(angle);
    const double dcx = dst.m_nWidth / 2, dcy = dst.m_nHeight / 2, scx = kWidth >> 1, scy = kHeight >> 1;
    const cv::Mat M = (cv::Mat_<double>(2, 3) << c, s, scx - c * dcx - s * dcy, -s, c, scy + s * dcx - c * dcy);
    cv::Mat out;
    const double theirs = BestSeconds([&] {
        cv::warpAffine(cvSrc, out, M, cv::Size(int(dst.m_nWidth), int(dst.m_nHeight)),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    });
    Row("rotation 0.3 rad", ours, "warpAffine", theirs, PsnrColour(dst, out));
}

void Barrel(CQuorinImage16& src, CQuorinImage16& dst, const cv::Mat& cvSrc)
{
    const double k = 0.3;
    BARREL_PARAM param;
    param.dStrength = k;
    const double ours = BestSeconds([&] {
        CBarrelDistort barrel;
        RunAlgorithm(barrel, src, dst, &param);
    });
    cv::Mat mapX(kHeight, kWidth, CV_32FC1), mapY(kHeight, kWidth, CV_32FC1);
    const double build = BestSeconds([&] {
        const double D = std::hypot(kWidth, kHeight);
        cv::parallel_for_(cv::Range(0, kHeight), [&](const cv::Range& r) {
            for (int y = r.start; y < r.end; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const double u = (x - kWidth / 2.0) / D, w = (y - kHeight / 2.0) / D;
                    const double scale = (1 + k * (u * u + w * w)) * (1 - k / 5);
                    mapX.at<float>(y, x) = float(kWidth / 2.0 + u * D * scale);
                    mapY.at<float>(y, x) = float(kHeight / 2.0 + w * D * scale);
                }
        });
    });
    cv::Mat out;
    const double theirs = BestSeconds([&] {
        cv::remap(cvSrc, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    });
    Row("barrel correction k 0.3", ours, "remap (maps built apart)", theirs, PsnrColour(dst, out));
    std::printf("%-30s %10s   %-28s %10.1f\n", "", "", "  building the two maps", build * 1000);
}

void Shape(CQuorinImage16& src, CQuorinImage16& dst, const cv::Mat& cvSrc)
{
    const cv::Point2f quad[4] = {{600, 0}, {5400, 200}, {0, kHeight - 1}, {kWidth - 1, 3800}};
    SHAPETRANSFORM_PARAM param;
    for (int i = 0; i < 4; ++i)
        param.rgCorners[i] = SHAPE_POINT{int32_t(quad[i].x), int32_t(quad[i].y)};
    param.nWidth = kWidth;
    param.nHeight = kHeight;
    const double ours = BestSeconds([&] {
        CShapeTransform shape;
        RunAlgorithm(shape, src, dst, &param);
    });
    const cv::Point2f corners[4] = {{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}};
    const cv::Mat H = cv::getPerspectiveTransform(corners, quad);
    cv::Mat out;
    const double theirs = BestSeconds([&] {
        cv::warpPerspective(cvSrc, out, H, cv::Size(kWidth, kHeight), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                            cv::Scalar::all(0));
    });
    Row("shape transform", ours, "warpPerspective", theirs, PsnrColour(dst, out));
}

void LensBlur(CQuorinImage16& src, CQuorinImage16& dst, const cv::Mat& cvSrc)
{
    CChannel8 disc;
    disc.Create(CLensBlur::kApertureSide, CLensBlur::kApertureSide);
    for (int y = 0; y < CLensBlur::kApertureSide; ++y)
        for (int x = 0; x < CLensBlur::kApertureSide; ++x)
            disc.GetRow(unsigned(y))[x] = std::hypot(x - 63.5, y - 63.5) < 62 ? 255 : 0;
    for (int diameter : {64, 128}) {
        LENSBLUR_PARAM param;
        param.pAperture = &disc;
        param.dRadius = diameter / 2;
        const double ours = BestSeconds([&] {
            CLensBlur blur;
            RunAlgorithm(blur, src, dst, &param);
        });
        // The kernel the run used, as OpenCV's weights.
        CLensBlur kernels;
        kernels.m_param = param;
        kernels.PrepareMask();
        const int off = (CLensBlur::kApertureSide - diameter) / 2;
        cv::Mat kernel(diameter, diameter, CV_32FC1);
        for (int y = 0; y < diameter; ++y)
            for (int x = 0; x < diameter; ++x)
                kernel.at<float>(y, x) = kernels.m_Kernels.GetRow(unsigned(off + y))[off + x];
        kernel /= cv::sum(kernel)[0];
        cv::Mat out;
        const double theirs = BestSeconds([&] { cv::filter2D(cvSrc, out, -1, kernel); });
        char name[64];
        std::snprintf(name, sizeof name, "lens blur diameter %d", diameter);
        Row(name, ours, "filter2D, same disc", theirs, PsnrColour(dst, out));
    }
}

// PSNR of the blue, green and red sRGB codes of a 16-bit picture against
// codes (CV_8UC3), leaving out a margin.
double CodePsnr(const CQuorinImage16& img, const cv::Mat& codes, int margin)
{
    double sum = 0;
    size_t n = 0;
    for (int y = margin; y < codes.rows - margin; ++y) {
        const CPixel16* p = img.GetRow(unsigned(y));
        const uint8_t* q = codes.ptr<uint8_t>(y);
        for (int x = margin; x < codes.cols - margin; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = double(g_sRGBTab[reinterpret_cast<const uint16_t*>(p + x)[c]]) - q[3 * x + c];
                sum += d * d;
                ++n;
            }
    }
    return 10 * std::log10(255.0 * 255.0 / std::max(sum / double(n), 1e-12));
}

double CodePsnr(const cv::Mat& a, const cv::Mat& codes, int margin)
{
    const cv::Rect inner(margin, margin, codes.cols - 2 * margin, codes.rows - 2 * margin);
    return cv::PSNR(a(inner), codes(inner));
}

void ShakeDeblur(const CQuorinImage16& src)
{
    // The scene as sRGB codes, and the same blurred by the kernel.
    cv::Mat codes(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const CPixel16& p = src.GetRow(unsigned(y))[x];
            codes.at<cv::Vec3b>(y, x) = cv::Vec3b(g_sRGBTab[p.b], g_sRGBTab[p.g], g_sRGBTab[p.r]);
        }
    const int length = 11;
    std::vector<double> kernel(CAntiShakeBlur::kKernelSide * CAntiShakeBlur::kKernelSide, 0.0);
    cv::Mat cvKernel = cv::Mat::zeros(length, length, CV_32FC1);
    for (int i = 0; i < length; ++i) {
        kernel[size_t(24 - length / 2 + i) * CAntiShakeBlur::kKernelSide + size_t(24 - length / 2 + i)] = 1.0 / length;
        cvKernel.at<float>(i, i) = 1.0f / length;
    }
    cv::Mat blurredCodes;
    cv::filter2D(codes, blurredCodes, -1, cvKernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    CQuorinImage16 blurred, dst;
    blurred.Create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const cv::Vec3b c = blurredCodes.at<cv::Vec3b>(y, x);
            blurred.GetRow(unsigned(y))[x] = CPixel16{g_sRGB[c[0]], g_sRGB[c[1]], g_sRGB[c[2]], 65535};
        }

    CAntiShakeBlur shake;
    shake.m_bLumaOnly = 0;
    shake.m_pSrcImage = &blurred;
    shake.m_pDstImage = &dst;
    shake.SetKernel(kernel);
    const double ours = BestSeconds([&] { shake.SharpenImage(); });

    // Wiener: F conj(H) / (|H|^2 + nsr), per channel, over the whole picture.
    const double nsr = 0.01;
    cv::Mat wiener;
    const double theirs = BestSeconds([&] {
        const int dw = cv::getOptimalDFTSize(kWidth), dh = cv::getOptimalDFTSize(kHeight);
        cv::Mat H = cv::Mat::zeros(dh, dw, CV_32FC1);
        for (int i = 0; i < length; ++i)
            H.at<float>((i - length / 2 + dh) % dh, (i - length / 2 + dw) % dw) = 1.0f / length;
        cv::dft(H, H, cv::DFT_COMPLEX_OUTPUT);
        cv::Mat planes[2];
        cv::split(H, planes);
        cv::Mat power = planes[0].mul(planes[0]) + planes[1].mul(planes[1]) + nsr;
        cv::Mat filter;
        cv::merge(std::vector<cv::Mat>{planes[0] / power, -planes[1] / power}, filter);
        std::vector<cv::Mat> channels;
        cv::split(blurredCodes, channels);
        for (cv::Mat& c : channels) {
            cv::Mat f;
            c.convertTo(f, CV_32F);
            cv::copyMakeBorder(f, f, 0, dh - kHeight, 0, dw - kWidth, cv::BORDER_REPLICATE);
            cv::dft(f, f, cv::DFT_COMPLEX_OUTPUT);
            cv::mulSpectrums(f, filter, f, 0);
            cv::idft(f, f, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
            f(cv::Rect(0, 0, kWidth, kHeight)).convertTo(c, CV_8U);
        }
        cv::merge(channels, wiener);
    });
    std::printf("%-30s %10.1f   %-28s %10.1f %7.2f\n", "shake deblur, kernel given", ours * 1000, "Wiener through dft",
                theirs * 1000, ours / theirs);
    std::printf("  PSNR of the codes: blurred %.1f dB, ours %.1f dB, Wiener %.1f dB\n",
                CodePsnr(blurred, codes, 32), CodePsnr(dst, codes, 32), CodePsnr(wiener, codes, 32));
}

void ContentAware()
{
    CQuorinImage16 src, dst;
    MakePicture(src, kCasWidth, kCasHeight);
    CONTENTSCALE_PARAM param;
    param.nWidth = kCasWidth * 3 / 4;
    param.nHeight = kCasHeight;
    for (bool incremental : {true, false}) {
        CContentAwareScale cas;
        cas.m_bIncremental = incremental;
        const double analyse = BestSeconds([&] {
            cas.Free();
            RunAlgorithm(cas, src, dst, &param);
        });
        const double scale = BestSeconds([&] { RunAlgorithm(cas, src, dst, &param); });
        std::printf("%-30s %10.1f   %s\n",
                    incremental ? "content-aware to 75 % width" : "  sums rebuilt for every seam", analyse * 1000,
                    "ms: analysis of 530 seams and scaling");
        if (incremental)
            std::printf("%-30s %10.1f   %s\n", "  scaling again from the maps", scale * 1000,
                        "ms (checks the source's gray map first)");
    }
}

} // namespace

int main()
{
    BenchEngine bench;
    const int threads = bench.Threads();
    cv::setNumThreads(threads);

    CQuorinImage16 src, dst;
    MakePicture(src, kWidth, kHeight);
    const cv::Mat cvSrc(kHeight, kWidth, CV_16UC4, src.GetBuffer());

    std::printf("Geometry and lens, %dx%d 16-bit RGBA, %d threads, best of %d (once above %.0f s)\n", kWidth,
                kHeight, threads, kBenchRepeats, kBenchSlowSeconds);
    std::printf("%-30s %10s   %-28s %10s %7s %8s\n", "", "ours ms", "OpenCV", "ms", "ratio", "PSNR dB");
    Rotation(src, dst, cvSrc);
    Barrel(src, dst, cvSrc);
    Shape(src, dst, cvSrc);
    LensBlur(src, dst, cvSrc);
    ShakeDeblur(src);
    std::printf("ratio = our time / OpenCV's time (below 1: ours is faster)\n\n");
    ContentAware();
    return 0;
}
