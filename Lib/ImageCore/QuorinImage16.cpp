/*
 * Moves pictures between the 16-bit working form and 8-bit images, and recodes working pixels in
 * place. The plain conversions check their arguments, size the target and leave the pixel work to
 * CColorSpace, while the dithered one does its own through the sRGB tables. ToYUV and ToRGB share
 * one channel layout, so ToRGB only makes sense on pixels that ToYUV has recoded.
 */
#include "QuorinImage16.h"

#include <memory>
#include <new>
#include <utility>

#include "Channel8.h"
#include "ColorSpace.h"
#include "QuorinImage8.h"

bool CQuorinImage16::From8Bit(const CQuorinImage8* source, int space)
{
    if (!source || !source->GetBuffer())
        return false;
    // Tested before Create, so an unsupported space leaves this image as it was.
    if (space != COLORSPACE_SRGB && space != COLORSPACE_ADOBERGB)
        return false;
    if (!Create(source->m_nWidth, source->m_nHeight))
        return false;
    return CColorSpace::ToARGB16(source, this, space);
}

bool CQuorinImage16::To8Bit(CQuorinImage8* destination, int space) const
{
    if (!GetBuffer() || !destination)
        return false;
    if (space != COLORSPACE_SRGB && space != COLORSPACE_ADOBERGB)
        return false;
    if (!destination->Create(m_nWidth, m_nHeight))
        return false;
    if (space == COLORSPACE_ADOBERGB)
        return CColorSpace::ToAdobeRGB(this, destination);
    return CColorSpace::ToSRGB(this, destination);
}

namespace {

// Adds a share of the quantisation error to a working sample.
inline void Spread(int& sample, int share)
{
    sample += share;
    sample = sample < 0 ? 0 : (sample > 65535 ? 65535 : sample);
}

} // namespace

// Error diffusion needs the working values of two rows only: the current row
// and the one below, which receives error while the current row is scanned.
// They are kept as blue, green, red triples instead of a copy of the image.
bool CQuorinImage16::To8BitWithDither(CQuorinImage8* destination, int space) const
{
    if (!GetBuffer() || !destination)
        return false;
    if (!destination->Create(m_nWidth, m_nHeight))
        return false;
    const unsigned width = m_nWidth;
    const unsigned height = m_nHeight;
    // Two rows of three samples per pixel. If this allocation fails, the destination has already
    // been resized.
    std::unique_ptr<int[]> lines(new (std::nothrow) int[size_t(width) * 6]);
    if (!lines)
        return false;
    int* cur = lines.get();
    int* next = cur + size_t(width) * 3;
    // Any other space value keeps the working primaries; the 8-bit codes come from the same table
    // either way.
    const bool toSRGBPrimaries = space == COLORSPACE_SRGB;
    auto load = [&](unsigned y, int* line) {
        const CPixel16* src = GetRow(y);
        for (unsigned x = 0; x < width; ++x) {
            CPixel16 p = src[x];
            if (toSRGBPrimaries)
                CColorSpace::PixelTosRGB16(p);
            line[3 * x] = p.b;
            line[3 * x + 1] = p.g;
            line[3 * x + 2] = p.r;
        }
    };

    load(0, cur);
    for (unsigned y = 0; y < height; ++y) {
        const bool passOn = y + 1 < height;
        // The row below must be loaded before the current row is scanned, because the scan adds
        // error to it.
        if (passOn)
            load(y + 1, next);
        const CPixel16* src = GetRow(y);
        CPixel8* out = destination->GetRow(y);
        for (unsigned x = 0; x < width; ++x) {
            int* here = cur + 3 * x;
            // Spread holds each sample within 0..65535, so it still serves as a table index after
            // error was added.
            const uint8_t b = g_sRGBTab[here[0]];
            const uint8_t g = g_sRGBTab[here[1]];
            const uint8_t r = g_sRGBTab[here[2]];
            out[x] = {b, g, r, uint8_t(src[x].a >> 8)};
            // The last column passes nothing on, since its right neighbour would lie beyond the
            // row's samples; the last row has no row below.
            if (!passOn || x + 1 == width)
                continue;
            const uint8_t codes[3] = {b, g, r};
            int* below = next + 3 * x;
            for (int c = 0; c < 3; ++c) {
                // The error is the working value minus what the chosen code stands for. An error
                // of 100 sends 40 right, 40 down and 20 diagonally; an error of 7 sends 2, 2 and
                // 1, and the rest is dropped.
                const int e = here[c] - g_sRGB[codes[c]];
                Spread(here[c + 3], 2 * e / 5);
                Spread(below[c], 2 * e / 5);
                Spread(below[c + 3], e / 5);
            }
        }
        // The row that collected error becomes the current one, and the finished row's storage is
        // overwritten by the next load.
        std::swap(cur, next);
    }
    return true;
}

void CQuorinImage16::ToYUV()
{
    CPixel16* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        const int r = p[i].r, g = p[i].g, b = p[i].b;
        // The weights add up to 1024, so luma stays within 0..65535 and a gray pixel keeps its
        // value.
        const int y = (306 * r + 601 * g + 117 * b) >> 10;
        // Chroma is centred on 32768 and can leave the 16-bit range: pure blue 65535 has y = 7487
        // and u = 65590, hence the clamp below.
        const int u = ((b - y) * 579 >> 10) + 32768;
        const int v = ((r - y) * 730 >> 10) + 32768;
        p[i].r = uint16_t(y);
        p[i].g = CColorSpace::ClampWord(u);
        p[i].b = CColorSpace::ClampWord(v);
    }
}

void CQuorinImage16::ToRGB()
{
    CPixel16* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        const int y = p[i].r;
        const int u = p[i].g - 32768;
        const int v = p[i].b - 32768;
        // The factors 1437 and 1812 over 1024 roughly undo 730 and 579, so a round trip is close
        // but not exact.
        p[i].r = CColorSpace::ClampWord(y + (v * 1437 >> 10));
        p[i].g = CColorSpace::ClampWord(y - ((v * 731 + u * 352) >> 10));
        p[i].b = CColorSpace::ClampWord(y + (u * 1812 >> 10));
    }
}

bool CQuorinImage16::BuildGrayChannel(CChannel8* gray) const
{
    if (!GetBuffer() || !gray || !gray->Create(m_nWidth, m_nHeight))
        return false;
    const CPixel16* p = GetBuffer();
    uint8_t* out = gray->GetBuffer();
    // The weights 1, 3 and 6 sum to 10, so the average remains a valid 16-bit table index.
    for (uint32_t i = 0; i < m_nTotalPixel; ++i)
        out[i] = g_sRGBTab[(p[i].b + 3 * p[i].r + 6 * p[i].g) / 10];
    return true;
}
