#pragma once
#include <wx/gdicmn.h>

#include "Algorithm.h"

class CChannel8;

// Morphology of 8-bit masks (0 outside, 255 fully inside): feathering, growing
// and shrinking by a Euclidean radius, the border band between the two, the
// bounding box, and square growing and shrinking by whole steps. Every
// operation (re-)creates the destination at the source's size; source and
// destination must differ. False only when memory runs out or the
// destination is missing. For Feather, Expand, Shrink and Edge a null source
// (or one without samples) means no selection: the destination is left
// without samples and the operation succeeds.
class CChannelOP : public CAlgorithm {
public:
    // The Gaussian blur of the mask with that radius.
    bool Feather(CChannel8* src, CChannel8* dst, double radius);
    // Grey-scale dilation by a disc of radius r.
    bool Expand(CChannel8* src, CChannel8* dst, int r);
    // Grey-scale erosion by a disc of radius r; positions outside the image do
    // not count. With bFreeIfEmpty a result without any non-zero sample is
    // freed, unless the box test already emptied it.
    bool Shrink(CChannel8* src, CChannel8* dst, int r, bool bFreeIfEmpty);
    // The band between a dilated and an eroded copy; dst is freed when the
    // band is empty.
    bool Edge(CChannel8* src, CChannel8* dst, int r);
    // n passes of the 3 x 3 maximum or minimum, cut at the image border.
    bool QuickExpand(CChannel8* src, CChannel8* dst, int n);
    bool QuickShrink(CChannel8* src, CChannel8* dst, int n);
    // Smallest rectangle holding every non-zero sample; for an empty mask
    // (width, height, -width, -height).
    wxRect GetMaskBoundary(CChannel8* src);

private:
    bool QuickFilter(CChannel8* src, CChannel8* dst, int n, bool bMax);
};

// Rasterises a closed polygon (first point repeated at the end, more than three
// points) into the mask, which must already have its size: nine samples per
// pixel, even-odd rule, 0 or 28 k + 3 for k samples inside. False, with the
// mask untouched, for an open or too short polygon or a mask without samples.
bool PolygonSelection(wxPoint* points, int count, CChannel8* mask);
