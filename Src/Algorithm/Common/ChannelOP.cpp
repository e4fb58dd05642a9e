/*
 * Grows, shrinks, feathers and outlines 8-bit masks, and draws polygons into them. Expand and
 * Shrink run DiscFilter on the area around the non-zero samples; it shares the rows among threads,
 * and each band runs CWindowFilter once per row of the disc. Edge takes the difference of an
 * expanded and a shrunk mask. Feather, Expand, Shrink and Edge answer an absent source with an
 * absent result, while the quick filters fail on it. Source and destination must be two objects,
 * because the destination is rebuilt while the source is still needed.
 */
#include "ChannelOP.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Channel8.h"
#include "CoveredBox.h"
#include "GaussBlur.h"
#include "HelpPool.h"

namespace {

// floor(sqrt(v)) for v >= 0, exactly.
int ISqrt(int64_t v)
{
    // The root of a rounded double can miss the exact floor for large v, so the loops below
    // correct it. For v = 24 it starts at 4 and stays, since 25 is above 24.
    int64_t s = int64_t(std::sqrt(double(v)));
    while (s * s > v)
        --s;
    while ((s + 1) * (s + 1) <= v)
        ++s;
    return int(s);
}

// Maximum (bMax) or minimum of in[x - hw .. x + hw] for x in [x0, x1) of a row
// of width W; positions outside the row do not count. Running maxima over
// blocks of the window's size, forward and backward, give every window from
// two lookups.
class CWindowFilter {
public:
    // in holds W samples and out takes x1 - x0, with column x0 at out[0]. The work vectors stay in
    // the object so that repeated calls can reuse their memory.
    void Run(const uint8_t* in, int W, int x0, int x1, int hw, bool bMax, uint8_t* out)
    {
        // 0 cannot raise a maximum and 255 cannot lower a minimum, so padding with this value
        // leaves the result to the real samples.
        const uint8_t neutral = bMax ? 0 : 255;
        const int k = 2 * hw + 1;
        const int start = x0 - hw;
        const int len = (x1 - x0) + 2 * hw;
        m_pad.resize(size_t(len));
        for (int i = 0; i < len; ++i) {
            const int x = start + i;
            m_pad[size_t(i)] = (x >= 0 && x < W) ? in[x] : neutral;
        }
        m_fwd.resize(size_t(len));
        m_bwd.resize(size_t(len));
        auto pick = [bMax](uint8_t a, uint8_t b) { return bMax ? std::max(a, b) : std::min(a, b); };
        // With hw = 1 a window has k = 3 samples. m_fwd restarts at 0, 3 and 6 and runs right;
        // m_bwd restarts after 2, 5 and 8 and runs left. The window from 1 to 3 is then m_bwd[1],
        // which covers 1 and 2, joined with m_fwd[3].
        for (int i = 0; i < len; ++i)
            m_fwd[size_t(i)] = (i % k == 0) ? m_pad[size_t(i)] : pick(m_fwd[size_t(i - 1)], m_pad[size_t(i)]);
        for (int i = len - 1; i >= 0; --i)
            m_bwd[size_t(i)] = (i == len - 1 || (i + 1) % k == 0) ? m_pad[size_t(i)]
                                                                  : pick(m_bwd[size_t(i + 1)], m_pad[size_t(i)]);
        for (int x = x0; x < x1; ++x) {
            // i is the left end of the window in the padded row. It is at most x1 - x0 - 1, so i +
            // k - 1 stays within len.
            const int i = x - start - hw;
            out[x - x0] = pick(m_bwd[size_t(i)], m_fwd[size_t(i + k - 1)]);
        }
    }

private:
    std::vector<uint8_t> m_pad, m_fwd, m_bwd;
};

// Dilation (bMax) or erosion by the disc of radius r of rows [from, to) and
// columns [x0, x1) of dst: the disc is the union of its rows, each a window
// of its own half-width over one source row.
void DiscFilterRows(const CChannel8* src, CChannel8* dst, int r, const std::vector<int>& halfWidth, int x0,
                    int x1, int from, int to, bool bMax)
{
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    CWindowFilter filter;
    std::vector<uint8_t> acc(size_t(x1 - x0)), rowResult(size_t(x1 - x0));
    for (int y = from; y < to; ++y) {
        std::fill(acc.begin(), acc.end(), bMax ? 0 : 255);
        for (int dy = -r; dy <= r; ++dy) {
            // Disc rows above or below the image are skipped, just as columns beside it do not
            // count, so an erosion does not eat in from the image border.
            if (y + dy < 0 || y + dy >= H)
                continue;
            filter.Run(src->GetRow(unsigned(y + dy)), W, x0, x1, halfWidth[size_t(dy + r)], bMax, rowResult.data());
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] = bMax ? std::max(acc[i], rowResult[i]) : std::min(acc[i], rowResult[i]);
        }
        std::memcpy(dst->GetRow(unsigned(y)) + x0, acc.data(), acc.size());
    }
}

// The same over rows [y0, y1), on the helper threads.
void DiscFilter(const CChannel8* src, CChannel8* dst, int r, int x0, int x1, int y0, int y1, bool bMax)
{
    std::vector<int> halfWidth(size_t(2 * r + 1));
    // For r = 2 the half-widths are 0, 1, 2, 1 and 0.
    for (int dy = -r; dy <= r; ++dy)
        halfWidth[size_t(dy + r)] = ISqrt(int64_t(r) * r - int64_t(dy) * dy);
    // The disc's height is part of the work, so a large radius over a small area still counts as
    // much to do.
    const size_t work = size_t(x1 - x0) * size_t(y1 - y0) * size_t(2 * r + 1);
    // Bands only read src and write separate rows of dst, and each has its own filter and buffers,
    // so no lock is needed.
    CHelpPool::RunRowBands(y1 - y0, work, [&](int from, int to) {
        DiscFilterRows(src, dst, r, halfWidth, x0, x1, y0 + from, y0 + to, bMax);
        return true;
    });
}

bool AnyNonZero(const CChannel8* c)
{
    const uint8_t* p = c->GetBuffer();
    return std::any_of(p, p + c->m_nbyteSize, [](uint8_t v) { return v != 0; });
}

bool Usable(const CChannel8* src, const CChannel8* dst)
{
    return src && dst && src != dst && src->GetBuffer();
}

// A null source, or one without samples, is "no selection": the selection
// operations make no selection of it (the destination without samples) and
// succeed.
bool NoSelection(const CChannel8* src, CChannel8* dst)
{
    if (src && src->GetBuffer())
        return false;
    if (dst && dst != src)
        dst->Free();
    return true;
}

} // namespace

bool CChannelOP::Feather(CChannel8* src, CChannel8* dst, double radius)
{
    // NoSelection has already freed dst when it returns true; what remains is to fail if dst is
    // null or is src itself.
    if (NoSelection(src, dst))
        return dst && dst != src;
    CGaussBlur blur;
    return blur.GaussBlurMask(src, dst, radius);
}

wxRect CChannelOP::GetMaskBoundary(CChannel8* src)
{
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    wxRect box;
    // A mask without any non-zero sample gives a negative width and height, so callers can test
    // for width <= 0.
    if (!CoveredBox(
            W, H, [src](int y) { return src->GetRow(unsigned(y)); }, [](uint8_t v) { return v != 0; }, box))
        return wxRect(W, H, -W, -H);
    return box;
}

bool CChannelOP::Expand(CChannel8* src, CChannel8* dst, int r)
{
    if (NoSelection(src, dst))
        return dst && dst != src;
    if (!Usable(src, dst) || !dst->DuplicateFrom(src))
        return false;
    const wxRect box = GetMaskBoundary(src);
    // dst is already a copy of src, so an empty mask or a radius of 0 needs nothing more.
    if (box.width <= 0 || r <= 0)
        return true;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    // The mask cannot grow further than r past its box, so only that area is filtered, clipped to
    // the image. The far sides are added in 64 bits because box plus r may not fit an int.
    const int x0 = std::max(0, box.x - r), x1 = int(std::min<int64_t>(W, int64_t(box.x) + box.width + r));
    const int y0 = std::max(0, box.y - r), y1 = int(std::min<int64_t>(H, int64_t(box.y) + box.height + r));
    DiscFilter(src, dst, r, x0, x1, y0, y1, true);
    return true;
}

bool CChannelOP::Shrink(CChannel8* src, CChannel8* dst, int r, bool bFreeIfEmpty)
{
    if (NoSelection(src, dst))
        return dst && dst != src;
    if (!Usable(src, dst) || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    // The filter writes only inside the mask's box, so these zeros are the final samples
    // everywhere else.
    std::memset(dst->GetBuffer(), 0, dst->m_nbyteSize);
    const wxRect box = GetMaskBoundary(src);
    // A mask narrower or lower than the disc is gone whatever its samples.
    if (box.width < 2 * int64_t(r) || box.height < 2 * int64_t(r))
        return true;
    if (box.width > 0) {
        if (r <= 0) {
            dst->DuplicateFrom(src);
        } else {
            // Erosion never raises a sample, so the box is all that can stay non-zero. The filter
            // still reads the zeros around it, and they wear the mask down from its edges.
            DiscFilter(src, dst, r, box.x, box.x + box.width, box.y, box.y + box.height, false);
        }
    }
    if (bFreeIfEmpty && !AnyNonZero(dst))
        dst->Free();
    return true;
}

bool CChannelOP::Edge(CChannel8* src, CChannel8* dst, int r)
{
    if (NoSelection(src, dst))
        return dst && dst != src;
    if (!Usable(src, dst))
        return false;
    // The width is divided between both sides: r = 5 grows by 2 and shrinks by 3. For r = 1 the
    // outer part is 0 and src itself serves as the outer mask.
    const int h = r / 2;
    CChannel8 expanded, shrunk;
    const CChannel8* E = src;
    if (r < -1 || r > 1) {
        if (!Expand(src, &expanded, h))
            return false;
        E = &expanded;
    }
    const CChannel8* S = src;
    if (r != 0) {
        if (!Shrink(src, &shrunk, r - h, true))
            return false;
        // If Shrink freed its result, S is null and counts as 0 for each sample, which leaves the
        // outer mask as the edge.
        S = shrunk.GetBuffer() ? &shrunk : nullptr;
    }
    if (!dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    const uint8_t* e = E->GetBuffer();
    const uint8_t* s = S ? S->GetBuffer() : nullptr;
    uint8_t* out = dst->GetBuffer();
    bool any = false;
    for (uint32_t i = 0; i < dst->m_nbyteSize; ++i) {
        out[i] = uint8_t(std::abs(int(e[i]) - (s ? int(s[i]) : 0)));
        any |= out[i] != 0;
    }
    // Equal masks, as for r = 0 where both are src, leave no edge, and that is returned as no
    // selection.
    if (!any)
        dst->Free();
    return true;
}

// Each of the n rounds takes the maximum or minimum over a 3 by 3 square, so n rounds reach n
// samples in each direction, in the shape of a square and not of a disc. With n below 1, dst stays
// a plain copy.
bool CChannelOP::QuickFilter(CChannel8* src, CChannel8* dst, int n, bool bMax)
{
    if (!Usable(src, dst) || !dst->DuplicateFrom(src))
        return false;
    if (n < 1)
        return true;
    CChannel8 pass;
    if (!pass.Create(src->m_nWidth, src->m_nHeight))
        return false;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    auto pick = [bMax](uint8_t a, uint8_t b) { return bMax ? std::max(a, b) : std::min(a, b); };
    // The 3 x 3 neighbourhood as three across, then three down.
    for (int i = 0; i < n; ++i) {
        CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                const uint8_t* in = dst->GetRow(unsigned(y));
                uint8_t* out = pass.GetRow(unsigned(y));
                for (int x = 0; x < W; ++x) {
                    uint8_t v = in[x];
                    if (x > 0)
                        v = pick(v, in[x - 1]);
                    if (x + 1 < W)
                        v = pick(v, in[x + 1]);
                    out[x] = v;
                }
            }
            return true;
        });
        // This pass reads rows that other bands wrote into pass, so the pass across must be
        // complete before it starts. It writes back into dst, which is the input of the next
        // round.
        CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                const uint8_t* mid = pass.GetRow(unsigned(y));
                // At the top and bottom the row itself stands in for the missing neighbour, which
                // changes neither a maximum nor a minimum.
                const uint8_t* up = y > 0 ? pass.GetRow(unsigned(y - 1)) : mid;
                const uint8_t* down = y + 1 < H ? pass.GetRow(unsigned(y + 1)) : mid;
                uint8_t* out = dst->GetRow(unsigned(y));
                for (int x = 0; x < W; ++x)
                    out[x] = pick(mid[x], pick(up[x], down[x]));
            }
            return true;
        });
    }
    return true;
}

bool CChannelOP::QuickExpand(CChannel8* src, CChannel8* dst, int n)
{
    return QuickFilter(src, dst, n, true);
}

bool CChannelOP::QuickShrink(CChannel8* src, CChannel8* dst, int n)
{
    return QuickFilter(src, dst, n, false);
}

namespace {

// One side of the polygon with y0 <= y1, where x0 belongs to y0 and x1 to y1.
struct CPolygonEdge {
    double y0, y1, x0, x1;
};

// Sub-row and sub-column offsets of the nine samples of a pixel.
constexpr double kSubOffsets[3] = {-0.33, 0.0, 0.33};
// Marks a sample row that misses the edge. A crossing has to lie below kCrossingLimit to be
// counted.
constexpr double kNoCrossing = 1000000.0;
constexpr double kCrossingLimit = 100000.0;

} // namespace

// The outline must be closed by repeating its first point, so a triangle comes as 4 points. The
// mask sets the size and is overwritten; when the arguments are refused, it keeps its samples.
bool PolygonSelection(wxPoint* points, int count, CChannel8* mask)
{
    if (!points || !mask || !mask->GetBuffer() || count <= 3 || points[0] != points[count - 1])
        return false;
    std::vector<CPolygonEdge> edges;
    edges.reserve(size_t(count - 1));
    for (int i = 0; i + 1 < count; ++i) {
        const wxPoint& a = points[i];
        const wxPoint& b = points[i + 1];
        // Smaller y first; for equal y the later point first.
        if (a.y < b.y)
            edges.push_back({double(a.y), double(b.y), double(a.x), double(b.x)});
        else
            edges.push_back({double(b.y), double(a.y), double(b.x), double(a.x)});
    }
    std::memset(mask->GetBuffer(), 0, mask->m_nbyteSize);
    const int W = int(mask->m_nWidth);
    const int H = int(mask->m_nHeight);
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        // The lists belong to the band, one for each of the three sample rows of a pixel, and are
        // cleared for each new y.
        std::vector<double> crossings[3];
        for (int y = from; y < to; ++y) {
            for (auto& c : crossings)
                c.clear();
            int spanFrom = 0, spanTo = -1;
            bool active = false;
            for (const CPolygonEdge& e : edges) {
                bool edgeActive = false;
                for (int s = 0; s < 3; ++s) {
                    const double t = y + kSubOffsets[s];
                    double x = kNoCrossing;
                    // The range includes y0 but not y1, so a corner where the outline passes on
                    // downwards counts once, and a peak or a dip counts twice or not at all. That
                    // keeps the parity right. Level edges are left out, which also avoids a
                    // division by zero.
                    if (e.y0 <= t && t < e.y1 && e.y0 != e.y1)
                        x = e.x0 + (t - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
                    if (x < kCrossingLimit) {
                        crossings[s].push_back(x);
                        edgeActive = true;
                    }
                }
                if (!edgeActive)
                    continue;
                // The whole x range of the edge is used, not just its crossing in this row. The
                // span may be too wide, and the extra pixels simply get 0.
                const int lo = int(std::min(e.x0, e.x1));
                const int hi = int(std::max(e.x0, e.x1)) + 1;
                spanFrom = active ? std::min(spanFrom, lo) : lo;
                spanTo = active ? std::max(spanTo, hi) : hi;
                active = true;
            }
            if (!active)
                continue;
            for (auto& c : crossings)
                std::sort(c.begin(), c.end());
            uint8_t* row = mask->GetRow(unsigned(y));
            for (int x = std::max(0, spanFrom); x <= std::min(W - 1, spanTo); ++x) {
                int inside = 0;
                for (double dx : kSubOffsets) {
                    const double sx = x + dx;
                    for (const auto& c : crossings) {
                        // An odd number of crossings at or left of the sample means inside. With
                        // crossings at 2 and 8, sx = 5 has one and counts, while sx = 9 has two
                        // and does not; areas that the outline covers twice therefore cancel out.
                        const auto n = std::upper_bound(c.begin(), c.end(), sx) - c.begin();
                        inside += int(n & 1);
                    }
                }
                // All nine samples give 28 * 9 + 3 = 255, and a single one gives 31.
                row[x] = inside ? uint8_t(28 * inside + 3) : 0;
            }
        }
        return true;
    });
    return true;
}
