#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "Channel8.h"
#include "QuorinImage16.h"

// Small pictures and checks shared by the tests of the geometric and lens
// algorithms.

// A w x h picture whose pixel (x, y) is colour(x, y).
inline void FillWith(CQuorinImage16& img, unsigned w, unsigned h, const std::function<CPixel16(int, int)>& colour)
{
    img.Create(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img.GetRow(y)[x] = colour(int(x), int(y));
}

// Every pixel tells where it comes from: blue the column, green the row, red
// a mix of both, alpha a fixed value.
inline CPixel16 Tagged(int x, int y, uint16_t alpha = 65535)
{
    return CPixel16{uint16_t(x), uint16_t(y), uint16_t(1000 * x + y), alpha};
}

inline void FillTagged(CQuorinImage16& img, unsigned w, unsigned h, uint16_t alpha = 65535)
{
    FillWith(img, w, h, [alpha](int x, int y) { return Tagged(x, y, alpha); });
}

inline void FillChannel(CChannel8& ch, unsigned w, unsigned h, const std::function<uint8_t(int, int)>& value)
{
    ch.Create(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            ch.GetRow(y)[x] = value(int(x), int(y));
}

inline const CPixel16& At(const CQuorinImage16& img, int x, int y)
{
    return img.GetRow(unsigned(y))[x];
}

inline bool SamePixel(const CPixel16& a, const CPixel16& b)
{
    return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a;
}

// One run of an algorithm on the caller's thread.
template <class Algorithm>
bool RunOn(Algorithm& algorithm, CQuorinImage16* src, CQuorinImage16* dst, void* param)
{
    algorithm.m_pSrcImage = src;
    algorithm.m_pDstImage = dst;
    algorithm.m_pParam = param;
    return algorithm.DoAlgorithm();
}

// Runs `run` with 0, 1 and 8 helpers and expects the same bytes each time.
inline void ExpectSameForAnyHelpers(const std::function<void(CQuorinImage16&)>& run)
{
    CQuorinImage16 reference;
    {
        ScopedHelpers helpers(0);
        run(reference);
    }
    ASSERT_TRUE(reference.GetBuffer());
    for (int n : {1, 8}) {
        ScopedHelpers helpers(n);
        CQuorinImage16 out;
        run(out);
        EXPECT_TRUE(SameBytes(reference, out)) << n << " helpers";
    }
}
