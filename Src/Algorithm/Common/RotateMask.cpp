/*
 * Turns a mask by walking the destination and blending four source samples for each pixel, which
 * leaves no holes. The source is only read and bands write separate rows, so they can run in
 * parallel.
 */
#include "RotateMask.h"

#include <algorithm>
#include <cmath>

#include "Channel8.h"
#include "HelpPool.h"

bool RotateMask(const CChannel8* src, CChannel8* dst, double angle)
{
    if (!src || !dst || src == dst || !src->GetBuffer() || !dst->Create(src->m_nWidth, src->m_nHeight))
        return false;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    const int cx = W / 2;
    const int cy = H / 2;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Clamping here lets the loop ask for corners beyond the mask without testing them.
    auto at = [&](int x, int y) {
        return int(src->GetRow(unsigned(std::clamp(y, 0, H - 1)))[std::clamp(x, 0, W - 1)]);
    };
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint8_t* out = dst->GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const double sx = c * (x - cx) - s * (y - cy) + cx;
                const double sy = s * (x - cx) + c * (y - cy) + cy;
                // The neighbour away from zero, as the integer corner is
                // toward zero.
                const int x0 = int(sx), y0 = int(sy);
                // With sx = -2.25 the corners are -2 and -3 and fx is 0.25, so -2 keeps weight
                // 0.75; stepping up instead would blend toward the wrong side.
                const int x1 = sx > 0 ? x0 + 1 : x0 - 1;
                const int y1 = sy > 0 ? y0 + 1 : y0 - 1;
                const double fx = std::fabs(sx - x0);
                const double fy = std::fabs(sy - y0);
                const int top = int((1 - fx) * at(x0, y0) + fx * at(x1, y0));
                const int bottom = int((1 - fx) * at(x0, y1) + fx * at(x1, y1));
                out[x] = uint8_t((1 - fy) * top + fy * bottom);
            }
        }
        return true;
    });
    return true;
}
