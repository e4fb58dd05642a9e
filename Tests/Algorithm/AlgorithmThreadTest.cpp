#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "Algorithm.h"
#include "AlgorithmThread.h"
#include "EngineFixture.h"

namespace {

// An algorithm whose run the test scripts: progress values to report, an
// abort to request itself, a result.
class CScripted : public CAlgorithm {
public:
    bool DoAlgorithm() override
    {
        ++runs;
        sawAbortAtStart = AssertAbort();
        for (int p : progress)
            SetProgress(p);
        if (abortItself) {
            g_AThread->Abort();
            sawAbortAfterRequest = AssertAbort();
        }
        done.set_value();
        return result && !sawAbortAfterRequest;
    }

    std::vector<int> progress;
    bool abortItself = false;
    bool result = true;
    std::atomic<int> runs{0};
    bool sawAbortAtStart = false;
    bool sawAbortAfterRequest = false;
    std::promise<void> done;
};

// Row tasks of which the first asks for an abort.
class CAbortingTasks : public CAlgorithm {
public:
    bool DoAlgorithm() override
    {
        if (!SplitToTasks(0, 10))
            return false;
        return g_AThread->ProcessAllTasks(this);
    }
    bool DoProcess(ALGORITHM_TASK* task) override
    {
        ++processed;
        // The first task is handed out first; the others hold their thread
        // until it has asked, so each thread takes at most one task.
        if (task->nDstFrom == 0) {
            g_AThread->Abort();
            requested = true;
        }
        while (!requested)
            std::this_thread::yield();
        return true;
    }
    std::atomic<int> processed{0};
    std::atomic<bool> requested{false};
};

// A running worker registered with a headless window, and a receiver.
class AlgorithmThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(receiver.Create(nullptr, &window, 1, wxRect(0, 0, 10, 10), 0));
        worker = new CAlgorithmThread;
        g_AThread = worker;
        ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
        ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
        // The worker registers with the window before it takes its first
        // message: once a run has ended, closing the window will stop it.
        CScripted warmUp;
        RunToEnd(warmUp, 0);
    }
    void TearDown() override
    {
        // Closing the window stops and deletes the worker.
        window.OnClose();
        EXPECT_EQ(g_AThread, nullptr);
        g_AThread = nullptr;
    }

    // Queues the algorithm and returns once its run (with its completion
    // post) has ended.
    void RunToEnd(CScripted& alg, int step)
    {
        worker->DoAlgorithm(&alg, nullptr, nullptr, nullptr, step);
        alg.done.get_future().wait();
        worker->WaitWhileBusy();
    }

    std::vector<std::pair<uint64_t, int64_t>> Delivered()
    {
        window.DeliverPostedMessages();
        std::vector<std::pair<uint64_t, int64_t>> out;
        for (const SPRITE_MES& m : receiver.received) {
            EXPECT_EQ(m.code, SMES_ALGORITHM);
            EXPECT_EQ(m.sender, nullptr);
            out.emplace_back(m.wparam, m.lparam);
        }
        receiver.received.clear();
        return out;
    }

    TestWindow window;
    RecordingSprite receiver;
    CAlgorithmThread* worker = nullptr;
};

using Posts = std::vector<std::pair<uint64_t, int64_t>>;

} // namespace

TEST_F(AlgorithmThreadTest, CompletionAndProgressReachTheReceiver)
{
    CScripted quiet;
    RunToEnd(quiet, 2);
    EXPECT_EQ(window.GetPostedMessageCount(), 0u) << "no receiver, no message";

    worker->SetNotifySprite(&receiver);
    CScripted alg;
    alg.progress = {10, 10, 55, 120};
    RunToEnd(alg, 3);
    EXPECT_EQ(Delivered(), (Posts{{10, 0}, {55, 0}, {120, 0}, {1003, 1}}));

    CScripted failing;
    failing.result = false;
    RunToEnd(failing, 7);
    EXPECT_EQ(Delivered(), (Posts{{1007, 0}}));
    EXPECT_TRUE(worker->HaveMultiCore());
}

TEST_F(AlgorithmThreadTest, AbortOnlyDuringARun)
{
    worker->SetNotifySprite(&receiver);
    worker->Abort();
    CScripted alg;
    RunToEnd(alg, 1);
    EXPECT_FALSE(alg.sawAbortAtStart) << "a request made while idle is lost";
    EXPECT_EQ(Delivered(), (Posts{{1001, 1}}));

    CScripted aborting;
    aborting.abortItself = true;
    RunToEnd(aborting, 2);
    EXPECT_TRUE(aborting.sawAbortAfterRequest);
    EXPECT_EQ(Delivered(), (Posts{{1002, 0}}));
    EXPECT_FALSE(worker->CheckAbort(false));
}

TEST_F(AlgorithmThreadTest, AbortStopsHandingOutTasks)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 4, 200, 1);
    CAbortingTasks alg;
    worker->SetNotifySprite(&receiver);
    worker->DoAlgorithm(&alg, &src, &dst, nullptr, 5);
    // The completion message ends the run; deliver until it is there.
    Posts posts;
    while (posts.empty() || posts.back().first != 1005) {
        worker->WaitWhileBusy();
        for (const auto& p : Delivered())
            posts.push_back(p);
    }
    EXPECT_EQ(posts.back().second, 0) << "an aborted run fails";
    EXPECT_LE(alg.processed, worker->GetHelpThreadCount() + 1);
}

TEST_F(AlgorithmThreadTest, DirectRunPostsOnlyProgress)
{
    worker->SetNotifySprite(&receiver);
    CScripted alg;
    alg.progress = {40};
    EXPECT_TRUE(alg.DoAlgorithm());
    EXPECT_EQ(Delivered(), (Posts{{40, 0}}));
    CAlgorithm child;
    child.SetProgressInfo(&alg, 0, 50);
    child.SetProgress(50);
    EXPECT_EQ(Delivered(), (Posts{{25, 0}})) << "a child reports through its root";
}

TEST(AlgorithmThreadQueue, OnlyTheLastQueuedRunRuns)
{
    // The worker is not started: the test plays its loop.
    ScopedHelpers helpers(1);
    CAlgorithmThread& worker = helpers.Thread();
    CScripted first, second;
    worker.DoAlgorithm(&first, nullptr, nullptr, nullptr, 1);
    worker.DoAlgorithm(&second, nullptr, nullptr, nullptr, 2);
    worker.OnThreadProc(0);
    worker.OnThreadProc(0);
    EXPECT_EQ(first.runs, 0);
    EXPECT_EQ(second.runs, 1);
    worker.OnThreadProc(1);
    EXPECT_EQ(second.runs, 1);
}
