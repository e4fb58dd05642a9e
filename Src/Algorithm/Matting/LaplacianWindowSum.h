#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The sums of one relaxation step of a free pixel over its 5x5 window, centre
// left out: a = sum of |w|, s = sum of w, t = sum of w times the previous
// value. Neighbours outside the plane are skipped. Inner and edge pixels add
// the terms in the same order, so floating-point sums round alike.
template <class Sample, class Sum, class Weighted>
inline void LaplacianWindowSum(const Sample* prev, int width, int height, int x, int y, const int16_t* w,
                               Sum& a, Sum& s, Weighted& t)
{
    if (y >= 2 && y < height - 2 && x >= 2 && x < width - 2) {
        const Sample* base = prev + size_t(y - 2) * width + (x - 2);
        for (int j = 0; j < 5; ++j) {
            const Sample* r = base + size_t(j) * width;
            for (int i = 0; i < 5; ++i) {
                if (j == 2 && i == 2)
                    continue;
                const int wq = w[j * 5 + i];
                a += std::abs(wq);
                s += wq;
                t += Weighted(wq) * r[i];
            }
        }
        return;
    }
    for (int j = 0; j < 5; ++j) {
        const int qy = y + j - 2;
        if (qy < 0 || qy >= height)
            continue;
        const Sample* r = prev + size_t(qy) * width;
        for (int i = 0; i < 5; ++i) {
            const int qx = x + i - 2;
            if ((j == 2 && i == 2) || qx < 0 || qx >= width)
                continue;
            const int wq = w[j * 5 + i];
            a += std::abs(wq);
            s += wq;
            t += Weighted(wq) * r[qx];
        }
    }
}
