#pragma once
#include <wx/gdicmn.h>

#include "QuorinImage8.h"

// Enlargers of the composed canvas for displays of 1.5 and 2 window pixels
// per canvas pixel. Copied pixels keep their alpha, averaged ones get 0 (the
// window ignores alpha). Both answer false for an empty rectangle, one that
// leaves the image, or when the output cannot be allocated.

// Each 2 x 2 block a b / c d of the rectangle becomes 3 x 3 pixels
//   a        (a+b)/2                  b
//   (a+c)/2  ((a+c)/2 + (b+d)/2)/2    (b+d)/2
//   c        (c+d)/2                  d
// (means per channel, rounded down); out is 3 * (w / 2) by 3 * (h / 2).
bool EnlargeOneAndHalf(const CQuorinImage8& src, const wxRect& r, CQuorinImage8& out);

// Each pixel g, with f its left neighbour, e the one above and h the one above
// left (an edge pixel stands in for missing neighbours), becomes
//   (g+f+e+h)/4  (e+g)/2
//   (f+g)/2      g
// out is 2w by 2h.
bool EnlargeDouble(const CQuorinImage8& src, const wxRect& r, CQuorinImage8& out);
