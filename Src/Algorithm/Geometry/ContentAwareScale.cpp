#include "ContentAwareScale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

// Maps hold at most this many cells a side (seam numbers are 16-bit).
constexpr int kMaxMapSide = 65535;
// Seams between two progress reports and abort tests.
constexpr int kSeamReport = 100;

template <class T>
std::unique_ptr<T[]> NewArray(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

uint64_t HashBytes(const uint8_t* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// out (h x w) = in (w x h) turned over its diagonal.
template <class T>
void Transpose(const T* in, int w, int h, T* out)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(x) * h + y] = in[size_t(y) * w + x];
}

// The energy of interior cell (x, y) of a gray plane with the given stride.
uint8_t CellEnergy(const uint8_t* gray, size_t stride, int x, int y)
{
    const uint8_t* up = gray + size_t(y - 1) * stride;
    const uint8_t* mid = up + stride;
    const uint8_t* down = mid + stride;
    const int gx = (up[x - 1] + mid[x - 1] + down[x - 1] - up[x + 1] - mid[x + 1] - down[x + 1]) / 3;
    const int gy = (up[x - 1] + up[x] + up[x + 1] - down[x - 1] - down[x] - down[x + 1]) / 3;
    return uint8_t(std::min(255, std::max(std::abs(gx), std::abs(gy))));
}

// Row y of the cumulative energy from row y - 1 (w cells): each cell adds the
// smallest of the up to three cells above it.
void CumulateRow(uint32_t* cum, const uint32_t* prev, const uint8_t* e, int w)
{
    if (w == 1) {
        cum[0] = e[0] + prev[0];
        return;
    }
    cum[0] = e[0] + std::min(prev[0], prev[1]);
    for (int x = 1; x < w - 1; ++x)
        cum[x] = e[x] + std::min(std::min(prev[x - 1], prev[x]), prev[x + 1]);
    cum[w - 1] = e[w - 1] + std::min(prev[w - 2], prev[w - 1]);
}

uint32_t CumulatedCell(const uint32_t* prev, const uint8_t* e, int x, int w)
{
    uint32_t m = prev[x];
    if (x > 0)
        m = std::min(m, prev[x - 1]);
    if (x + 1 < w)
        m = std::min(m, prev[x + 1]);
    return e[x] + m;
}

// Per-word integer mean of count pixels, `step` pixels apart.
CPixel16 Mean(const CPixel16* p, int count, ptrdiff_t step)
{
    if (count == 1)
        return *p;
    uint32_t b = 0, g = 0, r = 0, a = 0;
    for (int i = 0; i < count; ++i, p += step) {
        b += p->b;
        g += p->g;
        r += p->r;
        a += p->a;
    }
    return CPixel16{uint16_t(b / count), uint16_t(g / count), uint16_t(r / count), uint16_t(a / count)};
}

// The source pixels behind each of `count` target pixels along one map line
// of `cells` cells: first and number. Cells whose seam number lies in
// 1 .. last are removed; a removed run gives its first half of pixels to the
// kept cell before it and its second half to the kept cell after it.
void LineSpans(const uint16_t* seams, ptrdiff_t step, int cells, int last, int count, std::vector<int>& first,
               std::vector<int>& number)
{
    auto removed = [&](int k) {
        const int s = seams[k * step];
        return s >= 1 && s <= last;
    };
    int written = 0;
    int run = 0;  // removed cells just before the current one
    for (int k = 0; k < cells && written < count; ++k) {
        if (removed(k)) {
            ++run;
            continue;
        }
        int after = 0;
        while (k + 1 + after < cells && removed(k + 1 + after))
            ++after;
        first[size_t(written)] = 2 * k - run;
        number[size_t(written)] = run + 1;
        if (++written == count)
            break;
        first[size_t(written)] = 2 * k + 1;
        number[size_t(written)] = after + 1;
        ++written;
        run = 0;
    }
    // Maps that reach the target always keep enough cells; should one not,
    // the line ends in copies of its last mapped pixel rather than in
    // nothing.
    for (; written < count; ++written) {
        first[size_t(written)] = 2 * cells - 1;
        number[size_t(written)] = 1;
    }
}

} // namespace

CContentAwareScale::CContentAwareScale() = default;

CContentAwareScale::~CContentAwareScale() = default;

void CContentAwareScale::Free()
{
    m_pHSeamMap.reset();
    m_pVSeamMap.reset();
}

bool CContentAwareScale::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    const CQuorinImage16* src = m_pSrcImage;
    if (!src || !src->GetBuffer())
        return false;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    const int nx = m_param.nWidth;
    const int ny = m_param.nHeight;
    // Seams only remove: a larger target cannot be made.
    if (nx > W || ny > H)
        return false;
    if (m_param.nAnalyse)
        return AnalysePhoto();
    if (!m_pDstImage || m_pDstImage == src || nx < 1 || ny < 1)
        return false;
    if (nx == W && ny == H) {
        SetProgress(100);
        return m_pDstImage->DuplicateFrom(src);
    }

    bool fresh = m_pHSeamMap && m_pVSeamMap && m_nSrcWidth == src->m_nWidth && m_nSrcHeight == src->m_nHeight &&
                 (nx < W ? m_nReachWidth <= nx / 2 : m_nReachHeight <= ny / 2);
    if (fresh) {
        // The maps depend on the source only through its gray map.
        CChannel8 gray;
        if (!BuildGrayMap(src, &gray))
            return false;
        fresh = HashBytes(gray.GetBuffer(), gray.m_nbyteSize) == m_nGrayHash;
    }
    if (!fresh && !AnalysePhoto())
        return false;
    return ScaleByMap();
}

bool CContentAwareScale::AnalysePhoto()
{
    Free();
    const CQuorinImage16* src = m_pSrcImage;
    const CChannel8* mask = m_param.pMask;
    if (mask && (mask->m_nWidth != src->m_nWidth || mask->m_nHeight != src->m_nHeight || !mask->GetBuffer()))
        return false;
    if (!BuildGrayMap(src, &m_GrayMap) || !m_EnergyMap.Create(m_GrayMap.m_nWidth, m_GrayMap.m_nHeight))
        return false;
    const int w = int(m_GrayMap.m_nWidth);
    const int h = int(m_GrayMap.m_nHeight);
    m_nGrayHash = HashBytes(m_GrayMap.GetBuffer(), m_GrayMap.m_nbyteSize);
    BuildGradientMap(&m_GrayMap, &m_EnergyMap);
    if (mask)
        MergeProtection(&m_EnergyMap, mask);

    CChannel8 gray, energy;
    if (!gray.DuplicateFrom(&m_GrayMap) || !energy.DuplicateFrom(&m_EnergyMap))
        return false;
    auto hmap = NewArray<uint16_t>(size_t(w) * h);
    auto vmap = NewArray<uint16_t>(size_t(w) * h);
    if (!hmap || !vmap)
        return false;
    std::fill_n(hmap.get(), size_t(w) * h, uint16_t(0));
    std::fill_n(vmap.get(), size_t(w) * h, uint16_t(0));
    SetProgress(10);
    if (AssertAbort())
        return false;
    // Narrowing works on copies; shortening then on the maps themselves,
    // which the narrowing left untouched.
    if (!BuildHSeanMap(&gray, &energy, hmap.get(), m_param.nWidth))
        return false;
    if (AssertAbort() || !BuildVSeanMap(&m_GrayMap, &m_EnergyMap, vmap.get(), m_param.nHeight))
        return false;
    m_pHSeamMap = std::move(hmap);
    m_pVSeamMap = std::move(vmap);
    m_nSrcWidth = src->m_nWidth;
    m_nSrcHeight = src->m_nHeight;
    m_nReachWidth = m_param.nWidth / 2;
    m_nReachHeight = m_param.nHeight / 2;
    return true;
}

bool CContentAwareScale::BuildGrayMap(const CQuorinImage16* src, CChannel8* gray) const
{
    const int w = int(src->m_nWidth / 2);
    const int h = int(src->m_nHeight / 2);
    if (w < 1 || h < 1 || w > kMaxMapSide || h > kMaxMapSide || !gray->Create(unsigned(w), unsigned(h)))
        return false;
    CHelpPool::RunRowBands(h, size_t(w) * h * 4, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const CPixel16* r0 = src->GetRow(unsigned(2 * y));
            const CPixel16* r1 = src->GetRow(unsigned(2 * y + 1));
            uint8_t* out = gray->GetRow(unsigned(y));
            auto g = [](const CPixel16& p) { return (3 * p.r + 6 * p.g + p.b) / 10; };
            for (int x = 0; x < w; ++x)
                out[x] = uint8_t((g(r0[2 * x]) + g(r0[2 * x + 1]) + g(r1[2 * x]) + g(r1[2 * x + 1])) >> 10);
        }
        return true;
    });
    return true;
}

void CContentAwareScale::BuildGradientMap(const CChannel8* gray, CChannel8* energy)
{
    const int w = int(gray->m_nWidth);
    const int h = int(gray->m_nHeight);
    std::memset(energy->GetBuffer(), 0, energy->m_nbyteSize);
    CHelpPool::RunRowBands(h, size_t(w) * h * 8, [&](int from, int to) {
        for (int y = std::max(from, 1); y < std::min(to, h - 1); ++y) {
            uint8_t* out = energy->GetRow(unsigned(y));
            for (int x = 1; x < w - 1; ++x)
                out[x] = CellEnergy(gray->GetBuffer(), size_t(w), x, y);
        }
        return true;
    });
}

void CContentAwareScale::MergeProtection(CChannel8* energy, const CChannel8* mask) const
{
    const int w = int(energy->m_nWidth);
    for (unsigned y = 0; y < energy->m_nHeight; ++y) {
        uint8_t* e = energy->GetRow(y);
        const uint8_t* m = mask->GetRow(2 * y);
        for (int x = 0; x < w; ++x)
            e[x] = uint8_t((m[2 * x] * 255 + (255 - m[2 * x]) * e[x]) / 255);
    }
}

bool CContentAwareScale::BuildHSeanMap(CChannel8* gray, CChannel8* energy, uint16_t* map, int nx)
{
    return CarveSeams(gray->GetBuffer(), energy->GetBuffer(), int(gray->m_nWidth), int(gray->m_nHeight), nx / 2, map,
                      10, 55);
}

bool CContentAwareScale::BuildVSeanMap(CChannel8* gray, CChannel8* energy, uint16_t* map, int ny)
{
    // Rows and columns exchanged, the shortening seams are narrowing seams
    // with the same tie rules: the topmost row wins at the end, the row below
    // first while tracking.
    const int w = int(gray->m_nWidth);
    const int h = int(gray->m_nHeight);
    const size_t n = size_t(w) * h;
    auto tg = NewArray<uint8_t>(n);
    auto te = NewArray<uint8_t>(n);
    auto tm = NewArray<uint16_t>(n);
    if (!tg || !te || !tm)
        return false;
    Transpose(gray->GetBuffer(), w, h, tg.get());
    Transpose(energy->GetBuffer(), w, h, te.get());
    std::fill_n(tm.get(), n, uint16_t(0));
    if (!CarveSeams(tg.get(), te.get(), h, w, ny / 2, tm.get(), 55, 100))
        return false;
    Transpose(tm.get(), h, w, map);
    return true;
}

bool CContentAwareScale::CarveSeams(uint8_t* gray, uint8_t* energy, int w0, int h, int minWidth, uint16_t* map,
                                    int progFrom, int progTo)
{
    const size_t n = size_t(w0) * h;
    auto cum = NewArray<uint32_t>(n);
    auto idx = NewArray<uint16_t>(n);
    if (!cum || !idx)
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w0; ++x)
            idx[size_t(y) * w0 + x] = uint16_t(x);
    std::vector<int> path(static_cast<size_t>(h));
    auto rowOf = [&](auto* plane, int y) { return plane + size_t(y) * w0; };

    int w = w0;
    bool built = false;
    while (w > minWidth) {
        if (!built || !m_bIncremental) {
            std::copy(energy, energy + w, cum.get());
            for (int y = 1; y < h; ++y)
                CumulateRow(rowOf(cum.get(), y), rowOf(cum.get(), y - 1), rowOf(energy, y), w);
            built = true;
        }
        // The seam ends at the leftmost smallest sum of the bottom row and
        // climbs to the cheapest of the up to three cells above, preferring
        // the right one, then the one straight above.
        const uint32_t* bottom = rowOf(cum.get(), h - 1);
        int a = int(std::min_element(bottom, bottom + w) - bottom);
        path[size_t(h - 1)] = a;
        for (int y = h - 1; y >= 1; --y) {
            const uint32_t* above = rowOf(cum.get(), y - 1);
            int best = a;
            if (a > 0 && above[a - 1] < above[a])
                best = a - 1;
            if (a + 1 < w && above[a + 1] <= above[best])
                best = a + 1;
            a = best;
            path[size_t(y - 1)] = a;
        }

        const uint16_t seam = uint16_t(w0 + 1 - w);
        CHelpPool::RunRowBands(h, size_t(h) * size_t(w), [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                const int s = path[size_t(y)];
                const size_t tail = size_t(w - s - 1);
                uint16_t* ix = rowOf(idx.get(), y);
                map[size_t(y) * w0 + ix[s]] = seam;
                std::memmove(ix + s, ix + s + 1, tail * sizeof(uint16_t));
                std::memmove(rowOf(gray, y) + s, rowOf(gray, y) + s + 1, tail);
                std::memmove(rowOf(energy, y) + s, rowOf(energy, y) + s + 1, tail);
                // The sums move with their cells; those that change are
                // brought up to date below.
                if (m_bIncremental) {
                    uint32_t* c = rowOf(cum.get(), y);
                    std::memmove(c + s, c + s + 1, tail * sizeof(uint32_t));
                }
            }
            return true;
        });
        --w;
        // The cells now on either side of the seam have new neighbours;
        // protection is not applied again.
        for (int y = 1; y < h - 1; ++y) {
            const int s = path[size_t(y)];
            for (int x = std::max(1, s - 1); x <= std::min(s, w - 2); ++x)
                rowOf(energy, y)[x] = CellEnergy(gray, size_t(w0), x, y);
        }

        if (m_bIncremental && w > minWidth) {
            // Recomputes only the sums that can differ from their moved old
            // value: around the seam and below every sum that changed in the
            // row above. Left of those the old sums stand, right of them the
            // old sums one place on, where the shift above has put them.
            int dirtyLo = 1, dirtyHi = 0;
            for (int y = 0; y < h; ++y) {
                const int s = path[size_t(y)];
                int lo = s - 1, hi = s;
                if (y > 0) {
                    lo = std::min(lo, path[size_t(y - 1)] - 1);
                    hi = std::max(hi, path[size_t(y - 1)]);
                    if (dirtyLo <= dirtyHi) {
                        lo = std::min(lo, dirtyLo - 1);
                        hi = std::max(hi, dirtyHi + 1);
                    }
                }
                lo = std::max(lo, 0);
                hi = std::min(hi, w - 1);
                uint32_t* row = rowOf(cum.get(), y);
                const uint8_t* e = rowOf(energy, y);
                const uint32_t* prev = y > 0 ? rowOf(cum.get(), y - 1) : nullptr;
                dirtyLo = 1;
                dirtyHi = 0;
                for (int x = lo; x <= hi; ++x) {
                    const uint32_t v = prev ? CumulatedCell(prev, e, x, w) : e[x];
                    if (v != row[x]) {
                        if (dirtyLo > dirtyHi)
                            dirtyLo = x;
                        dirtyHi = x;
                        row[x] = v;
                    }
                }
            }
        }

        if (w % kSeamReport == 0) {
            SetProgress(progTo - w * (progTo - progFrom) / w0);
            if (AssertAbort())
                return false;
        }
    }
    return true;
}

bool CContentAwareScale::ScaleByMap()
{
    const CQuorinImage16* src = m_pSrcImage;
    if (m_param.nWidth < int(src->m_nWidth)) {
        if (!m_pDstImage->Create(unsigned(m_param.nWidth), src->m_nHeight))
            return false;
        return ScaleHorizontal(m_pDstImage);
    }
    if (!m_pDstImage->Create(src->m_nWidth, unsigned(m_param.nHeight)))
        return false;
    return ScaleVertical(m_pDstImage);
}

bool CContentAwareScale::ScaleHorizontal(CQuorinImage16* dst)
{
    const CQuorinImage16* src = m_pSrcImage;
    const int mw = GetMapWidth();
    const int mh = GetMapHeight();
    const int nx = m_param.nWidth;
    // c - 1 seams go, keeping floor(nx / 2) + 1 cells a row: enough for an
    // odd nx.
    const int last = mw - nx / 2 - 1;
    CHelpPool::RunRowBands(int(src->m_nHeight), size_t(nx) * src->m_nHeight, [&](int from, int to) {
        std::vector<int> first(static_cast<size_t>(nx)), number(static_cast<size_t>(nx));
        int mapped = -1;
        for (int y = from; y < to; ++y) {
            const int my = std::min(y / 2, mh - 1);
            if (my != mapped) {
                LineSpans(m_pHSeamMap.get() + size_t(my) * mw, 1, mw, last, nx, first, number);
                mapped = my;
            }
            const CPixel16* in = src->GetRow(unsigned(y));
            CPixel16* out = dst->GetRow(unsigned(y));
            for (int x = 0; x < nx; ++x)
                out[x] = Mean(in + first[size_t(x)], number[size_t(x)], 1);
        }
        return true;
    });
    SetProgress(100);
    return true;
}

bool CContentAwareScale::ScaleVertical(CQuorinImage16* dst)
{
    const CQuorinImage16* src = m_pSrcImage;
    const int mw = GetMapWidth();
    const int mh = GetMapHeight();
    const int ny = m_param.nHeight;
    const int W = int(src->m_nWidth);
    const int last = mh - ny / 2 - 1;
    const ptrdiff_t stride = W;
    CHelpPool::RunRowBands(W, size_t(ny) * W, [&](int from, int to) {
        std::vector<int> first(static_cast<size_t>(ny)), number(static_cast<size_t>(ny));
        int mapped = -1;
        for (int x = from; x < to; ++x) {
            const int mx = std::min(x / 2, mw - 1);
            if (mx != mapped) {
                LineSpans(m_pVSeamMap.get() + mx, mw, mh, last, ny, first, number);
                mapped = mx;
            }
            for (int y = 0; y < ny; ++y)
                dst->GetRow(unsigned(y))[x] = Mean(src->GetBuffer() + first[size_t(y)] * stride + x,
                                                   number[size_t(y)], stride);
        }
        return true;
    });
    SetProgress(100);
    return true;
}
