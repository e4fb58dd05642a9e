#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "RunRandom.h"

namespace {

std::vector<uint32_t> Draw(uint64_t seed, uint64_t stream, int n)
{
    CRunRandom random(seed, stream);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.Next());
    return out;
}

} // namespace

TEST(RunRandom, StreamsRepeatAndDifferFromEachOther)
{
    EXPECT_EQ(Draw(7, 3, 100), Draw(7, 3, 100)) << "the same seed and stream give the same numbers";
    EXPECT_NE(Draw(7, 3, 100), Draw(7, 4, 100)) << "neighbouring bands";
    EXPECT_NE(Draw(7, 3, 100), Draw(8, 3, 100)) << "another run";
    // Bands far apart or below zero (rows above an image) are streams too.
    EXPECT_NE(Draw(7, uint64_t(-1), 100), Draw(7, 0, 100));

    // Numbers fill 31 bits evenly enough for jitter and grain.
    const std::vector<uint32_t> many = Draw(1, 0, 16000);
    int counts[16] = {};
    for (uint32_t v : many) {
        ASSERT_LT(v, 1u << 31);
        ++counts[v % 16];
    }
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 150);
    EXPECT_GT(std::set<uint32_t>(many.begin(), many.end()).size(), 15990u);
}
