// Matting quality and speed against a synthetic ground truth, beside OpenCV's
// alphamat (information-flow matting) on the same pictures and trimaps.
//
// The benchmark draws its own pictures: foregrounds with a known alpha
// (anti-aliased hard shapes, thin hair-like strokes with fractional alpha,
// semi-transparent regions) composited over flat, textured, similar-coloured
// and green backdrops, with light noise and a JPEG round trip. The marks come
// from the alpha: the inner region is the eroded opaque object, the outer
// region the dilated object, the band between them is unknown.
//
// Every method runs in a forked child process so that its peak memory can be
// measured on its own: the child prepares its inputs, resets the kernel's
// resident-set high-water mark (/proc/self/clear_refs, value 5), runs the
// method and reports VmHWM minus the resident size at the reset. Times are
// wall-clock times of the method call alone.
//
// Usage: MattingBench [--no-peer] [--helpers N] [megapixel sizes...]
// (default: 1 6 24 megapixels, the engine's helper count: one per processor;
// --helpers 0 runs our methods on the calling thread alone).

#include <opencv2/core.hpp>
// alphamat.hpp does not include the core header it needs.
#include <opencv2/alphamat.hpp>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>
#include <wx/init.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "AlgorithmThread.h"
#include "Channel8.h"
#include "Chromakey.h"
#include "ColorSpace.h"
#include "HelpPool.h"
#include "InOutMatting.h"
#include "LaplacianOptimizeV2.h"
#include "StrokeGrow.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

constexpr int kPeerTimeLimitSeconds = 300;
// The machine is shared: the peer's address space is capped, and a picture
// that needs more is skipped.
constexpr rlim_t kPeerMemoryLimit = rlim_t(12) << 30;

// ---------------------------------------------------------------- pictures

struct Rgb {
    float r, g, b;
};

// One test picture: the 8-bit RGB photo after noise and the JPEG round trip,
// its true alpha, and the trimap derived from the alpha.
struct Sample {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;      // row-major RGB triples
    cv::Mat alpha;                 // CV_32F, 0..1, the truth
    cv::Mat trimap;                // CV_8U: 0 outside, 128 band, 255 inner
    cv::Mat band;                  // CV_8U: 255 on the unknown band
    cv::Mat gradTruth;             // CV_32F gradient magnitude of the truth
    long bandPixels = 0;
};

enum class Foreground { Shapes, Hair, Glass };
enum class Backdrop { Flat, Textured, Similar, Green };

struct Scene {
    const char* name;
    Foreground fg;
    Backdrop bg;
    bool chroma;  // also run the chroma key
};

const Scene kScenes[] = {
    {"shapes/flat", Foreground::Shapes, Backdrop::Flat, false},
    {"hair/textured", Foreground::Hair, Backdrop::Textured, false},
    {"glass/similar", Foreground::Glass, Backdrop::Similar, false},
    {"hair/green", Foreground::Hair, Backdrop::Green, true},
};

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Smooth value noise on a lattice of `cell` pixels, -1..1.
class ValueNoise {
public:
    ValueNoise(uint32_t seed, int cells) : m_n(cells + 2), m_v(size_t(m_n) * m_n)
    {
        std::mt19937 rng(seed);
        for (float& v : m_v)
            v = float(rng()) / 2147483648.0f - 1.0f;
    }
    float At(float u, float v) const  // u, v in lattice units
    {
        const int x = int(u), y = int(v);
        const float fx = u - x, fy = v - y;
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        auto c = [&](int i, int j) { return m_v[size_t(std::min(j, m_n - 1)) * m_n + std::min(i, m_n - 1)]; };
        const float a = c(x, y) + sx * (c(x + 1, y) - c(x, y));
        const float b = c(x, y + 1) + sx * (c(x + 1, y + 1) - c(x, y + 1));
        return a + sy * (b - a);
    }

private:
    int m_n;
    std::vector<float> m_v;
};

float DiscCoverage(float px, float py, float cx, float cy, float r)
{
    return Clamp01(r - std::hypot(px - cx, py - cy) + 0.5f);
}

float BoxCoverage(float px, float py, float cx, float cy, float hw, float hh, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = px - cx, dy = py - cy;
    const float u = std::fabs(c * dx + s * dy) - hw, v = std::fabs(-s * dx + c * dy) - hh;
    const float outside = std::hypot(std::max(u, 0.0f), std::max(v, 0.0f));
    const float inside = std::min(std::max(u, v), 0.0f);
    return Clamp01(0.5f - (outside + inside));
}

// Thin strokes: quadratic curves leaving the head outline, each with its own
// width (around one pixel) and opacity, so the alpha is fractional.
void DrawStrokes(cv::Mat& alpha, float scale, float cx, float cy, float radius, uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return a + (b - a) * (float(rng()) / 4294967296.0f); };
    const int w = alpha.cols, h = alpha.rows;
    for (int s = 0; s < count; ++s) {
        const float a0 = uni(-3.3f, 0.2f);  // mostly the upper half
        const float len = radius * uni(0.35f, 0.9f);
        const float width = uni(0.45f, 1.6f) * scale;
        const float opacity = uni(0.35f, 1.0f);
        const float x0 = cx + std::cos(a0) * radius * 0.92f, y0 = cy + std::sin(a0) * radius * 0.92f;
        const float bend = uni(-0.6f, 0.6f);
        const float x2 = x0 + std::cos(a0 + bend) * len, y2 = y0 + std::sin(a0 + bend) * len;
        const float x1 = (x0 + x2) / 2 + std::cos(a0 + 1.57f) * len * bend * 0.5f;
        const float y1 = (y0 + y2) / 2 + std::sin(a0 + 1.57f) * len * bend * 0.5f;
        const int steps = int(len * 2) + 2;
        const float reach = width / 2 + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / steps, m = 1 - t;
            const float px = m * m * x0 + 2 * m * t * x1 + t * t * x2;
            const float py = m * m * y0 + 2 * m * t * y1 + t * t * y2;
            const float taper = 1 - 0.6f * t;
            for (int y = std::max(0, int(py - reach)); y <= std::min(h - 1, int(py + reach)); ++y) {
                float* row = alpha.ptr<float>(y);
                for (int x = std::max(0, int(px - reach)); x <= std::min(w - 1, int(px + reach)); ++x) {
                    const float d = std::hypot(x + 0.5f - px, y + 0.5f - py);
                    const float cov = Clamp01(width * taper / 2 + 0.5f - d) * opacity;
                    row[x] = std::max(row[x], cov);
                }
            }
        }
    }
}

cv::Mat MakeAlpha(Foreground kind, int w, int h, float scale)
{
    cv::Mat alpha(h, w, CV_32F, cv::Scalar(0));
    const float cx = w * 0.5f, cy = h * 0.55f;
    switch (kind) {
    case Foreground::Shapes:
        for (int y = 0; y < h; ++y) {
            float* row = alpha.ptr<float>(y);
            for (int x = 0; x < w; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float a = DiscCoverage(px, py, w * 0.32f, h * 0.45f, h * 0.22f);
                a = std::max(a, BoxCoverage(px, py, w * 0.62f, h * 0.55f, w * 0.16f, h * 0.12f, 0.35f));
                a = std::max(a, BoxCoverage(px, py, w * 0.45f, h * 0.78f, w * 0.2f, h * 0.035f, -0.2f));
                a = std::max(a, DiscCoverage(px, py, w * 0.72f, h * 0.28f, h * 0.09f));
                row[x] = a;
            }
        }
        break;
    case Foreground::Hair: {
        const float r = h * 0.27f;
        for (int y = 0; y < h; ++y) {
            float* row = alpha.ptr<float>(y);
            for (int x = 0; x < w; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // A head and shoulders: an ellipse over a wide rounded box.
                const float e = std::hypot((px - cx) / (r * 0.85f), (py - cy) / r);
                float a = Clamp01((1 - e) * r * 0.85f + 0.5f);
                a = std::max(a, BoxCoverage(px, py, cx, h * 1.02f, w * 0.3f, h * 0.2f, 0));
                row[x] = a;
            }
        }
        DrawStrokes(alpha, scale, cx, cy, r, 7, 420);
        break;
    }
    case Foreground::Glass:
        for (int y = 0; y < h; ++y) {
            float* row = alpha.ptr<float>(y);
            for (int x = 0; x < w; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // An opaque body, a semi-transparent lens beside it and a
                // soft fade (smoke) above.
                float a = BoxCoverage(px, py, w * 0.35f, h * 0.6f, w * 0.12f, h * 0.25f, 0.1f);
                a = std::max(a, 0.45f * DiscCoverage(px, py, w * 0.62f, h * 0.5f, h * 0.2f));
                const float fade = Clamp01(1 - std::hypot(px - w * 0.35f, py - h * 0.3f) / (h * 0.18f));
                a = std::max(a, 0.8f * fade * fade);
                row[x] = a;
            }
        }
        break;
    }
    return alpha;
}

Rgb ForegroundColour(Foreground kind, const ValueNoise& noise, float u, float v)
{
    const float n = noise.At(u, v);
    switch (kind) {
    case Foreground::Shapes:
        return u < 8 ? Rgb{200 + 30 * n, 50 + 20 * n, 45} : Rgb{60, 80 + 25 * n, 200 + 30 * n};
    case Foreground::Hair:
        return Rgb{95 + 30 * n, 62 + 20 * n, 40 + 12 * n};
    case Foreground::Glass:
        return Rgb{150 + 20 * n, 185 + 20 * n, 225 + 15 * n};
    }
    return Rgb{0, 0, 0};
}

Rgb BackdropColour(Backdrop kind, const ValueNoise& coarse, const ValueNoise& fine, float u, float v,
                   float fu, float fv)
{
    switch (kind) {
    case Backdrop::Flat:
        return Rgb{110, 140, 175};
    case Backdrop::Textured: {
        const float n = coarse.At(u, v), f = fine.At(fu, fv);
        const float stripe = 25 * std::sin(fu * 1.7f + 3 * n);
        return Rgb{120 + 60 * n + stripe, 150 + 40 * f, 90 + 50 * f - stripe};
    }
    case Backdrop::Similar: {
        const float n = coarse.At(u, v), f = fine.At(fu, fv);
        return Rgb{140 + 25 * n + 8 * f, 165 + 20 * n, 200 + 12 * f};
    }
    case Backdrop::Green: {
        const float n = coarse.At(u, v);
        return Rgb{40 + 8 * n, 165 + 20 * n + 10 * (v / 16), 70 + 8 * n};
    }
    }
    return Rgb{0, 0, 0};
}

std::vector<uint8_t> JpegRoundTrip(const std::vector<uint8_t>& rgb, int w, int h)
{
    tjhandle enc = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    if (!enc || tjCompress2(enc, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_420, 90, 0) != 0) {
        std::fprintf(stderr, "JPEG compression failed\n");
        std::exit(1);
    }
    tjDestroy(enc);
    std::vector<uint8_t> out(size_t(w) * h * 3);
    tjhandle dec = tjInitDecompress();
    if (!dec || tjDecompress2(dec, jpeg, jpegSize, out.data(), w, 0, h, TJPF_RGB, 0) != 0) {
        std::fprintf(stderr, "JPEG decompression failed\n");
        std::exit(1);
    }
    tjDestroy(dec);
    tjFree(jpeg);
    return out;
}

// Gradient magnitude with first derivatives of a Gaussian of sigma 1.4.
cv::Mat GradientMagnitude(const cv::Mat& alpha)
{
    const double sigma = 1.4;
    const int r = int(std::ceil(3 * sigma));
    cv::Mat g(2 * r + 1, 1, CV_32F), dg(2 * r + 1, 1, CV_32F);
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += std::exp(-i * i / (2 * sigma * sigma));
    for (int i = -r; i <= r; ++i) {
        const double v = std::exp(-i * i / (2 * sigma * sigma)) / sum;
        g.at<float>(i + r) = float(v);
        dg.at<float>(i + r) = float(-i / (sigma * sigma) * v);
    }
    cv::Mat gx, gy, mag;
    cv::sepFilter2D(alpha, gx, CV_32F, dg, g, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::sepFilter2D(alpha, gy, CV_32F, g, dg, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::magnitude(gx, gy, mag);
    return mag;
}

Sample MakeSample(const Scene& scene, int w, int h)
{
    Sample s;
    s.width = w;
    s.height = h;
    const float scale = w / 1224.0f;
    s.alpha = MakeAlpha(scene.fg, w, h, scale);

    const ValueNoise fgNoise(11, 24), coarse(23, 24), fine(31, 160);
    const float cu = 16.0f / w, cv = 16.0f / h * (float(h) / w) * 1.5f;  // lattice units per pixel
    const float fu = 120.0f / w;
    std::mt19937 rng(99);
    std::normal_distribution<float> noise(0.0f, 2.0f);
    s.rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const float* a = s.alpha.ptr<float>(y);
        uint8_t* out = s.rgb.data() + size_t(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            const Rgb f = ForegroundColour(scene.fg, fgNoise, x * cu, y * cu);
            const Rgb b = BackdropColour(scene.bg, coarse, fine, x * cu, y * cv, x * fu, y * fu);
            const float c[3] = {a[x] * f.r + (1 - a[x]) * b.r, a[x] * f.g + (1 - a[x]) * b.g,
                                a[x] * f.b + (1 - a[x]) * b.b};
            for (int k = 0; k < 3; ++k)
                out[3 * x + k] = uint8_t(std::clamp(std::lround(c[k] + noise(rng)), 0L, 255L));
        }
    }
    s.rgb = JpegRoundTrip(s.rgb, w, h);

    // Marks from the truth, with a band that grows with the picture.
    const int r = std::max(3, int(std::lround(6 * scale)));
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1));
    cv::Mat opaque = s.alpha >= 0.999f, object = s.alpha > 0.0f, inner, outer;
    cv::erode(opaque, inner, disc);
    cv::dilate(object, outer, disc);
    s.trimap = cv::Mat(h, w, CV_8U, cv::Scalar(0));
    s.trimap.setTo(128, outer);
    s.trimap.setTo(255, inner);
    s.band = s.trimap == 128;
    s.bandPixels = cv::countNonZero(s.band);
    s.gradTruth = GradientMagnitude(s.alpha);

    return s;
}

// ---------------------------------------------------------------- metrics

struct Figures {
    int status = 0;  // 0 ran, 1 failed, 2 skipped for time, 3 skipped for memory
    double sad = 0, mse = 0, grad = 0, seconds = 0, peakMB = 0;
    int iterations = -1;  // the solver's, where there is one
    bool converged = false;
};

// SAD: sum of |estimate - truth| over the band, alpha 0..1, in thousands.
// MSE: mean of the squared difference over the band, times 1000.
// Grad: sum over the band of the squared difference of the Gaussian-derivative
// gradient magnitudes, in thousands.
void Measure(const Sample& s, const cv::Mat& estimate, Figures& fig)
{
    const cv::Mat grad = GradientMagnitude(estimate);
    double sad = 0, sq = 0, g = 0;
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* band = s.band.ptr<uint8_t>(y);
        const float* e = estimate.ptr<float>(y);
        const float* t = s.alpha.ptr<float>(y);
        const float* ge = grad.ptr<float>(y);
        const float* gt = s.gradTruth.ptr<float>(y);
        for (int x = 0; x < s.width; ++x) {
            if (!band[x])
                continue;
            const double d = double(e[x]) - t[x];
            sad += std::fabs(d);
            sq += d * d;
            const double dg = double(ge[x]) - gt[x];
            g += dg * dg;
        }
    }
    fig.sad = sad / 1000;
    fig.mse = s.bandPixels ? sq / s.bandPixels * 1000 : 0;
    fig.grad = g / 1000;
}

long ReadStatusKB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n + 1);
    return 0;
}

// Resets the resident-set high-water mark and returns the resident size.
long ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return ReadStatusKB("VmRSS");
}

using Clock = std::chrono::steady_clock;

// Runs `method` in a child process; the method prepares, calls ResetPeak,
// runs and fills the figures. A child running longer than `limit` seconds
// is killed and reported as skipped.
Figures RunInChild(const std::function<void(Figures&)>& method, int limit)
{
    int fds[2];
    if (pipe(fds) != 0)
        return Figures{1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures fig;
        method(fig);
        if (write(fds[1], &fig, sizeof fig) != ssize_t(sizeof fig))
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return Figures{1};
    }
    const auto start = Clock::now();
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, limit > 0 ? WNOHANG : 0);
        if (done == pid)
            break;
        if (limit > 0 && Clock::now() - start > std::chrono::seconds(limit)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(fds[0]);
            return Figures{2};
        }
        usleep(200000);
    }
    Figures fig{1};
    if (read(fds[0], &fig, sizeof fig) != ssize_t(sizeof fig))
        fig.status = 1;
    close(fds[0]);
    return fig;
}

// ---------------------------------------------------------------- methods

// Runs one of our calls between the reset of the resident-set high-water
// mark and its reading; a failed call marks the figures failed.
bool TimedCall(Figures& fig, const std::function<bool()>& call)
{
    const long base = ResetPeak();
    const auto t0 = Clock::now();
    const bool ok = call();
    fig.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    fig.peakMB = (ReadStatusKB("VmHWM") - base) / 1024.0;
    if (!ok)
        fig.status = 1;
    return ok;
}


void RunPeer(const Sample& s, Figures& fig)
{
    const rlimit cap{kPeerMemoryLimit, kPeerMemoryLimit};
    setrlimit(RLIMIT_AS, &cap);
    cv::setNumThreads(-1);
    cv::Mat bgr(s.height, s.width, CV_8UC3);
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* in = s.rgb.data() + size_t(y) * s.width * 3;
        uint8_t* out = bgr.ptr<uint8_t>(y);
        for (int x = 0; x < s.width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    const long base = ResetPeak();
    const auto t0 = Clock::now();
    cv::Mat result;
    try {
        cv::alphamat::infoFlow(bgr, s.trimap, result);
    } catch (const std::bad_alloc&) {
        fig.status = 3;
        return;
    } catch (const cv::Exception& e) {
        fig.status = e.code == cv::Error::StsNoMem ? 3 : 1;
        return;
    }
    fig.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    fig.peakMB = (ReadStatusKB("VmHWM") - base) / 1024.0;
    cv::Mat estimate;
    result.convertTo(estimate, CV_32F, 1.0 / 255);
    Measure(s, estimate, fig);
}

// The photo as the program's 16-bit working image (sRGB codes decoded to
// linear light, as a loaded JPEG is).
bool MakePhoto(const Sample& s, CQuorinImage16& photo)
{
    CQuorinImage8 img8;
    if (!img8.Create(s.width, s.height))
        return false;
    CPixel8* p = img8.GetBuffer();
    for (size_t i = 0; i < size_t(s.width) * s.height; ++i)
        p[i] = CPixel8{s.rgb[3 * i + 2], s.rgb[3 * i + 1], s.rgb[3 * i], 255};
    return photo.Create(s.width, s.height) && CColorSpace::ToARGB16(&img8, &photo, 1);
}

cv::Mat AlphaOf(const CQuorinImage16& img)
{
    cv::Mat a(img.m_nHeight, img.m_nWidth, CV_32F);
    for (unsigned y = 0; y < img.m_nHeight; ++y) {
        const CPixel16* row = img.GetRow(y);
        float* out = a.ptr<float>(y);
        for (unsigned x = 0; x < img.m_nWidth; ++x)
            out[x] = row[x].a / 65535.0f;
    }
    return a;
}

// Helper count asked for on the command line; below 0 the engine's own.
int g_nHelpers = -1;

// The helper threads of the algorithm engine, started in the child (the
// parent forks and so must not hold threads).
void StartEngine()
{
    static wxInitializer wx;  // the engine's threads are the toolkit's
    static CAlgorithmThread thread;
    thread.InitInstance();
    if (g_nHelpers >= 0)
        CHelpPool::Get().SetHelperCount(g_nHelpers);
    g_AThread = &thread;
}

void RunInOut(const Sample& s, Figures& fig)
{
    StartEngine();
    CQuorinImage16 photo, work;
    CChannel8 inner, outer;
    if (!MakePhoto(s, photo) || !work.DuplicateFrom(&photo) || !inner.Create(s.width, s.height) ||
        !outer.Create(s.width, s.height)) {
        fig.status = 1;
        return;
    }
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* t = s.trimap.ptr<uint8_t>(y);
        uint8_t* in = inner.GetRow(y);
        uint8_t* out = outer.GetRow(y);
        for (int x = 0; x < s.width; ++x) {
            in[x] = t[x] == 255 ? 255 : 0;
            out[x] = t[x] != 0 ? 255 : 0;
        }
    }
    INOUT_PARAM param;
    param.nMode = 2;
    param.pInner = &inner;
    param.pOuter = &outer;
    CInOutMatting matting;
    matting.m_pSrcImage = &photo;
    matting.m_pDstImage = &work;
    matting.m_pParam = &param;

    if (!TimedCall(fig, [&] { return matting.DoAlgorithm(); }))
        return;
    Measure(s, AlphaOf(work), fig);
}

void RunChromakey(const Sample& s, Figures& fig)
{
    StartEngine();
    CQuorinImage16 photo, result;
    if (!MakePhoto(s, photo) || !result.Create(s.width, s.height)) {
        fig.status = 1;
        return;
    }
    // Backdrop picks: near the four corners of the photo.
    CHROMAKEY_PARAM param;
    for (int i = 0; i < 4; ++i)
        param.rgSamples[i] = photo.GetRow(i < 2 ? 4 : s.height - 5)[i % 2 ? s.width - 5 : 4];
    param.nSampleCount = 4;
    CChromakey key;
    key.m_pSrcImage = &photo;
    key.m_pDstImage = &result;
    key.m_pParam = &param;

    if (!TimedCall(fig, [&] { return key.DoAlgorithm(); }))
        return;
    Measure(s, AlphaOf(result), fig);
}

// The conjugate-gradient optimiser alone on the trimap: the band is free
// and starts at one half, the rest is fixed at 0 or 1; the Laplacian of the
// shared 3 x 3 windows, a budget of 500 iterations.
void RunOptimizer(const Sample& s, Figures& fig)
{
    StartEngine();
    CQuorinImage16 photo;
    CChannel16 alpha;
    CChannel8 unknown;
    if (!MakePhoto(s, photo) || !alpha.Create(s.width, s.height) || !unknown.Create(s.width, s.height)) {
        fig.status = 1;
        return;
    }
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* t = s.trimap.ptr<uint8_t>(y);
        uint16_t* a = alpha.GetRow(y);
        uint8_t* u = unknown.GetRow(y);
        for (int x = 0; x < s.width; ++x) {
            a[x] = t[x] == 255 ? 65535 : (t[x] == 128 ? 32768 : 0);
            u[x] = t[x] == 128 ? 0 : 255;
        }
    }
    LAPLACIAN_PARAM param;
    param.pRefImage = &photo;
    param.pAlpha = &alpha;
    param.pchUnknown = &unknown;
    param.bSmallWindow = 0;
    param.nPasses = 500;
    CLaplacianOptimizeV2 solver;
    solver.m_pParam = &param;

    if (!TimedCall(fig, [&] { return solver.DoAlgorithm(); }))
        return;
    fig.iterations = solver.GetIterations();
    fig.converged = solver.IsConverged();
    cv::Mat estimate(s.height, s.width, CV_32F);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            estimate.at<float>(y, x) = alpha.GetRow(y)[x] / 65535.0f;
    Measure(s, estimate, fig);
}

// The stroke mode: rough strokes on every 48th row and column (keep where
// the truth is opaque well inside, drop on the background well outside),
// grown into inner and outer regions, then the inside/outside matting. The
// time covers both.
void RunStrokes(const Sample& s, Figures& fig)
{
    StartEngine();
    CQuorinImage16 photo, work;
    auto strokes = std::make_shared<CChannel8>(), inner = std::make_shared<CChannel8>(),
         outer = std::make_shared<CChannel8>();
    if (!MakePhoto(s, photo) || !work.DuplicateFrom(&photo) || !strokes->Create(s.width, s.height)) {
        fig.status = 1;
        return;
    }
    const int r = std::max(8, s.width / 60);
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1));
    cv::Mat keep, drop;
    cv::erode(s.trimap == 255, keep, disc);
    cv::erode(s.trimap == 0, drop, disc);
    const int step = std::max(48, s.width / 40);
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* k = keep.ptr<uint8_t>(y);
        const uint8_t* d = drop.ptr<uint8_t>(y);
        uint8_t* out = strokes->GetRow(y);
        for (int x = 0; x < s.width; ++x) {
            const bool line = y % step < 3 || x % step < 3;
            out[x] = !line ? 0 : (k[x] ? 3 : (d[x] ? 1 : 0));
        }
    }
    INOUT_PARAM param;
    param.nMode = 2;
    param.pInner = inner.get();
    param.pOuter = outer.get();
    CInOutMatting matting;
    matting.m_pSrcImage = &photo;
    matting.m_pDstImage = &work;
    matting.m_pParam = &param;

    CStrokeGrow grow;
    if (!TimedCall(fig, [&] { return grow.GrowStroke(strokes, inner, outer, &photo) && matting.DoAlgorithm(); }))
        return;
    Measure(s, AlphaOf(work), fig);
}

void PrintRow(const char* scene, double mp, long band, const char* method, const Figures& f)
{
    std::printf("%-14s %5.1f %9ld  %-22s", scene, mp, band, method);
    if (f.status == 2)
        std::printf("  skipped (time)\n");
    else if (f.status == 3)
        std::printf("  skipped (memory, over %d GiB)\n", int(kPeerMemoryLimit >> 30));
    else if (f.status == 1)
        std::printf("  failed\n");
    else
        std::printf(" %10.2f %8.3f %10.3f %9.2f %9.1f", f.sad, f.mse, f.grad, f.seconds, f.peakMB);
    if (f.status == 0 && f.iterations >= 0)
        std::printf("  %d it%s", f.iterations, f.converged ? "" : " (budget)");
    if (f.status == 0)
        std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<double> sizes;
    bool withPeer = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-peer") == 0)
            withPeer = false;
        else if (std::strcmp(argv[i], "--helpers") == 0 && i + 1 < argc)
            g_nHelpers = std::clamp(std::atoi(argv[++i]), 0, int(CHelpPool::kMaxHelpers));
        else
            sizes.push_back(std::atof(argv[i]));
    }
    if (sizes.empty())
        sizes = {1, 6, 24};

    // No OpenCV worker threads in the parent: the children are forked from it.
    cv::setNumThreads(0);

    std::printf("Matting on synthetic ground truth; band = unknown pixels of the trimap.\n");
    std::printf("SAD: sum |a - truth| / 1000; MSE: mean squared error x 1000; Grad: gradient error / 1000\n");
    std::printf("(all over the band); time: wall clock of the call; peak: resident-set high-water\n");
    std::printf("mark above the resident size before the call, in a forked child (inputs prepared first).\n");
    std::printf("CG optimiser: the band free, starting at one half; iterations to an RMS residual below 300\n"
                "(budget 500). Strokes: rough keep/drop strokes grown into the regions, then CInOutMatting.\n");
    std::printf("Peer: OpenCV %s alphamat::infoFlow, limit %d s per picture; skipped at a size when its\n"
                "time at the size before, scaled by the pixel ratio, passes the limit.\n\n",
                CV_VERSION, kPeerTimeLimitSeconds);
    if (g_nHelpers >= 0)
        std::printf("Our methods on %d helper threads besides the calling thread.\n\n", g_nHelpers);
    std::printf("%-14s %5s %9s  %-22s %10s %8s %10s %9s %9s\n", "picture", "MP", "band px", "method", "SAD",
                "MSE", "Grad", "time s", "peak MB");

    // Per picture: the peer's last figures and the size they were taken at.
    // Its time grows at least with the pixel count, so a picture is skipped
    // (without waiting out the limit) once its time at the last size, scaled
    // by the pixel ratio, passes the limit; and after any skip.
    const size_t sceneCount = sizeof kScenes / sizeof kScenes[0];
    std::vector<Figures> lastPeer(sceneCount);
    std::vector<double> lastMp(sceneCount, 0);
    for (double mp : sizes) {
        const int w = int(std::lround(std::sqrt(mp * 1e6 * 1.5)));
        const int h = int(std::lround(w / 1.5));
        for (size_t k = 0; k < sceneCount; ++k) {
            const Scene& scene = kScenes[k];
            const Sample s = MakeSample(scene, w, h);
            const double realMp = double(w) * h / 1e6;
            PrintRow(scene.name, realMp, s.bandPixels, "ours CInOutMatting",
                     RunInChild([&](Figures& f) { RunInOut(s, f); }, 0));
            PrintRow(scene.name, realMp, s.bandPixels, "ours CG optimiser",
                     RunInChild([&](Figures& f) { RunOptimizer(s, f); }, 0));
            PrintRow(scene.name, realMp, s.bandPixels, "ours strokes+InOut",
                     RunInChild([&](Figures& f) { RunStrokes(s, f); }, 0));
            if (scene.chroma)
                PrintRow(scene.name, realMp, s.bandPixels, "ours CChromakey",
                         RunInChild([&](Figures& f) { RunChromakey(s, f); }, 0));
            if (!withPeer)
                continue;
            Figures peer{lastPeer[k].status};
            if (peer.status == 0 && lastMp[k] > 0 &&
                lastPeer[k].seconds * realMp / lastMp[k] > kPeerTimeLimitSeconds)
                peer.status = 2;
            if (peer.status == 0 || peer.status == 1)
                peer = RunInChild([&](Figures& f) { RunPeer(s, f); }, kPeerTimeLimitSeconds);
            lastPeer[k] = peer;
            lastMp[k] = realMp;
            PrintRow(scene.name, realMp, s.bandPixels, "peer alphamat infoFlow", peer);
        }
    }
    return 0;
}
