/*
 * Builds up a stroke's coverage piece by piece, each pixel keeping the strongest value laid on it,
 * so overlapping pieces do not add up. Add picks between measuring each pixel's distance to the
 * segment and pressing the whole brush at every step along it. Both ways clip to the plane and
 * widen the shared stroke rectangle, which Clear must empty before the next stroke.
 */
#include "StrokeMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

bool CStrokeMask::Create(unsigned width, unsigned height)
{
    if (!m_Mask.Create(width, height))
        return false;
    Clear();
    return true;
}

void CStrokeMask::Clear()
{
    if (m_Mask.GetBuffer())
        std::memset(m_Mask.GetBuffer(), 0, size_t(m_Mask.m_nWidth) * m_Mask.m_nHeight);
    m_rcStroke = wxRect();
}

wxRect CStrokeMask::Add(const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2, bool smooth)
{
    if (!m_Mask.GetBuffer() || !brush.GetBuffer())
        return wxRect();
    opacity = std::clamp(opacity, 0, 100);
    if (smooth && int(brush.m_nWidth) <= kMaxCapsuleWidth)
        return AddCapsule(brush, opacity, p1, p2);
    return AddStamps(brush, opacity, p1, p2);
}

wxRect CStrokeMask::AddCapsule(const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2)
{
    // An odd width of 9 gives half 4 and rest 5, so profile[0..4] takes middle[4..8]; width 8
    // gives 4 and 4.
    const int half = int(brush.m_nWidth) / 2;
    const int rest = int(brush.m_nWidth) - half;
    const wxPoint lo(std::min(p1.x, p2.x) - half, std::min(p1.y, p2.y) - half);
    const wxPoint hi(std::max(p1.x, p2.x) + rest + 1, std::max(p1.y, p2.y) + rest + 1); // exclusive
    const wxRect box = wxRect(lo, wxSize(hi.x - lo.x, hi.y - lo.y)).Intersect(Document());
    if (box.IsEmpty())
        return wxRect();
    m_rcStroke = m_rcStroke.IsEmpty() ? box : m_rcStroke.Union(box);

    // The middle row from the centre outward; 0 beyond the brush.
    double profile[kProfileSize + 1] = {};
    const uint8_t* middle = brush.GetRow(brush.m_nHeight / 2);
    for (int i = 0; i < rest; ++i)
        profile[i] = middle[half + i];

    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double L2 = dx * dx + dy * dy;
    const double L = std::sqrt(L2);
    for (int y = box.y; y < box.y + box.height; ++y) {
        uint8_t* row = m_Mask.GetRow(unsigned(y));
        for (int x = box.x; x < box.x + box.width; ++x) {
            // 255 is the ceiling, so the pixel cannot rise further.
            if (row[x] == 255)
                continue;
            const double ax = x - p1.x, ay = y - p1.y, bx = x - p2.x, by = y - p2.y;
            const double d1 = ax * ax + ay * ay;
            const double d2 = bx * bx + by * by;
            // u is twice L times the pixel's projection on the segment. From (0,0) to (10,0),
            // pixel (4,3) has d1 25 and d2 45, so u is 80, along 4 and the distance 3. When both
            // points coincide u is 0, so the division by L is not reached.
            const double u = L2 + d1 - d2;
            double distance;
            if (u > 0 && L2 + d2 - d1 > 0) {
                const double along = u / (2 * L);
                distance = std::sqrt(std::max(0.0, d1 - along * along));
            } else {
                distance = std::sqrt(u < 0 ? d1 : d2);
            }
            const int i = std::max(0, int(distance));
            if (i > rest + 1 || i >= kProfileSize)
                continue;
            const double f = distance - i;
            // Blends the two nearest profile entries: distance 2.25 between 200 and 100 gives 175,
            // and opacity 50 then makes it 87.
            int v = int((1 - f) * profile[i] + f * profile[i + 1] + 0.5);
            v = v * opacity / 100;
            if (v > row[x])
                row[x] = uint8_t(v);
        }
    }
    return box;
}

wxRect CStrokeMask::AddStamps(const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2)
{
    const wxRect document = Document();
    if (m_rcStroke.IsEmpty())
        m_rcStroke = wxRect(wxPoint(std::min(p1.x, p2.x), std::min(p1.y, p2.y)),
                            wxPoint(std::max(p1.x, p2.x), std::max(p1.y, p2.y)))
                         .Intersect(document);
    const int dx = p2.x - p1.x;
    const int dy = p2.y - p1.y;
    // One step per pixel of the longer axis, so neighbouring centres are at most a pixel apart on
    // each axis; a click has n 0 and gets a single stamp without dividing by it.
    const int n = std::max(std::abs(dx), std::abs(dy));
    const int bw = int(brush.m_nWidth);
    const int bh = int(brush.m_nHeight);
    wxRect changed;
    for (int k = 0; k <= n; ++k) {
        const wxPoint centre = n == 0 ? p1 : wxPoint(p1.x + k * dx / n, p1.y + k * dy / n);
        // A centre outside the document is skipped whole, even if its brush would reach in.
        if (!document.Contains(centre))
            continue;
        const wxRect stamp = wxRect(centre.x - bw / 2, centre.y - bh / 2, bw, bh).Intersect(document);
        if (stamp.IsEmpty())
            continue;
        for (int y = stamp.y; y < stamp.y + stamp.height; ++y) {
            const uint8_t* b = brush.GetRow(unsigned(y - (centre.y - bh / 2)));
            uint8_t* row = m_Mask.GetRow(unsigned(y));
            for (int x = stamp.x; x < stamp.x + stamp.width; ++x) {
                const int v = b[x - (centre.x - bw / 2)] * opacity / 100;
                if (v > row[x])
                    row[x] = uint8_t(v);
            }
        }
        changed = changed.IsEmpty() ? stamp : changed.Union(stamp);
        m_rcStroke = m_rcStroke.IsEmpty() ? stamp : m_rcStroke.Union(stamp);
    }
    return changed;
}
