#include "ProgressRows.h"

#include <algorithm>

#include "Algorithm.h"
#include "HelpPool.h"

namespace {

// Progress steps of one pass: enough to look alive, few enough that every
// slice still keeps all helpers busy.
constexpr int kSlices = 16;

} // namespace

bool RunRowsWithProgress(CAlgorithm& alg, int nRows, size_t nWorkPerRow, int progFrom, int progTo, bool bCheckAbort,
                         const std::function<bool(int, int)>& fn)
{
    const int slices = std::max(1, std::min(kSlices, nRows));
    for (int s = 0; s < slices; ++s) {
        const int from = int(int64_t(nRows) * s / slices);
        const int to = int(int64_t(nRows) * (s + 1) / slices);
        if (bCheckAbort && alg.AssertAbort())
            return false;
        if (!CHelpPool::RunRowBands(to - from, nWorkPerRow * size_t(to - from),
                                    [&](int a, int b) { return fn(from + a, from + b); }))
            return false;
        alg.SetProgress(progFrom + (progTo - progFrom) * (s + 1) / slices);
    }
    return true;
}
