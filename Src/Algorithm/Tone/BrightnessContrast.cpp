/*
 * Folds both settings into one table and maps the three colour channels through it; when both are
 * 0 the plain copy is the result.
 */
#include "BrightnessContrast.h"

#include <memory>
#include <new>

#include "CurveFactory.h"
#include "QuorinImage16.h"

namespace {

constexpr int kKnee = 20000;

} // namespace

bool CBrightnessContrast::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    const int b = m_param.nBrightness;
    const int c = m_param.nContrast;
    if (b == 0 && c == 0)
        return true;
    std::unique_ptr<uint16_t[]> curve(new (std::nothrow) uint16_t[CCurveFactory::kCurveSize]);
    if (!curve)
        return false;
    CCurveFactory factory;
    const int line = CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE;
    // Brightness -100 gives gain 0.5 and 100 gives gain 2.
    if (b <= 0)
        factory.MakeCurve(curve.get(), line, 1 + b / 200.0, 0);
    else
        factory.MakeCurve(curve.get(), line, 1 + b / 100.0, kKnee);
    // Without the identity flag this works on the brightness curve already there, so the order
    // matters.
    factory.MakeCurve(curve.get(), CCurveFactory::CURVE_CONTRAST, (c + 100) / 100.0, kKnee);
    return factory.ApplyCurves(curve.get(), curve.get(), curve.get(), m_pDstImage, m_pSrcImage);
}
