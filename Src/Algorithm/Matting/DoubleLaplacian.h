#pragma once
#include "LaplacianMattingOptimize.h"

// The same relaxation in double precision, without row tasks: fractions are
// kept between passes and the alpha is clamped only when written back. Its
// rows are worked on the helper threads with the same bytes for any number
// of them. The final step of the inside/outside matting.
class CDoubleLaplacian : public CLaplasianMattingOptimize {
public:
    bool DoAlgorithm() override;
    // Cuts no tasks.
    bool DoProcess(ALGORITHM_TASK* task) override;

private:
    // One pass: reads `prev` (every pixel), writes the free pixels' new
    // values into `cur` in weight-table order.
    void BlurOneTime(const double* prev, double* cur) const;
    // The free pixels' new values from `cur` into `prev`.
    void TakeOverFree(const double* cur, double* prev) const;
};
