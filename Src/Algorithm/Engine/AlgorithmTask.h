#pragma once
#include <cstdint>

class CAlgorithm;
class CQuorinImage16;

// One row band of a run. Row ranges are half-open, in image rows; the source
// range is the destination range widened by the overlap on both sides.
struct ALGORITHM_TASK {
    int32_t nSrcFrom = 0;
    int32_t nSrcTo = 0;
    int32_t nDstFrom = 0;
    int32_t nDstTo = 0;
    CQuorinImage16* pSrcBlock = nullptr;
    CQuorinImage16* pDstBlock = nullptr;
    // 0 waiting, 1 taken by a thread, 2 done, 255 failed.
    uint8_t nState = 0;
    CAlgorithm* pOwner = nullptr;
};

enum : uint8_t {
    TASK_WAITING = 0,
    TASK_TAKEN = 1,
    TASK_DONE = 2,
    TASK_FAILED = 255,
};
