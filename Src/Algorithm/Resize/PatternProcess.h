#pragma once
#include <cstdint>
#include <vector>

class CChannel16;
class CQuorinImage8;
class CQuorinImage16;

// A small integer convolution kernel (a pattern) with an anchor and a divisor,
// applied to 16-bit images, 8-bit images and 16-bit planes. Every output
// sample is the weighted sum of the samples under the kernel, whose top-left
// cell lies on (x - anchor x, y - anchor y), divided by the divisor (truncated
// toward zero). Positions outside the image read the nearest edge column and
// row. Results are limited to the sample range (the 8-bit form clamps too).
// Zero weights are skipped. The caller keeps the weights alive while the
// object is used.
class CPatternProcess {
public:
    // False, storing nothing, for a missing kernel, a side outside 1..1024,
    // an anchor outside the kernel or a divisor of 0.
    bool SetPattern(const int* pattern, int divisor, int width, int height, int offsetX, int offsetY);

    // dst becomes a copy of src whose blue, green and red words are convolved
    // (channel -1); alpha is the source's. Another channel number leaves the
    // plain copy and returns false. src may be dst.
    bool Apply(const CQuorinImage16* src, CQuorinImage16* dst, int reserved, int channel);
    // The same on 8-bit images: dst must already have src's size; its alpha
    // is left as it is.
    bool Apply(const CQuorinImage8* src, CQuorinImage8* dst, int reserved, int channel);
    // One plane; dst must already have src's size. src may be dst.
    bool Apply(const CChannel16* src, CChannel16* dst);

private:
    struct TAP {
        int dx, dy, weight;
    };
    struct ROW_TAP {
        int dx, weight;
        bool operator==(const ROW_TAP& o) const { return dx == o.dx && weight == o.weight; }
    };

    template <class T, int Components>
    void Convolve(const T* src, T* dst, int width, int height, int components) const;
    // dst has src's size; a copy is read when they are the same image.
    template <class Sample, int Components, class Image>
    bool ConvolveImage(const Image* src, Image* dst, int components) const;

    std::vector<TAP> m_rgTaps;
    // The distinct non-zero kernel rows, and for each kernel row its entry
    // there (-1 for a row of zeros).
    std::vector<std::vector<ROW_TAP>> m_rgRowTaps;
    std::vector<int> m_rgRowPattern;
    int m_nDivisor = 1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};
