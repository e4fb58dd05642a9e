#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

class CChannel8;
class CQuorinImage8;

// Quick tests before the multi-photo commands: whether two photos show the
// same scene, and how bright a photo is. Stateless.
class CSamePhoto {
public:
    // Same width and height, and (unless bSizeOnly) the same lean of
    // brightness between the left and right halves and between the top and
    // bottom halves. A difference gives false.
    static bool IsSamePhoto(const CQuorinImage8* a, const CQuorinImage8* b, bool bSizeOnly);
    // The mean grey of the photo; 0 for a photo without pixels.
    static uint8_t GetAverageGray(const CQuorinImage8* image);
    // The mean of the channel over the rectangle (clipped to the channel);
    // 0 for an empty rectangle.
    static uint8_t GetGray(const CChannel8* channel, const wxRect& rect);
};
