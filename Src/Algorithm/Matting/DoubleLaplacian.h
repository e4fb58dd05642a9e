#pragma once
#include "LaplacianMattingOptimize.h"

// The same relaxation in double precision on the calling thread: fractions
// are kept between passes and the alpha is clamped only when written back.
// The final step of the inside/outside matting.
class CDoubleLaplacian : public CLaplasianMattingOptimize {
public:
    bool DoAlgorithm() override;
    // Cuts no tasks.
    bool DoProcess(ALGORITHM_TASK* task) override;

private:
    // One pass: reads `prev` (every pixel), writes the free pixels' new
    // values into `cur` in weight-table order.
    void BlurOneTime(const double* prev, double* cur) const;
};
