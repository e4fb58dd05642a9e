// The edit page's brushes on a 6000 x 4000 layer: the copy of the layer a
// stroke starts with, one dab (a click: the brush added to the stroke mask
// and the layer blended under it) and one segment of a drag (10 pixels
// between two mouse moves), for the paint brush, the clone stamp, the repair
// brush (its tint while the brush moves) and the red-eye brush (whose tint
// covers the whole layer at every update) with brushes of 8, 100 and 500
// pixels (goal: under 16 ms a dab, to follow the pointer at 60 moves a
// second).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <wx/init.h>

#include "CameraTool.h"
#include "EditPage.h"
#include "FreePaintTool.h"
#include "RedeyeTool.h"
#include "RepairTool.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRuns = 100;
constexpr int kStep = 10;

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

struct FIGURES {
    double median, worst;
};

FIGURES Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main()
{
    wxInitializer wx;
    CSEditPage page(L"bench");
    CQuorinImage16 photo;
    if (!photo.Create(kWidth, kHeight))
        return 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            photo.GetRow(unsigned(y))[x] = CPixel16{uint16_t(x * 10), uint16_t(y * 16), 30000, 65535};
    if (!page.m_doc.AddImageLayer(&photo, L"photo", -1))
        return 1;
    page.m_view.SetDocument(&page.m_doc);
    page.m_view.m_pParent = &page;
    page.m_view.MoveSprite(0, 0, 1620, 1060);

    CFreePaintTool paint;
    CCameraTool clone;
    CRepairTool repair;
    CRedeyeTool redeye;
    struct TOOL {
        const char* name;
        CPaintTool* tool;
    };
    const TOOL tools[] = {{"paint", &paint}, {"clone", &clone}, {"repair", &repair}, {"red-eye", &redeye}};
    std::printf("Brush on a %dx%d layer; %d dabs and %d segments of %d pixels each (median / worst ms)\n", kWidth,
                kHeight, kRuns, kRuns, kStep);
    std::printf("%-12s %-6s %14s %18s %18s\n", "tool", "size", "stroke start", "dab", "segment");
    for (const TOOL& row : tools) {
        CPaintTool* tool = row.tool;
        tool->m_pEditView = &page.m_view;
        if (!tool->OnEnterTool())
            return 1;
        for (int size : {8, 100, 500}) {
            tool->m_brush.m_nSize = size;
            tool->m_brush.m_nSoftness = 40;
            tool->m_brush.UpdateBrush();
            auto t0 = std::chrono::steady_clock::now();
            if (!tool->StartPaint())
                return 1;
            const double start = Ms(t0);
            std::vector<double> dabs, segments;
            for (int i = 0; i < kRuns; ++i) {
                const wxPoint at(1000 + i * 40, 1000 + (i % 10) * 200);
                t0 = std::chrono::steady_clock::now();
                tool->UpdateMask(at, at);
                dabs.push_back(Ms(t0));
            }
            wxPoint last(1000, 3000);
            for (int i = 0; i < kRuns; ++i) {
                const wxPoint next(last.x + kStep, 3000 + (i % 5) * 3);
                t0 = std::chrono::steady_clock::now();
                tool->UpdateMask(last, next);
                segments.push_back(Ms(t0));
                last = next;
            }
            const FIGURES d = Summarise(dabs), s = Summarise(segments);
            std::printf("%-12s %-6d %14.1f %8.2f / %7.2f %8.2f / %7.2f\n", row.name, size,
                        start, d.median, d.worst, s.median, s.worst);
        }
    }
    return 0;
}
