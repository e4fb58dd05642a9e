/*
 * Runs on each thread that joins a split run: takes bands, processes them and copies the results
 * back until PeekTask returns null.
 */
#include "AlgorithmTaskJob.h"

#include "Algorithm.h"
#include "QuorinImage16.h"

void CAlgorithmTaskJob::Work()
{
    // Block images of this thread, reused from task to task.
    CQuorinImage16 srcBlock;
    CQuorinImage16 dstBlock;
    CAlgorithm* alg = m_pAlgorithm;
    while (ALGORITHM_TASK* task = alg->PeekTask(&srcBlock, &dstBlock, -1)) {
        if (alg->DoProcess(task)) {
            // Comes before OnFinishTask, whose count of done tasks must include this one.
            alg->EndTask(task, true);
            alg->PutBackBlock(&dstBlock, task->nDstFrom, task->nDstTo, task->nDstFrom - task->nSrcFrom);
            alg->OnFinishTask(task);
        } else {
            alg->EndTask(task, false);
        }
        alg->ClearTaskBlocks(task);
    }
}
