#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ResizeFixture.h"
#include "Channel16.h"
#include "Channel8.h"
#include "X3Enlarge.h"

namespace {

void Grey(CQuorinImage16& img, unsigned w, unsigned h, const std::function<int(int, int)>& value)
{
    FillGrey(img, w, h, value, 65535);
}

// Only the core stages: no peaks, no finishing.
void CoreOnly(CX3Enlarge& e)
{
    e.m_param.nTexture = 0;
    e.m_param.nDeblur = 0;
    e.m_param.bPeak = 0;
    e.m_param.bLine = 0;
    e.m_param.bSmooth = 0;
}

int Code(const CX3Enlarge& e, int x, int y)
{
    return e.GetDirMap().GetRow(unsigned(y))[x] & CX3Enlarge::kDirMask;
}

class X3EnlargeTest : public testing::Test {
protected:
    ScopedHelpers m_helpers{2};
};

} // namespace

TEST_F(X3EnlargeTest, SimpleBlocksLeanTowardsTheNeighbours)
{
    CChannel16 s, big;
    ASSERT_TRUE(s.Create(3, 3));
    // UL U UR / L p R / DL D DR
    const uint16_t v[9] = {900, 1800, 2700, 3600, 9000, 4500, 5400, 6300, 7200};
    std::copy(v, v + 9, s.GetBuffer());
    ASSERT_TRUE(CX3Enlarge::SimpleEnlarge3X(&s, &big));
    ASSERT_EQ(big.m_nWidth, 9u);
    const int expected[3][3] = {{(900 + 2 * 1800 + 2 * 3600 + 36000) / 9, (1800 + 18000) / 3,
                                 (2700 + 2 * 1800 + 2 * 4500 + 36000) / 9},
                                {(3600 + 18000) / 3, 9000, (4500 + 18000) / 3},
                                {(5400 + 2 * 6300 + 2 * 3600 + 36000) / 9, (6300 + 18000) / 3,
                                 (7200 + 2 * 6300 + 2 * 4500 + 36000) / 9}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(big.GetRow(unsigned(3 + j))[3 + i], expected[j][i]) << i << "," << j;
    // Border pixels give nine copies.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(big.GetRow(unsigned(j))[6 + i], 2700);
}

TEST_F(X3EnlargeTest, ConstantAndTinyImages)
{
    CQuorinImage16 src, dst;
    Grey(src, 12, 9, [](int, int) { return 31000; });
    CX3Enlarge core;
    CoreOnly(core);
    ASSERT_TRUE(core.FracalX3Enlarge(&src, &dst));
    ASSERT_EQ(dst.m_nWidth, 36u);
    ASSERT_EQ(dst.m_nHeight, 27u);
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
        ASSERT_EQ(dst.GetBuffer()[i].g, 31000) << i;

    // With every finishing stage but the grain a constant image stays constant.
    CX3Enlarge finished;
    finished.m_param.nTexture = 0;
    finished.m_param.bSmooth = 1;
    ASSERT_TRUE(finished.FracalX3Enlarge(&src, &dst));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
        ASSERT_EQ(dst.GetBuffer()[i].g, dst.GetBuffer()[0].g) << i;

    // Up to 2 x 2 there are no inner pixels: nine copies of each pixel.
    for (auto [w, h] : std::vector<std::pair<unsigned, unsigned>>{{1, 1}, {2, 1}, {2, 2}, {1, 3}}) {
        FillRandom(src, w, h, w * 10 + h);
        ASSERT_TRUE(core.FracalX3Enlarge(&src, &dst));
        for (unsigned y = 0; y < 3 * h; ++y)
            for (unsigned x = 0; x < 3 * w; ++x) {
                const CPixel16 a = dst.GetRow(y)[x], b = src.GetRow(y / 3)[x / 3];
                ASSERT_TRUE(a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a) << w << "x" << h;
            }
    }
}

TEST_F(X3EnlargeTest, DirectionCodesOfThinLines)
{
    // A one-pixel dark line through (6, 6) on a light ground; the pixel on it
    // gets the code of the line's direction.
    const std::vector<std::pair<int, std::function<bool(int, int)>>> lines = {
        {0, [](int, int y) { return y == 6; }},
        {8, [](int x, int) { return x == 6; }},
        {4, [](int x, int y) { return x + y == 12; }},   // rising to the right
        {12, [](int x, int y) { return x == y; }},       // falling to the right
    };
    for (const auto& [code, on] : lines) {
        CQuorinImage16 src;
        Grey(src, 13, 13, [&](int x, int y) { return on(x, y) ? 4000 : 50000; });
        CX3Enlarge e;
        ASSERT_TRUE(e.CreateDirMap(&src));
        EXPECT_EQ(Code(e, 6, 6), code);
    }
}

TEST_F(X3EnlargeTest, JunctionClasses)
{
    // value(x, y) -> class and whether the falling diagonal is smoother, at
    // the junction of (5, 5).
    struct CASE {
        std::function<int(int, int)> value;
        int cls;
        bool falling;
    };
    const std::vector<CASE> cases = {
        {[](int x, int) { return x <= 5 ? 5000 : 60000; }, CX3Enlarge::kVertical, false},
        {[](int, int y) { return y <= 5 ? 5000 : 60000; }, CX3Enlarge::kHorizontal, false},
        {[](int x, int y) { return x + y <= 10 ? 5000 : 60000; }, CX3Enlarge::kRising, false},
        {[](int x, int y) { return x - y <= 0 ? 5000 : 60000; }, CX3Enlarge::kFalling, true},
    };
    for (const CASE& c : cases) {
        CQuorinImage16 src;
        Grey(src, 12, 12, c.value);
        CX3Enlarge e;
        ASSERT_TRUE(e.CreateDirMap(&src));
        const uint16_t d = e.GetDirMap().GetRow(5)[5];
        EXPECT_TRUE(d & CX3Enlarge::kJunctionSet);
        EXPECT_EQ((d >> CX3Enlarge::kClassShift) & 3, c.cls);
        EXPECT_EQ((d & CX3Enlarge::kFallingSmoother) != 0, c.falling);
    }
}

TEST_F(X3EnlargeTest, PeakStrength)
{
    // The centre of a 3 x 3 grey neighbourhood (row by row) -> strength.
    // A saddle: left and right 1000 above, top and bottom 1000 below, the
    // diagonals level: sqrt(1000 * 1000) twice = 2000, range 2000 -> 8.
    struct CASE {
        int v[9];
        int strength;
    };
    const std::vector<CASE> cases = {
        {{0, 0, 0, 0, 10000, 0, 0, 0, 0}, 15},     // a dot: 8 * 4 * 10000 / 10000 = 32 -> 15
        {{0, 0, 0, 0, 500, 0, 0, 0, 0}, 0},        // range 500: not a peak
        {{0, 0, 0, 0, 501, 0, 0, 0, 0}, 15},
        {{1000, 0, 1000, 2000, 1000, 2000, 1000, 0, 1000}, 8},
        {{0, 1000, 2000, 0, 1000, 2000, 0, 1000, 2000}, 0},  // a ramp
    };
    for (const CASE& c : cases) {
        CQuorinImage16 src;
        Grey(src, 5, 5, [&](int x, int y) {
            return (x >= 1 && x <= 3 && y >= 1 && y <= 3) ? 20000 + c.v[(y - 1) * 3 + (x - 1)] : 20000;
        });
        CX3Enlarge e;
        ASSERT_TRUE(e.CreateDirMap(&src));
        EXPECT_EQ(e.GetDirMap().GetRow(2)[2] >> CX3Enlarge::kPeakShift, c.strength) << c.v[4];
    }
}

TEST_F(X3EnlargeTest, BordersOfTheMapAndOfTheSmoothing)
{
    CQuorinImage16 src;
    FillRandom(src, 14, 11, 3);
    CX3Enlarge e;
    CoreOnly(e);
    ASSERT_TRUE(e.CreateDirMap(&src));
    const CChannel16& map = e.GetDirMap();
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 14; ++x) {
            if (x < 2 || y < 2 || x > 11 || y > 8) {
                EXPECT_EQ(Code(e, x, y), 0) << x << "," << y;
            }
            if (x == 0 || y == 0 || x == 13 || y == 10) {
                EXPECT_EQ(map.GetRow(unsigned(y))[x], 0) << x << "," << y;
            }
        }

    // The four outermost rows and columns of a plane are not smoothed along
    // the directions: there the result is the coarse interpolation.
    CChannel16 plane, work, coarse, full;
    ASSERT_TRUE(plane.DuplicateFrom(&src, 1));
    ASSERT_TRUE(work.DuplicateFrom(&plane));
    ASSERT_TRUE(CX3Enlarge::SimpleEnlarge3X(&plane, &coarse));
    ASSERT_TRUE(e.CoarseInterpolate(&work, &coarse));
    ASSERT_TRUE(e.FracalX3Enlarge(&plane, &full));
    int smoothedInside = 0;
    for (int Y = 0; Y < 33; ++Y)
        for (int X = 0; X < 42; ++X) {
            const bool outer = X < 4 || Y < 4 || X >= 38 || Y >= 29;
            if (outer)
                ASSERT_EQ(full.GetRow(unsigned(Y))[X], coarse.GetRow(unsigned(Y))[X]) << X << "," << Y;
            else
                smoothedInside += full.GetRow(unsigned(Y))[X] != coarse.GetRow(unsigned(Y))[X];
        }
    EXPECT_GT(smoothedInside, 100);
}

TEST_F(X3EnlargeTest, HorizontalEdgeStaysStraightAndSharp)
{
    CQuorinImage16 src, dst;
    Grey(src, 16, 12, [](int, int y) { return y < 6 ? 8000 : 52000; });
    CX3Enlarge e;
    CoreOnly(e);
    ASSERT_TRUE(e.FracalX3Enlarge(&src, &dst));
    for (int y = 2; y <= 9; ++y)
        for (int x = 2; x <= 13; ++x)
            EXPECT_EQ(Code(e, x, y), 0);
    // Away from the sides (plain blocks there) every row is one value
    // (straight), and only the two enlarged rows that meet at the edge (17
    // and 18) lie between dark and light (sharp).
    for (unsigned Y = 0; Y < 36; ++Y) {
        const uint16_t first = dst.GetRow(Y)[12].g;
        for (unsigned X = 13; X < 36; ++X)
            ASSERT_EQ(dst.GetRow(Y)[X].g, first) << X << "," << Y;
        if (Y < 17)
            EXPECT_EQ(first, 8000) << Y;
        else if (Y > 18)
            EXPECT_EQ(first, 52000) << Y;
        else
            EXPECT_TRUE(Y == 17 ? first < 10000 : first > 50000) << Y;
    }
}

TEST_F(X3EnlargeTest, AlphaIsEnlargedPlainly)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 20, 15, 8);
    CX3Enlarge e;  // every default stage, grain and deblurring included
    ASSERT_TRUE(e.FracalX3Enlarge(&src, &dst));
    CChannel16 alpha, big;
    ASSERT_TRUE(alpha.DuplicateFrom(&src, 3));
    ASSERT_TRUE(CX3Enlarge::SimpleEnlarge3X(&alpha, &big));
    for (uint32_t i = 0; i < big.m_nTotalPixel; ++i)
        ASSERT_EQ(dst.GetBuffer()[i].a, big.GetBuffer()[i]) << i;

    Grey(src, 20, 15, [](int x, int y) { return (x * 977 + y * 3331) % 65536; });
    ASSERT_TRUE(e.FracalX3Enlarge(&src, &dst));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
        ASSERT_EQ(dst.GetBuffer()[i].a, 65535);
}

TEST_F(X3EnlargeTest, PredictedPeakMovesAwayFromItsSurroundings)
{
    // A dot of 10000 over 0 has strength 15: the block centre becomes
    // (85 * 10000 + 15 * 30000) / 100 = 13000.
    CQuorinImage16 src;
    Grey(src, 7, 7, [](int x, int y) { return x == 3 && y == 3 ? 10000 : 0; });
    CX3Enlarge e;
    ASSERT_TRUE(e.CreateDirMap(&src));
    CChannel16 plane, big;
    ASSERT_TRUE(plane.DuplicateFrom(&src, 0));
    ASSERT_TRUE(CX3Enlarge::SimpleEnlarge3X(&plane, &big));
    e.PredictLocalPeak(&plane, &big);
    EXPECT_EQ(big.GetRow(10)[10], 13000);
}

TEST_F(X3EnlargeTest, FinishingStagesOffChangeNothing)
{
    CQuorinImage16 src, whole;
    FillRandom(src, 17, 13, 21);
    // All flags 0, both strengths 0: the image is its planes, enlarged one
    // by one.
    CX3Enlarge e;
    CoreOnly(e);
    ASSERT_TRUE(e.FracalX3Enlarge(&src, &whole));
    CChannel16 plane, big;
    for (int c = 0; c < 4; ++c) {
        ASSERT_TRUE(plane.DuplicateFrom(&src, c));
        ASSERT_TRUE(c < 3 ? e.FracalX3Enlarge(&plane, &big) : CX3Enlarge::SimpleEnlarge3X(&plane, &big));
        for (uint32_t i = 0; i < big.m_nTotalPixel; ++i)
            ASSERT_EQ(reinterpret_cast<const uint16_t*>(whole.GetBuffer() + i)[c], big.GetBuffer()[i]) << c;
    }
}

TEST_F(X3EnlargeTest, PeakTreatmentAtFullStrength)
{
    // Source: a strength-15 dot at (3, 3). Enlarged image: 0 but for 1600 at
    // the dot's block centre. The eight outer pixels of the block become
    // their smoothed values: 2 * 1600 / 16 = 200 beside the centre, 1600 / 16
    // = 100 on the diagonals; the centre keeps its value.
    CQuorinImage16 src, big;
    Grey(src, 7, 7, [](int x, int y) { return x == 3 && y == 3 ? 10000 : 0; });
    CX3Enlarge e;
    ASSERT_TRUE(e.CreateDirMap(&src));
    ASSERT_TRUE(big.Create(21, 21));
    std::fill(big.GetBuffer(), big.GetBuffer() + big.m_nTotalPixel, CPixel16{0, 0, 0, 777});
    big.GetRow(10)[10] = {1600, 1600, 1600, 777};
    ASSERT_TRUE(e.ProcessPeakPixel(&big));
    const int expected[3][3] = {{100, 200, 100}, {200, 1600, 200}, {100, 200, 100}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const CPixel16 p = big.GetRow(unsigned(9 + j))[9 + i];
            EXPECT_EQ(p.r, expected[j][i]);
            EXPECT_EQ(p.a, 777);
        }
}

TEST_F(X3EnlargeTest, LineThinning)
{
    // A flat gray plane has a flat window everywhere: 128, and nothing moves.
    CChannel8 gray, map;
    ASSERT_TRUE(gray.Create(20, 20));
    std::fill(gray.GetBuffer(), gray.GetBuffer() + gray.m_nbyteSize, uint8_t(90));
    ASSERT_TRUE(CX3Enlarge::BuildCenterMap(&gray, &map));
    for (uint32_t i = 0; i < map.m_nbyteSize; ++i)
        ASSERT_EQ(map.GetBuffer()[i], 128);

    CX3Enlarge e;
    CQuorinImage16 src, big, before;
    Grey(src, 20, 20, [](int, int) { return 20000; });
    FillRandom(big, 60, 60, 5);
    before.DuplicateFrom(&big);
    ASSERT_TRUE(e.ShrinkLine(&src, &big));
    EXPECT_TRUE(SameBytes(before, big));

    // A bright line is narrowed (its block pixels darken), a dark one too
    // (they lighten).
    for (bool bright : {true, false}) {
        Grey(src, 20, 20, [&](int x, int) { return x == 10 ? (bright ? 50000 : 2000) : (bright ? 2000 : 50000); });
        CX3Enlarge core;
        CoreOnly(core);
        ASSERT_TRUE(core.FracalX3Enlarge(&src, &big));
        before.DuplicateFrom(&big);
        ASSERT_TRUE(core.ShrinkLine(&src, &big));
        int moved = 0;
        for (unsigned Y = 15; Y < 45; ++Y)
            for (unsigned X = 29; X <= 31; ++X) {
                const int b = before.GetRow(Y)[X].g, a = big.GetRow(Y)[X].g;
                ASSERT_TRUE(bright ? a <= b : a >= b) << X << "," << Y;
                moved += a != b;
            }
        EXPECT_GT(moved, 30) << (bright ? "bright" : "dark");
    }
}

TEST_F(X3EnlargeTest, GrainIsSmallSeededAndLeavesAlpha)
{
    CX3Enlarge e;
    e.m_param.nTexture = 32;
    CChannel16 a, b;
    ASSERT_TRUE(a.Create(99, 60));
    ASSERT_TRUE(b.Create(99, 60));
    ASSERT_TRUE(e.CreateNoisePlane(&a));
    int largest = 0, small = 0, up = 0;
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i) {
        const int d = a.GetBuffer()[i] - 32768;
        largest = std::max(largest, std::abs(d));
        small += std::abs(d) <= 110;
        up += d > 0;
    }
    // Magnitude 31 gives trunc(31 * 32 * 10 / 30) = 330.
    EXPECT_LE(largest, 330);
    EXPECT_GT(largest, 250);
    EXPECT_GT(small, int(a.m_nTotalPixel) / 2) << "small grains are the common ones";
    EXPECT_NEAR(up, int(a.m_nTotalPixel) / 2, int(a.m_nTotalPixel) / 20);
    ASSERT_TRUE(e.CreateNoisePlane(&b));
    EXPECT_TRUE(std::equal(a.GetBuffer(), a.GetBuffer() + a.m_nTotalPixel, b.GetBuffer())) << "same rows";
    // A plane that starts 30 rows further down repeats the grain of those rows.
    e.m_nGrainRow = 30;
    ASSERT_TRUE(e.CreateNoisePlane(&b));
    EXPECT_TRUE(std::equal(a.GetRow(30), a.GetRow(30) + 30 * 99, b.GetBuffer())) << "rows carry their grain";
    EXPECT_FALSE(std::equal(a.GetBuffer(), a.GetBuffer() + 30 * 99, b.GetBuffer()));

    CQuorinImage16 src, img, before;
    FillRandom(src, 33, 20, 12);
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        CPixel16& p = src.GetBuffer()[i];
        p = {uint16_t(20000 + p.b / 4), uint16_t(20000 + p.g / 4), uint16_t(20000 + p.r / 4), p.a};
    }
    ASSERT_TRUE(img.DuplicateFrom(&src));
    before.DuplicateFrom(&src);
    ASSERT_TRUE(e.AddFakeTexture(&src, &img));
    before.ToYUV();
    CQuorinImage16 after;
    after.DuplicateFrom(&img);
    after.ToYUV();
    for (uint32_t i = 0; i < img.m_nTotalPixel; ++i) {
        ASSERT_EQ(img.GetBuffer()[i].a, src.GetBuffer()[i].a);
        // The conversion there and back adds a unit or two.
        ASSERT_LE(std::abs(after.GetBuffer()[i].r - before.GetBuffer()[i].r), 333) << i;
    }
}
