// The stereo pair: the block and reach for each photo size, the shift found
// on a synthetic pair, the overlap, swapping, the held-in block and the two
// views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ScopedHelperCount.h"
#include "StereoPair.h"

namespace {

// A scene without repeats: hashed colours in cells of 3 x 3 pixels, so that
// only the exact match costs nothing.
uint8_t SceneAt(int x, int y, int channel)
{
    uint32_t h = uint32_t(x / 3) * 73856093u ^ uint32_t(y / 3) * 19349663u ^ uint32_t(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return uint8_t(h);
}

// The scene seen with its content moved by (mx, my): pixel (x, y) shows the
// scene at (x - mx, y - my).
void Shoot(CQuorinImage8& photo, int w, int h, int mx, int my)
{
    photo.Create(unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - mx + 1000, sy = y - my + 1000;
            photo.GetRow(unsigned(y))[x] = CPixel8{SceneAt(sx, sy, 0), SceneAt(sx, sy, 1), SceneAt(sx, sy, 2), 255};
        }
}

void Fill(CQuorinImage8& image, int w, int h, CPixel8 colour)
{
    image.Create(unsigned(w), unsigned(h));
    for (unsigned i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = colour;
}

bool Pair(CStereoPair& pair, int w, int h, int mx, int my)
{
    CQuorinImage8 a, b;
    Shoot(a, w, h, 0, 0);
    Shoot(b, w, h, mx, my);
    return pair.SetPhotos(a, b);
}

}  // namespace

TEST(StereoPairTest, BlockAndReachBySize)
{
    struct Case {
        int w, h, half, reach;
    } cases[] = {{799, 40, 4, 49}, {800, 40, 4, 50}, {40, 1000, 5, 62}, {4000, 40, 20, 250}};
    for (const Case& c : cases) {
        CStereoPair pair;
        CQuorinImage8 a, b;
        Fill(a, c.w, c.h, CPixel8{9, 9, 9, 255});
        Fill(b, c.w, c.h, CPixel8{9, 9, 9, 255});
        ASSERT_TRUE(pair.SetPhotos(a, b)) << c.w;
        EXPECT_EQ(pair.HalfBlock(), c.half) << c.w;
        EXPECT_EQ(pair.Reach(), c.reach) << c.w;
        EXPECT_EQ(pair.Block(), wxRect(c.w / 2 - c.half, c.h / 2 - c.half, 2 * c.half, 2 * c.half)) << c.w;
    }
}

TEST(StereoPairTest, RefusesPairsThatCannotAlign)
{
    CQuorinImage8 a, b, empty;
    Fill(a, 100, 80, CPixel8{});
    Fill(b, 100, 81, CPixel8{});
    CStereoPair pair;
    EXPECT_FALSE(pair.SetPhotos(a, b));
    EXPECT_FALSE(pair.SetPhotos(a, empty));
    CQuorinImage8 tiny1, tiny2;
    Fill(tiny1, 7, 20, CPixel8{});
    Fill(tiny2, 7, 20, CPixel8{});
    EXPECT_FALSE(pair.SetPhotos(tiny1, tiny2)) << "narrower than the 8-pixel block";
    EXPECT_EQ(pair.Left(), nullptr);
}

TEST(StereoPairTest, FindsAKnownShift)
{
    struct Case {
        int mx, my;
    } cases[] = {{12, 0}, {-7, 3}, {0, -9}, {0, 0}};
    for (const Case& c : cases) {
        CStereoPair pair;
        ASSERT_TRUE(Pair(pair, 320, 240, c.mx, c.my));
        EXPECT_EQ(pair.ShiftX(), c.mx) << c.mx << "," << c.my;
        EXPECT_EQ(pair.ShiftY(), c.my) << c.mx << "," << c.my;
    }
    CStereoPair pair;
    ASSERT_TRUE(Pair(pair, 320, 240, 12, 0));
    EXPECT_EQ(pair.Overlap(), wxRect(0, 0, 308, 240));
    EXPECT_EQ(pair.RightOverlap(), wxRect(12, 0, 308, 240));
    // Both overlaps show the same content.
    CQuorinImage8 left, right;
    ASSERT_TRUE(pair.CopyOverlap(false, &left));
    ASSERT_TRUE(pair.CopyOverlap(true, &right));
    ASSERT_EQ(left.m_nbyteSize, right.m_nbyteSize);
    EXPECT_EQ(0, std::memcmp(left.GetBuffer(), right.GetBuffer(), left.m_nbyteSize));

    ASSERT_TRUE(Pair(pair, 320, 240, -7, 3));
    EXPECT_EQ(pair.Overlap(), wxRect(7, 0, 313, 237));
    EXPECT_EQ(pair.RightOverlap(), wxRect(0, 3, 313, 237));
}

TEST(StereoPairTest, SwapAndMoveBlock)
{
    CStereoPair pair;
    ASSERT_TRUE(Pair(pair, 320, 240, 12, -4));
    const CQuorinImage8* first = pair.Left();
    pair.Swap();
    EXPECT_NE(pair.Left(), first);
    EXPECT_EQ(pair.Right(), first);
    EXPECT_EQ(pair.ShiftX(), -12);
    EXPECT_EQ(pair.ShiftY(), 4);
    pair.Swap();
    EXPECT_EQ(pair.Left(), first);
    EXPECT_EQ(pair.ShiftX(), 12);
    EXPECT_EQ(pair.ShiftY(), -4);

    // The block is held inside the left picture and the shift found again.
    struct Case {
        int x, y;
        wxPoint corner;
    } cases[] = {{-50, 10000, {0, 232}}, {400, -3, {312, 0}}, {100, 60, {100, 60}}};
    for (const Case& c : cases) {
        pair.MoveBlock(c.x, c.y);
        EXPECT_EQ(pair.Block().GetTopLeft(), c.corner) << c.x << "," << c.y;
        EXPECT_EQ(pair.Block().GetSize(), wxSize(8, 8));
    }
    pair.MoveBlock(100, 60);
    EXPECT_EQ(pair.ShiftX(), 12);
    EXPECT_EQ(pair.ShiftY(), -4);
}

TEST(StereoPairTest, SameShiftForAnyNumberOfHelpers)
{
    // A flat pair: every candidate costs the same, so the first one must win
    // however the rows are split.
    std::vector<wxPoint> shifts;
    for (int helpers : {0, 1, 8}) {
        ScopedHelperCount count(helpers);
        CStereoPair pair;
        CQuorinImage8 a, b;
        Fill(a, 900, 700, CPixel8{50, 60, 70, 255});
        Fill(b, 900, 700, CPixel8{50, 60, 70, 255});
        ASSERT_TRUE(pair.SetPhotos(a, b));
        shifts.emplace_back(pair.ShiftX(), pair.ShiftY());
        CStereoPair textured;
        ASSERT_TRUE(Pair(textured, 900, 700, 31, -17));
        shifts.emplace_back(textured.ShiftX(), textured.ShiftY());
    }
    // The first candidate lies a reach (900 / 16 = 56) up and left of the block.
    EXPECT_EQ(shifts[0], wxPoint(-56, -56));
    EXPECT_EQ(shifts[1], wxPoint(31, -17));
    for (size_t i = 2; i < shifts.size(); ++i)
        EXPECT_EQ(shifts[i], shifts[i % 2]) << i;
}

TEST(StereoPairTest, Views)
{
    CStereoPair pair;
    CQuorinImage8 a, b;
    Fill(a, 200, 100, CPixel8{10, 100, 200, 255});
    Fill(b, 200, 100, CPixel8{250, 20, 0, 255});
    ASSERT_TRUE(pair.SetPhotos(a, b));
    // Every candidate costs the same: the first one, a reach (12) up and left.
    ASSERT_EQ(pair.Overlap(), wxRect(12, 12, 188, 88));

    CQuorinImage8 view;
    ASSERT_TRUE(pair.MakeRedBlue(50, 25, &view));
    ASSERT_EQ(view.m_nWidth, 50u);
    const CPixel8 p = view.GetRow(10)[20];
    EXPECT_EQ(p.r, 200);  // the left red
    EXPECT_EQ(p.g, 30);   // (7 * 20 + 100) / 8
    EXPECT_EQ(p.b, 250);  // the right blue
    EXPECT_EQ(p.a, 255);

    ASSERT_TRUE(pair.MakeSideBySide(81, 20, &view));
    EXPECT_EQ(view.GetRow(5)[39].r, 200);
    EXPECT_EQ(view.GetRow(5)[40].r, 0);
    EXPECT_EQ(view.GetRow(5)[40].b, 250);
    EXPECT_EQ(view.GetRow(5)[80].b, 0) << "the odd column stays black";
}

TEST(StereoPairTest, FitView)
{
    CStereoPair pair;
    ASSERT_TRUE(Pair(pair, 400, 300, 12, 0));  // overlap 388 x 300
    struct Case {
        wxSize area;
        bool side;
        wxSize fit;
    } cases[] = {
        {{400, 400}, false, {400, 309}},  // 300 * 400 / 388
        {{400, 200}, false, {258, 200}},  // 388 * 200 / 300
        {{400, 400}, true, {400, 154}},   // 300 * 400 / 776
        {{900, 200}, true, {517, 200}},   // 776 * 200 / 300
    };
    for (const Case& c : cases)
        EXPECT_EQ(pair.FitView(c.area, c.side), c.fit) << c.area.x << "x" << c.area.y << " " << c.side;
}
