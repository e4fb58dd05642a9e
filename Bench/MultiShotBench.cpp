// The multi-photo algorithms on 24-megapixel 8-bit photos, beside OpenCV:
//   alignment      - a second shot of a textured scene through a known turn
//                    and shift; our alignment against cv::findTransformECC
//                    (affine, on a five-level pyramid so that it reaches a
//                    shift of tens of pixels) and ORB features matched by
//                    Hamming distance with cv::estimateAffine2D (RANSAC).
//                    Residual error: the largest distance, over the corners
//                    and the centre, between where the found map and the
//                    true one put a reference point.
//   exposure merge - three exposures of the same scene (identity maps)
//                    against cv::createMergeMertens on the same photos.
// Optional peers: opencv
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#ifdef DORVEX_PEER_OPENCV
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/video.hpp>
#endif

#include "BenchEngine.h"
#include "BenchPicture.h"
#include "ColorSpace.h"
#include "HDRMerge.h"
#include "HelpPool.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "ShakeMap.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// In radians. Half a degree about the centre moves a corner, about 3606 pixels away, by some 31
// pixels, on top of a shift about 43 pixels long; the two together must stay within the 160-pixel
// margin of Scene.
constexpr double kAngle = 0.5 * M_PI / 180;
constexpr double kShiftX = 37.4;
constexpr double kShiftY = -21.7;

// Random grey levels on a lattice of 5 pixels, interpolated bilinearly, with
// a colour cast that drifts over the frame: a scene that can be shot through
// any map.
class Scene {
public:
    // The 64 extra cells leave 32, or 160 pixels, beyond each side of the frame, so a turned and
    // shifted shot still finds texture there. The lattice is sized from m_cols and m_rows, so they
    // must stay declared before it: members are initialised in declaration order.
    Scene() : m_cols(kWidth / kCell + 64), m_rows(kHeight / kCell + 64), m_lattice(size_t(m_cols) * m_rows)
    {
        // The fixed seed gives each run of the same build the same scene, so times and residuals
        // can be compared between runs.
        std::mt19937 rng(1234);
        std::uniform_int_distribution<int> level(20, 235);
        for (uint8_t& v : m_lattice)
            v = uint8_t(level(rng));
    }
    // Grey level at a point in reference pixels, which may be fractional or negative. For x = 7,
    // gx is 33.4, so columns 33 and 34 are mixed 0.6 to 0.4.
    double At(double x, double y) const
    {
        const double gx = x / kCell + 32, gy = y / kCell + 32;
        // The upper limit is the last cell but one because the cell after it is read too. Beyond
        // the lattice the clamped fractions repeat the border value instead of extrapolating.
        const int ix = std::clamp(int(std::floor(gx)), 0, m_cols - 2), iy = std::clamp(int(std::floor(gy)), 0, m_rows - 2);
        const double fx = std::clamp(gx - ix, 0.0, 1.0), fy = std::clamp(gy - iy, 0.0, 1.0);
        auto L = [&](int c, int r) { return double(m_lattice[size_t(r) * size_t(m_cols) + size_t(c)]); };
        return (1 - fy) * ((1 - fx) * L(ix, iy) + fx * L(ix + 1, iy)) + fy * ((1 - fx) * L(ix, iy + 1) + fx * L(ix + 1, iy + 1));
    }

private:
    static constexpr int kCell = 5;
    int m_cols, m_rows;
    std::vector<uint8_t> m_lattice;
};

// The photo whose pixel (u, v) shows the scene at where(u, v), scaled by
// `exposure`.
template <class Where>
void Shoot(CQuorinImage8& photo, const Scene& scene, double exposure, const Where& where)
{
    photo.Create(kWidth, kHeight);
    // A band writes only its own rows and the scene is just read, so the bands do not depend on
    // each other; `where` must likewise keep no state between calls.
    CHelpPool::RunRowBands(kHeight, size_t(kWidth) * kHeight, [&](int from, int to) {
        for (int v = from; v < to; ++v) {
            CPixel8* row = photo.GetRow(unsigned(v));
            for (int u = 0; u < kWidth; ++u) {
                double x, y;
                where(u, v, x, y);
                const double g = scene.At(x, y) * exposure;
                // Clipping at 255 is what makes a long exposure lose its highlights: a level of
                // 200 at exposure 1.8 gives 360 and is stored as 255 in the middle channel.
                auto c = [&](double k) { return uint8_t(std::clamp(int(std::lround(g * k)), 0, 255)); };
                row[u] = CPixel8{c(0.9 + 0.1 * u / kWidth), c(1.0), c(1.1 - 0.1 * v / kHeight), 255};
            }
        }
        return true;
    });
}

SHAKE_MAP TrueMap()
{
    SHAKE_MAP m;
    const double cs = std::cos(kAngle), sn = std::sin(kAngle), cx = kWidth / 2.0, cy = kHeight / 2.0;
    m.a = cs;
    m.b = -sn;
    m.d = sn;
    m.e = cs;
    // A turn about the frame centre instead of the origin: the centre is moved to the origin,
    // turned and moved back, then shifted. So (3000, 2000) goes to (3037.4, 1978.3), while (0, 0)
    // goes to about (54.97, -47.80).
    m.c = cx - cs * cx + sn * cy + kShiftX;
    m.f = cy - sn * cx - cs * cy + kShiftY;
    return m;
}

// Takes the found map in the order a, b, c, d, e, f. The difference of two affine maps is itself
// affine, so its length peaks at a corner and the result bounds the error over the whole frame. A
// map off by 3 pixels across and 4 down gives 5.
double Residual(const double p[6], const SHAKE_MAP& t)
{
    double worst = 0;
    const double pts[5][2] = {{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}, {kWidth / 2.0, kHeight / 2.0}};
    for (const auto& q : pts) {
        const double dx = p[0] * q[0] + p[1] * q[1] + p[2] - (t.a * q[0] + t.b * q[1] + t.c);
        const double dy = p[3] * q[0] + p[4] * q[1] + p[5] - (t.d * q[0] + t.e * q[1] + t.f);
        worst = std::max(worst, std::hypot(dx, dy));
    }
    return worst;
}

// A negative residual marks a failure; a distance is never below zero, so the two cannot be
// confused.
void Row(const char* name, double seconds, double residual)
{
    if (residual < 0)
        std::printf("%-44s %10.0f %14s\n", name, seconds * 1000, "failed");
    else
        std::printf("%-44s %10.0f %14.3f\n", name, seconds * 1000, residual);
}

#ifdef DORVEX_PEER_OPENCV
cv::Mat Grey(const CQuorinImage8& img)
{
    cv::Mat grey;
    // The inner Mat only wraps the photo's pixels and assumes rows of four bytes per pixel without
    // padding. cvtColor allocates the result, which therefore does not depend on img afterwards.
    cv::cvtColor(cv::Mat(int(img.m_nHeight), int(img.m_nWidth), CV_8UC4, img.GetBuffer()), grey, cv::COLOR_BGRA2GRAY);
    return grey;
}

cv::Mat Bgr(const CQuorinImage8& img)
{
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(int(img.m_nHeight), int(img.m_nWidth), CV_8UC4, img.GetBuffer()), bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// ECC from a sixteenth of the size up to full size (a shift of tens of
// pixels is beyond its reach at the finer levels); the warp carries template
// (reference) points into the input photo, as our map does.
constexpr int kEccLevels = 5;

bool EccPyramid(const cv::Mat& ref, const cv::Mat& photo, double out[6])
{
    // Single precision, as findTransformECC refines this matrix in place. Between levels it is
    // kept in full-size pixels; `out` is written only on success.
    cv::Mat warp = cv::Mat::eye(2, 3, CV_32F);
    try {
        for (int level = kEccLevels - 1; level >= 0; --level) {
            const double s = 1.0 / (1 << level);
            cv::Mat r, p;
            cv::resize(ref, r, cv::Size(), s, s, cv::INTER_AREA);
            cv::resize(photo, p, cv::Size(), s, s, cv::INTER_AREA);
            cv::Mat w = warp.clone();
            // Scaling both photos alike leaves the 2x2 part of the map unchanged, and only the
            // translation shrinks. At level 4 a shift of 48 pixels becomes 3, and the division
            // after the fit brings it back.
            w.at<float>(0, 2) *= float(s);
            w.at<float>(1, 2) *= float(s);
            // Full size is the costliest level and starts from an estimate already refined at half
            // size, so it gets fewer iterations.
            const int iterations = level == 0 ? 10 : 50;
            cv::findTransformECC(r, p, w, cv::MOTION_AFFINE,
                                 cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, iterations, 1e-6),
                                 cv::noArray(), 5);
            w.at<float>(0, 2) /= float(s);
            w.at<float>(1, 2) /= float(s);
            warp = w;
        }
    } catch (const cv::Exception& e) {
        // findTransformECC throws when the correlation does not converge; that counts as a failed
        // row instead of ending the benchmark.
        std::fprintf(stderr, "ECC: %s\n", e.what());
        return false;
    }
    for (int i = 0; i < 6; ++i)
        out[i] = warp.at<float>(i / 3, i % 3);
    return true;
}

bool OrbAffine(const cv::Mat& ref, const cv::Mat& photo, double out[6])
{
    cv::Ptr<cv::ORB> orb = cv::ORB::create(5000);
    std::vector<cv::KeyPoint> k1, k2;
    cv::Mat d1, d2;
    orb->detectAndCompute(ref, cv::noArray(), k1, d1);
    orb->detectAndCompute(photo, cv::noArray(), k2, d2);
    if (d1.empty() || d2.empty())
        return false;
    // Cross-checking keeps a pair only if each descriptor is the other's nearest, which drops many
    // false matches before RANSAC.
    cv::BFMatcher matcher(cv::NORM_HAMMING, true);
    std::vector<cv::DMatch> matches;
    matcher.match(d1, d2, matches);
    std::vector<cv::Point2f> p1, p2;
    for (const cv::DMatch& m : matches) {
        // The query side is the reference and the train side the photo, so the estimated map runs
        // from reference to photo like the true one.
        p1.push_back(k1[size_t(m.queryIdx)].pt);
        p2.push_back(k2[size_t(m.trainIdx)].pt);
    }
    // An affine map has six unknowns and a pair gives two equations, so three pairs are the least
    // that can fix it.
    if (p1.size() < 3)
        return false;
    const cv::Mat a = cv::estimateAffine2D(p1, p2, cv::noArray(), cv::RANSAC, 2.0);
    if (a.empty())
        return false;
    // estimateAffine2D returns doubles, unlike the float warp of ECC, so the element type here
    // must differ.
    for (int i = 0; i < 6; ++i)
        out[i] = a.at<double>(i / 3, i % 3);
    return true;
}
#endif

void Alignment(const Scene& scene)
{
    const SHAKE_MAP truth = TrueMap();
    const double det = truth.a * truth.e - truth.b * truth.d;
    CQuorinImage8 ref, photo;
    Shoot(ref, scene, 1.0, [](double u, double v, double& x, double& y) { x = u, y = v; });
    // Each photo pixel looks up the scene through the inverse of the true map. A reference point q
    // therefore appears in the photo at truth(q), which is the map the algorithms have to find.
    Shoot(photo, scene, 1.0, [&](double u, double v, double& x, double& y) {
        const double pu = u - truth.c, pv = v - truth.f;
        x = (truth.e * pu - truth.b * pv) / det;
        y = (-truth.d * pu + truth.a * pv) / det;
    });
    std::printf("Alignment, %dx%d, turn %.2f degrees, shift (%.1f, %.1f)\n", kWidth, kHeight, kAngle * 180 / M_PI,
                kShiftX, kShiftY);
    std::printf("%-44s %10s %14s\n", "", "ms", "residual px");

    CShakeMap shake;
    SHAKEMAP_PARAM param;
    param.pReference = &ref;
    param.pPhoto = &photo;
    shake.m_pParam = &param;
    bool ok = false;
    const double ours = BestSeconds([&] { ok = shake.DoAlgorithm(); });
    // Read after the timed runs, so it holds the map of the last one, as `ok` does.
    const SHAKE_MAP& m = shake.m_map;
    const double found[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    Row("ours (detail channels, block matching)", ours, ok ? Residual(found, truth) : -1);

#ifdef DORVEX_PEER_OPENCV
    // Converted once outside the timed calls, so the OpenCV rows do not include the grey
    // conversion.
    const cv::Mat r = Grey(ref), p = Grey(photo);
    double ecc[6];
    bool eccOk = false;
    const double eccTime = BestSeconds([&] { eccOk = EccPyramid(r, p, ecc); });
    // The array is filled only on success, so the flag must be tested before Residual reads it.
    Row("OpenCV findTransformECC affine, 5 levels", eccTime, eccOk ? Residual(ecc, truth) : -1);
    double orb[6];
    bool orbOk = false;
    const double orbTime = BestSeconds([&] { orbOk = OrbAffine(r, p, orb); });
    Row("OpenCV ORB 5000 + estimateAffine2D", orbTime, orbOk ? Residual(orb, truth) : -1);
#else
    std::printf("(OpenCV not installed: DORVEX_PEERS=1 scripts/setup.sh)\n");
#endif
    std::printf("\n");
}

void Merge(const Scene& scene)
{
    CQuorinImage8 shots[3];
    // The middle shot, at 1.0, serves below as both reference and guide. At 1.8 scene levels from
    // 142 up clip in the middle channel, while at 0.45 the brightest, 235, reaches only 106.
    const double exposure[3] = {0.45, 1.0, 1.8};
    for (int k = 0; k < 3; ++k)
        Shoot(shots[k], scene, exposure[k], [](double u, double v, double& x, double& y) { x = u, y = v; });
    CQuorinImage16 reference, out;
    reference.Create(kWidth, kHeight);
    // The 16-bit reference is made before timing starts, so its conversion is not part of the
    // measured merge.
    CColorSpace::FromSRGBTo16(&shots[1], &reference);
    HDRMERGE_PARAM param;
    param.nCount = 3;
    for (int k = 0; k < 3; ++k)
        param.rgPhoto[k] = &shots[k];
    param.pGuide = &shots[1];
    param.nEnhance = 6000;
    param.nHighShare = 85;
    param.nMidShare = 86;
    param.nLowShare = 85;
    param.nBlurRadius = 20;
    CHDRMerge merge;
    merge.m_pSrcImage = &reference;
    merge.m_pDstImage = &out;
    merge.m_pParam = &param;
    std::printf("Exposure merge, three %dx%d exposures\n", kWidth, kHeight);
    bool ok = false;
    const double ours = BestSeconds([&] { ok = merge.DoAlgorithm(); });
    std::printf("%-44s %10.0f %s\n", "ours (guided weights, contrast stretch)", ours * 1000, ok ? "" : "failed");
#ifdef DORVEX_PEER_OPENCV
    // The alpha channel is dropped because the Mertens merge takes colour images of three
    // channels; this copy is not timed either.
    std::vector<cv::Mat> images;
    for (const CQuorinImage8& s : shots)
        images.push_back(Bgr(s));
    cv::Mat fused;
    cv::Ptr<cv::MergeMertens> mertens = cv::createMergeMertens();
    const double cvTime = BestSeconds([&] { mertens->process(images, fused); });
    std::printf("%-44s %10.0f\n", "OpenCV createMergeMertens", cvTime * 1000);
#endif
}

} // namespace

int main()
{
    BenchEngine bench;
    const int threads = bench.Threads();
#ifdef DORVEX_PEER_OPENCV
    // Gives OpenCV the same number of threads as the benchmark engine reports, so the rows compare
    // algorithms and not thread counts.
    cv::setNumThreads(threads);
#endif
    std::printf("Multi-photo algorithms, %d threads, best of %d (once above %.0f s)\n\n", threads, kBenchRepeats,
                kBenchSlowSeconds);
    const Scene scene;
    Alignment(scene);
    Merge(scene);
    return 0;
}
