/*
 * Merges exposures by per-pixel weights. DoAlgorithm copies the parameters, builds two weight
 * tables indexed by 16-bit brightness, copies the reference frame into the result, prepares the
 * brightness map and then blends row by row. The tables and the map must be ready before
 * MergeRows, which looks up each pixel's brightness in m_grayMap and its weights in the tables.
 */
#include "HDRMerge.h"

#include <algorithm>
#include <cmath>

#include "AutoLevel.h"
#include "Channel8.h"
#include "ColorSpace.h"
#include "GaussBlur.h"
#include "GrayChannel.h"
#include "HelpPool.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SampleClamp.h"

bool CHDRMerge::DoAlgorithm()
{
    if (!m_pParam || !m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    m_param = *static_cast<const HDRMERGE_PARAM*>(m_pParam);
    MakeTables();
    // MergeRows takes its size from this copy and leaves alpha alone, and a pixel that no exposure
    // covers keeps the reference frame's colour.
    if (!m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    if (!PrepareGrayMap())
        return false;
    if (!MergeRows())
        return false;
    CQuorinImage16 stretched;
    CAutoLevel level;
    // The stretch is optional: if it fails, the plain merge stays as the result and the run still
    // succeeds.
    if (level.AutoContrast(m_pDstImage, &stretched, 1))
        m_pDstImage->Swap(stretched);
    SetProgress(100);
    return true;
}

void CHDRMerge::MakeTables()
{
    // At v = 32768 the swing t is 0, so shares of 50 and 50 give entries 50 and 206. With nEnhance
    // = 5000 the slope is 0.25, and v = 33168 gives t = 100: the entries become 150 and 306, the
    // latter cut to 255.
    const double slope = m_param.nEnhance / 20000.0;
    for (int v = 0; v < 65536; ++v) {
        // Beyond a full swing every table entry is clamped anyway.
        const int t = int(std::clamp(std::trunc(slope * (v - 32768)), -65536.0, 65536.0));
        m_rgHigh[v] = ClampByte(int64_t(m_param.nHighShare) + t);
        m_rgLow[v] = ClampByte(int64_t(t) + 256 - m_param.nLowShare);
    }
}

bool CHDRMerge::PrepareGrayMap()
{
    const CQuorinImage8* guide = m_param.pGuide;
    const CQuorinImage16* src = m_pSrcImage;
    // The map is later read at the result's coordinates, so the guide must have the source's size.
    if (!guide || !guide->GetBuffer() || !src || guide->m_nWidth != src->m_nWidth ||
        guide->m_nHeight != src->m_nHeight)
        return false;
    const unsigned W = guide->m_nWidth, H = guide->m_nHeight;
    CChannel8 gray;
    if (!MakeGrayChannel(guide, gray))
        return false;
    if (m_param.nBlurRadius > 0) {
        CChannel8 blurred;
        CGaussBlur blur;
        if (!blur.GaussBlurMask(&gray, &blurred, m_param.nBlurRadius))
            return false;
        gray.Swap(blurred);
    }
    if (!m_grayMap.Create(W, H))
        return false;
    for (unsigned y = 0; y < H; ++y) {
        const uint8_t* g = gray.GetRow(y);
        uint16_t* m = m_grayMap.GetRow(y);
        for (unsigned x = 0; x < W; ++x)
            m[x] = g_sRGB[g[x]];
    }
    return true;
}

bool CHDRMerge::MergeRows()
{
    CQuorinImage16* dst = m_pDstImage;
    const int W = int(dst->m_nWidth), H = int(dst->m_nHeight);
    const bool three = m_param.nCount == 3;
    static constexpr int kThreeSlots[3] = {0, 1, 2};
    static constexpr int kTwoSlots[2] = {0, 2};
    const int* slots = three ? kThreeSlots : kTwoSlots;
    const int nSlots = three ? 3 : 2;
    for (int i = 0; i < nSlots; ++i) {
        const CQuorinImage8* p = m_param.rgPhoto[slots[i]];
        // A null slot is allowed and skipped for each pixel below; only a photo that is present
        // without pixels ends the merge.
        if (p && !p->GetBuffer())
            return false;
    }
    return CHelpPool::RunRowBands(H, size_t(W) * H * unsigned(nSlots), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (y % 200 == 0)
                SetProgress(int(int64_t(y) * 100 / H));
            CPixel16* out = dst->GetRow(unsigned(y));
            const uint16_t* guide = m_grayMap.GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const int v = guide[x];
                const int hi = m_rgHigh[v], lo = m_rgLow[v];
                // Indexed by slot, not by loop count, so two exposures use entries 0 and 2. Table
                // entries 50 and 206 give 50, 156 and 50, together 256; with two exposures the sum
                // is only 100, which is why the totals are divided by sw.
                const int weights[3] = {hi, three ? lo - hi : 0, 256 - lo};
                int64_t sb = 0, sg = 0, sr = 0, sw = 0;
                for (int i = 0; i < nSlots; ++i) {
                    const int k = slots[i];
                    const CQuorinImage8* photo = m_param.rgPhoto[k];
                    CPixel8 p8;
                    // An exposure that does not cover this pixel adds neither colour nor weight,
                    // so the others share the pixel in proportion.
                    if (!photo || !CShakeMap::GetPixelByMap(photo, x, y, m_param.rgMap[k], p8))
                        continue;
                    CPixel16 p16;
                    CColorSpace::PixelFromSRGB8(&p16, &p8, 1);
                    const int w = weights[k];
                    sb += int64_t(w) * p16.b;
                    sg += int64_t(w) * p16.g;
                    sr += int64_t(w) * p16.r;
                    sw += w;
                }
                // Shares that do not add up (a caller's own numbers) could
                // give a weight sum of 0 or below: the pixel then stays.
                if (sw > 0) {
                    out[x].b = ClampWord(sb / sw);
                    out[x].g = ClampWord(sg / sw);
                    out[x].r = ClampWord(sr / sw);
                }
            }
        }
        return true;
    });
}
