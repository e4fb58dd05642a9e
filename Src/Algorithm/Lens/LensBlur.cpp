/*
 * Blurs by gathering: for each pixel to be computed, a kernel made from the aperture is laid over
 * m_Work, the highlight-stretched copy, and the weighted mean is written to the task's block.
 * DoAlgorithm has PrepareMask build the kernels and BuildSpans list their non-zero parts before
 * any task starts, because the tasks share these and m_Work without locking and only read them.
 * DoProcess picks the kernel by depth and calls ComputeByRuns or Compute, which give the same
 * values. The destination starts as an unstretched copy, so pixels left alone show no highlight
 * stretch.
 */
#include "LensBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "CurveFactory.h"
#include "RotateMask.h"

namespace {

// Pixels per row task; bands have an even height so that the one-in-four
// pattern of large kernels (counted from a band's first row) lies on the
// image's even rows whatever the split.
constexpr int kBandPixels = 300000;
// From these diameters on only one pixel in four is computed, and from the
// second the kernel is sampled in steps of 2.
constexpr int kSparseDiameter = 33;
constexpr int kCoarseDiameter = 65;
// A kernel that covers the image with no more weight than this leaves the
// pixel as it is.
constexpr uint64_t kMinWeight = 128;

} // namespace

bool CLensBlur::DoAlgorithm()
{
    ReadFixedParamRecord(m_param, m_pParam);
    CQuorinImage16* src = m_pSrcImage;
    CQuorinImage16* dst = m_pDstImage;
    const CChannel8* aperture = m_param.pAperture;
    const CChannel8* depth = m_param.pDepth;
    if (!src || !src->GetBuffer() || !dst)
        return false;
    if (!aperture || !aperture->GetBuffer() || aperture->m_nWidth != kApertureSide ||
        aperture->m_nHeight != kApertureSide)
        return false;
    // DoProcess reads the depth at the image's own coordinates without a bounds check, so the
    // sizes must agree here.
    if (depth && (!depth->GetBuffer() || depth->m_nWidth != src->m_nWidth || depth->m_nHeight != src->m_nHeight))
        return false;
    if (!PrepareMask() || !dst->DuplicateFrom(src))
        return false;
    // A radius from 0 up to but not including 1 builds no kernels, so the run has to end here with
    // the plain copy before DoProcess looks one up.
    if (m_nDiameter == 0) {
        SetProgress(100);
        return true;
    }

    // Highlights: the upper half is spread so that from 65535 - 200 h on
    // everything is full white (h 0: no change).
    std::vector<uint16_t> curve(CCurveFactory::kCurveSize);
    const int h = m_param.nHighlight;
    for (int v = 0; v < CCurveFactory::kCurveSize; ++v) {
        // With h = 100 full white begins at 45535 and the divisor is 12767, so 40000 becomes 32767
        // * 7232 / 12767 + 32768 = 51329. A negative h darkens instead: with h = -10 the divisor
        // is 34767 and 65535 comes down to 63650. Within the field's range of -10 to 100 the
        // divisor stays positive and the product fits in 32 bits.
        if (v <= 32767)
            curve[size_t(v)] = uint16_t(v);
        else if (v < 65535 - 200 * h)
            curve[size_t(v)] = uint16_t(32767 * (v - 32768) / (32767 - 200 * h) + 32768);
        else
            curve[size_t(v)] = 65535;
    }
    if (!m_Work.DuplicateFrom(src))
        return false;
    CCurveFactory curves;
    for (int c = 0; c < 3; ++c)
        curves.ApplyCurve(curve.data(), &m_Work, c, nullptr);

    // A width of 4000 gives 75 rows, made even as 74; images wider than 150000 would come to 0 and
    // get 2.
    const int rows = std::max(2, (kBandPixels / int(src->m_nWidth)) & ~1);
    bool ok = SplitToTasks(0, rows);
    // Must be set before the tasks run, as DoProcess reads it.
    m_bSingleTask = GetTaskCount() == 1;
    ok = ok && RunTasks();
    m_Work.Free();
    return ok;
}

bool CLensBlur::PrepareMask()
{
    // BuildSpans appends to the value list, so what an earlier run left has to go first.
    m_rgKernels.clear();
    m_rgValues.clear();
    // A radius of 5.7 gives 5 and a diameter of 10. The cap of 64 keeps the largest kernel at 128,
    // the height of one slot in the stack.
    const int c = int(std::min(std::floor(m_param.dRadius), 64.0));
    m_nDiameter = 2 * c;
    if (c < 1)
        return true;
    CChannel8 turned;
    if (!RotateMask(m_param.pAperture, &turned, m_param.dAngle))
        return false;
    const int D = m_nDiameter;
    // With a depth map and a diameter of 10 there are five kernels, of sides 10, 8, 6, 4 and 2.
    const int count = m_param.pDepth ? c : 1;
    const int side = kApertureSide;
    if (!m_Kernels.Create(unsigned(side), unsigned(side * count)))
        return false;
    std::memset(m_Kernels.GetBuffer(), 0, m_Kernels.m_nbyteSize);
    for (int i = 0; i < count; ++i) {
        const int s = D - 2 * i;
        const int off = (side - s) / 2;
        // Each kernel pixel is the mean of four aperture samples: at its
        // scaled position and half a kernel pixel further on.
        std::vector<int> near(static_cast<size_t>(s)), far(static_cast<size_t>(s));
        for (int r = 0; r < s; ++r) {
            // For side 10, kernel row 3 samples aperture rows 38 and 44. At side 128 both
            // positions coincide and the kernel equals the turned aperture.
            near[size_t(r)] = side * r / s;
            far[size_t(r)] = std::min(side - 1, int(side * (r + 0.5) / s));
        }
        for (int r = 0; r < s; ++r) {
            const uint8_t* a0 = turned.GetRow(unsigned(near[size_t(r)]));
            const uint8_t* a1 = turned.GetRow(unsigned(far[size_t(r)]));
            uint8_t* out = m_Kernels.GetRow(unsigned(side * i + off + r)) + off;
            for (int q = 0; q < s; ++q) {
                const int q0 = near[size_t(q)], q1 = far[size_t(q)];
                out[q] = uint8_t((a0[q0] + a0[q1] + a1[q0] + a1[q1]) / 4);
            }
        }
    }
    BuildSpans();
    return true;
}

void CLensBlur::BuildSpans()
{
    const int side = kApertureSide;
    const int count = int(m_Kernels.m_nHeight) / side;
    m_rgKernels.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        KERNEL& k = m_rgKernels[size_t(i)];
        k.nSide = m_nDiameter - 2 * i;
        // DoProcess chooses its Step argument by comparing the same side with the same constant.
        // The two choices must stay alike, or the counts stored here would be walked with the
        // wrong spacing.
        k.nStep = k.nSide >= kCoarseDiameter ? 2 : 1;
        const int off = (side - k.nSide) / 2;
        for (int j = 0; j < k.nSide; j += k.nStep) {
            const uint8_t* row = m_Kernels.GetRow(unsigned(side * i + off + j)) + off;
            int first = -1, last = -1;
            for (int q = 0; q < k.nSide; q += k.nStep) {
                if (row[q]) {
                    if (first < 0)
                        first = q;
                    last = q;
                }
            }
            if (first < 0)
                continue;
            // Sampled values 0 5 5 0 7 0 give first 1 and count 4, store 5 5 0 7, and make the
            // runs 5 5 and 7. The inner zero is stored because Compute finds weights by position.
            // The start is kept as an index since the list may move as it grows.
            KERNEL_ROW kr{j, first, (last - first) / k.nStep + 1, m_rgValues.size()};
            for (int q = first; q <= last; q += k.nStep) {
                m_rgValues.push_back(row[q]);
                if (!row[q])
                    continue;
                KERNEL_RUN* run = k.runs.empty() ? nullptr : &k.runs.back();
                // A run grows only within its row, with an equal value and no gap: at step 2, a
                // run of two from column 10 accepts column 14 next.
                if (run && run->nRow == j && run->nValue == row[q] && run->nFirst + run->nCount * k.nStep == q)
                    ++run->nCount;
                else
                    k.runs.push_back(KERNEL_RUN{j, q, 1, row[q]});
            }
            k.rows.push_back(kr);
        }
    }
}

// Adds up one kernel value at a time. Dividing by the weight that actually fell on the image, not
// by the kernel's full weight, keeps the borders from darkening.
template <int Step>
bool CLensBlur::Compute(const KERNEL& k, int x, int y, CPixel16& out) const
{
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    const int half = k.nSide / 2;
    uint64_t sb = 0, sg = 0, sr = 0, sa = 0, sw = 0;
    for (const KERNEL_ROW& kr : k.rows) {
        const int yy = y - half + kr.nRow;
        if (yy < 0 || yy >= H)
            continue;
        const int xs = x - half + kr.nFirst;
        // Both limits keep the step's phase. At step 2 a start of -5 skips 3 values and begins at
        // column 1; in a width of 100 a start of 95 allows 3 values, at 95, 97 and 99.
        const int from = xs < 0 ? (-xs + Step - 1) / Step : 0;
        const int to = std::min(kr.nCount, xs <= W - 1 ? (W - 1 - xs) / Step + 1 : 0);
        const CPixel16* p = m_Work.GetRow(unsigned(yy)) + xs;
        const uint8_t* u = m_rgValues.data() + kr.nAt;
        // One kernel row stays within 32 bits: at most 128 weights of 255
        // times 65535.
        uint32_t b = 0, g = 0, r = 0, a = 0, w = 0;
        for (int i = from; i < to; ++i) {
            const uint32_t v = u[i];
            const CPixel16& q = p[i * Step];
            b += v * q.b;
            g += v * q.g;
            r += v * q.r;
            a += v * q.a;
            w += v;
        }
        sb += b;
        sg += g;
        sr += r;
        sa += a;
        sw += w;
    }
    // Also prevents a division by zero. The output is not touched, which lets DoProcess ignore the
    // returned value.
    if (sw <= kMinWeight)
        return false;
    auto word = [sw](uint64_t s) { return uint16_t(std::min<uint64_t>(65535, s / sw)); };
    out = CPixel16{word(sb), word(sg), word(sr), word(sa)};
    return true;
}

bool CLensBlur::BuildRowSums(int firstRow, int lastRow, ROW_SUMS& sums) const
{
    const int W = int(m_Work.m_nWidth);
    const int rows = lastRow - firstRow;
    sums.nFirstRow = firstRow;
    sums.nWidth = W;
    // The extra entry closes a run that ends on the last column. Words 3, 4, 5 of one colour give
    // 0, 3, 7, 12, and columns 1 to 2 are 12 - 3 = 9.
    sums.pSingle.reset(new (std::nothrow) uint32_t[size_t(rows) * size_t(W + 1) * 4]);
    if (!sums.pSingle)
        return false;
    const bool coarse = m_nDiameter >= kCoarseDiameter;
    if (coarse) {
        // Even and odd columns form separate chains, each needing its own leading zero. Words 3,
        // 4, 5, 6 give 0, 0, 3, 4, 8, 10, and columns 1 and 3 are entry 5 less entry 1, which is
        // 10.
        sums.pDouble.reset(new (std::nothrow) uint32_t[size_t(rows) * size_t(W + 2) * 4]);
        if (!sums.pDouble)
            return false;
    }
    // Wrapping 32-bit sums: a difference over at most 128 columns is exact.
    for (int r = 0; r < rows; ++r) {
        // Relies on a pixel being four 16-bit words in the order b, g, r, a, which is how
        // ComputeByRuns reads the sums.
        const uint16_t* p = reinterpret_cast<const uint16_t*>(m_Work.GetRow(unsigned(firstRow + r)));
        uint32_t* one = sums.pSingle.get() + size_t(r) * size_t(W + 1) * 4;
        std::fill_n(one, 4, 0u);
        for (int i = 0; i < W * 4; ++i)
            one[i + 4] = one[i] + p[i];
        if (coarse) {
            uint32_t* two = sums.pDouble.get() + size_t(r) * size_t(W + 2) * 4;
            std::fill_n(two, 8, 0u);
            for (int i = 0; i < W * 4; ++i)
                two[i + 8] = two[i] + p[i];
        }
    }
    return true;
}

// A run of equal weights costs one subtraction per colour whatever its length. The arithmetic is
// all in integers, so grouping the terms cannot change the result from that of Compute.
template <int Step>
bool CLensBlur::ComputeByRuns(const KERNEL& k, const ROW_SUMS& sums, int x, int y, CPixel16& out) const
{
    const int W = sums.nWidth;
    const int H = int(m_Work.m_nHeight);
    const int half = k.nSide / 2;
    const size_t stride = size_t(W + Step) * 4;
    const uint32_t* base = (Step == 1 ? sums.pSingle : sums.pDouble).get();
    uint64_t sb = 0, sg = 0, sr = 0, sa = 0, sw = 0;
    for (const KERNEL_RUN& run : k.runs) {
        const int yy = y - half + run.nRow;
        if (yy < 0 || yy >= H)
            continue;
        const int xs = x - half + run.nFirst;
        const int from = xs < 0 ? (-xs + Step - 1) / Step : 0;
        const int to = std::min(run.nCount, xs <= W - 1 ? (W - 1 - xs) / Step + 1 : 0);
        // A run wholly beside the image has to be skipped: its entries would lie outside the row,
        // and a negative count would turn into a huge weight.
        if (from >= to)
            continue;
        // Sums over columns a, a + Step, ..., b: entry b + Step less entry a.
        const uint32_t* row = base + size_t(yy - sums.nFirstRow) * stride;
        const uint32_t* hi = row + size_t(xs + (to - 1) * Step + Step) * 4;
        const uint32_t* lo = row + size_t(xs + from * Step) * 4;
        const uint64_t v = run.nValue;
        // The cast keeps the difference in 32 bits, which cancels any wrap of the running sums
        // before the 64-bit product.
        sb += v * uint32_t(hi[0] - lo[0]);
        sg += v * uint32_t(hi[1] - lo[1]);
        sr += v * uint32_t(hi[2] - lo[2]);
        sa += v * uint32_t(hi[3] - lo[3]);
        sw += v * uint64_t(to - from);
    }
    if (sw <= kMinWeight)
        return false;
    auto word = [sw](uint64_t s) { return uint16_t(std::min<uint64_t>(65535, s / sw)); };
    out = CPixel16{word(sb), word(sg), word(sr), word(sa)};
    return true;
}

bool CLensBlur::DoProcess(ALGORITHM_TASK* task)
{
    CQuorinImage16* srcBlock = task->pSrcBlock;
    CQuorinImage16* dstBlock = task->pDstBlock;
    // The loop below skips pixels in focus and those with too little weight, so the block must
    // hold the source pixels beforehand.
    if (dstBlock != srcBlock && dstBlock->m_nbyteSize == srcBlock->m_nbyteSize)
        std::memcpy(dstBlock->GetBuffer(), srcBlock->GetBuffer(), srcBlock->m_nbyteSize);
    const CChannel8* depth = m_param.pDepth;
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    const int D = m_nDiameter;
    const bool single = m_bSingleTask;
    ROW_SUMS sums;
    // Covers the rows the largest kernel can reach: a band of rows 74 to 147 with diameter 20
    // needs rows 64 to 157.
    if (m_bRunSums && !BuildRowSums(std::max(0, task->nDstFrom - D / 2), std::min(H, task->nDstTo + D / 2), sums))
        return false;
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        // Rows and columns count within the block; blocks start on even
        // rows.
        const int r = y - task->nDstFrom;
        if (single && y % 100 == 0) {
            if (AssertAbort())
                return false;
            SetProgress(int(int64_t(100) * y / H));
        }
        CPixel16* out = dstBlock->GetRow(unsigned(r));
        const CPixel16* above = r > 0 ? dstBlock->GetRow(unsigned(r - 1)) : nullptr;
        const uint8_t* d = depth ? depth->GetRow(unsigned(y)) : nullptr;
        for (int x = 0; x < W; ++x) {
            int s = D;
            if (d) {
                // A diameter of 0 or 1 is in focus.
                if (d[x] <= 1)
                    continue;
                // Odd depths round up to the next even side: 7 uses 8. With a largest diameter of
                // 20 that is kernel (20 - 8) / 2 = 6.
                s = std::min(D, (d[x] + 1) & ~1);
            }
            const KERNEL& k = m_rgKernels[size_t((D - s) / 2)];
            if (s >= kSparseDiameter) {
                // The copies depend on going left to right and top to bottom: where the blur is
                // this large, pixel (5, 3) of the block takes (4, 3), which took (4, 2).
                if (x & 1) {
                    out[x] = out[x - 1];
                    continue;
                }
                if (r & 1) {
                    out[x] = above[x];
                    continue;
                }
                if (s >= kCoarseDiameter) {
                    if (m_bRunSums)
                        ComputeByRuns<2>(k, sums, x, y, out[x]);
                    else
                        Compute<2>(k, x, y, out[x]);
                    continue;
                }
            }
            // Diameters up to 64 end here; from 34 on, only for pixels on an even row and column.
            if (m_bRunSums)
                ComputeByRuns<1>(k, sums, x, y, out[x]);
            else
                Compute<1>(k, x, y, out[x]);
        }
    }
    return true;
}
