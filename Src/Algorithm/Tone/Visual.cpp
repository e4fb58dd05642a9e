/*
 * Applies signed brightness, contrast and colour steps by folding them into one curve per channel,
 * so any mix of steps costs a single ApplyCurves pass. PrepareCurve turns m_param into the curves;
 * GetChangedImage and the DoAlgorithm and DoProcess pair apply them. Changed step counts must come
 * in through SetParam, which drops the curves built for the old ones.
 */
#include "Visual.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "AlgorithmThread.h"
#include "CurveFactory.h"
#include "QuorinImage16.h"

namespace {

constexpr int kTable = CCurveFactory::kCurveSize;
constexpr double kKnee = 20000;

} // namespace

CVisual::CVisual() = default;

CVisual::~CVisual() = default;

void CVisual::SetParam(const void* record)
{
    ReadParamRecord(m_param, record);
    m_pCurves.reset();
}

bool CVisual::AnyStep() const
{
    return m_param.nContrast != 0 || m_param.nBrightness != 0 || m_param.nRed != 0 || m_param.nGreen != 0 ||
           m_param.nBlue != 0;
}

bool CVisual::PrepareCurve()
{
    m_pCurves.reset(new (std::nothrow) uint16_t[3 * size_t(kTable)]);
    if (!m_pCurves)
        return false;
    const VISUAL_PARAM& p = m_param;
    const double s = p.nStepSize;
    CCurveFactory factory;
    const int line = CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE;

    double slope, knee;
    // Steps down multiply: at step size 50, two of them give 0.75 * 0.75 = 0.5625, so the slope
    // stays above 0. Steps up add: two give slope 2 and knee 40000, one gives 1.5, truncated to 1,
    // and knee 20000.
    if (p.nBrightness <= 0) {
        slope = std::pow(1 - s / 200, std::abs(p.nBrightness));
        knee = 5000;
    } else {
        slope = 1 + p.nBrightness * s / 100;
        knee = kKnee * std::trunc(slope);
    }
    const double contrast =
        p.nContrast <= 0 ? std::pow(1 - s / 300, std::abs(p.nContrast)) : 1 + p.nContrast * s / 300;

    // Colour targets keep the luma: a step moves one channel's target and the
    // gains are taken against the targets' luma. Targets are kept above 0.
    const auto target = [&](int steps) { return std::max(1, 32768 + int(70 * s) * steps); };
    // At step size 50 one red step gives 36268 against 32768 and a luma of 33818, so red gains
    // about 1.072 and the others 0.969. Equal steps on all three channels cancel out.
    const int targets[3] = {target(p.nRed), target(p.nGreen), target(p.nBlue)};
    const int luma = std::max(1, (3 * targets[0] + 6 * targets[1] + targets[2]) / 10);

    for (int c = 0; c < 3; ++c) {
        uint16_t* curve = m_pCurves.get() + c * kTable;
        factory.MakeCurve(curve, line, slope, knee);
        factory.MakeCurve(curve, CCurveFactory::CURVE_CONTRAST, contrast, kKnee);
        const double gain = double(targets[c]) / luma;
        factory.MakeCurve(curve, CCurveFactory::CURVE_LINE, gain, gain > 1 ? std::min(kKnee * gain, double(INT_MAX)) : 0);
    }
    return true;
}

bool CVisual::GetChangedImage(const CQuorinImage16* src, CQuorinImage16* dst, int stepSize)
{
    if (!src || !dst)
        return false;
    if (!AnyStep())
        return dst->DuplicateFrom(src);
    const int size = std::clamp(stepSize, 0, 100);
    if (!m_pCurves || size != m_param.nStepSize) {
        // Stored first because PrepareCurve reads the size from m_param. If it fails, the curves
        // stay missing and the next call tries again.
        m_param.nStepSize = size;
        if (!PrepareCurve())
            return false;
    }
    const uint16_t* red = m_pCurves.get();
    CCurveFactory factory;
    return factory.ApplyCurves(red + 2 * kTable, red + kTable, red, dst, src);
}

bool CVisual::DoAlgorithm()
{
    SetParam(m_pParam);
    if (!m_pDstImage)
        return false;
    if (!AnyStep())
        return m_pDstImage->DuplicateFrom(m_pSrcImage);
    // Must precede the split: the tasks share these curves and only read them.
    if (!PrepareCurve())
        return false;
    return g_AThread && SplitToTasks(0, 0) && g_AThread->ProcessAllTasks(this);
}

bool CVisual::DoProcess(ALGORITHM_TASK* task)
{
    const uint16_t* red = m_pCurves.get();
    CCurveFactory factory;
    return factory.ApplyCurves(red + 2 * kTable, red + kTable, red, task->pDstBlock, task->pSrcBlock);
}
