#pragma once
#include <cstdint>

class CChannel16;
class CQuorinImage16;

// The pieces of the matting Laplacian that the relaxation and the
// conjugate-gradient optimiser share.

// Mean of the dominant channel and the statistics word (dominant channel
// << 14 | standard deviation / 4) of the 3 x 3 reference window at (x, y),
// coordinates outside the image clamped to the edge.
void LaplacianWindowStats(const CQuorinImage16* ref, int x, int y, uint16_t& mean, uint16_t& stat);

// The summed window terms of pixel (x, y) and each neighbour q of its 5 x 5
// neighbourhood, row by row from (-2, -2), into acc (which the caller
// clears): every window holding both pixels (bSmallWindow false) or only the
// window centred on the pixel (true) adds -((p - m)(q - m) / (s * s + 1000)
// + 1) / 9 in its dominant channel. The centre and neighbours outside the
// image stay as they were. The windows' means and statistics must be built
// wherever they are read.
void LaplacianPairTerms(const CQuorinImage16* ref, const CChannel16& mean, const CChannel16& stat, int x, int y,
                        bool bSmallWindow, double acc[25]);
