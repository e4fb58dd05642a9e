#pragma once
#include <algorithm>

#include <wx/gdicmn.h>

// The cells of a grid, `side` pixels square and columns x rows of them, that
// a rectangle in the grid's pixels covers: columns c1 .. c2 - 1 and rows
// r1 .. r2 - 1.
struct GridCells {
    int c1 = 0;
    int r1 = 0;
    int c2 = 0;
    int r2 = 0;

    // False when the rectangle starts at or past the grid's right or bottom
    // edge, or ends 2 * side - 1 pixels or more left of or above it (division
    // truncates toward zero); one ending nearer covers no cell but is not
    // refused.
    bool Cover(wxRect r, int side, int columns, int rows)
    {
        c1 = r.x < 0 ? 0 : r.x / side;
        r1 = r.y < 0 ? 0 : r.y / side;
        c2 = (r.x + r.width + side - 1) / side;
        r2 = (r.y + r.height + side - 1) / side;
        if (c2 < 0 || r2 < 0 || c1 >= columns || r1 >= rows)
            return false;
        c2 = std::min(c2, columns);
        r2 = std::min(r2, rows);
        return true;
    }
};
