/*
 * Sets the title strip's bounds, 265 to 297 for a height of 300, before the base class handles the
 * move.
 */
#include "SVerticalTabFrame.h"

void CSVerticalTabFrame::MoveSprite(int x, int y, int w, int h)
{
    {
        wxMutexLocker lock(m_mutex);
        m_nStripTop = h - 35;
        m_nStripBottom = h - 3;
    }
    CSTabFrame::MoveSprite(x, y, w, h);
}
