/*
 * Finds small spots that are bright and stand out from their surroundings, and stamps a star in
 * the photo's own colour on each. The search runs on a copy brought to 1024 pixels on its longer
 * side. GetStars fills m_rgStars with positions in full-size pixels, GetBlendingLayer adds the
 * stars up in a black layer, and Blend adds that layer to the photo. The three must run in that
 * order, each using what the one before left.
 */
#include "Starlight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BandRandom.h"
#include "Channel8.h"
#include "FastResample.h"
#include "GaussBlur.h"
#include "HelpPool.h"
#include "ImageSize.h"
#include "KitImage.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "RotateMask.h"
#include "SampleClamp.h"

namespace {

// The longer side of the copy on which spots are searched.
constexpr int kSpotSide = 1024;
// Sub-samples per side when the star shape is brought to its size.
constexpr int kShapeSamples = 4;

} // namespace

void CStarlight::SetSeed(uint64_t seed)
{
    m_runSeed.Fix(seed);
}

bool CStarlight::DoAlgorithm()
{
    ReadFixedParamRecord(m_param, m_pParam);
    if (!m_param.pStar || !m_param.pStar->GetBuffer() || !m_pSrcImage || !m_pDstImage ||
        !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    // Taken once per run, so that all row bands work from the same seed.
    m_nSeed = m_runSeed.Take();
    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    int w, h;
    // A picture of 6000 by 4000 becomes 1024 by 682; max keeps a very narrow one at least one
    // pixel wide.
    if (H < W) {
        w = kSpotSide;
        h = std::max(1, int(int64_t(H) * kSpotSide / W));
    } else {
        h = kSpotSide;
        w = std::max(1, int(int64_t(W) * kSpotSide / H));
    }
    CImageSize sizer;
    CQuorinImage16 reduced;
    if (!sizer.FastBilinearResize(m_pSrcImage, &reduced, w, h))
        return false;
    SetProgress(5);
    if (!GetStars(&reduced))
        return false;
    SetProgress(25);
    CQuorinImage16 layer;
    if (!GetBlendingLayer(&layer))
        return false;
    Blend(&layer);
    SetProgress(100);
    return true;
}

bool CStarlight::GetStars(CQuorinImage16* reduced)
{
    CGaussBlur blur;
    blur.SetProgressInfo(this, 0, 0);
    CQuorinImage16 blurred;
    if (!blur.GaussBlur(reduced, &blurred, 4.0))
        return false;
    const int w = int(reduced->m_nWidth);
    const int h = int(reduced->m_nHeight);
    std::vector<uint8_t> value(size_t(w) * h);
    const uint64_t seed = m_nSeed;
    CHelpPool::RunRowBands(h, size_t(w) * h, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const CPixel16* p = reduced->GetRow(unsigned(y));
            const CPixel16* q = blurred.GetRow(unsigned(y));
            // A generator for each row makes the numbers independent of how the rows are divided
            // into bands.
            CBandRandom rng = CBandRandom::ForRow(seed, y);
            for (int x = 0; x < w; ++x) {
                // Bright and brighter than the surroundings.
                const int luma = (3 * p[x].r + 6 * p[x].g + p[x].b) / 10;
                const int blurredLuma = (3 * q[x].r + 6 * q[x].g + q[x].b) / 10;
                const int bright = luma <= 40000 ? 0 : (luma < 60480 ? (luma - 40000) / 80 : 255);
                // A luma of 56000 over a blurred 30000 gives bright 200 and contrast 160, so v
                // starts at 125. Either factor at 0 rules the pixel out.
                const int contrast = std::clamp((luma - blurredLuma - 10000) / 100, 0, 255);
                int v = bright * contrast / 255;
                if (v != 0) {
                    rng.Next();
                    const int r2 = int(rng.Next());
                    const int r3 = int(rng.Next());
                    v = v + r2 % 16 > 255 ? 255 : v + r3 % 16;
                }
                value[size_t(y) * w + x] = uint8_t(v);
            }
        }
        return true;
    });
    // Only the last position of a window that holds its running maximum keeps
    // its value, scanning in row order; what the scan cleared counts as 0.
    const int d = (100 - m_param.nHighlight) / 4 + 5;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t& v = value[size_t(y) * w + x];
            if (v == 0)
                continue;
            bool keep = true;
            for (int j = std::max(0, y - d); j <= std::min(h - 1, y + d) && keep; ++j) {
                const uint8_t* row = &value[size_t(j) * w];
                for (int i = std::max(0, x - d); i <= std::min(w - 1, x + d); ++i) {
                    const bool before = j < y || (j == y && i < x);
                    const bool after = j > y || (j == y && i > x);
                    // Of two equal values in reach, the earlier sees its equal after it and is
                    // cleared, and the later then sees 0 there. Because values change during the
                    // scan, it must stay on one thread and in row order.
                    if ((before && row[i] > v) || (after && row[i] >= v)) {
                        keep = false;
                        break;
                    }
                }
            }
            if (!keep)
                v = 0;
        }
    }
    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    // The list is a member, so spots of an earlier run must go first.
    m_rgStars.clear();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Scaled back to the photo: column 512 of 1024 becomes 3000 when W is 6000.
            const uint8_t v = value[size_t(y) * w + x];
            if (v)
                m_rgStars.push_back({uint16_t(int64_t(x) * W / w), uint16_t(int64_t(y) * H / h), v});
        }
    return true;
}

bool CStarlight::GetBlendingLayer(CQuorinImage16* layer)
{
    const int s = m_param.nRadius;
    // An odd side gives the star a centre texel at (s, s), which PutOneStar lays on the spot.
    const int side = 2 * s + 1;
    CChannel8 turned;
    if (!RotateMask(m_param.pStar, &turned, m_param.dRotation))
        return false;
    CQuorinImage8 shape, star;
    if (!shape.Create(turned.m_nWidth, turned.m_nHeight))
        return false;
    for (uint32_t i = 0; i < shape.m_nTotalPixel; ++i) {
        const uint8_t v = turned.GetBuffer()[i];
        shape.GetBuffer()[i] = {v, v, v, 255};
    }
    if (!FastSubSampleResize(&shape, &star, side, side, kShapeSamples, wxRect()))
        return false;
    if (m_param.bRainbow) {
        for (int y = 0; y < side; ++y) {
            CPixel8* row = star.GetRow(unsigned(y));
            for (int x = 0; x < side; ++x) {
                const double r = std::hypot(double(x - s), double(y - s));
                CKitImage::Hsl hsl = CKitImage::RGBtoHSL(row[x].r, row[x].g, row[x].b);
                // With s 50, a distance of 25 gives hue 200, and 50 gives 400, wrapped to 144.
                // Lightness is cut to two thirds, 255 to 170, since pure white would show no hue.
                hsl.h = uint8_t(int(r / std::max(s, 1) * 400) % 256);
                hsl.s = 255;
                hsl.l = uint8_t(hsl.l * 2 / 3);
                CKitImage::HSLtoRGB(hsl, &row[x].r, &row[x].g, &row[x].b);
            }
        }
    }
    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    if (!layer->Create(unsigned(W), unsigned(H)))
        return false;
    // Stars are added to what is already there, so the layer must start black.
    std::fill(layer->GetBuffer(), layer->GetBuffer() + layer->m_nTotalPixel, CPixel16{0, 0, 0, 0});
    // Each spot shines at full strength, half on its sides, a quarter on its
    // corners. Adding with a ceiling does not depend on the order, so row
    // bands stamp every star over their own rows.
    struct STAMP {
        int dx, dy, shift;
    };
    const STAMP stamps[9] = {{0, 0, 0},  {-1, 0, 1}, {1, 0, 1},  {0, -1, 1}, {0, 1, 1},
                             {-1, -1, 2}, {1, -1, 2}, {-1, 1, 2}, {1, 1, 2}};
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (const CANDIDATE& c : m_rgStars) {
            // The stamps beside the centre reach one row further than the star's radius, hence the
            // 1.
            if (c.y + 1 + s < from || c.y - 1 - s >= to)
                continue;
            for (const STAMP& t : stamps)
                PutOneStar(layer, c.x + t.dx, c.y + t.dy, c.strength >> t.shift, &star, from, to);
        }
        return true;
    });
    SetProgress(90);
    return true;
}

void CStarlight::PutOneStar(CQuorinImage16* layer, int x, int y, int strength, const CQuorinImage8* star,
                            int rowFrom, int rowTo)
{
    const int W = int(layer->m_nWidth);
    const int H = int(layer->m_nHeight);
    // A centre outside the picture has no photo pixel to take its colour from, so that stamp is
    // dropped whole.
    if (x < 0 || y < 0 || x >= W || y >= H || strength == 0)
        return;
    const int s = m_param.nRadius;
    const CPixel16 colour = m_pSrcImage->GetRow(unsigned(y))[x];
    // The limits keep the star inside the picture and inside the caller's band, so bands can share
    // the layer without a lock.
    for (int j = std::max({y - s, 0, rowFrom}); j <= std::min({y + s, H - 1, rowTo - 1}); ++j) {
        const CPixel8* texels = star->GetRow(unsigned(j - y + s));
        CPixel16* out = layer->GetRow(unsigned(j));
        for (int i = std::max(x - s, 0); i <= std::min(x + s, W - 1); ++i) {
            const CPixel8 t = texels[i - x + s];
            // Strength 125 and texel 255 give 318, and a colour of 56000 then adds 56000 * 318 /
            // 30000 = 593.
            const int wr = strength * t.r / 100;
            const int wg = strength * t.g / 100;
            const int wb = strength * t.b / 100;
            if (wr + wg + wb == 0)
                continue;
            out[i].r = ClampWord(out[i].r + colour.r * wr / 30000);
            out[i].g = ClampWord(out[i].g + colour.g * wg / 30000);
            out[i].b = ClampWord(out[i].b + colour.b * wb / 30000);
        }
    }
}

void CStarlight::Blend(const CQuorinImage16* layer)
{
    // An intensity of 10 adds the layer as it is; 25 makes 1482 out of 593. Alpha stays as
    // DoAlgorithm copied it from the photo.
    const int k = m_param.nIntensity;
    const unsigned W = m_pDstImage->m_nWidth;
    CHelpPool::RunRowBands(int(m_pDstImage->m_nHeight), m_pDstImage->m_nTotalPixel, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const CPixel16* src = m_pSrcImage->GetRow(unsigned(y));
            const CPixel16* light = layer->GetRow(unsigned(y));
            CPixel16* out = m_pDstImage->GetRow(unsigned(y));
            for (unsigned x = 0; x < W; ++x) {
                out[x].r = ClampWord(src[x].r + k * light[x].r / 10);
                out[x].g = ClampWord(src[x].g + k * light[x].g / 10);
                out[x].b = ClampWord(src[x].b + k * light[x].b / 10);
            }
        }
        return true;
    });
}
