/*
 * Fills the masked part of a picture tile by tile with squares copied from elsewhere in the same
 * picture. DoAlgorithm checks the input, hands areas near the edge to a nested run on a larger
 * canvas, then builds the known, hole and ring maps, the reduced copy and the tile list. Its loop
 * takes a tile from ScanBlocks, and ProcessBlock searches a match that PasteBlock blends in. Each
 * paste extends the known and ring maps, which decide what tiles and source squares are available
 * next. The destination must hold the source before the reduced copy is made from it.
 */
#include "ImageInpainting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "ChannelOP.h"
#include "CoveredBox.h"
#include "HelpPool.h"

namespace {

// A quarter of the maximum, so that the doubled limit BlockDistance returns cannot overflow.
constexpr int64_t kNoScore = std::numeric_limits<int64_t>::max() / 4;

// Whether any sample of the channel lies within [lo, hi] inside rect.
bool AnyWithin(const CChannel8& channel, wxRect rect, int lo, int hi)
{
    // GetBottom and GetRight are the last row and column inside the rectangle, hence the + 1. The
    // rectangle is not clipped here, so the caller must keep it inside the channel.
    for (int y = rect.y; y < rect.GetBottom() + 1; ++y) {
        const uint8_t* row = channel.GetRow(unsigned(y));
        for (int x = rect.x; x < rect.GetRight() + 1; ++x)
            if (row[x] >= lo && row[x] <= hi)
                return true;
    }
    return false;
}

int ClampInt(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// The distance of a square block's known pixels (alpha 255) from the
// picture at (x, y), every `step`th row and column: 1 plus the summed colour
// differences in hundredths; past `limit` it stops with twice the limit.
int64_t BlockDistance(const CQuorinImage16& block, int side, const CQuorinImage16& image, int x, int y, int step,
                      int64_t limit)
{
    // Starting at 1 keeps a perfect match apart from 0, which the callers use for a square with
    // unfilled pixels.
    int64_t score = 1;
    for (int j = 0; j < side; j += step) {
        const CPixel16* blk = block.GetRow(unsigned(j));
        const CPixel16* img = image.GetRow(unsigned(y + j)) + x;
        for (int i = 0; i < side; i += step) {
            if (blk[i].a != 255)
                continue;
            // The division is made per pixel and drops the remainder: differences of 150, 40 and
            // 30 add 220 / 100 = 2, and a sum below 100 adds nothing.
            score += (std::abs(int(blk[i].r) - int(img[i].r)) + std::abs(int(blk[i].g) - int(img[i].g)) +
                      std::abs(int(blk[i].b) - int(img[i].b))) /
                     100;
        }
        // Checked once a row. Twice the limit can never beat the best score that the caller passed
        // as limit.
        if (score > limit)
            return 2 * limit;
    }
    return score;
}

} // namespace

bool CImageInpainting::GetBoundingBox()
{
    const CChannel8* area = m_pArea;
    m_nAreaCount = 0;
    for (unsigned y = 0; y < area->m_nHeight; ++y) {
        const uint8_t* row = area->GetRow(y);
        for (unsigned x = 0; x < area->m_nWidth; ++x)
            m_nAreaCount += row[x] != 0;
    }
    return CoveredBox(
        int(area->m_nWidth), int(area->m_nHeight), [area](int y) { return area->GetRow(unsigned(y)); },
        [](uint8_t v) { return v != 0; }, m_rcBox);
}

bool CImageInpainting::NormalRangeValidCheck() const
{
    if (m_pArea->m_nWidth != m_pSrcImage->m_nWidth || m_pArea->m_nHeight != m_pSrcImage->m_nHeight)
        return false;
    // In a 300 x 200 image, at most 20000 area samples pass outside extend mode.
    return m_param.nExtendMode || int64_t(m_nW) * m_nH >= 3 * m_nAreaCount;
}

bool CImageInpainting::BorderCheck() const
{
    const int s = m_nBlock;
    // For blocks of 16 the box needs 8 + 3 = 11 free pixels on each side.
    const int reach = s / 2 + s / 5;
    const wxRect& b = m_rcBox;
    if (b.x < reach || b.y < reach || m_nW - b.GetRight() - 1 < reach || m_nH - b.GetBottom() - 1 < reach)
        return true;
    // Worked out again because m_nMargin still lacks its limits when this runs. This grid and
    // margin must stay the same as those in Blocking and DoAlgorithm, or tiles could pass the
    // check and still leave the image.
    const int margin = ClampInt(s / 5, 2, 8);
    const int cols = (b.width + s - 1) / s, rows = (b.height + s - 1) / s;
    // The overhang is shared between both sides: a box 20 wide with blocks of 16 takes two
    // columns, 32 pixels, and starts 6 pixels left of the box.
    const int x0 = b.x - (s * cols - b.width) / 2, y0 = b.y - (s * rows - b.height) / 2;
    return x0 - margin < 0 || y0 - margin < 0 || x0 + s * cols + margin > m_nW || y0 + s * rows + margin > m_nH;
}

bool CImageInpainting::ExtendCavas()
{
    const int s = m_nBlock;
    const int cw = m_nW + 2 * s, ch = m_nH + 2 * s;
    CQuorinImage16 canvas, result;
    CChannel8 area;
    if (!canvas.Create(unsigned(cw), unsigned(ch)) || !area.Create(unsigned(cw), unsigned(ch)))
        return false;
    // The added border is opaque black and its area samples are 0, so the nested run treats it as
    // known picture.
    std::fill_n(canvas.GetBuffer(), canvas.m_nTotalPixel, CPixel16{0, 0, 0, 65535});
    std::memset(area.GetBuffer(), 0, area.m_nbyteSize);
    for (int y = 0; y < m_nH; ++y) {
        std::memcpy(canvas.GetRow(unsigned(y + s)) + s, m_pSrcImage->GetRow(unsigned(y)), size_t(m_nW) * sizeof(CPixel16));
        std::memcpy(area.GetRow(unsigned(y + s)) + s, m_pArea->GetRow(unsigned(y)), size_t(m_nW));
    }
    SetProgress(10);
    INPAINT_PARAM nested = m_param;
    // The nested run gets its own enlarged area; any softening happens there and not in the
    // caller's channel.
    nested.pArea = &area;
    CImageInpainting inner;
    inner.SetProgressInfo(this, 10, 100);
    inner.m_pSrcImage = &canvas;
    inner.m_pDstImage = &result;
    inner.m_pParam = &nested;
    // Without this flag the nested run could test the border again and build another canvas.
    inner.m_bOnCanvas = true;
    if (!inner.DoAlgorithm())
        return false;
    if (!m_pDstImage->Create(unsigned(m_nW), unsigned(m_nH)))
        return false;
    for (int y = 0; y < m_nH; ++y) {
        std::memcpy(m_pDstImage->GetRow(unsigned(y)), result.GetRow(unsigned(y + s)) + s, size_t(m_nW) * sizeof(CPixel16));
        // The caller asked for its area softened: it gets the canvas's back.
        if (m_param.nFeatherArea)
            std::memcpy(m_pArea->GetRow(unsigned(y)), area.GetRow(unsigned(y + s)) + s, size_t(m_nW));
    }
    return true;
}

bool CImageInpainting::InitChannel()
{
    const size_t n = size_t(m_nW) * size_t(m_nH);
    if (!m_Known.Create(unsigned(m_nW), unsigned(m_nH)) || !m_Hole.Create(unsigned(m_nW), unsigned(m_nH)))
        return false;
    const uint8_t* area = m_pArea->GetBuffer();
    uint8_t* known = m_Known.GetBuffer();
    uint8_t* hole = m_Hole.GetBuffer();
    for (size_t i = 0; i < n; ++i) {
        // The area is cut at 128: weaker samples count as known picture, though PasteBlock still
        // blends over them in proportion to their value.
        hole[i] = area[i] >= 128 ? 255 : 0;
        known[i] = uint8_t(255 - hole[i]);
    }
    // The ring: known pixels that the softened hole reaches.
    CChannelOP op;
    if (!op.Feather(&m_Hole, &m_Ring, m_nMargin / 1.3))
        return false;
    uint8_t* ring = m_Ring.GetBuffer();
    // Feather has spread the hole outwards, so a non-zero value outside the hole marks a pixel
    // close to it. These are the pixels that matching compares.
    for (size_t i = 0; i < n; ++i)
        ring[i] = (!hole[i] && ring[i]) ? 255 : 0;
    return true;
}

bool CImageInpainting::CreateCoarse()
{
    const int s = m_nBlock;
    // Blocks up to 11 are searched at full size, 12 to 24 at half and larger ones at a third.
    m_nCoarse = s <= 11 ? 1 : (s <= 24 ? 2 : 3);
    if (m_nCoarse == 1)
        return true;
    if (!m_Coarse.Create(unsigned(std::max(1, m_nW / m_nCoarse)), unsigned(std::max(1, m_nH / m_nCoarse))))
        return false;
    UpdateCoraseBitmap(wxRect(0, 0, m_nW, m_nH));
    return true;
}

void CImageInpainting::UpdateCoraseBitmap(wxRect rect)
{
    const int n = m_nCoarse;
    const int Wc = m_nW / n, Hc = m_nH / n;
    // The range is one cell wider than the rectangle on each side, since its edges may cut through
    // cells. Clamping also takes care of rectangles that start outside the image; leftover rows
    // and columns that fill no whole cell are not represented.
    const int y0 = std::max(0, rect.y / n - 1), y1 = std::min(Hc, (rect.y + rect.height) / n + 2);
    const int x0 = std::max(0, rect.x / n - 1), x1 = std::min(Wc, (rect.x + rect.width) / n + 2);
    for (int cy = y0; cy < y1; ++cy) {
        CPixel16* out = m_Coarse.GetRow(unsigned(cy));
        for (int cx = x0; cx < x1; ++cx) {
            uint32_t sum[4] = {};
            for (int j = 0; j < n; ++j) {
                const CPixel16* in = m_pDstImage->GetRow(unsigned(cy * n + j)) + cx * n;
                for (int i = 0; i < n; ++i) {
                    sum[0] += in[i].b;
                    sum[1] += in[i].g;
                    sum[2] += in[i].r;
                    sum[3] += in[i].a;
                }
            }
            const uint32_t nn = uint32_t(n * n);
            out[cx] = CPixel16{uint16_t(sum[0] / nn), uint16_t(sum[1] / nn), uint16_t(sum[2] / nn), uint16_t(sum[3] / nn)};
        }
    }
}

void CImageInpainting::Blocking()
{
    const int s = m_nBlock, m = m_nMargin;
    const wxRect& b = m_rcBox;
    m_nCols = (b.width + s - 1) / s;
    m_nRows = (b.height + s - 1) / s;
    const int x0 = b.x - (s * m_nCols - b.width) / 2, y0 = b.y - (s * m_nRows - b.height) / 2;
    m_rgBlocks.clear();
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            m_rgBlocks.push_back(II_BLOCK{x0 + c * s, y0 + r * s, s, s, 0, 0, 0});
    // Soft edges of a pasted square: a ramp over the margin on every side.
    std::vector<int> w(static_cast<size_t>(m_nSquare));
    // With s = 16 and m = 3 the 22 weights are 0, 85, 170, then 255 for positions 3 to 19, then
    // 170 and 85.
    for (int t = 0; t < m_nSquare; ++t)
        w[size_t(t)] = t < m ? 255 * t / m : (t <= m + s ? 255 : 255 * (s + 2 * m - t) / m);
    m_rgPasteWeight.resize(size_t(m_nSquare) * size_t(m_nSquare));
    for (int j = 0; j < m_nSquare; ++j)
        for (int i = 0; i < m_nSquare; ++i)
            m_rgPasteWeight[size_t(j) * size_t(m_nSquare) + size_t(i)] = w[size_t(j)] * w[size_t(i)] / 255;
}

// Picks the open tile with the highest ring count; the strict comparison keeps the earlier tile on
// a tie. With recount the counts are renewed and tiles whose whole surroundings are known get
// closed. Without it the counts of the last recount are used, so tiles pasted since then do not
// change the order. Null means that no tile is eligible.
II_BLOCK* CImageInpainting::ScanBlocks(bool recount)
{
    const int m = m_nMargin;
    const wxRect image(0, 0, m_nW, m_nH);
    II_BLOCK* best = nullptr;
    for (II_BLOCK& block : m_rgBlocks) {
        if (block.bDone)
            continue;
        if (recount) {
            const wxRect r =
                wxRect(block.nLeft - m, block.nTop - m, block.nWidth + 2 * m, block.nHeight + 2 * m).Intersect(image);
            int ring = 0;
            bool allKnown = true;
            for (int y = r.y; y < r.GetBottom() + 1; ++y) {
                const uint8_t* rg = m_Ring.GetRow(unsigned(y));
                const uint8_t* kn = m_Known.GetRow(unsigned(y));
                for (int x = r.x; x < r.GetRight() + 1; ++x) {
                    ring += rg[x] != 0;
                    allKnown = allKnown && kn[x];
                }
            }
            block.nRingCount = ring;
            if (allKnown) {
                block.bDone = 1;
                block.nRingCount = 0;
                continue;
            }
        }
        // A count of 0 means there is nothing to match against yet; such a tile waits until a
        // paste nearby extends the ring.
        if (!block.bSkip && block.nRingCount > 0 && (!best || block.nRingCount > best->nRingCount))
            best = &block;
    }
    return best;
}

// Limits extend mode to tiles on the edge of the area. After the blur, a tile deep inside has only
// values above 249 and one far outside only values below 17; both are skipped.
bool CImageInpainting::PeekOutBoundaryBlocks()
{
    CChannel8 soft;
    CChannelOP op;
    if (!op.Feather(m_pArea, &soft, 8))
        return false;
    const wxRect image(0, 0, m_nW, m_nH);
    for (II_BLOCK& block : m_rgBlocks) {
        if (block.bDone || block.bSkip)
            continue;
        const wxRect r = wxRect(block.nLeft, block.nTop, block.nWidth, block.nHeight).Intersect(image);
        if (r.IsEmpty() || !AnyWithin(soft, r, 17, 249))
            block.bSkip = 1;
    }
    return true;
}

// Copies the tile and its margin from the destination, so results of earlier pastes take part in
// the match. Known pixels outside the ring keep their own alpha.
bool CImageInpainting::PrepareBlock(const II_BLOCK* block)
{
    const int m = m_nMargin, q = m_nSquare;
    if (!m_Block.Create(unsigned(q), unsigned(q)))
        return false;
    const int left = block->nLeft - m, top = block->nTop - m;
    for (int j = 0; j < q; ++j) {
        CPixel16* out = m_Block.GetRow(unsigned(j));
        const int y = top + j;
        for (int i = 0; i < q; ++i) {
            const int x = left + i;
            if (x < 0 || y < 0 || x >= m_nW || y >= m_nH) {
                out[i] = CPixel16{0, 0, 0, 0};  // never compared
                continue;
            }
            out[i] = m_pDstImage->GetRow(unsigned(y))[x];
            // Markers in the alpha word: 255 compare, 128 still to fill.
            if (m_Ring.GetRow(unsigned(y))[x])
                out[i].a = 255;
            else if (!m_Known.GetRow(unsigned(y))[x])
                out[i].a = 128;
        }
    }
    // Resizing mixes the alpha markers too. A reduced pixel is compared only if its alpha is still
    // exactly 255.
    if (m_nCoarse > 1) {
        const int cq = q / m_nCoarse;
        if (!m_Resizer.FastBilinearResize(&m_Block, &m_CoarseBlock, std::max(1, cq), std::max(1, cq)))
            return false;
    }
    return true;
}

// Builds a summed table with an extra row and column of zeros: entry (y + 1, x + 1) holds the
// unfilled pixels in the window's first y + 1 rows and x + 1 columns. It has to be rebuilt when
// the window moves or pixels become known.
void CImageInpainting::CountUnfilled(wxRect window)
{
    m_rcCount = window;
    const int w = window.width, h = window.height;
    m_rgUnfilledSum.assign(size_t(w + 1) * size_t(h + 1), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* kn = m_Known.GetRow(unsigned(window.y + y)) + window.x;
        int32_t run = 0;
        int32_t* above = &m_rgUnfilledSum[size_t(y) * size_t(w + 1)];
        int32_t* row = above + (w + 1);
        for (int x = 0; x < w; ++x) {
            run += kn[x] == 0;
            row[x + 1] = above[x + 1] + run;
        }
    }
}

bool CImageInpainting::HasUnfilled(int x, int y) const
{
    const int w = m_rcCount.width + 1;
    const int x0 = x - m_rcCount.x, y0 = y - m_rcCount.y;
    const int x1 = x0 + m_nSquare, y1 = y0 + m_nSquare;
    const int32_t* s = m_rgUnfilledSum.data();
    // Total up to the bottom right corner, less the parts above and to the left, plus the part
    // taken off twice. This costs four reads whatever the square's size. The square must lie
    // inside the window last given to CountUnfilled.
    return s[size_t(y1) * w + x1] - s[size_t(y0) * w + x1] - s[size_t(y1) * w + x0] + s[size_t(y0) * w + x0] != 0;
}

int64_t CImageInpainting::ComparePosition(int x, int y, int step, int64_t limit) const
{
    if (HasUnfilled(x, y))
        return 0;
    return BlockDistance(m_Block, m_nSquare, *m_pDstImage, x, y, step, limit);
}

int64_t CImageInpainting::ComparePositionInCoarse(int x, int y, int64_t limit) const
{
    if (HasUnfilled(x, y))
        return 0;
    // The unfilled test uses full-size coordinates, the comparison reduced ones. Rounding down
    // keeps the block inside the reduced copy: x / n + q / n never exceeds (x + q) / n.
    return BlockDistance(m_CoarseBlock, int(m_CoarseBlock.m_nWidth), m_Coarse, x / m_nCoarse, y / m_nCoarse, 1,
                         limit);
}

bool CImageInpainting::ProcessBlock(II_BLOCK* block)
{
    const int s = m_nBlock, q = m_nSquare, n = m_nCoarse;
    if (!PrepareBlock(block))
        return false;
    // Top-left corners of the squares to try: within four tiles around.
    const int xBegin = std::max(0, block->nLeft - 4 * s), xEnd = std::min(m_nW, block->nLeft + 5 * s) - q;
    const int yBegin = std::max(0, block->nTop - 4 * s), yEnd = std::min(m_nH, block->nTop + 5 * s) - q;
    if (xEnd <= xBegin || yEnd <= yBegin)
        return false;
    // The last square starts at xEnd - 1 and covers q columns, so the window is q - 1 wider than
    // the range of starts: 10 starts with q = 22 need 31 columns.
    CountUnfilled(wxRect(xBegin, yBegin, xEnd - xBegin + q - 1, yEnd - yBegin + q - 1));
    const int nRows = (yEnd - yBegin + n - 1) / n;
    const int nColumns = (xEnd - xBegin + n - 1) / n;
    // Each band keeps its own first best; the lowest score wins, the band
    // earlier in row order on a tie, which is the order of a single pass.
    struct FOUND {
        int from;
        int64_t score;
        int x, y;
    };
    std::vector<FOUND> found;
    std::mutex foundLock;
    const size_t work = size_t(nRows) * size_t(nColumns) * size_t(q / n) * size_t(q / n);
    // The bands only read the image and the maps; nothing is pasted until all of them are
    // finished. Each uses its own best score as limit, so no band's cut-off depends on another's
    // timing.
    CHelpPool::RunRowBands(nRows, work, [&](int from, int to) {
        FOUND best{from, kNoScore, -1, -1};
        for (int r = from; r < to; ++r) {
            const int y = yBegin + r * n;
            for (int x = xBegin; x < xEnd; x += n) {
                const int64_t score =
                    n == 1 ? ComparePosition(x, y, 1, best.score) : ComparePositionInCoarse(x, y, best.score);
                if (score > 0 && score < best.score)
                    best = FOUND{from, score, x, y};
            }
        }
        // Bands may finish in any order, so the list order means nothing; the tie rule below uses
        // the band's first row instead.
        std::lock_guard<std::mutex> lock(foundLock);
        found.push_back(best);
        return true;
    });
    const FOUND* pick = nullptr;
    for (const FOUND& f : found)
        if (f.x >= 0 && (!pick || f.score < pick->score || (f.score == pick->score && f.from < pick->from)))
            pick = &f;
    // No square in reach is free of unfilled pixels. The caller decides whether that ends the run
    // or only skips the tile.
    if (!pick)
        return false;
    // The reduced search is refined around its find at full size.
    int sx = pick->x, sy = pick->y;
    int64_t best = kNoScore;
    const int ry0 = std::max(0, pick->y - n), ry1 = std::min(pick->y + n + 1, m_nH - q);
    const int rx0 = std::max(0, pick->x - n), rx1 = std::min(pick->x + n + 1, m_nW - q);
    // The refinement can step outside the first search window, so the counts are made anew. The
    // find itself is always in this range and holds no unfilled pixel, so at least one position
    // gets a score.
    CountUnfilled(wxRect(rx0, ry0, std::max(0, rx1 - rx0) + q - 1, std::max(0, ry1 - ry0) + q - 1));
    for (int y = ry0; y < ry1; ++y)
        for (int x = rx0; x < rx1; ++x) {
            const int64_t score = ComparePosition(x, y, 1, best);
            if (score > 0 && score < best) {
                best = score;
                sx = x;
                sy = y;
            }
        }
    PasteBlock(sx, sy, block);
    return true;
}

// Blends the square at (sx, sy) over the tile and its margin. The weight is the area value times
// the ramp, so pixels with area 0 stay untouched, and alpha is never written.
void CImageInpainting::PasteBlock(int sx, int sy, const II_BLOCK* block)
{
    const int m = m_nMargin, q = m_nSquare;
    const int left = block->nLeft - m, top = block->nTop - m;
    for (int j = 0; j < q; ++j) {
        const int y = top + j;
        if (y < 0 || y >= m_nH)
            continue;
        const uint8_t* area = m_pArea->GetRow(unsigned(y));
        CPixel16* out = m_pDstImage->GetRow(unsigned(y));
        const CPixel16* from = m_pDstImage->GetRow(unsigned(sy + j)) + sx;
        uint8_t* known = m_Known.GetRow(unsigned(y));
        uint8_t* ring = m_Ring.GetRow(unsigned(y));
        for (int i = 0; i < q; ++i) {
            const int x = left + i;
            if (x < 0 || x >= m_nW)
                continue;
            const int a = area[x];
            const int f = m_rgPasteWeight[size_t(j) * size_t(q) + size_t(i)];
            // A product up to 254 would give weight 0 below, so the pixel is neither changed nor
            // marked as known.
            if (a == 0 || a * f <= 254)
                continue;
            // With area 255 and ramp 85 the new pixel is one third source and two thirds old
            // content; a neighbouring tile's paste may cover it again.
            const int g = a * f / 255;
            out[x].b = uint16_t((from[i].b * g + out[x].b * (255 - g)) / 255);
            out[x].g = uint16_t((from[i].g * g + out[x].g * (255 - g)) / 255);
            out[x].r = uint16_t((from[i].r * g + out[x].r * (255 - g)) / 255);
            // Pasted pixels become usable as source and, through the ring, as border to match for
            // the tiles next to them.
            known[x] = 255;
            ring[x] = 255;
        }
    }
    // The reduced copy must follow the paste, or the next coarse search would compare old pixels.
    if (m_nCoarse > 1)
        UpdateCoraseBitmap(wxRect(left, top, q, q));
}

bool CImageInpainting::DoAlgorithm()
{
    ReadFixedParamRecord(m_param, m_pParam);
    m_pArea = m_param.pArea;
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage || !m_pArea || !m_pArea->GetBuffer())
        return false;
    m_nW = int(m_pSrcImage->m_nWidth);
    m_nH = int(m_pSrcImage->m_nHeight);
    m_nBlock = m_param.nBlockSize;
    m_nMargin = m_nBlock / 5;
    if (m_pArea->m_nWidth != m_pSrcImage->m_nWidth || m_pArea->m_nHeight != m_pSrcImage->m_nHeight)
        return false;
    // An empty area is a success: the result is a plain copy.
    if (!GetBoundingBox())
        return m_pDstImage->DuplicateFrom(m_pSrcImage);  // nothing to fill
    if (!NormalRangeValidCheck())
        return false;
    // The canvas run itself lies far enough from its black border.
    if (!m_bOnCanvas && BorderCheck())
        return ExtendCavas();
    SetProgress(1);
    m_nMargin = ClampInt(m_nMargin, 2, 8);
    m_nSquare = m_nBlock + 2 * m_nMargin;
    // Must come before InitChannel, which cuts the area at 128. The box is not measured again; the
    // blur radius is a quarter of the margin, 0.75 for a margin of 3.
    if (m_param.nFeatherArea) {
        CChannel8 soft;
        CChannelOP op;
        if (!op.Feather(m_pArea, &soft, m_nMargin / 4.0) || !m_pArea->DuplicateFrom(&soft))
            return false;
    }
    if (!InitChannel())
        return false;
    SetProgress(3);
    if (!m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    SetProgress(4);
    // The resizer runs once per tile, and the progress of this run is set in the loop below.
    m_Resizer.SetResizeProgress(-1, -1);
    if (!CreateCoarse())
        return false;
    Blocking();
    SetProgress(5);
    II_BLOCK* block = ScanBlocks(true);
    if (m_param.nExtendMode) {
        if (!PeekOutBoundaryBlocks())
            return false;
        // The tile chosen before may just have been marked as skipped, so the choice is made
        // again.
        block = ScanBlocks(true);
    }
    const int64_t N = int64_t(m_rgBlocks.size());
    int64_t k = 0;
    while (block) {
        // A cancelled run returns true and leaves the destination partly filled, so true alone
        // does not mean a complete fill.
        if (AssertAbort())
            return true;
        if (!ProcessBlock(block)) {
            if (AssertAbort())
                return true;
            if (!m_param.nExtendMode)
                return false;
            block->bSkip = 1;
        }
        // Set whether or not the tile was filled, so each tile is taken once at most and the loop
        // ends.
        block->bDone = 1;
        SetProgress(int(5 + 95 * ++k / N));
        // First uses up the tiles that bordered known pixels at the last count, then recounts. The
        // fill therefore moves inwards in layers from the edge of the hole.
        block = ScanBlocks(false);
        if (!block)
            block = ScanBlocks(true);
    }
    // What extend mode left unfilled becomes opaque black instead of keeping the source's pixels.
    if (m_param.nExtendMode) {
        for (int y = 0; y < m_nH; ++y) {
            const uint8_t* known = m_Known.GetRow(unsigned(y));
            CPixel16* out = m_pDstImage->GetRow(unsigned(y));
            for (int x = 0; x < m_nW; ++x)
                if (!known[x])
                    out[x] = CPixel16{0, 0, 0, 65535};
        }
    }
    return true;
}

// Tries radius 8 and doubles it until no blurred value is above 229 or 64 is reached, then halves
// the gap between the last two radii. Without an area or memory for the copy the answer is 8.
int CImageInpainting::DecideBestRadius(CChannel8* area)
{
    if (!area || !area->GetBuffer())
        return 8;
    CChannel8 binary, soft;
    if (!binary.Create(area->m_nWidth, area->m_nHeight))
        return 8;
    const size_t n = size_t(area->m_nWidth) * area->m_nHeight;
    for (size_t i = 0; i < n; ++i)
        binary.GetBuffer()[i] = area->GetBuffer()[i] >= 128 ? 255 : 0;
    CChannelOP op;
    // True when the blur of that radius leaves some value above 229; false
    // also when it cannot be made.
    bool failed = false;
    auto stillSolid = [&](int radius) {
        if (!op.Feather(&binary, &soft, radius)) {
            failed = true;
            return false;
        }
        const uint8_t* p = soft.GetBuffer();
        return std::any_of(p, p + n, [](uint8_t v) { return v > 229; });
    };
    int radius = 8;
    if (!stillSolid(radius))
        return radius;
    while (radius < 64) {
        radius *= 2;
        if (!stillSolid(radius)) {
            // The blur itself failed, which says nothing about the area, so the search stops with
            // the radius it had reached.
            if (failed)
                return radius;
            break;
        }
    }
    // Between the last radius that left a solid core and the next.
    int lo = radius / 2, hi = radius, mid = radius;
    while (hi - lo > 1) {
        mid = (lo + hi) / 2;
        if (stillSolid(mid))
            lo = mid;
        else if (failed)
            return mid;
        else
            hi = mid;
    }
    return mid;
}
