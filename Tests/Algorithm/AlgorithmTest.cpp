/*
 * Checks how an image algorithm is cut into bands of rows, how the calling thread and the helpers
 * work them, and how progress and abort requests travel. Most tests follow one path: ScopedHelpers
 * provides g_AThread with a given number of helpers, SplitToTasks fills the task list, and
 * ProcessAllTasks works the list and empties it. CInvert serves as the algorithm because its
 * result can be checked pixel by pixel. Task lists belong to one algorithm, but the abort request
 * lives in the shared g_AThread, so a test that sets its running flag must reset it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Algorithm.h"
#include "AlgorithmThread.h"
#include "EngineFixture.h"

namespace {

// Writes 65535 - sample into the destination rows of each task and records
// what it was given.
class CInvert : public CAlgorithm {
public:
    // Can run on several threads at once, which is why the two records are atomic. The call is
    // counted before the failure check, so a failing task is included in processed.
    bool DoProcess(ALGORITHM_TASK* task) override
    {
        ++processed;
        lastThread = std::this_thread::get_id();
        // Row ranges are half-open: failRow 150 hits the band 100 to 200, and 200 would belong to
        // the next one. The default of -1 turns this off.
        if (failRow >= 0 && task->nDstFrom <= failRow && failRow < task->nDstTo)
            return false;
        CQuorinImage16* src = task->pSrcBlock;
        CQuorinImage16* dst = task->pDstBlock;
        // Row 0 of a block is nSrcFrom, so the band's own rows begin after the overlap. A band for
        // rows 300 to 600 with overlap 16 reads from 284; the offset is 16 and block rows 16 to
        // 315 are written. The destination block has the same layout.
        const int offset = task->nDstFrom - task->nSrcFrom;
        for (int y = 0; y < task->nDstTo - task->nDstFrom; ++y) {
            const CPixel16* in = src->GetRow(unsigned(y + offset));
            CPixel16* out = dst->GetRow(unsigned(y + offset));
            for (uint32_t x = 0; x < src->m_nWidth; ++x)
                out[x] = {uint16_t(65535 - in[x].b), uint16_t(65535 - in[x].g), uint16_t(65535 - in[x].r),
                          uint16_t(65535 - in[x].a)};
        }
        return true;
    }
    std::vector<ALGORITHM_TASK> Tasks() { return m_rgTasks; }
    // Replaces the list directly, for source ranges that SplitToTasks would not produce.
    void SetTasks(const std::vector<ALGORITHM_TASK>& tasks) { m_rgTasks = tasks; }

    std::atomic<int> processed{0};
    std::atomic<std::thread::id> lastThread;
    int failRow = -1;
};

// Claims to build its blocks but leaves them empty, as when memory runs out.
class CNoBlocks : public CInvert {
public:
    bool PrepareTaskBlock(ALGORITHM_TASK*, CQuorinImage16*, CQuorinImage16*) override { return true; }
};

// The row ranges of a task without its block pointers, each from the first row up to but not
// including the last number.
struct Band {
    int srcFrom, srcTo, dstFrom, dstTo;
};

std::vector<Band> Bands(CInvert& alg)
{
    std::vector<Band> out;
    for (const ALGORITHM_TASK& t : alg.Tasks())
        out.push_back({t.nSrcFrom, t.nSrcTo, t.nDstFrom, t.nDstTo});
    return out;
}

} // namespace

TEST(AlgorithmSplit, AutomaticBandsFollowThePixelThreshold)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, dst;
    CInvert alg;
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &dst;

    // One pixel below the threshold: 899,999 pixels stay whole, while the 1000 by 900 image below
    // reaches 900,000 and is split into bands of 300,000.
    ASSERT_TRUE(src.Create(1, 899999));
    ASSERT_TRUE(alg.SplitToTasks(16, 0));
    ASSERT_EQ(alg.GetTaskCount(), 1);
    // A single task works on the images themselves, with no block copied.
    EXPECT_EQ(alg.Tasks()[0].pSrcBlock, &src);
    EXPECT_EQ(alg.Tasks()[0].pDstBlock, &dst);
    EXPECT_EQ(dst.m_nTotalPixel, src.m_nTotalPixel) << "an empty destination becomes a copy";

    ASSERT_TRUE(src.Create(1000, 900));
    ASSERT_TRUE(alg.SplitToTasks(16, 0));
    const std::vector<Band> bands = Bands(alg);
    ASSERT_EQ(bands.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bands[i].dstFrom, 300 * i);
        EXPECT_EQ(bands[i].dstTo, 300 * i + 300);
        // The overlap is not clipped at the image edge: the first band reads from row -16 and the
        // last up to 916. Filling those rows is left to PeekTask and the border mode.
        EXPECT_EQ(bands[i].srcFrom, 300 * i - 16);
        EXPECT_EQ(bands[i].srcTo - bands[i].srcFrom, 332);
    }

    ASSERT_TRUE(alg.SplitToTasks(0, 0));
    for (const Band& b : Bands(alg)) {
        EXPECT_EQ(b.srcFrom, b.dstFrom);
        EXPECT_EQ(b.srcTo, b.dstTo);
    }
    // Overlap rows of more than 150,000 pixels: one task.
    ASSERT_TRUE(alg.SplitToTasks(76, 0));
    EXPECT_EQ(alg.GetTaskCount(), 1);
}

TEST(AlgorithmSplit, ExplicitBandHeight)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src;
    ASSERT_TRUE(src.Create(10, 300));
    CInvert alg;
    alg.m_pSrcImage = &src;

    // The band height includes the overlap on both sides: 128 - 2 x 16 leaves 96 destination rows,
    // so 300 rows need four bands.
    ASSERT_TRUE(alg.SplitToTasks(16, 128));
    const std::vector<Band> bands = Bands(alg);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].dstTo - bands[0].dstFrom, 96);
    EXPECT_EQ(bands.back().dstTo, 300);
    EXPECT_EQ(bands.back().srcTo, 316);
    // Destination ranges must join without gap or overlap, so that no row is missed or written by
    // two tasks.
    for (size_t i = 1; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].dstFrom, bands[i - 1].dstTo);
        EXPECT_GT(bands[i].srcFrom, bands[i - 1].srcFrom);
    }
    // A band height equal to the image height keeps the image whole, although 300 - 32 would leave
    // just 268 rows a band.
    ASSERT_TRUE(alg.SplitToTasks(16, 300));
    EXPECT_EQ(alg.GetTaskCount(), 1);
}

TEST(AlgorithmSplit, BandsWithoutRowsAreRefused)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, dst;
    ASSERT_TRUE(src.Create(10, 300));
    CInvert alg;
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &dst;
    // Band height 32 with overlap 16 would give bands of no row.
    EXPECT_FALSE(alg.SplitToTasks(16, 32));
    // A refused split leaves an empty list, and running an empty list counts as a failure.
    EXPECT_EQ(alg.GetTaskCount(), 0);
    EXPECT_FALSE(g_AThread->ProcessAllTasks(&alg));
    EXPECT_EQ(alg.processed, 0);
    EXPECT_FALSE(alg.SplitToTasks(-1, 0));

    // The automatic rule on an image wider than a band gives one task.
    ASSERT_TRUE(src.Create(300001, 3));
    ASSERT_TRUE(alg.SplitToTasks(0, 0));
    EXPECT_EQ(alg.GetTaskCount(), 1);
}

TEST(AlgorithmSplit, NoHelperNoAutomaticSplit)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    // A million pixels would be enough for a split; the missing helpers alone prevent it.
    ASSERT_TRUE(src.Create(1000, 1000));
    CInvert alg;
    alg.m_pSrcImage = &src;
    ASSERT_TRUE(alg.SplitToTasks(0, 0));
    EXPECT_EQ(alg.GetTaskCount(), 1);
}

TEST(AlgorithmTasks, BorderModesFillRowsBeyondTheEdge)
{
    struct Case {
        int mode;
        int height;
        int from, to;
        std::vector<int> rows; // image row read, -1 for zero
    };
    // With height 5, mode 2 mirrors without repeating the edge row (-1 reads row 1, 5 reads row
    // 3), mode 1 repeats the edge row and mode 0 gives zeros. With height 2 the mirror bounces
    // back and forth: -3 reads row 1, -2 row 0, -1 row 1.
    const Case cases[] = {
        {2, 5, -2, 7, {2, 1, 0, 1, 2, 3, 4, 3, 2}},
        {1, 5, -2, 7, {0, 0, 0, 1, 2, 3, 4, 4, 4}},
        {0, 5, -2, 7, {-1, -1, 0, 1, 2, 3, 4, -1, -1}},
        // Far beyond a small image the mirror keeps inside it.
        {2, 2, -3, 5, {1, 0, 1, 0, 1, 0, 1, 0}},
        {2, 1, -2, 3, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CQuorinImage16 src;
        ASSERT_TRUE(src.Create(3, unsigned(c.height)));
        // Colours start at 1 and alpha at 100, so that image row 0 can be told from a zero-filled
        // row.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3; ++x)
                src.GetRow(unsigned(y))[x] = {uint16_t(y + 1), uint16_t(y + 1), uint16_t(y + 1), uint16_t(100 + y)};
        CInvert alg;
        alg.m_pSrcImage = &src;
        alg.m_nBorderMode = c.mode;
        ALGORITHM_TASK task;
        task.nSrcFrom = c.from;
        task.nSrcTo = c.to;
        task.nDstTo = c.height;
        task.pOwner = &alg;
        alg.SetTasks({task});
        CQuorinImage16 srcBlock, dstBlock;
        ALGORITHM_TASK* taken = alg.PeekTask(&srcBlock, &dstBlock, -1);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->nState, TASK_TAKEN);
        ASSERT_EQ(int(srcBlock.m_nHeight), c.to - c.from);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const CPixel16 p = srcBlock.GetRow(unsigned(i))[2];
            const int want = c.rows[i];
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " height " << c.height << " row " << i);
            EXPECT_EQ(p.g, want < 0 ? 0 : want + 1);
            EXPECT_EQ(p.a, want < 0 ? 0 : 100 + want);
            EXPECT_EQ(dstBlock.GetRow(unsigned(i))[2].a, p.a) << "alpha goes into the destination block";
        }
        // The one task is already taken, so a second call finds nothing to hand out.
        EXPECT_EQ(alg.PeekTask(&srcBlock, &dstBlock, -1), nullptr);
    }
}

TEST(AlgorithmTasks, ResultDoesNotDependOnHelpers)
{
    CQuorinImage16 src;
    FillRandom(src, 1000, 950, 7);
    CQuorinImage16 expected;
    // The run with one helper must come first, as it supplies the bytes that the others are
    // compared with.
    for (int helpers : {1, 2, 8}) {
        ScopedHelpers pool(helpers);
        CQuorinImage16 dst;
        CInvert alg;
        alg.m_pSrcImage = &src;
        alg.m_pDstImage = &dst;
        ASSERT_TRUE(alg.SplitToTasks(16, 0));
        ASSERT_EQ(alg.GetTaskCount(), 4);
        EXPECT_TRUE(g_AThread->ProcessAllTasks(&alg));
        EXPECT_EQ(alg.processed, 4);
        EXPECT_EQ(alg.GetTaskCount(), 0) << "the list is emptied after the run";
        if (helpers == 1) {
            expected.DuplicateFrom(&dst);
            // The last pixel of the last row belongs to the final, incomplete band: 950 rows at
            // 300 a band make four tasks.
            const CPixel16 a = src.GetRow(949)[999];
            const CPixel16 b = dst.GetRow(949)[999];
            EXPECT_EQ(b.r, 65535 - a.r);
            EXPECT_EQ(b.a, 65535 - a.a);
        } else {
            EXPECT_TRUE(SameBytes(expected, dst)) << helpers << " helpers";
        }
    }
}

TEST(AlgorithmTasks, SingleTaskRunsOnTheCallingThread)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, dst;
    FillRandom(src, 20, 20, 1);
    CInvert alg;
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &dst;
    ASSERT_TRUE(alg.SplitToTasks(4, 0));
    EXPECT_TRUE(g_AThread->ProcessAllTasks(&alg));
    EXPECT_EQ(alg.processed, 1);
    EXPECT_EQ(alg.lastThread, std::this_thread::get_id());
    EXPECT_EQ(dst.GetRow(5)[5].g, 65535 - src.GetRow(5)[5].g);
}

TEST(AlgorithmTasks, RunTasksWithAndWithoutTheAlgorithmThread)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 30, 300, 4);
    {
        // One task needs no algorithm thread and runs on this thread.
        CInvert alg;
        alg.m_pSrcImage = &src;
        alg.m_pDstImage = &dst;
        ASSERT_TRUE(alg.SplitToTasks(2, 0));
        EXPECT_TRUE(alg.RunTasks());
        EXPECT_EQ(alg.processed, 1);
        EXPECT_EQ(alg.lastThread, std::this_thread::get_id());
        EXPECT_EQ(dst.GetRow(299)[29].b, 65535 - src.GetRow(299)[29].b);
        // A split run does.
        ASSERT_TRUE(alg.SplitToTasks(2, 100));
        // Overlap 2 leaves 96 rows a band and so four tasks, which are refused without the thread.
        // The refused run also drops its tasks, so the next call has none.
        EXPECT_FALSE(alg.RunTasks());
        EXPECT_FALSE(alg.RunTasks()) << "no task at all";
    }
    ScopedHelpers helpers(3);
    CQuorinImage16 split;
    CInvert alg;
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &split;
    ASSERT_TRUE(alg.SplitToTasks(2, 100));
    EXPECT_TRUE(alg.RunTasks());
    EXPECT_EQ(alg.processed, 4);
    // The unsplit result from the block above is the yardstick for the split one.
    EXPECT_TRUE(SameBytes(dst, split));
}

TEST(AlgorithmTasks, FailuresEndTheRun)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 50, 400, 3);
    {
        // A failed task fails the run; the others still run.
        ScopedHelpers helpers(2);
        CInvert alg;
        alg.m_pSrcImage = &src;
        alg.m_pDstImage = &dst;
        alg.failRow = 150;
        ASSERT_TRUE(alg.SplitToTasks(0, 100));
        EXPECT_FALSE(g_AThread->ProcessAllTasks(&alg));
        EXPECT_EQ(alg.processed, 4);
        EXPECT_FALSE(alg.m_bSuccess);
    }
    {
        // Blocks that cannot be made end the run as a failure.
        ScopedHelpers helpers(3);
        CNoBlocks alg;
        alg.m_pSrcImage = &src;
        alg.m_pDstImage = &dst;
        // 84 destination rows a band make five tasks, none of which may reach DoProcess with empty
        // blocks.
        ASSERT_TRUE(alg.SplitToTasks(8, 100));
        EXPECT_FALSE(g_AThread->ProcessAllTasks(&alg));
        EXPECT_EQ(alg.processed, 0);
    }
}

TEST(AlgorithmTasks, WithoutHelpersTheCallerWorksEveryTask)
{
    // An explicit band height splits even when no helper could be started;
    // the calling thread works every task, with the same bytes as helpers give.
    CQuorinImage16 src;
    FillRandom(src, 50, 400, 3);
    CQuorinImage16 expected;
    // The helpers go first because their output is what the run without helpers is compared with.
    for (int count : {2, 0}) {
        ScopedHelpers helpers(count);
        CQuorinImage16 out;
        CInvert alg;
        alg.m_pSrcImage = &src;
        alg.m_pDstImage = &out;
        ASSERT_TRUE(alg.SplitToTasks(3, 100));
        ASSERT_EQ(alg.GetTaskCount(), 5);  // 94 destination rows a band
        EXPECT_TRUE(g_AThread->ProcessAllTasks(&alg));
        EXPECT_EQ(alg.processed, 5);
        EXPECT_EQ(alg.GetTaskCount(), 0);
        if (count == 0) {
            EXPECT_EQ(alg.lastThread, std::this_thread::get_id());
            EXPECT_TRUE(SameBytes(expected, out));
        } else {
            expected.DuplicateFrom(&out);
        }
    }
}

TEST(AlgorithmTasks, AbortBeforeAnyTask)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, dst;
    FillRandom(src, 50, 400, 3);
    CInvert alg;
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &dst;
    ASSERT_TRUE(alg.SplitToTasks(0, 100));
    // Set by hand because no worker loop is running here, and Abort has no effect while the flag
    // is clear.
    g_AThread->m_bRunning = true;
    g_AThread->Abort();
    EXPECT_TRUE(alg.AssertAbort());
    CQuorinImage16 a, b;
    EXPECT_EQ(alg.PeekTask(&a, &b, -1), nullptr);
    // After an abort, tasks not yet handed out no longer count as open, so waiting for the end
    // cannot hang on them. The return value of ProcessAllTasks tells the difference.
    EXPECT_TRUE(alg.AllTaskDone());
    // Tasks skipped by the abort leave the destination incomplete.
    EXPECT_FALSE(g_AThread->ProcessAllTasks(&alg));
    EXPECT_EQ(alg.processed, 0);
    EXPECT_FALSE(alg.AssertAbort()) << "the request ends with the task run";
    g_AThread->m_bRunning = false;

    // A request while nothing runs is not seen.
    g_AThread->Abort();
    EXPECT_FALSE(g_AThread->CheckAbort(false));
}

TEST(AlgorithmProgress, MappedIntoTheParentsRange)
{
    CAlgorithm root;
    root.SetProgress(37);
    EXPECT_EQ(root.m_nProgCur, 37);

    CAlgorithm child;
    // The child's 0 to 100 covers 40 to 60 of the root, so 50 becomes 40 + 50 x 20 / 100 = 50.
    // m_nProgCur holds the mapped value, not the one passed in.
    child.SetProgressInfo(&root, 40, 60);
    EXPECT_EQ(child.m_nDepth, 1);
    child.SetProgress(50);
    EXPECT_EQ(child.m_nProgCur, 50);
    EXPECT_EQ(root.m_nProgCur, 50);

    CAlgorithm grandChild;
    grandChild.SetProgressInfo(&child, 0, 50);
    EXPECT_EQ(grandChild.m_nDepth, 2);
    grandChild.SetProgress(100);
    EXPECT_EQ(root.m_nProgCur, 50);
    // Passes through both ranges: 40 becomes 20 in the child, and 20 becomes 40 + 20 x 20 / 100 =
    // 44 in the root. Progress may also go back, here from 50.
    grandChild.SetProgress(40);
    EXPECT_EQ(grandChild.m_nProgCur, 20);
    EXPECT_EQ(child.m_nProgCur, 44);
    EXPECT_EQ(root.m_nProgCur, 44);

    // The new range is taken within the present one: 50 to 100 percent of 40 to 60 is 50 to 60.
    // RecoverPreviousProg brings back the old range.
    child.TempModifyProgressRange(50, 100);
    EXPECT_EQ(child.m_nProgStart, 50);
    EXPECT_EQ(child.m_nProgEnd, 60);
    child.RecoverPreviousProg();
    EXPECT_EQ(child.m_nProgStart, 40);

    CAlgorithm silent;
    // An empty range mutes the child: the root keeps 44 instead of falling to 0.
    silent.SetProgressInfo(&root, 0, 0);
    silent.SetProgress(80);
    EXPECT_EQ(root.m_nProgCur, 44);
}

TEST(AlgorithmProgress, FinishedTasksAdvanceProgress)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillRandom(src, 10, 400, 3);
    CAlgorithm parent;
    CInvert alg;
    alg.SetProgressInfo(&parent, 0, 50);
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &dst;
    ASSERT_TRUE(alg.SplitToTasks(0, 100));
    EXPECT_TRUE(g_AThread->ProcessAllTasks(&alg));
    // When the four tasks are done the algorithm stands at 100 percent, which its range of 0 to 50
    // turns into 50.
    EXPECT_EQ(alg.m_nProgCur, 50);
    EXPECT_EQ(parent.m_nProgCur, 50);
}

TEST(AlgorithmThread, HelperCountFollowsProcessors)
{
    // At least one helper, even for an unknown processor count of 0, and at most eight.
    EXPECT_EQ(CAlgorithmThread::HelpThreadCount(0), 1);
    EXPECT_EQ(CAlgorithmThread::HelpThreadCount(1), 1);
    EXPECT_EQ(CAlgorithmThread::HelpThreadCount(6), 6);
    EXPECT_EQ(CAlgorithmThread::HelpThreadCount(16), 8);
}

TEST(AlgorithmThread, NoHelperTouchesAnAlgorithmAfterItsRun)
{
    // Many short runs on algorithms that die as soon as their run returns;
    // under the sanitizers a late helper would show as a use after free.
    ScopedHelpers helpers(8);
    CQuorinImage16 src;
    FillRandom(src, 8, 64, 5);
    for (int i = 0; i < 200; ++i) {
        auto alg = std::make_unique<CInvert>();
        CQuorinImage16 dst;
        alg->m_pSrcImage = &src;
        alg->m_pDstImage = &dst;
        // Band heights 4 to 8 with overlap 1 leave 2 to 6 rows, so a run has between 32 and 11
        // tasks and ends at varying moments.
        ASSERT_TRUE(alg->SplitToTasks(1, 4 + i % 5));
        ASSERT_TRUE(g_AThread->ProcessAllTasks(alg.get()));
    }
}

TEST(AlgorithmTasks, PutBackSkipsBlocksThatDoNotFit)
{
    CQuorinImage16 dst, block;
    FillRandom(dst, 6, 10, 1);
    CQuorinImage16 before;
    before.DuplicateFrom(&dst);
    CAlgorithm alg;
    alg.m_pDstImage = &dst;
    // w and h are the block's size, from and to the destination rows, and offset the block row
    // that goes into row from.
    struct Case {
        unsigned w, h;
        int from, to, offset;
    };
    const Case refused[] = {
        {5, 4, 0, 4, 0},  // other width
        {6, 4, 0, 5, 0},  // more rows than the block holds
        {6, 4, 0, 3, 2},  // offset pushes past the block
        {6, 4, -1, 2, 0}, // above the image
        {6, 4, 8, 11, 0}, // below the image
    };
    for (const Case& c : refused) {
        FillRandom(block, c.w, c.h, 2);
        alg.PutBackBlock(&block, c.from, c.to, c.offset);
        // The whole image is compared, so a block that is refused after some rows were copied
        // would fail as well.
        EXPECT_TRUE(SameBytes(before, dst)) << c.w << " " << c.from << ".." << c.to << " +" << c.offset;
    }
    FillRandom(block, 6, 4, 3);
    // Fits exactly: offset 1 plus three rows uses the block's four rows, with block rows 1 to 3
    // going into image rows 7 to 9.
    alg.PutBackBlock(&block, 7, 10, 1);
    EXPECT_EQ(dst.GetRow(7)[0].r, block.GetRow(1)[0].r);
    EXPECT_EQ(dst.GetRow(9)[5].a, block.GetRow(3)[5].a);
    EXPECT_EQ(dst.GetRow(6)[0].r, before.GetRow(6)[0].r);
}
