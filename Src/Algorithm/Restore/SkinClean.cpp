/*
 * Smooths skin in a fixed chain of stages. BuildSkinMask rates the source's pixels into m_chMask,
 * and Curve puts the brightened and tinted picture into m_Work. A Gaussian blur or the noise
 * reduction then writes a smoothed version into the destination. FinalBlending mixes that with
 * m_Work by mask and amount, and AddFaketexture adds grain last, so that the smoothing cannot
 * remove it. The later stages index image and mask buffers alike, so these must be of one size.
 */
#include "SkinClean.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "BandRandom.h"
#include "ChannelOP.h"
#include "ColorSpace.h"
#include "CurveFactory.h"
#include "FilmAdjust.h"
#include "GaussKernel.h"
#include "HelpPool.h"
#include "NoiseReduction.h"
#include "SampleClamp.h"

namespace {

// Mask products below 8 * 255^2 count as no skin.
constexpr int64_t kSkinFloor = 520200;
// Lines between abort checks in the blur passes.
constexpr int kBlurCheck = 200;
// The noise reduction's record when it smooths the skin.
constexpr int32_t kNoiseAmount = 90;

// Weight of the distance of a value below, at or above the sample's: a ramp
// up to the sample, full from it to half-way to the top, then down to the
// top.
std::vector<uint8_t> RangeWeights(int sample, double slope, double offset)
{
    std::vector<uint8_t> w(65536);
    const int64_t e = (int64_t(sample) + 65535) / 2;
    for (int64_t j = 0; j < 65536; ++j) {
        // With slope 2.0 and offset 0.3 the ramp is 0 up to 15 % of the sample and full from 65 %:
        // for a sample of 20000, from 3000 to 13000. A sample of 0 never gets here, so nothing is
        // divided by zero.
        if (j < sample)
            w[size_t(j)] = uint8_t(255 * std::clamp(slope * double(j) / sample - offset, 0.0, 1.0));
        else if (j < e)
            w[size_t(j)] = 255;
        else if (65535 == e)  // a sample at the very top: nothing above it
            w[size_t(j)] = 255;
        else
            w[size_t(j)] = uint8_t(255 - 255 * (j - e) / (65535 - e));
    }
    return w;
}

} // namespace

void CSkinClean::SetSeed(uint64_t seed)
{
    m_runSeed.Fix(seed);
}

bool CSkinClean::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    m_nSeed = m_runSeed.Take();
    if (!BuildSkinMask())
        return false;
    // BuildSkinMask also returns true when it stops for an abort, before m_chMask is made. Without
    // this check the later stages would run on a missing mask.
    if (AssertAbort())
        return true;
    if (!m_pDstImage->DuplicateFrom(m_pSrcImage) || !Curve())
        return false;
    SetProgress(30);
    // No smoothing is needed at 0, but the light and tint made by Curve must still reach the
    // destination.
    if (m_param.nAmount == 0) {
        if (!m_pDstImage->DuplicateFrom(&m_Work))
            return false;
    } else if (m_param.nUseNoiseReduction) {
        NOISE_REDUCTION_PARAM record;
        record.nAmount = kNoiseAmount;
        record.nCleanColor = 0;
        record.nColorOnly = 0;
        record.nMethod = 1;
        CNoiseReduction nr;
        nr.SetProgressInfo(this, 30, 90);
        // The noise reduction treats the whole working image; FinalBlending is what confines its
        // effect to the skin.
        nr.m_pSrcImage = &m_Work;
        nr.m_pDstImage = m_pDstImage;
        nr.m_pParam = &record;
        if (!nr.DoAlgorithm())
            return false;
    } else {
        BuildWeights();
        if (!BlurNow())
            return false;
    }
    FinalBlending();
    if (m_param.nAddTexture)
        return AddFaketexture();
    return true;
}

bool CSkinClean::BuildSkinMask()
{
    CPixel16 skin = m_param.skinColor;
    CColorSpace::RGBToHSL(&skin, 1);
    const int c = skin.r;
    std::vector<uint8_t> hueWeight(65536);
    for (int j = 0; j < 65536; ++j) {
        // Hue is a circle, so the shorter way round counts: hues 1000 and 65000 are near
        // neighbours.
        const int d = j >= c ? std::min(j - c, 65535 - (j - c)) : std::min(c - j, 65536 - (c - j));
        // Full weight up to a distance of 1999, then a fall to 0 at 5000; a distance of 3500 gives
        // 255 - 127 = 128.
        hueWeight[size_t(j)] = uint8_t(d <= 1999 ? 255 : (d <= 4999 ? 255 - (255 * d - 510000) / 3000 : 0));
    }
    const std::vector<uint8_t> satWeight = RangeWeights(skin.g, 2.0, 0.3);
    const std::vector<uint8_t> lightWeight = RangeWeights(skin.b, 2.5, 0.2);

    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    CChannel8 raw;
    if (!raw.Create(unsigned(W), unsigned(H)))
        return false;
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        std::vector<CPixel16> line(static_cast<size_t>(W));
        for (int y = from; y < to; ++y) {
            std::copy_n(m_pSrcImage->GetRow(unsigned(y)), W, line.begin());
            CColorSpace::RGBToHSL(line.data(), W);
            uint8_t* out = raw.GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const int64_t p = int64_t(hueWeight[line[size_t(x)].r]) * satWeight[line[size_t(x)].g] *
                                  lightWeight[line[size_t(x)].b];
                // Dividing by 255 squared brings the product of three weights back to 0..255.
                // Because of the floor, a sample is either 0 or at least 8: weights 255, 255 and 8
                // just pass, while 100, 100 and 50 make 500000 and give 0.
                out[x] = uint8_t(p < kSkinFloor ? 0 : p / 65025);
            }
        }
        return true;
    });
    SetProgress(1);
    if (AssertAbort())
        return true;
    // Away from the skin's borders, softly.
    const int m = std::max(2, std::min(W, H) / 500);
    CChannelOP op;
    CChannel8 shrunk;
    if (!op.Shrink(&raw, &shrunk, m, false))
        return false;
    SetProgress(5);
    return op.Feather(&shrunk, &m_chMask, m / 2.0);
}

bool CSkinClean::Curve()
{
    FILM_ADJUST_PARAM film;
    film.nExposure = m_param.nLight;
    CAFilmAdjust adjust;
    adjust.SetProgressInfo(this, 5, 30);
    adjust.m_pSrcImage = m_pSrcImage;
    adjust.m_pDstImage = &m_Work;
    adjust.m_pParam = &film;
    if (!adjust.DoAlgorithm())
        return false;
    const double p = m_param.nPink;
    std::vector<uint16_t> curve(CCurveFactory::kCurveSize);
    CCurveFactory factory;
    const int line = CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE;
    // A pink of 100 gives channel 0 a line of 1.25 and 10000, and channels 1 and 2 one of 0.875
    // and 0. A pink of 0 leaves 1 and 0 for all three. p is a double so that the divisions keep
    // their fractions.
    factory.MakeCurve(curve.data(), line, 1 + p / 400, 100 * p);
    factory.ApplyCurve(curve.data(), &m_Work, 0, nullptr);
    factory.MakeCurve(curve.data(), line, 1 - p / 800, 0);
    factory.ApplyCurve(curve.data(), &m_Work, 1, nullptr);
    factory.ApplyCurve(curve.data(), &m_Work, 2, nullptr);
    // Only the skin, with soft borders, is brightened and tinted.
    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    CChannelOP op;
    CChannel8 soft;
    // The wider feather goes into a channel of its own, because the smoothing, the blending and
    // the texture still need m_chMask as it is.
    if (!op.Feather(&m_chMask, &soft, std::min(W, H) / 200 + 1))
        return false;
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const CPixel16* src = m_pSrcImage->GetRow(unsigned(y));
            CPixel16* work = m_Work.GetRow(unsigned(y));
            const uint8_t* t = soft.GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const int k = t[x];
                // Starting from the source pixel keeps its alpha, whatever the film adjustment
                // left in the working image.
                CPixel16 p = src[x];
                p.b = uint16_t((k * work[x].b + (255 - k) * src[x].b) / 255);
                p.g = uint16_t((k * work[x].g + (255 - k) * src[x].g) / 255);
                p.r = uint16_t((k * work[x].r + (255 - k) * src[x].r) / 255);
                work[x] = p;
            }
        }
        return true;
    });
    return true;
}

void CSkinClean::BuildWeights()
{
    // The loop below can stop early, so weights of an earlier run with a larger radius must be
    // cleared first.
    std::fill(std::begin(m_rgWeights), std::end(m_rgWeights), 0);
    m_nReach = 128;
    for (int k = 0; k <= 127; ++k) {
        const int32_t w = int32_t(255 * GaussFalloff(k, m_param.nRadius));
        m_rgWeights[127 + k] = m_rgWeights[127 - k] = w;
        // The reach is the first distance whose weight rounds down to 0, or 128 if there is none.
        // BlurLine thus looks at most 127 pixels either way, and its index 127 + k - j stays
        // within the table.
        if (w == 0) {
            m_nReach = k;
            break;
        }
    }
}

void CSkinClean::BlurLine(const CPixel16* src, CPixel16* dst, const uint8_t* mask, int count, int step,
                          int maskStep) const
{
    const int A = m_nReach;
    for (int j = 0; j < count; ++j) {
        const CPixel16& in = src[size_t(j) * step];
        CPixel16& out = dst[size_t(j) * step];
        // Pixels off the skin are copied, which also saves the costly sum for most pictures'
        // background.
        if (mask[size_t(j) * maskStep] == 0) {
            out = in;
            continue;
        }
        int64_t sum[3] = {0, 0, 0};
        int64_t weights = 0;
        // The window is cut at the ends of the line, and dividing by the weights actually used
        // keeps the brightness there. src and dst must be different buffers, since neighbours are
        // read unsmoothed.
        for (int k = std::max(0, j - A + 1); k < std::min(count, j + A); ++k) {
            // Skin counts by its mask: a neighbour with mask 128 and table weight 200 counts 100,
            // one off the skin nothing.
            const int64_t w = int64_t(mask[size_t(k) * maskStep]) * m_rgWeights[127 + k - j] / 255;
            const CPixel16& p = src[size_t(k) * step];
            sum[0] += w * p.b;
            sum[1] += w * p.g;
            sum[2] += w * p.r;
            weights += w;
        }
        // The pixel's own term keeps the divisor above zero: with a centre weight of 255 it adds
        // the pixel's mask value, which is at least 1 here.
        out = {uint16_t(sum[0] / weights), uint16_t(sum[1] / weights), uint16_t(sum[2] / weights), in.a};
    }
}

// The blur is done as two passes of BlurLine, along the rows into a temporary image and then down
// the columns into the destination. This costs two short sums per pixel instead of one over a
// square. An abort is not a failure and returns true.
bool CSkinClean::BlurNow()
{
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    CQuorinImage16 across;
    if (!across.Create(unsigned(W), unsigned(H)) || !m_pDstImage->Create(unsigned(W), unsigned(H)))
        return false;
    // Both are atomic because the row bands may run at the same time; done counts finished lines
    // across all bands.
    std::atomic<bool> aborted{false};
    std::atomic<int> done{0};
    CHelpPool::RunRowBands(H, size_t(W) * H * m_nReach, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (y % kBlurCheck == 0 && AssertAbort()) {
                aborted = true;
                return true;
            }
            BlurLine(m_Work.GetRow(unsigned(y)), across.GetRow(unsigned(y)), m_chMask.GetRow(unsigned(y)), W, 1, 1);
            SetProgress(30 + 30 * ++done / H);
        }
        return true;
    });
    SetProgress(60);
    if (aborted)
        return true;
    done = 0;
    CHelpPool::RunRowBands(W, size_t(W) * H * m_nReach, [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            if (x % kBlurCheck == 0 && AssertAbort()) {
                aborted = true;
                return true;
            }
            // For a column, the next pixel is W entries further on. This needs images and mask
            // stored without gaps between rows.
            BlurLine(across.GetBuffer() + x, m_pDstImage->GetBuffer() + x, m_chMask.GetBuffer() + x, H, W, W);
            SetProgress(60 + 40 * ++done / W);
        }
        return true;
    });
    return true;
}

void CSkinClean::FinalBlending()
{
    const int b = m_param.nAmount;
    const CPixel16* work = m_Work.GetBuffer();
    CPixel16* out = m_pDstImage->GetBuffer();
    const uint8_t* mask = m_chMask.GetBuffer();
    for (uint32_t i = 0; i < m_Work.m_nTotalPixel; ++i) {
        const int bc = b * mask[i];
        // Below 100 the weight d would be 0, so the working pixel is kept.
        if (bc < 100) {
            out[i] = work[i];
            continue;
        }
        // Amount 50 on full skin gives d = 127 and e = 128, so 30000 in the working image and
        // 28000 smoothed become 29003. The amount must not exceed 100, or e would turn negative.
        const int d = bc / 100;
        const int e = 255 - d;
        out[i] = {uint16_t((work[i].b * e + d * out[i].b) / 255), uint16_t((work[i].g * e + d * out[i].g) / 255),
                  uint16_t((work[i].r * e + d * out[i].r) / 255), work[i].a};
    }
}

bool CSkinClean::AddFaketexture()
{
    const int W = int(m_pDstImage->m_nWidth);
    const int H = int(m_pDstImage->m_nHeight);
    CChannel8 noise;
    if (!noise.Create(unsigned(W), unsigned(H)))
        return false;
    const uint64_t seed = m_nSeed;
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            // A generator for each row makes the texture independent of how the rows are split
            // into bands. The number of draws per pixel varies, so one running generator could not
            // be advanced to a given row by a simple count.
            CBandRandom rng = CBandRandom::ForRow(seed, y);
            uint8_t* out = noise.GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                for (uint32_t skip = rng.Next() % 4; skip > 0; --skip)
                    rng.Next();
                const int c = int(rng.Next() % 256);
                // The grain lies around a neutral 128. Darker grains are weakened to two thirds,
                // and squaring keeps most grains small: c = 0 gives 72, c = 255 gives 253.
                int d = c - 128;
                if (c <= 127)
                    d = 2 * d / 3;
                const double t = std::abs(d) / 128.0;
                const int grain = int(127 * t * t);
                out[x] = uint8_t(d < 0 ? 128 - grain : (d > 0 ? 128 + grain : 128));
            }
        }
        return true;
    });
    SetProgress(92);
    CChannelOP op;
    CChannel8 soft;
    if (!op.Feather(&noise, &soft, 0.6))
        return false;
    SetProgress(99);
    CPixel16* p = m_pDstImage->GetBuffer();
    const uint8_t* mask = m_chMask.GetBuffer();
    const uint8_t* t = soft.GetBuffer();
    for (uint32_t i = 0; i < m_pDstImage->m_nTotalPixel; ++i) {
        // On full skin a grain of 138 adds 300 to red and green and 150 to blue. Where the mask is
        // 0 nothing changes.
        const int D = mask[i] * 30 * (t[i] - 128);
        p[i].r = ClampWord(p[i].r + D / 255);
        p[i].g = ClampWord(p[i].g + D / 255);
        p[i].b = ClampWord(p[i].b + D / 510);
    }
    return true;
}
