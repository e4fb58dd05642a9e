/*
 * Builds 65,536-entry lookup tables, runs image components through them, and packs them into short
 * records and back. MakeCurve picks the builder: gain, contrast and sine contrast transform what
 * the table already holds, while gamma and both level kinds compute each entry from its index. The
 * class keeps no state, so tables and records belong to the caller. CompressCurve and
 * DecompressCurve must agree on the knot positions, which both take from KnotInput.
 */
#include "CurveFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ColorSpace.h"
#include "HelpPool.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

// The first knots of the compact record lie closer together, where dark
// tones need them; from knot 6 on they are 512 apart.
constexpr int kFirstKnots[] = {0, 128, 300, 512, 700, 1024};
constexpr int kFirstKnotCount = int(sizeof(kFirstKnots) / sizeof(kFirstKnots[0]));

// The constant of the sine contrast (deliberately not 2 pi).
constexpr double kSineTurn = 6.283;

} // namespace

void CCurveFactory::MakeCurve(uint16_t* curve, int type, double p1, double p2, void*)
{
    // Without this bit the gain and contrast kinds work on the caller's table, which must then be
    // filled already; that is how curves are chained.
    if (type & kStartFromIdentity) {
        for (int i = 0; i < kCurveSize; ++i)
            curve[i] = uint16_t(i);
    }
    switch (type & 0xff) {
    case CURVE_LINE:
        MakeLineCurve(curve, p1, int(p2));
        break;
    case CURVE_GAMMA:
        // Adding 0.5 rounds to nearest: exponent 2 takes input 32768 to 16384.25 and stores 16384.
        for (int i = 0; i < kCurveSize; ++i)
            curve[i] = ClampWord(int64_t(std::pow(i / 65535.0, p1) * 65535 + 0.5));
        break;
    case CURVE_CONTRAST:
        MakeContrastCurve(curve, p1, int(p2));
        break;
    case CURVE_SINE_CONTRAST:
        MakeSinConCurve(curve, p1);
        break;
    case CURVE_LEVELS:
        MakeLevelCurve(curve, int(p1), int(p2));
        break;
    case CURVE_LEVELS_DISPLAY:
        MakeLevelCurve8(curve, int(p1), int(p2));
        break;
    default:
        break;
    }
}

void CCurveFactory::MakeLineCurve(uint16_t* curve, double k, int n)
{
    for (int i = 0; i < kCurveSize; ++i) {
        const int64_t v = curve[i];
        const int64_t lin = int64_t(double(v) * k + 0.5);
        int64_t out = lin;
        // The weight t runs from 0 to 256 across the top n inputs. With k = 0.5 and n = 256, input
        // 65407 has t = 128, so 32704 and 65407 average to 49055. For n = 0 the condition cannot
        // hold, so the division is not reached.
        if (v > 65535 - int64_t(n)) {
            const int64_t t = ((v - (65535 - int64_t(n))) * 256) / n;
            out = ((256 - t) * lin + v * t) >> 8;
        }
        curve[i] = ClampWord(out);
    }
}

void CCurveFactory::MakeContrastCurve(uint16_t* curve, double k, int n)
{
    n = std::min(n, 32766);
    for (int i = 0; i < kCurveSize; ++i) {
        const int64_t v = curve[i];
        const int64_t d = std::abs(v - 32768);
        const int64_t lin = int64_t(double(d) * k + 0.5);
        int64_t out = lin;
        if (d > 32768 - int64_t(n)) {
            const int64_t t = ((d - (32768 - int64_t(n))) * 256) / n;
            out = ((256 - t) * lin + d * t) >> 8;
        }
        // 32768 + 32768 would not fit 16 bits. The cap applies to both sides, so the lower half
        // ends at 1, not 0.
        out = std::min<int64_t>(out, 32767);
        curve[i] = ClampWord(v >= 32768 ? 32768 + out : 32768 - out);
    }
}

void CCurveFactory::MakeSinConCurve(uint16_t* curve, double k)
{
    for (int i = 0; i < kCurveSize; ++i) {
        const double x = curve[i] / 65536.0;
        // A positive k lifts the lower half and lowers the upper, flattening the middle; a
        // negative k steepens it. With k = 0.1, entry 16384 becomes 22937.
        curve[i] = ClampWord(int64_t((std::sin(kSineTurn * x) * k + x) * 65536));
    }
}

void CCurveFactory::MakeLevelCurve(uint16_t* curve, int lo, int hi)
{
    for (int i = 0; i < kCurveSize; ++i) {
        if (i < lo)
            curve[i] = 0;
        else if (i < hi)
            curve[i] = ClampWord(int64_t((int64_t(i) - lo) * 65535.0 / (int64_t(hi) - lo)));
        else
            curve[i] = 65535;
    }
}

void CCurveFactory::MakeLevelCurve8(uint16_t* curve, int lo, int hi)
{
    const double a = CColorSpace::LineToGamma(lo / 65535.0);
    const double b = CColorSpace::LineToGamma(hi / 65535.0);
    for (int i = 0; i < kCurveSize; ++i) {
        const double f = CColorSpace::LineToGamma(i / 65535.0);
        if (f <= a)
            curve[i] = 0;
        else if (f < b)
            curve[i] = ClampWord(int64_t(CColorSpace::GammaToLine((f - a) / (b - a)) * 65535 + 0.5));
        else
            curve[i] = 65535;
    }
}

void CCurveFactory::ApplyCurve(const uint16_t* curve, CQuorinImage16* dst, int component, const CQuorinImage16* src)
{
    if (!curve || !dst || !dst->GetBuffer() || component < 0 || component > 3)
        return;
    // Pixels are paired by running index, not by row and column, so a larger source is accepted
    // but matches by position only if the widths agree.
    if (src && (!src->GetBuffer() || src->m_nTotalPixel < dst->m_nTotalPixel))
        return;
    const uint16_t* in = reinterpret_cast<const uint16_t*>((src ? src : dst)->GetBuffer()) + component;
    uint16_t* out = reinterpret_cast<uint16_t*>(dst->GetBuffer()) + component;
    const size_t width = dst->m_nWidth;
    CHelpPool::RunRowBands(int(dst->m_nHeight), size_t(dst->m_nTotalPixel), [&](int from, int to) {
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i)
            out[i * 4] = curve[in[i * 4]];
        return true;
    });
}

bool CCurveFactory::ApplyCurves(const uint16_t* blue, const uint16_t* green, const uint16_t* red,
                                CQuorinImage16* dst, const CQuorinImage16* src)
{
    // All three tables are required; a colour that should stay unchanged needs an identity table.
    if (!blue || !green || !red)
        return false;
    return MapPixels(src ? src : dst, dst,
                     [&](const CPixel16& p) { return CPixel16{blue[p.b], green[p.g], red[p.r], p.a}; });
}

int CCurveFactory::KnotInput(int i)
{
    if (i < kFirstKnotCount)
        return kFirstKnots[i];
    if (i < kRecordSize - 1)
        return 512 * i - 1536;
    // The formula would give 65536 for the last knot, one past the table, so the last step is 511
    // wide.
    return 65535;
}

void CCurveFactory::CompressCurve(const uint16_t* curve, uint16_t* record)
{
    for (int i = 0; i < kRecordSize; ++i)
        record[i] = curve[KnotInput(i)];
}

void CCurveFactory::DecompressCurve(uint16_t* curve, const uint16_t* record)
{
    for (int i = 0; i + 1 < kRecordSize; ++i) {
        const int32_t x0 = KnotInput(i);
        const int32_t x1 = KnotInput(i + 1);
        const int32_t v0 = record[i];
        const int32_t dv = int32_t(record[i + 1]) - v0;
        // Neighbouring segments both write their shared knot, with the same value, so compressing
        // again returns the same record. Division truncates toward the segment's start value.
        for (int32_t x = x0; x <= x1; ++x)
            curve[x] = uint16_t(v0 + (x - x0) * dv / (x1 - x0));
    }
}

double hermite(double x0, double x1, double y0, double y1, double m0, double m1, double x)
{
    // l0 is 1 at x0 and 0 at x1, l1 the reverse; squaring them keeps each end's terms from
    // disturbing the value and slope at the other end.
    const double l0 = (x - x1) / (x0 - x1);
    const double l1 = (x - x0) / (x1 - x0);
    return y0 * (1 + 2 * (x - x0) / (x1 - x0)) * l0 * l0 + y1 * (1 + 2 * (x - x1) / (x0 - x1)) * l1 * l1 +
           m0 * (x - x0) * l0 * l0 + m1 * (x - x1) * l1 * l1;
}
