// The range selector: dragging single handles, the band and the marker, the
// report when a drag ends, the hue ramp and the disabled state.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ColorSpace.h"
#include "RangeSelector.h"
#include "SkinnedWindowTest.h"

namespace {

class RangeSelectorTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        InitImageCore();
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, selector, 42));
        // The ramp: (8, 8, 300, 24).
        selector.MoveSprite(0, 0, 316, 40);
        selector.OnRender(1);
    }
    // A whole drag as the pointer would do it, with frames in between.
    void Drag(wxPoint from, int toX)
    {
        selector.OnMouseMove(from, mouse);
        selector.OnLButtonDown(from, mouse);
        selector.OnMouseMove(wxPoint((from.x + toX) / 2, from.y), mouse);
        selector.OnRender(1);
        selector.OnMouseMove(wxPoint(toX, from.y), mouse);
        selector.OnLButtonUp(wxPoint(toX, from.y), mouse);
        selector.OnRender(1);
    }
    // The middle of handle k as drawn: x = 8 + 300 * position / 65535 - 7.
    wxPoint HandleCentre(int k) const { return wxPoint(8 + 300 * selector.m_nPos[k] / 65535 - 1, 31); }
    // On the band between the inner handles, above the handles.
    wxPoint BandPoint() const { return wxPoint(8 + 300 * ((selector.m_nPos[1] + selector.m_nPos[2]) / 2) / 65535, 15); }
    std::vector<SPRITE_MES> Reports()
    {
        DeliverAll(host, window);
        return TakeReceived(owner);
    }
    std::vector<int> Positions() const
    {
        return {selector.m_nPos[0], selector.m_nPos[1], selector.m_nPos[2], selector.m_nPos[3]};
    }

    RecordingSprite owner;
    CRangeSelector selector;
    wxMouseEvent mouse;
};

} // namespace

TEST_F(RangeSelectorTest, HandlesStopAtTheirNeighboursAndTheRampEnds)
{
    EXPECT_EQ(Positions(), (std::vector<int>{35000, 39000, 43000, 46000}));
    // Inner handle 1 dragged past handle 2 stops on it.
    Drag(HandleCentre(1), 280);
    EXPECT_EQ(Positions(), (std::vector<int>{35000, 43000, 43000, 46000}));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, SMES_RANGE);
    EXPECT_EQ(reports[0].wparam, 42u);
    // Handle 0 dragged left of the ramp: 0.
    Drag(HandleCentre(0), -40);
    EXPECT_EQ(selector.m_nPos[0], 0);
    // Handle 3 beyond the ramp's end: the whole scale.
    Drag(HandleCentre(3), 500);
    EXPECT_EQ(selector.m_nPos[3], 65535);
    // Three quarters along the ramp are three quarters of the scale.
    Drag(HandleCentre(2), 8 + 225);
    EXPECT_EQ(selector.m_nPos[2], 49151);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
}

TEST_F(RangeSelectorTest, BandMovesAllFourUntilTheOuterHandleReachesTheEnd)
{
    const std::vector<int> before = Positions();
    // Between the outer handles, above the handles: the band.
    const wxPoint onBand(8 + 300 * 40500 / 65535, 15);
    selector.OnMouseMove(onBand, mouse);
    EXPECT_EQ(selector.m_nHoverMode, CRangeSelector::kBand);
    Drag(onBand, onBand.x - 30);
    // 30 pixels of a 300-pixel ramp: a tenth of the scale, give or take the
    // rounding of each handle to a pixel.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(selector.m_nPos[k], before[size_t(k)] - 6553, 2 * 65535 / 300) << k;
    const std::vector<int> moved = Positions();
    Drag(BandPoint(), 1000);
    EXPECT_EQ(selector.m_nPos[3], 65535);
    // The spacing holds to the pixels the handles are drawn on.
    for (int k = 0; k < 3; ++k) {
        const int spacing = moved[3] - moved[size_t(k)];
        EXPECT_NEAR(65535 - selector.m_nPos[k], spacing, 3 * 65535 / 300) << k;
    }
    Drag(BandPoint(), -1000);
    EXPECT_EQ(selector.m_nPos[0], 0);
}

TEST_F(RangeSelectorTest, MarkerSetsTheHueOriginUpToTheLastValue)
{
    EXPECT_EQ(selector.HitTest(wxPoint(7, 5)), CRangeSelector::kMarker);
    Drag(wxPoint(7, 5), 8 + 75);
    EXPECT_EQ(selector.m_nHueOffset, 16384);
    Drag(wxPoint(8 + 75, 5), 2000);
    EXPECT_EQ(selector.m_nHueOffset, 65535);
    Drag(wxPoint(8 + 299, 5), -50);
    EXPECT_EQ(selector.m_nHueOffset, 0);
}

TEST_F(RangeSelectorTest, RampShowsTheHuesFromTheOffset)
{
    auto at = [&](int x) { return selector.m_canvas.GetRow(20)[x]; };
    // Hue 0 red, a third green, two thirds blue.
    const CPixel8 red = at(8), green = at(8 + 100), blue = at(8 + 200);
    EXPECT_EQ(red.r, 255);
    EXPECT_LT(red.g + red.b, 10);
    EXPECT_GT(green.g, 245);
    EXPECT_LT(green.r + green.b, 20);
    EXPECT_GT(blue.b, 245);
    EXPECT_EQ(red.a, 255);
    // The offset puts hue 0 where the marker stands.
    selector.m_nHueOffset = 21845;
    selector.SetRedrawFlag();
    selector.OnRender(1);
    EXPECT_EQ(at(8 + 100).r, 255);
    EXPECT_GT(at(8).b, 245);
}

TEST_F(RangeSelectorTest, DisabledSelectorIsFaintAndIgnoresThePointer)
{
    selector.m_bEnabled = false;
    selector.SetRedrawFlag();
    selector.OnRender(1);
    EXPECT_EQ(selector.m_canvas.GetRow(20)[100].a, 78);
    const std::vector<int> before = Positions();
    Drag(HandleCentre(1), 280);
    EXPECT_EQ(Positions(), before);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(window.GetMouseCaptures().empty());
}

TEST_F(RangeSelectorTest, CursorsAndALostCaptureEndingTheDragQuietly)
{
    selector.OnMouseMove(wxPoint(8 + 300 * 40500 / 65535, 15), mouse);
    EXPECT_TRUE(selector.OnSetCursor(wxPoint(8 + 300 * 40500 / 65535, 15)));
    EXPECT_EQ(host.cursor, wxCURSOR_SIZEWE);
    selector.OnMouseMove(HandleCentre(2), mouse);
    selector.OnSetCursor(HandleCentre(2));
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    selector.OnLButtonDown(HandleCentre(2), mouse);
    ASSERT_EQ(selector.m_nDragMode, 2);
    window.ReleaseMouseCaptureSprite(&selector);
    EXPECT_EQ(selector.m_nDragMode, CRangeSelector::kNone);
    EXPECT_TRUE(Reports().empty());
}
