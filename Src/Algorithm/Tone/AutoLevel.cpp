/*
 * Stretches the tones of an image between a black and a white point found in its histogram. Row
 * bands are counted in parallel and added up, FindPoints reads the two points from the counts, and
 * a curve built from them maps the pixels. Levels does this for each channel separately, while
 * Contrast uses one luma histogram and one curve for all three. The public functions only choose
 * between these two and the kind of curve. The destination is not touched until the curves are
 * ready.
 */
#include "AutoLevel.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#include "CurveFactory.h"
#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

// One bin for each 16-bit value, so no pixel value can index outside its plane.
constexpr int kBins = 65536;

// Adds the histograms of rows [from, to) into `total` (planes bins wide, one
// per value that `values` writes), through a band-local copy so that the
// helpers never count into the same bins.
template <class Values>
bool CountRows(const CQuorinImage16* src, int planes, uint32_t* total, std::mutex& lock, int from, int to,
               Values values)
{
    // The trailing parentheses zero the counts.
    std::unique_ptr<uint32_t[]> local(new (std::nothrow) uint32_t[size_t(planes) * kBins]());
    if (!local)
        return false;
    // The whole band is read as one run from its first row, which relies on rows lying one after
    // the other without gaps.
    const CPixel16* p = src->GetRow(unsigned(from));
    const size_t n = size_t(to - from) * src->m_nWidth;
    for (size_t i = 0; i < n; ++i)
        values(p[i], local.get());
    // Held only while adding up, so the counting itself runs in parallel.
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < size_t(planes) * kBins; ++i)
        total[i] += local[i];
    return true;
}

// Returns null when the total or any band's copy cannot be allocated, so a partly counted
// histogram never gets out.
template <class Values>
std::unique_ptr<uint32_t[]> Histograms(const CQuorinImage16* src, int planes, Values values)
{
    std::unique_ptr<uint32_t[]> total(new (std::nothrow) uint32_t[size_t(planes) * kBins]());
    if (!total)
        return total;
    std::mutex lock;
    const bool ok = CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        return CountRows(src, planes, total.get(), lock, from, to, values);
    });
    if (!ok)
        total.reset();
    return total;
}

// The black point: the first value at which the count from the bottom
// exceeds the limit, at most kHighestBlack; the white point likewise from the
// top, at least kLowestWhite.
void FindPoints(const uint32_t* hist, int64_t limit, int& black, int& white)
{
    // The test is strict, so limit 0 stops at the first bin in use. With 3 pixels at value 0, 4 at
    // value 1 and limit 5, the sums are 3 and 7 and the black point is 1.
    int64_t sum = 0;
    for (black = 0; black < CAutoLevel::kHighestBlack; ++black) {
        sum += hist[black];
        if (sum > limit)
            break;
    }
    sum = 0;
    for (white = kBins - 1; white > CAutoLevel::kLowestWhite; --white) {
        sum += hist[white];
        if (sum > limit)
            break;
    }
}

bool Usable(const CQuorinImage16* src, const CQuorinImage16* dst)
{
    return src && dst && src->GetBuffer();
}

} // namespace

bool CAutoLevel::AutoLevel(const CQuorinImage16* src, CQuorinImage16* dst, double clip)
{
    return Levels(src, dst, clip, CCurveFactory::CURVE_LEVELS_DISPLAY);
}

bool CAutoLevel::AutoLevel16(const CQuorinImage16* src, CQuorinImage16* dst, double clip)
{
    return Levels(src, dst, clip, CCurveFactory::CURVE_LEVELS);
}

bool CAutoLevel::AutoContrast(const CQuorinImage16* src, CQuorinImage16* dst, int clip)
{
    return Contrast(src, dst, clip, CCurveFactory::CURVE_LEVELS_DISPLAY);
}

bool CAutoLevel::AutoContrast16(const CQuorinImage16* src, CQuorinImage16* dst, int clip)
{
    return Contrast(src, dst, clip, CCurveFactory::CURVE_LEVELS);
}

bool CAutoLevel::Levels(const CQuorinImage16* src, CQuorinImage16* dst, double clip, int curveKind)
{
    if (!Usable(src, dst))
        return false;
    // Blue, green and red planes.
    auto hist = Histograms(src, 3, [](const CPixel16& p, uint32_t* h) {
        ++h[p.b];
        ++h[kBins + p.g];
        ++h[2 * kBins + p.r];
    });
    std::unique_ptr<uint16_t[]> curves(new (std::nothrow) uint16_t[3 * size_t(kBins)]);
    if (!hist || !curves)
        return false;
    // Clip 2 on 12 million pixels allows 24,000 on each side. A negative share counts as 0.
    const double share = double(src->m_nTotalPixel) * clip / 1000;
    const int64_t limit = share > 0 ? int64_t(share) : 0;
    CCurveFactory factory;
    for (int c = 0; c < 3; ++c) {
        int black, white;
        FindPoints(hist.get() + size_t(c) * kBins, limit, black, white);
        factory.MakeCurve(curves.get() + size_t(c) * kBins, curveKind, black, white);
    }
    return factory.ApplyCurves(curves.get(), curves.get() + kBins, curves.get() + 2 * kBins, dst, src);
}

bool CAutoLevel::Contrast(const CQuorinImage16* src, CQuorinImage16* dst, int clip, int curveKind)
{
    if (!Usable(src, dst))
        return false;
    // The weights add up to 10, so the luma never exceeds 65,535 and fits the single plane.
    auto hist = Histograms(src, 1, [](const CPixel16& p, uint32_t* h) { ++h[(p.b + 3 * p.r + 6 * p.g) / 10]; });
    std::unique_ptr<uint16_t[]> curve(new (std::nothrow) uint16_t[kBins]);
    if (!hist || !curve)
        return false;
    const int64_t limit = clip > 0 ? int64_t(clip) * src->m_nTotalPixel / 1000 : 0;
    int black, white;
    FindPoints(hist.get(), limit, black, white);
    CCurveFactory factory;
    factory.MakeCurve(curve.get(), curveKind, black, white);
    // One curve for all channels keeps grey pixels grey, which Levels does not promise.
    return factory.ApplyCurves(curve.get(), curve.get(), curve.get(), dst, src);
}
