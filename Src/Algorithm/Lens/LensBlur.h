#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Algorithm.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "QuorinImage16.h"

// Call parameters of the lens blur (no size field, never stored); the
// channels are the caller's, alive for the run.
struct LENSBLUR_PARAM {
    // Blur diameter in pixels for every pixel, at the image's size; null for
    // a uniform blur.
    const CChannel8* pDepth = nullptr;
    // 128 x 128 picture of the aperture (0 outside, up to 255 inside).
    const CChannel8* pAperture = nullptr;
    // The largest diameter is 2 floor(radius); above 64 it stays 128.
    double dRadius = 0;
    double dAngle = 0;  // turn of the aperture, radians
    // Highlight stretch: values above the middle are spread so that those
    // from 65535 - 200 h on become full white.
    int32_t nHighlight = 0;

    static constexpr auto Fields()
    {
        using P = LENSBLUR_PARAM;
        return std::make_tuple(ParamField(&P::pDepth), ParamField(&P::pAperture), ParamField(&P::dRadius, 0.0, 64.0),
                               ParamField(&P::dAngle, -100.0, 100.0), ParamField(&P::nHighlight, -10, 100));
    }
};

// Imitates the out-of-focus blur of a lens: every pixel becomes the average
// of its neighbourhood weighted by the aperture shape (turned by the angle
// and scaled to the pixel's blur diameter), taken over a copy of the image
// whose highlights are stretched so that bright spots bloom into visible
// aperture shapes. Diameters of 33 and more compute one pixel in four (the
// others copy a neighbour's result), diameters of 65 and more sample the
// kernel in steps of 2. A pixel whose kernel covers the image with a weight
// of 128 or less, and a pixel whose depth is 0 or 1, keeps its value.
//
// m_pSrcImage: the picture; m_pDstImage: the result; m_pParam: a
// LENSBLUR_PARAM.
class CLensBlur : public CAlgorithm {
public:
    static constexpr int kApertureSide = 128;

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;
    // Turns the aperture and builds the stack of kernels, one for every even
    // diameter from the largest down to 2 with a depth map, the largest
    // alone without.
    bool PrepareMask();

    LENSBLUR_PARAM m_param;

    // The stack: kernel i (side D - 2 i) centred in rows 128 i to
    // 128 i + 127.
    CChannel8 m_Kernels;
    int m_nDiameter = 0;
    // Kernel rows are weighed run by run from running sums of the image
    // rows; false weighs every kernel value apart (the plain reference,
    // same bytes).
    bool m_bRunSums = true;

private:
    // Sampled kernel values along one row, the zeros at either end left
    // out, and the same row as runs of equal values.
    struct KERNEL_ROW {
        int nRow;     // kernel row
        int nFirst;   // kernel column of the first value
        int nCount;   // values, nStep columns apart
        size_t nAt;   // where they start in m_rgValues
    };
    struct KERNEL_RUN {
        int nRow;
        int nFirst;
        int nCount;
        uint32_t nValue;
    };
    struct KERNEL {
        int nSide = 0;
        int nStep = 1;
        std::vector<KERNEL_ROW> rows;
        std::vector<KERNEL_RUN> runs;
    };
    // Running sums of the four words along the image rows a task reads:
    // every column, and every other column for kernels sampled in steps of 2.
    struct ROW_SUMS {
        int nFirstRow = 0;
        int nWidth = 0;
        std::unique_ptr<uint32_t[]> pSingle;  // (width + 1) x 4 a row: sums of columns before x
        std::unique_ptr<uint32_t[]> pDouble;  // (width + 2) x 4 a row: of x - 2, x - 4, ...
    };
    void BuildSpans();
    bool BuildRowSums(int firstRow, int lastRow, ROW_SUMS& sums) const;
    // The blurred pixel at (x, y) with kernel k; false when its weight is 128
    // or less.
    template <int Step>
    bool Compute(const KERNEL& k, int x, int y, CPixel16& out) const;
    template <int Step>
    bool ComputeByRuns(const KERNEL& k, const ROW_SUMS& sums, int x, int y, CPixel16& out) const;

    std::vector<KERNEL> m_rgKernels;
    std::vector<uint8_t> m_rgValues;
    CQuorinImage16 m_Work;
    // The run is one task: it reports progress and tests for an abort itself.
    bool m_bSingleTask = false;
};
