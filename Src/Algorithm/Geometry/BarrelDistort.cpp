/*
 * Fills the result by inverse mapping: each destination pixel gets a source position, and the four
 * pixels around that position are blended. DoAlgorithm reads the record and chooses the image to
 * write, then runs Correct and, if asked, CropImage on it. m_pOut tells CropImage which image that
 * is, so it is set before either step.
 */
#include "BarrelDistort.h"

#include <algorithm>
#include <cmath>

#include "ProgressRows.h"
#include "QuorinImage16.h"
#include "SimpleTransform.h"

CPixel16 CBarrelDistort::BlendPixel(CPixel16 a, CPixel16 b, double t)
{
    // For t in 0 .. 1 the weights n and 256 - n add up to 256, so equal words stay unchanged and
    // the largest sum, 256 * 65535, fits an int.
    const int n = int(256 * t);
    auto mix = [n](uint16_t p, uint16_t q) { return uint16_t((n * p + (256 - n) * q) >> 8); };
    return CPixel16{mix(a.b, b.b), mix(a.g, b.g), mix(a.r, b.r), mix(a.a, b.a)};
}

bool CBarrelDistort::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    CQuorinImage16* src = m_pSrcImage;
    if (!src || !src->GetBuffer() || !m_pDstImage)
        return false;
    // Without distortion every position maps to itself, so a copy is enough and a crop would have
    // nothing to remove.
    if (m_param.dStrength == 0) {
        SetProgress(100);
        return m_pDstImage->DuplicateFrom(src);
    }
    // Every pixel is written, so the result needs no copy of the source
    // first; a scratch image serves when the destination is the source.
    CQuorinImage16 scratch;
    m_pOut = m_pDstImage == src ? &scratch : m_pDstImage;
    if (!m_pOut->Create(src->m_nWidth, src->m_nHeight))
        return false;
    Correct(m_pOut);
    if (m_param.nCrop && !CropImage())
        return false;
    // When working in place, the source keeps its pixels until correction and crop have both
    // succeeded.
    if (m_pOut == &scratch)
        m_pDstImage->Swap(scratch);
    m_pOut = nullptr;
    SetProgress(100);
    return true;
}

void CBarrelDistort::Correct(CQuorinImage16* out)
{
    const CQuorinImage16* src = m_pSrcImage;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    const double cx = W / 2.0;
    const double cy = H / 2.0;
    const double D = std::sqrt(double(W) * W + double(H) * H);
    const double k = m_param.dStrength;
    auto sample = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= W || y >= H) ? CPixel16{0, 0, 0, 0} : src->GetRow(unsigned(y))[x];
    };
    RunRowsWithProgress(*this, H, size_t(W) * 4, 0, 90, false, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* o = out->GetRow(unsigned(y));
            const double w = (y - cy) / D;
            for (int x = 0; x < W; ++x) {
                const double u = (x - cx) / D;
                // For k = 0.5 this is 0.9 at the centre, enlarging the middle, and 1.125 * 0.9 =
                // 1.0125 at a corner, where u * u + w * w = 0.25.
                const double scale = (1 + k * (u * u + w * w)) * (1 - k / 5);
                const double sx = cx + u * D * scale;
                const double sy = cy + w * D * scale;
                const int x0 = int(sx);
                const int y0 = int(sy);
                // int() truncates towards zero, so the second neighbour lies away from zero: sx =
                // -0.25 gives x0 = 0, x1 = -1 and fx = 0.25, fading column 0 into the transparent
                // outside.
                const int x1 = sx > 0 ? x0 + 1 : x0 - 1;
                const int y1 = sy > 0 ? y0 + 1 : y0 - 1;
                const double fx = std::fabs(sx - x0);
                const double fy = std::fabs(sy - y0);
                o[x] = BlendPixel(BlendPixel(sample(x1, y1), sample(x0, y1), fx),
                                  BlendPixel(sample(x1, y0), sample(x0, y0), fx), fy);
            }
        }
        return true;
    });
}

bool CBarrelDistort::CropImage()
{
    // With m_pOut null, the crop works on m_pDstImage itself.
    return CSimpleTransform::CropToCoveredCentre(m_pOut ? m_pOut : m_pDstImage, true);
}
