/*
 * Resizes images of four 16-bit words per pixel, one at a time or layer by layer for a document,
 * by the method number in the parameter record. DoAlgorithm reads the record, sets the progress
 * range and goes either straight to ResizeImage or through ResizeDocument, which hands ResizeImage
 * to the document as a callback. MatrixResize is the common filter behind the nine-sample average
 * and the moderate shrink, while the advanced enlargement joins a threefold enlargement to
 * FastBilinearResize, band by band. Progress both reports into the range held in m_nResizeProgFrom
 * and m_nResizeProgTo and tells a resizer to stop, so a false from it has to be passed on.
 */
#include "ImageSize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "HelpPool.h"
#include "OVDoc.h"
#include "PatternProcess.h"
#include "QuorinImage16.h"
#include "ResEnhance.h"
#include "SampleClamp.h"
#include "X2Enlarge.h"
#include "X3Enlarge.h"

namespace {

// Progress is reported (and an abort looked for) every this many rows.
constexpr int kProgressRows = 40;
// Rows 10, 50, 90 and so on report; a target of ten rows or fewer finishes without a report from
// its row loop.
constexpr int kFirstProgressRow = 10;
// The advanced enlargement works on bands of this many source rows, with
// this border all round.
constexpr int kBandRows = 100;
// After the threefold enlargement this border is 9 pixels wide and is cut off again, so the pixels
// kept were computed with real neighbours across a band edge.
constexpr int kBandBorder = 3;

// One axis of a bilinear read with 8-bit weights: the two source indices and
// the weight of the second (0 at the last index; negative positions read the
// first).
struct AXIS_SAMPLE {
    // f is in 256ths and stays within 0 to 255, so 256 - f is at least 1.
    int i0, i1, f;
};

AXIS_SAMPLE AxisSample(double pos, int size)
{
    // Written as a negated test so that a NaN position also ends up at 0.
    if (!(pos > 0))
        pos = 0;
    // The comparison comes before the conversion, so a position far beyond the end is not cast to
    // an int that cannot hold it.
    const int i = pos >= size - 1 ? size - 1 : int(pos);
    if (i >= size - 1)
        return {size - 1, size - 1, 0};
    // Position 2.75 in a row of 10 gives indices 2 and 3 with weight int(0.75 * 256) = 192.
    return {i, i + 1, int((pos - i) * 256)};
}

// The four words of a bilinear read, in 65536ths (at most 65535 * 65536,
// which 32 bits hold).
inline void Bilinear(const uint16_t* row0, const uint16_t* row1, const AXIS_SAMPLE& ax, int fy, uint32_t out[4])
{
    const uint16_t* a = row0 + ax.i0 * 4;
    const uint16_t* b = row0 + ax.i1 * 4;
    const uint16_t* c = row1 + ax.i0 * 4;
    const uint16_t* d = row1 + ax.i1 * 4;
    // Each pair adds up to 256, so the four products add up to 65536 and a flat area keeps its
    // value exactly.
    const uint32_t wx0 = uint32_t(256 - ax.f), wx1 = uint32_t(ax.f), wy0 = uint32_t(256 - fy), wy1 = uint32_t(fy);
    for (int k = 0; k < 4; ++k)
        out[k] = (a[k] * wx0 + b[k] * wx1) * wy0 + (c[k] * wx0 + d[k] * wx1) * wy1;
}

// The filtered sample from precomputed axis reads of the 5 x 5 grid.
CPixel16 MatrixSample(const CQuorinImage16* src, const double matrix[5][5], const AXIS_SAMPLE* xs,
                      const AXIS_SAMPLE* ys)
{
    // The sums stay in floating point until the end, so the result is rounded once and not once
    // for each of the 25 reads.
    double sum[4] = {};
    uint32_t v[4];
    for (int r = 0; r < 5; ++r) {
        const uint16_t* row0 = reinterpret_cast<const uint16_t*>(src->GetRow(unsigned(ys[r].i0)));
        const uint16_t* row1 = reinterpret_cast<const uint16_t*>(src->GetRow(unsigned(ys[r].i1)));
        for (int c = 0; c < 5; ++c) {
            const double m = matrix[r][c];
            // The nine-sample matrix has an outer ring of zeros, so this saves 16 of its 25 reads.
            if (m == 0)
                continue;
            Bilinear(row0, row1, xs[c], ys[r].f, v);
            for (int k = 0; k < 4; ++k)
                sum[k] += m * double(v[k]) / 65536.0;
        }
    }
    // Negative matrix weights can push a sum below 0 or above 65535, hence the clamp. The matrix
    // has to add up to 1 for the brightness to stay the same.
    return {ClampWord(sum[0] + 0.5), ClampWord(sum[1] + 0.5), ClampWord(sum[2] + 0.5), ClampWord(sum[3] + 0.5)};
}

// Cubic of Mitchell and Netravali, times 6.
double Cubic(double u, double B, double C)
{
    // u is a distance and must not be negative. The factor 6 does no harm because
    // CubicZoomOnHeight divides by the total of the weights. With B = 0.33 and C = 0.73 the value
    // is 5.34 at u = 0 and about -0.51 at u = 1.5: this negative lobe is what sharpens.
    if (u < 1)
        return ((12 - 9 * B - 6 * C) * u + (-18 + 12 * B + 6 * C)) * u * u + (6 - 2 * B);
    if (u < 2)
        return (((-B - 6 * C) * u + (6 * B + 30 * C)) * u + (-12 * B - 48 * C)) * u + (8 * B + 24 * C);
    return 0;
}

// dst (H x W) becomes src (W x H) turned over its diagonal, tile by tile so
// that both sides stay in the cache.
void Transpose(const CQuorinImage16* src, CQuorinImage16* dst)
{
    // Reading runs along a source row while writing jumps a whole target row per pixel; a tile
    // limits the target rows in use to 32 at a time.
    constexpr int kTile = 32;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    for (int y0 = 0; y0 < H; y0 += kTile)
        for (int x0 = 0; x0 < W; x0 += kTile)
            for (int y = y0; y < std::min(H, y0 + kTile); ++y) {
                const CPixel16* row = src->GetRow(unsigned(y));
                for (int x = x0; x < std::min(W, x0 + kTile); ++x)
                    dst->GetRow(unsigned(x))[y] = row[x];
            }
}

// Rows with their weights (in 256ths) reduced to one row by pairwise
// averaging with 8-bit weights, first over the rows, then over the partial
// results; `scratch` holds the partial rows.
struct WEIGHTED_ROW {
    // Not owned: points into the source image or into a scratch row.
    const CPixel16* row;
    int64_t weight;
};

// Needs at least one row and weights above zero, since each pair is divided by its total. A single
// row comes back as its own pointer; otherwise the result lies in `scratch` and holds only until
// the next call with the same scratch.
WEIGHTED_ROW PairwiseAverage(std::vector<WEIGHTED_ROW> rows, int width, std::vector<std::vector<CPixel16>>& scratch)
{
    size_t used = 0;
    while (rows.size() > 1) {
        std::vector<WEIGHTED_ROW> next;
        for (size_t j = 0; j < rows.size(); j += 2) {
            if (j + 1 == rows.size()) {
                // The odd row out moves up to the next round with its weight unchanged.
                next.push_back(rows[j]);
                continue;
            }
            const WEIGHTED_ROW& a = rows[j];
            const WEIGHTED_ROW& b = rows[j + 1];
            const int64_t total = a.weight + b.weight;
            // The share of row a in 256ths, rounded down: weights 300 and 100 give P = 192,
            // leaving 64 for row b.
            const int64_t P = 256 * a.weight / total;
            if (scratch.size() <= used)
                scratch.emplace_back();
            // Taken after any growth of the outer vector, which would make an earlier reference
            // dangle. The growth moves the inner vectors with their buffers, so row pointers
            // already stored in `next` stay valid.
            std::vector<CPixel16>& out = scratch[used++];
            out.resize(size_t(width));
            const uint16_t* pa = reinterpret_cast<const uint16_t*>(a.row);
            const uint16_t* pb = reinterpret_cast<const uint16_t*>(b.row);
            uint16_t* po = reinterpret_cast<uint16_t*>(out.data());
            for (int i = 0; i < width * 4; ++i)
                po[i] = uint16_t((P * pa[i] + (256 - P) * pb[i]) >> 8);
            // The merged row carries the weight of both, so it counts in full when it is paired
            // again.
            next.push_back({out.data(), total});
        }
        rows.swap(next);
    }
    return rows.front();
}

} // namespace

void CImageSize::SetResizeProgress(int from, int to)
{
    m_nResizeProgFrom = from;
    m_nResizeProgTo = to;
}

bool CImageSize::Progress(int64_t done, int64_t total)
{
    // With a start of -1 the abort request is not even looked at.
    if (m_nResizeProgFrom == -1)
        return true;
    // An empty range such as 0..0 skips the report but still reaches the abort check below. In a
    // range of 20 to 40, 1 of 4 done reports 25.
    if (m_nResizeProgTo > m_nResizeProgFrom && total > 0)
        SetProgress(int(m_nResizeProgFrom + (m_nResizeProgTo - m_nResizeProgFrom) * done / total));
    return !AssertAbort();
}

bool CImageSize::Usable(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height) const
{
    // More than a test: it creates dst at the target size. The checks before Create keep bad
    // arguments from touching dst, and src != dst keeps the source from being replaced before it
    // is read.
    return src && dst && src != dst && src->GetBuffer() && width > 0 && height > 0 &&
           dst->Create(unsigned(width), unsigned(height)) && dst->m_nWidth == unsigned(width) &&
           dst->m_nHeight == unsigned(height);
}

bool CImageSize::DoAlgorithm()
{
    // Must come first, as everything below works from m_param.
    ReadParamRecord(m_param, m_pParam);
    SetResizeProgress(0, 100);
    // A document in the record takes precedence over the run's source and destination images.
    if (m_param.pDoc)
        return ResizeDocument(*m_param.pDoc);
    return ResizeImage(m_pSrcImage, m_pDstImage, m_param.nWidth, m_param.nHeight);
}

bool CImageSize::ResizeDocument(COVDoc& doc)
{
    // The same range as the cases of ResizeImage, tested before the lock is taken and any layer is
    // touched.
    if (m_param.nMethod < 1 || m_param.nMethod > 5)
        return false;
    // Held until the function returns, so across all the callbacks below.
    wxMutexLocker lock(doc.m_Lock);
    int width = m_param.nWidth, height = m_param.nHeight;
    // Every bitmap comes out twice its size: so must the canvas.
    if (m_param.nMethod == 5) {
        width = 2 * doc.m_sizeCavas.x;
        height = 2 * doc.m_sizeCavas.y;
    }
    // Each layer reports into its own share of the first 80 %.
    const int share = doc.m_rgpLayers.empty() ? 0 : 80 / int(doc.m_rgpLayers.size());
    return doc.ResizeByLayer(
        width, height,
        [this](const CQuorinImage16* source, CQuorinImage16* destination, int w, int h) {
            // Not every resizer looks for an abort itself: look between
            // layers too.
            return !AssertAbort() && ResizeImage(source, destination, w, h);
        },
        [this, share](int percent) {
            // Below 80 the given percentage becomes the start of the range for the next resize;
            // from 80 on the range is left alone.
            SetProgress(percent);
            if (percent < 80)
                SetResizeProgress(percent, percent + share);
        });
}

bool CImageSize::ResizeImage(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height)
{
    switch (m_param.nMethod) {
    case 1:
        return NearResize(src, dst, width, height);
    case 2:
        return FastBilinearResize(src, dst, width, height);
    case 3:
        return BicubicResize(src, dst, width, height, kCubicB, kCubicC);
    case 4:
        return AdvancedResize(src, dst, width, height);
    case 5:
        return X2Enlarge(src, dst);
    default:
        return false;
    }
}

bool CImageSize::NearResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height)
{
    if (!Usable(src, dst, width, height))
        return false;
    // 64 bits, because a column or row number times the source size can exceed 32 bits.
    const int64_t W = src->m_nWidth, H = src->m_nHeight;
    std::vector<int> xs(static_cast<size_t>(width));
    // Rounded down, from 4 to 8 columns this gives 0 0 1 1 2 2 3 3. The largest x is width - 1, so
    // the index stays below W.
    for (int x = 0; x < width; ++x)
        xs[size_t(x)] = int(x * W / width);
    for (int y = 0; y < height; ++y) {
        if (y % kProgressRows == kFirstProgressRow && !Progress(y, height))
            return false;
        const CPixel16* in = src->GetRow(unsigned(y * H / height));
        CPixel16* out = dst->GetRow(unsigned(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[xs[size_t(x)]];
    }
    return true;
}

bool CImageSize::FastBilinearResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height)
{
    if (!src || !src->GetBuffer())
        return false;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    // When a side shrinks, four neighbours would skip source pixels between reads, so the
    // nine-sample average takes over.
    if (!(width > W && height > H))
        return BilinearResize(src, dst, width, height);
    if (!Usable(src, dst, width, height))
        return false;
    auto table = [](int target, int size) {
        // From 4 to 8 pixels, target 3 lies at 1.5 and reads pixels 1 and 2 with weight 128;
        // target 7 lies at 3.5, past the last index, and repeats pixel 3.
        std::vector<AXIS_SAMPLE> t(static_cast<size_t>(target));
        for (int i = 0; i < target; ++i)
            t[size_t(i)] = AxisSample(double(i) * size / target, size);
        return t;
    };
    const std::vector<AXIS_SAMPLE> xs = table(width, W), ys = table(height, H);
    // Rows are independent: the bytes do not depend on the helpers.
    return CHelpPool::RunRowBands(height, size_t(width) * size_t(height), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const AXIS_SAMPLE& ay = ys[size_t(y)];
            const uint16_t* r0 = reinterpret_cast<const uint16_t*>(src->GetRow(unsigned(ay.i0)));
            const uint16_t* r1 = reinterpret_cast<const uint16_t*>(src->GetRow(unsigned(ay.i1)));
            uint16_t* out = reinterpret_cast<uint16_t*>(dst->GetRow(unsigned(y)));
            for (int x = 0; x < width; ++x) {
                const AXIS_SAMPLE& ax = xs[size_t(x)];
                for (int c = 0; c < 4; ++c) {
                    // Signed, since a difference may be negative. A difference times a weight is
                    // at most 65535 * 255, which an int holds.
                    const int a = r0[ax.i0 * 4 + c], b = r0[ax.i1 * 4 + c];
                    const int d = r1[ax.i0 * 4 + c], e = r1[ax.i1 * 4 + c];
                    // Arithmetic shifts: floor of the weighted differences.
                    const int top = a + (((b - a) * ax.f) >> 8);
                    // Rounding down stays between the two inputs: from 100 to 50 with weight 128
                    // the step is -25 and the result 75. That is why the cast below needs no
                    // clamp.
                    const int bottom = d + (((e - d) * ax.f) >> 8);
                    out[x * 4 + c] = uint16_t(top + (((bottom - top) * ay.f) >> 8));
                }
            }
        }
        return true;
    });
}

// Gives the pixel that MatrixResize would compute for the whole source, without tables. It checks
// nothing: src needs its pixels and both target sizes must be above zero.
CPixel16 CImageSize::GetPixelByMatrix(const CQuorinImage16* src, int targetWidth, int targetHeight,
                                      const double matrix[5][5], double x, double y, double spacing)
{
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    AXIS_SAMPLE xs[5], ys[5];
    for (int i = 0; i < 5; ++i) {
        // Index 2 is the centre; a spacing of 0.5 reads at -1, -0.5, 0, 0.5 and 1 target pixels
        // from x. Reads beyond an edge repeat the edge pixel.
        xs[i] = AxisSample(((i - 2) * spacing + x) * W / targetWidth, W);
        ys[i] = AxisSample(((i - 2) * spacing + y) * H / targetHeight, H);
    }
    return MatrixSample(src, matrix, xs, ys);
}

bool CImageSize::MatrixResize(const CQuorinImage16* src, const wxRect& from, CQuorinImage16* dst, int width,
                              int height, const double matrix[5][5], double spacing)
{
    // Usable stands last because it creates dst: a bad part is refused with dst untouched.
    if (!src || from.IsEmpty() || !wxRect(0, 0, int(src->m_nWidth), int(src->m_nHeight)).Contains(from)
        || !Usable(src, dst, width, height))
        return false;
    const int W = from.width, H = from.height;
    // The reads of every column and row, once, kept inside the part.
    auto within = [](AXIS_SAMPLE s, int offset) { return AXIS_SAMPLE{s.i0 + offset, s.i1 + offset, s.f}; };
    // Five reads for each column or row, stored in a run starting at x * 5 or y * 5. Positions are
    // clamped to the part's own size before the offset is added, so pixels outside the part do not
    // leak in at its edges.
    std::vector<AXIS_SAMPLE> xs(size_t(width) * 5), ys(size_t(height) * 5);
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < 5; ++i)
            xs[size_t(x) * 5 + i] = within(AxisSample(((i - 2) * spacing + x) * W / width, W), from.x);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 5; ++i)
            ys[size_t(y) * 5 + i] = within(AxisSample(((i - 2) * spacing + y) * H / height, H), from.y);
    for (int y = 0; y < height; ++y) {
        if (y % kProgressRows == kFirstProgressRow && !Progress(y, height))
            return false;
        CPixel16* out = dst->GetRow(unsigned(y));
        for (int x = 0; x < width; ++x)
            out[x] = MatrixSample(src, matrix, &xs[size_t(x) * 5], &ys[size_t(y) * 5]);
    }
    return true;
}

bool CImageSize::BilinearResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height)
{
    // src is tested here because its size is read for the rectangle; the other checks are left to
    // MatrixResize.
    return src && BilinearResize(src, wxRect(0, 0, int(src->m_nWidth), int(src->m_nHeight)), dst, width, height);
}

bool CImageSize::BilinearResize(const CQuorinImage16* src, const wxRect& from, CQuorinImage16* dst, int width,
                                int height)
{
    // Only the middle 3 x 3 counts, so with spacing 0.5 the reads lie at -0.5, 0 and 0.5 target
    // pixels. When halving an image that is one source pixel apart.
    static const double kNine[5][5] = {{0, 0, 0, 0, 0},
                                       {0, 1 / 9.0, 1 / 9.0, 1 / 9.0, 0},
                                       {0, 1 / 9.0, 1 / 9.0, 1 / 9.0, 0},
                                       {0, 1 / 9.0, 1 / 9.0, 1 / 9.0, 0},
                                       {0, 0, 0, 0, 0}};
    return MatrixResize(src, from, dst, width, height, kNine, 0.5);
}

void CImageSize::CubicZoomOnHeight(CPixel16* target, const CPixel16* source, int width, int rowLength,
                                   int sourceHeight, int targetHeight, float B, float C)
{
    // Source rows per target row: above 1 when shrinking, below 1 when enlarging.
    const double q = double(sourceHeight) / targetHeight;
    // The kernel is stretched by whole steps when shrinking, so that all the source rows take
    // part: a fourfold shrink gives s = 4 and R = 8. Enlarging keeps s = 1 and R = 2.
    const int s = std::max(1, int(1.05 * q));
    const int R = 2 * s;
    // Target rows are independent: they run on the helpers, each band with
    // its own scratch rows, so the bytes do not depend on the split.
    const size_t work = size_t(width) * size_t(targetHeight) * size_t(2 * R + 1);
    CHelpPool::RunRowBands(targetHeight, work, [&](int from, int to) {
        std::vector<std::vector<CPixel16>> scratch, scratchMinus;
        std::vector<WEIGHTED_ROW> plus, minus;
        for (int i = from; i < to; ++i) {
            CPixel16* out = target + size_t(i) * rowLength;
            const double t = i * q;
            // Near the top and bottom the window is cut short instead of repeating edge rows;
            // dividing by the total weight makes up for the missing ones.
            const int k0 = std::max(0, int(t - R));
            const int k1 = std::min(sourceHeight - 1, int(t + R));
            // As R is at least 2, this is the case of a source with a single row, which is copied
            // to each target row.
            if (k0 >= k1) {
                std::memcpy(out, source + size_t(std::min(k0, sourceHeight - 1)) * rowLength,
                            size_t(width) * sizeof(CPixel16));
                continue;
            }
            plus.clear();
            minus.clear();
            for (int k = k0; k <= k1; ++k) {
                // Doubling a tall enough image, target row 5 lies at t = 2.5: with the program's B
                // and C, rows 2 and 3 weigh 898 each, rows 1 and 4 weigh -130 each, and rows 0
                // falls outside the kernel. Signs are kept apart because PairwiseAverage divides
                // by weight totals, which mixed signs could bring to zero.
                const int64_t w = std::llround(Cubic(std::fabs(k - t) / s, B, C) * 256);
                const CPixel16* row = source + size_t(k) * rowLength;
                if (w > 0)
                    plus.push_back({row, w});
                else if (w < 0)
                    minus.push_back({row, -w});
            }
            // Without a positive weight there is nothing to average, so the nearest source row is
            // taken.
            if (plus.empty()) {
                std::memcpy(out, source + size_t(std::min(int(t + 0.5), sourceHeight - 1)) * rowLength,
                            size_t(width) * sizeof(CPixel16));
                continue;
            }
            const WEIGHTED_ROW A = PairwiseAverage(plus, width, scratch);
            if (minus.empty()) {
                std::memmove(out, A.row, size_t(width) * sizeof(CPixel16));
                continue;
            }
            // Uses its own scratch because A.row may still point into the first one.
            const WEIGHTED_ROW N = PairwiseAverage(minus, width, scratchMinus);
            const uint16_t* pa = reinterpret_cast<const uint16_t*>(A.row);
            const uint16_t* pn = reinterpret_cast<const uint16_t*>(N.row);
            uint16_t* po = reinterpret_cast<uint16_t*>(out);
            // Without a positive remainder the division below would fail or flip the sign, so the
            // positive part stands alone.
            if (A.weight <= N.weight) {
                std::memmove(out, A.row, size_t(width) * sizeof(CPixel16));
                continue;
            }
            // In the example above the totals are 1796 and 260, so d is 1536. Averages of 1000 and
            // 400 then give (1796000 - 104000) / 1536, about 1102: more than either input, which
            // is why the result is clamped.
            const double d = double(A.weight - N.weight);
            for (int k = 0; k < width * 4; ++k)
                po[k] = ClampWord((double(pa[k]) * A.weight - double(pn[k]) * N.weight) / d + 0.5);
        }
        return true;
    });
}

bool CImageSize::BicubicResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height, float B,
                               float C)
{
    if (!Usable(src, dst, width, height))
        return false;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    // The sizes along the way are W x height, height x W and height x width, then width x height
    // in dst. Turning the image lets the same column zoom do both directions.
    CQuorinImage16 columns, turned, rows;
    if (!columns.Create(unsigned(W), unsigned(height)))
        return false;
    // The image width doubles as the row length, so rows must follow one another in the buffer
    // without padding.
    CubicZoomOnHeight(columns.GetBuffer(), src->GetBuffer(), W, W, H, height, B, C);
    // The zoom neither reports nor looks for an abort, so a request takes effect only between the
    // passes.
    if (!Progress(40, 100) || !turned.Create(unsigned(height), unsigned(W)))
        return false;
    Transpose(&columns, &turned);
    // Released before the next image is created, to keep the peak memory down.
    columns.Free();
    if (!Progress(50, 100) || !rows.Create(unsigned(height), unsigned(width)))
        return false;
    CubicZoomOnHeight(rows.GetBuffer(), turned.GetBuffer(), height, height, W, width, B, C);
    if (!Progress(90, 100))
        return false;
    Transpose(&rows, dst);
    // An abort noticed here still returns false although dst is complete.
    return Progress(100, 100);
}

bool CImageSize::AverageScaleDown(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height)
{
    if (!src || !src->GetBuffer() || !(width < int(src->m_nWidth) && height < int(src->m_nHeight)) ||
        !Usable(src, dst, width, height))
        return false;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    // In target pixels per side: a window value of 100 gives 0, a value of 0 widens by 0.25, and
    // 200 gives -0.25, which leaves a window half a target pixel wide.
    const double d = (100 - m_param.nWindow) / 400.0;

    // For each target position: the first source index and the weights of
    // the source pixels it covers.
    struct SPAN {
        int first;
        std::vector<double> weights;
        double total;
    };
    auto spans = [d](int target, int size) {
        std::vector<SPAN> out(static_cast<size_t>(target));
        for (int i = 0; i < target; ++i) {
            // The window is centred on i. From 10 to 4 pixels with d = 0, target 1 covers 1.25 to
            // 3.75: pixels 1, 2 and 3 with weights 0.75, 1 and 0.75, total 2.5.
            const double start = std::max(0.0, (i - 0.5 - d) * size / target);
            const double end = std::min(double(size - 1), (i + 0.5 + d) * size / target);
            const int a = int(start), b = std::max(a, int(end));
            SPAN& s = out[size_t(i)];
            s.first = a;
            s.weights.assign(size_t(b - a + 1), 1.0);
            s.weights.front() = 1 - (start - a);
            // When the window lies within one pixel this overwrites the front weight; dividing by
            // the total cancels the difference.
            s.weights.back() = end - b;
            s.total = 0;
            for (double w : s.weights)
                s.total += w;
            if (!(s.total > 0)) {
                // A window that covers no more than one point of a pixel
                // takes that pixel.
                s.weights.assign(1, 1.0);
                s.total = 1;
            }
        }
        return out;
    };

    // Holds the columns already reduced but all H source rows; the second pass reduces the rows
    // from it.
    CQuorinImage16 across;
    if (!across.Create(unsigned(width), unsigned(H)))
        return false;
    const std::vector<SPAN> xs = spans(width, W);
    for (int y = 0; y < H; ++y) {
        const uint16_t* in = reinterpret_cast<const uint16_t*>(src->GetRow(unsigned(y)));
        uint16_t* out = reinterpret_cast<uint16_t*>(across.GetRow(unsigned(y)));
        for (int x = 0; x < width; ++x) {
            const SPAN& s = xs[size_t(x)];
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (size_t k = 0; k < s.weights.size(); ++k)
                    sum += s.weights[k] * in[(s.first + int(k)) * 4 + c];
                // The weights are not negative, so the average stays within the range of its
                // inputs and needs no clamp.
                out[x * 4 + c] = uint16_t(sum / s.total);
            }
        }
    }
    const std::vector<SPAN> ys = spans(height, H);
    for (int y = 0; y < height; ++y) {
        if (y % kProgressRows == kFirstProgressRow && !Progress(y, height))
            return false;
        const SPAN& s = ys[size_t(y)];
        uint16_t* out = reinterpret_cast<uint16_t*>(dst->GetRow(unsigned(y)));
        for (int i = 0; i < width * 4; ++i) {
            double sum = 0;
            for (size_t k = 0; k < s.weights.size(); ++k)
                sum += s.weights[k] * reinterpret_cast<const uint16_t*>(across.GetRow(unsigned(s.first + int(k))))[i];
            out[i] = uint16_t(sum / s.total);
        }
    }

    const int64_t a = m_param.nSharpen;
    if (a == 0)
        return true;
    // The nine weights add up to 48, the number passed along with them to SetPattern.
    static const int kBlur[9] = {4, 6, 4, 6, 8, 6, 4, 6, 4};
    CPatternProcess blur;
    CQuorinImage16 blurred;
    if (!blur.SetPattern(kBlur, 48, 3, 3, 1, 1) || !blur.Apply(dst, &blurred, 0, -1))
        return false;
    // The outermost rows and columns are not sharpened, so a result under three pixels in either
    // direction stays as averaged. The fourth word of each pixel is also left alone.
    for (int y = 1; y < height - 1; ++y) {
        uint16_t* o = reinterpret_cast<uint16_t*>(dst->GetRow(unsigned(y)));
        const uint16_t* t = reinterpret_cast<const uint16_t*>(blurred.GetRow(unsigned(y)));
        for (int x = 1; x < width - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                const int64_t ov = o[x * 4 + c], tv = t[x * 4 + c];
                // Pixels darker than their surroundings move half as far as brighter ones. With a
                // = 60, 1000 against a blur of 900 becomes 1060, while 900 against 1000 becomes
                // 870.
                o[x * 4 + c] = ClampWord(ov >= tv ? ov + a * (ov - tv) / 100 : ov - a * (tv - ov) / 200);
            }
    }
    return true;
}

bool CImageSize::AdvancedResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height)
{
    // Checked here because the ratios below divide by the source size and some branches do not go
    // through Usable.
    if (!src || !src->GetBuffer() || !dst || src == dst || width <= 0 || height <= 0)
        return false;
    const int W = int(src->m_nWidth), H = int(src->m_nHeight);
    if (width == W && height == H)
        return dst->DuplicateFrom(src);
    const double rw = double(width) / W, rh = double(height) / H;
    const double r = std::max(rw, rh);
    // One side keeps its size and the other shrinks; equal sizes have already returned above.
    if (r == 1)
        return BilinearResize(src, dst, width, height);
    if (r < 1) {
        // The width ratio alone decides. As r is below 1, both sides shrink, which
        // AverageScaleDown requires.
        if (rw <= 0.5)
            return AverageScaleDown(src, dst, width, height);
        const double a = m_param.nSharpen;
        // The outer ring adds up to -32 b = -a / 60 and the nine centre weights to 1 + a / 60, so
        // the matrix totals 1 for any sharpening amount. At a = 60, b is 0.03125 and each centre
        // weight 2/9.
        const double b = 0.03125 * a / 60;
        const double centre = (a / 60 + 1) / 9;
        const double matrix[5][5] = {{-b, -2 * b, -3 * b, -2 * b, -b},
                                     {-2 * b, centre, centre, centre, -2 * b},
                                     {-3 * b, centre, centre, centre, -3 * b},
                                     {-2 * b, centre, centre, centre, -2 * b},
                                     {-b, -2 * b, -3 * b, -2 * b, -b}};
        // The default window value of 100 puts the samples about a third of a target pixel apart;
        // 200 brings the spacing down to 0.
        return MatrixResize(src, wxRect(0, 0, W, H), dst, width, height, matrix, 0.666666 - 0.00333333 * m_param.nWindow);
    }

    if (!Usable(src, dst, width, height))
        return false;
    // Bands are independent: they run on the helper threads, each writing
    // its own target rows, so the bytes do not depend on the helpers.
    const int bands = (H + kBandRows - 1) / kBandRows;
    // Guards `finished` and the progress report, which the helpers share.
    std::mutex progressLock;
    int finished = 0;
    const bool ok = CHelpPool::RunRowBands(bands, size_t(W) * H * 9, [&](int from, int to) {
        // The enlarger, the sizer and the images belong to one call of this function, so helpers
        // do not share them; they are reused from band to band.
        CX3Enlarge x3;
        x3.SetProgressInfo(this, 0, 0);
        x3.m_param.nTexture = 0;
        x3.m_param.nDeblur = 0;
        x3.m_param.bPeak = 0;
        x3.m_param.bLine = 0;
        x3.m_param.bSmooth = m_param.bDetail == 0;
        // Bringing a band to size reports nothing but still stops on an abort.
        CImageSize sizer;
        sizer.SetProgressInfo(this, 0, 0);
        CQuorinImage16 band, big, part, sized, copy;
        // The height is the same for a short last band, whose spare rows repeat the bottom edge.
        const int bandW = W + 2 * kBandBorder;
        const int bandH = kBandRows + 2 * kBandBorder;
        if (!band.Create(unsigned(bandW), unsigned(bandH)))
            return false;
        for (int index = from; index < to; ++index) {
            const int bs = index * kBandRows;
            // Rows beyond the top and bottom repeat the edge rows, columns
            // beyond the sides the edge pixels: a white frame here would
            // leave a light seam along the left and right edges.
            for (int j = 0; j < bandH; ++j) {
                const CPixel16* in = src->GetRow(unsigned(std::clamp(bs - kBandBorder + j, 0, H - 1)));
                CPixel16* out = band.GetRow(unsigned(j));
                std::fill(out, out + kBandBorder, in[0]);
                std::memcpy(out + kBandBorder, in, size_t(W) * sizeof(CPixel16));
                std::fill(out + kBandBorder + W, out + bandW, in[W - 1]);
            }
            if (!x3.FracalX3Enlarge(&band, &big))
                return false;
            const int be = std::min(H, bs + kBandRows);
            // Takes the band's own rows at three times the size, without the 9-pixel border that
            // surrounds them in `big`.
            if (!part.Create(unsigned(3 * W), unsigned(3 * (be - bs))))
                return false;
            for (int j = 0; j < 3 * (be - bs); ++j)
                std::memcpy(part.GetRow(unsigned(j)), big.GetRow(unsigned(j + 3 * kBandBorder)) + 3 * kBandBorder,
                            size_t(3 * W) * sizeof(CPixel16));
            // K of one band equals L of the next, so the bands fill dst without gap or overlap.
            // With 250 rows going to 600, the band from 100 to 200 writes rows 240 to 479.
            const int L = int(int64_t(bs) * height / H);
            const int K = int(int64_t(height) * be / H);
            // The height may shrink while the width grows, and a band can then be left without a
            // target row.
            if (L < K) {
                // Below threefold size in either direction this falls back to the nine-sample
                // average, as `part` is then being reduced.
                if (!sizer.FastBilinearResize(&part, &sized, width, K - L))
                    return false;
                if (m_param.bDetail) {
                    CResEnhance enhance;
                    enhance.SetProgressInfo(this, 0, 0);
                    double radius = 0.66 * r + 0.33;
                    // `copy` is filled only in the condition below, before DoAlgorithm runs; it
                    // keeps the input intact while `sized` is the destination. The local `radius`
                    // outlives that call.
                    enhance.m_pSrcImage = &copy;
                    enhance.m_pDstImage = &sized;
                    enhance.m_pParam = &radius;
                    if (!copy.DuplicateFrom(&sized) || !enhance.DoAlgorithm())
                        return false;
                }
                for (int j = L; j < K; ++j)
                    std::memcpy(dst->GetRow(unsigned(j)), sized.GetRow(unsigned(j - L)),
                                size_t(width) * sizeof(CPixel16));
            }
            // Bands finish in no fixed order, so the report counts finished bands and does not use
            // the index.
            std::lock_guard<std::mutex> lock(progressLock);
            if (!Progress(++finished, bands))
                return false;
        }
        return true;
    });
    return ok;
}

bool CImageSize::X2Enlarge(const CQuorinImage16* src, CQuorinImage16* dst)
{
    C2XEnlarge x2;
    // A start or end of -1 becomes 0 here, so the marker for no reports is not handed on as a
    // percentage.
    x2.SetProgressInfo(this, std::max(0, m_nResizeProgFrom), std::max(0, m_nResizeProgTo));
    x2.m_pSrcImage = const_cast<CQuorinImage16*>(src);
    x2.m_pDstImage = dst;
    return x2.DoAlgorithm();
}
