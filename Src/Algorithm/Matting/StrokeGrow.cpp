/*
 * Makes an inner and an outer channel from strokes in two separate ways. GrowStroke turns the
 * strokes into labels, on a reduced copy for large photos, stores the cost of stepping between
 * neighbouring pixels, spreads the labels under a rising cost threshold, and has MakeTrimap paint
 * the unknown band. GrowStrokeByDrop uses region ids instead of colours. The first way passes its
 * data through m_imgDif and m_chLabel, so BuildDifMap must run and the labels must be filled at
 * the same size before Grow.
 */
#include "StrokeGrow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Channel16.h"
#include "ChannelOP.h"
#include "ImageSize.h"
#include "QuorinImage16.h"

namespace {

// Byte of the step cost toward each direction.
constexpr int kUp = 3, kDown = 2, kLeft = 1, kRight = 0;

inline uint8_t Cost(const CPixel8& p, int dir)
{
    const uint8_t bytes[4] = {p.b, p.g, p.r, p.a};
    return bytes[dir];
}

// Target (x, y) takes source (x * W / w, y * H / h).
bool ScaleDownMap(const CChannel8& source, CChannel8& target, int w, int h)
{
    if (!target.Create(unsigned(w), unsigned(h)))
        return false;
    const int64_t W = source.m_nWidth, H = source.m_nHeight;
    for (int y = 0; y < h; ++y) {
        // Picks single pixels and never blends, because labels are codes: the mean of 80 and 240
        // would be 160, another label. With W = 4000 and w = 1024, x = 1 reads column 3.
        const uint8_t* in = source.GetRow(unsigned(y * H / h));
        uint8_t* out = target.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x)
            out[x] = in[x * W / w];
    }
    return true;
}

bool Usable(const std::shared_ptr<CChannel8>& ch)
{
    return ch && ch->GetBuffer();
}

}  // namespace

// The cost terms are absolute differences, so two neighbouring interior pixels store the same cost
// for the step between them. InitLookupTable relies on this when it reads the cost at the
// unlabelled pixel, while Grow reads it at the labelled one.
bool CStrokeGrow::BuildDifMap(const CQuorinImage8* image8)
{
    if (!image8 || !image8->GetBuffer())
        return false;
    CQuorinImage8 yuv;
    if (!yuv.DuplicateFrom(image8) || !m_imgDif.Create(image8->m_nWidth, image8->m_nHeight))
        return false;
    yuv.ToYUV();  // byte 2 luma, byte 1 blue difference, byte 0 red difference
    const int width = int(yuv.m_nWidth), height = int(yuv.m_nHeight);

    // Luma range over each 3 x 3 window (cut at the image edge), feathered.
    CChannel8 gradient, feathered;
    if (!gradient.Create(unsigned(width), unsigned(height)))
        return false;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = gradient.GetRow(unsigned(y));
        for (int x = 0; x < width; ++x) {
            int lo = 255, hi = 0;
            for (int j = std::max(y - 1, 0); j <= std::min(y + 1, height - 1); ++j) {
                const CPixel8* row = yuv.GetRow(unsigned(j));
                for (int i = std::max(x - 1, 0); i <= std::min(x + 1, width - 1); ++i) {
                    lo = std::min<int>(lo, row[i].r);
                    hi = std::max<int>(hi, row[i].r);
                }
            }
            out[x] = uint8_t(hi - lo);
        }
    }
    CChannelOP op;
    if (!op.Feather(&gradient, &feathered, 2))
        return false;

    // The loop below skips the outermost pixels, which lack a neighbour on some side, but
    // MakeTrimap's window still reads them, so they are cleared here.
    std::fill(m_imgDif.GetBuffer(), m_imgDif.GetBuffer() + m_imgDif.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    const int dx[4] = {1, -1, 0, 0};  // by byte: right, left, down, up
    const int dy[4] = {0, 0, 1, -1};
    for (int y = 1; y < height - 1; ++y) {
        const CPixel8* row = yuv.GetRow(unsigned(y));
        const uint8_t* g = feathered.GetRow(unsigned(y));
        CPixel8* out = m_imgDif.GetRow(unsigned(y));
        for (int x = 1; x < width - 1; ++x) {
            uint8_t bytes[4];
            for (int k = 0; k < 4; ++k) {
                const CPixel8& q = yuv.GetRow(unsigned(y + dy[k]))[x + dx[k]];
                const int gq = feathered.GetRow(unsigned(y + dy[k]))[x + dx[k]];
                const int du = std::abs(row[x].g - q.g), dv = std::abs(row[x].b - q.b);
                // With du = 10, dv = 4, feathered ranges 5 apart and luma 20 apart, the cost is 40
                // + 30 + 10 = 80. The sum can pass 255 and would wrap in a byte without the limit.
                const int cost = 4 * std::max(du, dv) + 6 * std::abs(g[x] - gq) + std::abs(row[x].r - q.r) / 2;
                bytes[k] = uint8_t(std::min(255, cost));
            }
            out[x] = CPixel8{bytes[0], bytes[1], bytes[2], bytes[3]};
        }
    }
    return true;
}

// Labels on the outermost rows and columns can seed their inner neighbours, but outermost pixels
// are not queued themselves, which keeps the four neighbour reads in range.
void CStrokeGrow::InitLookupTable(int t)
{
    m_queue.clear();
    const int width = int(m_chLabel.m_nWidth), height = int(m_chLabel.m_nHeight);
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* l = m_chLabel.GetRow(unsigned(y));
        const CPixel8* d = m_imgDif.GetRow(unsigned(y));
        for (int x = 1; x < width - 1; ++x) {
            if (l[x] != 0)
                continue;
            const bool reach = (m_chLabel.GetRow(unsigned(y - 1))[x] != 0 && Cost(d[x], kUp) < t) ||
                               (m_chLabel.GetRow(unsigned(y + 1))[x] != 0 && Cost(d[x], kDown) < t) ||
                               (l[x - 1] != 0 && Cost(d[x], kLeft) < t) || (l[x + 1] != 0 && Cost(d[x], kRight) < t);
            if (reach)
                m_queue.push_back(GROW_POINT{x, y});
        }
    }
}

// Each round floods breadth first over steps cheaper than t, then the map is scanned again with a
// higher t, so flat areas fill before edges are crossed. A step of cost 80 opens in the round with
// t = 84.
void CStrokeGrow::Grow()
{
    const int width = int(m_chLabel.m_nWidth), height = int(m_chLabel.m_nHeight);
    // Costs end at 255, so the last threshold lets every step through: interior pixels stay 0 only
    // when no label lies in or directly beside the interior.
    for (int t = 4; t <= 260; t += 4) {
        InitLookupTable(t);
        while (!m_queue.empty()) {
            const GROW_POINT pt = m_queue.front();
            m_queue.pop_front();
            const int x = pt.x, y = pt.y;
            uint8_t* l = m_chLabel.GetRow(unsigned(y));
            // Several neighbours may queue the same pixel before it is taken; the first visit
            // settles its label.
            if (l[x] != 0)
                continue;
            const uint8_t* above = m_chLabel.GetRow(unsigned(y - 1));
            const uint8_t* below = m_chLabel.GetRow(unsigned(y + 1));
            // A queued pixel has at least one labelled neighbour and labels are not cleared during
            // the growth, so this is never 0. Among several, the order above, below, left, right
            // decides.
            l[x] = above[x] ? above[x] : (below[x] ? below[x] : (l[x - 1] ? l[x - 1] : l[x + 1]));
            const CPixel8& d = m_imgDif.GetRow(unsigned(y))[x];
            if (y < height - 2 && below[x] == 0 && Cost(d, kDown) < t)
                m_queue.push_back(GROW_POINT{x, y + 1});
            if (y > 1 && above[x] == 0 && Cost(d, kUp) < t)
                m_queue.push_back(GROW_POINT{x, y - 1});
            if (x < width - 2 && l[x + 1] == 0 && Cost(d, kRight) < t)
                m_queue.push_back(GROW_POINT{x + 1, y});
            if (x > 1 && l[x - 1] == 0 && Cost(d, kLeft) < t)
                m_queue.push_back(GROW_POINT{x - 1, y});
        }
    }
}

// Expects m_chLabel already reduced to 0 and 255. The squares are painted 0 in inner and 255 in
// outer, so overlapping squares give the same result in any order.
bool CStrokeGrow::MakeTrimap(CChannel8* inner, CChannel8* outer)
{
    if (!inner || !outer || !inner->DuplicateFrom(&m_chLabel) || !outer->DuplicateFrom(&m_chLabel))
        return false;
    const int width = int(m_chLabel.m_nWidth), height = int(m_chLabel.m_nHeight);
    std::vector<EXPAND_POINT> border;
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* l = m_chLabel.GetRow(unsigned(y));
        for (int x = 1; x < width - 1; ++x) {
            if (l[x] != 255 || (m_chLabel.GetRow(unsigned(y - 1))[x] != 0 &&
                                m_chLabel.GetRow(unsigned(y + 1))[x] != 0 && l[x - 1] != 0 && l[x + 1] != 0))
                continue;
            int sum = 0, count = 0;
            // Each pixel of the 7 x 7 window adds its four costs together, so nDif can reach 1020,
            // not 255. The window holds at least its centre, so count is not 0.
            for (int j = std::max(y - 3, 0); j <= std::min(y + 3, height - 1); ++j) {
                const CPixel8* d = m_imgDif.GetRow(unsigned(j));
                for (int i = std::max(x - 3, 0); i <= std::min(x + 3, width - 1); ++i, ++count)
                    sum += d[i].b + d[i].g + d[i].r + d[i].a;
            }
            border.push_back(EXPAND_POINT{uint16_t(x), uint16_t(y), uint16_t(sum / count)});
        }
    }
    const int m = std::max(5, std::max(width, height) / 20);
    for (const EXPAND_POINT& pt : border) {
        int h = 5;
        // The half side shrinks with the fourth power of f. For a longer side of 1024, m is 51:
        // nDif 0 gives 51 + 5 = 56, nDif 64 gives f = 0.5 and floor(3.19) + 5 = 8, and 128 or more
        // leaves 5, a square of 11 x 11.
        if (pt.nDif <= 127) {
            const double f = (128.0 - pt.nDif) / 128.0;
            h = int(std::floor(f * f * f * f * m)) + 5;
        }
        const int x0 = std::max(int(pt.x) - h, 0), x1 = std::min(int(pt.x) + h, width - 1);
        for (int y = std::max(int(pt.y) - h, 0); y <= std::min(int(pt.y) + h, height - 1); ++y) {
            std::fill(inner->GetRow(unsigned(y)) + x0, inner->GetRow(unsigned(y)) + x1 + 1, uint8_t(0));
            std::fill(outer->GetRow(unsigned(y)) + x0, outer->GetRow(unsigned(y)) + x1 + 1, uint8_t(255));
        }
    }
    return true;
}

bool CStrokeGrow::GrowStroke(const std::shared_ptr<CChannel8>& strokes, const std::shared_ptr<CChannel8>& inner,
                             const std::shared_ptr<CChannel8>& outer, const CQuorinImage16* photo)
{
    // The limit of 65535 is there because EXPAND_POINT stores 16-bit coordinates.
    if (!Usable(strokes) || !inner || !outer || !photo || !photo->GetBuffer() ||
        strokes->m_nWidth != photo->m_nWidth || strokes->m_nHeight != photo->m_nHeight ||
        photo->m_nWidth > 65535 || photo->m_nHeight > 65535)
        return false;
    const int W = int(photo->m_nWidth), H = int(photo->m_nHeight);
    CChannel8 labels;
    if (!labels.Create(unsigned(W), unsigned(H)))
        return false;
    const uint8_t* s = strokes->GetBuffer();
    uint8_t* l = labels.GetBuffer();
    // Gives 0, 80, 160 and 240; a stroke value above 3 is cut to 255 and so counts as kept.
    for (size_t i = 0, n = size_t(W) * size_t(H); i < n; ++i)
        l[i] = uint8_t(std::min(255, s[i] * kLabelStep));

    const int longer = std::max(W, H);
    const bool reduce = longer > kFullSizeSide;
    CQuorinImage8 image8;
    if (reduce) {
        // A 4000 x 3000 photo is grown at 1024 x 768. The lower limit of 1 serves thin photos: for
        // 3000 x 2 the height would come out as 0.
        const int w = std::max(1, W * kWorkSide / longer), h = std::max(1, H * kWorkSide / longer);
        // Called on the GUI thread, outside any run: the reduction must not
        // give up on an abort meant for the algorithm thread's run.
        CImageSize sizer;
        sizer.SetResizeProgress(-1, -1);
        CQuorinImage16 small;
        if (!sizer.FastBilinearResize(photo, &small, w, h) || !small.To8Bit(&image8, 1) ||
            !ScaleDownMap(labels, m_chLabel, w, h))
            return false;
    } else if (!photo->To8Bit(&image8, 1) || !m_chLabel.DuplicateFrom(&labels)) {
        return false;
    }
    if (!BuildDifMap(&image8))
        return false;
    Grow();
    uint8_t* grown = m_chLabel.GetBuffer();
    // The unsure label 160 ends as 0 just like the drop label 80, but during the growth it has
    // held its pixels against the keep label.
    for (size_t i = 0; i < m_chLabel.m_nbyteSize; ++i)
        grown[i] = grown[i] > kKeepLabel ? 255 : 0;
    if (!MakeTrimap(inner.get(), outer.get()))
        return false;
    if (reduce)
        return ChannelFastResample(inner.get(), inner.get(), W, H, 0, 0, -1, -1) &&
               ChannelFastResample(outer.get(), outer.get(), W, H, 0, 0, -1, -1);
    return true;
}

bool CStrokeGrow::GrowStrokeByDrop(const std::shared_ptr<CChannel8>& strokes, const std::shared_ptr<CChannel8>& inner,
                                   const std::shared_ptr<CChannel8>& outer, const CChannel16* regions)
{
    if (!Usable(strokes) || !inner || !outer || !regions || !regions->GetBuffer() || regions->m_nTotalPixel == 0 ||
        strokes->m_nWidth != regions->m_nWidth || strokes->m_nHeight != regions->m_nHeight)
        return false;
    const int width = int(regions->m_nWidth), height = int(regions->m_nHeight);
    constexpr uint16_t kBoundary = 65535;
    CChannel16 filled;
    if (!filled.DuplicateFrom(regions))
        return false;
    // Boundary pixels join a neighbouring region: up and left are already
    // filled in this pass, down and right not yet.
    for (int y = 0; y < height; ++y) {
        uint16_t* row = filled.GetRow(unsigned(y));
        for (int x = 0; x < width; ++x) {
            if (row[x] != kBoundary)
                continue;
            const uint16_t around[4] = {y > 0 ? filled.GetRow(unsigned(y - 1))[x] : kBoundary,
                                        x > 0 ? row[x - 1] : kBoundary,
                                        y < height - 1 ? filled.GetRow(unsigned(y + 1))[x] : kBoundary,
                                        x < width - 1 ? row[x + 1] : kBoundary};
            // A pixel with boundary on all four sides keeps 65535 and becomes 128 in the kept map
            // below.
            for (uint16_t v : around)
                if (v != kBoundary) {
                    row[x] = v;
                    break;
                }
        }
    }
    // One flag for each possible 16-bit id. The strokes are looked up in the unfilled map, so a
    // drop stroke on a boundary pixel sets only entry 65535, which is not read afterwards, and
    // drops no region.
    std::vector<uint8_t> dropped(65536, 0);
    const uint8_t* s = strokes->GetBuffer();
    const uint16_t* r = regions->GetBuffer();
    for (uint32_t i = 0; i < regions->m_nTotalPixel; ++i)
        if (s[i] == 1)
            dropped[r[i]] = 1;
    CChannel8 kept;
    if (!kept.Create(unsigned(width), unsigned(height)))
        return false;
    const uint16_t* f = filled.GetBuffer();
    uint8_t* k = kept.GetBuffer();
    for (uint32_t i = 0; i < regions->m_nTotalPixel; ++i)
        k[i] = f[i] == kBoundary ? 128 : (dropped[f[i]] ? 0 : 255);
    CChannelOP op;
    // The outer channel must be finished first, since the inner one is made from it and not from
    // the kept map.
    return op.QuickExpand(&kept, outer.get(), 2) && op.QuickShrink(outer.get(), inner.get(), 4);
}
