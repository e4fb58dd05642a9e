/*
 * Sharpens the luma of an image, more strongly on edges. DoAlgorithm turns the radius into an
 * order and builds the window table, both of which must be ready before the tasks read them. Each
 * task first derives an edge map from the gray version of its band; Enhance then pushes every luma
 * away from the middle of its local range and limits it to that range. Rows of a band that lie
 * outside the image are left out of both steps.
 */
#include "ResEnhance.h"

#include <algorithm>
#include <cstdlib>

#include "Channel8.h"
#include "QuorinImage16.h"

namespace {

// Rows above and below a band that its pixels may read.
constexpr int kOverlap = 16;
// The table grows until its windows hold this many neighbours.
constexpr int kOrderLimit = 256;

} // namespace

void CResEnhance::PrepareOrderSearch()
{
    // Rebuilt from empty on every run. The orders start 0, 1, 3, 5, 8, 11, and the bounds rely on
    // integer division truncating toward zero: -2 / 4 is 0, -5 / 4 is -1.
    m_rgWindows.clear();
    int count = 0;
    for (int i = 0; count < kOrderLimit; ++i) {
        const int d = 4 + i;
        const int a = -3 - i;
        m_rgWindows.push_back({int8_t(count), int8_t((a + 1) / 4), int8_t(d / 4), int8_t(a / 4), int8_t((d + 1) / 4)});
        count += (d - 3) / 2 + 1;
    }
}

const CResEnhance::WINDOW_ENTRY& CResEnhance::ChooseWindow() const
{
    // Takes the first window whose order is large enough: 4 selects the entry of order 5, and 6 or
    // 7 the entry of order 8. The table must not be empty, which Enhance checks before calling.
    for (const WINDOW_ENTRY& e : m_rgWindows)
        if (e.nOrder >= m_nOrder)
            return e;
    return m_rgWindows.back();
}

bool CResEnhance::DoAlgorithm()
{
    if (!m_pParam || !m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    m_dRadius = *static_cast<const double*>(m_pParam);
    const double r = m_dRadius;
    const double k = r > 0 ? 2 * r * r : 0;
    // The order lies in 3..8: radius 1 gives 3, 1.5 gives 4 and 2 gives 8. Testing k >= 8 first
    // keeps a huge radius away from the conversion to int.
    m_nOrder = k >= 8 ? 8 : std::max(3, int(k));
    PrepareOrderSearch();
    return SplitToTasks(kOverlap, 0) && RunTasks();
}

void CResEnhance::ImageRows(const ALGORITHM_TASK* task, int& from, int& to) const
{
    const int rows = int(task->pSrcBlock->m_nHeight);
    const int H = m_pSrcImage ? int(m_pSrcImage->m_nHeight) : rows;
    // A block may begin above the image or end below it. With nSrcFrom = -16 its first 16 rows are
    // skipped; with nSrcFrom = 184, 48 rows and an image height of 200, only rows 0 to 15 count.
    from = std::max(0, -task->nSrcFrom);
    to = std::min(rows, H - task->nSrcFrom);
}

bool CResEnhance::DoProcess(ALGORITHM_TASK* task)
{
    CChannel8 map;
    return BuildEdgeMap(task, &map) && Enhance(task, &map);
}

bool CResEnhance::BuildEdgeMap(ALGORITHM_TASK* task, CChannel8* map)
{
    const CQuorinImage16* src = task->pSrcBlock;
    CChannel8 gray;
    if (!src->BuildGrayChannel(&gray) || !map->Create(src->m_nWidth, src->m_nHeight))
        return false;
    // The loops below leave out the outermost rows and columns, which therefore read as no edge.
    std::fill(map->GetBuffer(), map->GetBuffer() + map->m_nbyteSize, uint8_t(0));
    int from, to;
    ImageRows(task, from, to);
    const int W = int(src->m_nWidth);
    for (int y = from + 1; y < to - 1; ++y) {
        const uint8_t* up = gray.GetRow(unsigned(y - 1));
        const uint8_t* mid = gray.GetRow(unsigned(y));
        const uint8_t* down = gray.GetRow(unsigned(y + 1));
        uint8_t* out = map->GetRow(unsigned(y));
        for (int x = 1; x < W - 1; ++x) {
            const int left = up[x - 1] + mid[x - 1] + down[x - 1];
            const int right = up[x + 1] + mid[x + 1] + down[x + 1];
            const int top = up[x - 1] + up[x] + up[x + 1];
            const int bottom = down[x - 1] + down[x] + down[x + 1];
            const int e = std::min(255, std::max(std::abs(left - right), std::abs(top - bottom)));
            // Differences up to 16 are ignored, then the strength rises evenly: 17 gives 1, 136
            // gives 127 and 255 gives 253.
            out[x] = uint8_t(e >= 17 ? 255 * (e - 16) / 240 : 0);
        }
    }
    return true;
}

bool CResEnhance::Enhance(ALGORITHM_TASK* task, CChannel8* map)
{
    const CQuorinImage16* src = task->pSrcBlock;
    CQuorinImage16* dst = task->pDstBlock;
    if (m_rgWindows.empty() || !dst->DuplicateFrom(src))
        return false;
    dst->ToYUV();
    const int W = int(dst->m_nWidth);
    // Lumas before any change: every window reads the unchanged neighbours.
    std::vector<uint16_t> luma(dst->m_nTotalPixel);
    // Must follow ToYUV, after which the r word holds luma.
    for (uint32_t i = 0; i < dst->m_nTotalPixel; ++i)
        luma[i] = dst->GetBuffer()[i].r;

    const WINDOW_ENTRY& win = ChooseWindow();
    int from, to;
    ImageRows(task, from, to);
    // The window bounds are half-open, so with nTop = -1 and nBottom = 2 one row is left out at
    // each end. Pixels whose window does not fit keep their luma.
    const int y0 = std::max(from, from - win.nTop);
    const int y1 = std::min(to, to - win.nBottom + 1);
    const int x0 = std::max(0, -win.nLeft);
    const int x1 = std::min(W, W - win.nRight + 1);
    for (int y = y0; y < y1; ++y) {
        CPixel16* row = dst->GetRow(unsigned(y));
        const uint8_t* edge = map->GetRow(unsigned(y));
        for (int x = x0; x < x1; ++x) {
            int lo = 65535, hi = 0;
            for (int dy = win.nTop; dy < win.nBottom; ++dy) {
                const uint16_t* l = luma.data() + size_t(y + dy) * W + x;
                for (int dx = win.nLeft; dx < win.nRight; ++dx) {
                    lo = std::min(lo, int(l[dx]));
                    hi = std::max(hi, int(l[dx]));
                }
            }
            const int Y = row[x].r;
            const int mid = (lo + hi) >> 1;
            const int s = (edge[x] * 144) >> 8;
            // The pushed value weighs s + 64 and the old one 191 - s, so flat areas are sharpened
            // a little too. For Y = 30000, mid = 28000 and no edge, the result is 30859.
            const int pushed = ((s + 64) * (Y + (((Y - mid) * 500) >> 8)) + (191 - s) * Y) >> 8;
            // The limit prevents halos, as no luma leaves the range already present in its window.
            // In a uniform window lo equals hi and the pixel keeps its value.
            row[x].r = uint16_t(std::clamp(pushed, lo, hi));
        }
    }
    dst->ToRGB();
    return true;
}
