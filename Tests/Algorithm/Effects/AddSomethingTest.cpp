/*
 * Runs the ageing filter on flat or random images, mostly with one effect at a time, so that a
 * changed pixel can be traced to that effect. Flat input serves where exact values or the
 * direction of a change are checked, random input where whole images are compared. Grain and
 * scratches depend on random draws, so runs that must agree call SetSeed first. Age() hands the
 * record to RunFilter, and the values the filter settled on can be read from m_param afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "AddSomething.h"
#include "ColorSpace.h"
#include "FilterFixture.h"

namespace {

// The record is taken by value, so whatever a run does to it stays out of the caller's copy, which
// several tests use again for the next run.
bool Age(CAddSomething& age, CQuorinImage16& src, CQuorinImage16& dst, AGEING_PARAM param)
{
    return RunFilter(age, src, dst, &param);
}

TEST(AddSomethingTest, NothingToDoGivesAnExactCopy)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 33, 21, 2);
    AGEING_PARAM param;
    // A centre alone asks for no work. It only places the dark corners, and their amount is left
    // at its default here.
    param.nCenterX = param.nCenterY = 50;
    CAddSomething age;
    ASSERT_TRUE(Age(age, src, dst, param));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(AddSomethingTest, FadingMovesTowardTheTint)
{
    struct Case {
        uint8_t film;
        int fading;
        uint16_t in;
        CPixel16 out;  // blue, green, red, alpha
    };
    // At full fading black is lifted and white lowered, each to a fixed colour that depends on
    // bFilm. At 50 the result lies halfway: black with a full-fade blue of 4000 gives 2000. Alpha
    // stays at 9.
    const Case cases[] = {
        {0, 100, 0, {4000, 6000, 8000, 9}},
        {0, 100, 65535, {58000, 59000, 60000, 9}},
        {0, 50, 0, {2000, 3000, 4000, 9}},
        {1, 100, 0, {500, 5000, 6000, 9}},
        {1, 100, 65535, {47000, 50000, 60000, 9}},
    };
    ScopedHelpers helpers(1);
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        FillFlat(src, 4, 3, {c.in, c.in, c.in, 9});
        AGEING_PARAM param;
        param.bFilm = c.film;
        param.nFading = c.fading;
        CAddSomething age;
        ASSERT_TRUE(Age(age, src, dst, param));
        const CPixel16 p = dst.GetRow(1)[2];
        EXPECT_EQ(p.b, c.out.b) << int(c.film) << " " << c.fading << " " << c.in;
        EXPECT_EQ(p.g, c.out.g) << int(c.film) << " " << c.fading << " " << c.in;
        EXPECT_EQ(p.r, c.out.r) << int(c.film) << " " << c.fading << " " << c.in;
        EXPECT_EQ(p.a, 9);
    }
}

TEST(AddSomethingTest, DarkCornersSpareTheMiddleAndNeverTurnBlack)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillFlat(src, 100, 100, {65535, 65535, 65535, 65535});
    AGEING_PARAM param;
    param.nDarkCorner = 60;
    param.nCenterX = param.nCenterY = 50;
    CAddSomething age;
    ASSERT_TRUE(Age(age, src, dst, param));
    // Within 0.2 x 100 pixels of (50, 50) nothing changes.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (std::hypot(x - 50, y - 50) <= 20) {
                ASSERT_EQ(dst.GetRow(unsigned(y))[x].g, 65535) << x << "," << y;
            }
        }
    // Corner (0, 0): r = 70.71 / 40 = 1.768, t = 0.507, k = 129 * 60 / 60;
    // white (code 255) becomes code 255 * 127 >> 8 = 126.
    EXPECT_EQ(dst.GetRow(0)[0].g, g_sRGB[126]);
    EXPECT_EQ(dst.GetRow(0)[0].a, 65535);

    // Centre in a corner, full amount: the far corner is darkened by the cap
    // of 230/256, code 255 * 26 >> 8 = 25, not to black.
    param.nDarkCorner = 100;
    // Moving the centre to (0, 0) makes (99, 99) the farthest pixel, where the darkening is
    // strongest and the cap takes effect.
    param.nCenterX = param.nCenterY = 0;
    ASSERT_TRUE(Age(age, src, dst, param));
    EXPECT_EQ(dst.GetRow(99)[99].r, g_sRGB[25]);
    // The equality above would also hold if the table entry were 0, so this line is what proves
    // that the corner is not black.
    EXPECT_GT(g_sRGB[25], 0);
}

TEST(AddSomethingTest, GrainIsAlikeInAllChannelsAndBounded)
{
    CQuorinImage16 src;
    // A grey of 30000 leaves room for offsets of 4000 both ways (26000 to 34000), so no limit at 0
    // or 65535 can distort the offsets measured below.
    FillFlat(src, 400, 300, {30000, 30000, 30000, 65535});
    AGEING_PARAM param;
    param.nNoise = 50;
    CQuorinImage16 first;
    ExpectSameForHelpers(
        {0, 1, 8},
        [&](CQuorinImage16& out) {
            CAddSomething age;
            // Each run gets a new filter with the same seed. The grain must then depend on the
            // seed and the pixel, not on how the work is split among helpers.
            age.SetSeed(77);
            return Age(age, src, out, param);
        },
        first);
    // Offsets up to 80 k = 4,000, the same in red, green and blue; most
    // pixels near 0 (the offset grows with the square of the draw), and about
    // as many brighter as darker (draws modulo 8,000 favour the low, dark
    // end a little).
    int64_t sum = 0;
    int small = 0;
    for (uint32_t i = 0; i < first.m_nTotalPixel; ++i) {
        const CPixel16 p = first.GetBuffer()[i];
        const int offset = int(p.g) - 30000;
        ASSERT_LE(std::abs(offset), 4000);
        ASSERT_EQ(p.b, p.g);
        ASSERT_EQ(p.r, p.g);
        sum += offset;
        // Offsets grow with the square of the draw, so 1000, a quarter of the maximum, is reached
        // at half the largest draw. With evenly spread draws about half of the pixels count here;
        // the check below asks for only a third.
        small += std::abs(offset) < 1000;
    }
    // The mean may be off zero by up to 150, which leaves room for the slight lean to the dark
    // side and for chance.
    EXPECT_LT(std::abs(double(sum) / first.m_nTotalPixel), 150.0);
    EXPECT_GT(small, int(first.m_nTotalPixel / 3));

    // Without a fixed seed two runs differ.
    ScopedHelpers helpers(1);
    CQuorinImage16 a, b;
    // One object is used for both runs and SetSeed is not called, so the second run must not
    // repeat the grain of the first.
    CAddSomething age;
    ASSERT_TRUE(Age(age, src, a, param));
    ASSERT_TRUE(Age(age, src, b, param));
    EXPECT_FALSE(SameBytes(a, b));
}

TEST(AddSomethingTest, FilmScratchesAreDarkVerticalLines)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillFlat(src, 300, 200, {40000, 40000, 40000, 65535});
    AGEING_PARAM param;
    param.bFilm = 1;
    param.nScratch = 100;  // 100 / 10 + 60,000 * 100 / 10^7 = 10 scratches
    CAddSomething age;
    age.SetSeed(3);
    ASSERT_TRUE(Age(age, src, dst, param));
    // A set counts a column once, however many of its pixels are dark. Scratches that overlap
    // therefore lower the count, and 10 scratches * 2 columns = 20 is an upper bound, not an exact
    // number.
    std::set<int> columns;
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 300; ++x) {
            const uint16_t v = dst.GetRow(y)[x].g;
            ASSERT_LE(v, 40000);
            if (v < 40000)
                columns.insert(int(x));
        }
    EXPECT_FALSE(columns.empty());
    EXPECT_LE(columns.size(), 20u) << "each scratch covers two neighbouring columns";
}

TEST(AddSomethingTest, PhotoScratchesBrightenAndNeedRoom)
{
    ScopedHelpers helpers(1);
    AGEING_PARAM param;
    param.nScratch = 100;
    CAddSomething age;
    age.SetSeed(4);
    // Width plus height below 30: no scratch length, nothing drawn.
    CQuorinImage16 tiny, tinyOut;
    // Here width plus height is 20. Random content makes a single stray stroke visible in the byte
    // comparison.
    FillRandom(tiny, 10, 10, 6);
    ASSERT_TRUE(Age(age, tiny, tinyOut, param));
    EXPECT_TRUE(SameBytes(tiny, tinyOut));

    CQuorinImage16 src, dst;
    FillFlat(src, 300, 200, {20000, 20000, 20000, 65535});
    ASSERT_TRUE(Age(age, src, dst, param));
    // Two things are checked: no pixel is darker than the flat 20000, and at least one is
    // brighter. Where the scratches fall is left open.
    int changed = 0;
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
        ASSERT_GE(dst.GetBuffer()[i].g, 20000);
        changed += dst.GetBuffer()[i].g != 20000;
    }
    EXPECT_GT(changed, 0);
}

TEST(AddSomethingTest, WholeRunIsTheSameForAnyHelperCount)
{
    CQuorinImage16 src;
    FillRandom(src, 700, 500, 10);
    AGEING_PARAM param;
    // Grain, fading, scratches and dark corners are switched on together, so the order in which
    // they follow each other must not depend on the helpers either.
    param.nNoise = 30;
    param.nFading = 40;
    param.nScratch = 70;
    param.nDarkCorner = 80;
    param.nCenterX = 30;
    param.nCenterY = 60;
    for (uint8_t film : {0, 1}) {
        param.bFilm = film;
        CQuorinImage16 first;
        ExpectSameForHelpers(
            {1, 8},
            [&](CQuorinImage16& out) {
                CAddSomething age;
                // Without a fixed seed two runs draw different grain, and the comparison between
                // helper counts would fail.
                age.SetSeed(1234);
                return Age(age, src, out, param);
            },
            first);
    }
}

TEST(AddSomethingTest, RecordFieldsAreClamped)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 8, 8, 1);
    AGEING_PARAM param;
    // The values lie outside 0 to 100 on both sides, some far off and some by just one (101 and
    // -1), and each must land on the nearer limit.
    param.nNoise = 5000;
    param.nFading = -3;
    param.nCenterX = 101;
    param.nCenterY = -1;
    CAddSomething age;
    ASSERT_TRUE(Age(age, src, dst, param));
    EXPECT_EQ(age.m_param.nNoise, 100);
    EXPECT_EQ(age.m_param.nFading, 0);
    EXPECT_EQ(age.m_param.nCenterX, 100);
    EXPECT_EQ(age.m_param.nCenterY, 0);
}

}  // namespace
