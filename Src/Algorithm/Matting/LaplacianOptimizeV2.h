#pragma once
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "Channel16.h"
#include "Channel8.h"
#include "LaplacianMattingOptimize.h"
#include "QuorinImage16.h"
#include "Vector.h"

// Solves a whole alpha channel at once: minimises the matting-Laplacian
// energy of the alpha with the fixed pixels (unknown map 255) held to their
// values by a penalty of 1000, i.e. solves (L + 1000 F) x = 1000 F a by
// conjugate gradients with a restart every 40 iterations, until the RMS
// residual per free pixel falls below 300 or the budget (the record's
// passes) is used up. Takes the relaxation's record; the weights are the
// relaxation's terms in double precision, built for every pixel. Images above
// 4,000,000 pixels are solved on a copy reduced by a whole factor, and the
// solution is brought back into the free pixels of the full-size alpha.
class CLaplacianOptimizeV2 : public CAlgorithm {
public:
    // The 5 x 5 weights of one pixel, row by row from (-2, -2); the centre
    // holds minus the sum of the others, plus the penalty on fixed pixels.
    struct L_MAT {
        double w[25];
    };

    static constexpr uint32_t kFullSizeLimit = 4000000;  // pixels solved without reduction
    static constexpr uint32_t kReducedPixels = 1000000;  // at most about this many after reduction
    static constexpr double kPenalty = 1000;
    static constexpr float kTolerance = 300;  // RMS residual per free pixel
    static constexpr int kRestartEvery = 40;

    CLaplacianOptimizeV2();

    // False when there is no reference image, a size does not match, a
    // reduction fails or memory runs out; the alpha is then untouched. The
    // budget running out is no failure: the solution so far is written.
    bool DoAlgorithm() override;

    // Target (width / c) x (height / c), each sample the integer mean of the
    // c x c source block it covers. False for c < 1, an empty source or when
    // memory runs out.
    static bool ResizeMask(const CChannel8* source, CChannel8* target, int c);
    static bool ResizeMask(const CChannel16* source, CChannel16* target, int c);

    // What the last run did: iterations spent, the last RMS residual per
    // free pixel (0 before any iteration), whether it fell below the
    // tolerance, and the reduction factor.
    int GetIterations() const { return m_nIterations; }
    double GetResidual() const { return m_dResidual; }
    bool IsConverged() const { return m_bConverged; }
    int GetFactor() const { return m_nFactor; }

private:
    bool PrepareSmallCopy();
    bool CreateLaplacionMatrix();
    bool CreateMatrixByColor();
    bool InitCGVectors();
    void PerformCGIteractive();
    // The solution into the alpha: every pixel at full size, only the free
    // pixels after a reduction.
    void WriteBack();

    // out = A v over rows [from, to); returns the sum of v_i (A v)_i there.
    double MultiplyRows(const double* v, double* out, int from, int to) const;
    // x_i = a_i on fixed pixels, free ones limited to 0..65536; then
    // r = b - A x with fixed entries cleared, and p = r.
    void Restart();
    // r = b - A x; returns the sum of r_i * r_i in single precision.
    float Residual();
    // Sum over rows of per-row sums, added in row order on this thread so the
    // result does not depend on how the rows were split.
    template <class Sum, class RowFn>
    Sum SumRows(RowFn fn, size_t work);

    LAPLACIAN_PARAM m_param;
    LAPLACIAN_PARAM m_smallparam;  // the record itself, or its reduced copies
    int m_nFactor = 1;
    CQuorinImage16 m_imgSmallRef;
    CChannel8 m_chSmallUnknown;
    CChannel16 m_chSmallAlpha;
    std::unique_ptr<L_MAT[]> m_pMatrix;
    CChannel16 m_chMean;  // mean of the dominant channel over each 3 x 3 window
    CChannel16 m_chStat;  // dominant channel << 14 | standard deviation / 4
    CVector m_vr0;        // residual
    CVector m_vtemp;      // matrix product
    CVector m_vp0;        // search direction
    CVector m_vx0;        // solution
    CVector m_vb;         // right-hand side
    uint32_t m_dwVecSize = 0;
    uint32_t m_dwFree = 0;
    double m_dStep = 0;
    int m_nWidth = 0, m_nHeight = 0;  // working size
    int m_nIterations = 0;
    double m_dResidual = 0;
    bool m_bConverged = false;
};
