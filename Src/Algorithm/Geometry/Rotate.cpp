/*
 * Rotates a picture by mapping each output pixel back into the source, which leaves no holes in
 * the result. DoAlgorithm works out the sine, cosine, output size and both centres, and RotateNow
 * relies on all of them being set. Drawing and the optional crop both work on m_pOut, and a
 * scratch image is swapped into the destination last when source and destination are the same.
 */
#include "Rotate.h"

#include <algorithm>
#include <cmath>

#include "HelpPool.h"
#include "QuorinImage16.h"
#include "SimpleTransform.h"

bool CRotate::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    CQuorinImage16* src = m_pSrcImage;
    if (!src || !src->GetBuffer() || !m_pDstImage || !std::isfinite(m_param.dAngle))
        return false;
    // A zero angle is a plain copy: the source alpha survives and the crop setting has no effect.
    if (m_param.dAngle == 0) {
        SetProgress(100);
        return m_pDstImage->DuplicateFrom(src);
    }
    m_dSin = std::sin(m_param.dAngle);
    m_dCos = std::cos(m_param.dAngle);
    const double W = src->m_nWidth;
    const double H = src->m_nHeight;
    // Truncation drops the trigonometric residue of a quarter turn.
    const unsigned Wn = unsigned(std::fabs(H * m_dSin) + std::fabs(W * m_dCos));
    // For a 100 x 50 picture turned by a quarter, the width comes to 50 plus a tiny residue;
    // rounding up would give 51 and an empty column.
    const unsigned Hn = unsigned(std::fabs(W * m_dSin) + std::fabs(H * m_dCos));
    CQuorinImage16 scratch;
    m_pOut = m_pDstImage == src ? &scratch : m_pDstImage;
    if (!m_pOut->Create(Wn, Hn))
        return false;
    m_nSrcCX = int(src->m_nWidth >> 1);
    m_nSrcCY = int(src->m_nHeight >> 1);
    m_nDstCX = int(m_pOut->m_nWidth / 2);
    m_nDstCY = int(m_pOut->m_nHeight / 2);

    SetProgress(5);
    RotateNow();
    SetProgress(90);
    // The crop comes before the swap, so if it fails during an in-place run the source picture is
    // still whole.
    if (m_param.nCrop && !CropImage())
        return false;
    if (m_pOut == &scratch)
        m_pDstImage->Swap(scratch);
    m_pOut = nullptr;
    SetProgress(100);
    return true;
}

void CRotate::RotateNow()
{
    const CQuorinImage16* src = m_pSrcImage;
    CQuorinImage16* dst = m_pOut ? m_pOut : m_pDstImage;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    const int Wn = int(dst->m_nWidth);
    const double s = m_dSin;
    const double c = m_dCos;
    // A sample inside the source is its colour made opaque; outside, all
    // four words are 0.
    auto sample = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return CPixel16{0, 0, 0, 0};
        CPixel16 p = src->GetRow(unsigned(y))[x];
        p.a = 65535;
        return p;
    };
    CHelpPool::RunRowBands(int(dst->m_nHeight), size_t(Wn) * dst->m_nHeight * 4, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* out = dst->GetRow(unsigned(y));
            const double dy = y - m_nDstCY;
            for (int x = 0; x < Wn; ++x) {
                const double dx = x - m_nDstCX;
                // The inverse rotation about the two centres. At a quarter turn (s = 1, c = 0) a
                // pixel 10 right of the output centre reads 10 above the source centre, so the top
                // edge moves to the right.
                const double sx = dy * s + dx * c + m_nSrcCX;
                const double sy = dy * c - dx * s + m_nSrcCY;
                // Toward zero, the neighbour away from it.
                const int ix = int(sx);
                const int iy = int(sy);
                // For sx = -0.3, ix is 0, nx is -1 and N is 76: column 0 keeps 180/256 and the
                // rest is transparent. At exactly 0 the neighbour is -1 too, but its weight is 0.
                const int nx = sx > 0 ? ix + 1 : ix - 1;
                const int ny = sy > 0 ? iy + 1 : iy - 1;
                const int N = int(std::fabs(sx - ix) * 256);
                const int M = int(std::fabs(sy - iy) * 256);
                const CPixel16 p00 = sample(ix, iy), p01 = sample(nx, iy);
                const CPixel16 p10 = sample(ix, ny), p11 = sample(nx, ny);
                auto word = [&](uint16_t a00, uint16_t a01, uint16_t a10, uint16_t a11) {
                    // Colour and alpha are blended alike, so both fall together towards the
                    // outside: halfway over the edge, an alpha of 65535 becomes 32767.
                    const int top = (a00 * (256 - N) + a01 * N) >> 8;
                    const int bottom = (a10 * (256 - N) + a11 * N) >> 8;
                    return uint16_t((top * (256 - M) + bottom * M) >> 8);
                };
                out[x] = CPixel16{word(p00.b, p01.b, p10.b, p11.b), word(p00.g, p01.g, p10.g, p11.g),
                                  word(p00.r, p01.r, p10.r, p11.r), word(p00.a, p01.a, p10.a, p11.a)};
            }
        }
        return true;
    });
}

bool CRotate::CropImage()
{
    return CSimpleTransform::CropToCoveredCentre(m_pOut ? m_pOut : m_pDstImage, false);
}
