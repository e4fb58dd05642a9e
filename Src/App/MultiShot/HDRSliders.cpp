/*
 * Keeps the shares of the exposures coupled while one slider moves and turns them into weights for
 * the merge. A coupled setter clamps and stores its own value first, then derives the others from
 * it, so the moved slider wins. FillParam changes nothing here and scales by the real sum rather
 * than by 100.
 */
#include "HDRSliders.h"

#include <algorithm>

#include "HDRMerge.h"

CHDRSliders::CHDRSliders(int photos)
    : m_bMidEnabled(photos == 3), m_nShadow(photos == 3 ? 20 : 30), m_nHigh(photos == 3 ? 50 : 70),
      m_nMid(photos == 3 ? 30 : 0)
{
}

void CHDRSliders::Share(int moved, int& a, int& b)
{
    const int rest = 100 - moved;
    const int total = a + b;
    if (total == 0) {
        // The second takes the remainder, so an odd rest loses nothing: 45 becomes 22 and 23.
        a = rest / 2;
        b = rest - a;
        return;
    }
    const int oldA = a;
    // With moved 45, a 30 and b 50, rest is 55 and the results are 20 and 34, 99 in all.
    a = rest * oldA / total;
    b = rest * b / total;
}

void CHDRSliders::SetShadow(int value)
{
    m_nShadow = std::clamp(value, 0, 100);
    if (m_bMidEnabled)
        Share(m_nShadow, m_nMid, m_nHigh);
    else
        m_nHigh = 100 - m_nShadow;
}

void CHDRSliders::SetHigh(int value)
{
    m_nHigh = std::clamp(value, 0, 100);
    if (m_bMidEnabled)
        Share(m_nHigh, m_nMid, m_nShadow);
    else
        m_nShadow = 100 - m_nHigh;
}

void CHDRSliders::SetMid(int value)
{
    if (!m_bMidEnabled)
        return;
    m_nMid = std::clamp(value, 0, 100);
    Share(m_nMid, m_nHigh, m_nShadow);
}

void CHDRSliders::SetEnhance(int value) { m_nEnhance = std::clamp(value, 0, 100); }

void CHDRSliders::SetRadius(int value) { m_nRadius = std::clamp(value, 0, 128); }

bool CHDRSliders::FillParam(HDRMERGE_PARAM* param) const
{
    const int mid = m_bMidEnabled ? m_nMid : 0;
    const int total = m_nShadow + mid + m_nHigh;
    if (total <= 0)
        return false;
    param->nEnhance = m_nEnhance;
    // Each division rounds down, so the weights can miss 256: 20, 30 and 50 give 51, 76 and 128,
    // together 255.
    param->nHighShare = m_nHigh * 256 / total;
    param->nMidShare = mid * 256 / total;
    param->nLowShare = m_nShadow * 256 / total;
    param->nBlurRadius = m_nRadius;
    return true;
}
