/*
 * Reduces noise on one luma/chroma working copy, m_Work, from which the result is taken at the
 * end. BuildEdgeMap smooths the luma along edges and stores edge magnitudes in the alpha word;
 * RunBlockStage has row tasks blend blocks with similar ones from m_chY and m_chEdge, which stay
 * fixed meanwhile; SmartUVClean averages the chroma at half size and puts the finished luma back.
 * The order matters, since a step reads what the one before left in m_Work and the last reuses
 * m_chY. The destination stays a copy of the source until then, so a run that notices an abort
 * returns true with it unchanged.
 */
#include "NoiseReduction.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AlgorithmThread.h"
#include "HelpPool.h"
#include "ImageSize.h"

namespace {

// Pictures up to this size on both sides come back unchanged.
constexpr uint32_t kMaxUntouchedSide = 255;
// The suggestion when the picture does not tell.
constexpr int kUnknownAmount = 50;
// The suggestion looks at a copy reduced by this factor.
constexpr int kAmountScale = 32;
// Pixels of a block-stage task, as the engine's automatic bands.
constexpr int64_t kTaskPixels = 300000;
// Every task starts on the block grid of all methods.
constexpr int kTaskRowMultiple = 3;
// Rows a block reaches below its top row.
constexpr int kBlockReach = 4;

// Edge direction codes: 1 a horizontal edge (the gradient runs vertically),
// 2 a vertical edge, 3 and 4 the diagonals; 0 on the border.
int EdgeDirection(int g1, int g2, int g3, int g4)
{
    // Ties fall to the lower code, and the winner always has a largest magnitude: 50, 80, 80, 30
    // gives 2, and a flat area gives 1.
    const int a1 = std::abs(g1), a2 = std::abs(g2), a3 = std::abs(g3), a4 = std::abs(g4);
    if (a4 > std::max({a1, a2, a3}))
        return 4;
    if (a3 > a1 && a3 > a2)
        return 3;
    if (a2 > a1)
        return 2;
    return 1;
}

struct SMOOTH_PAIR {
    int dx1, dy1, dx2, dy2;
    // Its luma would come from across the edge. Border pixels have direction 0, which matches no
    // entry of 1 to 4.
    int perpendicular;  // a neighbour with this direction is left out
};
// Neighbours averaged along the edge, by direction 1 to 4.
constexpr SMOOTH_PAIR kSmoothPairs[5] = {
    {0, 0, 0, 0, 0}, {-1, 0, 1, 0, 2}, {0, -1, 0, 1, 1}, {1, -1, -1, 1, 4}, {-1, -1, 1, 1, 3},
};

} // namespace

bool CNoiseReduction::PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock)
{
    if (!pSrcBlock || !pDstBlock || !pSrcBlock->Create(1, 1) || !pDstBlock->Create(1, 1))
        return false;
    task->pSrcBlock = pSrcBlock;
    task->pDstBlock = pDstBlock;
    return true;
}

// Empty because the results already lie in m_Work or in the tails that RunBlockStage merges.
void CNoiseReduction::PutBackBlock(CQuorinImage16*, int, int, int) {}

bool CNoiseReduction::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    SetProgress(1);
    const int a = m_param.nAmount;
    // At amount 50 these four are 6, 6, 10000 and 70. At 100 m_nKeep is 11, and it must not pass
    // the 16 entries of the arrays in ProcessBlock.
    m_nKeep = a / 10 + 1;
    m_nChromaRadius = a / 15 + 3;
    m_nChromaLimit = 140 * a + 3000;
    m_nEdgeFloor = a * 60 / 100 + 40;
    // The step is 5 less twice the margin in each case, so the written centres tile without gap or
    // overlap: margin 1 writes 3 x 3 pixels every 3, margin 2 one pixel at every position. The
    // merge in RunBlockStage relies on this.
    switch (m_param.nMethod) {
    case 0:
        m_method = {2, 1, 3, 1, false};
        break;
    case 2:
        m_method = {2, 0, 2, 1, true};
        break;
    default:
        m_method = {1, 1, 4, 3, false};
        break;
    }
    m_bAborted = false;
    if (!m_pSrcImage || !m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    if (m_pSrcImage->m_nWidth <= kMaxUntouchedSide && m_pSrcImage->m_nHeight <= kMaxUntouchedSide)
        return true;
    if (!m_Work.DuplicateFrom(m_pSrcImage))
        return false;
    m_Work.ToYUV();
    if (AssertAbort())
        return true;
    if (!m_chY.DuplicateFrom(&m_Work, 2) || !BuildEdgeMap())
        return false;
    if (m_method.half && !HalvePlanes())
        return false;
    if (AssertAbort())
        return true;
    SetProgress(5);
    const bool chroma = m_param.nCleanColor != 0;
    if (m_param.nColorOnly == 0) {
        TempModifyProgressRange(5, chroma ? 60 : 90);
        const bool ok = RunBlockStage();
        RecoverPreviousProg();
        if (m_bAborted)
            return true;
        if (!ok)
            return false;
    }
    if (chroma) {
        SetProgress(60);
        if (!SmartUVClean())
            return false;
        if (m_bAborted)
            return true;
    }
    // Back to RGB with the source's alpha.
    const CPixel16* work = m_Work.GetBuffer();
    CPixel16* out = m_pDstImage->GetBuffer();
    for (uint32_t i = 0; i < m_Work.m_nTotalPixel; ++i) {
        out[i].b = work[i].b;
        out[i].g = work[i].g;
        out[i].r = work[i].r;
    }
    m_pDstImage->ToRGB();
    SetProgress(100);
    return true;
}

// The second pass may start only after the first has finished, as it reads directions from the
// rows above and below, which can belong to another band. Both read luma from m_chY and write
// elsewhere, so the bands do not show in the result; m_chY takes the smoothed luma last.
bool CNoiseReduction::BuildEdgeMap()
{
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    CChannel8 direction;
    if (!direction.Create(unsigned(W), unsigned(H)) || !m_chEdge.Create(unsigned(W), unsigned(H)))
        return false;
    const size_t work = size_t(W) * H;
    // Directions and magnitudes from the unsmoothed luma (m_chY).
    CHelpPool::RunRowBands(H, work, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint8_t* dir = direction.GetRow(unsigned(y));
            uint16_t* edge = m_chEdge.GetRow(unsigned(y));
            CPixel16* pix = m_Work.GetRow(unsigned(y));
            if (y == 0 || y == H - 1) {
                std::memset(dir, 0, size_t(W));
                std::fill(edge, edge + W, uint16_t(0));
                for (int x = 0; x < W; ++x)
                    pix[x].a = 0;
                continue;
            }
            const uint16_t* up = m_chY.GetRow(unsigned(y - 1));
            const uint16_t* mid = m_chY.GetRow(unsigned(y));
            const uint16_t* down = m_chY.GetRow(unsigned(y + 1));
            dir[0] = dir[W - 1] = 0;
            edge[0] = edge[W - 1] = 0;
            pix[0].a = pix[W - 1].a = 0;
            for (int x = 1; x < W - 1; ++x) {
                const int ul = up[x - 1], u = up[x], ur = up[x + 1];
                const int l = mid[x - 1], r = mid[x + 1];
                const int dl = down[x - 1], d = down[x], dr = down[x + 1];
                const int g1 = (ul + u + ur) - (dl + d + dr);
                const int g2 = (ul + l + dl) - (ur + r + dr);
                const int g3 = (ul + u + l) - (r + d + dr);
                const int g4 = (u + ur + r) - (l + dl + d);
                const int k = EdgeDirection(g1, g2, g3, g4);
                const int g[5] = {0, g1, g2, g3, g4};
                const int largest = std::max({std::abs(g1), std::abs(g2), std::abs(g3), std::abs(g4)});
                // A difference between two sums of three samples can reach 196605, so it is capped
                // to fit 16 bits.
                const uint16_t magnitude = uint16_t(largest >= 65536 ? 65535 : std::abs(g[k]));
                dir[x] = uint8_t(k);
                edge[x] = magnitude;
                pix[x].a = magnitude;
            }
        }
        return true;
    });
    // Smoothing along the edge, from the unsmoothed luma.
    CHelpPool::RunRowBands(H, work, [&](int from, int to) {
        for (int y = std::max(from, 1); y < std::min(to, H - 1); ++y) {
            const uint8_t* dir = direction.GetRow(unsigned(y));
            CPixel16* pix = m_Work.GetRow(unsigned(y));
            for (int x = 1; x < W - 1; ++x) {
                const SMOOTH_PAIR& pair = kSmoothPairs[dir[x]];
                int sum = m_chY.GetRow(unsigned(y))[x];
                int count = 1;
                for (int side = 0; side < 2; ++side) {
                    const int nx = x + (side ? pair.dx2 : pair.dx1);
                    const int ny = y + (side ? pair.dy2 : pair.dy1);
                    if (direction.GetRow(unsigned(ny))[nx] == pair.perpendicular)
                        continue;
                    sum += m_chY.GetRow(unsigned(ny))[nx];
                    ++count;
                }
                // Centre 1000, one neighbour 1300 and the other left out give 2300 / 2 = 1150. The
                // value goes into m_Work, so it reaches the result even when the block stage is
                // skipped.
                pix[x].r = uint16_t(sum / count);
            }
        }
        return true;
    });
    return m_chY.DuplicateFrom(&m_Work, 2);
}

// Each output is a 2 x 2 mean rounded down, and an odd last row or column is dropped: 301 columns
// become 150.
bool CNoiseReduction::HalvePlanes()
{
    for (CChannel16* plane : {&m_chY, &m_chEdge}) {
        const unsigned w = plane->m_nWidth / 2;
        const unsigned h = plane->m_nHeight / 2;
        CChannel16 half;
        if (!half.Create(w, h))
            return false;
        for (unsigned y = 0; y < h; ++y) {
            const uint16_t* a = plane->GetRow(2 * y);
            const uint16_t* b = plane->GetRow(2 * y + 1);
            uint16_t* out = half.GetRow(y);
            for (unsigned x = 0; x < w; ++x)
                out[x] = uint16_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) / 4);
        }
        if (!plane->DuplicateFrom(&half))
            return false;
    }
    return true;
}

bool CNoiseReduction::RunBlockStage()
{
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    // Task heights on the block grid and independent of the helpers, so the
    // tasks, and with them the bytes, are the same for any number of them.
    const int rows = std::max<int>(kTaskRowMultiple, int(kTaskPixels / W) / kTaskRowMultiple * kTaskRowMultiple);
    // A width of 3000 gives 100 rows, rounded down to 99; above a width of 100000 the minimum of 3
    // applies.
    if (!SplitToTasks(0, rows))
        return false;
    // The rows below each task, as they are before any task runs.
    m_rgTails.assign(size_t(GetTaskCount()), TAIL{});
    for (size_t t = 0; t + 1 < m_rgTails.size(); ++t) {
        TAIL& tail = m_rgTails[t];
        tail.first = int(t + 1) * rows;
        tail.rows = std::min(kBlockReach, H - tail.first);
        tail.luma.resize(size_t(tail.rows) * W);
        tail.written.assign(size_t(tail.rows) * W, 0);
        for (int j = 0; j < tail.rows; ++j) {
            const CPixel16* row = m_Work.GetRow(unsigned(tail.first + j));
            for (int x = 0; x < W; ++x)
                tail.luma[size_t(j) * W + x] = row[x].r;
        }
    }
    m_nTaskRows = rows;
    const bool ok = g_AThread->ProcessAllTasks(this);
    // What each task wrote below itself; no task writes a pixel another
    // task writes.
    for (const TAIL& tail : m_rgTails) {
        // In the normal method a task of rows 0 to 98 has its last block at row 96, which writes
        // rows 97 to 99. The next task starts its first block at 99 and writes from 100 on, so
        // merging row 99 destroys nothing of that task.
        for (int j = 0; j < tail.rows; ++j) {
            CPixel16* row = m_Work.GetRow(unsigned(tail.first + j));
            for (int x = 0; x < W; ++x)
                if (tail.written[size_t(j) * W + x])
                    row[x].r = tail.luma[size_t(j) * W + x];
        }
    }
    m_rgTails.clear();
    return ok;
}

// Later blocks read the luma that earlier blocks of the same task have written, so the order of
// the walk affects the result and must stay fixed.
bool CNoiseReduction::DoProcess(ALGORITHM_TASK* task)
{
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    if (W < 5 || H < 5)
        return true;
    TAIL none;
    // Tasks start at multiples of m_nTaskRows, so the division gives the task's index. A single
    // task has no rows below it and gets the empty local tail.
    TAIL& tail = m_rgTails.size() > 1 ? m_rgTails[size_t(task->nDstFrom / m_nTaskRows)] : none;
    const int step = m_method.step;
    // A block covers rows y to y + 4; this limit keeps it inside the picture and the last task off
    // its empty tail.
    const int last = std::min(task->nDstTo, H - 5);
    for (int y = task->nDstFrom; y < last; y += step) {
        for (int x = 0; x == 0 || x < W - 5; x += step)
            ProcessBlock(x, y, tail, task->nDstTo);
        if (AssertAbort()) {
            m_bAborted = true;
            return true;
        }
    }
    return true;
}

// Ranks the blocks near the same place by their difference in luma and edge magnitude, then moves
// the block's centre toward the weighted mean of the best. Candidates come from planes no task
// writes, while the reference block already contains earlier results. The caller must keep x + 4
// and y + 4 inside the picture.
void CNoiseReduction::ProcessBlock(int x, int y, TAIL& tail, int taskEnd)
{
    const int W = int(m_Work.m_nWidth);
    // The block's luma: rows of this task from the working image, rows below
    // it from the task's own copy of them.
    uint16_t* luma[5];
    for (int i = 0; i < 5; ++i) {
        const int row = y + i;
        luma[i] = row < taskEnd ? &m_Work.GetRow(unsigned(row))[x].r : &tail.luma[size_t(row - tail.first) * W + x];
    }
    // Working-image pixels are 4 words apart, the task's copy 1.
    auto lumaAt = [&](int i, int j) { return int(y + i < taskEnd ? luma[i][4 * j] : luma[i][j]); };
    int refLuma[5][5], refEdge[5][5];
    for (int i = 0; i < 5; ++i) {
        // Rows below the task can be read here directly, since tasks change only the r word.
        const CPixel16* row = m_Work.GetRow(unsigned(y + i)) + x;
        for (int j = 0; j < 5; ++j) {
            refLuma[i][j] = lumaAt(i, j);
            refEdge[i][j] = row[j].a;
        }
    }

    const int Wp = int(m_chY.m_nWidth);
    const int Hp = int(m_chY.m_nHeight);
    const int xs = m_method.half ? x / 2 : x;
    const int ys = m_method.half ? y / 2 : y;
    const int r = m_method.radius;
    struct KEPT {
        int distance, cx, cy;
    };
    KEPT kept[16];
    int n = 0;
    const int K = m_nKeep;
    // Offsets run from -r to r - 1. Away from the border the normal method visits 8 x 8 positions
    // and skips the 5 within distance 1, leaving 59; a very narrow picture may leave none.
    for (int cy = std::max(0, ys - r); cy < std::min(ys + r, Hp - 5); ++cy) {
        for (int cx = std::max(0, xs - r); cx < std::min(xs + r, Wp - 5); ++cx) {
            if (std::abs(cx - xs) + std::abs(cy - ys) <= m_method.exclusion)
                continue;
            // Until K candidates are kept any distance is accepted; afterwards the worst kept one
            // is the limit, tested after each row of 5 to stop early. A candidate equal to the
            // worst is refused, so the earlier one stays.
            const int threshold = n < K ? INT_MAX : kept[n - 1].distance;
            int distance = 0;
            bool abandoned = false;
            for (int i = 0; i < 5 && !abandoned; ++i) {
                const uint16_t* py = m_chY.GetRow(unsigned(cy + i)) + cx;
                const uint16_t* pe = m_chEdge.GetRow(unsigned(cy + i)) + cx;
                for (int j = 0; j < 5; ++j)
                    distance += std::abs(refLuma[i][j] - py[j]) + std::abs(refEdge[i][j] - pe[j]);
                abandoned = distance > threshold;
            }
            if (abandoned || distance >= threshold)
                continue;
            // Into the ascending list, after equal distances; the list keeps K.
            int at = n;
            while (at > 0 && kept[at - 1].distance > distance)
                --at;
            // With K = 3 and kept distances 100, 200, 300, a new 150 lands at index 1: one entry
            // moves, 200 goes to index 2 and 300 drops out.
            const int moved = std::min(n, K - 1) - at;
            std::memmove(&kept[at + 1], &kept[at], size_t(std::max(moved, 0)) * sizeof(KEPT));
            kept[at] = {distance, cx, cy};
            n = std::min(n + 1, K);
        }
    }
    if (n == 0)
        return;
    int weight[16];
    // No candidate weighs more than the nearest, and the worst still weighs at least 1. Distances
    // 200, 500 and 1000 give a spread of 1201 and weights 11, 8 and 3; the block itself weighs 11
    // too, so the divisor is 33.
    const int spread = kept[n - 1].distance + kept[0].distance + 1;
    int weightSum = 0;
    for (int k = 0; k < n; ++k) {
        weight[k] = (spread - kept[k].distance) / 100 + 1;
        weightSum += weight[k];
    }
    const int own = weight[0];
    const int m = m_method.margin;
    const int floorPercent = m_nEdgeFloor;
    for (int i = m; i <= 4 - m; ++i) {
        for (int j = m; j <= 4 - m; ++j) {
            const int Y = refLuma[i][j];
            int64_t sum = int64_t(own) * Y;
            for (int k = 0; k < n; ++k)
                sum += int64_t(weight[k]) * m_chY.GetRow(unsigned(kept[k].cy + i))[kept[k].cx + j];
            const int M = int(sum / (own + weightSum));
            // Strong edges keep more of themselves.
            const int f = std::clamp(256 - refEdge[i][j] / 40, 0, 256);
            // The percentage of the way to the mean. Edge 0 gives 100, and an edge of 10240 or
            // more gives m_nEdgeFloor. At amount 50 an edge of 4000 gives f = 156 and s = 22600 >>
            // 8 = 88, so luma 1000 with mean 900 becomes 912.
            const int s = ((256 - f) * floorPercent + f * 100) >> 8;
            const uint16_t value = uint16_t(Y + (M - Y) * s / 100);
            if (y + i < taskEnd) {
                luma[i][4 * j] = value;
            } else {
                // The value replaces the snapshot, so later blocks of this task read it back; the
                // mark tells RunBlockStage what to merge.
                const size_t at = size_t(y + i - tail.first) * W + x + j;
                tail.luma[at] = value;
                tail.written[at] = 1;
            }
        }
    }
}

// Shrinks the working image, averages the chroma there, enlarges it over m_Work and restores the
// luma. The block stage must be finished by now, because m_chY loses its candidate luma here.
bool CNoiseReduction::SmartUVClean()
{
    const int W = int(m_Work.m_nWidth);
    const int H = int(m_Work.m_nHeight);
    const int w = W / 2;
    const int h = H / 2;
    CImageSize sizer;
    sizer.SetProgressInfo(this, 0, 0);
    CQuorinImage16 half;
    if (!sizer.BicubicResize(&m_Work, &half, w, h, CImageSize::kCubicB, CImageSize::kCubicC))
        return false;
    if (AssertAbort()) {
        m_bAborted = true;
        return true;
    }
    SetProgress(70);
    // The loop below overwrites the chroma of half in place, so it reads these copies; otherwise a
    // pixel would average values already changed and the result would depend on the bands. m_chY
    // saves the luma that the enlargement overwrites.
    if (!m_chY.DuplicateFrom(&m_Work, 2) || !m_chU.DuplicateFrom(&half, 1) || !m_chV.DuplicateFrom(&half, 0))
        return false;
    // Each pixel's chroma becomes the mean of the chroma samples around it
    // (every second one) of similar luma and similar chroma; chroma near
    // neutral compares as neutral.
    const int R = m_nChromaRadius;
    const int T = m_nChromaLimit;
    // Only the centre is snapped, 33500 becoming 32768; neighbours are compared and summed with
    // their own values.
    auto snap = [](int v) { return std::abs(v - 32768) < 2000 ? 32768 : v; };
    std::atomic<int> rowsDone{0};
    CHelpPool::RunRowBands(h, size_t(w) * h * (R + 1) * (R + 1), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (AssertAbort()) {
                m_bAborted = true;
                return true;
            }
            CPixel16* row = half.GetRow(unsigned(y));
            const int y0 = std::max(0, y - R), y1 = std::min(h - 1, y + R);
            for (int x = 0; x < w; ++x) {
                const int Yc = row[x].r;
                const int Uc = m_chU.GetRow(unsigned(y))[x];
                const int Vc = m_chV.GetRow(unsigned(y))[x];
                const int Us0 = snap(Uc), Vs0 = snap(Vc);
                // Divides by 20, so luma 20000 admits differences below 1000. The product can
                // exceed 32 bits signed, hence int64_t. Below luma 20 the limit is 0, no sample
                // passes and the pixel keeps its chroma.
                const int lumaLimit = int(int64_t(Yc) * 52429 >> 20);
                const int x0 = std::max(0, x - R), x1 = std::min(w - 1, x + R);
                int64_t sumU = Uc, sumV = Vc;
                int count = 0;
                for (int j = y0; j <= y1; j += 2) {
                    const CPixel16* luma = half.GetRow(unsigned(j));
                    const uint16_t* u = m_chU.GetRow(unsigned(j));
                    const uint16_t* v = m_chV.GetRow(unsigned(j));
                    for (int i = x0; i <= x1; i += 2) {
                        if (std::abs(luma[i].r - Yc) < lumaLimit && std::abs(u[i] - Us0) + std::abs(v[i] - Vs0) < T) {
                            sumU += u[i];
                            sumV += v[i];
                            ++count;
                        }
                    }
                }
                row[x].g = uint16_t(sumU / (1 + count));
                row[x].b = uint16_t(sumV / (1 + count));
            }
            const int done = ++rowsDone;
            SetProgress(70 + 20 * done / h);
        }
        return true;
    });
    if (m_bAborted)
        return true;
    SetProgress(90);
    // Only the chroma changes: the full-size luma goes back.
    if (!sizer.FastBilinearResize(&half, &m_Work, W, H))
        return false;
    CPixel16* work = m_Work.GetBuffer();
    const uint16_t* luma = m_chY.GetBuffer();
    for (uint32_t i = 0; i < m_Work.m_nTotalPixel; ++i)
        work[i].r = luma[i];
    return true;
}

// Finds flat places on a copy reduced 32 times, then measures 9 x 9 patches of the full picture
// there. Both loops skip the border cells, which keeps the neighbours and the patches inside their
// images.
int CNoiseReduction::AutoGetAmount(const CQuorinImage16* image)
{
    if (!image || !image->GetBuffer())
        return kUnknownAmount;
    const int W = int(image->m_nWidth);
    const int H = int(image->m_nHeight);
    const int w = W / kAmountScale;
    const int h = H / kAmountScale;
    if (w < 1 || h < 3)
        return kUnknownAmount;
    CImageSize sizer;
    CQuorinImage16 small;
    if (!sizer.FastBilinearResize(image, &small, w, h))
        return kUnknownAmount;
    small.ToYUV();
    // The flattest mid-tone places of the small copy.
    std::vector<int> activity(size_t(w) * h, 65535);
    int least = 65535;
    for (int j = 1; j < h - 1; ++j)
        for (int i = 1; i < w - 1; ++i) {
            const int Y = small.GetRow(unsigned(j))[i].r;
            if (Y < 10001 || Y > 49999)
                continue;
            const int a = std::abs(Y - small.GetRow(unsigned(j - 1))[i].r) +
                          std::abs(Y - small.GetRow(unsigned(j + 1))[i].r) +
                          std::abs(Y - small.GetRow(unsigned(j))[i - 1].r) +
                          std::abs(Y - small.GetRow(unsigned(j))[i + 1].r);
            activity[size_t(j) * w + i] = std::min(a, 65535);
            least = std::min(least, activity[size_t(j) * w + i]);
        }
    // A least activity of 300 admits places below 600; with 40 the minimum of 128 replaces 80.
    const int limit = std::max(2 * least, 128);
    // The grey deviation of the full picture there measures the noise.
    double sum = 0;
    int64_t count = 0;
    for (int j = 1; j < h - 1; ++j)
        for (int i = 1; i < w - 1; ++i) {
            if (activity[size_t(j) * w + i] >= limit)
                continue;
            int gray[81];
            int64_t total = 0;
            for (int dy = 0; dy < 9; ++dy) {
                // For i = 1 and j = 1 the patch covers rows 28 to 36 and columns 29 to 37.
                const CPixel16* row = image->GetRow(unsigned(kAmountScale * j - 4 + dy)) + kAmountScale * i - 3;
                for (int dx = 0; dx < 9; ++dx) {
                    gray[dy * 9 + dx] = (3 * row[dx].r + 6 * row[dx].g + row[dx].b) / 10;
                    total += gray[dy * 9 + dx];
                }
            }
            // Each patch is measured against its own mean, so brightness differences between
            // places do not count as noise.
            const int mean = int(total / 81);
            for (int k = 0; k < 81; ++k)
                sum += double(gray[k] - mean) * (gray[k] - mean);
            count += 81;
        }
    if (count == 0)
        return kUnknownAmount;
    // A deviation of 1000 gives 8 and each further 32 add 1: 2600 gives 1600 / 32 + 8 = 58, and
    // 100 is reached at 3944.
    const int amount = int((std::sqrt(sum / double(count)) - 1000) * 0.03125) + 8;
    return std::clamp(amount, 8, 100);
}
