/*
 * Converts a colour image to one grey byte per pixel, resizing the output first and then sharing
 * bands of rows among the helper threads.
 */
#include "GrayChannel.h"

#include "Channel8.h"
#include "HelpPool.h"
#include "QuorinImage8.h"

bool MakeGrayChannel(const CQuorinImage8* image, CChannel8& gray)
{
    if (!image || !image->GetBuffer() || !gray.Create(image->m_nWidth, image->m_nHeight))
        return false;
    const unsigned W = image->m_nWidth;
    // Bands write only their own rows, so they need no locking.
    CHelpPool::RunRowBands(int(image->m_nHeight), size_t(W) * image->m_nHeight, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const CPixel8* p = image->GetRow(unsigned(y));
            uint8_t* g = gray.GetRow(unsigned(y));
            for (unsigned x = 0; x < W; ++x)
                g[x] = Luminance8(p[x]);
        }
        return true;
    });
    return true;
}
