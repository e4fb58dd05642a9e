// The tone and colour algorithms on a 24-megapixel 16-bit RGBA image through
// the algorithm engine, in megapixels per second, with OpenCV beside them
// where it does the same job on the same pixel count and thread count:
// cv::LUT for the curves (OpenCV's table lookup takes 8-bit images only, so
// it maps an 8-bit copy), cv::transform for the channel mixer, a cvtColor
// round trip through YCrCb for the luma mix, and xphoto's grey-world white
// balance (on the 16-bit colour channels without alpha).
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/xphoto.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "BenchEngine.h"
#include "BenchPicture.h"
#include "AutoLevel.h"
#include "BrightnessContrast.h"
#include "ColorAdjust.h"
#include "ColorContrast.h"
#include "ColorMixer.h"
#include "Curve.h"
#include "EnhanceDynamic.h"
#include "FilmAdjust.h"
#include "HSBCurve.h"
#include "QuorinImage16.h"
#include "SpotMetering.h"
#include "Threshold.h"
#include "ToneMaker.h"
#include "Visual.h"
#include "WhiteBalance.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// Makes the closure that BestSeconds times for one engine algorithm. Each run builds a fresh
// algorithm object, so construction is part of the time and no object state carries over between
// runs. Images and parameters are held by reference and address, so they must outlive the closure,
// and values set before a run are the ones it sees. The parameter is untyped: nothing checks that
// it is the block this Algorithm expects.
template <class Algorithm>
std::function<void()> Queued(CQuorinImage16& src, CQuorinImage16& dst, const void* param)
{
    return [&src, &dst, param] {
        Algorithm algorithm;
        algorithm.m_pSrcImage = &src;
        algorithm.m_pDstImage = &dst;
        algorithm.m_pParam = const_cast<void*>(param);
        // A failed run adds a line to the output and goes on; its table row is still printed.
        if (!algorithm.DoAlgorithm())
            std::printf("  (run failed)\n");
    };
}

void Row(const char* name, double ours, const char* peer = nullptr, double theirs = 0)
{
    std::printf("%-34s %9.1f %9.1f", name, ours * 1000, kMegapixels / ours);
    if (peer)
        std::printf("   %-26s %9.1f %9.1f %7.2f", peer, theirs * 1000, kMegapixels / theirs, ours / theirs);
    std::printf("\n");
}

} // namespace

int main()
{
    BenchEngine bench;
    const int threads = bench.Threads();
    // Gives OpenCV the engine's thread count, so that the ratios compare equal parallelism.
    cv::setNumThreads(threads);

    CQuorinImage16 src, dst;
    MakeBenchPicture(src, kWidth, kHeight);
    dst.Create(kWidth, kHeight);

    // The peers' images: the same pixels as OpenCV matrices.
    cv::Mat cvSrc(kHeight, kWidth, CV_16UC4, src.GetBuffer());
    // cvSrc only wraps the pixels of src, which must therefore stay allocated and unchanged in
    // size. The matrices here own their memory, and OpenCV reallocates cvDst whenever a peer
    // writes another pixel type into it.
    cv::Mat cvDst, cv8, cvBgr, cvYcc, cvLuma;
    // 65535 / 257 is exactly 255, so full white stays full white in the 8-bit copy.
    cvSrc.convertTo(cv8, CV_8U, 1.0 / 257);
    cv::cvtColor(cvSrc, cvBgr, cv::COLOR_BGRA2BGR);

    // Three tables of 65536 entries lie end to end. The high bits of i select the table and with
    // it the exponent 0.8, 0.9 or 1.0; the low 16 bits are the input sample. The base stays within
    // 0 to 1, so the results fit 16 bits.
    std::vector<uint16_t> tables(3 * 65536);
    for (size_t i = 0; i < tables.size(); ++i)
        tables[i] = uint16_t(std::pow((i & 0xffff) / 65535.0, 0.8 + 0.1 * double(i >> 16)) * 65535);
    cv::Mat lut8(1, 256, CV_8U);
    // Samples the first table at the 16-bit equivalent of each 8-bit level: level 128 reads entry
    // 32896, which holds about 37758, and the shift leaves 147. Having one channel, the table is
    // applied by cv::LUT to all four channels of cv8.
    for (int i = 0; i < 256; ++i)
        lut8.at<uint8_t>(i) = uint8_t(tables[size_t(i) * 257] >> 8);
    // Same end-to-end layout as the curve tables: the first swings by 2000 around 32768 over
    // slightly more than one sine period, the other two are constant.
    std::vector<uint16_t> hsb(3 * 65536);
    for (int i = 0; i < 65536; ++i) {
        hsb[size_t(i)] = uint16_t(32768 + 2000 * std::sin(i * 1e-4));
        hsb[65536 + size_t(i)] = uint16_t(40000);
        hsb[2 * 65536 + size_t(i)] = uint16_t(30000);
    }

    std::printf("Tone and colour algorithms, %dx%d 16-bit RGBA (%.0f MP), %d threads, best of %d (once above %.0f s)\n",
                kWidth, kHeight, kMegapixels, threads, kBenchRepeats, kBenchSlowSeconds);
    // The column widths repeat those in Row and have to change together with them.
    std::printf("%-34s %9s %9s   %-26s %9s %9s %7s\n", "algorithm", "ms", "MP/s", "peer", "ms", "MP/s", "ratio");

    CAutoLevel levels;
    Row("automatic levels", BestSeconds([&] { levels.AutoLevel(&src, &dst, 2.0); }));
    Row("automatic contrast (16-bit)", BestSeconds([&] { levels.AutoContrast16(&src, &dst, 2); }));

    // The fourth member, which is alpha in an image pixel, carries the mode here.
    const CPixel16 autoWb{0, 0, 0, CWhiteBalance::WB_MODE_AUTO};
    const CPixel16 givenWb{30000, 32000, 36000, CWhiteBalance::WB_MODE_GIVEN};
    auto grayWorld = cv::xphoto::createGrayworldWB();
    Row("white balance, automatic", BestSeconds(Queued<CWhiteBalance>(src, dst, &autoWb)), "xphoto grey-world (BGR)",
        BestSeconds([&] { grayWorld->balanceWhite(cvBgr, cvDst); }));
    Row("white balance, given colour", BestSeconds(Queued<CWhiteBalance>(src, dst, &givenWb)));
    const CPixel16 spot{9000, 12000, 15000, 1};
    Row("spot metering", BestSeconds(Queued<CSpotMetering>(src, dst, &spot)));

    CURVE_PARAM curve;
    curve.pTables = tables.data();
    curve.nCount = int32_t(tables.size());
    curve.nMode = CURVE_PARAM::MODE_RGB;
    Row("tone curve, one table", BestSeconds(Queued<CCurve>(src, dst, &curve)), "cv::LUT (8-bit copy)",
        BestSeconds([&] { cv::LUT(cv8, lut8, cvDst); }));
    // Only the mode changes; the closure keeps the address of curve, and the previous row has
    // finished its runs before this assignment.
    curve.nMode = CURVE_PARAM::MODE_RED;
    Row("tone curve, three tables", BestSeconds(Queued<CCurve>(src, dst, &curve)));
    curve.nMode = CURVE_PARAM::MODE_LUMA;
    Row("tone curve on the luma", BestSeconds(Queued<CCurve>(src, dst, &curve)));
    // The bare array goes in without a count, unlike the curve parameters.
    Row("hue/saturation/lightness curves", BestSeconds(Queued<CHSBCurve>(src, dst, hsb.data())));

    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 20;
    bc.nContrast = 30;
    Row("brightness and contrast", BestSeconds(Queued<CBrightnessContrast>(src, dst, &bc)));

    COLOR_MIXER_PARAM mixer;
    // Percentages of red, green and blue, then a constant in percent of full scale. Red's 80, 30,
    // -10, 2 becomes the third matrix row below, in reverse colour order: -0.10, 0.30, 0.80, with
    // 0.02 * 65535 added.
    const int32_t red[4] = {80, 30, -10, 2}, green[4] = {10, 90, 0, 0}, blue[4] = {0, 20, 80, -1};
    std::copy(red, red + 4, mixer.rgRed);
    std::copy(green, green + 4, mixer.rgGreen);
    std::copy(blue, blue + 4, mixer.rgBlue);
    // OpenCV's rows are blue, green, red, alpha of the output, columns the
    // input samples and the constant.
    const float coefficients[20] = {0.80f,  0.20f, 0.00f, 0, -0.01f * 65535,  //
                                    0.00f,  0.90f, 0.10f, 0, 0,               //
                                    -0.10f, 0.30f, 0.80f, 0, 0.02f * 65535,  //
                                    0,      0,     0,     1, 0};
    const cv::Matx<float, 4, 5> m(coefficients);
    Row("channel mixer", BestSeconds(Queued<CColorMixer>(src, dst, &mixer)), "cv::transform",
        BestSeconds([&] { cv::transform(cvSrc, cvDst, m); }));
    mixer.nLumaMode = 1;
    // A single row yields a single channel, which can stand in for the Y plane.
    const cv::Matx<float, 1, 3> lumaRow(0.10f, 0.60f, 0.30f);
    Row("channel mixer, luma only", BestSeconds(Queued<CColorMixer>(src, dst, &mixer)), "cvtColor YCrCb round trip",
        BestSeconds([&] {
            cv::cvtColor(cvBgr, cvYcc, cv::COLOR_BGR2YCrCb);
            cv::transform(cvBgr, cvLuma, lumaRow);
            cv::Mat planes[3];
            cv::split(cvYcc, planes);
            // Shares the buffer of cvLuma without copying pixels; the Cr and Cb planes stay as
            // split.
            planes[0] = cvLuma;
            cv::merge(planes, 3, cvYcc);
            cv::cvtColor(cvYcc, cvDst, cv::COLOR_YCrCb2BGR);
        }));

    COLOR_ADJUST_PARAM adjust;
    adjust.nHue = 15;
    adjust.nSaturation = 30;
    adjust.nLightness = -10;
    Row("hue, saturation, lightness", BestSeconds(Queued<CColorAdjust>(src, dst, &adjust)));
    // Hue, saturation and lightness keep their values from the row before, so the two rows differ
    // by the range alone.
    adjust.nHueRange = 1;
    const int32_t range[4] = {5000, 15000, 30000, 45000};
    std::copy(range, range + 4, adjust.rgRange);
    Row("  ... in a hue range", BestSeconds(Queued<CColorAdjust>(src, dst, &adjust)));
    // Clears the range and the earlier amounts, which would otherwise carry over into the colour
    // balance.
    adjust = COLOR_ADJUST_PARAM();
    adjust.nMode = 1;
    adjust.nRed = 20;
    adjust.nBlue = -15;
    Row("colour balance", BestSeconds(Queued<CColorAdjust>(src, dst, &adjust)));
    COLOR_CONTRAST_PARAM colourContrast;
    colourContrast.nAmount = 150;
    Row("local colour contrast", BestSeconds(Queued<CColorContrast>(src, dst, &colourContrast)));

    // The parameters are built anew for each method with equal amounts, so only the method differs
    // between these rows.
    for (int method = 0; method < 3; ++method) {
        ENHANCE_DYNAMIC_PARAM dynamic;
        dynamic.nMethod = method;
        dynamic.nShadows = 50;
        dynamic.nHighlights = 50;
        dynamic.nFeather = 10;
        dynamic.nContrast = 50;
        static const char* names[] = {"dynamic range, curve", "dynamic range, blending", "dynamic range, single HDR"};
        Row(names[method], BestSeconds(Queued<CEnhanceDynamic>(src, dst, &dynamic)));
    }

    FILM_ADJUST_PARAM film;
    film.nExposure = 3;
    film.nContrast = -20;
    film.nTemperature = 600;
    film.nSaturation = 25;
    film.nGrain = 40;
    film.nSharpness = 35;
    Row("film look (all but the lift)", BestSeconds(Queued<CAFilmAdjust>(src, dst, &film)));
    // The two film rows differ only in contrast, -20 without the lift and 15 with it.
    film.nContrast = 15;
    Row("film look with the lift", BestSeconds(Queued<CAFilmAdjust>(src, dst, &film)));

    TONE_MAKER_PARAM tone;
    tone.nGreyMix = 70;
    tone.nAmount = 40;
    tone.clrShadow = CPixel16{20000, 15000, 9000, 65535};
    Row("toning", BestSeconds(Queued<CToneMaker>(src, dst, &tone)));
    VISUAL_PARAM visual;
    visual.nContrast = 1;
    visual.nBrightness = -1;
    visual.nRed = 1;
    Row("variations", BestSeconds(Queued<CVisual>(src, dst, &visual)));

    static const char* methods[] = {"black and white, fixed", "black and white, adaptive",
                                    "black and white, diffusion", "black and white, halftone"};
    // The method number also indexes the labels, so both lists must keep the same order.
    for (int method : {0, 1, 2, 3}) {
        THRESHOLD_PARAM threshold;
        threshold.nMethod = method;
        threshold.nSoftness = 10;
        Row(methods[method], BestSeconds(Queued<CThreshold>(src, dst, &threshold)));
    }

    std::printf("ratio = engine time / peer time (below 1: the engine is faster)\n");
    return 0;
}
