#pragma once
#include <functional>

#include "../EngineFixture.h"
#include "Algorithm.h"
#include "QuorinImage16.h"

// A w x h picture whose blue, green and red words of pixel (x, y) are
// value(x, y), so its luma is that value and its chroma neutral; alpha is
// `alpha`, or the value itself when alpha is -1.
inline void FillGrey(CQuorinImage16& img, unsigned w, unsigned h, const std::function<int(int, int)>& value,
                     int alpha)
{
    ASSERT_TRUE(img.Create(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const uint16_t v = uint16_t(value(int(x), int(y)));
            img.GetRow(y)[x] = {v, v, v, alpha < 0 ? v : uint16_t(alpha)};
        }
}

// One run of an algorithm from src into dst with its parameter.
inline bool RunOn(CAlgorithm& algorithm, CQuorinImage16& src, CQuorinImage16& dst, void* param)
{
    algorithm.m_pSrcImage = &src;
    algorithm.m_pDstImage = &dst;
    algorithm.m_pParam = param;
    return algorithm.DoAlgorithm();
}
