#pragma once
#include <cstdint>

#include <wx/string.h>

#include "Pixel.h"

class CQuorinImage16;

// The application's side of the exchange file that the host-editor plug-ins
// hand over: sRGB-encoded 16-bit samples with straight alpha in the file,
// the working image (linear light, Adobe RGB primaries) inside the program.
class CPluginExchange {
public:
    // The sRGB transfer function and its inverse on 16-bit values: v / 65535
    // through the curve, times 65535, truncated toward zero and clamped.
    static uint16_t GammaToLine(uint16_t v);
    static uint16_t LineToGamma(uint16_t v);
    // One file pixel (sRGB-encoded, sRGB primaries) to the working form; the
    // alpha is taken as it is.
    static CPixel16 Gamma16ToARGB(uint16_t r, uint16_t g, uint16_t b, uint16_t a);
    // One working pixel to the file's encoding; the alpha is kept.
    static CPixel16 aRGBToGamma16(CPixel16 pixel);

    // Reads the exchange file into the image (alpha 65535 for three
    // channels) and deletes the file. A file is deleted only once it has
    // proved to be an exchange file (its header checked against its length)
    // and has been read whole; anything else is left where it is. False with
    // the reason in `why`; `channels` receives the file's channel count.
    static bool Load(const wxString& path, CQuorinImage16* image, int* channels, wxString* why);
    // Writes the image as a four-channel exchange file at the path, through
    // a temporary file that replaces the path only when complete.
    static bool Save(const wxString& path, const CQuorinImage16* image, wxString* why);
};
