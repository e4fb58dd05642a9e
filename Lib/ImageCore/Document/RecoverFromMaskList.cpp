/*
 * Clears a canvas-sized channel and copies the clipped rectangle of a saved selection into it row
 * by row.
 */
#include "RecoverFromMaskList.h"

#include <algorithm>
#include <cstring>

bool RecoverFromMaskList(CChannel8* out, int width, int height, const SEL_MASK* mask)
{
    if (!out || !mask || width < 1 || height < 1 || mask->nCanvasWidth != width || mask->nCanvasHeight != height)
        return false;
    if (!out->Create(unsigned(width), unsigned(height)))
        return false;
    std::memset(out->GetBuffer(), 0, size_t(out->m_nWidth) * out->m_nHeight);
    const CChannel8& part = mask->mask;
    // No samples means an empty selection: the cleared channel is the result.
    if (!part.GetBuffer())
        return true;
    // The stored place may lie partly outside the canvas; only the overlap
    // is copied.
    const int x0 = std::max(0, mask->x), y0 = std::max(0, mask->y);
    // With width 100, x -10 and 30 columns, x0 is 0 and x1 is 20: 20 bytes from column 10.
    const int x1 = std::min(width, mask->x + int(part.m_nWidth));
    const int y1 = std::min(height, mask->y + int(part.m_nHeight));
    for (int y = y0; y < y1; ++y)
        std::memcpy(out->GetRow(unsigned(y)) + x0, part.GetRow(unsigned(y - mask->y)) + (x0 - mask->x),
                    size_t(std::max(0, x1 - x0)));
    return true;
}
