/*
 * Turns a reference image into the off-centre weights of a matting Laplacian. The window
 * statistics come first: they reduce each 3 x 3 window to its widest-ranging channel, a mean and a
 * coarse deviation, packed into two words. The pair terms then read those words for each window
 * centre they visit, so the statistics around a pixel must be stored before its terms are summed.
 */
#include "LaplacianTerms.h"

#include <algorithm>
#include <cmath>

#include "Channel16.h"
#include "QuorinImage16.h"

namespace {

inline int Component(const CPixel16& p, int c)
{
    return c == 0 ? p.b : (c == 1 ? p.g : p.r);
}

}  // namespace

void LaplacianWindowStats(const CQuorinImage16* ref, int x, int y, uint16_t& mean, uint16_t& stat)
{
    const int width = int(ref->m_nWidth), height = int(ref->m_nHeight);
    const int xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, width - 1)};
    const int ys[3] = {std::max(y - 1, 0), y, std::min(y + 1, height - 1)};
    int v[3][9];
    int lo[3] = {65535, 65535, 65535}, hi[3] = {0, 0, 0}, sum[3] = {0, 0, 0};
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        const CPixel16* row = ref->GetRow(ys[j]);
        for (int i = 0; i < 3; ++i, ++n) {
            const CPixel16& p = row[xs[i]];
            v[0][n] = p.b;
            v[1][n] = p.g;
            v[2][n] = p.r;
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], v[c][n]);
                hi[c] = std::max(hi[c], v[c][n]);
                sum[c] += v[c][n];
            }
        }
    }
    // The dominant channel is the one with the widest range. Ties go to red first, and blue wins
    // over green, so a flat window gets channel 2.
    const int rb = hi[0] - lo[0], rg = hi[1] - lo[1], rr = hi[2] - lo[2];
    const int c = (rr >= rg && rr >= rb) ? 2 : (rg > rb ? 1 : 0);
    const int m = sum[c] / 9;
    int64_t sq = 0;
    for (int k = 0; k < 9; ++k)
        sq += int64_t(v[c][k] - m) * (v[c][k] - m);
    // A deviation of 16-bit samples stays below 32768, so a quarter of it fits the 14 bits under
    // the channel number.
    const int dev = int(std::sqrt(double(sq) / 9)) / 4;
    mean = uint16_t(m);
    stat = uint16_t(c << 14 | (dev & 0x3FFF));
}

void LaplacianPairTerms(const CQuorinImage16* ref, const CChannel16& mean, const CChannel16& stat, int x, int y,
                        bool bSmallWindow, double acc[25])
{
    const int width = int(ref->m_nWidth), height = int(ref->m_nHeight);
    const CPixel16& p = ref->GetRow(y)[x];
    const int reach = bSmallWindow ? 0 : 1;  // window centres around the pixel
    // Each window adds its term to every pair (p, q) it holds; a neighbour's
    // terms arrive in the windows' row order.
    for (int ky = std::max(y - reach, 0); ky <= std::min(y + reach, height - 1); ++ky) {
        for (int kx = std::max(x - reach, 0); kx <= std::min(x + reach, width - 1); ++kx) {
            const int c = stat.GetRow(ky)[kx] >> 14;
            const int m = mean.GetRow(ky)[kx];
            const int64_t s = int64_t(stat.GetRow(ky)[kx] & 0x3FFF) * 4;
            // The 1000 keeps the divisor above zero in a flat window, where t is 0 and each pair
            // gets -1/9.
            const double den = double(s * s + 1000);
            const int64_t a = Component(p, c) - m;
            for (int qy = std::max(ky - 1, 0); qy <= std::min(ky + 1, height - 1); ++qy) {
                const CPixel16* row = ref->GetRow(qy);
                for (int qx = std::max(kx - 1, 0); qx <= std::min(kx + 1, width - 1); ++qx) {
                    if (qx == x && qy == y)
                        continue;
                    const double t = double(a * (Component(row[qx], c) - m)) / den;
                    // The right-hand neighbour lands in acc[13]; inside a flat image six windows
                    // hold that pair, giving -6/9.
                    acc[(qy - y + 2) * 5 + (qx - x + 2)] += -(t + 1) / 9;
                }
            }
        }
    }
}
