/*
 * Edits a tone curve through control points and draws it above a histogram. The points hold 16-bit
 * values, and UpdateCurve turns them into the lookup table m_curve. In 8-bit mode, g_sRGBTab takes
 * values to the 0..255 axis and g_sRGB brings them back. Moving the mouse sets m_nHover, and the
 * button handlers act on that target: drag a point, add one or remove one. RenderBaseLayer sets
 * m_rcGraph, on which the conversions between pixels and values rely, and then lays out the hit
 * boxes that the mouse code tests.
 */
#include "CurveBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <wx/image.h>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"

namespace {

// Hover distances, in pixels: points and the graph's margin.
constexpr int kPointSlack = 4;
constexpr int kGraphSlack = 5;
// How far the pointer may travel between press and release for the two to count as a click.
constexpr int kClickSlack = 3;
// How close (in curve units) the pointer must be to the curve to add a point.
constexpr int kCurveReach = 2000;
// Used in 8-bit mode for inputs below kDarkInput, where one 8-bit step covers far fewer 16-bit
// units.
constexpr int kCurveReachDark8Bit = 400;
constexpr int kDarkInput = 30000;
constexpr int kPointSide = 10;
constexpr size_t kEndPointCell = 10;
constexpr size_t kPointCell = 11;

// Clamps first and then rounds to nearest, so 65535 cannot become 65536.
int ClampValue(double v) { return int(std::clamp(v, 0.0, 65535.0) + 0.5); }

// Two points with the same x give slope 0 and no division by zero.
double Slope(double x0, double y0, double x1, double y1) { return x1 != x0 ? (y1 - y0) / (x1 - x0) : 0.0; }

// Hermite tangents of points (xs, ys): the ends from the two nearest
// neighbours, the inner points from both neighbours.
std::vector<double> Tangents(const std::vector<double>& xs, const std::vector<double>& ys)
{
    // Needs at least three points, since both end formulas reach two points inwards; Segments
    // calls it only then.
    const size_t n = xs.size();
    std::vector<double> m(n, 1.0);
    // For (0, 0), (100, 200) and (200, 200) the first tangent is 1.5 * 2 - 0.5 * 1 = 2.5, the last
    // is -0.5 and the middle one is 1.
    m[0] = 1.5 * Slope(xs[0], ys[0], xs[1], ys[1]) - 0.5 * Slope(xs[0], ys[0], xs[2], ys[2]);
    m[n - 1] = 1.5 * Slope(xs[n - 2], ys[n - 2], xs[n - 1], ys[n - 1]) -
               0.5 * Slope(xs[n - 3], ys[n - 3], xs[n - 1], ys[n - 1]);
    for (size_t i = 1; i + 1 < n; ++i)
        m[i] = Slope(xs[i - 1], ys[i - 1], xs[i + 1], ys[i + 1]);
    return m;
}

// s runs from 0 at the left point to 1 at the right one, and d, the width of the segment, scales
// the tangents. The curve meets y0 and y1 exactly but may overshoot between them, so callers must
// clamp.
double Hermite(double s, double d, double y0, double m0, double y1, double m1)
{
    const double t = 1 - s;
    return (1 + 2 * s) * t * t * y0 + s * t * t * d * m0 + s * s * (3 - 2 * s) * y1 + s * s * (s - 1) * d * m1;
}

// Fills table[x] for x from xs[i] up to (not including) xs[i + 1] for every
// segment, smooth or straight; values come back unclamped.
template <class Put>
void Segments(const std::vector<double>& xs, const std::vector<double>& ys, bool smooth, bool inclusive, Put put)
{
    const size_t n = xs.size();
    if (smooth && n > 2) {
        // This branch stops before the last x even when `inclusive` is set, so callers fill the
        // table from there on.
        const std::vector<double> m = Tangents(xs, ys);
        for (size_t i = 0; i + 1 < n; ++i) {
            const double d = xs[i + 1] - xs[i];
            // Two points with the same x give an empty range, so d is not used as a divisor when
            // it is 0.
            for (int x = int(xs[i]); x < int(xs[i + 1]); ++x)
                put(x, Hermite((x - xs[i]) / d, d, ys[i], m[i], ys[i + 1], m[i + 1]));
        }
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const double d = xs[i + 1] - xs[i];
        // With `inclusive`, a segment also writes its right end; the next segment then starts by
        // writing that same entry again.
        const int end = int(xs[i + 1]) + (inclusive ? 1 : 0);
        for (int x = int(xs[i]); x < end; ++x) {
            // From (0, 0) to (10, 100), x = 4 gives s = 0.4 and the value 40. A width of 0 takes
            // the right point's y.
            const double s = d > 0 ? (x - xs[i]) / d : 1.0;
            put(x, s * ys[i + 1] + (1 - s) * ys[i]);
        }
    }
}

CPixel8 Grey(int v) { return CPixel8{uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

void PutPixel(CQuorinImage8& canvas, int x, int y, CPixel8 colour)
{
    if (x >= 0 && y >= 0 && x < int(canvas.m_nWidth) && y < int(canvas.m_nHeight))
        canvas.GetRow(unsigned(y))[x] = colour;
}

// A 32 x 32 arrow with a plus beside it, hot spot (2, 2): the pointer over
// the curve where a click adds a point.
const wxCursor& AddPointCursor()
{
    // Built at the first call, when the toolkit is running, and then shared.
    static const wxCursor cursor = [] {
        wxImage image(32, 32);
        image.InitAlpha();
        // Starts fully transparent; only pixels set through `put` become visible.
        std::memset(image.GetAlpha(), 0, 32 * 32);
        auto put = [&](int x, int y, unsigned char v) {
            image.SetRGB(x, y, v, v, v);
            image.SetAlpha(x, y, 255);
        };
        // The arrow widens by one pixel every two rows, from 2 to 9, with a black outline around
        // white.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x <= y / 2 + 1 && x < 10; ++x)
                put(2 + x, 2 + y, x == 0 || x == y / 2 + 1 || y == 15 ? 0 : 255);
        for (int k = -4; k <= 4; ++k) {
            put(22 + k, 22, 0);
            put(22, 22 + k, 0);
        }
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 2);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 2);
        return wxCursor(image);
    }();
    return cursor;
}

} // namespace

// Without points the table stays zero. No lock is needed, as no other thread can know the object
// yet.
CCurveBox::CCurveBox() : m_curve(kTableSize, 0) { UpdateCurve(false); }

void CCurveBox::Range(int* lo, int* hi) const
{
    switch (m_nRangeMode) {
    case kRange8Bit:
        *lo = 0;
        *hi = 255;
        break;
    case kRangeCustom:
        *lo = m_nRangeLow;
        *hi = m_nRangeHigh;
        break;
    default:
        *lo = 0;
        *hi = 65535;
        break;
    }
}

// Positions left of the graph give the low end, those right of it the high end. With the graph at
// x 12, 255 wide and a 16-bit range, pixel 63 gives 51 * 65535 / 255 = 13107.
int CCurveBox::GetValueX(int px) const
{
    int lo = 0;
    int hi = 0;
    Range(&lo, &hi);
    if (px < m_rcGraph.x)
        return lo;
    if (px > m_rcGraph.x + m_rcGraph.width || m_rcGraph.width <= 0)
        return hi;
    // The product is formed in 64 bits, since a wide graph times 65535 can exceed an int.
    return lo + int(int64_t(px - m_rcGraph.x) * (hi - lo) / m_rcGraph.width);
}

// Screen rows grow downwards, so the top gives the high end and the bottom the low one.
int CCurveBox::GetValueY(int py) const
{
    int lo = 0;
    int hi = 0;
    Range(&lo, &hi);
    if (py < m_rcGraph.y)
        return hi;
    if (py > m_rcGraph.y + m_rcGraph.height || m_rcGraph.height <= 0)
        return lo;
    return lo + int(int64_t(m_rcGraph.y + m_rcGraph.height - py) * (hi - lo) / m_rcGraph.height);
}

// The table must hold kTableSize entries. The points are left alone, so the next UpdateCurve
// replaces this table with one made from them.
void CCurveBox::SetCurve(const uint16_t* table)
{
    {
        wxMutexLocker lock(m_mutex);
        std::copy(table, table + kTableSize, m_curve.begin());
    }
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

// Pass false only when the mutex is already held or nobody else can reach the box, as in the
// constructor.
void CCurveBox::UpdateCurve(bool lock)
{
    std::unique_ptr<wxMutexLocker> guard;
    if (lock)
        guard = std::make_unique<wxMutexLocker>(m_mutex);
    // Entries left of the first point keep this 0, and with fewer than two points the whole table
    // does.
    std::fill(m_curve.begin(), m_curve.end(), 0);
    const size_t n = m_points.size();
    if (n >= 2) {
        const _CTRL_POINT_& last = m_points.back();
        // Segments stops before the last point's x, so that entry and those after it are filled
        // here with the last y. With the last point at 65535 that is a single entry.
        for (int x = std::clamp(last.x, 0, kTableSize); x < kTableSize; ++x)
            m_curve[size_t(x)] = uint16_t(std::clamp(last.y, 0, 65535));
        if (m_nCurveMode == kCurve8Bit) {
            Update8BitCurve();
        } else {
            std::vector<double> xs, ys;
            for (const auto& p : m_points) {
                // x is clamped because it becomes a table index; the resulting values are clamped
                // only when they are stored.
                xs.push_back(std::clamp(p.x, 0, 65535));
                ys.push_back(p.y);
            }
            Segments(xs, ys, m_bSmooth, false, [&](int x, double v) { m_curve[size_t(x)] = uint16_t(ClampValue(v)); });
        }
    }
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

// Builds a curve of 256 entries between the points' 8-bit positions and then reads it with
// interpolation for each 16-bit input. It fills the whole of m_curve, including the tail that
// UpdateCurve has already written.
void CCurveBox::Update8BitCurve()
{
    const size_t n = m_points.size();
    if (n < 2)
        return;
    std::vector<double> xs, ys;
    for (const auto& p : m_points) {
        xs.push_back(g_sRGBTab[std::clamp(p.x, 0, 65535)]);
        ys.push_back(g_sRGBTab[std::clamp(p.y, 0, 65535)]);
    }
    double table[256] = {};
    Segments(xs, ys, m_bSmooth, true, [&](int x, double v) {
        if (x >= 0 && x < 256)
            table[x] = v;
    });
    // Must match the test in Segments, where two points are joined by a straight line even in
    // smooth mode.
    const bool smooth = m_bSmooth && n > 2;
    // The smooth branch leaves out the last x, so the tail begins there and holds the last y. The
    // straight one has written it, so the tail begins one later, at full 255.
    for (int x = int(xs.back()) + (smooth ? 0 : 1); x < 256; ++x)
        table[x] = smooth ? ys.back() : 255.0;
    // The gamma value spans the table's 255 steps, so that a straight
    // diagonal gives back every input.
    for (int i = 0; i < kTableSize; ++i) {
        // An input at 100.25 takes entry 100 plus a quarter of the step to entry 101. Full input
        // gives k = 255, which has no right neighbour and is read directly.
        const double a = CColorSpace::LineToGamma(i / 65535.0) * 255;
        const int k = int(a);
        const double v = k <= 254 ? table[k] + (table[k + 1] - table[k]) * (a - k) : table[255];
        m_curve[size_t(i)] = uint16_t(ClampValue(CColorSpace::GammaToLine(v / 255) * 65535));
    }
}

void CCurveBox::UpdateHistogram()
{
    // Cleared first, so a box without a picture shows no stale counts.
    std::memset(m_histogram, 0, sizeof m_histogram);
    if (!m_pSourceImage || !m_pSourceImage->GetBuffer())
        return;
    const CPixel16* p = m_pSourceImage->GetBuffer();
    for (uint32_t i = 0; i < m_pSourceImage->m_nTotalPixel; ++i, ++p) {
        // Row 0 counts brightness weighted 3 : 6 : 1. Dividing by 10 for the weights and by 16 for
        // the bin width gives one divisor, 160; full white lands in bin 4095, as in the channel
        // rows.
        ++m_histogram[0][(3 * p->r + 6 * p->g + p->b) / 160];
        ++m_histogram[1][p->r / 16];
        ++m_histogram[2][p->g / 16];
        ++m_histogram[3][p->b / 16];
    }
}

// The reverse of GetValueX and GetValueY. In 8-bit mode the 16-bit point is first taken to the
// 0..255 axis that the graph then shows.
wxPoint CCurveBox::PointToScreen(const _CTRL_POINT_& point) const
{
    int x = point.x;
    int y = point.y;
    int lo = 0;
    int hi = 0;
    Range(&lo, &hi);
    if (m_nCurveMode == kCurve8Bit) {
        x = g_sRGBTab[std::clamp(x, 0, 65535)];
        y = g_sRGBTab[std::clamp(y, 0, 65535)];
    }
    // A custom range whose ends are equal must not lead to a division by zero.
    const int span = std::max(1, hi - lo);
    return wxPoint(m_rcGraph.x + int(int64_t(x - lo) * m_rcGraph.width / span),
                   m_rcGraph.y + m_rcGraph.height - int(int64_t(y - lo) * m_rcGraph.height / span));
}

// Compares heights only: the pointer's y value against the table entry at its x, in curve units
// and not in pixels.
bool CCurveBox::NearCurve(wxPoint p) const
{
    int x = GetValueX(p.x);
    int y = GetValueY(p.y);
    if (m_nCurveMode == kCurve8Bit) {
        x = g_sRGB[std::clamp(x, 0, 255)];
        y = g_sRGB[std::clamp(y, 0, 255)];
    }
    x = std::clamp(x, 0, 65535);
    const int reach = m_nCurveMode == kCurve8Bit && x < kDarkInput ? kCurveReachDark8Bit : kCurveReach;
    return std::abs(int(m_curve[size_t(x)]) - y) <= reach;
}

void CCurveBox::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    // A drag keeps hold of its point; hover is not worked out again until the button is released.
    if (m_bDragging) {
        AdjustPoint(m_nHover, p);
        return;
    }
    m_nHover = kHoverNone;
    wxRect area = m_rcGraph;
    area.Inflate(kGraphSlack);
    if (area.Contains(p)) {
        for (size_t i = 0; i < m_points.size(); ++i) {
            const auto& pt = m_points[i];
            wxRect hit(pt.hitX, pt.hitY, pt.hitWidth, pt.hitHeight);
            hit.Inflate(kPointSlack);
            // A box without width has not been laid out. Where boxes overlap, the point with the
            // lower index wins.
            if (pt.hitWidth > 0 && hit.Contains(p)) {
                m_nHover = int(i);
                break;
            }
        }
        // The curve is offered only where no point was hit and while there is room for another.
        if (m_nHover == kHoverNone && int(m_points.size()) < kMaxPoints && NearCurve(p))
            m_nHover = kHoverCurve;
    }
    CMessageSprite::OnMouseMove(p, event);
}

void CCurveBox::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (m_nHover >= 0 && m_nHover < int(m_points.size())) {
        m_bDragging = true;
        // With the mouse captured, the drag goes on outside the box.
        SetMouseCapture();
    } else if (m_nHover == kHoverCurve) {
        // Only remembers the place. The point is added on release, if the pointer has hardly
        // moved.
        m_ptPress = p;
    }
    CMessageSprite::OnLButtonDown(p, event);
}

// The parent hears of a finished drag once, not at each move.
void CCurveBox::EndDrag()
{
    m_bDragging = false;
    PostToParent(SMES_CURVE_EDITED, 0, 0, this);
}

void CCurveBox::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_bDragging) {
        ReleaseMouseCapture();
        EndDrag();
    } else if (std::abs(p.x - m_ptPress.x) <= kClickSlack && std::abs(p.y - m_ptPress.y) <= kClickSlack &&
               int(m_points.size()) < kMaxPoints) {
        // The new point takes its y from the table, so it lies on the curve at the clicked column
        // and not at the pointer's exact height.
        _CTRL_POINT_ point;
        point.x = GetValueX(p.x);
        if (m_nCurveMode == kCurve8Bit)
            point.x = g_sRGB[std::clamp(point.x, 0, 255)];
        point.x = std::clamp(point.x, 0, 65535);
        point.y = m_curve[size_t(point.x)];
        point.kind = kPointFree;
        // Inserts before the first point whose hit box ends at or beyond the click, which keeps
        // the points in x order. A click right of the last box finds no place and adds nothing.
        auto where = std::find_if(m_points.begin(), m_points.end(),
                                  [&](const _CTRL_POINT_& q) { return q.hitX + q.hitWidth >= p.x; });
        if (where != m_points.end()) {
            {
                // The lock ends with this block, because UpdateCurve(true) takes the mutex itself.
                wxMutexLocker lock(m_mutex);
                m_points.insert(where, point);
            }
            UpdateCurve(true);
        }
    }
    // Moved far away, so a later release without a press on the curve is not taken for a click.
    m_ptPress = wxPoint(-1000, -1000);
    CMessageSprite::OnLButtonUp(p, event);
}

void CCurveBox::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    // The first point and the end points cannot be removed.
    if (m_nHover > 0 && m_nHover < int(m_points.size()) && m_points[size_t(m_nHover)].kind != kPointEnd) {
        {
            wxMutexLocker lock(m_mutex);
            m_points.erase(m_points.begin() + m_nHover);
        }
        // After the erase the index would stand for the next point.
        m_nHover = kHoverNone;
        UpdateCurve(true);
        PostToParent(SMES_CURVE_EDITED, 0, 0, this);
    }
    CMessageSprite::OnRButtonDown(p, event);
}

void CCurveBox::OnLossMouseCapture()
{
    // Losing the capture ends a drag just as a release does, so the parent is still told.
    if (m_bDragging)
        EndDrag();
    CMessageSprite::OnLossMouseCapture();
}

bool CCurveBox::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    // During a drag, or without a host window, the base class decides the cursor.
    if (m_bDragging || !host)
        return CMessageSprite::OnSetCursor(p);
    if (m_nHover == kHoverNone)
        host->SetArrowCursor();
    else if (m_nHover == kHoverCurve)
        host->SetCustomCursor(AddPointCursor());
    else
        host->SetStockCursor(wxCURSOR_SIZING);
    return true;
}

// Slots after the last point are marked kPointFixed, which is where LoadPoints stops. Points
// beyond the capacity are not stored, and a negative capacity counts as 0.
void CCurveBox::StorePoints(_CTRL_POINT_* store, int capacity) const
{
    const size_t n = std::min<size_t>(m_points.size(), size_t(std::max(capacity, 0)));
    for (size_t i = 0; i < size_t(std::max(capacity, 0)); ++i) {
        store[i] = i < n ? m_points[i] : _CTRL_POINT_{};
        if (i >= n)
            store[i].kind = kPointFixed;
    }
}

// Changes the points alone; the table follows at the next UpdateCurve.
void CCurveBox::LoadPoints(const _CTRL_POINT_* store, int capacity)
{
    m_points.clear();
    for (int i = 0; i < capacity && store[i].kind != kPointFixed; ++i)
        m_points.push_back(store[i]);
}

void CCurveBox::AdjustPoint(int index, wxPoint p)
{
    if (index < 0 || index >= int(m_points.size()))
        return;
    const size_t i = size_t(index);
    // A point stays at least kMinGap from its neighbours, so dragging cannot change the order of
    // the points.
    const int left = i == 0 ? 0 : m_points[i - 1].x + kMinGap;
    const int right = i + 1 == m_points.size() ? 65535 : m_points[i + 1].x - kMinGap;
    int vx = GetValueX(p.x);
    int vy = GetValueY(p.y);
    if (m_nCurveMode == kCurve8Bit) {
        vx = g_sRGB[std::clamp(vx, 0, 255)];
        vy = g_sRGB[std::clamp(vy, 0, 255)];
    }
    // std::clamp needs ordered bounds. Where the neighbours leave no room, right falls below left
    // and the point is held at left.
    const int x = std::clamp(vx, left, std::max(left, right));
    const int y = std::clamp(vy, 0, 65535);
    _CTRL_POINT_& point = m_points[i];
    {
        wxMutexLocker lock(m_mutex);
        switch (point.kind) {
        case kPointXOnly:
            point.x = x;
            break;
        case kPointYOnly:
            point.y = y;
            break;
        case kPointFree:
            point.x = x;
            point.y = y;
            break;
        case kPointEnd:
            // End points slide along the border: the first on the left or
            // bottom edge, the last on the right or top edge.
            if (i == 0) {
                // The larger coordinate picks the edge: (3000, 9000) goes to the left edge at (0,
                // 9000), (9000, 3000) to the bottom edge at (9000, 0).
                if (y >= x) {
                    point.x = 0;
                    point.y = y;
                } else {
                    point.x = x;
                    point.y = 0;
                }
            } else if (i + 1 == m_points.size()) {
                // Likewise (60000, 50000) goes to the right edge at (65535, 50000) and (50000,
                // 60000) to the top edge at (50000, 65535).
                if (x >= y) {
                    point.x = 65535;
                    point.y = y;
                } else {
                    point.x = x;
                    point.y = 65535;
                }
            }
            break;
        default:
            // Other kinds do not move, so the table need not be rebuilt.
            return;
        }
    }
    UpdateCurve(true);
}

void CCurveBox::DrawHistogram()
{
    const int width = m_rcGraph.width;
    const int height = m_rcGraph.height;
    const uint32_t pixels = m_pSourceImage ? m_pSourceImage->m_nTotalPixel : 0;
    if (width <= 0 || height <= 0 || pixels == 0)
        return;
    const int* bins = m_histogram[std::min<uint32_t>(m_nChannel, 3)];
    // A column reaches full height at ten times the average count per column: 1,000,000 pixels on
    // a width of 250 need 40,000. Taller columns are cut off at the top.
    const int64_t scale = std::max<int64_t>(1, int64_t(pixels) * 10 / width);
    int previous = -1;
    for (int k = 0; k < width; ++k) {
        // The last bin this column covers; in 8-bit mode the columns are spaced evenly in 8-bit
        // steps, so the bins are not.
        const int last = std::min(kHistogramBins - 1, m_nCurveMode == kCurve16Bit
                                                          ? k * kHistogramBins / width
                                                          : g_sRGB[k * 255 / width] / 16);
        // Columns carry on where the previous one ended, so a narrow graph skips no bins. When a
        // column gets no new bin, it shows the sum of up to eleven bins ending at `last`, which
        // avoids gaps.
        int from = previous + 1;
        if (from > last)
            from = std::max(0, last - 10);
        int64_t sum = 0;
        for (int b = from; b <= last; ++b)
            sum += bins[b];
        previous = last;
        const int rows = int(std::min<int64_t>(height, sum * height / scale));
        const int x = m_rcGraph.x + k;
        const int bottom = m_rcGraph.y + height;
        for (int r = 0; r < rows; ++r)
            PutPixel(m_canvas, x, bottom - r, m_colorHistogram);
    }
}

void CCurveBox::DrawCurve(const uint16_t* table, CPixel8 colour)
{
    if (m_nCurveMode == kCurve8Bit) {
        uint8_t eight[256] = {};
        // Many 16-bit inputs share one 8-bit slot; the last one written stays.
        for (int i = 0; i < kTableSize; ++i)
            eight[g_sRGBTab[i]] = g_sRGBTab[table[i]];
        CBasicImageResource& res = g_App.m_ImageResource;
        auto at = [&](int i) {
            return wxPoint(m_rcGraph.x + i * m_rcGraph.width / 255,
                           m_rcGraph.y + m_rcGraph.height - eight[i] * m_rcGraph.height / 255);
        };
        res.MoveTo(at(0));
        // Steps of 5 divide 255 evenly, so the line ends exactly at the last entry.
        for (int i = 5; i <= 255; i += 5)
            res.LineTo(&m_canvas, at(i), colour, 15, 1, 255);
        return;
    }
    int lo = 0;
    int hi = 0;
    Range(&lo, &hi);
    const int span = std::max(1, hi - lo);
    int previous = -1;
    for (int column = 0; column <= m_rcGraph.width; ++column) {
        const int x = m_rcGraph.x + column;
        const int input = std::clamp(GetValueX(x), 0, 65535);
        const int value = int(table[input]);
        const int row = m_rcGraph.y + m_rcGraph.height - int(int64_t(value - lo) * m_rcGraph.height / span);
        // Each column is filled from the previous column's row to its own, so steep parts stay
        // connected. The first column draws only its own row.
        const int from = previous < 0 ? row : previous;
        for (int y = std::min(from, row); y <= std::max(from, row); ++y)
            PutPixel(m_canvas, x, y, colour);
        previous = row;
    }
}

void CCurveBox::DrawCurve()
{
    struct Behind {
        int table;
        CPixel8 colour;
    };
    // For each channel: the other channels' curves, then its own colour.
    static const Behind kBehind[4][2] = {
        {},
        {{2, {0, 128, 0, 255}}, {3, {128, 0, 0, 255}}},
        {{1, {0, 0, 128, 255}}, {3, {192, 0, 0, 255}}},
        {{1, {0, 0, 128, 255}}, {2, {0, 128, 0, 255}}},
    };
    static const CPixel8 kOwn[4] = {{}, {0, 0, 240, 255}, {0, 240, 0, 255}, {255, 64, 64, 255}};
    const uint32_t channel = std::min<uint32_t>(m_nChannel, 3);
    // The other channels go first, so the edited curve lies on top of them. Channel 0, or a box
    // without channel curves, draws a single curve in the skin's colour.
    if (m_pChannelCurves && channel > 0) {
        for (const Behind& b : kBehind[channel])
            DrawCurve(m_pChannelCurves[b.table], b.colour);
        DrawCurve(m_curve.data(), kOwn[channel]);
        return;
    }
    DrawCurve(m_curve.data(), g_App.m_Skin.GetColor(0));
}

bool CCurveBox::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    const int W = int(m_canvas.m_nWidth);
    const int H = int(m_canvas.m_nHeight);
    CBasicImageResource::Rectangle(&m_canvas, wxRect(0, 5, W - 6, H - 6), g_App.m_Skin.GetColor(1), 255);
    // Set before anything that converts between pixels and values. A canvas of 276 x 276 gives a
    // graph of 256 x 256 at (12, 7).
    m_rcGraph = wxRect(12, 7, W - 20, H - 20);

    // A strip of greys along the left side shows the output value of each row; 16-bit values are
    // taken to 8 bits for the screen.
    for (int row = 6; row <= H - 13; ++row) {
        const int v = GetValueY(row);
        const CPixel8 grey = Grey(m_nRangeMode == kRange16Bit ? g_sRGBTab[std::clamp(v, 0, 65535)] : v & 0xFF);
        for (int x = 1; x <= 10; ++x)
            PutPixel(m_canvas, x, row, grey);
    }
    // The same for the input values, below the graph.
    for (int column = 11; column <= W - 7; ++column) {
        const int v = GetValueX(column);
        const CPixel8 grey = Grey(m_nCurveMode == kCurve16Bit ? g_sRGBTab[std::clamp(v, 0, 65535)] : v & 0xFF);
        for (int y = H - 11; y <= H - 2; ++y)
            PutPixel(m_canvas, column, y, grey);
    }

    CBasicImageResource& res = g_App.m_ImageResource;
    const CPixel8 grid = g_App.m_Skin.GetColor(2);
    for (int q = 1; q <= 3; ++q) {
        const int dashed = q == 2 ? 0 : 1;
        const int x = m_rcGraph.x + m_rcGraph.width * q / 4;
        const int y = m_rcGraph.y + m_rcGraph.height * q / 4;
        res.MoveTo(wxPoint(x, m_rcGraph.y));
        res.LineTo(&m_canvas, wxPoint(x, m_rcGraph.y + m_rcGraph.height), grid, 10, dashed, 255);
        res.MoveTo(wxPoint(m_rcGraph.x, y));
        res.LineTo(&m_canvas, wxPoint(m_rcGraph.x + m_rcGraph.width, y), grid, 10, dashed, 255);
    }
    // Drawn in this order so that the curves cover the histogram and the points cover the curves.
    if (m_pSourceImage)
        DrawHistogram();
    DrawCurve();

    // Refreshed with the new graph rectangle, so the mouse hits points where they are drawn.
    LayoutPoints();
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    for (const auto& point : m_points) {
        const wxPoint at = PointToScreen(point);
        const size_t cell = point.kind == kPointEnd ? kEndPointCell : kPointCell;
        // Without enough icons in the list the points are not drawn, but they can still be
        // dragged.
        if (cells.size() > cell) {
            const CQuorinImage8* picture = cells[cell];
            CBasicImageResource::BlendImage(&m_canvas, picture, at.x - int(picture->m_nWidth) / 2,
                                            at.y - int(picture->m_nHeight) / 2, true, wxRect(), 256);
        }
    }
    return true;
}

void CCurveBox::LayoutPoints()
{
    for (auto& point : m_points) {
        const wxPoint at = PointToScreen(point);
        // Centres the box on the point: (100, 50) gives a box of 10 x 10 at (95, 45).
        point.hitX = at.x - kPointSide / 2;
        point.hitY = at.y - kPointSide / 2;
        point.hitWidth = kPointSide;
        point.hitHeight = kPointSide;
    }
}

// Averages the pixels in a disc around the centre; no picture, or an average alpha of 0, gives an
// all-zero pixel.
CPixel16 GetSample(const CQuorinImage16* image, wxPoint centre, int radius)
{
    if (!image || !image->GetBuffer())
        return CPixel16{0, 0, 0, 0};
    radius = std::max(radius, 1);
    int64_t sum[4] = {};
    int64_t count = 0;
    // Offsets run from -radius to radius - 1 and must lie strictly inside the circle. Radius 1
    // reads the centre alone, radius 2 a block of 3 x 3.
    for (int dy = -radius; dy < radius; ++dy)
        for (int dx = -radius; dx < radius; ++dx) {
            if (dx * dx + dy * dy >= radius * radius)
                continue;
            // Counted before the bounds test, so places off the picture weigh in as zeros. At a
            // white corner, radius 2 finds 4 of 9 pixels and gives 29126 per channel.
            ++count;
            const int x = centre.x + dx;
            const int y = centre.y + dy;
            if (x < 0 || y < 0 || x >= int(image->m_nWidth) || y >= int(image->m_nHeight))
                continue;
            const CPixel16 p = image->GetRow(unsigned(y))[x];
            sum[0] += p.b;
            sum[1] += p.g;
            sum[2] += p.r;
            sum[3] += p.a;
        }
    if (count == 0 || sum[3] / count == 0)
        return CPixel16{0, 0, 0, 0};
    return CPixel16{uint16_t(sum[0] / count), uint16_t(sum[1] / count), uint16_t(sum[2] / count),
                    uint16_t(sum[3] / count)};
}
