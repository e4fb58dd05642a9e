/*
 * Compares photos by coarse brightness. IsSamePhoto turns both into grey channels, takes the mean
 * of each half through GetGray and lets HalvesDiffer judge first left against right, then top
 * against bottom; GetAverageGray works on its own from the pixels.
 */
#include "SamePhoto.h"

#include <algorithm>
#include <cstdlib>

#include "Channel8.h"
#include "GrayChannel.h"
#include "QuorinImage8.h"

namespace {

// True when the two halves of photo a (e, f) and of photo b (g, h) lean
// differently.
bool HalvesDiffer(int e, int f, int g, int h)
{
    if (e > f + 32 && g < h)
        return true;
    if (e < f - 32 && h < g)
        return true;
    // Compares the leans, not the greys themselves, so an even change of exposure passes: 100/120
    // and 150/170 both lean by 20. Leans of 20 and 40 differ by more than 16 and fail.
    return std::abs((h - g) - (f - e)) > 16;
}

} // namespace

bool CSamePhoto::IsSamePhoto(const CQuorinImage8* a, const CQuorinImage8* b, bool bSizeOnly)
{
    if (!a || !b || a->m_nWidth != b->m_nWidth || a->m_nHeight != b->m_nHeight)
        return false;
    // Answered before the buffers are checked, so this mode needs no pixels.
    if (bSizeOnly)
        return true;
    CChannel8 ga, gb;
    if (!a->GetBuffer() || !b->GetBuffer() || !MakeGrayChannel(a, ga) || !MakeGrayChannel(b, gb))
        return false;
    const int W = int(a->m_nWidth), H = int(a->m_nHeight);
    // With an odd width the middle column belongs to neither half: a width of 5 compares columns 0
    // to 1 with 3 to 4.
    const wxRect left(0, 0, W / 2, H), right(W - W / 2, 0, W / 2, H);
    if (HalvesDiffer(GetGray(&ga, left), GetGray(&ga, right), GetGray(&gb, left), GetGray(&gb, right)))
        return false;
    const wxRect top(0, 0, W, H / 2), bottom(0, H - H / 2, W, H / 2);
    return !HalvesDiffer(GetGray(&ga, top), GetGray(&ga, bottom), GetGray(&gb, top), GetGray(&gb, bottom));
}

uint8_t CSamePhoto::GetAverageGray(const CQuorinImage8* image)
{
    if (!image || !image->GetBuffer() || image->m_nTotalPixel == 0)
        return 0;
    uint64_t sum = 0;
    for (unsigned y = 0; y < image->m_nHeight; ++y) {
        const CPixel8* p = image->GetRow(y);
        for (unsigned x = 0; x < image->m_nWidth; ++x)
            sum += Luminance8(p[x]);
    }
    return uint8_t(sum / image->m_nTotalPixel);
}

uint8_t CSamePhoto::GetGray(const CChannel8* channel, const wxRect& rect)
{
    if (!channel || !channel->GetBuffer())
        return 0;
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, int(channel->m_nWidth));
    const int y1 = std::min(rect.y + rect.height, int(channel->m_nHeight));
    // Also keeps the division below from a zero area.
    if (x0 >= x1 || y0 >= y1)
        return 0;
    uint64_t sum = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* p = channel->GetRow(unsigned(y));
        for (int x = x0; x < x1; ++x)
            sum += p[x];
    }
    return uint8_t(sum / (uint64_t(x1 - x0) * uint64_t(y1 - y0)));
}
