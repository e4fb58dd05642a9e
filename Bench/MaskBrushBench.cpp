// One move of a brush stroke on a 6000 x 4000 document: the stroke footprint
// of a drag piece added to the document-sized stroke mask, for a small, a
// medium and a large soft brush (goal: well under 30 ms a move).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <wx/init.h>

#include "PaintBrush.h"
#include "StrokeMask.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kMoves = 200;
// A quick drag: this many pixels between two mouse moves.
constexpr int kStep = 15;

} // namespace

int main()
{
    wxInitializer wx;
    CStrokeMask stroke;
    if (!stroke.Create(kWidth, kHeight))
        return 1;
    std::printf("Brush move on a %dx%d document, %d moves of %d pixels\n", kWidth, kHeight, kMoves, kStep);
    std::printf("%-6s %-10s %12s %12s\n", "size", "softness", "mean ms", "worst ms");
    for (int size : {20, 100, 400}) {
        CPaintBrush brush;
        brush.m_nSize = size;
        brush.m_nSoftness = 40;
        brush.UpdateBrush();
        stroke.Clear();
        double total = 0;
        double worst = 0;
        wxPoint last(500, 2000);
        for (int i = 0; i < kMoves; ++i) {
            const wxPoint next(last.x + kStep, 2000 + (i % 20) * 3);
            const auto t0 = std::chrono::steady_clock::now();
            stroke.Add(brush.m_Mask, 100, last, next, true);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            total += ms;
            worst = std::max(worst, ms);
            last = next;
        }
        std::printf("%-6d %-10d %12.2f %12.2f\n", size, 40, total / kMoves, worst);
    }
    return 0;
}
