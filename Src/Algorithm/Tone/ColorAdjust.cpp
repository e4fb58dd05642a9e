/*
 * Shifts colours either through hue, saturation and lightness curves or through a white balance
 * against a tinted grey, optionally only within a range of hues. DoAlgorithm prepares the curves
 * or the reference and the hue map, then splits the image into tasks. DoProcess adjusts one block
 * and, with a hue range, mixes the source back in. The tasks only read the shared tables, so these
 * must be complete before the tasks start.
 */
#include "ColorAdjust.h"

#include <algorithm>
#include <new>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "CurveFactory.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "WhiteBalance.h"

namespace {

constexpr int kTable = CCurveFactory::kCurveSize;
// The balance reference moves this far from mid-grey per slider step.
constexpr int kBalanceStep = 256;
// Saturation at which a pixel inside the range takes the full change.
constexpr int kFullSaturation = 20000;

void ToHSLRow(const CPixel16* in, CPixel16* out, int width)
{
    // The conversion works in place, so the pixels are moved to the output first unless they are
    // already there.
    if (in != out)
        std::copy(in, in + width, out);
    CColorSpace::RGBToHSL(out, width);
}

} // namespace

// Gives each hue a weight that rises from 0 at the first bound to 255 at the second, holds to the
// third and falls to 0 at the fourth. With bounds 1000 and 2000, position 1500 gets 500 * 255 /
// 1000 = 127. The order of the tests keeps the divisors positive: a slope is reached only when its
// upper bound lies above its lower one.
void RangeToMap(const int32_t* range, int32_t offset, uint8_t* map)
{
    const int64_t r0 = range[0], r1 = range[1], r2 = range[2], r3 = range[3];
    for (int64_t i = 0; i < 65536; ++i) {
        // The mask wraps the hue circle, so the offset lets a range run across its end; negative
        // offsets wrap too.
        const int64_t c = (int64_t(offset) + i) & 0xffff;
        int64_t m = 0;
        if (c < r0)
            m = 0;
        else if (c < r1)
            m = (c - r0) * 255 / (r1 - r0);
        else if (c < r2)
            m = 255;
        else if (c < r3)
            m = 255 - (c - r2) * 255 / (r3 - r2);
        map[i] = uint8_t(m);
    }
}

CColorAdjust::CColorAdjust() = default;

CColorAdjust::~CColorAdjust() = default;

bool CColorAdjust::BuildCurves()
{
    // One block holds hue, saturation and lightness in this order, and DoProcess finds them by the
    // same offsets.
    m_pCurves.reset(new (std::nothrow) uint16_t[3 * size_t(kTable)]);
    if (!m_pCurves)
        return false;
    uint16_t* hue = m_pCurves.get();
    uint16_t* sat = hue + kTable;
    uint16_t* light = sat + kTable;
    // 100 is half a turn. A hue of 50 shifts by 16,384, so entry 60,000 wraps to 10,848.
    const int shift = m_param.nHue * 32768 / 100;
    for (int i = 0; i < kTable; ++i)
        hue[i] = uint16_t((i + shift) & 0xffff);
    CCurveFactory factory;
    const int line = CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE;
    const int s = m_param.nSaturation;
    // -100 gives gain 0, which removes all colour, and 100 gives gain 3. Lightness below runs from
    // a third to double over the same span.
    if (s <= 0)
        factory.MakeCurve(sat, line, 1 + s / 100.0, 0);
    else
        factory.MakeCurve(sat, line, 1 + s / 50.0, 5000);
    const int l = m_param.nLightness;
    if (l <= 0)
        factory.MakeCurve(light, line, 1 + l / 150.0, 0);
    else
        factory.MakeCurve(light, line, 1 + l / 100.0, 20000);
    return true;
}

bool CColorAdjust::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    // The copy comes first so that the early returns for zero settings already leave a finished
    // result.
    if (!m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    m_pCurves.reset();
    const COLOR_ADJUST_PARAM& p = m_param;
    if (p.nMode != 0) {
        if (p.nRed == 0 && p.nGreen == 0 && p.nBlue == 0)
            return true;
        // A setting of 10 moves its channel from 32,768 to 35,328.
        const auto grey = [](int v) { return uint16_t((32768 + kBalanceStep * v) & 0xffff); };
        m_clrReference = CPixel16{grey(p.nBlue), grey(p.nGreen), grey(p.nRed), 65535};
    } else {
        if (p.nHue == 0 && p.nSaturation == 0 && p.nLightness == 0)
            return true;
        if (!BuildCurves())
            return false;
    }
    if (p.nHueRange != 0) {
        m_pRangeMap.reset(new (std::nothrow) uint8_t[kTable]);
        if (!m_pRangeMap)
            return false;
        RangeToMap(p.rgRange, p.nRangeOffset, m_pRangeMap.get());
    }
    bool ok = g_AThread && SplitToTasks(0, 0) && g_AThread->ProcessAllTasks(this);
    m_pCurves.reset();
    return ok;
}

bool CColorAdjust::DoProcess(ALGORITHM_TASK* task)
{
    if (m_param.nMode != 0) {
        CWhiteBalance balance;
        balance.m_pSrcImage = task->pSrcBlock;
        balance.m_pDstImage = task->pDstBlock;
        // The mode goes into alpha of a local copy, so tasks running side by side never write to
        // the shared reference.
        CPixel16 reference = m_clrReference;
        reference.a = CWhiteBalance::WB_MODE_GIVEN;
        balance.m_pParam = &reference;
        if (!balance.DoAlgorithm())
            return false;
    } else {
        const uint16_t* hue = m_pCurves.get();
        const uint16_t* sat = hue + kTable;
        const uint16_t* light = sat + kTable;
        // In the converted row blue holds lightness, green saturation and red hue, hence the table
        // for each channel. Alpha passes through.
        const bool ok = MapRows(task->pSrcBlock, task->pDstBlock, [&](int, const CPixel16* in, CPixel16* out, int w) {
            ToHSLRow(in, out, w);
            for (int x = 0; x < w; ++x)
                out[x] = CPixel16{light[out[x].b], sat[out[x].g], hue[out[x].r], out[x].a};
            CColorSpace::HSLToRGB(out, w);
        });
        if (!ok)
            return false;
    }
    return m_param.nHueRange == 0 || BlendingWithHueRange(task);
}

// Expects the adjusted block in the destination and the original in the source. Weights come from
// the source pixel, so a changed hue cannot move a pixel into or out of the range.
bool CColorAdjust::BlendingWithHueRange(ALGORITHM_TASK* task)
{
    const uint8_t* map = m_pRangeMap.get();
    const CQuorinImage16* src = task->pSrcBlock;
    CQuorinImage16* dst = task->pDstBlock;
    const int width = int(src->m_nWidth);
    return CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        // Each band has its own row buffer, since bands may run at the same time.
        std::unique_ptr<CPixel16[]> hsl(new (std::nothrow) CPixel16[size_t(width)]);
        if (!hsl)
            return false;
        for (int y = from; y < to; ++y) {
            const CPixel16* in = src->GetRow(unsigned(y));
            CPixel16* out = dst->GetRow(unsigned(y));
            ToHSLRow(in, hsl.get(), width);
            for (int x = 0; x < width; ++x) {
                const int m = map[hsl[x].r];
                if (m == 0) {
                    out[x] = in[x];
                    continue;
                }
                // Weak colours change less, because the hue of a near-grey pixel means little.
                // With map value 255, saturation 10,000 gives weight 127, and from 20,000 on the
                // weight is the full 255.
                const int w = std::min(m * hsl[x].g / kFullSaturation, 255);
                const auto mix = [w](int adjusted, int source) {
                    return uint16_t((w * adjusted + (255 - w) * source) / 255);
                };
                out[x].b = mix(out[x].b, in[x].b);
                out[x].g = mix(out[x].g, in[x].g);
                out[x].r = mix(out[x].r, in[x].r);
            }
        }
        return true;
    });
}
