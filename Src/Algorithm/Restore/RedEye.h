#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

#include "Algorithm.h"
#include "Channel8.h"

// Removes red eyes inside a painted area: within the area's bounding box it
// weighs every pixel by how red, how saturated and how medium-light it is
// (and by the area's own weight), softens that mask and pulls the red word
// of the weighed pixels towards the larger of green and blue. Everything
// outside the box, and green, blue and alpha everywhere, stay the source's.
//
// m_pSrcImage: the layer's image; m_pDstImage: the result; m_pParam: points
// at a CChannel8* holding the area, a channel of the image's size whose
// non-zero samples mark and weigh the painted pixels. One piece, no row
// tasks: the box is at most a quarter of the image.
class CRedEye : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    // The box of the area; false when the area is empty, of another size
    // than the image, more than half the image wide or high, or 3 pixels or
    // less across.
    bool CheckBoundary();
    // The red mask over the box, before softening.
    bool BuildMask();
    // The correction; false when the destination cannot be made.
    bool Process();

    // The weights of one HSL word, 0..255.
    static int HueWeight(int hue);
    static int SaturationWeight(int saturation);
    static int LightnessWeight(int lightness);

    CChannel8* m_pArea = nullptr;
    CChannel8 m_RedMask;  // the box's size
    wxRect m_rcBox;
};
