/*
 * Builds the integer taps of a Gaussian, cutting the tail at the first weight that truncates to
 * zero.
 */
#include "GaussKernel.h"

#include <cmath>

namespace {

// Raw weights are scaled to this sum.
constexpr int64_t kKernelSum = 2048;
constexpr double kRawPeak = 1024.0;

} // namespace

double GaussFalloff(double d, double r)
{
    return std::pow(kGaussBase, -d * d / (2.0 * r * r));
}

int MakeGaussKernel(double r, int32_t* kernel, int maxReach)
{
    int64_t raw = 0;
    int n = maxReach;
    for (int i = 0; i < maxReach; ++i) {
        kernel[i] = int32_t(kRawPeak * GaussFalloff(i, r));
        raw += i ? 2 * kernel[i] : kernel[i];
        if (kernel[i] == 0) {
            n = i;
            break;
        }
    }
    // For r = 1 the raw weights 1024, 621, 138, 11 sum to 2564 and become 817, 496, 110, 8.
    for (int i = 0; i < n; ++i)
        kernel[i] = int32_t(int64_t(kernel[i]) * kKernelSum / raw);
    return n;
}
