// One move of a brush stroke on a 6000 x 4000 document: the stroke footprint
// of a drag piece added to the document-sized stroke mask, for a small, a
// medium and a large soft brush, and then the whole move of each refinement
// brush (footprint and its update of the working image) for a medium brush
// (goal: well under 30 ms a move).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <wx/init.h>

#include "MaskDesatTool.h"
#include "MaskDoc.h"
#include "MaskFeatherTool.h"
#include "MaskFreePaint.h"
#include "MaskReMatte.h"
#include "PaintBrush.h"
#include "StrokeMask.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kMoves = 200;
// A quick drag: this many pixels between two mouse moves.
constexpr int kStep = 15;

// A refinement brush driven without a window.
template <class Tool>
class BenchBrush : public Tool {
public:
    bool Prepare(CMaskDoc& doc, int size)
    {
        this->m_pDoc = &doc;
        this->m_brush.m_nSize = size;
        this->m_brush.m_nSoftness = 40;
        this->m_brush.m_nOpacity = 100;
        this->m_brush.UpdateBrush();
        return this->m_stroke.Create(doc.m_Image.m_nWidth, doc.m_Image.m_nHeight);
    }
    // The end of a stroke refines with a modal box; only moves are timed.
    void OnPaintEnd() override {}
};

template <class Tool>
bool MeasureBrush(const char* name, CMaskDoc& doc, BenchBrush<Tool>& brush)
{
    if (!brush.Prepare(doc, 100))
        return false;
    brush.StartPaint();
    double total = 0, worst = 0;
    wxPoint last(500, 2000);
    for (int i = 0; i < kMoves; ++i) {
        const wxPoint next(last.x + kStep, 2000 + (i % 20) * 3);
        const auto t0 = std::chrono::steady_clock::now();
        brush.UpdateMask(last, next, true);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        last = next;
    }
    brush.EndPaint();
    std::printf("%-16s %12.2f %12.2f\n", name, total / kMoves, worst);
    return true;
}

bool MakeDocument(CMaskDoc& doc)
{
    CQuorinImage16 photo;
    if (!photo.Create(kWidth, kHeight))
        return false;
    for (unsigned y = 0; y < unsigned(kHeight); ++y) {
        CPixel16* row = photo.GetRow(y);
        for (unsigned x = 0; x < unsigned(kWidth); ++x)
            row[x] = CPixel16{uint16_t(x * 11), uint16_t(30000 + y * 7), uint16_t(9000 + x * 3),
                              uint16_t(x < unsigned(kWidth) / 2 ? 65535 : 0)};
    }
    return doc.Create(&photo);
}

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
    stroke.Free();

    CMaskDoc doc;
    if (!MakeDocument(doc))
        return 1;
    std::printf("\nWhole move of a refinement brush of size 100 (the feather brush revisits the\n"
                "stroke so far on every move; the others only the move's box)\n");
    std::printf("%-16s %12s %12s\n", "brush", "mean ms", "worst ms");
    BenchBrush<CMaskFeatherTool> feather;
    BenchBrush<CMaskFreePaint> paint;
    BenchBrush<CMaskDesatTool> desat;
    desat.SetSpillHue(21845);
    BenchBrush<CMaskReMatte> rematte;
    rematte.AddColor(CPixel16{9000, 30000, 9000, 65535}, false);
    rematte.AddColor(CPixel16{12000, 42000, 15000, 65535}, false);
    if (!MeasureBrush("feather", doc, feather) || !MeasureBrush("free paint", doc, paint) ||
        !MeasureBrush("desaturate", doc, desat) || !MeasureBrush("re-matte (backdrop)", doc, rematte))
        return 1;
    return 0;
}
