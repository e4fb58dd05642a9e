#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "HelpJob.h"
#include "HelpPool.h"

namespace {

// Sets the pool's helper count for one test and puts the old one back.
class ScopedPoolSize {
public:
    explicit ScopedPoolSize(int n) : m_nPrevious(CHelpPool::Get().GetHelperCount())
    {
        m_nHelpers = CHelpPool::Get().SetHelperCount(n);
    }
    ~ScopedPoolSize() { CHelpPool::Get().SetHelperCount(m_nPrevious); }
    int Helpers() const { return m_nHelpers; }

private:
    const int m_nPrevious;
    int m_nHelpers = 0;
};

// Counts the threads that worked on it and how many parts each took.
class CCountingJob : public CHelpJob {
public:
    explicit CCountingJob(int parts) : m_nParts(parts) {}
    void Work() override
    {
        bool any = false;
        while (m_nNext.fetch_add(1) < m_nParts) {
            any = true;
            ++done;
            // Long enough that helpers woken by the offer get a share.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (any)
            ++workers;
    }
    std::atomic<int> done{0};
    std::atomic<int> workers{0};

private:
    const int m_nParts;
    std::atomic<int> m_nNext{0};
};

} // namespace

TEST(HelpPool, HelperCountIsLimitedToEight)
{
    ScopedPoolSize pool(20);
    EXPECT_EQ(pool.Helpers(), CHelpPool::kMaxHelpers);
    EXPECT_EQ(CHelpPool::Get().GetHelperCount(), 8);
    EXPECT_EQ(CHelpPool::Get().SetHelperCount(-3), 0);
}

TEST(HelpPool, RowBandsCoverEveryRowOnce)
{
    for (int helpers : {0, 1, 8}) {
        ScopedPoolSize pool(helpers);
        for (int rows : {1, 2, 37, 1000}) {
            std::vector<std::atomic<int>> hits(static_cast<size_t>(rows));
            std::atomic<int> calls{0};
            EXPECT_TRUE(CHelpPool::RunRowBands(rows, 1 << 20, [&](int from, int to) {
                ++calls;
                for (int y = from; y < to; ++y)
                    ++hits[size_t(y)];
                return true;
            }));
            for (int y = 0; y < rows; ++y)
                EXPECT_EQ(hits[size_t(y)], 1) << helpers << " helpers, " << rows << " rows, row " << y;
            if (helpers == 0) {
                EXPECT_EQ(calls, 1) << "without helpers the caller takes every row at once";
            }
        }
        // Little work is not shared out.
        std::atomic<int> calls{0};
        EXPECT_TRUE(CHelpPool::RunRowBands(1000, 100, [&](int, int) { return ++calls > 0; }));
        EXPECT_EQ(calls, 1);
        // One failing band fails the pass.
        EXPECT_FALSE(CHelpPool::RunRowBands(1000, 1 << 20, [](int from, int) { return from != 0; }));
    }
}

TEST(HelpPool, HelpersShareAJobAndTheCallerWorksWithoutThem)
{
    {
        ScopedPoolSize pool(0);
        CCountingJob job(50);
        CHelpPool::Get().RunJob(job);
        EXPECT_EQ(job.done, 50);
        EXPECT_EQ(job.workers, 1);
    }
    {
        ScopedPoolSize pool(4);
        ASSERT_EQ(pool.Helpers(), 4);
        CCountingJob job(400);
        CHelpPool::Get().RunJob(job);
        EXPECT_EQ(job.done, 400);
        EXPECT_GT(job.workers, 1) << "400 parts of 0.2 ms each and no helper took one";
        EXPECT_LE(job.workers, 5);
    }
}

TEST(HelpPool, JobsNestAndRunFromSeveralThreadsAtOnce)
{
    ScopedPoolSize pool(3);
    // Each band of an outer pass runs an inner pass of its own, from two
    // threads at once: every inner row is still worked exactly once.
    constexpr int kOuter = 16, kInner = 64;
    auto pass = [](std::vector<std::atomic<int>>& hits) {
        return CHelpPool::RunRowBands(kOuter, 1 << 20, [&](int from, int to) {
            for (int o = from; o < to; ++o) {
                CHelpPool::RunRowBands(kInner, 1 << 20, [&](int a, int b) {
                    for (int i = a; i < b; ++i)
                        ++hits[size_t(o * kInner + i)];
                    return true;
                });
            }
            return true;
        });
    };
    std::vector<std::atomic<int>> first(kOuter * kInner), second(kOuter * kInner);
    bool otherResult = false;
    std::thread other([&] { otherResult = pass(second); });
    EXPECT_TRUE(pass(first));
    other.join();
    EXPECT_TRUE(otherResult);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], 1) << i;
        EXPECT_EQ(second[i], 1) << i;
    }
}
