#include "Chromakey.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "AlgorithmThread.h"
#include "ChannelOP.h"
#include "ColorSpace.h"
#include "CurveFactory.h"
#include "GaussBlur.h"
#include "GaussKernel.h"
#include "InOutMatting.h"
#include "LaplacianMattingOptimize.h"
#include "PixelMatte.h"
#include "SampleClamp.h"

namespace {

int Grey(const CPixel16& c)
{
    return (c.b + 3 * c.r + 6 * c.g) / 10;
}

bool GreyWithin(const CPixel16& c, int limit)
{
    const int g = (c.b + 6 * c.g + 3 * c.r) / 10;
    return std::abs(c.r - g) + std::abs(c.g - g) + std::abs(c.b - g) < limit;
}

uint16_t Hue(CPixel16 p)
{
    CColorSpace::RGBToHSL(&p, 1);
    return p.r;
}

}  // namespace

CChromakey::CChromakey() = default;
CChromakey::~CChromakey() = default;

bool CChromakey::IsBadChromakeyColor(const CPixel16& colour)
{
    return GreyWithin(colour, 1000);
}

bool CChromakey::IsBadChromakeyColor_Wide(const CPixel16& colour)
{
    return GreyWithin(colour, 8000);
}

// The photo pixel nearest to the key in opponent distance; the first of equals.
void CChromakey::RePickColor()
{
    const CQuorinImage16* src = m_pSrcImage;
    const size_t n = size_t(src->m_nWidth) * src->m_nHeight;
    const CPixel16* p = src->GetBuffer();
    CPixel16 best = {};
    double bestDistance = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = CPixelMatte::PixelDistance(p[i], m_clrKey);
        if (i == 0 || d < bestDistance) {
            best = p[i];
            bestDistance = d;
        }
    }
    m_clrKey = best;
}

bool CChromakey::PrepareCurve()
{
    if (!m_pAlphaSquare) {
        m_pAlphaSquare.reset(new (std::nothrow) int32_t[65536]);
        if (!m_pAlphaSquare)
            return false;
        for (int64_t i = 0; i < 65536; ++i)
            m_pAlphaSquare[i] = int32_t(i * i / 65536);
    }
    if (!m_pCurves)
        m_pCurves.reset(new (std::nothrow) uint16_t[3 * 65536]);
    if (!m_pHueWeight)
        m_pHueWeight.reset(new (std::nothrow) uint16_t[65536]);
    if (!m_pCurves || !m_pHueWeight)
        return false;

    uint16_t* curve[3] = {m_pCurves.get(), m_pCurves.get() + 65536, m_pCurves.get() + 2 * 65536};  // R, G, B
    CCurveFactory factory;
    const int strength = m_param.nReflection;
    if (strength != 0) {
        // Each channel is pulled toward the key's grey by the key's own cast.
        const int g = Grey(m_clrKey);
        const int c = strength / 3;
        const int key[3] = {m_clrKey.r, m_clrKey.g, m_clrKey.b};
        for (int k = 0; k < 3; ++k) {
            const double power = g / ((c * key[k] + (100 - c) * g) / 100.0);
            factory.MakeCurve(curve[k], 257, power, power < 1 ? 3000 : 40000, nullptr);
        }
    } else {
        for (uint16_t* table : curve)
            factory.MakeCurve(table, 256, 1, 1, nullptr);
    }

    // Hue of each pick through the curves, and the weight of every hue by its
    // distance (around the circle) from the nearest pick.
    std::vector<int> hues;
    for (int s = 0; s < m_param.nSampleCount; ++s) {
        const CPixel16& p = m_param.rgSamples[s];
        hues.push_back(Hue(CPixel16{curve[2][p.b], curve[1][p.g], curve[0][p.r], p.a}));
    }
    for (int h = 0; h < 65536; ++h) {
        int e = 65535;
        for (int hs : hues) {
            const int d = h - hs;
            const int twin = h < hs ? d + 65535 : d - 65535;
            const int candidate = std::abs(d) < std::abs(twin) ? d : twin;
            if (std::abs(candidate) < std::abs(e))
                e = candidate;
        }
        const double w = e < 0 ? m_param.nHueBelow : m_param.nHueAbove;
        // A zero width keeps only the picked hue itself.
        double weight;
        if (w == 0)
            weight = e == 0 ? 65535 : 0;
        else
            weight = std::floor(65535 * GaussFalloff(e, w));
        m_pHueWeight[h] = uint16_t(weight);
    }
    return true;
}

bool CChromakey::DesatAlphaEstimate()
{
    const CQuorinImage16* src = m_pSrcImage;
    CQuorinImage16* dst = m_pDstImage;
    const size_t n = size_t(src->m_nWidth) * src->m_nHeight;
    if (!m_chEstimate.Create(src->m_nWidth, src->m_nHeight))
        return false;
    std::vector<uint32_t> histogram(65536, 0);

    CCurveFactory factory;
    factory.ApplyCurve(m_pCurves.get(), dst, 2, nullptr);
    factory.ApplyCurve(m_pCurves.get() + 65536, dst, 1, nullptr);
    factory.ApplyCurve(m_pCurves.get() + 2 * 65536, dst, 0, nullptr);
    CColorSpace::RGBToHSL(dst->GetBuffer(), int(n));

    const CPixel16* photo = src->GetBuffer();
    const CPixel16* hsl = dst->GetBuffer();
    uint16_t* estimate = m_chEstimate.GetBuffer();
    const int mix = m_param.nSatMix;
    size_t done = 0;
    for (; done < n; ++done) {
        if (done % 40000 == 0) {
            SetProgress(int(done * 20 / n));
            if (AssertAbort())
                break;
        }
        const CPixel16& p = photo[done];
        uint16_t e;
        const uint16_t b = m_pHueWeight[hsl[done].r];
        if (p.a == 0) {
            e = 0;
        } else if (b == 0) {
            e = 65535;
        } else {
            const int r = g_sRGBTab[p.r], g = g_sRGBTab[p.g], bl = g_sRGBTab[p.b], l = g_sRGBTab[hsl[done].b];
            const double x = std::sqrt(double((r - l) * (r - l) + (g - l) * (g - l) + (bl - l) * (bl - l)));
            const double v = ((100 - mix) * x + mix * (x * 255 / (l + 1))) / 100;
            e = uint16_t(std::max(0, 255 - int(std::floor(b * v / 65535))) * 257);
        }
        estimate[done] = e;
        ++histogram[e];
    }
    // Pixels an abort left out count as keyed away.
    std::fill(estimate + done, estimate + n, uint16_t(0));

    int black = 0;
    if (done >= 10) {
        uint64_t sum = 0;
        for (int i = 0; i < 65536; ++i) {
            sum += histogram[i];
            if (sum >= done / 10) {
                black = std::min(i + 1, 63000);
                break;
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const int e = estimate[i];
        if (e <= black)
            estimate[i] = 0;
        else if (e > 65499)
            estimate[i] = 65535;
        else
            estimate[i] = uint16_t(std::min(65535, (((e - black) << 14) / (65500 - black)) << 2));
    }
    return dst->DuplicateFrom(src);
}

// Colour-cast removal and alpha of the task's destination rows. The estimate
// is already in its keyed form (see DoAlgorithm): 0 keyed away, else the alpha.
bool CChromakey::Process(ALGORITHM_TASK* task)
{
    const int width = int(m_pSrcImage->m_nWidth);
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        const CPixel16* src = task->pSrcBlock->GetRow(y - task->nSrcFrom);
        CPixel16* dst = task->pDstBlock->GetRow(y - task->nSrcFrom);
        const uint16_t* estimate = m_chEstimate.GetRow(y);
        for (int x = 0; x < width; ++x) {
            const uint16_t e = estimate[x];
            if (e == 0) {
                dst[x] = CPixel16{0, 0, 0, 0};
                continue;
            }
            const CPixel16& p = src[x];
            const int w = m_pHueWeight[Hue(p)] >> 8;
            const int grey = Grey(p);
            const auto toGrey = [&](int c) { return uint16_t((c * (255 - w) + grey * w) / 255); };
            dst[x] = CPixel16{toGrey(p.b), toGrey(p.g), toGrey(p.r), e};
        }
    }
    return true;
}

// Near the subject's edge each pixel takes the chroma of the object colours
// around it and an alpha between the object and backdrop colours around it.
// The window sums slide down the rows and along each row, so the cost per
// pixel does not grow with the radius.
bool CChromakey::RefineBorder(ALGORITHM_TASK* task)
{
    const int radius = m_param.nEdgeRefine;
    const int width = int(m_pSrcImage->m_nWidth), height = int(m_pSrcImage->m_nHeight);
    const int rows = task->nSrcTo - task->nSrcFrom;
    if (width <= 2 * radius || rows <= 2 * radius)
        return true;
    CChannel8 m, shrunk;
    if (!m.Create(width, rows))
        return false;
    for (int j = 0; j < rows; ++j) {
        const uint16_t* e = m_chEstimate.GetRow(std::min(std::max(task->nSrcFrom + j, 0), height - 1));
        uint8_t* out = m.GetRow(j);
        for (int x = 0; x < width; ++x)
            out[x] = uint8_t(e[x] >> 8);
    }
    // The object weights: those high bytes shrunk by one pixel as over the
    // whole picture. The shrink reads a row beyond the block on each side, so
    // a block's edge rows weigh as in a run in one piece.
    const int stripFrom = std::max(task->nSrcFrom - 1, 0);
    const int stripTo = std::min(task->nSrcTo + 1, height);
    CChannel8 strip;
    if (stripTo <= stripFrom || !strip.Create(width, stripTo - stripFrom))
        return false;
    for (int y = stripFrom; y < stripTo; ++y) {
        const uint16_t* e = m_chEstimate.GetRow(y);
        uint8_t* out = strip.GetRow(y - stripFrom);
        for (int x = 0; x < width; ++x)
            out[x] = uint8_t(e[x] >> 8);
    }
    CChannelOP op;
    if (!op.Shrink(&strip, &shrunk, 1, true))
        return false;
    // An emptied shrink weighs every object sample 0; so do block rows
    // beyond the picture, which no refined window reaches.
    const uint8_t* weightBuf = shrunk.GetBuffer();
    const auto weightRow = [&](int j) -> const uint8_t* {
        const int y = task->nSrcFrom + j;
        return weightBuf && y >= 0 && y < height ? weightBuf + size_t(y - stripFrom) * width : nullptr;
    };
    // Large pictures start every backdrop sum with the key colour. The test
    // takes the picture's size, not the block's: a split run must weigh its
    // windows as a run in one piece does.
    const bool large = std::max(width, height) + radius > 2000;

    // Per column over the current (2r+1) rows: backdrop B, G, R sums and count,
    // object weighted B, G, R sums and weight.
    enum { kBackB, kBackG, kBackR, kBackN, kForeB, kForeG, kForeR, kForeW, kSums };
    std::vector<int64_t> column(size_t(width) * kSums, 0);
    const auto addRow = [&](int j, int sign) {
        const uint8_t* mr = m.GetRow(j);
        const uint8_t* wr = weightRow(j);
        const CPixel16* p = task->pSrcBlock->GetRow(j);
        for (int x = 0; x < width; ++x) {
            int64_t* c = &column[size_t(x) * kSums];
            if (mr[x] <= 63) {
                c[kBackB] += sign * p[x].b;
                c[kBackG] += sign * p[x].g;
                c[kBackR] += sign * p[x].r;
                c[kBackN] += sign;
            } else if (mr[x] >= 201 && wr) {
                const int w = sign * wr[x];
                c[kForeB] += int64_t(w) * p[x].b;
                c[kForeG] += int64_t(w) * p[x].g;
                c[kForeR] += int64_t(w) * p[x].r;
                c[kForeW] += w;
            }
        }
    };
    for (int j = 0; j < 2 * radius; ++j)
        addRow(j, 1);
    const int64_t startCount = large ? 1 : 0;
    int64_t window[kSums];
    // Picture rows closer than the radius to its top or bottom are left as
    // they are, also where a row task's block reaches beyond the picture, so
    // a split run refines the same rows as a run in one piece.
    const int jFrom = std::max(radius, radius - task->nSrcFrom);
    const int jTo = std::min(rows - radius - 1, height - radius - 1 - task->nSrcFrom);
    for (int j = radius; j <= rows - radius - 1; ++j) {
        addRow(j + radius, 1);
        if (j - radius - 1 >= 0)
            addRow(j - radius - 1, -1);
        if (j < jFrom || j > jTo)
            continue;
        std::fill(window, window + kSums, 0);
        for (int x = 0; x < 2 * radius; ++x)
            for (int k = 0; k < kSums; ++k)
                window[k] += column[size_t(x) * kSums + k];
        const uint8_t* mr = m.GetRow(j);
        const CPixel16* photo = task->pSrcBlock->GetRow(j);
        CPixel16* result = task->pDstBlock->GetRow(j);
        for (int x = radius; x <= width - radius - 1; ++x) {
            for (int k = 0; k < kSums; ++k) {
                window[k] += column[size_t(x + radius) * kSums + k];
                if (x - radius - 1 >= 0)
                    window[k] -= column[size_t(x - radius - 1) * kSums + k];
            }
            if (mr[x] < 17)
                continue;
            int64_t bb = window[kBackB], bg = window[kBackG], br = window[kBackR], count = window[kBackN];
            if (large) {
                bb += m_clrKey.b;
                bg += m_clrKey.g;
                br += m_clrKey.r;
                count += 1;
            }
            const int64_t fw = window[kForeW];
            if (fw < 2 || count <= startCount)
                continue;
            const CPixel16 f{uint16_t(window[kForeB] / fw), uint16_t(window[kForeG] / fw),
                             uint16_t(window[kForeR] / fw), 65535};
            const CPixel16 k{uint16_t(bb / count), uint16_t(bg / count), uint16_t(br / count), 65535};
            CPixelMatte matte;
            matte.DesideType(f, k);
            double ratio = 0;
            const double a = matte.EstimateAlpha(photo[x], ratio);

            // Keep the pixel's luma, take the object colour's chroma (BT.601
            // weights in 10-bit fixed point).
            CPixel16& out = result[x];
            const int y = (306 * out.r + 601 * out.g + 117 * out.b) >> 10;
            const int yf = (306 * f.r + 601 * f.g + 117 * f.b) >> 10;
            const int cr = ((f.r - yf) * 730) >> 10;
            const int cb = ((f.b - yf) * 579) >> 10;
            out.r = ClampWord(y + ((cr * 1437) >> 10));
            out.b = ClampWord(y + ((cb * 1812) >> 10));
            out.g = ClampWord(y - ((cb * 352 + cr * 731) >> 10));
            out.a = uint16_t(std::min<double>(std::floor(a * 65535), out.a));
        }
    }
    return true;
}

bool CChromakey::DoProcess(ALGORITHM_TASK* task)
{
    if (!Process(task))
        return false;
    return m_param.nEdgeRefine == 0 || RefineBorder(task);
}

bool CChromakey::LaplacianOptimize()
{
    CQuorinImage16* dst = m_pDstImage;
    const size_t n = size_t(dst->m_nWidth) * dst->m_nHeight;
    CChannel8 unknown;
    CChannel16 alpha;
    if (!unknown.Create(dst->m_nWidth, dst->m_nHeight) || !alpha.DuplicateFrom(dst, 3))
        return false;
    // Free where the alpha lies from 16 to 240 of the 16-bit scale.
    const uint16_t* a = alpha.GetBuffer();
    uint8_t* u = unknown.GetBuffer();
    size_t free = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool isFree = a[i] >= 16 && a[i] <= 240;
        u[i] = isFree ? 0 : 255;
        free += isFree;
    }
    // Nothing free: nothing to relax, the alpha stands.
    if (free == 0)
        return true;
    LAPLACIAN_PARAM param;
    param.pRefImage = m_pSrcImage;
    param.bSmallWindow = 0;
    param.pAlpha = &alpha;
    param.pchUnknown = &unknown;
    param.nPasses = 5;
    CLaplasianMattingOptimize laplacian;
    laplacian.m_pParam = &param;
    laplacian.SetProgressInfo(this, 0, 0);
    if (!laplacian.DoAlgorithm())
        return false;
    CPixel16* p = dst->GetBuffer();
    for (size_t i = 0; i < n; ++i)
        p[i].a = a[i];
    return true;
}

void CChromakey::ApplyCurve()
{
    const uint8_t* c = m_param.rgCurve;
    std::vector<uint16_t> table(65536);
    for (int a = 0; a < 65535; ++a) {
        const int j = a / 257, t = a - 257 * j;
        table[a] = uint16_t(257 * c[j] + t * (c[j + 1] - c[j]));
    }
    table[65535] = uint16_t(257 * c[255]);
    CQuorinImage16* dst = m_pDstImage;
    const size_t n = size_t(dst->m_nWidth) * dst->m_nHeight;
    CPixel16* p = dst->GetBuffer();
    for (size_t i = 0; i < n; ++i)
        p[i].a = table[p[i].a];
}

// A grey backdrop cannot be keyed by hue: the pixels far from the key make the
// outer region, the clearly different ones the inner region, and the
// inside/outside matting does the rest.
bool CChromakey::CoarseMatteNonColor()
{
    const CQuorinImage16* src = m_pSrcImage;
    const unsigned w = src->m_nWidth, h = src->m_nHeight;
    const size_t n = size_t(w) * h;
    const CPixel16* p = src->GetBuffer();
    const auto distance = [&](const CPixel16& c) {
        const double db = c.b - m_clrKey.b, dg = c.g - m_clrKey.g, dr = c.r - m_clrKey.r;
        return int(std::sqrt(db * db + dg * dg + dr * dr));
    };
    std::vector<uint64_t> histogram(256, 0);
    for (size_t i = 0; i < n; ++i)
        ++histogram[std::min(255, distance(p[i]) >> 8)];
    uint64_t weighted = 0, count = 0;
    for (uint64_t i = 0; i < 32; ++i) {
        weighted += i * i * histogram[i];
        count += histogram[i];
    }
    // Nothing near the key at all leaves the threshold at 0.
    const int threshold = count ? int(std::floor(std::sqrt(double(weighted) / count) + 0.5)) : 0;

    CChannel8 inner, outer;
    if (!inner.Create(w, h) || !outer.Create(w, h))
        return false;
    uint8_t* in = inner.GetBuffer();
    uint8_t* out = outer.GetBuffer();
    for (size_t i = 0; i < n; ++i) {
        const int d = distance(p[i]);
        out[i] = threshold < d / 256 ? 255 : 0;
        in[i] = (d > 33023 || !IsBadChromakeyColor_Wide(p[i])) ? 255 : 0;
    }

    const double r = std::min(w, h) / 200.0;
    CGaussBlur blur;
    CChannel8 blurred;
    if (!blur.GaussBlurMask(&outer, &blurred, 2 * r))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (blurred.GetBuffer()[i] >= 128)
            out[i] = 255;
    if (!blur.GaussBlurMask(&inner, &blurred, r))
        return false;
    for (size_t i = 0; i < n; ++i)
        in[i] = blurred.GetBuffer()[i] > 249 ? 255 : 0;

    INOUT_PARAM param;
    param.nMode = 2;
    param.pInner = &inner;
    param.pOuter = &outer;
    param.nReserved = 0;
    param.nPasses = 2;
    CInOutMatting matting;
    matting.m_pSrcImage = m_pSrcImage;
    matting.m_pDstImage = m_pDstImage;
    matting.m_pParam = &param;
    matting.SetProgressInfo(this, 10, 100);
    return matting.DoAlgorithm();
}

bool CChromakey::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    m_bGreyKey = 0;
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;

    m_clrKey = m_param.rgSamples[0];
    if (m_param.nSchemeFlag)
        RePickColor();
    for (int s = 0; s < m_param.nSampleCount; ++s)
        if (Grey(m_param.rgSamples[s]) < Grey(m_clrKey))
            m_clrKey = m_param.rgSamples[s];

    if (IsBadChromakeyColor(m_clrKey)) {
        m_bGreyKey = 1;
        return CoarseMatteNonColor();
    }
    if (!PrepareCurve() || !DesatAlphaEstimate())
        return false;

    // The keyed form of the estimate depends on the estimate alone, so it is
    // made for every row before the tasks: the border refinement of a task
    // then reads its neighbours' rows exactly as an unsplit run would.
    uint16_t* e = m_chEstimate.GetBuffer();
    const size_t n = size_t(m_chEstimate.m_nWidth) * m_chEstimate.m_nHeight;
    for (size_t i = 0; i < n; ++i)
        e[i] = e[i] <= 256 ? 0 : (e[i] == 65535 ? 65535 : uint16_t(m_pAlphaSquare[e[i]]));

    // The keying runs as row tasks of the algorithm thread.
    if (!g_AThread)
        return false;
    TempModifyProgressRange(20, 80);
    SplitToTasks(m_param.nEdgeRefine, 0);
    bool ok = g_AThread->ProcessAllTasks(this);
    RecoverPreviousProg();
    if (!ok)
        return false;

    if (m_param.nFeather != 0) {
        CGaussBlur blur;
        blur.SetProgressInfo(this, 80, 100);
        CQuorinImage16 blurred;
        if (!blur.GaussBlur(m_pDstImage, &blurred, m_param.nFeather))
            return false;
        CPixel16* dst = m_pDstImage->GetBuffer();
        const CPixel16* b = blurred.GetBuffer();
        for (size_t i = 0; i < n; ++i)
            dst[i].a = b[i].a;
    }
    if (!LaplacianOptimize())
        return false;
    if (m_param.nSchemeFlag)
        ApplyCurve();
    return true;
}
