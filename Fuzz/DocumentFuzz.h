/*
 * Decides whether two documents match after a round trip, answering yes or no and leaving the
 * abort to the caller. SameDocument compares counts before walking the paired lists, and hands
 * masks to SameChannel. Of a layer's bitmap only the size is compared, not the pixels.
 */
#pragma once
// Comparing documents that the fuzz targets read, write and read again.
#include <cstring>
#include <cwchar>

#include "OVDoc.h"

inline bool SameChannel(const CChannel8& a, const CChannel8& b)
{
    // Channels lacking a buffer match only if both lack it; this also keeps null out of memcmp.
    if (!a.GetBuffer() || !b.GetBuffer())
        return !a.GetBuffer() == !b.GetBuffer();
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
        std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

inline bool SameDocument(const COVDoc& a, const COVDoc& b, bool withSelections)
{
    // Equal counts here let the loops below index b with a's positions.
    if (a.m_sizeCavas != b.m_sizeCavas || a.m_nCurLayer != b.m_nCurLayer || std::wcscmp(a.m_szName, b.m_szName) != 0 ||
        a.m_rgpLayers.size() != b.m_rgpLayers.size() || a.m_rgpSelMasks.size() != b.m_rgpSelMasks.size())
        return false;
    for (size_t i = 0; i < a.m_rgpLayers.size(); ++i) {
        const COVLayer& la = *a.m_rgpLayers[i];
        const COVLayer& lb = *b.m_rgpLayers[i];
        if (la.m_nClassID != lb.m_nClassID || la.m_x != lb.m_x || la.m_y != lb.m_y ||
            la.m_Bmp.m_nWidth != lb.m_Bmp.m_nWidth || la.m_Bmp.m_nHeight != lb.m_Bmp.m_nHeight ||
            !SameChannel(la.m_Mask, lb.m_Mask))
            return false;
    }
    // The number of selection masks has already been compared, even when their contents are
    // skipped.
    if (!withSelections)
        return true;
    for (size_t i = 0; i < a.m_rgpSelMasks.size(); ++i) {
        const SEL_MASK& ma = *a.m_rgpSelMasks[i];
        const SEL_MASK& mb = *b.m_rgpSelMasks[i];
        if (ma.x != mb.x || ma.y != mb.y || ma.nCanvasWidth != mb.nCanvasWidth ||
            ma.nCanvasHeight != mb.nCanvasHeight || std::wcscmp(ma.szName, mb.szName) != 0 ||
            !SameChannel(ma.mask, mb.mask))
            return false;
    }
    return SameChannel(a.m_Channel, b.m_Channel);
}

