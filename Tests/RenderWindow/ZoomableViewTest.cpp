// The zoomable view's arithmetic: the sixteen zoom steps, the visible part,
// view/source mapping at every step, best fit, explicit ratios and zooming
// by wheel and pinch. No drawing is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ZoomableView.h"

namespace {

// A view over a source of a given size whose picture fills the client area.
class TestView : public CZoomableView {
public:
    TestView(int sw, int sh, wxRect client)
    {
        m_nSrcWidth = sw;
        m_nSrcHeight = sh;
        m_rcClient = client;
        m_rcPicture = client;
    }
    bool ZoomCheck() override { return m_bAllowOut; }
    bool m_bAllowOut = true;
};

const double kSteps[16] = {0.1, 0.25, 0.333333333, 0.5, 0.66666666666, 1.0, 2.0, 3.0,
                           4.0, 5.0,  6.0,         7.0, 8.0,           9.0, 10.0, 20.0};

} // namespace

TEST(ZoomableView, ZoomWalksTheSixteenStepsBothWays)
{
    TestView view(4000, 3000, wxRect(0, 0, 400, 300));
    view.m_dRatio = 0.1;
    for (int i = 1; i < 16; ++i) {
        EXPECT_TRUE(view.Zoom(true, wxPoint(0, 0)));
        EXPECT_EQ(view.m_dRatio, kSteps[i]);
    }
    EXPECT_FALSE(view.Zoom(true, wxPoint(0, 0)));
    EXPECT_EQ(view.m_dRatio, 20.0);
    for (int i = 14; i >= 0; --i) {
        EXPECT_TRUE(view.Zoom(false, wxPoint(0, 0)));
        EXPECT_EQ(view.m_dRatio, kSteps[i]);
    }
    EXPECT_FALSE(view.Zoom(false, wxPoint(0, 0)));
    EXPECT_EQ(view.m_dRatio, 0.1);

    // Ratios off the table step to the neighbouring entries.
    const struct {
        double from, in, out;
    } cases[] = {
        {0.3, 0.333333333, 0.25}, {0.333333333, 0.5, 0.25}, {15.0, 20.0, 10.0}, {25.0, 25.0, 20.0},
        {0.05, 0.1, 0.05},
        // A ratio that is a step in all but rounding (the menu's 67% and
        // 33%, an exact third) moves on to the next step.
        {0.666667, 1.0, 0.5}, {0.333333, 0.5, 0.25}, {1.0 / 3, 0.5, 0.25}, {0.6666666666666, 1.0, 0.5},
    };
    for (const auto& c : cases) {
        view.m_dRatio = c.from;
        EXPECT_EQ(view.Zoom(true, wxPoint(0, 0)), c.in != c.from) << c.from;
        EXPECT_EQ(view.m_dRatio, c.in) << c.from;
        view.m_dRatio = c.from;
        EXPECT_EQ(view.Zoom(false, wxPoint(0, 0)), c.out != c.from) << c.from;
        EXPECT_EQ(view.m_dRatio, c.out) << c.from;
    }

    // A subclass may refuse to zoom out, never in.
    view.m_dRatio = 1.0;
    view.m_bAllowOut = false;
    EXPECT_FALSE(view.Zoom(false, wxPoint(0, 0)));
    EXPECT_EQ(view.m_dRatio, 1.0);
    EXPECT_TRUE(view.Zoom(true, wxPoint(0, 0)));
}

TEST(ZoomableView, ZoomBringsTheSourcePointToTheCentre)
{
    TestView view(4000, 3000, wxRect(0, 0, 400, 300));
    view.CaculateRect(wxPoint(0, 0));
    ASSERT_TRUE(view.Zoom(true, wxPoint(1000, 800)));
    EXPECT_EQ(view.m_rcVisible, wxRect(900, 725, 200, 150));
    // Near the edge the visible part stops at the source's end.
    ASSERT_TRUE(view.Zoom(true, wxPoint(3990, 2990)));
    EXPECT_EQ(view.m_rcVisible, wxRect(4000 - 133, 3000 - 100, 133, 100));
}

TEST(ZoomableView, VisiblePartStaysInsideTheSource)
{
    const struct {
        int sw, sh;
        double ratio;
        wxPoint origin;
        wxRect visible;
    } cases[] = {
        // The zoomed source is smaller than the view: all of it, from (0, 0).
        {300, 200, 1.0, {50, 20}, {0, 0, 300, 200}},
        {1000, 800, 0.25, {100, 100}, {0, 0, 1000, 800}},
        // A wanted origin past the end is pulled back.
        {1000, 800, 1.0, {900, 700}, {600, 500, 400, 300}},
        {1000, 800, 2.0, {-30, 790}, {0, 650, 200, 150}},
        {1000, 800, 3.0, {10, 10}, {10, 10, 133, 100}},
    };
    for (const auto& c : cases) {
        TestView view(c.sw, c.sh, wxRect(0, 0, 400, 300));
        view.m_dRatio = c.ratio;
        view.CaculateRect(c.origin);
        EXPECT_EQ(view.m_rcVisible, c.visible) << c.sw << " at " << c.ratio;
    }
}

TEST(ZoomableView, MappingBetweenViewAndSourceAtEveryStep)
{
    // Hand-worked points: picture at x 10, visible part from x 30.
    const struct {
        double ratio;
        int client, source;
    } points[] = {{2.0, 15, 33}, {2.0, 10, 30}, {0.25, 13, 42}, {3.0, 11, 30}, {3.0, 12, 31},
                  {0.333333333, 11, 33}, {20.0, 19, 30}, {20.0, 20, 31}};
    for (const auto& p : points) {
        TestView view(4000, 3000, wxRect(10, 20, 400, 300));
        view.m_dRatio = p.ratio;
        view.m_rcVisible = wxRect(30, 40, 200, 150);
        EXPECT_EQ(view.ClientToSrc(wxPoint(p.client, 20), false).x, p.source) << p.ratio << " " << p.client;
    }

    for (double ratio : kSteps) {
        SCOPED_TRACE(ratio);
        TestView view(40000, 30000, wxRect(10, 20, 400, 300));
        view.m_dRatio = ratio;
        view.CaculateRect(wxPoint(30, 40));
        ASSERT_EQ(view.m_rcVisible.GetPosition(), wxPoint(30, 40));
        // The picture's corner shows the visible part's corner.
        EXPECT_EQ(view.SrcToClient(wxPoint(30, 40)), wxPoint(10, 20));
        EXPECT_EQ(view.ClientToSrc(wxPoint(10, 20), true), wxPoint(30, 40));
        for (int d = 0; d < 60; d += 7) {
            const wxPoint s(30 + d, 40 + d / 2);
            const wxPoint c = view.SrcToClient(s);
            const wxPoint back = view.ClientToSrc(c, false);
            if (ratio >= 1.0) {
                // Every source pixel has pixels of its own: exact both ways.
                EXPECT_EQ(back, s) << d;
            } else {
                // Several source pixels share a view pixel: a view point goes
                // to a source point that comes back within one pixel.
                const wxPoint p(10 + d, 20 + d);
                const wxPoint again = view.SrcToClient(view.ClientToSrc(p, false));
                EXPECT_LE(std::abs(again.x - p.x), 1) << d;
                EXPECT_LE(std::abs(again.y - p.y), 1) << d;
            }
        }
    }

    // Clamped: outside the picture (0, 0); inside, never past the visible part.
    TestView view(100, 100, wxRect(10, 20, 400, 300));
    view.CaculateRect(wxPoint(0, 0));
    EXPECT_EQ(view.ClientToSrc(wxPoint(5, 25), true), wxPoint(0, 0));
    EXPECT_EQ(view.ClientToSrc(wxPoint(405, 310), false), wxPoint(395, 290));
    EXPECT_EQ(view.ClientToSrc(wxPoint(405, 310), true), wxPoint(99, 99));
}

TEST(ZoomableView, BestFitShowsTheWholeSourceButNeverEnlarges)
{
    const struct {
        int sw, sh;
        double ratio;
    } cases[] = {
        {200, 100, 1.0},   // smaller than the area: real size
        {4000, 1000, 0.15}, // 600 / 4000: the width decides
        {1000, 4000, 0.15}, // the height decides
        {1200, 600, 0.5},
    };
    for (const auto& c : cases) {
        TestView view(c.sw, c.sh, wxRect(4, 35, 610, 610));
        view.m_dRatio = 3.0;
        view.m_rcVisible = wxRect(7, 7, 7, 7);
        ASSERT_TRUE(view.FindBestFit()) << c.sw;
        EXPECT_DOUBLE_EQ(view.m_dRatio, c.ratio) << c.sw;
        EXPECT_EQ(view.m_rcVisible, wxRect(0, 0, c.sw, c.sh)) << c.sw;
    }
    TestView cramped(200, 100, wxRect(0, 0, 10, 300));
    cramped.m_dRatio = 2.0;
    EXPECT_FALSE(cramped.FindBestFit());
    EXPECT_EQ(cramped.m_dRatio, 2.0);
}

TEST(ZoomableView, ExplicitRatioKeepsTheSourcePointAtThePictureCentre)
{
    TestView view(4000, 3000, wxRect(0, 0, 400, 300));
    view.CaculateRect(wxPoint(1000, 1000));
    const wxPoint centre(200, 150);
    const wxPoint held = view.ClientToSrc(centre, false);
    EXPECT_EQ(held, wxPoint(1200, 1150));
    for (double r : {2.0, 0.5, 3.0, 0.25, 7.0, 1.0}) {
        ASSERT_TRUE(view.SetRatio(r)) << r;
        const wxPoint now = view.ClientToSrc(centre, false);
        EXPECT_LE(std::abs(now.x - held.x), 1) << r;
        EXPECT_LE(std::abs(now.y - held.y), 1) << r;
    }
    EXPECT_FALSE(view.SetRatio(1.000001));
    EXPECT_FALSE(view.SetRatio(0.0));
}

TEST(ZoomableView, WheelAndPinchZoomOneStepAboutThePointer)
{
    TestView view(4000, 3000, wxRect(0, 0, 400, 300));
    view.m_rcPicture = wxRect(50, 50, 300, 200);
    view.CaculateRect(wxPoint(1000, 1000));
    view.OnMouseWheel(wxPoint(200, 150), 0);
    EXPECT_EQ(view.m_dRatio, 1.0);
    view.OnMouseWheel(wxPoint(500, 150), 120);
    EXPECT_EQ(view.m_dRatio, 1.0) << "outside the client area";
    view.m_bPanning = true;
    view.OnMouseWheel(wxPoint(200, 150), 120);
    EXPECT_EQ(view.m_dRatio, 1.0) << "while panning";
    view.m_bPanning = false;
    // Whatever the delta, one step; about the point under the pointer.
    view.OnMouseWheel(wxPoint(200, 150), 720);
    EXPECT_EQ(view.m_dRatio, 2.0);
    EXPECT_EQ(view.m_rcVisible, wxRect(1150 - 100, 1100 - 75, 200, 150));
    view.OnMouseWheel(wxPoint(200, 150), -360);
    EXPECT_EQ(view.m_dRatio, 1.0);

    view.OnTrackZoom(wxPoint(200, 150), 1e-7);
    EXPECT_EQ(view.m_dRatio, 1.0);
    view.OnTrackZoom(wxPoint(200, 150), 0.02);
    EXPECT_EQ(view.m_dRatio, 2.0);
    view.OnTrackZoom(wxPoint(200, 150), -0.5);
    EXPECT_EQ(view.m_dRatio, 1.0);
    // Over the margin beside the picture the zoom is about source (0, 0).
    view.OnTrackZoom(wxPoint(20, 20), 0.3);
    EXPECT_EQ(view.m_dRatio, 2.0);
    EXPECT_EQ(view.m_rcVisible.GetPosition(), wxPoint(0, 0));
    view.OnMouseWheel(wxPoint(390, 290), 120);
    EXPECT_EQ(view.m_dRatio, 3.0);
    EXPECT_EQ(view.m_rcVisible.GetPosition(), wxPoint(0, 0));
}
