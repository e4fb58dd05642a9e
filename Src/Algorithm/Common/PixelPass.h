#pragma once
#include <cstddef>

#include "HelpPool.h"
#include "QuorinImage16.h"

// One pass over the pixels of an image on the helper threads: dst is made
// src's size and each pixel of it becomes fn(the pixel of src at the same
// place). src may be dst. The pixels are independent, so the result does not
// depend on the number of helpers. False when an image is missing or empty or
// dst cannot be made.
template <class Fn>
bool MapPixels(const CQuorinImage16* src, CQuorinImage16* dst, Fn fn)
{
    if (!src || !dst || !src->GetBuffer() || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    const CPixel16* in = src->GetBuffer();
    CPixel16* out = dst->GetBuffer();
    const size_t width = src->m_nWidth;
    CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i)
            out[i] = fn(in[i]);
        return true;
    });
    return true;
}

// The same over whole rows: fn(y, source row, destination row, width), for
// passes that convert a row at a time.
template <class Fn>
bool MapRows(const CQuorinImage16* src, CQuorinImage16* dst, Fn fn)
{
    if (!src || !dst || !src->GetBuffer() || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    const int width = int(src->m_nWidth);
    CHelpPool::RunRowBands(int(src->m_nHeight), src->m_nTotalPixel, [&](int from, int to) {
        for (int y = from; y < to; ++y)
            fn(y, src->GetRow(unsigned(y)), dst->GetRow(unsigned(y)), width);
        return true;
    });
    return true;
}
