/*
 * DoAlgorithm checks the record and splits the image into row tasks; DoProcess sends each block
 * through the tables its mode selects. The tasks share m_param and the caller's tables and only
 * read them.
 */
#include "Curve.h"

#include "AlgorithmThread.h"
#include "CurveFactory.h"
#include "PixelPass.h"
#include "QuorinImage16.h"

bool CCurve::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    const int32_t mode = m_param.nMode;
    const bool three = mode >= CURVE_PARAM::MODE_RED && mode <= CURVE_PARAM::MODE_BLUE;
    const bool one = mode == CURVE_PARAM::MODE_RGB || mode == CURVE_PARAM::MODE_LUMA;
    // Modes that use no table skip this check, so an unknown mode ends as a plain copy even with
    // null tables.
    if ((three || one) &&
        (!m_param.pTables || m_param.nCount < (three ? CURVE_PARAM::kThreeTables : CURVE_PARAM::kOneTable)))
        return false;
    if (!SplitToTasks(0, 0))
        return false;
    return g_AThread ? g_AThread->ProcessAllTasks(this) : false;
}

bool CCurve::DoProcess(ALGORITHM_TASK* task)
{
    const CQuorinImage16* src = task->pSrcBlock;
    CQuorinImage16* dst = task->pDstBlock;
    const uint16_t* t = m_param.pTables;
    CCurveFactory factory;
    switch (m_param.nMode) {
    case CURVE_PARAM::MODE_RGB:
        return factory.ApplyCurves(t, t, t, dst, src);
    case CURVE_PARAM::MODE_RED:
    case CURVE_PARAM::MODE_GREEN:
    case CURVE_PARAM::MODE_BLUE:
        // The record stores red first while ApplyCurves takes blue first, hence the reversed
        // offsets.
        return factory.ApplyCurves(t + 2 * CURVE_PARAM::kOneTable, t + CURVE_PARAM::kOneTable, t, dst, src);
    case CURVE_PARAM::MODE_LUMA:
        return MapPixels(src, dst, [t](CPixel16 p) {
            CQuorinImage16::PixelToYUV(p);
            p.r = t[p.r];
            CQuorinImage16::PixelToRGB(p);
            return p;
        });
    default:
        return dst->DuplicateFrom(src);
    }
}
