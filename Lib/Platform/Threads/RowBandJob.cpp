/*
 * Claims bands through an atomic counter, so no two threads get the same one.
 */
#include "RowBandJob.h"

#include <cstdint>

void CRowBandJob::Work()
{
    for (;;) {
        const int band = m_nNext.fetch_add(1);
        if (band >= m_nBands)
            return;
        // 10 rows in 4 bands split at 2, 5, 7.
        const int from = int(int64_t(m_nRows) * band / m_nBands);
        const int to = int(int64_t(m_nRows) * (band + 1) / m_nBands);
        if (!m_fn(from, to))
            m_bSuccess = false;
    }
}
