#pragma once
#include <cstddef>
#include <functional>

class CAlgorithm;

// Runs fn(from, to) over the rows [0, nRows) on the helper pool, in a few
// consecutive slices, and after each slice moves the algorithm's progress from
// progFrom toward progTo, so that a long pass reports as it goes while its
// rows still run in parallel. fn must treat rows independently. With
// bCheckAbort the pass stops between slices once an abort has been asked for.
// False when fn failed or the pass was stopped.
bool RunRowsWithProgress(CAlgorithm& alg, int nRows, size_t nWorkPerRow, int progFrom, int progTo, bool bCheckAbort,
                         const std::function<bool(int, int)>& fn);
