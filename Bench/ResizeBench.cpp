// Optional peers: opencv vips
//
// The image resizers on a 24-megapixel 16-bit RGBA photo, down to 50 % and up
// to 200 % with each method, against OpenCV's resize and libvips with the
// nearest matching kernels at the same thread count; then the quality of the
// twofold enlargement and of the bicubic resize after a downscale.
//
// Methods 1 to 4 run on one thread, as the resizers are specified, except the
// advanced enlargement (bands) and the twofold enlargement, which use the
// helper threads; each peer runs with the thread count of the row.
#if DORVEX_PEER_OPENCV
# include <opencv2/core.hpp>
# include <opencv2/imgproc.hpp>
#endif
#if DORVEX_PEER_VIPS
# include <vips/vips.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchPicture.h"
#include "HelpPool.h"
#include "ImageSize.h"
#include "QuorinImage16.h"
#include "X2Enlarge.h"

namespace {

// Generates one synthetic photo and uses it for two tables. The first times each ROW, running our
// method and then the available peers on the same pixels with the same thread count. The second
// halves the photo with HalveByBlocks, enlarges it again with each candidate and scores the result
// with ColourPsnr against the untouched original. The peer functions serve both tables: their
// return value is the time, and their optional keep argument hands back the pixels. Peers are
// chosen at compile time, so the ROW fields and the PEERS macro have to change together.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photo-like picture: smooth light, discs and bars with sharp and soft
// edges, fine periodic texture and a little noise.
void MakePhoto(CQuorinImage16& image)
{
    image.Create(kWidth, kHeight);
    // A fixed seed gives the same picture on each run with the same library, so times and PSNR
    // values can be compared between runs.
    std::mt19937 rng(7);
    // Centre, radius and width of the edge ramp in pixels, then a 16-bit colour.
    struct DISC {
        double x, y, r, soft;
        int b, g, r16;
    };
    std::vector<DISC> discs;
    std::uniform_real_distribution<double> u(0, 1);
    // The braces fix the evaluation order from left to right, so the random numbers always go to
    // the same fields. About half the discs get a hard edge of 0.7 pixels, the others a ramp of 6.
    for (int i = 0; i < 400; ++i)
        discs.push_back({u(rng) * kWidth, u(rng) * kHeight, 10 + u(rng) * 200, u(rng) < 0.5 ? 0.7 : 6,
                         int(u(rng) * 60000), int(u(rng) * 60000), int(u(rng) * 60000)});
    std::normal_distribution<double> noise(0, 250);
    for (int y = 0; y < kHeight; ++y) {
        CPixel16* row = image.GetRow(unsigned(y));
        for (int x = 0; x < kWidth; ++x) {
            double b = 12000 + 9000 * std::sin(x * 0.0011), g = 20000 + 15000.0 * y / kHeight,
                   r = 25000 + 8000 * std::cos((x - y) * 0.0007);
            // Texture covers the 700 x 500 tiles whose column and row numbers add up to a multiple
            // of 3: x = 700, y = 1000 is tile 1 + 2 and gets it.
            if ((x / 700 + y / 500) % 3 == 0) {
                const double t = 6000 * std::sin(x * 0.9) * std::sin(y * 0.7);
                b += t, g += t, r += t;
            }
            row[x] = {uint16_t(std::clamp(b, 0.0, 65535.0)), uint16_t(std::clamp(g, 0.0, 65535.0)),
                      uint16_t(std::clamp(r, 0.0, 65535.0)), 65535};
        }
    }
    for (const DISC& d : discs) {
        // The margin of 8 pixels is ample, since the widest ramp reaches only 3 pixels beyond the
        // radius. Clipping to the picture lets discs hang over its edges.
        const int x0 = std::max(0, int(d.x - d.r - 8)), x1 = std::min(kWidth, int(d.x + d.r + 8));
        const int y0 = std::max(0, int(d.y - d.r - 8)), y1 = std::min(kHeight, int(d.y + d.r + 8));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double dist = std::hypot(x - d.x, y - d.y) - d.r;
                // Coverage is one half on the circle itself and falls linearly across the ramp:
                // 1.5 pixels outside with a ramp of 6 gives 0.5 - 0.25 = 0.25.
                const double a = std::clamp(0.5 - dist / d.soft, 0.0, 1.0);
                if (a <= 0)
                    continue;
                CPixel16& p = image.GetRow(unsigned(y))[x];
                // Moves the pixel towards the disc colour by its coverage: from 10000 towards
                // 50000 at 0.25 gives 20000. Later discs cover earlier ones.
                p.b = uint16_t(p.b + (d.b - p.b) * a);
                p.g = uint16_t(p.g + (d.g - p.g) * a);
                p.r = uint16_t(p.r + (d.r16 - p.r) * a);
            }
    }
    // Noise comes after the discs so that it lies over them too. The clamp precedes the cast
    // because converting an out-of-range double to uint16_t is undefined; alpha stays at 65535.
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i) {
        CPixel16& p = image.GetBuffer()[i];
        p.b = uint16_t(std::clamp(p.b + noise(rng), 0.0, 65535.0));
        p.g = uint16_t(std::clamp(p.g + noise(rng), 0.0, 65535.0));
        p.r = uint16_t(std::clamp(p.r + noise(rng), 0.0, 65535.0));
    }
}

// A centred downscale by 2: the mean of each 2 x 2 block.
void HalveByBlocks(const CQuorinImage16& src, CQuorinImage16& dst)
{
    // An odd last column or row would be dropped by the division; the photo has even sides, so
    // here nothing is lost.
    const unsigned w = src.m_nWidth / 2, h = src.m_nHeight / 2;
    dst.Create(w, h);
    for (unsigned y = 0; y < h; ++y) {
        const uint16_t* a = reinterpret_cast<const uint16_t*>(src.GetRow(2 * y));
        const uint16_t* b = reinterpret_cast<const uint16_t*>(src.GetRow(2 * y + 1));
        uint16_t* out = reinterpret_cast<uint16_t*>(dst.GetRow(y));
        for (unsigned i = 0; i < w * 4; ++i) {
            // Splits the word index into channel and target pixel. A target pixel x begins at
            // source word 8x and its right neighbour at 8x + 4: i = 9 is channel 1 of pixel 2 and
            // reads words 17 and 21 of both rows.
            const unsigned c = i % 4, x = i / 4;
            // Adding 2 before the division rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45
            // / 4 gives 11. The sum is formed in int, so four full words do not overflow.
            out[i] = uint16_t((a[8 * x + c] + a[8 * x + 4 + c] + b[8 * x + c] + b[8 * x + 4 + c] + 2) / 4);
        }
    }
}

// PSNR of the colour words of two equally sized 16-bit RGBA buffers,
// leaving out a border of 8 pixels.
double ColourPsnr(const uint16_t* a, const uint16_t* b, int w, int h)
{
    // Both buffers must hold w x h pixels without row padding, and both sides must exceed 16 or no
    // pixel is left to average.
    double sum = 0;
    size_t n = 0;
    for (int y = 8; y < h - 8; ++y)
        for (int x = 8; x < w - 8; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * w + x) * 4 + c;
                const double d = double(a[i]) - double(b[i]);
                sum += d * d;
                ++n;
            }
    const double mse = sum / double(n);
    // Identical pictures would divide by zero, so they report 99 dB. A root mean square error of
    // 655.35, one hundredth of full scale, gives 40 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(65535.0 * 65535.0 / mse);
}

#if DORVEX_PEER_OPENCV
double OpenCvSeconds(const CQuorinImage16& src, double scale, int interpolation, int threads, cv::Mat* keep = nullptr)
{
    cv::setNumThreads(threads);
    // Wraps the pixels of src without copying them, so src has to outlive the matrix and its rows
    // must lie back to back.
    cv::Mat in(int(src.m_nHeight), int(src.m_nWidth), CV_16UC4, src.GetBuffer());
    cv::Mat out;
    // The empty size makes OpenCV derive the target from the two scale factors. The output matrix
    // sits outside the lambda, so repeats reuse its memory.
    const double s = BestSeconds([&] { cv::resize(in, out, cv::Size(), scale, scale, interpolation); });
    if (keep)
        *keep = out;
    return s;
}
#endif

#if DORVEX_PEER_VIPS
// The resize is evaluated into memory, as ours is.
double VipsSeconds(const CQuorinImage16& src, double scale, VipsKernel kernel, bool box, int threads,
                   std::vector<uint16_t>* keep = nullptr)
{
    vips_concurrency_set(threads);
    // libvips reads straight from the buffer of src, which must stay alive until the image is
    // released below.
    VipsImage* in = vips_image_new_from_memory(src.GetBuffer(), src.m_nbyteSize, int(src.m_nWidth),
                                               int(src.m_nHeight), 4, VIPS_FORMAT_USHORT);
    double seconds = BestSeconds([&] {
        VipsImage* out = nullptr;
        // vips_shrink takes the factor by which to reduce, the inverse of scale: 0.5 becomes 2.
        const int failed = box ? vips_shrink(in, &out, 1 / scale, 1 / scale, nullptr)
                               : vips_resize(in, &out, scale, "kernel", kernel, nullptr);
        if (failed) {
            std::printf("libvips: %s\n", vips_error_buffer());
            return;
        }
        size_t size = 0;
        // libvips computes on demand, so most of the pixel work happens in this call; without it
        // the timing would cover little more than building the pipeline.
        void* data = vips_image_write_to_memory(out, &size);
        if (keep) {
            // The size is in bytes and the vector holds 16-bit words, hence the half.
            keep->resize(size / 2);
            std::memcpy(keep->data(), data, size);
        }
        g_free(data);
        g_object_unref(out);
    });
    g_object_unref(in);
    return seconds;
}
#endif

// One line of the timing table. The peer fields exist only when that peer is compiled in, and
// their order must match what PEERS expands to.
struct ROW {
    int method;
    const char* name;
    double scale;
    int threads;  // what our method uses: 1, or the helpers
#if DORVEX_PEER_OPENCV
    int cvInterpolation;
    const char* cvName;
#endif
#if DORVEX_PEER_VIPS
    VipsKernel vipsKernel;
    bool vipsBox;
    const char* vipsName;
#endif
};

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    BenchEngine bench;
    const int threads = bench.Threads();
#if DORVEX_PEER_VIPS
    if (VIPS_INIT(argv[0]))
        return 1;
    // With the operation cache on, repeated runs of the same resize could be answered from memory
    // instead of being computed.
    vips_cache_set_max(0);
#else
    (void)argv;
#endif

    CQuorinImage16 src;
    MakePhoto(src);
    std::printf("Resizers, %dx%d 16-bit RGBA, best of 3 (once above 2 s); peers at the thread count of the row\n",
                kWidth, kHeight);
#if DORVEX_PEER_OPENCV
    constexpr bool haveCv = true;
#else
    constexpr bool haveCv = false;
#endif
#if DORVEX_PEER_VIPS
    constexpr bool haveVips = true;
#else
    constexpr bool haveVips = false;
#endif
    if (!haveCv || !haveVips)
        std::printf("(%s%snot installed: DORVEX_PEERS=1 scripts/setup.sh)\n", haveCv ? "" : "OpenCV ",
                    haveVips ? "" : "libvips ");

    // PEERS begins with a comma, so it continues the row after the thread count and vanishes
    // without peers: the first row is then just {1, "nearest", 0.5, 1}. Its unused arguments
    // disappear in the preprocessor, so names of an absent library never reach the compiler.
    const std::vector<ROW> rows = {
#if DORVEX_PEER_OPENCV && DORVEX_PEER_VIPS
#define PEERS(cv, cvn, vk, vbox, vn) , cv, cvn, vk, vbox, vn
#elif DORVEX_PEER_OPENCV
#define PEERS(cv, cvn, vk, vbox, vn) , cv, cvn
#elif DORVEX_PEER_VIPS
#define PEERS(cv, cvn, vk, vbox, vn) , vk, vbox, vn
#else
#define PEERS(cv, cvn, vk, vbox, vn)
#endif
        {1, "nearest", 0.5, 1 PEERS(cv::INTER_NEAREST, "nearest", VIPS_KERNEL_NEAREST, false, "nearest")},
        {2, "bilinear", 0.5, 1 PEERS(cv::INTER_LINEAR, "linear", VIPS_KERNEL_LINEAR, false, "linear")},
        {3, "bicubic", 0.5, 1 PEERS(cv::INTER_CUBIC, "cubic", VIPS_KERNEL_MITCHELL, false, "mitchell")},
        {4, "advanced", 0.5, 1 PEERS(cv::INTER_AREA, "area", VIPS_KERNEL_LINEAR, true, "shrink (box)")},
        {1, "nearest", 2, 1 PEERS(cv::INTER_NEAREST, "nearest", VIPS_KERNEL_NEAREST, false, "nearest")},
        {2, "bilinear", 2, 1 PEERS(cv::INTER_LINEAR, "linear", VIPS_KERNEL_LINEAR, false, "linear")},
        {3, "bicubic", 2, 1 PEERS(cv::INTER_CUBIC, "cubic", VIPS_KERNEL_MITCHELL, false, "mitchell")},
        {4, "advanced", 2, threads PEERS(cv::INTER_LANCZOS4, "lanczos4", VIPS_KERNEL_LANCZOS3, false, "lanczos3")},
        {5, "twofold", 2, threads PEERS(cv::INTER_LANCZOS4, "lanczos4", VIPS_KERNEL_LANCZOS3, false, "lanczos3")},
#undef PEERS
    };

    std::printf("%-6s %-9s %4s %10s | %-9s %9s %6s | %-12s %9s %6s\n", "scale", "method", "thr", "ours ms", "OpenCV",
                "ms", "ratio", "libvips", "ms", "ratio");
    for (const ROW& r : rows) {
        // Gives 3000 x 2000 for the reduction and 12000 x 8000 for the enlargement.
        const int w = int(kWidth * r.scale), h = int(kHeight * r.scale);
        CQuorinImage16 dst;
        const double ours = BestSeconds([&] {
            // A fresh resizer for each run, while dst is shared by the repeats.
            CImageSize s;
            s.m_param.nMethod = r.method;
            if (!s.ResizeImage(&src, &dst, w, h))
                std::printf("resize failed\n");
        });
        // Gives the result back before the peers allocate theirs; at 200 % it is 96 million pixels
        // of 8 bytes, 768 MB.
        dst.Free();
        std::printf("%-6.0f%% %-8s %4d %10.0f |", r.scale * 100, r.name, r.threads, ours * 1000);
#if DORVEX_PEER_OPENCV
        const double cvs = OpenCvSeconds(src, r.scale, r.cvInterpolation, r.threads);
        // Our time over theirs: 50 ms against 100 ms prints 0.50.
        std::printf(" %-9s %9.0f %6.2f |", r.cvName, cvs * 1000, ours / cvs);
#else
        std::printf(" %-9s %9s %6s |", "-", "-", "-");
#endif
#if DORVEX_PEER_VIPS
        const double vs = VipsSeconds(src, r.scale, r.vipsKernel, r.vipsBox, r.threads);
        std::printf(" %-12s %9.0f %6.2f\n", r.vipsName, vs * 1000, ours / vs);
#else
        std::printf(" %-12s %9s %6s\n", "-", "-", "-");
#endif
    }
    std::printf("ratio = our time / the peer's time (below 1: ours is faster)\n\n");

    // Quality: halve by 2 x 2 block means, enlarge back, compare with the
    // original. Our resizers place target pixel i at source position i / 2
    // without a half-pixel shift; the twofold enlargement lands half a pixel
    // to the other side; the peers are centred.
    CQuorinImage16 half, back;
    // The half picture is 3000 x 2000, so each twofold enlargement returns to the exact size of
    // the original, which ColourPsnr requires.
    HalveByBlocks(src, half);
    const uint16_t* orig = reinterpret_cast<const uint16_t*>(src.GetBuffer());
    std::printf("Enlargement after a 2 x 2 downscale, PSNR against the original (colour words, 8-pixel border left out)\n");
    {
        C2XEnlarge x2;
        x2.m_pSrcImage = &half;
        x2.m_pDstImage = &back;
        x2.DoAlgorithm();
        std::printf("  %-34s %6.2f dB\n", "twofold enlargement (method 5)",
                    ColourPsnr(orig, reinterpret_cast<const uint16_t*>(back.GetBuffer()), kWidth, kHeight));
    }
    // Each method overwrites back, so its score has to be printed before the next pass.
    for (int method : {3, 4, 2}) {
        CImageSize s;
        s.m_param.nMethod = method;
        s.ResizeImage(&half, &back, kWidth, kHeight);
        std::printf("  %-34s %6.2f dB\n",
                    method == 3 ? "bicubic (method 3)" : (method == 4 ? "advanced (method 4)" : "bilinear (method 2)"),
                    ColourPsnr(orig, reinterpret_cast<const uint16_t*>(back.GetBuffer()), kWidth, kHeight));
    }
#if DORVEX_PEER_OPENCV
    for (auto [interp, name] : {std::pair<int, const char*>{cv::INTER_CUBIC, "OpenCV cubic"},
                                {cv::INTER_LANCZOS4, "OpenCV lanczos4"}}) {
        cv::Mat out;
        // Only the pixels matter here; the returned time is dropped.
        OpenCvSeconds(half, 2, interp, threads, &out);
        std::printf("  %-34s %6.2f dB\n", name, ColourPsnr(orig, out.ptr<uint16_t>(0), kWidth, kHeight));
    }
#endif
#if DORVEX_PEER_VIPS
    {
        std::vector<uint16_t> out;
        VipsSeconds(half, 2, VIPS_KERNEL_LANCZOS3, false, threads, &out);
        std::printf("  %-34s %6.2f dB\n", "libvips lanczos3", ColourPsnr(orig, out.data(), kWidth, kHeight));
    }
#endif
    return 0;
}
