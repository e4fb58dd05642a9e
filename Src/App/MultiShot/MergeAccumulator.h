#pragma once
#include "QuorinImage16.h"
#include "ShakeMap.h"

class CQuorinImage8;

// The sums of the multi-shot noise reduction: per pixel of the reference,
// the blue, green and red values of the photos that cover it and, in the
// alpha sample, how many photos did. The samples are 16-bit, so at most
// kMaxPhotos photos of full brightness fit; the accumulator refuses more
// rather than wrap around.
class CMergeAccumulator {
public:
    static constexpr int kMaxPhotos = 257;  // 255 * 257 = 65535

    // Width x height, every sum 0; false when memory runs out.
    bool Create(unsigned width, unsigned height);
    bool IsEmpty() const { return m_sums.m_nTotalPixel == 0; }
    unsigned Width() const { return m_sums.m_nWidth; }
    unsigned Height() const { return m_sums.m_nHeight; }
    // Photos added so far.
    int GetPhotoCount() const { return m_nPhotos; }

    // Adds one photo seen through its map (reference point (x, y) sampled
    // at the mapped place; places outside the photo add nothing). False,
    // adding nothing, for a photo of another size, an invalid map, once
    // kMaxPhotos photos were added, or after Average.
    bool AddPhoto(const CQuorinImage8* photo, const SHAKE_MAP& map);

    // Turns the sums into the average, as 16-bit linear light from the sRGB
    // table, every pixel opaque; a pixel no photo covered becomes black.
    // Afterwards the accumulator holds the picture (see Picture).
    void Average();
    const CQuorinImage16& Picture() const { return m_sums; }
    // The sums or, after Average, the picture.
    const CPixel16& At(unsigned x, unsigned y) const { return m_sums.GetRow(y)[x]; }

private:
    CQuorinImage16 m_sums;
    int m_nPhotos = 0;
    bool m_bAveraged = false;
};
