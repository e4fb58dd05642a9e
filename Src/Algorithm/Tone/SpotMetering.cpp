/*
 * A single gain, the target luma over the spot's limited luma, shapes one curve that is applied to
 * red, green and blue alike.
 */
#include "SpotMetering.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "AutoLevel.h"
#include "CurveFactory.h"
#include "QuorinImage16.h"

namespace {

constexpr int kKnee = 40000;

} // namespace

bool CSpotMetering::DoAlgorithm()
{
    if (!m_pSrcImage || !m_pDstImage)
        return false;
    m_param = {};
    if (m_pParam)
        std::memcpy(&m_param, m_pParam, sizeof m_param);
    // A null m_pParam ends here too, since m_param was just zeroed.
    if (m_param.a == 0) {
        CAutoLevel levels;
        return levels.AutoLevel(m_pSrcImage, m_pDstImage, 0);
    }
    // The limits keep the gain between 0.5 and 2.5; a luma of 12,500 gives 2.
    const int luma = std::clamp((3 * m_param.r + 6 * m_param.g + m_param.b) / 10, kDarkestSpot, kBrightestSpot);
    std::unique_ptr<uint16_t[]> curve(new (std::nothrow) uint16_t[CCurveFactory::kCurveSize]);
    if (!curve)
        return false;
    CCurveFactory factory;
    factory.MakeCurve(curve.get(), CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE,
                      double(kTargetLuma) / luma, kKnee);
    return factory.ApplyCurves(curve.get(), curve.get(), curve.get(), m_pDstImage, m_pSrcImage);
}
