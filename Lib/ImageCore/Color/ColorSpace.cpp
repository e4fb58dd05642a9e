/*
 * Builds four lookup tables for the sRGB and Adobe RGB curves and converts pixels through them.
 * The image functions check their arguments, cut the work into bands of whole rows and hand these
 * to helper threads, which only read the tables and write separate pixels. Going from sRGB the
 * tables come first and the change of primaries second; going back the order is reversed. The HSL
 * functions work in place on plain arrays and need no tables.
 */
#include "ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "HelpPool.h"
#include "HueChannel.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

uint16_t g_sRGB[256];
uint16_t g_AdobeRGB[256];
uint8_t g_sRGBTab[65536];
uint8_t g_AdobeRGBTab[65536];

namespace {

uint16_t AlphaTo16(uint8_t a)
{
    // Full alpha becomes 65535 instead of 65280; other values are multiplied, so 128 becomes
    // 32768. Taking the high byte later gives the old value back in both cases.
    return a == 255 ? 65535 : uint16_t(a * 256);
}

// Calls fn(begin, end) over pixel ranges of whole rows that cover the image,
// on the helper threads.
template <class Image, class Fn>
void ForPixelRanges(const Image* image, Fn fn)
{
    // Ranges are pixel indexes, not coordinates, so they also fit a second image with the same
    // pixel count but other sides.
    const size_t width = image->m_nWidth;
    CHelpPool::RunRowBands(int(image->m_nHeight), image->m_nTotalPixel, [&](int from, int to) {
        fn(size_t(from) * width, size_t(to) * width);
        return true;
    });
}

bool SameSize(const CQuorinImage8* image8, const CQuorinImage16* image16)
{
    return image8 && image16 && image8->GetBuffer() && image16->GetBuffer() &&
           image8->m_nTotalPixel == image16->m_nTotalPixel;
}

} // namespace

void InitImageCore()
{
    static std::once_flag once;
    // Many source files call this during their initialisation. call_once lets the first call build
    // the tables and makes calls from other threads wait until they are complete.
    std::call_once(once, CColorSpace::Init);
}

void CColorSpace::Init()
{
    // Codes are scaled by 1/256, so code 255 stands for 0.99609375 and the largest entries stay
    // below 65536. Codes up to 10 fall on the straight part of the sRGB curve: 10 gives 0.0390625
    // / 12.92 * 65536, rounded to 198.
    for (int i = 0; i < 256; ++i) {
        const double a = i * 0.00390625;
        g_AdobeRGB[i] = uint16_t(int(std::pow(a, 2.19921875) * 65536 + 0.5));
        const double l = a < 0.0404499 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
        g_sRGB[i] = uint16_t(int(l * 65536 + 0.5));
    }
    // Rounding can reach 256 at the top of the sRGB table: 65535 gives about 256.5 before
    // truncation, so the limit of 255 keeps the byte from wrapping to 0. The Adobe RGB entries are
    // truncated, not rounded.
    for (int i = 0; i < 65536; ++i) {
        const double b = i / 65536.0;
        const double e = b < 0.0031308 ? b * 12.92 : 1.055 * std::pow(b, 1 / 2.4) - 0.055;
        g_sRGBTab[i] = uint8_t(std::min(255, int(e * 256 + 0.5)));
        g_AdobeRGBTab[i] = uint8_t(std::min(255, int(std::pow(b, 0.4547069271758437) * 256)));
    }
}

double CColorSpace::LineToGamma(double x)
{
    // Negative values take the straight part too, so pow does not get a negative base.
    return x < 0.0031308 ? x * 12.92 : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
}

double CColorSpace::GammaToLine(double x)
{
    return x < 0.0404499 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

bool CColorSpace::ToARGB16(const CQuorinImage8* source, CQuorinImage16* destination, int space)
{
    switch (space) {
    case COLORSPACE_SRGB:
        return FromSRGBTo16(source, destination);
    case COLORSPACE_ADOBERGB:
        return FromARGBTo16(source, destination);
    // An unknown code fails before the destination is touched.
    default:
        return false;
    }
}

void CColorSpace::PixelFromSRGB8(CPixel16* destination, const CPixel8* source, int n)
{
    for (int i = 0; i < n; ++i) {
        const CPixel8 s = source[i];
        const double r = g_sRGB[s.r];
        const double g = g_sRGB[s.g];
        const double b = g_sRGB[s.b];
        CPixel16& d = destination[i];
        // Each pair of weights adds up to 1 within a few millionths, so a grey pixel keeps three
        // equal words after truncation. Green is the same in both sets of primaries.
        d.r = uint16_t(int(0.715146 * r + 0.284856 * g));
        d.g = g_sRGB[s.g];
        d.b = uint16_t(int(0.958839 * b + 0.041166 * g));
        d.a = AlphaTo16(s.a);
    }
}

void CColorSpace::PixelToSRGB8(const CPixel16* source, CPixel8* destination, int n)
{
    for (int i = 0; i < n; ++i) {
        const CPixel16 s = source[i];
        const int g = s.g;
        CPixel8& d = destination[i];
        // Undoes the mix of PixelFromSRGB8: 0.39832 is about 1 / 0.715146 - 1. A strong Adobe RGB
        // red leaves the sRGB range, as r = 65535 with g = 0 gives 91638, so the value must be
        // clamped before it indexes the table.
        d.r = g_sRGBTab[ClampWord(int(s.r + 0.39832 * (int(s.r) - g)))];
        d.g = g_sRGBTab[g];
        d.b = g_sRGBTab[ClampWord(int(s.b + 0.0429289 * (int(s.b) - g)))];
        d.a = uint8_t(s.a >> 8);
    }
}

bool CColorSpace::FromSRGBTo16(const CQuorinImage8* source, CQuorinImage16* destination)
{
    if (!SameSize(source, destination))
        return false;
    const CPixel8* src = source->GetBuffer();
    CPixel16* dst = destination->GetBuffer();
    ForPixelRanges(source, [=](size_t begin, size_t end) {
        PixelFromSRGB8(dst + begin, src + begin, int(end - begin));
    });
    return true;
}

bool CColorSpace::FromARGBTo16(const CQuorinImage8* source, CQuorinImage16* destination)
{
    if (!SameSize(source, destination))
        return false;
    const CPixel8* src = source->GetBuffer();
    CPixel16* dst = destination->GetBuffer();
    ForPixelRanges(source, [=](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const CPixel8 s = src[i];
            // The braces follow the member order of the pixel: blue, green, red, alpha.
            dst[i] = {g_AdobeRGB[s.b], g_AdobeRGB[s.g], g_AdobeRGB[s.r], AlphaTo16(s.a)};
        }
    });
    return true;
}

bool CColorSpace::ToSRGB(const CQuorinImage16* source, CQuorinImage8* destination)
{
    if (!SameSize(destination, source))
        return false;
    const CPixel16* src = source->GetBuffer();
    CPixel8* dst = destination->GetBuffer();
    ForPixelRanges(destination, [=](size_t begin, size_t end) {
        PixelToSRGB8(src + begin, dst + begin, int(end - begin));
    });
    return true;
}

bool CColorSpace::ToAdobeRGB(const CQuorinImage16* source, CQuorinImage8* destination)
{
    if (!SameSize(destination, source))
        return false;
    const CPixel16* src = source->GetBuffer();
    CPixel8* dst = destination->GetBuffer();
    ForPixelRanges(destination, [=](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const CPixel16 s = src[i];
            dst[i] = {g_AdobeRGBTab[s.b], g_AdobeRGBTab[s.g], g_AdobeRGBTab[s.r], uint8_t(s.a >> 8)};
        }
    });
    return true;
}

bool CColorSpace::TosRGB16(CQuorinImage16* image)
{
    if (!image || !image->GetBuffer())
        return false;
    CPixel16* pixels = image->GetBuffer();
    ForPixelRanges(image, [=](size_t begin, size_t end) {
        // Each pixel depends on itself alone, which lets the bands work in place.
        for (size_t i = begin; i < end; ++i)
            PixelTosRGB16(pixels[i]);
    });
    return true;
}

void CColorSpace::RGBToHSL(CPixel16* pixels, int n)
{
    for (int i = 0; i < n; ++i) {
        CPixel16& p = pixels[i];
        const double r = p.r / 65535.0;
        const double g = p.g / 65535.0;
        const double b = p.b / 65535.0;
        const double max = std::max({r, g, b});
        const double min = std::min({r, g, b});
        const double d = max - min;
        const double l = (max + min) / 2;
        double h = 0;
        double s = 0;
        // Greys keep hue 0 and saturation 0. A nonzero d also means that neither divisor below can
        // be zero.
        if (d != 0) {
            s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
            const double dr = ((max - r) / 6 + d / 2) / d;
            const double dg = ((max - g) / 6 + d / 2) / d;
            const double db = ((max - b) / 6 + d / 2) / d;
            // The tolerance is smaller than one step of 1/65535, so it matches just the channels
            // equal to the maximum. Red is tested first and wins a tie.
            if (std::fabs(r - max) < 0.00001)
                h = db - dg;
            else if (std::fabs(g - max) < 0.00001)
                h = 1.0 / 3 + dr - db;
            else if (std::fabs(b - max) < 0.00001)
                h = 2.0 / 3 + dg - dr;
            // Hue is a circle. Red with some blue, such as r = 1, g = 0, b = 0.5, gives about
            // -0.083, which becomes 0.917.
            if (h < 0)
                h += 1;
            if (h > 1)
                h -= 1;
        }
        p.r = uint16_t(int(h * 65535));
        p.g = uint16_t(int(s * 65535));
        p.b = uint16_t(int(l * 65535));
    }
}

void CColorSpace::HSLToRGB(CPixel16* pixels, int n)
{
    for (int i = 0; i < n; ++i) {
        CPixel16& p = pixels[i];
        // Without saturation the hue has no meaning, and copying the lightness avoids rounding.
        if (p.g == 0) {
            p.r = p.g = p.b;
            continue;
        }
        const double h = p.r / 65535.0;
        const double s = p.g / 65535.0;
        const double l = p.b / 65535.0;
        // m1 and m2 are the lowest and highest channel values, placed evenly around l: full
        // saturation at l = 0.5 gives 0 and 1. The three channels read the same hue curve a third
        // of a turn apart, so HueToChannel receives values from -1/3 to 4/3.
        const double m2 = l < 0.5 ? l * (1 + s) : l + s - s * l;
        const double m1 = 2 * l - m2;
        p.r = uint16_t(int(HueToChannel(m1, m2, h + 1.0 / 3) * 65535));
        p.g = uint16_t(int(HueToChannel(m1, m2, h) * 65535));
        p.b = uint16_t(int(HueToChannel(m1, m2, h - 1.0 / 3) * 65535));
    }
}
