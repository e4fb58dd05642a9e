#include "FastResample.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "ColorSpace.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

bool ResolveBilinearRect(int sourceWidth, int sourceHeight, int x, int y, int& rectWidth, int& rectHeight)
{
    if (x < 0 || y < 0)
        return false;
    if (rectWidth == -1)
        rectWidth = sourceWidth - x;
    if (rectHeight == -1)
        rectHeight = sourceHeight - y;
    return rectWidth >= 1 && rectHeight >= 1 && int64_t(x) + rectWidth <= sourceWidth &&
           int64_t(y) + rectHeight <= sourceHeight;
}

namespace {

constexpr int kMaxSamples = 4096;

// For each of `target` positions the source offset i * (span - 1) /
// (target - 1) and the 8-bit weight of the next source sample; a target of
// one position reads the first sample.
void BuildBilinearTable(int target, int span, std::vector<int>& pos, std::vector<int>& weight)
{
    pos.assign(size_t(target), 0);
    weight.assign(size_t(target), 0);
    if (target < 2)
        return;
    for (int i = 0; i < target; ++i) {
        const int64_t num = int64_t(i) * (span - 1);
        pos[size_t(i)] = int(num / (target - 1));
        weight[size_t(i)] = int((num * 256 / (target - 1)) % 256);
    }
}

// Sample positions first + i * span / count for i in 0..count-1; empty when
// memory runs out.
std::unique_ptr<int[]> SampleTable(int first, int span, int64_t count)
{
    std::unique_ptr<int[]> table(new (std::nothrow) int[size_t(count)]);
    if (table) {
        for (int64_t i = 0; i < count; ++i)
            table[size_t(i)] = first + int(i * span / count);
    }
    return table;
}

// Resolves the rectangle (zero width: the whole source) and checks it lies
// inside the source.
bool SourceRect(unsigned srcW, unsigned srcH, wxRect& rect)
{
    if (rect.width == 0)
        rect = wxRect(0, 0, int(srcW), int(srcH));
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
           int64_t(rect.x) + rect.width <= srcW && int64_t(rect.y) + rect.height <= srcH;
}

// n x n averaging of the source pixels at the sample tables into dst, which
// already has its size. Sum holds n * n times the largest sample.
template <class Sum, class Image>
bool SubSample(const Image* src, Image* dst, int n, const wxRect& rect)
{
    const int width = int(dst->m_nWidth);
    const int height = int(dst->m_nHeight);
    const int64_t cols = int64_t(n) * width;
    const int64_t rows = int64_t(n) * height;
    std::unique_ptr<int[]> xs = SampleTable(rect.x, rect.width, cols);
    std::unique_ptr<int[]> ys = SampleTable(rect.y, rect.height, rows);
    if (!xs || !ys)
        return false;
    using Sample = decltype(src->GetBuffer()->b);
    if (n == 1) {
        for (int y = 0; y < height; ++y) {
            const auto* in = src->GetRow(unsigned(ys[size_t(y)]));
            auto* out = dst->GetRow(unsigned(y));
            for (int x = 0; x < width; ++x)
                out[x] = in[xs[size_t(x)]];
        }
        return true;
    }
    const Sum area = Sum(n) * Sum(n);
    for (int y = 0; y < height; ++y) {
        auto* out = dst->GetRow(unsigned(y));
        const int* rowTable = &ys[size_t(y) * size_t(n)];
        for (int x = 0; x < width; ++x) {
            const int* colTable = &xs[size_t(x) * size_t(n)];
            Sum b = 0, g = 0, r = 0, a = 0;
            for (int l = 0; l < n; ++l) {
                const auto* in = src->GetRow(unsigned(rowTable[l]));
                for (int k = 0; k < n; ++k) {
                    const auto& p = in[colTable[k]];
                    b += p.b;
                    g += p.g;
                    r += p.r;
                    a += p.a;
                }
            }
            out[x] = {Sample(b / area), Sample(g / area), Sample(r / area), Sample(a / area)};
        }
    }
    return true;
}

bool SubSampleArguments(int& width, int& height, int samples, unsigned srcW, unsigned srcH, wxRect& rect)
{
    if (samples < 1 || samples > kMaxSamples || !SourceRect(srcW, srcH, rect))
        return false;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    return true;
}

bool IsWholeAtSameSize(const wxRect& rect, unsigned srcW, unsigned srcH, int width, int height)
{
    return rect == wxRect(0, 0, int(srcW), int(srcH)) && unsigned(width) == srcW && unsigned(height) == srcH;
}

// n x n averaging into a destination of the source's kind, which is created.
template <class Sum, class Image>
bool SubSampleImage(const Image* source, Image* destination, int width, int height, int samples, wxRect sourceRect)
{
    if (!source || !source->GetBuffer() || !destination)
        return false;
    if (!SubSampleArguments(width, height, samples, source->m_nWidth, source->m_nHeight, sourceRect))
        return false;
    if (IsWholeAtSameSize(sourceRect, source->m_nWidth, source->m_nHeight, width, height))
        return destination->DuplicateFrom(source);
    // Creating the destination would release a source that is the same image.
    Image copy;
    if (source == destination) {
        if (!copy.DuplicateFrom(source))
            return false;
        source = &copy;
    }
    if (!destination->Create(unsigned(width), unsigned(height)))
        return false;
    return SubSample<Sum>(source, destination, samples, sourceRect);
}

} // namespace

bool FastSubSampleResize(const CQuorinImage8* source, CQuorinImage8* destination, int width, int height,
                         int samples, wxRect sourceRect)
{
    return SubSampleImage<uint32_t>(source, destination, width, height, samples, sourceRect);
}

bool SubSampleResize16(const CQuorinImage16* source, CQuorinImage16* destination, int width, int height, int samples,
                       wxRect sourceRect)
{
    return SubSampleImage<uint64_t>(source, destination, width, height, samples, sourceRect);
}

bool FastSubSampleResize16(const CQuorinImage16* source, CQuorinImage8* destination, int width, int height,
                           int samples, wxRect sourceRect, int space)
{
    if (!source || !source->GetBuffer() || !destination)
        return false;
    if (!SubSampleArguments(width, height, samples, source->m_nWidth, source->m_nHeight, sourceRect))
        return false;
    if (IsWholeAtSameSize(sourceRect, source->m_nWidth, source->m_nHeight, width, height))
        return source->To8Bit(destination, space);
    CQuorinImage16 reduced;
    return SubSampleResize16(source, &reduced, width, height, samples, sourceRect) &&
           reduced.To8Bit(destination, space);
}

bool FastResample(const CQuorinImage8* source, CQuorinImage8* destination, int width, int height, int x, int y,
                  int rectWidth, int rectHeight, bool alphaOnly)
{
    if (!source || !source->GetBuffer() || !destination || !destination->GetBuffer())
        return false;
    if (width < 1 || height < 1 || int64_t(destination->m_nWidth) != width ||
        int64_t(destination->m_nHeight) != height)
        return false;
    const int srcW = int(source->m_nWidth);
    const int srcH = int(source->m_nHeight);
    if (!ResolveBilinearRect(srcW, srcH, x, y, rectWidth, rectHeight))
        return false;
    // Writing into the image being read would feed results back as samples.
    CQuorinImage8 copy;
    if (source == destination) {
        if (!copy.DuplicateFrom(source))
            return false;
        source = &copy;
    }
    BilinearResampleBytes(reinterpret_cast<const uint8_t*>(source->GetBuffer()), srcW, srcH, 4,
                          reinterpret_cast<uint8_t*>(destination->GetBuffer()), width, height, x, y, rectWidth,
                          rectHeight, alphaOnly ? 3 : 0);
    return true;
}

void BilinearResampleBytes(const uint8_t* source, int sourceWidth, int sourceHeight, int bytes, uint8_t* destination,
                           int width, int height, int x, int y, int rectWidth, int rectHeight, int firstByte)
{
    std::vector<int> q, b, v, c;
    BuildBilinearTable(width, rectWidth, q, b);
    BuildBilinearTable(height, rectHeight, v, c);
    const size_t stride = size_t(sourceWidth) * size_t(bytes);
    for (int j = 0; j < height; ++j) {
        const int sy = y + v[size_t(j)];
        const int cw = c[size_t(j)];
        const uint8_t* row = source + size_t(sy) * stride;
        // The row below the last source row does not exist: that target row
        // takes the horizontal part only.
        const uint8_t* below = sy + 1 < sourceHeight ? row + stride : nullptr;
        uint8_t* out = destination + size_t(j) * size_t(width) * size_t(bytes);
        for (int i = 0; i < width; ++i) {
            const size_t at = size_t(x + q[size_t(i)]) * size_t(bytes);
            const int bw = b[size_t(i)];
            // Where the weight is zero the right-hand pixel is not read: at
            // the last column it would lie outside the source.
            const size_t right = bw ? at + size_t(bytes) : at;
            for (int k = firstByte; k < bytes; ++k) {
                int value = ((255 - bw) * row[at + k] + bw * row[right + k]) * (255 - cw) >> 16;
                if (below)
                    value += ((255 - bw) * below[at + k] + bw * below[right + k]) * cw >> 16;
                out[size_t(i) * size_t(bytes) + size_t(k)] = uint8_t(value);
            }
        }
    }
}
