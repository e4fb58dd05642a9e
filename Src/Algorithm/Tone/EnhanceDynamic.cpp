/*
 * Copies the source to the destination, then lets the chosen method overwrite that copy while it
 * reads the untouched source. The curve method needs a single table; the other two weight table
 * results by masks, in parallel row bands that each write only their own rows. The single-image
 * method also counts its output in a histogram, so that a run with an automatic ratio can stretch
 * the destination in a last pass. A failed table allocation gives null and ends the run with
 * false.
 */
#include "EnhanceDynamic.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

#include "Channel8.h"
#include "ChannelOP.h"
#include "CurveFactory.h"
#include "HelpPool.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

constexpr int kTable = CCurveFactory::kCurveSize;

std::unique_ptr<uint16_t[]> NewCurves(int n)
{
    return std::unique_ptr<uint16_t[]>(new (std::nothrow) uint16_t[size_t(n) * kTable]);
}

int Luma(const CPixel16& p)
{
    // The weights add up to 10, so the result stays within 0..65535.
    return (p.b + 3 * p.r + 6 * p.g) / 10;
}

// Shadow weight of a luma: full in the deep shadows, fading out by 15,000.
int ShadowWeight(int v)
{
    if (v < 5000)
        return 255;
    // Luma 10000 is halfway down the ramp: 255 - 127 = 128.
    if (v < 15000)
        return 255 - 255 * (v - 5000) / 10000;
    return 0;
}

// Highlight weight: none below 25,000, full from 45,000.
int HighlightWeight(int v)
{
    if (v < 25000)
        return 0;
    if (v < 45000)
        return 255 * (v - 25000) / 20000;
    return 255;
}

} // namespace

bool CEnhanceDynamic::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    // The copy also gives the destination the size and buffer the methods write into, and it is
    // the finished result when both amounts are 0 or the method is unknown.
    if (!m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    if (m_param.nShadows == 0 && m_param.nHighlights == 0)
        return true;
    switch (m_param.nMethod) {
    case ENHANCE_DYNAMIC_PARAM::METHOD_CURVE:
        return ProcessCurve();
    case ENHANCE_DYNAMIC_PARAM::METHOD_BLENDING:
        return BledingMethod();
    case ENHANCE_DYNAMIC_PARAM::METHOD_SINGLE_HDR:
        return SingleHDR();
    default:
        return true;
    }
}

bool CEnhanceDynamic::ProcessCurve()
{
    auto curve = NewCurves(1);
    if (!curve)
        return false;
    const double s = m_param.nShadows;
    const double h = m_param.nHighlights;
    // Knots: black, the shadow knot, the middle, the highlight knot, white.
    const double x[5] = {0, 8000, 32768, 57355, 65535};
    // Shadows 40 lift the shadow knot from 8000 to 12000; highlights 40 lower the highlight knot
    // to 53536.
    const double y[5] = {0, (s + 80) * 8000 / 80, 32768, 65536 - (h + 80) * 8000 / 80, 65535};
    // A used end gets twice the average slope of its segment, 12000 * 2 / 8000 = 3 for shadows 40,
    // so the change is steepest right at black or white.
    const double m[5] = {s != 0 ? y[1] * 2 / 8000 : 1, 1, (y[3] - y[1]) / 49355, 1,
                         h != 0 ? (65535 - y[3]) * 2 / 8180 : 1};
    int k = 0;
    for (int v = 0; v < kTable; ++v) {
        // v only grows, so the segment index never has to go back; the limit of 3 keeps white in
        // the last segment.
        while (k < 3 && v > x[k + 1])
            ++k;
        curve[v] = ClampWord(hermite(x[k], x[k + 1], y[k], y[k + 1], m[k], m[k + 1], v));
    }
    CCurveFactory factory;
    return factory.ApplyCurves(curve.get(), curve.get(), curve.get(), m_pDstImage, m_pSrcImage);
}

bool CEnhanceDynamic::BledingMethod()
{
    const CQuorinImage16* src = m_pSrcImage;
    auto curves = NewCurves(2);
    if (!curves)
        return false;
    uint16_t* lift = curves.get();
    uint16_t* hold = lift + kTable;
    CCurveFactory factory;
    const int line = CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE;
    factory.MakeCurve(lift, line, m_param.nShadows / 20.0, 50000);
    factory.MakeCurve(hold, line, 25.0 / (m_param.nHighlights + 25), 32768);

    CChannel8 shadow, highlight;
    if (!shadow.Create(src->m_nWidth, src->m_nHeight) || !highlight.Create(src->m_nWidth, src->m_nHeight))
        return false;
    const CPixel16* in = src->GetBuffer();
    uint8_t* sw = shadow.GetBuffer();
    uint8_t* hw = highlight.GetBuffer();
    const size_t width = src->m_nWidth;
    CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i) {
            const int v = Luma(in[i]);
            sw[i] = uint8_t(ShadowWeight(v));
            hw[i] = uint8_t(HighlightWeight(v));
        }
        return true;
    });
    CChannel8 shadowSoft, highlightSoft;
    CChannelOP op;
    const double radius = std::min(src->m_nWidth, src->m_nHeight) / 15.0;
    if (!op.Feather(&shadow, &shadowSoft, radius) || !op.Feather(&highlight, &highlightSoft, radius))
        return false;

    const uint8_t* fs = shadowSoft.GetBuffer();
    const uint8_t* fh = highlightSoft.GetBuffer();
    CPixel16* out = m_pDstImage->GetBuffer();
    CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i) {
            const CPixel16 p = in[i];
            int v[3] = {p.b, p.g, p.r};
            const int source[3] = {p.b, p.g, p.r};
            // Weight 255 reaches the table value exactly and a smaller one stops short of it, so
            // the casts below need no clamp. Weight 128, sample 10000 and table value 15000 give
            // 10000 + 2509 = 12509.
            if (const int f = fs[i]) {
                for (int& c : v)
                    c += f * (lift[c] - c) / 255;
            }
            // This table is read with the source sample, not the lifted one, so a full highlight
            // weight replaces the lift completely where the masks overlap.
            if (const int g = fh[i]) {
                for (int c = 0; c < 3; ++c)
                    v[c] += g * (hold[source[c]] - v[c]) / 255;
            }
            out[i] = CPixel16{uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]), p.a};
        }
        return true;
    });
    return true;
}

double CEnhanceDynamic::GetRatioByHistogram(const CChannel8& grey)
{
    const uint8_t* g = grey.GetBuffer();
    const size_t n = size_t(grey.m_nWidth) * grey.m_nHeight;
    size_t extreme = 0;
    for (size_t i = 0; i < n; ++i)
        extreme += g[i] > 220 || g[i] < 32;
    // Up to an eighth of extreme pixels gives 2, a quarter gives 2.5, five eighths or more give 4.
    const double r = n ? double(extreme) * 4 / double(n) + 1.5 : 2;
    return std::clamp(r, 2.0, 4.0);
}

bool CEnhanceDynamic::SingleHDR()
{
    const CQuorinImage16* src = m_pSrcImage;
    const int s = m_param.nShadows;
    const int h = m_param.nHighlights;
    const int e = m_param.nFeather;
    const int k = m_param.nContrast;

    CChannel8 grey, mask;
    if (!src->BuildGrayChannel(&grey))
        return false;
    SetProgress(5);
    if (e != 0) {
        CChannelOP op;
        if (!op.Feather(&grey, &mask, e * std::min(src->m_nWidth, src->m_nHeight) / 500.0))
            return false;
    } else if (!mask.DuplicateFrom(&grey)) {
        return false;
    }
    SetProgress(20);

    // Weights of the darkened rendering (P) and of the darkened plus the
    // unchanged one (Q) by grey level; the brightened one takes the rest.
    int P[256], Q[256];
    for (int i = 0; i < 256; ++i) {
        // Contrast moves weight to the dark rendering in bright areas and to the bright one in
        // dark areas. Shadows 60, highlights 60 and contrast 33 weight dark, unchanged and bright
        // by 76, 104 and 76 at grey 128, but by 176, 79 and 1 at grey 228.
        const int d = (i - 128) * k / 33;
        P[i] = std::clamp(int(h * 1.28) + d, 0, 255);
        // With both amounts at most 100, each takes at most 128 of 256, so Q never falls below P
        // and the unchanged rendering gets no negative weight.
        Q[i] = std::clamp(d + 256 - int(s * 1.28), 0, 255);
    }
    const bool autoRatio = m_param.dRatio < ENHANCE_DYNAMIC_PARAM::kAutoRatio;
    const double r = autoRatio ? GetRatioByHistogram(grey) : m_param.dRatio;
    auto curves = NewCurves(2);
    std::unique_ptr<uint32_t[]> hist(new (std::nothrow) uint32_t[kTable]());
    if (!curves || !hist)
        return false;
    uint16_t* bright = curves.get();
    uint16_t* dark = bright + kTable;
    for (int x = 0; x < kTable; ++x) {
        bright[x] = ClampWord(hermite(0, 65536, 0, 65536, r, 1 / r, x));
        dark[x] = ClampWord(hermite(0, 65536, 0, 65536, 1 / r, r, x));
    }

    const CPixel16* in = src->GetBuffer();
    const uint8_t* c = mask.GetBuffer();
    CPixel16* out = m_pDstImage->GetBuffer();
    const size_t width = src->m_nWidth;
    std::mutex lock;
    const bool ok = CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        // Each band counts on its own and takes the lock once to add its counts, so the pixel loop
        // runs without locking.
        std::unique_ptr<uint32_t[]> local(new (std::nothrow) uint32_t[kTable]());
        if (!local)
            return false;
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i) {
            const int wd = P[c[i]];
            const int wo = Q[c[i]] - P[c[i]];
            const int wb = 256 - Q[c[i]];
            const auto mix = [&](int v) {
                // The three weights add up to 256, so o stays within 0..65535 and is a valid
                // histogram index.
                const int o = (wd * dark[v] + wo * v + wb * bright[v]) / 256;
                ++local[o];
                return uint16_t(o);
            };
            const CPixel16 p = in[i];
            out[i] = CPixel16{mix(p.b), mix(p.g), mix(p.r), p.a};
        }
        std::lock_guard<std::mutex> guard(lock);
        for (int v = 0; v < kTable; ++v)
            hist[v] += local[v];
        return true;
    });
    if (!ok)
        return false;
    SetProgress(80);

    if (autoRatio) {
        // Stretch so that a 250th of the samples lies at either end.
        const uint64_t t = 3 * uint64_t(src->m_nTotalPixel);
        const uint64_t limit = t / 250;
        int black = 0, white = 65535;
        // Below 250 samples the limit is 0 and the first bin would already meet it, so the full
        // range stays and the stretch changes nothing.
        if (t >= 250) {
            black = 10000;
            uint64_t run = 0;
            for (int b = 0; b < 10000; ++b) {
                run += hist[b];
                if (run >= limit) {
                    black = b + 1;
                    break;
                }
            }
            run = 0;
            // Black ends at 10000 at most and white at 55000 at least, so the divisor below is
            // 45000 or more.
            white = 55000;
            for (int b = kTable - 1; b >= 0; --b) {
                run += hist[b];
                if (run >= limit) {
                    white = std::max(b - 1, 55000);
                    break;
                }
            }
        }
        // The bright table has done its work and is reused. Black 2000 and white 60000 map 31000
        // to 32767. The largest product, 65535 * 65535, still fits 32 unsigned bits.
        uint16_t* stretch = bright;
        for (int x = 0; x < kTable; ++x) {
            stretch[x] = x < black ? 0
                                   : uint16_t(std::min(65535u * uint32_t(x - black) / uint32_t(white - black), 65535u));
        }
        CCurveFactory factory;
        if (!factory.ApplyCurves(stretch, stretch, stretch, m_pDstImage, nullptr))
            return false;
    }
    SetProgress(100);
    return true;
}
