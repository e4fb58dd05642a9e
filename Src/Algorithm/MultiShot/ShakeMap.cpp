/*
 * Fits an affine map between two equally large photos from block matches. Each photo becomes a
 * detail channel and a quarter-size copy; unless the run is a tripod one, a global shift is found
 * on the small channels and refined on the full ones. Textured blocks are then matched around that
 * shift, and their positions feed a least-squares fit that runs twice, the second time on the
 * blocks near the first map. The steps share one node list, whose nValue changes meaning and whose
 * order decides which nodes the fit takes, so they must run in the order Align calls them.
 */
#include "ShakeMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ChannelOP.h"
#include "GrayChannel.h"
#include "HelpPool.h"
#include "QuorinImage8.h"
#include "SampleClamp.h"

namespace {

// Doubles as "nothing tried": real block sums stay far below it, so the first candidate with a sum
// wins against it.
constexpr uint64_t kNoSum = std::numeric_limits<uint64_t>::max();

// Sum of absolute differences of two w x h blocks, row by row; stops after
// a row once the sum exceeds `best` (it cannot win any more).
uint64_t GetSmallDif(const CChannel8& a, int ax, int ay, const CChannel8& b, int bx, int by, int w, int h,
                     uint64_t best)
{
    uint64_t sum = 0;
    for (int j = 0; j < h; ++j) {
        const uint8_t* pa = a.GetRow(unsigned(ay + j)) + ax;
        const uint8_t* pb = b.GetRow(unsigned(by + j)) + bx;
        // The 32-bit row sum holds as long as w stays below about 16.8 million columns at 255
        // each; the 64-bit total takes over after the row.
        unsigned row = 0;
        for (int i = 0; i < w; ++i)
            row += unsigned(std::abs(int(pa[i]) - int(pb[i])));
        sum += row;
        // A sum equal to `best` does not stop the loop, so a returned value not above `best` is
        // the complete one.
        if (sum > best)
            break;
    }
    return sum;
}

// The full sum of absolute differences of two w x h blocks.
uint64_t GetBlockDif(const CChannel8& a, int ax, int ay, const CChannel8& b, int bx, int by, int w, int h)
{
    return GetSmallDif(a, ax, ay, b, bx, by, w, h, kNoSum);
}

// A w x h block at (x, y) lies inside a W x H plane with its right and
// bottom ends short of the last column and row.
bool BlockFitsShort(int x, int y, int w, int h, int W, int H)
{
    // With W = 100 and w = 20 the largest x accepted is 79: the block then ends in column 98, one
    // short of the last column 99.
    return x >= 0 && y >= 0 && x + w < W && y + h < H;
}

struct CANDIDATE {
    uint64_t sum = kNoSum;
    int dx = 0;
    int dy = 0;
};

// Searches the shifts of `rows` x `cols` candidates on the helpers. Each
// band keeps its own best; the bands are then compared in candidate order,
// so a strictly smaller sum wins and a tie keeps the earlier candidate, as
// in one pass. A sum cut short by the early stop already exceeds its band's
// best and can never win.
template <class Try>
CANDIDATE SearchGrid(int rows, int cols, size_t work, const Try& tryShift)
{
    // One slot per row, because the number of bands is not known here. A band writes just the slot
    // of its first row, so no lock is needed, and slots left untouched hold kNoSum and lose the
    // final comparison.
    std::vector<CANDIDATE> bands(size_t(std::max(rows, 1)));
    CHelpPool::RunRowBands(rows, work, [&](int from, int to) {
        CANDIDATE best;
        for (int r = from; r < to; ++r)
            for (int c = 0; c < cols; ++c) {
                int dx = 0, dy = 0;
                // Passing the band's best so far lets a hopeless candidate stop early.
                const uint64_t s = tryShift(r, c, best.sum, dx, dy);
                if (s < best.sum)
                    best = {s, dx, dy};
            }
        bands[size_t(from)] = best;
        return true;
    });
    CANDIDATE best;
    for (const CANDIDATE& c : bands)
        if (c.sum < best.sum)
            best = c;
    return best;
}

} // namespace

bool CShakeMap::DoAlgorithm()
{
    // Without a parameter block the defaults hold null photos, which Align refuses.
    m_param = m_pParam ? *static_cast<const SHAKEMAP_PARAM*>(m_pParam) : SHAKEMAP_PARAM{};
    // Only a successful run replaces the map of the run before.
    const SHAKE_MAP previous = m_map;
    // The first fit already writes m_map and the second can still fail, so a failed run may leave
    // a half-finished map behind.
    const bool ok = Align();
    if (!ok)
        m_map = previous;
    // The channels are released after success and failure alike; the nodes and the coarse shift
    // stay for the accessors.
    m_refDetail.Free();
    m_refQuarter.Free();
    m_photoDetail.Free();
    m_photoQuarter.Free();
    return ok;
}

bool CShakeMap::Align()
{
    // Cleared before the checks, so a refused run does not show the nodes and shifts of the run
    // before.
    m_rgNodes.clear();
    m_nUsedNodes = 0;
    m_nCoarseX = m_nCoarseY = 0;
    const CQuorinImage8* ref = m_param.pReference;
    const CQuorinImage8* photo = m_param.pPhoto;
    if (!ref || !photo || !ref->GetBuffer() || !photo->GetBuffer())
        return false;
    if (int(ref->m_nWidth) < kMinSide || int(ref->m_nHeight) < kMinSide || ref->m_nWidth != photo->m_nWidth ||
        ref->m_nHeight != photo->m_nHeight)
        return false;

    if (!PrepareChannel())
        return false;
    SetProgress(5);
    if (AssertAbort())
        return false;
    CoarseSearch();
    SetProgress(40);
    if (AssertAbort())
        return false;
    DecideMapNode();
    if (!SearchNodes())
        return false;
    SetProgress(90);

    SelectNodes();
    // The first fit uses the blocks with the smallest differences, the second those close to the
    // first map. A first fit alone is not accepted: if the second fails, the run falls through to
    // the tripod case.
    if (CaculateMatrix()) {
        SelectNodesByMap(16);
        if (CaculateMatrix()) {
            SetProgress(100);
            return true;
        }
    }
    if (!m_param.bTripod)
        return false;
    // Also wipes the coefficients a first fit may have written.
    m_map = SHAKE_MAP{};
    SetProgress(100);
    return true;
}

bool CShakeMap::PrepareChannel()
{
    return ImageToChannel(m_param.pReference, &m_refDetail, &m_refQuarter) &&
           ImageToChannel(m_param.pPhoto, &m_photoDetail, &m_photoQuarter);
}

bool CShakeMap::ImageToChannel(const CQuorinImage8* image, CChannel8* full, CChannel8* quarter)
{
    const unsigned W = image->m_nWidth;
    const unsigned H = image->m_nHeight;
    CChannel8 gray;
    if (!MakeGrayChannel(image, gray))
        return false;
    CChannel8 feathered;
    CChannelOP op;
    if (!op.Feather(&gray, &feathered, 32) || !full->Create(W, H))
        return false;
    CHelpPool::RunRowBands(int(H), size_t(W) * H, [&](int from, int to) {
        // Subtracting the blur removes the local brightness, so flat areas come out near 128 in
        // both photos and an even exposure offset largely cancels. A grey of 140 over a blur of
        // 100 gives 168.
        for (int y = from; y < to; ++y) {
            const uint8_t* g = gray.GetRow(unsigned(y));
            const uint8_t* f = feathered.GetRow(unsigned(y));
            uint8_t* d = full->GetRow(unsigned(y));
            for (unsigned x = 0; x < W; ++x)
                d[x] = ClampByte(int(g[x]) - int(f[x]) + 128);
        }
        return true;
    });
    // The division truncates: a width of 1026 gives 256 columns. Both photos have the same size,
    // hence the same ratio, and the later full-size searches take up the rounding.
    return ChannelFastResample(full, quarter, int(W / 4), int(H / 4), 0, 0, int(W), int(H));
}

void CShakeMap::CoarseSearch()
{
    // The coarse shift stays at the 0, 0 set by Align.
    if (m_param.bTripod)
        return;
    const int w = int(m_refQuarter.m_nWidth);
    const int h = int(m_refQuarter.m_nHeight);
    // About the middle seventh of each side is compared. For a 256 x 256 quarter channel x0 is 109
    // and rw is 38, R is 20 and steps is 14, so the shifts tried run -20, -17 and so on up to 19.
    const int x0 = 3 * w / 7;
    const int y0 = 3 * h / 7;
    const int rw = w - 2 * x0;
    const int rh = h - 2 * y0;
    const int R = std::max(w, h) * 8 / 100;
    const int steps = 2 * R / 3 + 1;
    const int first = -R;
    // Candidates whose moved rectangle leaves the channel are not tried.
    auto trySmall = [&](int dx, int dy, uint64_t best) {
        // R follows the longer side, so in a very long, narrow picture the rectangle can leave the
        // shorter one. The kNoSum returned then can never win.
        if (x0 + dx < 0 || y0 + dy < 0 || x0 + dx + rw > w || y0 + dy + rh > h)
            return kNoSum;
        return GetSmallDif(m_refQuarter, x0, y0, m_photoQuarter, x0 + dx, y0 + dy, rw, rh, best);
    };
    const size_t work = size_t(steps) * size_t(steps) * size_t(rw) * size_t(rh);
    const CANDIDATE wide = SearchGrid(steps, steps, work, [&](int r, int c, uint64_t best, int& dx, int& dy) {
        dy = first + 3 * r;
        dx = first + 3 * c;
        return trySmall(dx, dy, best);
    });
    SetProgress(25);
    // The wide search moves in steps of 3, so one pixel to either side closes the gaps between its
    // candidates.
    const CANDIDATE close = SearchGrid(3, 3, size_t(9) * size_t(rw) * size_t(rh),
                                       [&](int r, int c, uint64_t best, int& dx, int& dy) {
                                           dy = wide.dy + r - 1;
                                           dx = wide.dx + c - 1;
                                           return trySmall(dx, dy, best);
                                       });
    SetProgress(35);
    // One quarter-size pixel stands for four full-size ones; the radius of 5 in RefineCoarse
    // covers what that scaling leaves open.
    RefineCoarse(4 * close.dx, 4 * close.dy);
}

void CShakeMap::RefineCoarse(int centreX, int centreY)
{
    const int W = int(m_refDetail.m_nWidth);
    const int H = int(m_refDetail.m_nHeight);
    // Every k-th pixel is sampled in both directions, about 256 along the longer side or somewhat
    // more: a side of 4000 gives k = 15.
    const int k = std::max(1, std::max(W, H) / 256);
    constexpr int kRadius = 5;
    const size_t work = size_t(2 * kRadius + 1) * size_t(2 * kRadius + 1) * size_t(W / k) * size_t(H / k);
    const CANDIDATE best = SearchGrid(2 * kRadius + 1, 2 * kRadius + 1, work,
                                      [&](int r, int c, uint64_t bestSum, int& A, int& T) {
                                          T = centreY - kRadius + r;
                                          A = centreX - kRadius + c;
                                          // The part of the reference whose shifted counterpart
                                          // exists in the photo. With W = 1024, A = 5 allows x
                                          // from 0 to 1018 and A = -5 allows 5 to 1023, so x + A
                                          // stays in range.
                                          const int xFrom = std::max(0, -A), xTo = std::min(W, W - A);
                                          const int yFrom = std::max(0, -T), yTo = std::min(H, H - T);
                                          if (xFrom >= xTo || yFrom >= yTo)
                                              return kNoSum;
                                          uint64_t sum = 0;
                                          for (int y = yFrom; y < yTo; y += k) {
                                              const uint8_t* rr = m_refDetail.GetRow(unsigned(y));
                                              const uint8_t* pp = m_photoDetail.GetRow(unsigned(y + T)) + A;
                                              // Each difference is weighted by the reference's
                                              // distance from the neutral 128, so detail decides
                                              // and flat areas do not. A reference of 168 against
                                              // 160 adds 40 * 8 = 320; a reference of 128 adds 0
                                              // whatever the photo holds.
                                              for (int x = xFrom; x < xTo; x += k)
                                                  sum += uint64_t(std::abs(int(rr[x]) - 128)) *
                                                         uint64_t(std::abs(int(rr[x]) - int(pp[x])));
                                              if (sum > bestSum)
                                                  break;
                                          }
                                          return sum;
                                      });
    // If no candidate overlapped the photo, the shift stays 0, 0.
    if (best.sum != kNoSum) {
        m_nCoarseX = best.dx;
        m_nCoarseY = best.dy;
    }
}

void CShakeMap::DecideMapNode()
{
    const int W = int(m_refDetail.m_nWidth);
    const int H = int(m_refDetail.m_nHeight);
    // For 1024 x 1024 this gives m = 17, margin = 81 and a step of 57: blocks of 34 x 34 whose x
    // runs 64, 121 and so on up to 862. kMinSide keeps the steps positive.
    const int m = std::min(W, H) / 60;
    const int margin = 64 + m;
    const int stepX = (W - 2 * margin) / kGrid;
    const int stepY = (H - 2 * margin) / kGrid;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            MAP_NODE node;
            node.nCol = j;
            node.nRow = i;
            node.x = margin + j * stepX - m;
            node.y = margin + i * stepY - m;
            node.w = node.h = 2 * m;
            node.nValue = IsNodeValid(node);
            if (node.nValue)
                m_rgNodes.push_back(node);
        }
    // SearchNodes works in place and keeps this order, so blocks that tie in the stable sort of
    // SelectNodes stay ordered by texture, however the helpers shared the work.
    std::stable_sort(m_rgNodes.begin(), m_rgNodes.end(),
                     [](const MAP_NODE& a, const MAP_NODE& b) { return a.nValue < b.nValue; });
}

uint64_t CShakeMap::IsNodeValid(const MAP_NODE& node) const
{
    if (node.x < 0 || node.y < 0 || node.w < 2 || node.h < 2 || node.x + node.w > int(m_refDetail.m_nWidth) ||
        node.y + node.h > int(m_refDetail.m_nHeight))
        return 0;
    constexpr int kStep = 12;
    uint64_t across = 0, down = 0;
    for (int j = 0; j < node.h; ++j) {
        const uint8_t* p = m_refDetail.GetRow(unsigned(node.y + j)) + node.x;
        // The last row has no row below it inside the block, so it counts only steps across.
        const uint8_t* below = j + 1 < node.h ? m_refDetail.GetRow(unsigned(node.y + j + 1)) + node.x : nullptr;
        for (int i = 0; i < node.w; ++i) {
            if (i + 1 < node.w && std::abs(int(p[i + 1]) - int(p[i])) > kStep)
                ++across;
            if (below && std::abs(int(below[i]) - int(p[i])) > kStep)
                ++down;
        }
    }
    // Edges running one way leave the shift along them undetermined, so both directions need at
    // least 12 strong steps: 500 across with 8 down is refused.
    if (across < 12 || down < 12)
        return 0;
    // At least 144 here, which leaves 0 free to mean refused. The product prefers balanced
    // texture: 100 * 100 scores above 188 * 12.
    return across * down;
}

bool CShakeMap::SearchNodes()
{
    const int count = int(m_rgNodes.size());
    std::atomic<int> done{0};
    const int m = m_rgNodes.empty() ? 0 : m_rgNodes[0].w;
    const int s = m_param.bTripod ? 4 : 16;
    const size_t work = size_t(count) * size_t((2 * s + 1) * (2 * s + 1)) * size_t(m * m / 16 + 1);
    // Nodes are independent: each is searched by whichever helper takes it.
    CHelpPool::RunRowBands(count, work, [&](int from, int to) {
        for (int n = from; n < to && !AssertAbort(); ++n) {
            SearchNode(m_rgNodes[size_t(n)]);
            const int finished = ++done;
            // Moves from 40 to 90. The body runs only for an existing node, so count is not 0
            // here.
            SetProgress(40 + 50 * finished / count);
        }
        return true;
    });
    // After an abort some nodes still hold their texture score in nValue, so the list must not go
    // on to SelectNodes.
    return !AssertAbort();
}

void CShakeMap::SearchNode(MAP_NODE& node) const
{
    // Counted in quarter-size pixels: 16 reaches 64 full-size pixels and 4 reaches 16, and the
    // second pass adds up to 4 more.
    const int s = m_param.bTripod ? 4 : 16;
    const int qW = int(m_photoQuarter.m_nWidth), qH = int(m_photoQuarter.m_nHeight);
    const int qx = node.x / 4, qy = node.y / 4;
    // The size comes from the two rounded ends: x = 121 with w = 34 gives qx = 30 and an end of
    // 38, so 8 columns.
    const int qw = (node.x + node.w) / 4 - qx, qh = (node.y + node.h) / 4 - qy;
    const int baseX = m_nCoarseX / 4, baseY = m_nCoarseY / 4;
    uint64_t best = kNoSum;
    // If no quarter-size candidate fits, the full-size pass still searches around the coarse
    // shift.
    int bestX = baseX, bestY = baseY;
    for (int dy = -s; dy <= s; ++dy)
        for (int dx = -s; dx <= s; ++dx) {
            const int px = qx + baseX + dx, py = qy + baseY + dy;
            if (!BlockFitsShort(px, py, qw, qh, qW, qH))
                continue;
            const uint64_t sum = GetSmallDif(m_refQuarter, qx, qy, m_photoQuarter, px, py, qw, qh, best);
            if (sum < best) {
                best = sum;
                bestX = baseX + dx;
                bestY = baseY + dy;
            }
        }

    const int W = int(m_photoDetail.m_nWidth), H = int(m_photoDetail.m_nHeight);
    uint64_t bestFull = kNoSum;
    for (int fy = -4; fy <= 4; ++fy)
        for (int fx = -4; fx <= 4; ++fx) {
            const int dx = 4 * bestX + fx, dy = 4 * bestY + fy;
            if (!BlockFitsShort(node.x + dx, node.y + dy, node.w, node.h, W, H))
                continue;
            const uint64_t sum =
                GetBlockDif(m_refDetail, node.x, node.y, m_photoDetail, node.x + dx, node.y + dy, node.w, node.h);
            if (sum < bestFull) {
                bestFull = sum;
                node.dx = dx;
                node.dy = dy;
            }
        }
    // kNoMatch lies above kStop in SelectNodes, so with ten or more nodes such a block stays out
    // of the first fit; its dx and dy remain 0.
    node.nValue = bestFull == kNoSum ? kNoMatch : bestFull;
}

void CShakeMap::SelectNodes()
{
    const size_t count = m_rgNodes.size();
    m_nUsedNodes = int(count);
    // Too few blocks to thin out: all of them go to the fit, in their present order.
    if (count < 10)
        return;
    std::stable_sort(m_rgNodes.begin(), m_rgNodes.end(),
                     [](const MAP_NODE& a, const MAP_NODE& b) { return a.nValue < b.nValue; });
    // Blocks that could not be searched (and absurd differences) stay out of
    // the mean.
    constexpr uint64_t kStop = 16777215;
    double squares = 0;
    size_t n = 0;
    // The list is sorted, so the first value at or above kStop ends the usable part.
    for (; n < count && m_rgNodes[n].nValue < kStop; ++n)
        squares += double(m_rgNodes[n].nValue) * double(m_rgNodes[n].nValue);
    const double rms = n ? std::sqrt(squares / double(n)) : 0;
    // The blocks up to the last one within the root mean square, that one
    // left out.
    int last = 0;
    // With nine blocks at 100 and one at 1000 the root mean square is about 330, last becomes 8
    // and blocks 0 to 7 are used.
    for (size_t i = 0; i < n; ++i)
        if (double(m_rgNodes[i].nValue) <= rms)
            last = int(i);
    m_nUsedNodes = last;
}

bool CShakeMap::CaculateMatrix()
{
    struct LINE {
        double n = 0, sx = 0, sxx = 0, su = 0, sxu = 0, sv = 0, sxv = 0;
        void Add(double x, double u, double v)
        {
            n += 1;
            sx += x;
            sxx += x * x;
            su += u;
            sxu += x * u;
            sv += v;
            sxv += x * v;
        }
        // Least-squares slopes of u and v against x.
        bool Slopes(double& du, double& dv) const
        {
            // Zero when all x are equal, which would leave the slope undefined.
            const double den = n * sxx - sx * sx;
            if (den == 0)
                return false;
            du = (n * sxu - sx * su) / den;
            dv = (n * sxv - sx * sv) / den;
            return true;
        }
    };
    LINE rows[kGrid], cols[kGrid];
    const int used = std::min(m_nUsedNodes, int(m_rgNodes.size()));
    for (int i = 0; i < used; ++i) {
        const MAP_NODE& nd = m_rgNodes[size_t(i)];
        const double X = nd.x + nd.w / 2, Y = nd.y + nd.h / 2;
        // Along a grid row Y is constant, so the slopes of the matched position against X are a
        // and d. Along a grid column X is constant, and the slopes against Y are b and e.
        rows[nd.nRow].Add(X, X + nd.dx, Y + nd.dy);
        cols[nd.nCol].Add(Y, X + nd.dx, Y + nd.dy);
    }
    double a = 0, d = 0, rowWeight = 0, b = 0, e = 0, colWeight = 0;
    for (const LINE& r : rows) {
        double du, dv;
        // Lines with fewer than four blocks are ignored, and the others weigh by their count: 10
        // blocks with slope 1.00 and 5 with 1.03 average to 1.01.
        if (r.n >= 4 && r.Slopes(du, dv)) {
            a += r.n * du;
            d += r.n * dv;
            rowWeight += r.n;
        }
    }
    for (const LINE& c : cols) {
        double du, dv;
        if (c.n >= 4 && c.Slopes(du, dv)) {
            b += c.n * du;
            e += c.n * dv;
            colWeight += c.n;
        }
    }
    // This also catches an empty selection, so the divisions by `used` below are defined.
    if (rowWeight == 0 || colWeight == 0)
        return false;
    a /= rowWeight;
    d /= rowWeight;
    b /= colWeight;
    e /= colWeight;
    // With the four slopes fixed, the offsets are the mean of what the slopes leave unexplained.
    double c = 0, f = 0;
    for (int i = 0; i < used; ++i) {
        const MAP_NODE& nd = m_rgNodes[size_t(i)];
        const double X = nd.x + nd.w / 2, Y = nd.y + nd.h / 2;
        c += X + nd.dx - a * X - b * Y;
        f += Y + nd.dy - d * X - e * Y;
    }
    m_map.a = a;
    m_map.b = b;
    m_map.c = c / used;
    m_map.d = d;
    m_map.e = e;
    m_map.f = f / used;
    m_map.bValid = 1;
    return true;
}

void CShakeMap::SelectNodesByMap(uint64_t limit)
{
    // The whole list competes again, including blocks the first selection left out. With fewer
    // than ten nodes nothing changes and the second fit repeats the first.
    const size_t count = m_rgNodes.size();
    m_nUsedNodes = int(count);
    if (count < 10)
        return;
    const SHAKE_MAP& mp = m_map;
    for (MAP_NODE& nd : m_rgNodes) {
        const double X = nd.x + nd.w / 2, Y = nd.y + nd.h / 2;
        // The predicted centre is rounded to a whole pixel before the comparison, because the
        // matched shifts are whole pixels too.
        const double ex = std::trunc(mp.b * Y + mp.a * X + mp.c + 0.5) - X - nd.dx;
        const double ey = std::trunc(mp.e * Y + mp.d * X + mp.f + 0.5) - Y - nd.dy;
        // The fraction is dropped, so a distance of 15.9 counts as 15 and passes a limit of 16.
        nd.nValue = uint64_t(std::sqrt(ex * ex + ey * ey));
    }
    std::stable_sort(m_rgNodes.begin(), m_rgNodes.end(),
                     [](const MAP_NODE& a, const MAP_NODE& b) { return a.nValue < b.nValue; });
    // As in SelectNodes, the last block within the limit is itself left out: of 200 such blocks
    // 199 are used.
    int last = 0;
    for (size_t i = 0; i < count; ++i)
        if (m_rgNodes[i].nValue < limit)
            last = int(i);
    m_nUsedNodes = last;
}

bool CShakeMap::GetPixelByMap(const CQuorinImage8* photo, int x, int y, const SHAKE_MAP& map, CPixel8& out)
{
    // The photo must exist and hold pixels, and map.bValid is not consulted; both are up to the
    // caller.
    const double fx = map.a * x + map.b * y + map.c;
    const double fy = map.d * x + map.e * y + map.f;
    // Written as a negated condition so that a NaN coordinate is refused as well. The upper limits
    // keep the right and lower neighbours read below inside the photo.
    if (!(fx >= 0 && fy >= 0 && fx < double(photo->m_nWidth) - 1 && fy < double(photo->m_nHeight) - 1))
        return false;
    const int ix = int(fx), iy = int(fy);
    const unsigned wx = unsigned((fx - ix) * 256), wy = unsigned((fy - iy) * 256);
    const CPixel8* p0 = photo->GetRow(unsigned(iy)) + ix;
    const CPixel8* p1 = photo->GetRow(unsigned(iy + 1)) + ix;
    // The four weights add up to 65536, which the shift by 16 removes. A fraction of 0.25 gives a
    // weight of 64 out of 256, and even four samples of 255 fit in 32 bits.
    const unsigned w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
    auto mix = [&](uint8_t CPixel8::*c) {
        return uint8_t((p0[0].*c * w00 + p0[1].*c * w10 + p1[0].*c * w01 + p1[1].*c * w11) >> 16);
    };
    out.b = mix(&CPixel8::b);
    out.g = mix(&CPixel8::g);
    out.r = mix(&CPixel8::r);
    out.a = 255;
    return true;
}
