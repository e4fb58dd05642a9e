#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "Algorithm.h"
#include "AlgorithmThread.h"
#include "EngineFixture.h"
#include "HelpPool.h"
#include "WaitFor.h"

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
        return WaitFor([this] { return requested.load(); });
    }
    std::atomic<int> processed{0};
    std::atomic<bool> requested{false};
};

using Posts = std::vector<std::pair<uint64_t, int64_t>>;

// A running worker registered with a host that plays the main window, and a
// receiver; no window is involved.
class AlgorithmThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        worker = new CAlgorithmThread(&host);
        g_AThread = worker;
        ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
        ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
        ASSERT_TRUE(WaitFor([this] { return host.IsRegistered(worker); }))
            << "a running worker registers with its host";
    }
    void TearDown() override
    {
        // Closing the host stops and deletes the worker, which leaves
        // g_AThread empty.
        host.Close();
        EXPECT_EQ(g_AThread, nullptr);
        g_AThread = nullptr;
    }

    // Queues the algorithm and waits until its run (with its completion
    // post) has ended.
    ::testing::AssertionResult RunToEnd(CScripted& alg, int step)
    {
        std::future<void> started = alg.done.get_future();
        worker->DoAlgorithm(&alg, nullptr, nullptr, nullptr, step);
        if (started.wait_for(kTestWaitLimit) != std::future_status::ready)
            return ::testing::AssertionFailure() << "the queued run of step " << step << " never ran";
        worker->WaitWhileBusy();
        return ::testing::AssertionSuccess();
    }

    Posts Delivered()
    {
        Posts out;
        for (const RecordingReceiver::Message& m : receiver.Take()) {
            EXPECT_EQ(m.code, SMES_ALGORITHM);
            out.emplace_back(m.wparam, m.lparam);
        }
        return out;
    }

    TestThreadHost host;
    RecordingReceiver receiver;
    CAlgorithmThread* worker = nullptr;
};

} // namespace

TEST_F(AlgorithmThreadTest, CompletionAndProgressReachTheReceiver)
{
    CScripted quiet;
    quiet.progress = {30};
    ASSERT_TRUE(RunToEnd(quiet, 2));
    EXPECT_EQ(Delivered(), Posts{}) << "no receiver, no message";

    worker->SetNotifySprite(&receiver);
    CScripted alg;
    alg.progress = {10, 10, 55, 120};
    ASSERT_TRUE(RunToEnd(alg, 3));
    EXPECT_EQ(Delivered(), (Posts{{10, 0}, {55, 0}, {120, 0}, {1003, 1}}));

    CScripted failing;
    failing.result = false;
    ASSERT_TRUE(RunToEnd(failing, 7));
    EXPECT_EQ(Delivered(), (Posts{{1007, 0}}));

    worker->SetNotifySprite(nullptr);
    CScripted afterwards;
    afterwards.progress = {50};
    ASSERT_TRUE(RunToEnd(afterwards, 4));
    EXPECT_EQ(Delivered(), Posts{}) << "a cleared receiver gets nothing more";
}

namespace {

// Notes, at each post, whether the thread still owes a completion.
class DueRecorder final : public IMessageReceiver {
public:
    void PostMessage(unsigned, unsigned long long wparam, long long) override
    {
        (wparam >= ALGORITHM_END ? atCompletion : atProgress).push_back(g_AThread->m_bCompletionDue);
        runningAtCompletion = g_AThread->m_bRunning;
    }
    std::vector<bool> atProgress, atCompletion;
    bool runningAtCompletion = false;
};

} // namespace

TEST_F(AlgorithmThreadTest, ACompletionIsNoLongerDueOnceItIsPosted)
{
    // Receivers that wait for a completion rely on the flag being clear by
    // the time the completion can reach them, though the run is still
    // being put away.
    DueRecorder recorder;
    worker->SetNotifySprite(&recorder);
    CScripted alg;
    alg.progress = {40};
    ASSERT_TRUE(RunToEnd(alg, 5));
    worker->SetNotifySprite(nullptr);
    EXPECT_EQ(recorder.atProgress, std::vector<bool>{true});
    EXPECT_EQ(recorder.atCompletion, std::vector<bool>{false});
    EXPECT_TRUE(recorder.runningAtCompletion);
    EXPECT_FALSE(worker->m_bCompletionDue);
}

TEST(AlgorithmThreadStart, StartingLetsOneHelperPerProcessorWork)
{
    ScopedHelpers none(0);
    EXPECT_FALSE(g_AThread->HaveMultiCore());
    TestThreadHost host;
    auto* worker = new CAlgorithmThread(&host);
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    // The helpers are set before the worker registers.
    ASSERT_TRUE(WaitFor([&] { return host.IsRegistered(worker); })) << "the worker never registered";
    EXPECT_EQ(CHelpPool::Get().GetHelperCount(),
              CAlgorithmThread::HelpThreadCount(int(std::thread::hardware_concurrency())));
    EXPECT_TRUE(worker->HaveMultiCore());
    host.Close();
}

TEST_F(AlgorithmThreadTest, AbortOnlyDuringARun)
{
    worker->SetNotifySprite(&receiver);
    worker->Abort();
    CScripted alg;
    ASSERT_TRUE(RunToEnd(alg, 1));
    EXPECT_FALSE(alg.sawAbortAtStart) << "a request made while idle is lost";
    EXPECT_EQ(Delivered(), (Posts{{1001, 1}}));

    CScripted aborting;
    aborting.abortItself = true;
    ASSERT_TRUE(RunToEnd(aborting, 2));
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
    Posts posts;
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& p : Delivered())
            posts.push_back(p);
        return !posts.empty() && posts.back().first == 1005;
    })) << "the aborted run never ended";
    EXPECT_EQ(posts.back().second, 0) << "an aborted run fails";
    EXPECT_LE(alg.processed, worker->GetHelpThreadCount() + 1);
    EXPECT_LT(alg.processed, 20) << "the 20 tasks were not all handed out";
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

TEST(AlgorithmThreadWithoutHost, RunsAndStopsWithoutAWindow)
{
    // A batch or a tool program: no host, no receiver.
    auto* worker = new CAlgorithmThread;
    g_AThread = worker;
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    CScripted alg;
    std::future<void> started = alg.done.get_future();
    worker->DoAlgorithm(&alg, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(started.wait_for(kTestWaitLimit), std::future_status::ready) << "the run never started";
    worker->WaitWhileBusy();
    EXPECT_EQ(alg.runs, 1);
    worker->Delete();
    delete worker;
    EXPECT_EQ(g_AThread, nullptr);
    g_AThread = nullptr;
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
