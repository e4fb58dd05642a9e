/*
 * Divides an image into numbered regions of similar colour by flooding an edge map, much like a
 * watershed. Segment blurs the image, measures edges, numbers the flat areas as seeds, and lets
 * the seeds grow over ever stronger edges. BlockOptimize then clears small regions and the inner
 * boundaries and runs the growth again from what is left. In the map 0 means unlabelled, kBoundary
 * a dividing pixel, and other values are region numbers. The growth steps share the map, edge
 * channel, threshold and queue held in members, so Segment must set these first.
 */
#include "ImageSegment.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Channel16.h"
#include "FastResample.h"
#include "GaussBlur.h"
#include "HelpPool.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// Each of the four bytes the integer mean of the three pixels.
inline CPixel8 GetAveragePx(const CPixel8& a, const CPixel8& b, const CPixel8& c)
{
    return CPixel8{uint8_t((a.b + b.b + c.b) / 3), uint8_t((a.g + b.g + c.g) / 3), uint8_t((a.r + b.r + c.r) / 3),
                   uint8_t((a.a + b.a + c.a) / 3)};
}

inline int PxDistance_Normal(const CPixel8& a, const CPixel8& b)
{
    return std::abs(a.b - b.b) + std::abs(a.g - b.g) + std::abs(a.r - b.r) + std::abs(a.a - b.a);
}

inline bool IsRegion(uint16_t v)
{
    return v != 0 && v != CImageSegment::kBoundary;
}

}  // namespace

bool CImageSegment::BuildEdge(CQuorinImage8* image8, CChannel8* edge)
{
    if (!image8 || !image8->GetBuffer() || !edge || !edge->Create(image8->m_nWidth, image8->m_nHeight))
        return false;
    image8->BuildGrayChannel();
    const int width = int(image8->m_nWidth), height = int(image8->m_nHeight);
    // The outermost pixels lack a full 3 x 3 neighbourhood and keep 255, the strongest edge. An
    // image under three pixels wide or high is 255 throughout.
    std::fill(edge->GetBuffer(), edge->GetBuffer() + edge->m_nbyteSize, uint8_t(255));
    if (height < 3)
        return true;
    // Bands count from 0 over the height - 2 inner rows, hence the shift by one in the loop. Each
    // band writes only its own rows of the edge channel.
    CHelpPool::RunRowBands(height - 2, size_t(width) * size_t(height) * 4, [&](int from, int to) {
        for (int y = from + 1; y < to + 1; ++y) {
            const CPixel8* up = image8->GetRow(unsigned(y - 1));
            const CPixel8* mid = image8->GetRow(unsigned(y));
            const CPixel8* down = image8->GetRow(unsigned(y + 1));
            uint8_t* out = edge->GetRow(unsigned(y));
            for (int x = 1; x < width - 1; ++x) {
                // Compares the mean of the left column with that of the right. Means of (10, 10,
                // 10, 10) and (40, 30, 20, 10) give 30 + 20 + 10 + 0 = 60.
                const int h = PxDistance_Normal(GetAveragePx(up[x - 1], mid[x - 1], down[x - 1]),
                                                GetAveragePx(up[x + 1], mid[x + 1], down[x + 1]));
                const int v = PxDistance_Normal(GetAveragePx(up[x - 1], up[x], up[x + 1]),
                                                GetAveragePx(down[x - 1], down[x], down[x + 1]));
                // Four byte differences can add up to 1020, so the cap comes before the cast; a
                // sum of 256 would otherwise wrap to 0 and pass for a flat area.
                out[x] = uint8_t(std::min(255, std::max(h, v)));
            }
        }
        return true;
    });
    return true;
}

// Numbers the 4-connected areas of edge values up to the threshold in one scan by rows. A pixel
// takes the number of its run or of the pixel above, and a new number is drawn when neither has
// one. Merged numbers are not reused, so m_nCount ends as the highest number drawn, not the count
// of areas.
bool CImageSegment::InitGroupSeed(const CChannel8& edge, CChannel16* map)
{
    const size_t width = edge.m_nWidth, height = edge.m_nHeight;
    uint16_t* m = map->GetBuffer();
    std::fill(m, m + width * height, uint16_t(0));
    m_nCount = 0;
    std::vector<size_t> start(size_t(kMaxRegion) + 1);  // first pixel of each number
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* e = edge.GetRow(unsigned(y));
        bool inRun = false;
        uint16_t cur = 0;
        for (size_t x = 0; x < width; ++x) {
            const size_t i = y * width + x;
            if (e[x] > m_nThreshold) {
                inRun = false;
                continue;
            }
            const uint16_t above = y > 0 ? m[i - width] : 0;
            if (!inRun) {
                inRun = true;
                if (above != 0) {
                    cur = above;
                } else {
                    if (m_nCount == kMaxRegion) {
                        m_nCount = int(kMaxRegion) + 2;  // number 65535 was asked for
                        return false;
                    }
                    cur = uint16_t(++m_nCount);
                    start[cur] = i;
                }
            } else if (above != 0 && above != cur) {
                // Two groups meet: the younger (larger) number gives way.
                const uint16_t lo = std::min(above, cur), hi = std::max(above, cur);
                // Numbers are drawn in scan order, so no pixel before start[hi] can carry hi, and
                // the search may begin there. With above = 2 and cur = 5, the 5s so far become 2
                // and the run goes on as 2.
                for (size_t k = start[hi]; k < i; ++k)
                    if (m[k] == hi)
                        m[k] = lo;
                cur = lo;
            }
            m[i] = cur;
        }
    }
    // The frame becomes boundary whatever it held. GrowQueue relies on this: it labels only zeros,
    // so it never steps outside the map.
    for (size_t x = 0; x < width; ++x)
        m[x] = m[(height - 1) * width + x] = kBoundary;
    for (size_t y = 0; y < height; ++y)
        m[y * width] = m[y * width + width - 1] = kBoundary;
    return true;
}

// Floods breadth first from the queued pixels through edges up to t, so neighbouring regions
// advance at a like pace. A pixel can be queued by several neighbours; the first visit labels it
// and later ones are skipped.
void CImageSegment::GrowQueue(int t)
{
    const int width = int(m_pMap->m_nWidth);
    uint16_t* m = m_pMap->GetBuffer();
    const uint8_t* e = m_chEdge.GetBuffer();
    while (!m_queue.empty()) {
        const LOOK_POINT pt = m_queue.front();
        m_queue.pop_front();
        const size_t i = size_t(pt.y) * size_t(width) + pt.x;
        if (m[i] != 0)
            continue;
        // Only interior pixels are ever 0, so all four neighbours exist.
        const size_t around[4] = {i - 1, i + 1, i - size_t(width), i + size_t(width)};  // left, right, up, down
        uint16_t label = 0;
        // Neighbours 3, 3, 0 and kBoundary give 3, while 3, 0, 7 and 3 give kBoundary, since two
        // regions meet there.
        for (size_t n : around) {
            if (!IsRegion(m[n]))
                continue;
            if (label == 0) {
                label = m[n];
            } else if (m[n] != label) {
                label = kBoundary;
                break;
            }
        }
        if (label == 0)
            continue;
        m[i] = label;
        // A boundary pixel queues no neighbours, which keeps the flood from leaking through it.
        // Pixels enclosed by boundaries alone can therefore stay 0.
        if (label == kBoundary)
            continue;
        const LOOK_POINT next[4] = {{uint16_t(pt.x - 1), pt.y},
                                    {uint16_t(pt.x + 1), pt.y},
                                    {pt.x, uint16_t(pt.y - 1)},
                                    {pt.x, uint16_t(pt.y + 1)}};
        for (int k = 0; k < 4; ++k)
            if (m[around[k]] == 0 && e[around[k]] <= t)
                m_queue.push_back(next[k]);
    }
}

void CImageSegment::GroupGrows()
{
    const int width = int(m_pMap->m_nWidth), height = int(m_pMap->m_nHeight);
    uint16_t* m = m_pMap->GetBuffer();
    const uint8_t* e = m_chEdge.GetBuffer();
    auto touchesRegion = [&](size_t i) {
        return IsRegion(m[i - 1]) || IsRegion(m[i + 1]) || IsRegion(m[i - size_t(width)]) ||
               IsRegion(m[i + size_t(width)]);
    };
    // The interior pixels still unlabelled, by edge value, each list in row
    // order. After the round at threshold t - 1 no unlabelled pixel with an
    // edge below t touches a region (the round's flood took every one it
    // could reach), so from the second round on only the pixels whose edge
    // equals t can start the round; the first round looks at all up to t.
    std::vector<uint32_t> first(257, 0);
    // A counting sort by edge value. Counts go one slot up, so after the running sum first[v] is
    // where the list for edge v begins and first[v + 1] where it ends: three pixels of edge 0 and
    // two of edge 1 give 0, 3, 5.
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (m[i] == 0)
                ++first[size_t(e[i]) + 1];
        }
    for (size_t v = 1; v < first.size(); ++v)
        first[v] += first[v - 1];
    std::vector<uint32_t> byEdge(first[256]);
    {
        // The write positions advance in a copy, because the rounds below still need the list
        // starts in first.
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (int y = 1; y < height - 1; ++y)
            for (int x = 1; x < width - 1; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                if (m[i] == 0)
                    byEdge[fill[e[i]]++] = uint32_t(i);
            }
    }
    // The lists were made before any growth, so pixels labelled in an earlier round are still in
    // them and must be passed over here.
    auto enqueue = [&](uint32_t i) {
        if (m[i] == 0 && touchesRegion(i))
            m_queue.push_back(LOOK_POINT{uint16_t(i % uint32_t(width)), uint16_t(i / uint32_t(width))});
    };
    for (int t = m_nThreshold + 1; t <= 255; ++t) {
        m_queue.clear();
        // On the second call, cleared regions have left zeros with edges far below the starting
        // threshold, and a list for one edge value would miss them.
        if (t == m_nThreshold + 1) {
            for (int y = 1; y < height - 1; ++y)
                for (int x = 1; x < width - 1; ++x) {
                    const size_t i = size_t(y) * size_t(width) + size_t(x);
                    if (e[i] <= t)
                        enqueue(uint32_t(i));
                }
        } else {
            for (uint32_t k = first[size_t(t)]; k < first[size_t(t) + 1]; ++k)
                enqueue(byEdge[k]);
        }
        GrowQueue(t);
        SetProgress(40);
    }
}

// Clears the inner boundaries and the regions of at most kSmallRegion pixels, then lets the
// remaining regions grow into the gaps. The frame is left alone. If no region is large enough, the
// whole interior ends as 0.
void CImageSegment::BlockOptimize()
{
    const int width = int(m_pMap->m_nWidth), height = int(m_pMap->m_nHeight);
    uint16_t* m = m_pMap->GetBuffer();
    std::vector<uint32_t> size(65536, 0);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        ++size[m[i]];
    for (int y = 1; y < height - 1; ++y) {
        uint16_t* row = m + size_t(y) * size_t(width);
        for (int x = 1; x < width - 1; ++x)
            if (row[x] == kBoundary || size[row[x]] <= kSmallRegion)
                row[x] = 0;
    }
    GroupGrows();
}

bool CImageSegment::SegmentInit(CQuorinImage8* image8, CChannel16* map)
{
    const int width = int(image8->m_nWidth), height = int(image8->m_nHeight);
    const int longer = std::max(width, height);
    if (longer <= kFullSizeSeeding)
        return InitGroupSeed(m_chEdge, map);
    // Seeds of a large photo come from a reduced copy, whose flat areas are
    // not broken up by fine texture.
    const int w = std::max(1, width * kSeedSide / longer), h = std::max(1, height * kSeedSide / longer);
    CQuorinImage8 small;
    CChannel8 smallEdge;
    CChannel16 smallMap;
    if (!small.Create(unsigned(w), unsigned(h)) || !FastResample(image8, &small, w, h, 0, 0, -1, -1, false) ||
        !BuildEdge(&small, &smallEdge) || !smallMap.Create(unsigned(w), unsigned(h)) ||
        !InitGroupSeed(smallEdge, &smallMap))
        return false;
    std::vector<int> xs(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        xs[size_t(x)] = int(int64_t(x) * w / width);
    // Each pixel takes the label of its counterpart in the small map. With width 4000 and w 1000,
    // columns 0 to 3 read column 0 and column 3999 reads column 999, so the full-size map gets its
    // boundary frame as well.
    for (int y = 0; y < height; ++y) {
        const uint16_t* in = smallMap.GetRow(unsigned(int64_t(y) * h / height));
        uint16_t* out = map->GetRow(unsigned(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[xs[size_t(x)]];
    }
    return true;
}

int CImageSegment::Segment(CQuorinImage8* image8, CChannel16* map, int threshold)
{
    m_nCount = 0;
    m_nThreshold = threshold;
    m_pMap = map;
    m_queue.clear();
    // Queue entries hold 16-bit coordinates.
    if (!image8 || !image8->GetBuffer() || !map || image8->m_nWidth > 65535 || image8->m_nHeight > 65535)
        return 0;
    CQuorinImage8 blurred;
    CGaussBlur blur;
    blur.SetProgressInfo(this, 0, 0);
    // The blur serves the full-size edge map only; SegmentInit receives the unblurred image for
    // its reduced copy.
    if (!blur.GaussBlur8(image8, &blurred, 1.5) || !BuildEdge(&blurred, &m_chEdge) ||
        !map->Create(image8->m_nWidth, image8->m_nHeight))
        return 0;
    std::fill(map->GetBuffer(), map->GetBuffer() + map->m_nTotalPixel, uint16_t(0));
    if (!SegmentInit(image8, map) || m_nCount > kMaxRegion)
        return 0;
    GroupGrows();
    BlockOptimize();
    m_queue.clear();
    // This is the highest number drawn while seeding. Merged and cleared regions leave gaps, so a
    // caller must not expect each number from 1 up to it in the map.
    return m_nCount;
}

bool CImageSegment::DoAlgorithm()
{
    // The parameter is taken as the output channel without a check of its type, so the caller must
    // set m_pParam to a CChannel16.
    CChannel16* map = static_cast<CChannel16*>(m_pParam);
    CQuorinImage8 image8;
    if (!map || !m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pSrcImage->To8Bit(&image8, 1))
        return false;
    // A segmentation that found nothing has no regions to offer.
    return Segment(&image8, map, kThreshold) > 0;
}
