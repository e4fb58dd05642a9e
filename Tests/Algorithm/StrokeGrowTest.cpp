#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Channel16.h"
#include "Channel8.h"
#include "EngineFixture.h"
#include "QuorinImage16.h"
#include "StrokeGrow.h"

namespace {

constexpr uint8_t kDrop = 1, kUnsure = 2, kKeep = 3;

struct Strokes {
    std::shared_ptr<CChannel8> strokes = std::make_shared<CChannel8>();
    std::shared_ptr<CChannel8> inner = std::make_shared<CChannel8>();
    std::shared_ptr<CChannel8> outer = std::make_shared<CChannel8>();
    CQuorinImage16 photo;

    Strokes(unsigned w, unsigned h, uint16_t (*grey)(unsigned x, unsigned y))
    {
        photo.Create(w, h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const uint16_t v = grey(x, y);
                photo.GetRow(y)[x] = CPixel16{v, v, v, 65535};
            }
        strokes->Create(w, h);
        std::memset(strokes->GetBuffer(), 0, strokes->m_nbyteSize);
    }
    void Paint(unsigned x0, unsigned y0, unsigned x1, unsigned y1, uint8_t kind)
    {
        for (unsigned y = y0; y <= y1; ++y)
            std::fill(strokes->GetRow(y) + x0, strokes->GetRow(y) + x1 + 1, kind);
    }
    bool Grow()
    {
        CStrokeGrow grow;
        return grow.GrowStroke(strokes, inner, outer, &photo);
    }
    uint8_t In(unsigned x, unsigned y) const { return inner->GetRow(y)[x]; }
    uint8_t Out(unsigned x, unsigned y) const { return outer->GetRow(y)[x]; }
};

uint16_t Flat(unsigned, unsigned)
{
    return 20000;
}

// Dark left of column 40, bright from it on.
uint16_t Step(unsigned x, unsigned)
{
    return x < 40 ? 1500 : 40000;
}

TEST(StrokeGrowTest, OnlyKeepStrokesKeepTheInteriorWithABandAlongTheBorder)
{
    Strokes s(60, 40, Flat);
    s.Paint(28, 18, 31, 21, kKeep);
    ASSERT_TRUE(s.Grow());
    // Every interior pixel was kept and the outermost ring never grown into:
    // its neighbours are border pixels, each opening a band of 5 + 5 (m is 5
    // on a flat photo, whose step costs are all 0) on every side.
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < 60; ++x)
            ASSERT_EQ(s.Out(x, y), 255) << x << "," << y;
    for (unsigned x = 0; x < 60; ++x)
        EXPECT_EQ(s.In(x, 20), x >= 12 && x <= 47 ? 255 : 0) << x;
    for (unsigned y = 0; y < 40; ++y)
        EXPECT_EQ(s.In(30, y), y >= 12 && y <= 27 ? 255 : 0) << y;
}

TEST(StrokeGrowTest, WithoutKeepStrokesBothRegionsAreEmpty)
{
    Strokes s(60, 40, Step);
    s.Paint(5, 5, 10, 10, kDrop);
    s.Paint(45, 20, 50, 25, kUnsure);
    ASSERT_TRUE(s.Grow());
    for (uint32_t i = 0; i < 60 * 40; ++i) {
        ASSERT_EQ(s.inner->GetBuffer()[i], 0);
        ASSERT_EQ(s.outer->GetBuffer()[i], 0);
    }
}

TEST(StrokeGrowTest, StrokesGrowUpToTheEdgeBetweenThem)
{
    // Keep on the bright side, drop on the dark side; the unsure stroke on
    // the bright side claims its own part, which is not kept.
    Strokes s(120, 60, Step);
    s.Paint(60, 10, 66, 16, kKeep);
    s.Paint(8, 25, 14, 35, kDrop);
    s.Paint(100, 40, 110, 50, kUnsure);
    ASSERT_TRUE(s.Grow());
    // Surely object: only bright pixels, and the middle of the bright side.
    for (unsigned y = 0; y < 60; ++y)
        for (unsigned x = 0; x < 40; ++x)
            ASSERT_EQ(s.In(x, y), 0) << x << "," << y;
    EXPECT_EQ(s.In(60, 13), 255);
    // Background far from the edge; unknown band around the edge.
    EXPECT_EQ(s.Out(10, 30), 0);
    EXPECT_EQ(s.Out(38, 13), 255);
    EXPECT_EQ(s.In(42, 13), 0);
    // The unsure stroke's part is not object.
    EXPECT_EQ(s.In(105, 45), 0);
}

TEST(StrokeGrowTest, SoftEdgesGetAWiderBandThanSharpOnes)
{
    auto bandWidth = [](uint16_t (*grey)(unsigned, unsigned)) {
        Strokes s(200, 60, grey);
        s.Paint(150, 20, 160, 40, kKeep);
        s.Paint(5, 20, 10, 40, kDrop);
        EXPECT_TRUE(s.Grow());
        int band = 0;
        for (unsigned x = 0; x < 200; ++x)
            band += s.Out(x, 30) == 255 && s.In(x, 30) == 0;
        return band;
    };
    const int sharp = bandWidth([](unsigned x, unsigned) { return uint16_t(x < 100 ? 1500 : 40000); });
    const int soft = bandWidth([](unsigned x, unsigned) {
        return uint16_t(x < 60 ? 1500 : (x >= 140 ? 40000 : 1500 + (x - 60) * 481));
    });
    EXPECT_GE(sharp, 11);
    EXPECT_GT(soft, sharp);
}

TEST(StrokeGrowTest, PhotosAbove2000PixelsAreGrownReduced)
{
    // Grown at full size the outputs are exactly 0 or 255; after the
    // reduction they are resampled back, whose 255-based weights give 253.
    for (unsigned width : {2000u, 2001u}) {
        Strokes s(width, 12, Flat);
        s.Paint(width / 2, 5, width / 2 + 3, 6, kKeep);
        ASSERT_TRUE(s.Grow());
        ASSERT_EQ(s.inner->m_nWidth, width);
        ASSERT_EQ(s.inner->m_nHeight, 12u);
        const uint8_t top = *std::max_element(s.outer->GetBuffer(), s.outer->GetBuffer() + s.outer->m_nbyteSize);
        EXPECT_EQ(top, width == 2000 ? 255 : 253) << width;
    }
}

TEST(StrokeGrowTest, ReductionIgnoresAnAbortMeantForARun)
{
    // Growing runs on the GUI thread while the algorithm thread may be
    // stopping a run of its own: the reduction must not take that abort.
    ScopedHelpers scope(2);
    CAlgorithmThread& thread = scope.Thread();
    thread.m_bRunning = true;
    thread.Abort();
    Strokes s(2400, 40, Flat);
    s.Paint(1200, 10, 1210, 20, kKeep);
    const bool ok = s.Grow();
    thread.CheckAbort(true);
    thread.m_bRunning = false;
    ASSERT_TRUE(ok);
    // Resampled back from the reduced size with 255-based weights.
    EXPECT_GE(s.Out(600, 20), 252) << "grown";
}

TEST(StrokeGrowTest, RefusesMissingOrMismatchedChannels)
{
    Strokes s(30, 20, Flat);
    CStrokeGrow grow;
    EXPECT_FALSE(grow.GrowStroke(nullptr, s.inner, s.outer, &s.photo));
    EXPECT_FALSE(grow.GrowStroke(s.strokes, nullptr, s.outer, &s.photo));
    EXPECT_FALSE(grow.GrowStroke(s.strokes, s.inner, s.outer, nullptr));
    s.strokes->Create(31, 20);
    EXPECT_FALSE(grow.GrowStroke(s.strokes, s.inner, s.outer, &s.photo));
}

TEST(StrokeGrowTest, DropStrokeRemovesTheRegionsItTouches)
{
    // Three regions side by side, 65535 between them and on the border;
    // a drop stroke on the middle one.
    const unsigned w = 90, h = 40;
    CChannel16 regions;
    regions.Create(w, h);
    auto strokes = std::make_shared<CChannel8>(), inner = std::make_shared<CChannel8>(),
         outer = std::make_shared<CChannel8>();
    strokes->Create(w, h);
    std::memset(strokes->GetBuffer(), 0, strokes->m_nbyteSize);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const bool line = x == 0 || y == 0 || x == w - 1 || y == h - 1 || x == 30 || x == 60;
            regions.GetRow(y)[x] = line ? 65535 : uint16_t(7 + x / 30);
        }
    for (unsigned y = 15; y < 20; ++y)
        strokes->GetRow(y)[45] = kDrop;
    strokes->GetRow(5)[10] = kKeep;  // keep and unsure strokes play no part here
    strokes->GetRow(5)[75] = kUnsure;
    CStrokeGrow grow;
    ASSERT_TRUE(grow.GrowStrokeByDrop(strokes, inner, outer, &regions));
    for (unsigned y = 6; y < h - 6; ++y) {
        EXPECT_EQ(outer->GetRow(y)[15], 255);
        EXPECT_EQ(inner->GetRow(y)[15], 255);
        EXPECT_EQ(outer->GetRow(y)[45], 0);
        EXPECT_EQ(inner->GetRow(y)[45], 0);
        EXPECT_EQ(outer->GetRow(y)[75], 255);
        EXPECT_EQ(inner->GetRow(y)[75], 255);
    }
    // The outer reaches 2 past the dropped region's filled edge, the inner
    // stops 4 before the outer's edge.
    EXPECT_EQ(outer->GetRow(20)[32], 255);
    EXPECT_EQ(outer->GetRow(20)[33], 0);
    EXPECT_EQ(inner->GetRow(20)[28], 255);
    EXPECT_EQ(inner->GetRow(20)[29], 0);

    CChannel16 empty;
    EXPECT_FALSE(grow.GrowStrokeByDrop(strokes, inner, outer, &empty));
    EXPECT_FALSE(grow.GrowStrokeByDrop(strokes, inner, outer, nullptr));
}

}  // namespace
