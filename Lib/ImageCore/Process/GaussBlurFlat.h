#pragma once

struct CPixel8;
class CQuorinImage8;

// Small flat Gaussian blur of 8-bit pictures for the toolkit's effects. The
// kernel is MakeGaussKernel's for radius level. The horizontal pass uses a window
// of radius level only, which keeps the inner taps and darkens the picture
// (callers brighten the result); the vertical pass uses the whole kernel.
// Levels whose horizontal window reaches beyond the kernel are refused.
bool GaussBlurFlatLevel8(const CQuorinImage8* source, CQuorinImage8* destination, int level);

// Filters count pixels of a line (source pixels `step` apart, destination
// contiguous) with kernel[d] the tap at distance d, over positions closer
// than radius. Inside the line the sum is scaled by 1/2048, near its ends by
// the taps actually used.
void BlurLine(const CPixel8* source, CPixel8* destination, int step, const int* kernel, int radius, int count);
