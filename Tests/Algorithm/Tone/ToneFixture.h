#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../EngineFixture.h"
#include "Algorithm.h"
#include "QuorinImage16.h"

// Small pictures and helpers shared by the tests of the tone algorithms.

// Every pixel the same colour.
inline void FillUniform(CQuorinImage16& image, unsigned w, unsigned h, const CPixel16& colour)
{
    image.Create(w, h);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = colour;
}

// One row of the given pixels, in order.
inline void FillRow(CQuorinImage16& image, const std::vector<CPixel16>& pixels)
{
    image.Create(unsigned(pixels.size()), 1);
    std::memcpy(image.GetBuffer(), pixels.data(), pixels.size() * sizeof(CPixel16));
}

// A photo-like picture: smooth colour gradients, a dark and a bright corner,
// a little noise and varying alpha.
inline void FillPhoto(CQuorinImage16& image, unsigned w, unsigned h, uint32_t seed = 5)
{
    image.Create(w, h);
    std::mt19937 rng(seed);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const auto v = [&](double f) {
                const int n = int(rng() % 1601) - 800;
                return uint16_t(std::min(65535.0, std::max(0.0, f * 65535 + n)));
            };
            image.GetRow(y)[x] = CPixel16{v(0.5 + 0.45 * std::sin(7 * fx + 2 * fy)), v(fx * fy),
                                          v(0.5 + 0.45 * std::cos(5 * fy - 3 * fx)), uint16_t(30000 + (x * 7 + y) % 30000)};
        }
    }
}

// Runs an algorithm from src into dst with the parameter.
template <class Algorithm>
bool RunAlgorithm(Algorithm& algorithm, CQuorinImage16* src, CQuorinImage16* dst, const void* param)
{
    algorithm.m_pSrcImage = src;
    algorithm.m_pDstImage = dst;
    algorithm.m_pParam = const_cast<void*>(param);
    return algorithm.DoAlgorithm();
}

// The record as the bytes a caller hands over, with its size field set to
// `size`.
template <class Record>
std::vector<uint8_t> RecordBytes(const Record& record, uint16_t size = sizeof(Record))
{
    std::vector<uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    std::memcpy(bytes.data(), &size, sizeof size);
    return bytes;
}

inline int32_t I32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return int32_t(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
                   uint32_t(bytes[offset + 3]) << 24);
}

inline uint16_t U16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

inline bool SamePixel(const CPixel16& a, const CPixel16& b)
{
    return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a;
}

// The largest difference of blue, green and red between two images of one
// size, and whether every alpha is equal.
inline int MaxColourDifference(const CQuorinImage16& a, const CQuorinImage16& b, bool* sameAlpha = nullptr)
{
    int most = 0;
    bool alpha = true;
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i) {
        const CPixel16 p = a.GetBuffer()[i], q = b.GetBuffer()[i];
        most = std::max({most, std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r)});
        alpha = alpha && p.a == q.a;
    }
    if (sameAlpha)
        *sameAlpha = alpha;
    return most;
}

inline ::std::ostream& operator<<(::std::ostream& os, const CPixel16& p)
{
    return os << "(b " << p.b << ", g " << p.g << ", r " << p.r << ", a " << p.a << ")";
}
