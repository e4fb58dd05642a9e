#pragma once
#include <cstdint>

// The Gaussian of the program. Its base is 2.7188282, deliberately not e:
// stored results and every blur, feather and hue weight rely on it.
constexpr double kGaussBase = 2.7188282;

// The falloff at distance d for radius r: kGaussBase ^ (-d^2 / (2 r^2)).
double GaussFalloff(double d, double r);

// The integer kernel for radius r: weight i = trunc(1024 * falloff(i, r)) for
// i = 0, 1, ... until the first that truncates to 0 (its index is the reach)
// or maxReach weights; each then rescaled to trunc(w * 2048 / raw sum), the
// raw sum counting every weight but the centre twice. Fills kernel[0..reach)
// and returns the reach.
int MakeGaussKernel(double r, int32_t* kernel, int maxReach);
