/*
 * Develops an image in a fixed order: tone tables, a lift for positive contrast, sharpening, then
 * grain. DoAlgorithm builds the tables and settles the noise seed before the tasks start, because
 * they share both and only read them; the tables are freed after the tasks have ended. A task
 * tones its whole block, but sharpens and grains only its destination rows. Noise depends on the
 * seed and the image row, not on how the rows are divided, so grain runs on across task borders.
 */
#include "FilmAdjust.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "AlgorithmThread.h"
#include "BandRandom.h"
#include "CurveFactory.h"
#include "EnhanceDynamic.h"
#include "HelpPool.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

constexpr int kTable = CCurveFactory::kCurveSize;
// One stop of exposure multiplies by this (deliberately not 2).
constexpr double kStop = 2.69;

// The sharpening blur: a 5 x 5 diamond whose weights add up to 20.
struct CTap {
    int dy, dx, w;
};
constexpr CTap kBlurTaps[] = {
    {-2, 0, 1},                                                  //
    {-1, -1, 1}, {-1, 0, 2}, {-1, 1, 1},                         //
    {0, -2, 1},  {0, -1, 2}, {0, 0, 4},  {0, 1, 2}, {0, 2, 1},   //
    {1, -1, 1},  {1, 0, 2},  {1, 1, 1},                          //
    {2, 0, 1},
};
constexpr int kBlurDivisor = 20;
// copy + amount * (copy - blurred) / kSharpenScale.
constexpr int kSharpenScale = 30;

// The run's noise of image row y (which may lie beyond the image): 128 plus
// or minus the root of a random number below 2 g, for every column.
void NoiseRow(uint64_t seed, int64_t y, int grain, const std::vector<uint8_t>& roots, uint8_t* out, int width)
{
    // Seeding by row lets neighbouring bands produce the same noise for a row that both need.
    CBandRandom random = CBandRandom::ForRow(seed, y);
    for (int x = 0; x < width; ++x) {
        // With grain 50 the index goes up to 99 and the root to 9, so the values lie within
        // 119..137.
        const int root = roots[size_t(random.NextBelow(2 * grain))];
        out[x] = uint8_t((random.Next() & 1) ? 128 - root : 128 + root);
    }
}

} // namespace

CAFilmAdjust::CAFilmAdjust() = default;

CAFilmAdjust::~CAFilmAdjust() = default;

void CAFilmAdjust::FixGrainSeed(uint64_t seed)
{
    // Later runs keep this seed instead of reading the clock, so their grain repeats.
    m_nRunSeed = seed;
    m_bFixedSeed = true;
}

void CAFilmAdjust::Free()
{
    m_pCurves.reset();
}

bool CAFilmAdjust::PrepareCurve()
{
    m_pCurves.reset(new (std::nothrow) uint16_t[CURVE_COUNT * size_t(kTable)]);
    if (!m_pCurves)
        return false;
    uint16_t* curve[CURVE_COUNT];
    for (int c = 0; c < CURVE_COUNT; ++c) {
        curve[c] = m_pCurves.get() + c * kTable;
        // The MakeCurve calls below leave out kStartFromIdentity, so each table has to hold the
        // identity first; exposure and contrast then build on the temperature curve.
        for (int i = 0; i < kTable; ++i)
            curve[c][i] = uint16_t(i);
    }
    const FILM_ADJUST_PARAM& p = m_param;
    CCurveFactory factory;
    const int line = CCurveFactory::CURVE_LINE;
    const int contrast = CCurveFactory::CURVE_CONTRAST;

    // Temperature: red and blue tilt against each other.
    const double c = std::abs(p.nTemperature) / 4 + 1000;
    // Temperature 100 gives c = 1025 and the factors 0.976 and 1.025. Positive values raise blue
    // and lower red, negative ones do the reverse, and 0 gives 1 for both.
    const double down = 1000 / c;
    const double up = c / 1000;
    factory.MakeCurve(curve[CURVE_BLUE], line, p.nTemperature <= 0 ? down : up, 40000);
    factory.MakeCurve(curve[CURVE_RED], line, p.nTemperature <= 0 ? up : down, 40000);

    // Exposure counts tenths of a stop: 10 gives 2.69 and -10 gives 0.37.
    const double gain = std::pow(kStop, p.nExposure / 10.0);
    for (int k = CURVE_RED; k <= CURVE_BLUE; ++k)
        factory.MakeCurve(curve[k], line, gain, 50000);

    // Only negative contrast goes into the tables; positive contrast is the lift in DoProcess.
    // Contrast -100 gives a factor of 1.39.
    if (p.nContrast < 0) {
        const double factor = std::pow(kStop, -p.nContrast / 150.0 * 0.5);
        for (int k = CURVE_RED; k <= CURVE_BLUE; ++k)
            factory.MakeCurve(curve[k], contrast, factor, 5000);
    }

    for (int k = CURVE_CHROMA_U; k <= CURVE_CHROMA_V; ++k) {
        // Saturation -25 gives a factor of 0.5 and -50 gives 0; on the sine side 100 gives -0.25.
        if (p.nSaturation < 0)
            factory.MakeCurve(curve[k], contrast, (p.nSaturation + 50) / 50.0, 1000);
        else
            factory.MakeCurve(curve[k], CCurveFactory::CURVE_SINE_CONTRAST, p.nSaturation / -400.0, 0);
    }
    return true;
}

bool CAFilmAdjust::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    const FILM_ADJUST_PARAM& p = m_param;
    if (!m_pSrcImage || !m_pDstImage)
        return false;
    if (p.nExposure == 0 && p.nContrast == 0 && p.nTemperature == 0 && p.nSaturation == 0 && p.nGrain == 0 &&
        p.nSharpness == 0) {
        SetProgress(100);
        return m_pDstImage->DuplicateFrom(m_pSrcImage);
    }
    if (!PrepareCurve())
        return false;
    if (!m_bFixedSeed)
        m_nRunSeed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // The lift looks at the whole image: one task over all of it.
    const bool split = p.nContrast > 0 ? SplitToTasks(0, int(m_pSrcImage->m_nHeight)) : SplitToTasks(2, 0);
    const bool ok = g_AThread && split && g_AThread->ProcessAllTasks(this);
    Free();
    return ok;
}

bool CAFilmAdjust::DoProcess(ALGORITHM_TASK* task)
{
    const FILM_ADJUST_PARAM& p = m_param;
    CQuorinImage16* block = task->pDstBlock;
    const uint16_t* red = m_pCurves.get() + CURVE_RED * kTable;
    const uint16_t* green = m_pCurves.get() + CURVE_GREEN * kTable;
    const uint16_t* blue = m_pCurves.get() + CURVE_BLUE * kTable;
    const uint16_t* u = m_pCurves.get() + CURVE_CHROMA_U * kTable;
    const uint16_t* v = m_pCurves.get() + CURVE_CHROMA_V * kTable;
    const bool saturate = p.nSaturation != 0;
    // Rows around the destination rows are toned too, because sharpening reads them as neighbours.
    const bool mapped = MapPixels(task->pSrcBlock, block, [&](const CPixel16& px) {
        CPixel16 q{blue[px.b], green[px.g], red[px.r], px.a};
        if (saturate) {
            CQuorinImage16::PixelToYUV(q);
            q.g = u[q.g];
            q.b = v[q.b];
            CQuorinImage16::PixelToRGB(q);
        }
        return q;
    });
    if (!mapped)
        return false;

    if (p.nContrast > 0) {
        // The lift overwrites its destination while it still reads its source, so the two have to
        // be separate images.
        CQuorinImage16 copy;
        if (!copy.DuplicateFrom(block))
            return false;
        ENHANCE_DYNAMIC_PARAM lift;
        lift.nMethod = ENHANCE_DYNAMIC_PARAM::METHOD_SINGLE_HDR;
        // A ratio above kAutoRatio keeps the lift from measuring the histogram and from stretching
        // the result.
        lift.dRatio = 2.0;
        lift.nShadows = 60;
        lift.nHighlights = 60;
        lift.nFeather = 20;
        lift.nContrast = 3 * p.nContrast;
        CEnhanceDynamic dynamic;
        dynamic.SetProgressInfo(this, 20, 80);
        dynamic.m_pSrcImage = &copy;
        dynamic.m_pDstImage = block;
        dynamic.m_pParam = &lift;
        if (!dynamic.DoAlgorithm())
            return false;
    }

    // The block starts at image row nSrcFrom: destination rows 100 to 200 in a block from 98 are
    // block rows 2 to 102. Sharpening reaches two rows up and down, into the rows outside that
    // range.
    const int from = task->nDstFrom - task->nSrcFrom;
    const int to = task->nDstTo - task->nSrcFrom;
    if (p.nSharpness != 0 && !Sharpen(block, from, to))
        return false;
    // Grain comes last so that it is not sharpened.
    if (p.nGrain != 0)
        AddNoise(task);
    return true;
}

bool CAFilmAdjust::Sharpen(CQuorinImage16* block, int from, int to)
{
    // The filter reads this copy, because the block's own rows change while their neighbours still
    // need the old values.
    CQuorinImage16 copy;
    if (!copy.DuplicateFrom(block))
        return false;
    const int width = int(block->m_nWidth);
    const int height = int(block->m_nHeight);
    const int amount = m_param.nSharpness;
    const auto sharp = [amount](int c, int sum) {
        // Amount 15, a sample of 30000 and a blurred value of 28000 add 15 * 2000 / 30 = 1000.
        return ClampWord(c + amount * (c - sum / kBlurDivisor) / kSharpenScale);
    };
    return CHelpPool::RunRowBands(to - from, size_t(to - from) * size_t(width), [&](int r0, int r1) {
        for (int y = from + r0; y < from + r1; ++y) {
            // Rows beyond the block read its edge rows, columns beyond it its
            // edge columns.
            const CPixel16* rows[5];
            for (int d = -2; d <= 2; ++d)
                rows[d + 2] = copy.GetRow(unsigned(std::clamp(y + d, 0, height - 1)));
            CPixel16* out = block->GetRow(unsigned(y));
            const auto pixel = [&](int x, auto column) {
                int b = 0, g = 0, r = 0;
                for (const CTap& t : kBlurTaps) {
                    const CPixel16& s = rows[t.dy + 2][column(x + t.dx)];
                    b += t.w * s.b;
                    g += t.w * s.g;
                    r += t.w * s.r;
                }
                const CPixel16& c = rows[2][x];
                out[x].b = sharp(c.b, b);
                out[x].g = sharp(c.g, g);
                out[x].r = sharp(c.r, r);
            };
            const auto clamped = [width](int x) { return std::clamp(x, 0, width - 1); };
            const auto inside = [](int x) { return x; };
            for (int x = 0; x < width; ++x) {
                // Only the two outer columns on each side can reach past the edge, so the others
                // skip the clamp. Below a width of 5 every column is clamped.
                if (x < 2 || x >= width - 2)
                    pixel(x, clamped);
                else
                    pixel(x, inside);
            }
        }
        return true;
    });
}

void CAFilmAdjust::AddNoise(ALGORITHM_TASK* task)
{
    CQuorinImage16* block = task->pDstBlock;
    const int width = int(block->m_nWidth);
    // Grain needs a neighbour on both sides, so the first and last columns get none, and a
    // narrower block gets none at all.
    if (width < 3)
        return;
    const int grain = m_param.nGrain;
    std::vector<uint8_t> roots(size_t(2 * grain));
    for (size_t i = 0; i < roots.size(); ++i)
        roots[i] = uint8_t(std::sqrt(double(i)));
    const int from = task->nDstFrom - task->nSrcFrom;
    const int to = task->nDstTo - task->nSrcFrom;
    const uint64_t seed = m_nRunSeed;
    CHelpPool::RunRowBands(to - from, size_t(to - from) * size_t(width), [&](int r0, int r1) {
        // Noise of the band's rows and one row either side, by image row.
        const int rows = r1 - r0 + 2;
        std::vector<uint8_t> noise(size_t(rows) * size_t(width));
        // This is -1 for the top image row; the number only seeds the generator and addresses no
        // pixel.
        const int64_t first = int64_t(task->nDstFrom) + r0 - 1;
        for (int k = 0; k < rows; ++k)
            NoiseRow(seed, first + k, grain, roots, noise.data() + size_t(k) * size_t(width), width);
        for (int k = 1; k + 1 < rows; ++k) {
            const uint8_t* above = noise.data() + size_t(k - 1) * size_t(width);
            const uint8_t* here = above + width;
            const uint8_t* below = here + width;
            CPixel16* out = block->GetRow(unsigned(from + r0 + k - 1));
            for (int x = 1; x + 1 < width; ++x) {
                const int around = above[x - 1] + above[x] + above[x + 1] + here[x - 1] + here[x + 1] +
                                   below[x - 1] + below[x] + below[x + 1];
                // The eight neighbours count once and the centre 12 times, 20 in all, which
                // softens the noise. A centre of 138 among values of 128 gives 134, so n = 6.
                const int n = (around + 12 * here[x]) / 20 - 128;
                CPixel16& p = out[x];
                const int luma = (3 * p.r + 6 * p.g + p.b) / 10;
                // Grain fades to about half from black to white: n = 6 adds 1542 at luma 0 and 771
                // at luma 65535. All three channels get the same offset, so grain changes
                // brightness rather than colour until a channel is clamped.
                const int m = (65535 - luma / 2) * n / 255;
                p.r = ClampWord(p.r + m);
                p.g = ClampWord(p.g + m);
                p.b = ClampWord(p.b + m);
            }
        }
        return true;
    });
}
