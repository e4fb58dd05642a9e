/*
 * Paints one colour or a blend of two over a copy of the source picture. DoAlgorithm turns the
 * percent points into pixels with PointPixel, then fills the rows in bands and asks Weight for the
 * second colour's share at each pixel. An unknown type leaves the plain copy, and two points on
 * the same pixel give a solid fill, which keeps the divisor dd of Weight above zero.
 */
#include "GraphicMaker.h"

#include <algorithm>
#include <cmath>

#include "HelpPool.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

int64_t CGraphicMaker::PointPixel(int32_t percent, int64_t side)
{
    // Floor, also for points left of or above the picture.
    const int64_t v = int64_t(percent) * side;
    // For -5 percent of 130, v is -650 and the result -(749 / 100) = -7; plain division would
    // round towards zero and give -6.
    return v >= 0 ? v / 100 : -((-v + 99) / 100);
}

double CGraphicMaker::Weight(int type, double x, double y, double x1, double y1, double x2, double y2, double dd)
{
    const double d1 = (x - x1) * (x - x1) + (y - y1) * (y - y1);
    if (type == kRadial)
        return std::min(1.0, std::sqrt(d1 / dd));
    // With p1 at 0, p2 at 10 and the pixel at 3 on the axis, d1 is 9, d2 is 49 and dd is 100, so s
    // is (9 + 100 - 49) / 200 = 0.3.
    const double d2 = (x - x2) * (x - x2) + (y - y2) * (y - y2);
    // The projection of the pixel onto the axis, 0 at p1 and 1 at p2.
    const double s = (d1 + dd - d2) / (2 * dd);
    if (type == kReflected)
        return std::min(1.0, std::fabs(s));
    return std::clamp(s, 0.0, 1.0);
}

bool CGraphicMaker::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    const int type = m_param.nType;
    if (type < kSolid || type > kReflected)
        return true;
    const int W = int(m_pDstImage->m_nWidth);
    const int H = int(m_pDstImage->m_nHeight);
    const int64_t x1 = PointPixel(m_param.nX1, W), y1 = PointPixel(m_param.nY1, H);
    const int64_t x2 = PointPixel(m_param.nX2, W), y2 = PointPixel(m_param.nY2, H);
    const CPixel16 c1 = m_param.clrFirst;
    const CPixel16 c2 = m_param.clrSecond;
    CQuorinImage16* dst = m_pDstImage;
    if (type == kSolid || (x1 == x2 && y1 == y2)) {
        CHelpPool::RunRowBands(H, size_t(W) * size_t(H), [&](int from, int to) {
            for (int y = from; y < to; ++y)
                std::fill_n(dst->GetRow(unsigned(y)), W, c1);
            return true;
        });
        SetProgress(100);
        return true;
    }
    const double dx = double(x2 - x1), dy = double(y2 - y1);
    const double dd = dx * dx + dy * dy;
    // Rows are independent: the bytes do not depend on the helpers.
    CHelpPool::RunRowBands(H, size_t(W) * size_t(H), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = dst->GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const double s = Weight(type, x, y, double(x1), double(y1), double(x2), double(y2), dd);
                // Alpha is not written in this loop, so it stays as DuplicateFrom copied it.
                row[x].b = ClampWord(c1.b * (1 - s) + c2.b * s);
                row[x].g = ClampWord(c1.g * (1 - s) + c2.g * s);
                row[x].r = ClampWord(c1.r * (1 - s) + c2.r * s);
            }
        }
        return true;
    });
    SetProgress(100);
    return true;
}
