/*
 * Blurs all four channels of an 8-bit picture in two one-dimensional passes sharing one integer
 * kernel. GaussBlurFlatLevel8 gets the taps from MakeGaussKernel, and BlurLine applies them
 * mirrored around each pixel. Rows go from source to destination; columns are then read from the
 * destination and come back through a one-column buffer.
 */
#include "GaussBlurFlat.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "GaussKernel.h"
#include "QuorinImage8.h"

namespace {

constexpr int kMaxTaps = 16;

} // namespace

// step is the distance in pixels between source samples (1 along a row, the width down a column);
// the destination is written without gaps and must not overlap the source.
void BlurLine(const CPixel8* source, CPixel8* destination, int step, const int* kernel, int radius, int count)
{
    for (int j = 0; j < count; ++j) {
        const int first = j - radius + 1 > 0 ? j - radius + 1 : 0;
        const int last = j + radius < count ? j + radius : count;
        int b = 0, g = 0, r = 0, a = 0, used = 0;
        for (int k = first; k < last; ++k) {
            const int tap = kernel[std::abs(k - j)];
            const CPixel8& p = source[size_t(k) * size_t(step)];
            b += tap * p.b;
            g += tap * p.g;
            r += tap * p.r;
            a += tap * p.a;
            used += tap;
        }
        CPixel8& out = destination[j];
        // True when no tap is cut off: with radius 3 and count 10, j from 2 to 7. Cut windows
        // divide by the weight actually used, so a flat colour keeps its value at the edges.
        if (j - radius >= -1 && j + radius <= count) {
            out = {uint8_t(b >> 11), uint8_t(g >> 11), uint8_t(r >> 11), uint8_t(a >> 11)};
        } else {
            used = used > 0 ? used : 1;
            out = {uint8_t(b / used), uint8_t(g / used), uint8_t(r / used), uint8_t(a / used)};
        }
    }
}

bool GaussBlurFlatLevel8(const CQuorinImage8* source, CQuorinImage8* destination, int level)
{
    if (!source || !source->GetBuffer() || !destination || level < 1)
        return false;
    int32_t kernel[kMaxTaps];
    const int n = MakeGaussKernel(level, kernel, kMaxTaps);
    // The horizontal window reaches level - 1 taps from its centre.
    if (level > n)
        return false;

    // The horizontal pass reads source rows while writing the destination.
    CQuorinImage8 copy;
    if (source == destination) {
        if (!copy.DuplicateFrom(source))
            return false;
        source = &copy;
    }
    if (!destination->DuplicateFrom(source))
        return false;
    const unsigned width = destination->m_nWidth;
    const unsigned height = destination->m_nHeight;
    // Writing a column in place would feed blurred pixels into the rows below. If this allocation
    // fails, the destination remains an unblurred copy.
    std::unique_ptr<CPixel8[]> column(new (std::nothrow) CPixel8[height]);
    if (!column)
        return false;
    for (unsigned y = 0; y < height; ++y)
        BlurLine(source->GetRow(y), destination->GetRow(y), 1, kernel, level, int(width));
    for (unsigned x = 0; x < width; ++x) {
        CPixel8* top = destination->GetBuffer() + x;
        BlurLine(top, column.get(), int(width), kernel, n, int(height));
        for (unsigned y = 0; y < height; ++y)
            top[size_t(y) * width] = column[y];
    }
    return true;
}
