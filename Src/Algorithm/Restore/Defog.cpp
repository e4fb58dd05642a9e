/*
 * Stretches pixels between a black and a white point derived from the brightness around them.
 * DoAlgorithm shrinks the source, has CreateMaxMinMap turn the small copy into a map of local
 * extremes, and enlarges that map into m_RangeMap. Only then are the rows split into tasks, and
 * DoProcess computes both points for each pixel from the map. The tasks share the map and two
 * lookup tables, one for encoding words and one for turning results back into linear words; all
 * are complete before the tasks start and are only read by them.
 */
#include "Defog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "GaussBlur.h"
#include "ImageSize.h"

namespace {

// The longer side of the copy the neighbourhoods are measured on.
constexpr int kRangeSide = 200;

// LineToGamma of every 16-bit word, exactly as the colour space computes it.
const std::vector<double>& EncodedWords()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(65536);
        for (int i = 0; i < 65536; ++i)
            t[size_t(i)] = CColorSpace::LineToGamma(i / 65535.0);
        return t;
    }();
    return table;
}

// The integer part of 65,535 * GammaToLine(t) at the ends of 2^20 equal steps
// of t. It never falls as t grows, so a step whose ends agree holds that value
// throughout; only steps with a change inside (and the one where the curve
// changes its formula) need the curve itself.
class CLinearWordTable {
public:
    static constexpr int kSteps = 1 << 20;

    CLinearWordTable() : m_words(size_t(kSteps) + 1)
    {
        // One entry more than there are steps, because a lookup compares both ends of its step.
        for (int i = 0; i <= kSteps; ++i)
            m_words[size_t(i)] = Exact(double(i) / kSteps);
        // The step in which the curve changes its formula; the lookup always computes it directly.
        m_nJoint = int(0.0404499 * kSteps);
    }

    // The cast cuts off the fraction, it does not round; the table and the direct path share this
    // function and so agree.
    static uint16_t Exact(double t) { return uint16_t(65535 * CColorSpace::GammaToLine(t)); }

    uint16_t operator()(double t) const
    {
        // Written as a negation so that a NaN also ends here instead of reaching the cast to an
        // index.
        if (!(t > 0))
            return Exact(0);
        // Keeps i + 1 within the table.
        if (t >= 1)
            return Exact(1);
        const int i = int(t * kSteps);
        // The words change at most 65,535 times over 1,048,576 steps, so no more than about one
        // step in sixteen needs the curve for that reason.
        if (i != m_nJoint && m_words[size_t(i)] == m_words[size_t(i) + 1] && double(i) / kSteps <= t &&
            t < double(i + 1) / kSteps)
            return m_words[size_t(i)];
        return Exact(t);
    }

private:
    std::vector<uint16_t> m_words;
    int m_nJoint;
};

const CLinearWordTable& LinearWords()
{
    static const CLinearWordTable table;
    return table;
}

} // namespace

uint16_t CDefog::LinearWord(double t)
{
    return LinearWords()(t);
}

bool CDefog::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage ||
        !m_pDstImage->Create(m_pSrcImage->m_nWidth, m_pSrcImage->m_nHeight))
        return false;
    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    int w, h;
    // The longer side becomes 200 and the other follows in proportion: 4000 x 3000 gives 200 x
    // 150. A very narrow image, such as 5000 x 10, would come to 0 and is held at 1.
    if (H < W) {
        w = kRangeSide;
        h = std::max(1, int(int64_t(kRangeSide) * H / W));
    } else {
        w = std::max(1, int(int64_t(kRangeSide) * W / H));
        h = kRangeSide;
    }
    CImageSize sizer;
    sizer.SetProgressInfo(this, 0, 0);
    CQuorinImage16 small, map;
    if (!sizer.BicubicResize(m_pSrcImage, &small, w, h, CImageSize::kCubicB, CImageSize::kCubicC))
        return false;
    SetProgress(10);
    if (!CreateMaxMinMap(&small, &map))
        return false;
    SetProgress(30);
    if (!sizer.FastBilinearResize(&map, &m_RangeMap, W, H))
        return false;
    SetProgress(50);
    // Both tables are built before the tasks share them.
    EncodedWords();
    LinearWords();
    if (!SplitToTasks(0, 0))
        return false;
    TempModifyProgressRange(50, 100);
    const bool ok = g_AThread->ProcessAllTasks(this);
    // Runs whether or not the tasks succeeded, so the progress range is restored on failure too.
    RecoverPreviousProg();
    return ok;
}

bool CDefog::CreateMaxMinMap(CQuorinImage16* small, CQuorinImage16* map)
{
    CPixel16* p = small->GetBuffer();
    for (uint32_t i = 0; i < small->m_nTotalPixel; ++i) {
        // Overwrites the small copy with gray weighted 1 : 3 : 6 for blue, red and green: 10000,
        // 20000 and 30000 give 25000. All three words match, so the loops below need to read only
        // green.
        const uint16_t gray = uint16_t((p[i].b + 3 * p[i].r + 6 * p[i].g) / 10);
        p[i].b = p[i].g = p[i].r = gray;
    }
    CGaussBlur blur;
    blur.SetProgressInfo(this, 10, 20);
    CQuorinImage16 blurred;
    // Blurring before the extremes are taken keeps single bright or dark pixels from setting the
    // range of a whole window.
    if (!blur.GaussBlur(small, &blurred, 12.0))
        return false;
    const int w = int(small->m_nWidth);
    const int h = int(small->m_nHeight);
    if (!map->Create(unsigned(w), unsigned(h)))
        return false;
    // The window of rows y - r .. y + r - 1 and columns likewise: the extremes
    // of each row's span first, then of those over the rows.
    const int r = m_param.nWindow / 2;
    std::vector<uint16_t> rowMax(size_t(w) * h), rowMin(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const CPixel16* row = blurred.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x) {
            int hi = 0, lo = 65535;
            // With the default window of 40, r is 20 and the span is x - 20 to x + 19, cut off at
            // the edges. The smallest window, 2, still covers x itself, so hi and lo are always
            // set.
            for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r - 1); ++i) {
                hi = std::max<int>(hi, row[i].g);
                lo = std::min<int>(lo, row[i].g);
            }
            rowMax[size_t(y) * w + x] = uint16_t(hi);
            rowMin[size_t(y) * w + x] = uint16_t(lo);
        }
    }
    for (int y = 0; y < h; ++y) {
        CPixel16* out = map->GetRow(unsigned(y));
        for (int x = 0; x < w; ++x) {
            int hi = 0, lo = 65535;
            for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r - 1); ++j) {
                hi = std::max<int>(hi, rowMax[size_t(j) * w + x]);
                lo = std::min<int>(lo, rowMin[size_t(j) * w + x]);
            }
            // Minimum in green, maximum in red, as DoProcess reads them.
            out[x] = {0, uint16_t(lo), uint16_t(hi), 0};
        }
    }
    return true;
}

bool CDefog::DoProcess(ALGORITHM_TASK* task)
{
    // Dark neighbourhoods move the white point most, bright ones the black
    // point.
    std::vector<uint8_t> level(65536);
    // 10000 gives 100, 20000 gives 150 and 30000 gives 200. Since values stay within 100 to 200,
    // neither g nor 300 - g can be zero as a divisor below.
    for (int v = 0; v < 65536; ++v)
        level[size_t(v)] = uint8_t(v <= 9999 ? 100 : (v >= 30000 ? 200 : 100 + (v - 10000) / 200));
    const std::vector<double>& encoded = EncodedWords();
    const CLinearWordTable& linear = LinearWords();
    const int64_t a = m_param.nAmount;
    const unsigned W = m_pSrcImage->m_nWidth;
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        // Block rows count from nSrcFrom, while m_RangeMap covers the whole image and takes y
        // directly.
        const CPixel16* in = task->pSrcBlock->GetRow(unsigned(y - task->nSrcFrom));
        const CPixel16* range = m_RangeMap.GetRow(unsigned(y));
        CPixel16* out = task->pDstBlock->GetRow(unsigned(y - task->nSrcFrom));
        for (unsigned x = 0; x < W; ++x) {
            const int64_t hiRange = range[x].r;
            const int64_t loRange = range[x].g;
            const int64_t g = level[size_t((hiRange + loRange) / 2)];
            // For a range of 10000 to 30000 and amount 50, g is 150, hi is (100 * 65535 + 30000 *
            // 50) / 150 = 53690 and lo is 10000 * 50 / 150 = 3333. Amount 0 gives the full range,
            // 0 to 65535.
            const int64_t hi = ((g - a) * 65535 + hiRange * a) / g;
            const int64_t lo = loRange * a / (300 - g);
            // Without a positive span the division below has no meaning, so the pixel is copied.
            // An all-black neighbourhood at amount 100 gives 0 for both points.
            if (lo >= hi) {
                out[x] = in[x];
                continue;
            }
            const double base = encoded[size_t(lo)];
            const double span = encoded[size_t(hi)] - base;
            const uint16_t* c = &in[x].b;
            uint16_t* o = &out[x].b;
            // Blue, green and red share the same two points; values outside them are clamped to
            // black or full.
            for (int k = 0; k < 3; ++k)
                o[k] = linear(std::clamp((encoded[c[k]] - base) / span, 0.0, 1.0));
            out[x].a = in[x].a;
        }
    }
    return true;
}
