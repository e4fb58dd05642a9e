#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "AlgorithmTask.h"

class CQuorinImage16;

// Root of every image algorithm: the images and parameter of one run, the row
// tasks into which a large image is cut for the helper threads, nested progress
// and the abort test.
class CAlgorithm {
public:
    CAlgorithm();
    virtual ~CAlgorithm();
    CAlgorithm(const CAlgorithm&) = delete;
    CAlgorithm& operator=(const CAlgorithm&) = delete;

    // The whole run: reads m_pParam, processes m_pSrcImage into m_pDstImage.
    virtual bool DoAlgorithm();
    // One task: reads the task's source block, writes its destination block.
    virtual bool DoProcess(ALGORITHM_TASK* task);
    // After a task's result has been put back: progress step.
    virtual void OnFinishTask(ALGORITHM_TASK* task);
    // Copies rows [nFrom, nTo) of the destination from block rows starting at
    // nOffsetY; a block that does not fit the destination is skipped.
    virtual void PutBackBlock(CQuorinImage16* pBlock, int nFrom, int nTo, int nOffsetY);
    // Lets a subclass build a task's blocks itself (true) instead of the row copy.
    virtual bool PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock,
                                  CQuorinImage16* pDstBlock);

    // Progress goes to pParent, mapped into [nStart, nEnd] of its range; an
    // empty range silences this algorithm.
    void SetProgressInfo(CAlgorithm* pParent, int nStart, int nEnd);
    void SetProgress(int nPercent);
    // Narrows the range to its part from a % to b % until RecoverPreviousProg.
    void TempModifyProgressRange(int a, int b);
    void RecoverPreviousProg();

    // Cuts the source image into row tasks. nRowsPerTask 0 chooses bands of
    // about 300,000 pixels on large images. False (no task) when the bands
    // would hold no destination row or there is no source image.
    bool SplitToTasks(int nOverlap, int nRowsPerTask);
    // Works the tasks that SplitToTasks prepared: a single task at once on
    // the calling thread, on the images themselves (no algorithm thread is
    // needed, and a run nested in another's task leaves that run's abort
    // request alone); more through g_AThread->ProcessAllTasks. The task list
    // is empty afterwards. False when a task fails, there is none, or a split
    // run finds no algorithm thread.
    bool RunTasks();
    // Hands the next waiting task to the calling thread with its blocks
    // filled; nBorderMode -1 means m_nBorderMode. Null when none is left, an
    // abort is pending or the blocks cannot be made (the task then fails).
    ALGORITHM_TASK* PeekTask(CQuorinImage16* pSrcBlock, CQuorinImage16* pDstBlock, int nBorderMode);
    bool AllTaskDone();
    void ClearTasks();
    int GetTaskCount();
    // True when an abort of the running algorithm has been requested.
    bool AssertAbort() const;

    int32_t m_nProgStart = 0;
    std::atomic<int32_t> m_nProgCur{0};
    int32_t m_nProgEnd = 100;
    int32_t m_nSavedProgStart = 0;
    int32_t m_nSavedProgEnd = 100;
    // Rows beyond the image edge in task blocks: 0 zero, 1 edge copy, else mirror.
    int32_t m_nBorderMode = 1;
    int32_t m_nDepth = 0;
    std::atomic<bool> m_bSuccess{true};
    CQuorinImage16* m_pSrcImage = nullptr;
    CQuorinImage16* m_pDstImage = nullptr;
    void* m_pParam = nullptr;

protected:
    friend class CAlgorithmThread;
    friend class CAlgorithmTaskJob;

    // Marks a taken task done or failed (clearing m_bSuccess).
    void EndTask(ALGORITHM_TASK* task, bool bDone);
    // Fails a taken task whose blocks could not be made, and the waiting
    // ones with it: the run has failed and must still come to an end.
    void FailTaskRun(ALGORITHM_TASK* task);
    void ClearTaskBlocks(ALGORITHM_TASK* task);

    std::vector<ALGORITHM_TASK> m_rgTasks;
    CAlgorithm* m_pParentAlg = nullptr;
    std::recursive_mutex m_mutexTasks;
};
