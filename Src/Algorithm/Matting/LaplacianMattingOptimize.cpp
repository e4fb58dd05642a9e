/*
 * Smooths a 16-bit alpha wherever the unknown map is not 255, by repeated weighted averaging.
 * BuildWeights turns the reference colours into 25 integer weights per free pixel; the passes then
 * run as row tasks, in which DoProcess hands its row range to RelaxRows, which reads the copy in
 * m_chPrev and writes the caller's alpha plane. That copy has to be renewed before each pass, and
 * m_rgRows has to stay filled until the last pass ends. A failure before the first pass leaves the
 * alpha as it was.
 */
#include "LaplacianMattingOptimize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AlgorithmThread.h"
#include "HelpPool.h"
#include "LaplacianTerms.h"
#include "LaplacianWindowSum.h"
#include "SampleClamp.h"

CLaplasianMattingOptimize::CLaplasianMattingOptimize() = default;

void CLaplasianMattingOptimize::TakeParam()
{
    ReadParamRecord(m_param, m_pParam);
}

// Drops the weights together with the row pointers into them, so that no row start outlives the
// array. RelaxRows indexes m_rgRows and must not run again until BuildWeights has succeeded.
void CLaplasianMattingOptimize::FreeWeights()
{
    m_pWeights.reset();
    m_rgRows.clear();
    m_nFree = 0;
}

bool CLaplasianMattingOptimize::BuildWeights()
{
    FreeWeights();
    const CChannel16* alpha = m_param.pAlpha;
    const CChannel8* unknown = m_param.pchUnknown;
    const CQuorinImage16* ref = m_param.pRefImage;
    // Every plane is read at the alpha's coordinates, so all must match.
    if (!alpha || !alpha->GetBuffer() || !unknown || !unknown->GetBuffer() || unknown->m_nWidth != alpha->m_nWidth ||
        unknown->m_nHeight != alpha->m_nHeight)
        return false;
    const int64_t total = int64_t(alpha->m_nWidth) * alpha->m_nHeight;
    const uint8_t* u = unknown->GetBuffer();
    int64_t free = 0;
    for (int64_t i = 0; i < total; ++i)
        free += u[i] != 255;
    if (free == 0)
        return false;
    m_pWeights.reset(new (std::nothrow) L_MAT[size_t(free)]);
    if (!m_pWeights)
        return false;
    m_nFree = free;
    if (!ref || !ref->GetBuffer() || ref->m_nWidth != alpha->m_nWidth || ref->m_nHeight != alpha->m_nHeight ||
        !CreateMatrixByColor()) {
        FreeWeights();
        return false;
    }
    return true;
}

bool CLaplasianMattingOptimize::CreateMatrixByColor()
{
    const CQuorinImage16* ref = m_param.pRefImage;
    const CChannel8* unknown = m_param.pchUnknown;
    const int width = int(ref->m_nWidth), height = int(ref->m_nHeight);
    const bool small = m_param.bSmallWindow != 0;
    if (!m_chMean.Create(width, height) || !m_chStat.Create(width, height))
        return false;

    // Window statistics, only where a free pixel's weights read them: the
    // window of the pixel itself, and with the 5 x 5 form also the windows
    // centred on its eight neighbours. Rows are independent: on the helpers.
    const size_t work = size_t(width) * size_t(height) * (small ? 9 : 81);
    CHelpPool::RunRowBands(height, work, [&](int from, int to) {
        // One flag per column of row y. With the 5 x 5 form a free pixel at x = 10, y = 4 sets
        // columns 9 to 11 while rows 3, 4 and 5 are handled. Statistics of unflagged columns are
        // not computed, so nothing may read them.
        std::vector<uint8_t> need(static_cast<size_t>(width));
        for (int y = from; y < to; ++y) {
            std::fill(need.begin(), need.end(), 0);
            const int y0 = small ? y : std::max(y - 1, 0), y1 = small ? y : std::min(y + 1, height - 1);
            for (int yy = y0; yy <= y1; ++yy) {
                const uint8_t* u = unknown->GetRow(yy);
                for (int x = 0; x < width; ++x) {
                    if (u[x] == 255)
                        continue;
                    if (small) {
                        need[size_t(x)] = 1;
                    } else {
                        for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, width - 1); ++xx)
                            need[size_t(xx)] = 1;
                    }
                }
            }
            uint16_t* mean = m_chMean.GetRow(y);
            uint16_t* stat = m_chStat.GetRow(y);
            for (int x = 0; x < width; ++x)
                if (need[size_t(x)])
                    LaplacianWindowStats(ref, x, y, mean[x], stat[x]);
        }
        return true;
    });
    SetProgress(5);

    // The weights lie in row order, free pixel after free pixel; each row's
    // first place is known beforehand, so rows are filled on the helpers.
    m_rgRows.assign(size_t(height), nullptr);
    L_MAT* next = m_pWeights.get();
    for (int y = 0; y < height; ++y) {
        const uint8_t* u = unknown->GetRow(y);
        const int freeInRow = int(std::count_if(u, u + width, [](uint8_t v) { return v != 255; }));
        if (freeInRow) {
            m_rgRows[size_t(y)] = next;
            next += freeInRow;
        }
    }
    // This has to wait for the statistics of the whole plane: with the 5 x 5 form, the weights of
    // row y also read windows centred on rows y - 1 and y + 1, which another band may have filled.
    CHelpPool::RunRowBands(height, work, [&](int from, int to) {
        for (int y = from; y < to; ++y)
            WeightsOfRow(y);
        return true;
    });
    SetProgress(10);
    return true;
}

void CLaplasianMattingOptimize::WeightsOfRow(int y)
{
    const CQuorinImage16* ref = m_param.pRefImage;
    const CChannel8* unknown = m_param.pchUnknown;
    const int width = int(ref->m_nWidth);
    const bool small = m_param.bSmallWindow != 0;
    L_MAT* out = m_rgRows[size_t(y)];
    const uint8_t* u = unknown->GetRow(y);
    for (int x = 0; x < width; ++x) {
        if (u[x] == 255)
            continue;
        double acc[25] = {};
        LaplacianPairTerms(ref, m_chMean, m_chStat, x, y, small, acc);
        int centre = 0;
        for (int i = 0; i < 25; ++i) {
            if (i == 12)
                continue;
            // Fixed point with 1000 steps to the unit: a term of 0.2504 gives 250, one of 0.2506
            // gives 251. The centre is summed from the rounded values, not from acc, so that
            // rounding cannot upset the zero sum of the 25 weights.
            out->w[i] = int16_t(int(acc[i] * 1000 + 0.5));
            centre -= out->w[i];
        }
        out->w[12] = int16_t(centre);
        ++out;
    }
}

// Row ranges can be relaxed at the same time, because a task reads m_chPrev and writes the alpha
// of its own rows alone.
void CLaplasianMattingOptimize::RelaxRows(int from, int to)
{
    CChannel16* alphaCh = m_param.pAlpha;
    const CChannel8* unknown = m_param.pchUnknown;
    const int width = int(alphaCh->m_nWidth), height = int(alphaCh->m_nHeight);
    const uint16_t* prev = m_chPrev.GetBuffer();
    for (int y = std::max(from, 0); y < std::min(to, height); ++y) {
        const L_MAT* weights = m_rgRows[y];
        if (!weights)
            continue;
        const uint8_t* u = unknown->GetRow(y);
        uint16_t* alpha = alphaCh->GetRow(y);
        for (int x = 0; x < width; ++x) {
            if (u[x] == 255)
                continue;
            // The pointer moves on before the test below, so it stays in step with the free pixels
            // even where the alpha is not replaced.
            const int16_t* w = (weights++)->w;
            int64_t a = 0, s = 0, t = 0;
            LaplacianWindowSum(prev, width, height, x, y, w, a, s, t);
            // Unless |s| exceeds a tenth of a, the pixel keeps its alpha. Adding s / 2 rounds the
            // quotient to the nearest step when t and s share a sign: t = 7, s = 4 gives 9 / 4 =
            // 2, and t = -7, s = -4 gives 2 as well.
            if (a / 10 < std::llabs(s)) {
                alpha[x] = ClampWord((t + s / 2) / s);
            }
        }
    }
}

bool CLaplasianMattingOptimize::DoAlgorithm()
{
    TakeParam();
    const int passes = m_param.nPasses;
    // Zero passes count as success, decided before the pointers in the record are looked at.
    if (passes <= 0)
        return true;
    // The passes run as row tasks of the algorithm thread.
    if (!g_AThread || !BuildWeights())
        return false;
    if (!m_chPrev.Create(m_param.pAlpha->m_nWidth, m_param.pAlpha->m_nHeight)) {
        FreeWeights();
        return false;
    }
    if (!m_pSrcImage)
        m_pSrcImage = m_param.pRefImage;

    bool ok = true;
    for (int k = 0; k < passes && ok; ++k) {
        // A pass has to see the values of the previous one throughout. Without the copy the result
        // would depend on which rows the tasks had already rewritten.
        std::memcpy(m_chPrev.GetBuffer(), m_param.pAlpha->GetBuffer(), m_chPrev.m_nbyteSize);
        const int at = 10 + 90 * k / passes;
        TempModifyProgressRange(at, at);
        SplitToTasks(3, 0);
        ok = g_AThread->ProcessAllTasks(this);
        RecoverPreviousProg();
        SetProgress(10 + 90 * (k + 1) / passes);
    }
    FreeWeights();
    return ok;
}

bool CLaplasianMattingOptimize::DoProcess(ALGORITHM_TASK* task)
{
    RelaxRows(task->nDstFrom, task->nDstTo);
    return true;
}

bool CLaplasianMattingOptimize::PrepareTaskBlock(ALGORITHM_TASK* task, CQuorinImage16* pSrcBlock,
                                                 CQuorinImage16* pDstBlock)
{
    if (!pSrcBlock || !pDstBlock || !pSrcBlock->Create(1, 1) || !pDstBlock->Create(1, 1))
        return false;
    task->pSrcBlock = pSrcBlock;
    task->pDstBlock = pDstBlock;
    return true;
}

void CLaplasianMattingOptimize::PutBackBlock(CQuorinImage16*, int, int, int) {}
