#pragma once
#include <cstdint>

#include "Pixel.h"
#include "SampleClamp.h"

class CQuorinImage8;
class CQuorinImage16;

// Gamma tables shared by the whole program, read-only. They are ready before
// any code that can name them runs (see below), so no caller has to build
// them first.
extern uint16_t g_sRGB[256];          // 8-bit sRGB code -> 16-bit linear
extern uint16_t g_AdobeRGB[256];      // 8-bit Adobe RGB code -> 16-bit linear
extern uint8_t g_sRGBTab[65536];      // 16-bit linear -> 8-bit sRGB code
extern uint8_t g_AdobeRGBTab[65536];  // 16-bit linear -> 8-bit Adobe RGB code

// Builds the colour tables, once; further calls do nothing. Start-up calls
// it as well, but nothing depends on that.
void InitImageCore();

namespace colour_tables_detail {
// Every source file that includes this header builds the tables as it is
// initialised, before any of its own static objects, so even code that runs
// before main finds them built.
struct CTablesReady {
    CTablesReady() { InitImageCore(); }
};
static const CTablesReady s_tablesReady;
} // namespace colour_tables_detail

// Colour-space codes of the conversions.
enum { COLORSPACE_SRGB = 1, COLORSPACE_ADOBERGB = 2 };

// Conversions between the 16-bit working form (linear light, Adobe RGB
// primaries) and 8-bit gamma-encoded images, and between RGB and HSL. The
// class holds nothing; every operation can be called on a temporary or
// through the class name.
class CColorSpace {
public:
    static void Init();

    // The sRGB transfer curve on 0..1.
    static double LineToGamma(double x);
    static double GammaToLine(double x);

    // Image to image. Both images must hold the same number of pixels; null
    // images, empty images or differing pixel counts give false.
    static bool ToARGB16(const CQuorinImage8* source, CQuorinImage16* destination, int space);
    static bool FromSRGBTo16(const CQuorinImage8* source, CQuorinImage16* destination);
    static bool FromARGBTo16(const CQuorinImage8* source, CQuorinImage16* destination);
    static bool ToSRGB(const CQuorinImage16* source, CQuorinImage8* destination);
    static bool ToAdobeRGB(const CQuorinImage16* source, CQuorinImage8* destination);

    // The sRGB conversions on n pixels of arrays.
    static void PixelToSRGB8(const CPixel16* source, CPixel8* destination, int n);
    static void PixelFromSRGB8(CPixel16* destination, const CPixel8* source, int n);

    // In place: linear Adobe RGB primaries to linear sRGB primaries.
    static bool TosRGB16(CQuorinImage16* image);
    // One pixel of the same conversion.
    static void PixelTosRGB16(CPixel16& pixel)
    {
        pixel.r = ClampWord(int(pixel.r + 0.39832 * (int(pixel.r) - int(pixel.g))));
        pixel.b = ClampWord(int(pixel.b + 0.0429289 * (int(pixel.b) - int(pixel.g))));
    }

    // In place on n pixels; the HSL form keeps hue in red, saturation in
    // green and lightness in blue, each 0..65535. Alpha is untouched.
    static void RGBToHSL(CPixel16* pixels, int n);
    static void HSLToRGB(CPixel16* pixels, int n);
};
