#pragma once
#include <cstdint>

#include "Algorithm.h"

class CChannel8;
class CQuorinImage8;
class CQuorinImage16;

// The program's Gaussian blur of 16-bit images, 8-bit images and 8-bit masks.
// Radii up to 2.5 are blurred directly with an integer kernel of at most 19
// taps; larger radii are blurred on a copy reduced by an integer factor and
// enlarged back, so the cost does not grow with the radius. The passes run on
// the helper threads; the result does not depend on their number.
class CGaussBlur : public CAlgorithm {
public:
    // Largest radius blurred at full size.
    static constexpr double kDirectRadius = 2.5;
    // Kernel weights for index 0, 1, ... (symmetric); at most this many.
    static constexpr int kMaxReach = 16;

    // Source and destination must differ; the destination is created at the
    // source's size. False when memory runs out.
    bool GaussBlur(CQuorinImage16* src, CQuorinImage16* dst, double radius);
    bool GaussBlur8(CQuorinImage8* src, CQuorinImage8* dst, double radius);
    bool GaussBlurMask(CChannel8* src, CChannel8* dst, double radius);

    // Chooses the reduction for the radius (m_nScale, m_dSmallRadius) and
    // returns the overlap rows that a filter blurring inside its row tasks
    // needs.
    int32_t DecideRadius(double radius);

    // Fills pKernel[0..n-1] with the weights of indices 0..n-1 for radius r
    // and returns the reach n.
    static int MakeKernel(double r, int32_t* pKernel);
    // Reduction factor for a radius: 1 up to 2.5, else the smallest s >= 2
    // with radius / s <= 2.5.
    static int ScaleForRadius(double radius);

    // Blurring a band of rows: rows [a, b) of an image nHeight rows high are
    // what rows [from, to) of its blur depend on, such that the blur of those
    // rows alone gives rows [from, to) exactly as the blur of the whole image
    // does. Filters that blur inside their row tasks use this, so their bytes
    // do not depend on how the image was cut.
    static void BandRows(double radius, int nHeight, int from, int to, int& a, int& b);
    // The most rows BandRows adds above or below a band: the task overlap.
    static int BandMargin(double radius);
    // Blurs what rows [from, to) of the image need out of a block holding
    // image rows blockFirstRow.. (rows outside the image are not used);
    // blurred receives rows [a, b) of BandRows and firstRow is set to a.
    // False when the block does not hold those rows or memory runs out. A
    // caller inside a run silences the blur's own progress first
    // (SetProgressInfo(caller, 0, 0)).
    bool GaussBlurBand(CQuorinImage16* block, int blockFirstRow, int nHeight, int from, int to, double radius,
                       CQuorinImage16* blurred, int& firstRow);

    // Queued run: m_pParam points to one double, the radius.
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    int32_t m_nScale = 1;
    double m_dSmallRadius = 0;

private:
    // Sets m_nScale and m_dSmallRadius for a blur of that radius.
    void ChooseScale(double radius);
};
