#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "Algorithm.h"
#include "EngineFixture.h"
#include "QuorinImage16.h"

// Runs an algorithm as the algorithm thread would: source, destination and
// parameter set, then DoAlgorithm.
inline bool RunFilter(CAlgorithm& alg, CQuorinImage16& src, CQuorinImage16& dst, void* param)
{
    alg.m_pSrcImage = &src;
    alg.m_pDstImage = &dst;
    alg.m_pParam = param;
    return alg.DoAlgorithm();
}

inline void FillFlat(CQuorinImage16& image, unsigned w, unsigned h, CPixel16 p)
{
    image.Create(w, h);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = p;
}

// The result of run() with each number of helpers must be the same bytes;
// run() gets a fresh destination. The result of the first count is kept in
// `first`.
inline void ExpectSameForHelpers(std::initializer_list<int> counts,
                                 const std::function<bool(CQuorinImage16&)>& run, CQuorinImage16& first)
{
    bool haveFirst = false;
    for (int n : counts) {
        ScopedHelpers helpers(n);
        CQuorinImage16 out;
        ASSERT_TRUE(run(out)) << n << " helpers";
        if (!haveFirst) {
            first.DuplicateFrom(&out);
            haveFirst = true;
        } else {
            EXPECT_TRUE(SameBytes(first, out)) << n << " helpers give other bytes";
        }
    }
}
