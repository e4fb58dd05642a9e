#pragma once
#include <wx/gdicmn.h>

#include <algorithm>

// The smallest rectangle holding every sample that counts (covered(sample)
// true) of a width x height picture whose rows rowOf(y) gives. False when no
// sample counts. Each row is searched from both ends, so rows that are
// covered to their edges cost little.
template <class RowOf, class Covered>
bool CoveredBox(int width, int height, RowOf rowOf, Covered covered, wxRect& box)
{
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = rowOf(y);
        int first = 0;
        while (first < width && !covered(row[first]))
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while (!covered(row[last]))
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return false;
    box = wxRect(left, top, right - left + 1, bottom - top + 1);
    return true;
}
