#include "InOutMatting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "ChannelOP.h"
#include "ColorSpace.h"
#include "DoubleLaplacian.h"
#include "HelpPool.h"
#include "PixelMatte.h"
#include "SampleClamp.h"

namespace {

constexpr uint8_t kUnknown = 0, kBack = 64, kFore = 128;

inline bool HasColour(const CPixel8& p)
{
    return p.a == 255;
}

// Calls fn(first, end) over the pixel indices of whole rows of an image of
// `height` rows and n pixels, on the helper threads. The per-pixel steps of
// the matting treat pixels independently, so the bytes do not depend on how
// the rows are cut.
template <class Fn>
void ForPixelRows(unsigned height, size_t n, Fn fn)
{
    const size_t width = height ? n / height : 0;
    CHelpPool::RunRowBands(int(height), n, [&](int from, int to) {
        fn(size_t(from) * width, size_t(to) * width);
        return true;
    });
}

inline int ColourIndex(const CPixel8& t)
{
    return (t.r >> 3) << 10 | (t.g >> 3) << 5 | (t.b >> 3);
}

inline double RgbDistance(const CPixel8& a, const CPixel8& b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(double(dr * dr + dg * dg + db * db));
}

// 1 where any sample of the (2r+1)-square around a pixel (cut at the edges)
// is non-zero.
std::vector<uint8_t> BoxAny(const std::vector<uint8_t>& in, int width, int height, int r)
{
    std::vector<uint8_t> rows(in.size()), out(in.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = in.data() + size_t(y) * width;
        uint8_t* d = rows.data() + size_t(y) * width;
        int count = 0;
        for (int x = 0; x < std::min(r, width); ++x)
            count += s[x] != 0;
        for (int x = 0; x < width; ++x) {
            if (x + r < width)
                count += s[x + r] != 0;
            if (x - r - 1 >= 0)
                count -= s[x - r - 1] != 0;
            d[x] = uint8_t(count);
        }
    }
    std::vector<int> count(width, 0);
    for (int y = 0; y < std::min(r, height); ++y)
        for (int x = 0; x < width; ++x)
            count[x] += rows[size_t(y) * width + x];
    for (int y = 0; y < height; ++y) {
        if (y + r < height)
            for (int x = 0; x < width; ++x)
                count[x] += rows[size_t(y + r) * width + x];
        if (y - r - 1 >= 0)
            for (int x = 0; x < width; ++x)
                count[x] -= rows[size_t(y - r - 1) * width + x];
        uint8_t* d = out.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            d[x] = count[x] != 0;
    }
    return out;
}

}  // namespace

CInOutMatting::CInOutMatting() = default;
CInOutMatting::~CInOutMatting() = default;

void CInOutMatting::TakeParam()
{
    ReadParamRecord(m_param, m_pParam);
}

void CInOutMatting::FreeWork()
{
    m_imgFore.Free();
    m_imgBack.Free();
    m_imgPixel.Free();
    m_imgTable.Free();
}

bool CInOutMatting::InitStatus()
{
    const CQuorinImage16* src = m_pSrcImage;
    const unsigned w = src->m_nWidth, h = src->m_nHeight;
    const size_t n = size_t(w) * h;
    if (!m_chStatus.Create(w, h) || !m_imgFore.Create(w, h) || !m_imgBack.Create(w, h) ||
        !m_imgPixel.Create(w, h) || !m_imgTable.Create(w, h))
        return false;
    const CPixel16* s = src->GetBuffer();
    CPixel8* pix = m_imgPixel.GetBuffer();
    CPixel8* table = m_imgTable.GetBuffer();
    CPixel8* fore = m_imgFore.GetBuffer();
    CPixel8* back = m_imgBack.GetBuffer();
    const uint8_t* inner = m_param.pInner->GetBuffer();
    const uint8_t* outer = m_param.pOuter->GetBuffer();
    uint8_t* status = m_chStatus.GetBuffer();
    std::atomic<size_t> band{0};
    ForPixelRows(h, n, [&](size_t from, size_t to) {
        CColorSpace::PixelToSRGB8(s + from, pix + from, int(to - from));
        size_t count = 0;
        for (size_t i = from; i < to; ++i) {
            pix[i].a = 255;
            table[i] = CPixel8{g_sRGBTab[s[i].b], g_sRGBTab[s[i].g], g_sRGBTab[s[i].r], 255};
            fore[i] = back[i] = CPixel8{0, 0, 0, 0};
            const bool in = inner[i] >= 129, out = outer[i] >= 128;
            if (in && out) {
                status[i] = kFore;
                fore[i] = pix[i];
            } else if (!in && !out) {
                status[i] = kBack;
                back[i] = pix[i];
            } else {
                status[i] = kUnknown;
                count += !in;
            }
        }
        band += count;
    });
    return band != 0;
}

// Grows a distance from the pixels of status `seed` over unknown pixels in
// rounds of rising colour threshold r: a round floods, first in first out,
// from its queue into 4-neighbours whose opponent distance (of the table
// colours) is below r. The queue of a round is every inner pixel that has been
// reached and touches an unreached one, in row order; after a round that
// reached nothing it is simply that round's queue again.
//
// The row-order queue is kept up to date from the pixels each round reached
// instead of rescanning the image, and runs of rounds that cannot reach
// anything are skipped: both give the same distances as the plain scan.
bool CInOutMatting::CalculateDistance(uint8_t seed, CChannel16& distance) const
{
    const int width = int(m_chStatus.m_nWidth), height = int(m_chStatus.m_nHeight);
    const size_t n = size_t(width) * height;
    if (!distance.Create(width, height))
        return false;
    uint16_t* d = distance.GetBuffer();
    const uint8_t* status = m_chStatus.GetBuffer();
    const CPixel8* table = m_imgTable.GetBuffer();
    for (size_t i = 0; i < n; ++i)
        d[i] = status[i] == seed ? 0 : 65535;

    const auto isInner = [&](uint32_t i) {
        const int x = int(i % width), y = int(i / width);
        return x >= 1 && x <= width - 2 && y >= 1 && y <= height - 2;
    };
    // Inner pixels are never on the edge, so their four neighbours exist.
    const auto onFront = [&](uint32_t i) {
        return d[i] <= 65533 &&
               (d[i - 1] == 65535 || d[i + 1] == 65535 || d[i - width] == 65535 || d[i + width] == 65535);
    };

    std::vector<uint8_t> inFront(n, 0);
    std::vector<uint32_t> front;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const uint32_t i = uint32_t(size_t(y) * width + x);
            if (onFront(i)) {
                inFront[i] = 1;
                front.push_back(i);
            }
        }

    std::vector<uint32_t> queue = front, reached, changed, merged;
    // Marks the pixels looked at in a round; a new mark per round that
    // reached something, at most 249, so a byte holds it.
    std::vector<uint8_t> stamp(n, 0);
    uint8_t stampValue = 0;
    int r = 1;
    while (r <= 249) {
        reached.clear();
        int next = 250;  // the first later round in which a pair could pass
        for (size_t head = 0; head < queue.size(); ++head) {
            const uint32_t p = queue[head];
            if (d[p] >= 65535 - r)
                continue;
            const int x = int(p % width), y = int(p / width);
            const uint32_t nbr[4] = {p - 1, p + 1, p - uint32_t(width), p + uint32_t(width)};
            const bool inside[4] = {x > 0, x < width - 1, y > 0, y < height - 1};
            for (int k = 0; k < 4; ++k) {
                if (!inside[k])
                    continue;
                const uint32_t q = nbr[k];
                if (d[q] != 65535 || status[q] != kUnknown)
                    continue;
                const double s = CPixelMatte::PixelDistance8(table[p], table[q]);
                if (s < r) {
                    d[q] = uint16_t(d[p] + int(s));
                    queue.push_back(q);
                    reached.push_back(q);
                } else {
                    const int when = int(s) + 1;
                    if (d[p] < 65535 - when)
                        next = std::min(next, when);
                }
            }
        }
        if (reached.empty()) {
            // Nothing changed: the same queue meets the same pairs until the
            // threshold passes the nearest of them.
            r = std::max(r + 1, next);
            continue;
        }
        // Only reached pixels and their neighbours can join or leave the front.
        ++stampValue;
        changed.clear();
        for (uint32_t q : reached) {
            const uint32_t around[5] = {q, q - 1, q + 1, q - uint32_t(width), q + uint32_t(width)};
            const int x = int(q % width), y = int(q / width);
            const bool inside[5] = {true, x > 0, x < width - 1, y > 0, y < height - 1};
            for (int k = 0; k < 5; ++k) {
                const uint32_t c = around[k];
                if (!inside[k] || stamp[c] == stampValue || !isInner(c))
                    continue;
                stamp[c] = stampValue;
                const bool member = onFront(c);
                if (member && !inFront[c])
                    changed.push_back(c);
                inFront[c] = member;
            }
        }
        std::sort(changed.begin(), changed.end());
        merged.clear();
        size_t j = 0;
        for (uint32_t f : front) {
            if (!inFront[f])
                continue;
            while (j < changed.size() && changed[j] < f)
                merged.push_back(changed[j++]);
            merged.push_back(f);
        }
        merged.insert(merged.end(), changed.begin() + j, changed.end());
        front.swap(merged);
        queue = front;
        ++r;
    }
    return true;
}

bool CInOutMatting::CalculateDistancePosibilities()
{
    // The two floods are independent of each other: two threads at once.
    CChannel16 distance[2];
    const uint8_t seeds[2] = {kFore, kBack};
    const size_t n = size_t(m_chStatus.m_nWidth) * m_chStatus.m_nHeight;
    const bool flooded = CHelpPool::RunRowBands(2, n, [&](int from, int to) {
        for (int k = from; k < to; ++k)
            if (!CalculateDistance(seeds[k], distance[k]))
                return false;
        return true;
    });
    if (!flooded || !m_chProb.Create(m_chStatus.m_nWidth, m_chStatus.m_nHeight))
        return false;
    const uint16_t* f = distance[0].GetBuffer();
    const uint16_t* b = distance[1].GetBuffer();
    uint8_t* p = m_chProb.GetBuffer();
    ForPixelRows(m_chStatus.m_nHeight, n, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const uint32_t sum = uint32_t(f[i]) + b[i];
            p[i] = sum == 0 ? 128 : uint8_t(std::min<uint32_t>(255, 256 * uint32_t(b[i]) / sum));
        }
    });
    return true;
}

bool CInOutMatting::BuildHubs()
{
    const int width = int(m_chStatus.m_nWidth), height = int(m_chStatus.m_nHeight);
    for (auto& row : m_rgHubs)
        for (auto& cell : row)
            cell = HUB_CELL();

    // Backdrop colours seen in fewer than 1/2000 of the backdrop pixels, with
    // rare neighbours in index order too, do not mark the cells. (The object
    // colours are not thinned: every marked object colour counts.)
    std::vector<uint32_t> backCount(65536, 0);
    const uint8_t* status = m_chStatus.GetBuffer();
    const CPixel8* table = m_imgTable.GetBuffer();
    const size_t n = size_t(width) * height;
    uint32_t nB = 0;
    for (size_t i = 0; i < n; ++i)
        if (status[i] == kBack) {
            ++backCount[ColourIndex(table[i])];
            ++nB;
        }
    const uint32_t rare = nB / 2000;
    for (int i = 0; i < 65535; ++i) {
        const uint32_t below = i > 0 ? backCount[i - 1] : 0;
        if (backCount[i] != 0 && backCount[i] < rare && below < rare && backCount[i + 1] < rare)
            backCount[i] = 0;
    }

    m_nCellSize = std::max(std::max(width, height) / 30, 16);
    const int a = m_nCellSize;
    m_nHubRows = std::min((height + a - 1) / a, kHubs);
    m_nHubCols = std::min((width + a - 1) / a, kHubs);
    // Each cell's table is its own: rows of cells on the helper threads.
    return CHelpPool::RunRowBands(m_nHubRows, n, [&](int from, int to) {
        for (int i = from; i < to; ++i)
            for (int j = 0; j < m_nHubCols; ++j) {
                HUB_CELL& cell = m_rgHubs[i][j];
                cell.left = j * a;
                cell.top = i * a;
                cell.width = std::min(width, (j + 1) * a) - cell.left;
                cell.height = std::min(height, (i + 1) * a) - cell.top;
                // Colour indices have 15 bits, so half of a 64 KB table is ever used.
                cell.pFlags.reset(new (std::nothrow) uint8_t[32768]());
                if (!cell.pFlags)
                    return false;
                for (int y = cell.top; y < cell.top + cell.height; ++y)
                    for (int x = cell.left; x < cell.left + cell.width; ++x) {
                        const size_t k = size_t(y) * width + x;
                        const int index = ColourIndex(table[k]);
                        if (status[k] == kFore)
                            cell.pFlags[index] |= 0x80;
                        else if (status[k] == kBack && backCount[index] != 0)
                            cell.pFlags[index] |= 0x40;
                    }
            }
        return true;
    });
}

bool CInOutMatting::ExpandByHubs()
{
    const int width = int(m_chStatus.m_nWidth), height = int(m_chStatus.m_nHeight);
    const size_t n = size_t(width) * height;
    const uint8_t* status = m_chStatus.GetBuffer();
    const CPixel8* table = m_imgTable.GetBuffer();
    const CPixel8* pix = m_imgPixel.GetBuffer();
    CPixel8* fore = m_imgFore.GetBuffer();
    CPixel8* back = m_imgBack.GetBuffer();
    const int a = m_nCellSize, half = a / 2;
    const auto cells = [&](int v, int count, int& c0, int& c1) {
        if (v - half <= 0) {
            c0 = c1 = 0;
        } else {
            c0 = (v - half) / a;
            c1 = c0 + 1 < count ? c0 + 1 : c0;
        }
    };
    // Two passes over the unknown pixels in row order. A pixel reads and
    // marks the cells' entries of its own colour index only, so pixels of
    // different indices never meet: the pixels are sorted by index, keeping
    // row order, and the indices are worked on the helper threads, each with
    // its two passes in the order of the plain scan.
    constexpr int kIndices = 32768;
    std::vector<uint32_t> first(kIndices + 1, 0);
    for (size_t i = 0; i < n; ++i)
        if (status[i] == kUnknown)
            ++first[size_t(ColourIndex(table[i])) + 1];
    for (int k = 0; k < kIndices; ++k)
        first[size_t(k) + 1] += first[size_t(k)];
    std::unique_ptr<uint32_t[]> order(new (std::nothrow) uint32_t[first[kIndices] + 1]);
    if (!order)
        return false;
    {
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (size_t i = 0; i < n; ++i)
            if (status[i] == kUnknown)
                order[next[size_t(ColourIndex(table[i]))]++] = uint32_t(i);
    }
    CHelpPool::RunRowBands(kIndices, size_t(first[kIndices]) * 2, [&](int from, int to) {
        for (int index = from; index < to; ++index)
            for (int pass = 0; pass < 2; ++pass)
                for (uint32_t k = first[size_t(index)]; k < first[size_t(index) + 1]; ++k) {
                    const uint32_t i = order[k];
                    if (HasColour(fore[i]) && HasColour(back[i]))
                        continue;
                    int r0, r1, c0, c1;
                    cells(int(i / unsigned(width)), m_nHubRows, r0, r1);
                    cells(int(i % unsigned(width)), m_nHubCols, c0, c1);
                    uint8_t* t[4] = {m_rgHubs[r0][c0].pFlags.get(), m_rgHubs[r0][c1].pFlags.get(),
                                     m_rgHubs[r1][c0].pFlags.get(), m_rgHubs[r1][c1].pFlags.get()};
                    const uint8_t j = t[0][index] | t[1][index] | t[2][index] | t[3][index];
                    if (j & 0x80) {
                        fore[i] = pix[i];
                        for (uint8_t* cell : t)
                            cell[index] |= 0x80;
                    }
                    if (j & 0x40) {
                        back[i] = pix[i];
                        for (uint8_t* cell : t)
                            cell[index] |= 0x40;
                    }
                }
        return true;
    });
    order.reset();

    const uint8_t* prob = m_chProb.GetBuffer();
    ForPixelRows(unsigned(height), n, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const uint8_t p = prob[i];
            if (p >= 251 && !HasColour(fore[i]))
                fore[i] = pix[i];
            if (p <= 1 && !HasColour(back[i]))
                back[i] = pix[i];
            if (p <= 119 && HasColour(fore[i]))
                fore[i] = CPixel8{0, 0, 0, 0};
            if (p >= 137 && HasColour(back[i]))
                back[i] = CPixel8{0, 0, 0, 0};
        }
    });
    ClearMixedNeighbourhoods();
    return true;
}

// An unknown pixel with an object colour and a backdrop colour within its
// 7 x 7 window is ambiguous: it and every backdrop-coloured pixel of that
// window lose both colours. A backdrop-coloured pixel is hit exactly when such
// a pixel lies within its own 7 x 7 window, so two box tests find all.
void CInOutMatting::ClearMixedNeighbourhoods()
{
    const int width = int(m_chStatus.m_nWidth), height = int(m_chStatus.m_nHeight);
    if (width < 7 || height < 7)
        return;
    const size_t n = size_t(width) * height;
    const uint8_t* status = m_chStatus.GetBuffer();
    CPixel8* fore = m_imgFore.GetBuffer();
    CPixel8* back = m_imgBack.GetBuffer();
    std::vector<uint8_t> hasBack(n), candidate(n, 0);
    for (size_t i = 0; i < n; ++i)
        hasBack[i] = HasColour(back[i]);
    for (int y = 3; y <= height - 4; ++y)
        for (int x = 3; x <= width - 4; ++x) {
            const size_t i = size_t(y) * width + x;
            candidate[i] = status[i] == kUnknown && HasColour(fore[i]);
        }
    const std::vector<uint8_t> nearBack = BoxAny(hasBack, width, height, 3);
    const std::vector<uint8_t> nearCandidate = BoxAny(candidate, width, height, 3);
    for (size_t i = 0; i < n; ++i)
        if ((candidate[i] && nearBack[i]) || (hasBack[i] && nearCandidate[i]))
            fore[i] = back[i] = CPixel8{0, 0, 0, 0};
}

// Fills the unknown pixels without a colour from the coloured pixels around
// them, coarse to fine: on a grid of step c, the weighted mean of the window of
// reach 2c (weights falling with the distance), when enough colour is near.
// Fills of one step become sources only for the next step.
void CInOutMatting::ExpandRest(CQuorinImage8& colours) const
{
    const int width = int(colours.m_nWidth), height = int(colours.m_nHeight);
    const uint8_t* status = m_chStatus.GetBuffer();
    CPixel8* img = colours.GetBuffer();
    std::vector<std::pair<size_t, CPixel8>> fills;
    std::mutex fillsLock;
    std::vector<int> weight;
    for (int c = 32; c >= 1; c /= 2) {
        const int reach = 2 * c, side = 2 * reach + 1;
        const double top = std::floor(2 * c * 1.414) + 1;
        weight.resize(size_t(side) * side);
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                weight[size_t(dy + reach) * side + (dx + reach)] =
                    int(std::floor(top / (std::sqrt(double(dx * dx + dy * dy)) + 0.2) + 0.5));
        // The fill of grid pixel (x, y), from the colours as the step found
        // them; false when too little colour lies near.
        const auto fill = [&](int x, int y, CPixel8& out) {
            // A pixel without a colour is all zero, so only the weight sum
            // needs the alpha test. At most 129 x 129 weights, below 100 off
            // the centre (the centre has no colour), times 255: 32 bits
            // suffice.
            int32_t sw = 0, sb = 0, sg = 0, sr = 0;
            const int y0 = std::max(0, y - reach), y1 = std::min(height - 1, y + reach);
            const int x0 = std::max(0, x - reach), x1 = std::min(width - 1, x + reach);
            for (int v = y0; v <= y1; ++v) {
                const CPixel8* row = img + size_t(v) * width;
                const int* wrow = weight.data() + size_t(v - y + reach) * side + reach - x;
                for (int u = x0; u <= x1; ++u) {
                    const int w = wrow[u];
                    sw += w * (row[u].a >> 7);
                    sb += w * row[u].b;
                    sg += w * row[u].g;
                    sr += w * row[u].r;
                }
            }
            if (sw <= 8)
                return false;
            out = CPixel8{uint8_t(sb / sw), uint8_t(sg / sw), uint8_t(sr / sw), 255};
            return true;
        };
        // The fills are written only after the whole step, so the rows of
        // the grid are worked on the helper threads.
        fills.clear();
        const int gridRows = (height + c - 1) / c;
        const size_t work = size_t(gridRows) * size_t((width + c - 1) / c) * size_t(side) * size_t(side);
        CHelpPool::RunRowBands(gridRows, work, [&](int from, int to) {
            std::vector<std::pair<size_t, CPixel8>> found;
            for (int y = from * c; y < std::min(height, to * c); y += c)
                for (int x = 0; x < width; x += c) {
                    const size_t i = size_t(y) * width + x;
                    CPixel8 colour;
                    if (!HasColour(img[i]) && status[i] == kUnknown && fill(x, y, colour))
                        found.push_back({i, colour});
                }
            std::lock_guard<std::mutex> lock(fillsLock);
            fills.insert(fills.end(), found.begin(), found.end());
            return true;
        });
        for (const auto& f : fills)
            img[f.first] = f.second;
    }
    FillHoles(colours);
}

// What the grid left: from the coloured border inwards, sweep by sweep, each
// pixel takes the mean of the coloured pixels of its 3 x 3 window.
void CInOutMatting::FillHoles(CQuorinImage8& colours) const
{
    const int width = int(colours.m_nWidth), height = int(colours.m_nHeight);
    const uint8_t* status = m_chStatus.GetBuffer();
    CPixel8* img = colours.GetBuffer();
    std::vector<uint32_t> sweep, next;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const size_t i = size_t(y) * width + x;
            if (status[i] == kUnknown && !HasColour(img[i]) &&
                (HasColour(img[i - 1]) || HasColour(img[i + 1]) || HasColour(img[i - width]) ||
                 HasColour(img[i + width])))
                sweep.push_back(uint32_t(i));
        }
    while (!sweep.empty()) {
        next.clear();
        for (uint32_t i : sweep) {
            if (HasColour(img[i]) || status[i] != kUnknown)
                continue;
            const int x = int(i % width), y = int(i / width);
            int count = 0, b = 0, g = 0, r = 0;
            for (int v = std::max(0, y - 1); v <= std::min(height - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(width - 1, x + 1); ++u) {
                    const CPixel8& p = img[size_t(v) * width + u];
                    if (HasColour(p)) {
                        ++count;
                        b += p.b;
                        g += p.g;
                        r += p.r;
                    }
                }
            if (count == 0)
                continue;
            img[i] = CPixel8{uint8_t(b / count), uint8_t(g / count), uint8_t(r / count), 255};
            if (x > 0 && !HasColour(img[i - 1]))
                next.push_back(i - 1);
            if (y > 0 && !HasColour(img[i - width]))
                next.push_back(i - width);
            if (x < width - 1 && !HasColour(img[i + 1]))
                next.push_back(i + 1);
            if (y < height - 1 && !HasColour(img[i + width]))
                next.push_back(i + width);
        }
        sweep.swap(next);
    }
}

bool CInOutMatting::CoarseMatte()
{
    const unsigned w = m_chStatus.m_nWidth, h = m_chStatus.m_nHeight;
    if (!m_chFixed.Create(w, h))
        return false;
    const size_t n = size_t(w) * h;
    const uint8_t* status = m_chStatus.GetBuffer();
    const uint8_t* prob = m_chProb.GetBuffer();
    const CPixel8* pix = m_imgPixel.GetBuffer();
    const CPixel8* fore = m_imgFore.GetBuffer();
    const CPixel8* back = m_imgBack.GetBuffer();
    uint8_t* fixed = m_chFixed.GetBuffer();
    CPixel16* dst = m_pDstImage->GetBuffer();
    ForPixelRows(h, n, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (status[i] != kUnknown) {
                dst[i].a = status[i] == kFore ? 65535 : 0;
                fixed[i] = 255;
                continue;
            }
            const double p = prob[i] / 255.0;
            const double l = CPixelMatte::PixelDistance8(fore[i], back[i]);
            double alpha;
            if (l < 2) {
                alpha = p;
                fixed[i] = 0;
            } else {
                const double dF = RgbDistance(pix[i], fore[i]);
                const double dB = RgbDistance(pix[i], back[i]);
                if (dF < 0.05) {
                    alpha = 1;
                    fixed[i] = 255;
                } else if (dB < 0.05) {
                    alpha = 0;
                    fixed[i] = 255;
                } else {
                    const double cb = (l * l + dB * dB - dF * dF) / (2 * l * dB);
                    const double cf = (l * l + dF * dF - dB * dB) / (2 * l * dF);
                    const double j = std::max(std::fabs(cb), std::fabs(cf));
                    const double t = std::min(1.0, std::max(0.0, dB * cb / l));
                    alpha = (1 - j) * p + j * t;
                    // J reaches 1 and beyond next to either estimate: trusted.
                    fixed[i] = uint8_t(std::min(255.0, std::floor(j * 255)));
                }
            }
            dst[i].a = ClampWord(std::floor(alpha * 65535));
        }
    });
    return CaculateForeColor();
}

CPixel16 CInOutMatting::ReverseCountColor(const CPixel16& back, const CPixel16& s, double a)
{
    return CPixelMatte::UnmixPixel(back, s, a, std::max(a, 0.3));
}

bool CInOutMatting::CaculateForeColor()
{
    const unsigned w = m_chStatus.m_nWidth, h = m_chStatus.m_nHeight;
    const size_t n = size_t(w) * h;
    CChannel8 a8, shrunk;
    if (!a8.Create(w, h))
        return false;
    CPixel16* dst = m_pDstImage->GetBuffer();
    uint8_t* a = a8.GetBuffer();
    for (size_t i = 0; i < n; ++i)
        a[i] = uint8_t(dst[i].a >> 8);
    CChannelOP op;
    if (!op.Shrink(&a8, &shrunk, 1, true))
        return false;
    // A shrink that left nothing frees its result: read it as all zero.
    const uint8_t* g8 = shrunk.GetBuffer();
    const uint8_t* status = m_chStatus.GetBuffer();
    const CPixel16* src = m_pSrcImage->GetBuffer();
    CPixel8* fore = m_imgFore.GetBuffer();
    const CPixel8* back = m_imgBack.GetBuffer();
    ForPixelRows(h, n, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (status[i] != kUnknown)
                continue;
            const int g = g8 ? g8[i] : 0;
            const CPixel16& s = src[i];
            CPixel16 f;
            CColorSpace::PixelFromSRGB8(&f, &fore[i], 1);
            CPixel16& out = dst[i];
            if (g < 65) {
                out.b = uint16_t((g * s.b + (255 - g) * f.b) / 255);
                out.g = uint16_t((g * s.g + (255 - g) * f.g) / 255);
                out.r = uint16_t((g * s.r + (255 - g) * f.r) / 255);
            } else {
                const CPixel16 b16{g_sRGB[back[i].b], g_sRGB[back[i].g], g_sRGB[back[i].r], 65535};
                const CPixel16 u = ReverseCountColor(b16, s, g / 255.0);
                out.b = uint16_t((64 * s.b + g * u.b + (255 - g) * f.b) / 319);
                out.g = uint16_t((64 * s.g + g * u.g + (255 - g) * f.g) / 319);
                out.r = uint16_t((64 * s.r + g * u.r + (255 - g) * f.r) / 319);
            }
        }
    });
    return true;
}

bool CInOutMatting::Refine()
{
    const size_t n = size_t(m_chFixed.m_nWidth) * m_chFixed.m_nHeight;
    const uint8_t* fixed = m_chFixed.GetBuffer();
    // Every band pixel trusted: the coarse alpha is the result.
    if (std::all_of(fixed, fixed + n, [](uint8_t v) { return v == 255; }))
        return true;
    CChannel16 alpha;
    if (!alpha.DuplicateFrom(m_pDstImage, 3))
        return false;
    LAPLACIAN_PARAM param;
    param.pRefImage = m_pSrcImage;
    param.bSmallWindow = 0;
    param.pAlpha = &alpha;
    param.pchUnknown = &m_chFixed;
    param.nPasses = m_param.nPasses;
    CDoubleLaplacian laplacian;
    laplacian.m_pParam = &param;
    laplacian.SetProgressInfo(this, 60, 100);
    if (!laplacian.DoAlgorithm())
        return false;
    CPixel16* dst = m_pDstImage->GetBuffer();
    const uint16_t* a = alpha.GetBuffer();
    for (size_t i = 0; i < n; ++i)
        dst[i].a = a[i];
    return true;
}

bool CInOutMatting::DoAlgorithm()
{
    TakeParam();
    const CQuorinImage16* src = m_pSrcImage;
    const CQuorinImage16* dst = m_pDstImage;
    const CChannel8* inner = m_param.pInner;
    const CChannel8* outer = m_param.pOuter;
    if (!inner || !inner->GetBuffer() || !outer || !outer->GetBuffer())
        return false;
    // Every plane is read at the photo's coordinates.
    if (!src || !src->GetBuffer() || !dst || !dst->GetBuffer() || dst->m_nWidth != src->m_nWidth ||
        dst->m_nHeight != src->m_nHeight || inner->m_nWidth != src->m_nWidth ||
        inner->m_nHeight != src->m_nHeight || outer->m_nWidth != src->m_nWidth ||
        outer->m_nHeight != src->m_nHeight)
        return false;

    bool ok = InitStatus();
    if (ok) {
        SetProgress(4);
        ok = CalculateDistancePosibilities();
    }
    if (ok) {
        SetProgress(10);
        ok = BuildHubs();
    }
    if (ok)
        ok = ExpandByHubs();
    if (ok) {
        SetProgress(20);
        ExpandRest(m_imgBack);
        ExpandRest(m_imgFore);
        SetProgress(40);
        ok = CoarseMatte();
    }
    // The colour images are done with; the refinement needs their memory more.
    FreeWork();
    if (ok) {
        SetProgress(60);
        ok = Refine();
    }
    return ok;
}
