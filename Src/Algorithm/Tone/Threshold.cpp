/*
 * Turns the destination into black and white in place: DoAlgorithm first copies the source into
 * it, then runs the method the record names. The fixed, adaptive and halftone methods end with a
 * pass in which no pixel depends on another one being written, so RowsWithProgress can share it
 * among helpers. Diffusion carries each pixel's error to later pixels and therefore runs as one
 * scan in order.
 */
#include "Threshold.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "Channel8.h"
#include "ColorSpace.h"
#include "GaussBlur.h"
#include "HelpPool.h"
#include "ImageSize.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

constexpr int kProgressRows = 100;
constexpr int kCell = 4;
// The order in which the pixels of a halftone cell turn white as its level
// rises, by row and column within the cell.
constexpr int kHalftonePattern[kCell][kCell] = {
    {13, 8, 12, 16},
    {9, 4, 3, 7},
    {5, 1, 2, 11},
    {14, 10, 6, 15},
};
// Halftone cell levels are 8-bit codes divided by this.
constexpr int kLevelStep = 15;
// The adaptive method finds the local brightness range on a copy whose
// longer side is this long; a range narrower than kMinRange is widened to it.
constexpr int kRangeSide = 100;
constexpr int kMinRange = 30000;

int Luma(const CPixel16& p)
{
    return (3 * p.r + 6 * p.g + p.b) / 10;
}

void SetGrey(CPixel16& p, int v)
{
    p.b = p.g = p.r = uint16_t(v);
}

} // namespace

void CThreshold::FixJitterSeed(uint64_t seed)
{
    m_nJitterSeed = seed;
    m_bFixedSeed = true;
}

bool CThreshold::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    switch (m_param.nMethod) {
    case THRESHOLD_PARAM::METHOD_FIXED:
        return NormalBW();
    case THRESHOLD_PARAM::METHOD_DIFFUSION:
        return ShakeBW();
    case THRESHOLD_PARAM::METHOD_HALFTONE:
        return HalftoneBW();
    case THRESHOLD_PARAM::METHOD_ADAPTIVE:
        return AdaptiveBW();
    default:
        return true;
    }
}

void CThreshold::RowsWithProgress(int start, int end, const std::function<void(int, int)>& fn)
{
    const int height = int(m_pDstImage->m_nHeight);
    const size_t width = m_pDstImage->m_nWidth;
    // Slices follow one another, so progress is set between them. The bands count from 0 within a
    // slice; adding y gives fn rows of the whole image.
    for (int y = 0; y < height; y += kProgressRows) {
        const int rows = std::min(kProgressRows, height - y);
        CHelpPool::RunRowBands(rows, size_t(rows) * width, [&](int from, int to) {
            fn(y + from, y + to);
            return true;
        });
        SetProgress(start + (end - start) * (y + rows) / height);
    }
}

bool CThreshold::NormalBW()
{
    const int c = m_param.nThreshold * 65535 / 100;
    // Each step of softness moves both ends out by 20: threshold 30 gives 19,660, and softness 10
    // a ramp from 19,460 to 19,860. With softness 0 the ends meet and the two tests below catch
    // every value, so the division by high - low is not reached.
    const int high = std::min(c + 20 * m_param.nSoftness, 65535);
    const int low = std::max(c - 20 * m_param.nSoftness, 0);
    CQuorinImage16* dst = m_pDstImage;
    RowsWithProgress(0, 100, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = dst->GetRow(unsigned(y));
            for (uint32_t x = 0; x < dst->m_nWidth; ++x) {
                const int v = Luma(row[x]);
                SetGrey(row[x], v < low ? 0 : v >= high ? 65535 : (v - low) * 65535 / (high - low));
            }
        }
    });
    return true;
}

bool CThreshold::AdaptiveBW()
{
    CQuorinImage16* src = m_pSrcImage;
    CQuorinImage16* dst = m_pDstImage;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    // Longer side 100, the other in proportion (at least one pixel).
    const int w = H < W ? kRangeSide : std::max(1, W * kRangeSide / H);
    // A 4,000 x 3,000 image becomes 100 x 75; a smaller image is enlarged to the same longer side.
    const int h = H < W ? std::max(1, H * kRangeSide / W) : kRangeSide;

    // The reduction reports nothing; the enlargement reports into 50..80.
    CImageSize sizer;
    sizer.SetProgressInfo(this, 0, 100);
    CQuorinImage16 small, blurred;
    if (!sizer.BicubicResize(src, &small, w, h, CImageSize::kCubicB, CImageSize::kCubicC))
        return false;
    SetProgress(10);
    CGaussBlur blur;
    blur.SetProgressInfo(this, 0, 0);
    if (!blur.GaussBlur(&small, &blurred, 1) || AssertAbort())
        return false;
    SetProgress(20);
    std::vector<int> luma(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            luma[size_t(y) * size_t(w) + size_t(x)] = Luma(blurred.GetRow(unsigned(y))[x]);

    // The local range of each reduced pixel: low in blue, high in green.
    const int b = m_param.nNeighbourhood / 5;
    CQuorinImage16 range;
    if (!range.Create(unsigned(w), unsigned(h)))
        return false;
    for (int y = 0; y < h; ++y) {
        CPixel16* out = range.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x) {
            // The window reaches one pixel further left and up than right and down, 2b + 2 pixels
            // each way before the image edges cut it: neighbourhood 5 gives b = 1 and a 4 x 4
            // window, neighbourhood 100 a 42 x 42 one.
            int f = 65535, g = 0;
            for (int j = std::max(0, y - b - 1); j <= std::min(h - 1, y + b); ++j)
                for (int i = std::max(0, x - b - 1); i <= std::min(w - 1, x + b); ++i) {
                    const int v = luma[size_t(j) * size_t(w) + size_t(i)];
                    f = std::min(f, v);
                    g = std::max(g, v);
                }
            int low = f, high = g;
            // Widening decides what flat areas become, as without it noise alone would split them.
            // A dark range grows up by c and down by half of it, a bright one only down, by one
            // and a half times c. Flat 10,000 becomes 0 to 40,000, whose 30 % point of 12,000
            // makes it black; flat 60,000 becomes 15,000 to 60,000, whose point of 28,500 makes it
            // white.
            if (g - f < kMinRange) {
                const int c = kMinRange - (g - f);
                if (f + g <= 65537) {
                    high = std::min(g + c, 65535);
                    low = std::max(f - c / 2, 0);
                } else {
                    low = std::max(f - c - c / 2, 0);
                }
            }
            out[x] = CPixel16{uint16_t(low), uint16_t(high), 0, 0};
        }
    }
    if (AssertAbort())
        return false;
    SetProgress(50);

    // Interpolating the limits, not the finished black and white, lets the threshold change
    // gradually while the full-size pixels keep their detail.
    CQuorinImage16 ranges;
    sizer.SetResizeProgress(50, 80);
    if (!sizer.FastBilinearResize(&range, &ranges, W, H) || AssertAbort())
        return false;
    SetProgress(80);

    const int t = m_param.nThreshold;
    const int spread = 15 * m_param.nSoftness;
    RowsWithProgress(80, 100, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = dst->GetRow(unsigned(y));
            const CPixel16* local = ranges.GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const int low = local[x].b, high = local[x].g;
                // A range of 10,000 to 50,000 at threshold 30 puts the middle at 22,000; softness
                // 10 then gives a ramp from 21,850 to 22,150.
                const int m = low + (high - low) * t / 100;
                const int a = std::max(m - spread, 0);
                const int z = std::min(m + spread, 65535);
                const int v = Luma(row[x]);
                SetGrey(row[x], v < a ? 0 : v >= z ? 65535 : (v - a) * 65535 / (z - a));
            }
        }
    });
    return true;
}

void CThreshold::AddDif(CPixel16& pixel, int error, int percent)
{
    // The jitter is added to the percentage, not to the error, so a larger error also varies more.
    // The clamp drops whatever would take the working value below black or above white.
    const int q = percent + m_random.NextBelow(16) - 8;
    if (q <= 0)
        return;
    pixel.a = ClampWord(pixel.a + error * q / 100);
}

bool CThreshold::ShakeBW()
{
    CQuorinImage16* dst = m_pDstImage;
    const int W = int(dst->m_nWidth);
    const int H = int(dst->m_nHeight);
    CPixel16* p = dst->GetBuffer();
    // Alpha holds the luma plus the errors received so far, so the scan can write final greys
    // without losing its input. The real alpha is put back from the source after the scan.
    for (uint32_t i = 0; i < dst->m_nTotalPixel; ++i)
        p[i].a = uint16_t(Luma(p[i]));
    if (!m_bFixedSeed)
        m_nJitterSeed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // One scan in order: one generator for the whole run.
    m_random = CBandRandom::ForRow(m_nJitterSeed, 0);
    for (int y = 0; y < H; ++y) {
        CPixel16* row = dst->GetRow(unsigned(y));
        // The lowest two rows pass nothing down and the last two columns nothing to the right,
        // which keeps every write inside the image; the error meant for those places is lost.
        const bool down = y + 2 < H;
        for (int x = 0; x < W; ++x) {
            const int v = row[x].a;
            const bool black = v <= 32768;
            SetGrey(row[x], black ? 0 : 65535);
            // The error is what the output failed to show: 20,000 turns black and passes on
            // +20,000, while 40,000 turns white and passes on -25,535, darkening its neighbours.
            // The five shares add up to 98 % before jitter.
            const int e = black ? v : v - 65535;
            const bool right = x + 2 < W;
            if (right) {
                AddDif(row[x + 1], e, 28);
                AddDif(row[x + 2], e, 14);
            }
            if (down) {
                // Stepping by W reaches the same column of the next row, which relies on rows
                // lying in the buffer without gaps.
                AddDif(row[x + W], e, 28);
                AddDif(row[x + 2 * W], e, 14);
                if (right)
                    AddDif(row[x + 2 * W + 1], e, 14);
            }
        }
        if (y % kProgressRows == 0)
            SetProgress(y * 95 / H);
    }
    const CPixel16* src = m_pSrcImage->GetBuffer();
    for (uint32_t i = 0; i < dst->m_nTotalPixel; ++i)
        p[i].a = src[i].a;
    SetProgress(100);
    return true;
}

bool CThreshold::HalftoneBW()
{
    CQuorinImage16* dst = m_pDstImage;
    const int W = int(dst->m_nWidth);
    const int H = int(dst->m_nHeight);
    // Rounded up so that leftover pixels get a cell: a width of 10 makes three cells, the last two
    // pixels wide.
    const int cw = (W + kCell - 1) / kCell;
    const int ch = (H + kCell - 1) / kCell;
    CChannel8 cells;
    if (!cells.Create(unsigned(cw), unsigned(ch)))
        return false;
    for (int cy = 0; cy < ch; ++cy) {
        for (int cx = 0; cx < cw; ++cx) {
            // Counting the pixels really visited keeps the average of a cut-off edge cell correct;
            // each cell has at least one, so n is not 0.
            int sum = 0, n = 0;
            for (int y = cy * kCell; y < std::min(H, cy * kCell + kCell); ++y) {
                const CPixel16* row = dst->GetRow(unsigned(y));
                for (int x = cx * kCell; x < std::min(W, cx * kCell + kCell); ++x, ++n)
                    sum += Luma(row[x]);
            }
            cells.GetRow(unsigned(cy))[cx] = g_sRGBTab[sum / n];
        }
    }
    SetProgress(10);

    // Levels 0 to 17, the remainders spread to the cells not yet levelled.
    for (int cy = 0; cy < ch; ++cy) {
        uint8_t* row = cells.GetRow(unsigned(cy));
        uint8_t* below = cy + 1 < ch ? cells.GetRow(unsigned(cy + 1)) : nullptr;
        for (int cx = 0; cx < cw; ++cx) {
            const int v = row[cx];
            // A code of 100 gives level 6 and remainder 10, shared as 4 to the right, 4 below and
            // 2 diagonally. Going left to right and down, a cell has received all its shares
            // before it is levelled, and from then on holds a level, no longer a code.
            const int level = v / kLevelStep;
            const int e = v - kLevelStep * level;
            row[cx] = uint8_t(level);
            const auto add = [](uint8_t& cell, int share) { cell = ClampByte(cell + share); };
            if (cx + 1 < cw)
                add(row[cx + 1], e * 40 / 100);
            if (below) {
                add(below[cx], e * 40 / 100);
                if (cx + 1 < cw)
                    add(below[cx + 1], e / 5);
            }
        }
    }
    SetProgress(50);

    RowsWithProgress(50, 100, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = dst->GetRow(unsigned(y));
            // Levels are only read from here on, and cell and pattern rows come from the absolute
            // y, so a band may start in the middle of a cell.
            const uint8_t* levels = cells.GetRow(unsigned(y / kCell));
            const int* pattern = kHalftonePattern[y % kCell];
            // The pattern holds 1 to 16 once each, so level 6 whitens six pixels of a full cell,
            // level 0 none, and 16 and 17 all.
            for (int x = 0; x < W; ++x)
                SetGrey(row[x], levels[x / kCell] >= pattern[x % kCell] ? 65535 : 0);
        }
    });
    return true;
}
