/*
 * Checks growing, shrinking, edging, feathering and polygon filling of 8-bit masks, mostly on
 * small masks whose results can be counted by hand. Blank and Square build the inputs, and
 * DiscReference is a slow direct version of the disc filters that the real ones must match sample
 * for sample. Other tests compare runs with different helper counts byte by byte. Several cases
 * tell a destination that is allocated but all zero from one whose buffer was freed, because the
 * operations use both to report an empty result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <random>

#include "Channel8.h"
#include "ChannelOP.h"
#include "EngineFixture.h"
#include "GaussBlur.h"

namespace {

// The buffer is cleared here so that no test depends on what Create leaves in it.
bool Blank(CChannel8& c, unsigned w, unsigned h)
{
    if (!c.Create(w, h))
        return false;
    std::memset(c.GetBuffer(), 0, c.m_nbyteSize);
    return true;
}

// Writes without clipping, so the caller must keep the whole square inside the mask.
void Square(CChannel8& c, int x0, int y0, int side, uint8_t v = 255)
{
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
            c.GetRow(unsigned(y))[x] = v;
}

int CountNonZero(const CChannel8& c)
{
    int n = 0;
    for (uint32_t i = 0; i < c.m_nbyteSize; ++i)
        n += c.GetBuffer()[i] != 0;
    return n;
}

// Dilation or erosion by the disc, sample by sample over the whole disc.
uint8_t DiscReference(const CChannel8& c, int x, int y, int r, bool bMax)
{
    // Each start value loses to any sample: 0 for the maximum, 255 for the minimum. The disc
    // contains its own centre, so at least one sample is seen.
    int v = bMax ? 0 : 255;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int u = x + dx, w = y + dy;
            // Positions outside the mask are skipped, not read as 0. Otherwise erosion would eat
            // into masks at the image border.
            if (dx * dx + dy * dy > r * r || u < 0 || w < 0 || u >= int(c.m_nWidth) || w >= int(c.m_nHeight))
                continue;
            const int s = c.GetRow(unsigned(w))[u];
            v = bMax ? std::max(v, s) : std::min(v, s);
        }
    return uint8_t(v);
}

} // namespace

TEST(ChannelOP, ExpandByADisc)
{
    CChannelOP op;
    CChannel8 src, dst;
    ASSERT_TRUE(Blank(src, 9, 9));
    src.GetRow(4)[4] = 255;
    ASSERT_TRUE(op.Expand(&src, &dst, 0));
    EXPECT_EQ(CountNonZero(dst), 1);
    ASSERT_TRUE(op.Expand(&src, &dst, 2));
    // A disc of radius 2 has rows of 1, 3, 5, 3 and 1 samples, 13 in all. The offset (-1, -1) has
    // squared length 2 and is inside; (-1, -2) has 5, more than 4, and is outside.
    EXPECT_EQ(CountNonZero(dst), 13);
    EXPECT_EQ(dst.GetRow(2)[4], 255);
    EXPECT_EQ(dst.GetRow(3)[3], 255);
    EXPECT_EQ(dst.GetRow(2)[3], 0);

    ASSERT_TRUE(Blank(src, 9, 9));
    ASSERT_TRUE(op.Expand(&src, &dst, 3));
    EXPECT_EQ(CountNonZero(dst), 0);
    ASSERT_NE(dst.GetBuffer(), nullptr);
}

TEST(ChannelOP, ShrinkBoxAndDiscTests)
{
    CChannelOP op;
    CChannel8 src, dst;
    ASSERT_TRUE(Blank(src, 30, 30));
    Square(src, 10, 10, 10);
    ASSERT_TRUE(op.Shrink(&src, &dst, 6, true));
    ASSERT_NE(dst.GetBuffer(), nullptr) << "emptied by the box test: kept";
    EXPECT_EQ(CountNonZero(dst), 0);
    // A disc of radius 5 spans 11 samples, one more than the square's side, so no centre survives.
    // Code that shrinks with this flag must check for a null buffer even after success.
    ASSERT_TRUE(op.Shrink(&src, &dst, 5, true));
    EXPECT_EQ(dst.GetBuffer(), nullptr) << "emptied by the disc test: freed";
    ASSERT_TRUE(op.Shrink(&src, &dst, 5, false));
    EXPECT_EQ(CountNonZero(dst), 0);
    ASSERT_TRUE(op.Shrink(&src, &dst, 4, true));
    // A disc of radius 4 spans 9 samples, which leaves centres 14 and 15 on each axis of the
    // square from 10 to 19: four samples.
    EXPECT_EQ(CountNonZero(dst), 4);
    EXPECT_EQ(dst.GetRow(14)[14], 255);
    EXPECT_EQ(dst.GetRow(15)[15], 255);

    // The image border does not eat a mask that touches it.
    ASSERT_TRUE(Blank(src, 20, 20));
    Square(src, 0, 0, 8);
    ASSERT_TRUE(op.Shrink(&src, &dst, 2, false));
    EXPECT_EQ(dst.GetRow(0)[0], 255);
    // The square ends at column 7, so from column 6 a radius of 2 reaches the empty column 8.
    EXPECT_EQ(dst.GetRow(0)[6], 0);
}

TEST(ChannelOP, GreyDiscFiltersMatchTheFullDisc)
{
    // Random grey blobs; every sample against the disc taken sample by sample.
    ScopedHelpers helpers(3);
    CChannelOP op;
    CChannel8 src, grown, shrunk;
    ASSERT_TRUE(Blank(src, 61, 47));
    std::mt19937 rng(5);
    // The largest start and side still fit: 49 + 11 = 60 of 61 columns, 35 + 11 = 46 of 47 rows.
    // The order in which the arguments draw numbers is up to the compiler, which does no harm
    // because the reference reads the same mask.
    for (int i = 0; i < 12; ++i)
        Square(src, int(rng() % 50), int(rng() % 36), 4 + int(rng() % 8), uint8_t(rng()));
    for (int r : {1, 3, 7}) {
        ASSERT_TRUE(op.Expand(&src, &grown, r));
        ASSERT_TRUE(op.Shrink(&src, &shrunk, r, false));
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 61; ++x) {
                ASSERT_EQ(grown.GetRow(unsigned(y))[x], DiscReference(src, x, y, r, true)) << r << " " << x << "," << y;
                const uint8_t want = src.GetRow(unsigned(y))[x] ? DiscReference(src, x, y, r, false) : 0;
                ASSERT_EQ(shrunk.GetRow(unsigned(y))[x], want) << r << " " << x << "," << y;
            }
    }
}

TEST(ChannelOP, EdgeBand)
{
    CChannelOP op;
    CChannel8 src, dst;
    ASSERT_TRUE(Blank(src, 30, 30));
    Square(src, 10, 10, 10);
    ASSERT_TRUE(op.Edge(&src, &dst, 0));
    EXPECT_EQ(dst.GetBuffer(), nullptr) << "empty band frees the destination";
    // The square covers 10 to 19, so it grows to 8 to 21 and shrinks to 12 to 17. On its left side
    // the band is columns 8 to 11.
    ASSERT_TRUE(op.Edge(&src, &dst, 4));
    // Grown by 2, shrunk by 2: the ring between.
    EXPECT_EQ(dst.GetRow(15)[8], 255);
    EXPECT_EQ(dst.GetRow(15)[11], 255);
    EXPECT_EQ(dst.GetRow(15)[12], 0);
    EXPECT_EQ(dst.GetRow(15)[7], 0);
}

TEST(ChannelOP, QuickFiltersAndBounds)
{
    CChannelOP op;
    CChannel8 src, dst;
    ASSERT_TRUE(Blank(src, 9, 9));
    src.GetRow(0)[0] = 200;
    src.GetRow(4)[4] = 255;
    ASSERT_TRUE(op.QuickExpand(&src, &dst, 1));
    // The centre sample spreads to a full 3 by 3 block, the one in the corner to the 2 by 2 part
    // inside the mask.
    EXPECT_EQ(CountNonZero(dst), 9 + 4);
    EXPECT_EQ(dst.GetRow(1)[1], 200);
    ASSERT_TRUE(op.QuickExpand(&src, &dst, 2));
    // Two passes reach the diagonal neighbour at distance (2, 2), which a disc of radius 2 would
    // leave out: the quick filters grow squares.
    EXPECT_EQ(dst.GetRow(6)[6], 255);
    CChannel8 back;
    ASSERT_TRUE(op.QuickShrink(&dst, &back, 2));
    EXPECT_EQ(back.GetRow(4)[4], 255);
    ASSERT_TRUE(op.QuickShrink(&src, &dst, 0));
    EXPECT_EQ(CountNonZero(dst), 2) << "no pass: a copy";

    wxRect box = op.GetMaskBoundary(&src);
    EXPECT_EQ(box, wxRect(0, 0, 5, 5));
    ASSERT_TRUE(Blank(src, 9, 7));
    box = op.GetMaskBoundary(&src);
    // An empty mask gives an inverted rectangle, with its corner at the mask's size and negative
    // extents. Callers must test for that before they use the box.
    EXPECT_EQ(box, wxRect(9, 7, -9, -7));
    src.GetRow(6)[8] = 1;
    EXPECT_EQ(op.GetMaskBoundary(&src), wxRect(8, 6, 1, 1));
}

TEST(ChannelOP, FeatherIsTheMaskBlur)
{
    CChannelOP op;
    CChannel8 src, dst, ref;
    ASSERT_TRUE(Blank(src, 40, 30));
    Square(src, 10, 10, 12);
    ASSERT_TRUE(op.Feather(&src, &dst, 4.0));
    CGaussBlur blur;
    ASSERT_TRUE(blur.GaussBlurMask(&src, &ref, 4.0));
    EXPECT_EQ(0, std::memcmp(dst.GetBuffer(), ref.GetBuffer(), dst.m_nbyteSize));
    EXPECT_GT(dst.GetRow(15)[9], 0);
    EXPECT_LT(dst.GetRow(15)[10], 255);
}

TEST(ChannelOP, SameBytesForAnyHelperCount)
{
    CChannel8 src;
    ASSERT_TRUE(Blank(src, 1200, 900));
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i)
        Square(src, int(rng() % 1150), int(rng() % 850), 10 + int(rng() % 40), uint8_t(rng()));
    CChannel8 expected[3];
    // The run with 0 helpers must come first, since it fills the expected masks for the others.
    for (int helpers : {0, 1, 2, 8}) {
        ScopedHelpers pool(helpers);
        CChannelOP op;
        CChannel8 out[3];
        ASSERT_TRUE(op.Expand(&src, &out[0], 5));
        ASSERT_TRUE(op.Shrink(&src, &out[1], 5, false));
        ASSERT_TRUE(op.Feather(&src, &out[2], 6.0));
        for (int i = 0; i < 3; ++i) {
            if (helpers == 0)
                expected[i].DuplicateFrom(&out[i]);
            else
                EXPECT_EQ(0, std::memcmp(expected[i].GetBuffer(), out[i].GetBuffer(), src.m_nbyteSize))
                    << helpers << " helpers, operation " << i;
        }
    }
}

TEST(PolygonSelection, AntiAliasedSquare)
{
    // The closing point repeats the first one and is part of the count of 5.
    wxPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    CChannel8 mask;
    ASSERT_TRUE(Blank(mask, 14, 14));
    ASSERT_TRUE(PolygonSelection(square, 5, &mask));
    auto at = [&](int x, int y) { return int(mask.GetRow(unsigned(y))[x]); };
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 9; ++j)
            ASSERT_EQ(at(i, j), 255);
        // Coverage is not symmetric: the top and left edges weigh more than the bottom and right
        // ones, yet row and column 10 still receive some.
        EXPECT_EQ(at(i, 0), 171);
        EXPECT_EQ(at(0, i), 171);
        EXPECT_EQ(at(i, 10), 87);
        EXPECT_EQ(at(10, i), 87);
        EXPECT_EQ(at(11, i), 0);
        EXPECT_EQ(at(i, 11), 0);
    }
    EXPECT_EQ(at(0, 0), 115);
    EXPECT_EQ(at(10, 10), 31);
    EXPECT_EQ(at(10, 0), 59);
    EXPECT_EQ(at(0, 10), 59);
}

TEST(PolygonSelection, RefusesOpenOrShortPolygons)
{
    CChannel8 mask;
    ASSERT_TRUE(Blank(mask, 8, 8));
    mask.GetBuffer()[0] = 9;
    wxPoint open[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    EXPECT_FALSE(PolygonSelection(open, 4, &mask));
    wxPoint three[] = {{0, 0}, {5, 0}, {0, 0}};
    EXPECT_FALSE(PolygonSelection(three, 3, &mask));
    // The marker survives because the points are checked before the mask is written.
    EXPECT_EQ(mask.GetBuffer()[0], 9) << "mask untouched";
    CChannel8 empty;
    wxPoint tri[] = {{0, 0}, {5, 0}, {0, 5}, {0, 0}};
    // The mask must already have a buffer; PolygonSelection does not create one.
    EXPECT_FALSE(PolygonSelection(tri, 4, &empty));
    ASSERT_TRUE(PolygonSelection(tri, 4, &mask));
    EXPECT_EQ(mask.GetRow(1)[1], 255);
    EXPECT_EQ(mask.GetRow(6)[6], 0);
}

TEST(ChannelOP, NoSourceMeansNoSelection)
{
    // The selection commands pass the document's selection, or none.
    CChannelOP op;
    CChannel8 empty;
    const std::function<bool(CChannel8*, CChannel8*)> ops[] = {
        [&](CChannel8* s, CChannel8* d) { return op.Feather(s, d, 3.0); },
        [&](CChannel8* s, CChannel8* d) { return op.Expand(s, d, 4); },
        [&](CChannel8* s, CChannel8* d) { return op.Shrink(s, d, 4, true); },
        [&](CChannel8* s, CChannel8* d) { return op.Edge(s, d, 4); },
    };
    for (size_t i = 0; i < std::size(ops); ++i) {
        // A null pointer and a channel that was never created must behave alike. The destination
        // gets a buffer each time, so a null one afterwards proves it was freed.
        for (CChannel8* source : {static_cast<CChannel8*>(nullptr), &empty}) {
            CChannel8 dst;
            ASSERT_TRUE(Blank(dst, 8, 8));
            EXPECT_TRUE(ops[i](source, &dst)) << "operation " << i;
            EXPECT_EQ(dst.GetBuffer(), nullptr) << "operation " << i << ": no selection in, none out";
        }
        EXPECT_FALSE(ops[i](nullptr, nullptr)) << "operation " << i << " without a destination";
    }
}
