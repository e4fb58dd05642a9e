/*
 * Adds up aligned 8-bit photos in a 16-bit image, then divides each pixel by the number of photos
 * that covered it. Create comes first, then AddPhoto for each photo, then Average once. Until
 * Average, the alpha sample is a counter and not an opacity.
 */
#include "MergeAccumulator.h"

#include <cstring>

#include "ColorSpace.h"
#include "HelpPool.h"
#include "QuorinImage8.h"

bool CMergeAccumulator::Create(unsigned width, unsigned height)
{
    m_nPhotos = 0;
    m_bAveraged = false;
    if (!m_sums.Create(width, height))
        return false;
    std::memset(m_sums.GetBuffer(), 0, m_sums.m_nbyteSize);
    return true;
}

bool CMergeAccumulator::AddPhoto(const CQuorinImage8* photo, const SHAKE_MAP& map)
{
    if (IsEmpty() || !photo || photo->m_nWidth != Width() || photo->m_nHeight != Height() || !map.bValid ||
        m_nPhotos >= kMaxPhotos || m_bAveraged)
        return false;
    // A band writes only to its own rows, so bands can run side by side without locking the sums.
    CHelpPool::RunRowBands(int(Height()), size_t(m_sums.m_nTotalPixel), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = m_sums.GetRow(unsigned(y));
            for (unsigned x = 0; x < Width(); ++x) {
                CPixel8 c;
                // A pixel outside the photo is not counted either, so borders are divided by their
                // smaller count and do not darken.
                if (!CShakeMap::GetPixelByMap(photo, int(x), y, map, c))
                    continue;
                row[x].b = uint16_t(row[x].b + c.b);
                row[x].g = uint16_t(row[x].g + c.g);
                row[x].r = uint16_t(row[x].r + c.r);
                row[x].a = uint16_t(row[x].a + 1);
            }
        }
        return true;
    });
    ++m_nPhotos;
    return true;
}

void CMergeAccumulator::Average()
{
    CHelpPool::RunRowBands(int(Height()), size_t(m_sums.m_nTotalPixel), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = m_sums.GetRow(unsigned(y));
            for (unsigned x = 0; x < Width(); ++x) {
                CPixel16& p = row[x];
                const unsigned n = p.a;
                if (n) {
                    // Three photos with 100, 101 and 104 sum to 305, and 305 / 3 = 101 is the
                    // table index; an average of bytes cannot pass 255.
                    p.b = g_sRGB[p.b / n];
                    p.g = g_sRGB[p.g / n];
                    p.r = g_sRGB[p.r / n];
                }
                p.a = 65535;
            }
        }
        return true;
    });
    m_bAveraged = true;
}
