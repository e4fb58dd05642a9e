/*
 * Relaxes the alpha of the free pixels, those whose unknown mask is not 255, in double precision
 * over a set number of passes. DoAlgorithm builds the weight table, then alternates BlurOneTime,
 * which reads prev and fills cur, with TakeOverFree, which copies cur back. Since a pass never
 * reads what it writes, the order of the rows cannot change the result. Both steps locate a row in
 * cur through the weight table, so it is freed after the last pass.
 */
#include "DoubleLaplacian.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "HelpPool.h"
#include "LaplacianWindowSum.h"
#include "SampleClamp.h"

bool CDoubleLaplacian::DoProcess(ALGORITHM_TASK*)
{
    return false;
}

void CDoubleLaplacian::BlurOneTime(const double* prev, double* cur) const
{
    const CChannel8* unknown = m_param.pchUnknown;
    const int width = int(unknown->m_nWidth), height = int(unknown->m_nHeight);
    // Each row's free pixels have their own places in the weights and in
    // cur, so rows run on the helper threads.
    CHelpPool::RunRowBands(height, size_t(m_nFree) * 25, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const L_MAT* weights = m_rgRows[size_t(y)];
            if (!weights)
                continue;
            // A row's offset in the weight table is also its offset in cur: with 300 entries
            // before this row, its values start at cur[300].
            double* out = cur + (weights - m_pWeights.get());
            const uint8_t* u = unknown->GetRow(y);
            for (int x = 0; x < width; ++x) {
                if (u[x] == 255)
                    continue;
                const int16_t* w = (weights++)->w;
                int a = 0, s = 0;
                double t = 0;
                // The limit is an integer division: with a = 105 it is 10, so s = 10 keeps the
                // previous value and s = 11 takes t / s. When both are 0 the pixel is kept, not
                // divided by zero.
                LaplacianWindowSum(prev, width, height, x, y, w, a, s, t);
                *out++ = std::abs(s) > a / 10 ? t / s : prev[size_t(y) * width + x];
            }
        }
        return true;
    });
}

void CDoubleLaplacian::TakeOverFree(const double* cur, double* prev) const
{
    const CChannel8* unknown = m_param.pchUnknown;
    const int width = int(unknown->m_nWidth);
    CHelpPool::RunRowBands(int(unknown->m_nHeight), size_t(m_nFree), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (!m_rgRows[size_t(y)])
                continue;
            // This walk must skip the same pixels as BlurOneTime, or values would land on the
            // wrong pixels.
            const double* c = cur + (m_rgRows[size_t(y)] - m_pWeights.get());
            const uint8_t* u = unknown->GetRow(y);
            double* p = prev + size_t(y) * width;
            for (int x = 0; x < width; ++x)
                if (u[x] != 255)
                    p[x] = *c++;
        }
        return true;
    });
}

bool CDoubleLaplacian::DoAlgorithm()
{
    TakeParam();
    if (!BuildWeights())
        return false;
    CChannel16* alpha = m_param.pAlpha;
    const size_t total = size_t(alpha->m_nWidth) * alpha->m_nHeight;
    // The previous alpha of every pixel, and the new values of the free
    // pixels only: fixed pixels never change, so both halves agree there.
    std::unique_ptr<double[]> prev(new (std::nothrow) double[total]);
    std::unique_ptr<double[]> cur(new (std::nothrow) double[size_t(m_nFree)]);
    if (!prev || !cur) {
        FreeWeights();
        return false;
    }
    const uint16_t* a = alpha->GetBuffer();
    for (size_t i = 0; i < total; ++i)
        prev[i] = a[i];

    for (int k = 0; k < m_param.nPasses; ++k) {
        BlurOneTime(prev.get(), cur.get());
        TakeOverFree(cur.get(), prev.get());
    }
    uint16_t* out = alpha->GetBuffer();
    for (size_t i = 0; i < total; ++i)
        out[i] = ClampWord(prev[i]);
    FreeWeights();
    return true;
}
