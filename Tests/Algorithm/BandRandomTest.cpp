#include "BandRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Draw(CBandRandom rng, int n)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(rng.Next());
    return v;
}

TEST(BandRandomTest, RowGeneratorsAreReproducibleAndIndependentOfOrder)
{
    // A row's numbers depend only on the run seed and the row, not on which
    // rows were drawn before: the property that keeps bands split-independent.
    auto row7 = Draw(CBandRandom::ForRow(42, 7), 16);
    Draw(CBandRandom::ForRow(42, 3), 100);
    EXPECT_EQ(row7, Draw(CBandRandom::ForRow(42, 7), 16));
    EXPECT_NE(row7, Draw(CBandRandom::ForRow(42, 8), 16));
    EXPECT_NE(row7, Draw(CBandRandom::ForRow(43, 7), 16));
}

TEST(BandRandomTest, ValuesCoverTheRangeEvenly)
{
    CBandRandom rng(1);
    std::vector<int> buckets(8, 0);
    uint32_t top = 0;
    const int n = 80000;
    for (int i = 0; i < n; ++i) {
        uint32_t v = rng.Next();
        ASSERT_LE(v, CBandRandom::kMax);
        top = std::max(top, v);
        ++buckets[v * 8 / (CBandRandom::kMax + 1)];
    }
    EXPECT_EQ(top, CBandRandom::kMax);
    for (int b : buckets)
        EXPECT_NEAR(b, n / 8, n / 80);  // within 10% of even
    EXPECT_EQ(rng.NextBelow(0), 0);
    EXPECT_EQ(rng.NextBelow(1), 0);
}

TEST(BandRandomTest, WideRangesReachTheirTopHalf)
{
    // A range wider than one draw (the columns of a 20,000-pixel photo taken
    // three times) still reaches values beyond 32,767, evenly.
    CBandRandom rng(5);
    const int n = 60000;
    int high = 0, top = 0;
    for (int i = 0; i < 20000; ++i) {
        const int v = rng.NextBelow(n);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, n);
        high += v >= n / 2;
        top = std::max(top, v);
    }
    EXPECT_NEAR(high, 10000, 500);
    EXPECT_GT(top, 59000);
    EXPECT_NE(CBandRandom::NewRunSeed(), CBandRandom::NewRunSeed());
}

}  // namespace

TEST(BandRandomTest, RunSeedsAreNewUnlessFixed)
{
    CRunSeed seed;
    EXPECT_NE(seed.Take(), seed.Take());
    seed.Fix(99);
    EXPECT_EQ(seed.Take(), 99u);
    EXPECT_EQ(seed.Take(), 99u);
}
