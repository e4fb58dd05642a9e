#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "Channel16.h"
#include "EngineFixture.h"
#include "ImageSegment.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// Reaches the steps of Segment on hand-made edge and region maps.
class SegmentProbe : public CImageSegment {
public:
    bool Seed(const CChannel8& edge, CChannel16* map)
    {
        m_nThreshold = kThreshold;
        return map->Create(edge.m_nWidth, edge.m_nHeight) && InitGroupSeed(edge, map);
    }
    // Dissolves small regions of map over a flat edge map.
    void Optimize(CChannel16* map)
    {
        m_nThreshold = kThreshold;
        m_pMap = map;
        m_chEdge.Create(map->m_nWidth, map->m_nHeight);
        std::memset(m_chEdge.GetBuffer(), 0, m_chEdge.m_nbyteSize);
        BlockOptimize();
    }
    // Grows map over edge.
    void Grow(CChannel16* map, const CChannel8& edge)
    {
        m_nThreshold = kThreshold;
        m_pMap = map;
        m_chEdge.DuplicateFrom(&edge);
        GroupGrows();
    }
    int Count() const { return m_nCount; }
};

// The growth as plainly stated: each round queues, in row order, every
// unlabelled pixel with an edge up to t that touches a region, then floods.
void PlainGroupGrows(CChannel16& map, const CChannel8& edge, int threshold)
{
    const int w = int(map.m_nWidth), h = int(map.m_nHeight);
    uint16_t* m = map.GetBuffer();
    const uint8_t* e = edge.GetBuffer();
    auto region = [](uint16_t v) { return v != 0 && v != 65535; };
    for (int t = threshold + 1; t <= 255; ++t) {
        std::deque<int> queue;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const int i = y * w + x;
                if (m[i] == 0 && e[i] <= t &&
                    (region(m[i - 1]) || region(m[i + 1]) || region(m[i - w]) || region(m[i + w])))
                    queue.push_back(i);
            }
        while (!queue.empty()) {
            const int i = queue.front();
            queue.pop_front();
            if (m[i] != 0)
                continue;
            const int around[4] = {i - 1, i + 1, i - w, i + w};
            uint16_t label = 0;
            for (int n : around)
                if (region(m[n])) {
                    if (label == 0) {
                        label = m[n];
                    } else if (m[n] != label) {
                        label = 65535;
                        break;
                    }
                }
            m[i] = label;
            if (label == 65535)
                continue;
            for (int n : around)
                if (m[n] == 0 && e[n] <= t)
                    queue.push_back(n);
        }
    }
}

void Fill(CQuorinImage8& img, unsigned w, unsigned h, CPixel8 (*colour)(unsigned x, unsigned y))
{
    img.Create(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img.GetRow(y)[x] = colour(x, y);
}

std::set<uint16_t> Regions(const CChannel16& map)
{
    std::set<uint16_t> out;
    for (uint32_t i = 0; i < map.m_nTotalPixel; ++i)
        if (map.GetBuffer()[i] != 0 && map.GetBuffer()[i] != CImageSegment::kBoundary)
            out.insert(map.GetBuffer()[i]);
    return out;
}

// No two 4-neighbours carry different region numbers.
bool RegionsSeparated(const CChannel16& map)
{
    for (unsigned y = 0; y < map.m_nHeight; ++y)
        for (unsigned x = 0; x < map.m_nWidth; ++x) {
            const uint16_t v = map.GetRow(y)[x];
            if (v == 0 || v == CImageSegment::kBoundary)
                continue;
            const uint16_t right = x + 1 < map.m_nWidth ? map.GetRow(y)[x + 1] : 0;
            const uint16_t below = y + 1 < map.m_nHeight ? map.GetRow(y + 1)[x] : 0;
            for (uint16_t n : {right, below})
                if (n != 0 && n != CImageSegment::kBoundary && n != v)
                    return false;
        }
    return true;
}

TEST(ImageSegmentTest, EdgeMapOfAStep)
{
    // Columns 0-1 grey 10, columns 2-4 grey 40 (the fourth byte becomes the
    // grey, (B + 3R + 6G) / 10, and counts too).
    CQuorinImage8 img;
    Fill(img, 5, 4, [](unsigned x, unsigned) {
        const uint8_t v = x < 2 ? 10 : 40;
        return CPixel8{v, v, v, 0};
    });
    CChannel8 edge;
    ASSERT_TRUE(CImageSegment::BuildEdge(&img, &edge));
    EXPECT_EQ(img.GetRow(1)[3].a, 40);
    const uint8_t expected[4][5] = {{255, 255, 255, 255, 255},
                                    {255, 120, 120, 0, 255},
                                    {255, 120, 120, 0, 255},
                                    {255, 255, 255, 255, 255}};
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 5; ++x)
            EXPECT_EQ(edge.GetRow(y)[x], expected[y][x]) << x << "," << y;
}

TEST(ImageSegmentTest, FourFlatQuadrantsGiveFourSeparatedRegions)
{
    CQuorinImage8 img;
    Fill(img, 64, 48, [](unsigned x, unsigned y) {
        static const CPixel8 colours[4] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255},
                                           {180, 180, 180, 255}};
        return colours[(x >= 32) + 2 * (y >= 24)];
    });
    CImageSegment seg;
    CChannel16 map;
    EXPECT_EQ(seg.Segment(&img, &map, CImageSegment::kThreshold), 4);
    EXPECT_EQ(Regions(map).size(), 4u);
    EXPECT_TRUE(RegionsSeparated(map));
    // Every pixel ends in a region or on a boundary; the border is boundary.
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            const uint16_t v = map.GetRow(y)[x];
            ASSERT_NE(v, 0) << x << "," << y;
            if (x == 0 || y == 0 || x == 63 || y == 47) {
                ASSERT_EQ(v, CImageSegment::kBoundary);
            }
        }
    // The quadrants' centres lie in four different regions.
    const std::set<uint16_t> centres = {map.GetRow(12)[16], map.GetRow(12)[48], map.GetRow(36)[16],
                                        map.GetRow(36)[48]};
    EXPECT_EQ(centres.size(), 4u);
}

TEST(ImageSegmentTest, TexturedPhotoEndsWithSeparatedRegions)
{
    CQuorinImage8 img;
    Fill(img, 200, 150, [](unsigned x, unsigned y) {
        const int v = int(128 + 90 * std::sin(x * 0.11) * std::cos(y * 0.07));
        return CPixel8{uint8_t(v), uint8_t(255 - v), uint8_t((x * 3 + y) % 256 / 4 + 60), 255};
    });
    std::vector<uint16_t> first;
    for (int helpers : {0, 8}) {
        ScopedHelpers scope(helpers);
        CImageSegment seg;
        CChannel16 map;
        const int count = seg.Segment(&img, &map, CImageSegment::kThreshold);
        ASSERT_GT(count, 1);
        EXPECT_TRUE(RegionsSeparated(map));
        for (uint16_t r : Regions(map))
            EXPECT_LE(r, count);
        // The same map whatever the number of helpers.
        std::vector<uint16_t> out(map.GetBuffer(), map.GetBuffer() + map.m_nTotalPixel);
        if (first.empty())
            first = out;
        else
            EXPECT_TRUE(out == first);
    }
}

TEST(ImageSegmentTest, GrowthByEdgeListsMatchesThePlainRounds)
{
    // Seeds of a textured picture, grown once by the segmenter (which starts
    // rounds after the first only from the pixels of that round's edge value)
    // and once by the plain rounds: the same map.
    CQuorinImage8 img;
    Fill(img, 160, 120, [](unsigned x, unsigned y) {
        // Flat tiles of 24 pixels with soft seams, plus a gentle wave.
        const int tile = int((x / 24) * 37 + (y / 24) * 71) % 160;
        const int v = int(40 + tile + 6 * std::sin(x * 0.3) * std::sin(y * 0.2));
        return CPixel8{uint8_t(v), uint8_t(200 - v), uint8_t(v / 2 + 60), 255};
    });
    CChannel8 edge;
    ASSERT_TRUE(CImageSegment::BuildEdge(&img, &edge));
    SegmentProbe probe;
    CChannel16 fast, plain;
    ASSERT_TRUE(probe.Seed(edge, &fast));
    ASSERT_GT(probe.Count(), 3);
    // Flat pixels left unlabelled beside labelled ones, as after dissolving
    // small regions: the seeds of a band of columns are cleared.
    for (unsigned y = 1; y + 1 < fast.m_nHeight; ++y)
        std::fill(fast.GetRow(y) + 60, fast.GetRow(y) + 90, uint16_t(0));
    ASSERT_TRUE(plain.DuplicateFrom(&fast));
    probe.Grow(&fast, edge);
    PlainGroupGrows(plain, edge, CImageSegment::kThreshold);
    EXPECT_TRUE(std::equal(fast.GetBuffer(), fast.GetBuffer() + fast.m_nTotalPixel, plain.GetBuffer()));
    EXPECT_TRUE(RegionsSeparated(fast));
}

TEST(ImageSegmentTest, SeedingMergesRunsThatMeet)
{
    // A U of flat pixels: the arms get numbers 1 and 2 and meet at the
    // bottom, where 2 gives way everywhere.
    CChannel8 edge;
    edge.Create(9, 7);
    std::memset(edge.GetBuffer(), 200, edge.m_nbyteSize);
    for (unsigned y = 1; y < 6; ++y)
        edge.GetRow(y)[2] = edge.GetRow(y)[6] = 3;
    for (unsigned x = 2; x <= 6; ++x)
        edge.GetRow(5)[x] = 12;  // at the threshold still counts as flat
    SegmentProbe probe;
    CChannel16 map;
    ASSERT_TRUE(probe.Seed(edge, &map));
    EXPECT_EQ(probe.Count(), 2);
    EXPECT_EQ(map.GetRow(1)[2], 1);
    EXPECT_EQ(map.GetRow(1)[6], 1);
    EXPECT_EQ(map.GetRow(5)[4], 1);
    EXPECT_EQ(map.GetRow(3)[4], 0);  // above the threshold: unseeded
    EXPECT_EQ(map.GetRow(0)[2], CImageSegment::kBoundary);
    EXPECT_EQ(map.GetRow(6)[6], CImageSegment::kBoundary);
}

TEST(ImageSegmentTest, TooManySeedsFail)
{
    // Isolated flat pixels: every second pixel of every second row, 300 a
    // row, 220 rows: more than 65534 numbers.
    CChannel8 edge;
    edge.Create(601, 441);
    std::memset(edge.GetBuffer(), 255, edge.m_nbyteSize);
    for (unsigned y = 1; y < 441; y += 2)
        for (unsigned x = 1; x < 601; x += 2)
            edge.GetRow(y)[x] = 0;
    SegmentProbe probe;
    CChannel16 map;
    EXPECT_FALSE(probe.Seed(edge, &map));
    EXPECT_GT(probe.Count(), 65534);
}

TEST(ImageSegmentTest, RegionsOfSixtyThreePixelsDissolve)
{
    // Region 1 fills the frame; region 2 is 9 x 7 = 63 pixels, region 3
    // 8 x 8 = 64, each inside a boundary ring.
    CChannel16 map;
    map.Create(40, 30);
    std::fill(map.GetBuffer(), map.GetBuffer() + map.m_nTotalPixel, uint16_t(1));
    auto block = [&](unsigned x0, unsigned y0, unsigned w, unsigned h, uint16_t v) {
        for (unsigned y = y0 - 1; y <= y0 + h; ++y)
            for (unsigned x = x0 - 1; x <= x0 + w; ++x)
                map.GetRow(y)[x] = (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) ? CImageSegment::kBoundary : v;
    };
    block(4, 4, 9, 7, 2);
    block(20, 10, 8, 8, 3);
    for (unsigned x = 0; x < 40; ++x)
        map.GetRow(0)[x] = map.GetRow(29)[x] = CImageSegment::kBoundary;
    for (unsigned y = 0; y < 30; ++y)
        map.GetRow(y)[0] = map.GetRow(y)[39] = CImageSegment::kBoundary;
    SegmentProbe probe;
    probe.Optimize(&map);
    const std::set<uint16_t> regions = Regions(map);
    EXPECT_EQ(regions, (std::set<uint16_t>{1, 3}));
    EXPECT_EQ(map.GetRow(7)[8], 1);    // the dissolved block joined its neighbour
    EXPECT_EQ(map.GetRow(14)[24], 3);  // the kept block's centre
    EXPECT_TRUE(RegionsSeparated(map));
}

TEST(ImageSegmentTest, ThinImagesStayUnseeded)
{
    for (unsigned rows : {1u, 2u}) {
        CQuorinImage8 img;
        Fill(img, 50, rows, [](unsigned, unsigned) { return CPixel8{90, 90, 90, 255}; });
        CChannel8 edge;
        CQuorinImage8 copy;
        copy.DuplicateFrom(&img);
        ASSERT_TRUE(CImageSegment::BuildEdge(&copy, &edge));
        for (uint32_t i = 0; i < edge.m_nbyteSize; ++i)
            ASSERT_EQ(edge.GetBuffer()[i], 255);
        CImageSegment seg;
        CChannel16 map;
        EXPECT_EQ(seg.Segment(&img, &map, CImageSegment::kThreshold), 0) << rows;
        for (uint32_t i = 0; i < map.m_nTotalPixel; ++i)
            ASSERT_EQ(map.GetBuffer()[i], CImageSegment::kBoundary);
    }
}

TEST(ImageSegmentTest, LargePhotosAreSeededOnAReducedCopy)
{
    // Stripes two pixels wide, six codes apart: the blur of the full-size
    // photo flattens them, so a photo seeded at full size finds one seed;
    // the reduced copy is not blurred and keeps stripes, cut into many seeds.
    auto stripes = [](unsigned x, unsigned) {
        const uint8_t v = (x / 2) % 2 ? 120 : 126;
        return CPixel8{v, v, v, 255};
    };
    CQuorinImage8 at640, at641;
    Fill(at640, 640, 120, stripes);
    Fill(at641, 641, 120, stripes);
    CImageSegment seg;
    CChannel16 map;
    EXPECT_EQ(seg.Segment(&at640, &map, CImageSegment::kThreshold), 1);
    EXPECT_GT(seg.Segment(&at641, &map, CImageSegment::kThreshold), 100);
}

TEST(ImageSegmentTest, DoAlgorithmReportsWhetherRegionsWereFound)
{
    CQuorinImage16 photo;
    photo.Create(80, 60);
    for (uint32_t i = 0; i < photo.m_nTotalPixel; ++i)
        photo.GetBuffer()[i] = CPixel16{20000, 30000, 40000, 65535};
    CChannel16 map;
    CImageSegment seg;
    seg.m_pSrcImage = &photo;
    EXPECT_FALSE(seg.DoAlgorithm());  // no output
    seg.m_pParam = &map;
    EXPECT_TRUE(seg.DoAlgorithm());
    EXPECT_EQ(Regions(map).size(), 1u);
    // A photo of two rows has no region: that is a failure, not an empty success.
    CQuorinImage16 thin;
    thin.Create(80, 2);
    for (uint32_t i = 0; i < thin.m_nTotalPixel; ++i)
        thin.GetBuffer()[i] = CPixel16{20000, 30000, 40000, 65535};
    seg.m_pSrcImage = &thin;
    EXPECT_FALSE(seg.DoAlgorithm());
    seg.m_pSrcImage = nullptr;
    EXPECT_FALSE(seg.DoAlgorithm());
}

}  // namespace
