#pragma once
#include <wx/gdicmn.h>

class CCurveBox;
class CQuorinImage16;

// The mask level curve both extraction panels show: an identity curve to
// start with, and after every run the alpha histogram in the curve box and
// the result's alpha passed through the curve.
class CMaskLevelCurve {
public:
    static constexpr int kThumbSide = 512;

    // The two end points (0, 0) and (65535, 65535), slope 1.
    static void SetIdentity(CCurveBox& box);
    // The thumbnail size Apply makes for a result (longer side 512).
    static wxSize ThumbnailSize(unsigned width, unsigned height);
    // A grey picture of the result's alpha into thumb as the box's histogram
    // source, then alpha = curve[alpha] over the whole result.
    static void Apply(CCurveBox& box, CQuorinImage16& thumb, CQuorinImage16* result);
};
