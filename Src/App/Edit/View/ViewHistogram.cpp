/*
 * Counts a sample of a layer's pixels into four sets of bins and draws them as overlapping bars.
 * The picture is cleared first, so each early successful return leaves it entirely zero, alpha
 * included, while a drawn histogram is opaque.
 */
#include "ViewHistogram.h"

#include <algorithm>
#include <cstring>

#include "QuorinImage16.h"
#include "QuorinImage8.h"

bool CViewHistogram::Draw(const CQuorinImage16* layer, CQuorinImage8* picture, int height)
{
    if (height <= 0 || !picture->Create(kBins, unsigned(height)))
        return false;
    std::memset(picture->GetBuffer(), 0, size_t(picture->m_nTotalPixel) * sizeof(CPixel8));
    if (!layer || !layer->GetBuffer())
        return true;

    uint32_t r[kBins] = {}, g[kBins] = {}, b[kBins] = {}, l[kBins] = {};
    // A layer of 3,000,000 pixels is read at every tenth. The division rounds down, so 599,999
    // pixels are still all read.
    const uint32_t step = std::max(1u, layer->m_nTotalPixel / kSamples);
    uint32_t counted = 0;
    const CPixel16* pixels = layer->GetBuffer();
    for (uint32_t i = 0; i < layer->m_nTotalPixel; i += step) {
        const CPixel16 p = pixels[i];
        if (p.a == 0)
            continue;
        ++r[p.r >> 9];
        ++g[p.g >> 9];
        ++b[p.b >> 9];
        ++l[((3 * p.r + 6 * p.g + p.b) / 10) >> 9];
        ++counted;
    }
    if (counted < kMinCounted)
        return true;
    uint32_t scale = 0;
    for (int k = 0; k < kBins; ++k)
        scale = std::max({scale, r[k], g[k], b[k], l[k]});
    // The cap of four times the mean bin keeps one dominant tone from flattening the rest: with
    // 128,000 counted it is 4,000, and a bin of 10,000 simply fills the height.
    scale = std::min(scale, 4 * (counted / kBins));
    if (scale == 0)
        return true;

    // v < h x count / scale, compared without rounding.
    const uint64_t h = uint64_t(height);
    const auto under = [&](uint64_t v, uint32_t count) { return v * scale < h * count; };
    for (int y = 0; y < height; ++y) {
        // Counts rows up from 1 at the bottom. At height 40 and scale 4,000, a count of 1,000
        // colours the rows with v below 10, which is nine rows.
        const uint64_t v = uint64_t(height - y);
        CPixel8* row = picture->GetRow(unsigned(y));
        for (int k = 0; k < kBins; ++k) {
            CPixel8& p = row[k];
            if (under(v, r[k]))
                p.r = uint8_t(p.r + 80);
            if (under(v, g[k]))
                p.g = uint8_t(p.g + 80);
            if (under(v, b[k]))
                p.b = uint8_t(p.b + 80);
            if (under(v, l[k])) {
                // A colour bar and the luminance bar together give 80 + 140 = 220, so the byte
                // cannot overflow.
                p.r = uint8_t(p.r + 140);
                p.g = uint8_t(p.g + 140);
                p.b = uint8_t(p.b + 140);
            }
            p.a = 255;
        }
    }
    return true;
}
