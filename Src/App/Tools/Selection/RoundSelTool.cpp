/*
 * Draws an ellipse as a polygon during the drag but fills it from its equation, so the selection
 * does not depend on the outline's rounding. UpdateRect leaves the bounding box in m_rcEllipse for
 * BuildSelection, which can therefore clear the points first.
 */
#include "RoundSelTool.h"

#include <cmath>
#include <cstdlib>

#include "Channel8.h"
#include "HelpPool.h"
#include "OVDoc.h"

namespace {
constexpr double kPi = 3.14159265;
} // namespace

void CRoundSelTool::UpdateRect(wxPoint p, const wxMouseEvent& event)
{
    CheckRatio(p, event);
    m_ptCurrent = p;
    std::vector<wxPoint> outline;
    if (p.x == m_ptStart.x || p.y == m_ptStart.y) {
        // The empty box makes BuildSelection return false.
        m_rcEllipse = wxRect(m_ptStart, wxSize(0, 0));
    } else {
        m_rcEllipse = wxRect(std::min(p.x, m_ptStart.x), std::min(p.y, m_ptStart.y), std::abs(p.x - m_ptStart.x),
                             std::abs(p.y - m_ptStart.y));
        // The number of points grows with the size, so large outlines stay smooth: a 100 x 50 box
        // gets 152.
        const int n = m_rcEllipse.width + m_rcEllipse.height + 2;
        outline.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const double t = i * 2 * kPi / n;
            outline.emplace_back(int((std::cos(t) + 1) * m_rcEllipse.width * 0.5 + m_rcEllipse.x + 0.5),
                                 int((std::sin(t) + 1) * m_rcEllipse.height * 0.5 + m_rcEllipse.y + 0.5));
        }
        m_ptCurrent = outline.front();
    }
    SetPoints(std::move(outline));
    SetRedrawFlag();
}

bool CRoundSelTool::BuildSelection(CChannel8* channel)
{
    ClearPoints();
    SetRedrawFlag();
    const COVDoc* doc = GetDocument();
    const wxRect e = m_rcEllipse;
    if (!doc || !channel || e.width <= 0 || e.height <= 0)
        return false;
    const wxSize size = doc->m_sizeCavas;
    if (size.x <= 0 || size.y <= 0 || !channel->Create(unsigned(size.x), unsigned(size.y)))
        return false;
    const double w = e.width, h = e.height;
    CHelpPool::RunRowBands(size.y, size_t(size.x) * size.y * 9, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint8_t* row = channel->GetRow(unsigned(y));
            // Maps the box to -1..1, so the ellipse becomes the unit circle.
            const double v = (y - e.y) * 2 / h - 1;
            for (int x = 0; x < size.x; ++x) {
                const double u = (x - e.x) * 2 / w - 1;
                int count = 0;
                for (int a = -1; a <= 1; ++a)
                    for (int b = -1; b <= 1; ++b) {
                        // One pixel is 2 / w wide on this scale, so 1 / w is half a pixel. The
                        // nine samples soften the edge: five inside give 5 x 255 / 9 = 141, all
                        // nine give 255.
                        const double su = u + a / w, sv = v + b / h;
                        count += su * su + sv * sv <= 1.0;
                    }
                row[x] = uint8_t(count * 255 / 9);
            }
        }
        return true;
    });
    return true;
}
