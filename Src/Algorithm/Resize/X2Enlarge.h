#pragma once
#include "Algorithm.h"

// Doubles the width and height of a 16-bit image: the threefold fractal
// enlargement with every finishing stage but smoothing, then an area average
// down to two thirds, which is sharper than direct interpolation. Works in
// row bands of 128 source rows (3 rows of context on each side) on the
// helper threads; the bands and the grain of each depend only on the image,
// so the result is the same for any number of helpers. Takes no record.
class C2XEnlarge : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // Enlarges one band and writes its own rows into the destination image.
    bool DoProcess(ALGORITHM_TASK* task) override;
};
