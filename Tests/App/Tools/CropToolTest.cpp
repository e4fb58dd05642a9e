// The crop tool without a window: boxes drawn, resized, moved and turned
// through the tool's mouse and key handlers, the ratio rule, the nearest
// acceptable point of a drag, the composition guides, the apply button's
// place, and the crop itself with its undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CropTool.h"
#include "OVHistory.h"
#include "SMessageDlg.h"
#include "ShapingToolFixture.h"

namespace {

class CropToolTest : public ShapingToolFixture {
protected:
    // Opens a w x h document and makes the crop tool current.
    ::testing::AssertionResult Enter(unsigned w, unsigned h, int extraLayers = 0)
    {
        const ::testing::AssertionResult opened = Open(w, h, extraLayers);
        if (!opened)
            return opened;
        tool.SetAsk([this](const char* key, int, int) {
            asked.push_back(key);
            return answer;
        });
        if (!page->SelectTool(&tool))
            return ::testing::AssertionFailure() << "the tool refused to enter";
        // The tests hand document points to the view one to one.
        if (tool.ScreenToLogic(tool.LogicToScreen(wxPoint(17, 9))) != wxPoint(17, 9))
            return ::testing::AssertionFailure() << "the view does not map one to one";
        return ::testing::AssertionSuccess();
    }
    wxPoint V(int x, int y) const { return tool.LogicToScreen(wxPoint(x, y)); }

    // Hovers at a, presses, drags to b (through the given stops), releases.
    void Drag(wxPoint a, wxPoint b, bool shift = false, std::vector<wxPoint> stops = {})
    {
        wxMouseEvent event = Mouse(shift);
        tool.OnMouseMove(event, false, V(a.x, a.y), V(a.x, a.y));
        tool.OnButtonDown(true, V(a.x, a.y), event);
        wxPoint last = a;
        stops.push_back(b);
        for (wxPoint s : stops) {
            tool.OnMouseMove(event, true, V(last.x, last.y), V(s.x, s.y));
            last = s;
        }
        tool.OnButtonUp(true, V(b.x, b.y), event);
    }
    std::vector<wxPoint> Corners() const
    {
        const CCropTool::BOX& box = tool.GetBox();
        return {box.pt[0], box.pt[1], box.pt[2], box.pt[3]};
    }
    static std::vector<wxPoint> Rect(int l, int t, int r, int b) { return {{l, t}, {r, t}, {l, b}, {r, b}}; }

    CCropTool tool;
    std::vector<std::string> asked;
    int answer = MSGBOX_ID_NO;
};

TEST(CropToolGeometry, FeetOfPerpendicularsAndAnglesAboutTheCentre)
{
    struct Foot {
        wxPoint p, a, b, foot;
    } const feet[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}},
        {{3, 7}, {0, 0}, {0, 10}, {0, 7}},
        {{0, 10}, {0, 0}, {10, 10}, {5, 5}},
        {{-4, 3}, {0, 0}, {10, 0}, {-3, 0}},  // beyond the start: -4 + 0.5 truncates to -3
        {{7, 1}, {2, 2}, {2, 2}, {2, 2}},     // no line: the first point
    };
    for (const Foot& f : feet)
        EXPECT_EQ(CCropTool::ShadowPointOnLine(f.p, f.a, f.b), f.foot) << f.p.x << "," << f.p.y;

    struct Angle {
        wxPoint p;
        double angle;
    } const angles[] = {
        {{10, 10}, 0.7853982},          // 45 degrees below the right
        {{-10, 10}, 2.3561944},         // pi - 45 degrees, with pi = 3.1415926535
        {{10, -10}, -0.7853982},
        {{0, 5}, 1.5707963},            // straight down: atan of +infinity
        {{20, 0}, 0.0},
        {{-20, 0}, 3.1415926535},
    };
    for (const Angle& a : angles)
        EXPECT_NEAR(CCropTool::GetAngleByPoint(a.p, wxPoint(0, 0)), a.angle, 1e-6) << a.p.x << "," << a.p.y;
}

TEST_F(CropToolTest, ABoxIsDrawnClampedToThePicture)
{
    ASSERT_TRUE(Enter(200, 100));
    EXPECT_FALSE(tool.GetBox().exists);
    EXPECT_DOUBLE_EQ(tool.GetRatio(), 2.0) << "the document's own ratio";

    Drag({10, 10}, {50, 40});
    ASSERT_TRUE(tool.GetBox().exists);
    EXPECT_EQ(Corners(), Rect(10, 10, 50, 40));
    EXPECT_EQ(tool.GetBox().pt[4], wxPoint(30, 10));
    EXPECT_EQ(tool.GetBox().pt[5], wxPoint(50, 25));
    EXPECT_EQ(tool.GetBox().centre, wxPoint(30, 25));

    // A box drawn from right to left past the edges ends on the last row
    // and column.
    tool.DropBox();
    Drag({150, 60}, {400, -30});
    EXPECT_EQ(Corners(), Rect(150, 0, 199, 60));

    // A click without movement makes a box one pixel wide and high.
    tool.DropBox();
    Drag({70, 70}, {70, 70});
    EXPECT_EQ(Corners(), Rect(70, 70, 71, 71));
}

TEST_F(CropToolTest, HandlesAndTheMoveObeyTheLimitAndStopAtTheNearestPoint)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({20, 20}, {60, 60});
    // A corner dragged far past the picture stops on the border.
    Drag({60, 60}, {500, 80});
    EXPECT_EQ(Corners(), Rect(20, 20, 199, 80));

    // Moving the box past the right edge: it stops where its right side
    // meets the last column, however far the pointer goes.
    Drag({20, 20}, {60, 60});  // over corner 0: resize back
    EXPECT_EQ(Corners(), Rect(60, 60, 199, 80));
    tool.DropBox();
    Drag({20, 20}, {60, 60});
    Drag({40, 40}, {300, 40}, false, {{100, 40}});
    EXPECT_EQ(Corners(), Rect(159, 20, 199, 60));
    // Moving back restores a reachable place.
    Drag({170, 40}, {110, 40});
    EXPECT_EQ(Corners(), Rect(99, 20, 139, 60));

    // The edges: the right edge moves alone.
    Drag({139, 40}, {180, 10});
    EXPECT_EQ(Corners(), Rect(99, 20, 180, 60));
}

TEST_F(CropToolTest, TheRatioRuleDerivesTheSideThatFollows)
{
    ASSERT_TRUE(Enter(200, 200));
    // Locked 2:1, a landscape box: dragging its top edge up changes the
    // height, and the width follows from the left.
    tool.SetLock(true, 2, 1);
    Drag({20, 20}, {120, 70});
    ASSERT_EQ(Corners(), Rect(20, 20, 120, 70));
    Drag({70, 20}, {70, 10});
    EXPECT_EQ(Corners(), Rect(0, 10, 120, 70));

    // Locked 1:2, the height is derived from the unchanged width: the top
    // edge does not move.
    tool.DropBox();
    tool.SetLock(true, 1, 2);
    Drag({20, 20}, {70, 120});
    ASSERT_EQ(Corners(), Rect(20, 20, 70, 120));
    Drag({45, 20}, {45, 10});
    EXPECT_EQ(Corners(), Rect(20, 20, 70, 120));

    // Locking a box reshapes it from its top-left corner.
    tool.SetLock(true, 16, 9);
    EXPECT_EQ(Corners(), Rect(20, 20, 70, 48));
    EXPECT_TRUE(tool.IsLocked());
}

TEST_F(CropToolTest, ShiftKeepsTheRatioLastSet)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({20, 20}, {60, 60});
    // Without Shift a corner goes where it is dragged; with it the
    // document's 2:1 holds: 80 wide gives 40 high.
    Drag({60, 60}, {100, 70}, true);
    EXPECT_EQ(Corners(), Rect(20, 20, 100, 60));
    Drag({100, 60}, {120, 90});
    EXPECT_EQ(Corners(), Rect(20, 20, 120, 90));
}

TEST_F(CropToolTest, OneLayerDocumentsTurnTheBoxAboutItsCentre)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({50, 25}, {150, 75});
    ASSERT_EQ(tool.GetBox().centre, wxPoint(100, 50));
    wxMouseEvent event = Mouse();
    tool.OnMouseMove(event, false, V(180, 50), V(180, 50));
    EXPECT_EQ(tool.GetHit(), CCropTool::kHitTurn);
    // From straight right of the centre to atan(46 / 80) below it: the
    // corners are the frame's turned by 29.9 degrees (worked out with
    // complex numbers), the frame and the centre stay.
    Drag({180, 50}, {180, 96});
    EXPECT_NEAR(tool.GetBox().angle, std::atan(46.0 / 80.0), 1e-9);
    EXPECT_EQ(Corners(), (std::vector<wxPoint>{{69, 3}, {156, 53}, {44, 47}, {131, 97}}));
    EXPECT_EQ(tool.GetBox().centre, wxPoint(100, 50));
    EXPECT_TRUE(tool.PtInCrop(wxPoint(100, 50)));
    EXPECT_TRUE(tool.PtInCrop(wxPoint(70, 8)));
    EXPECT_FALSE(tool.PtInCrop(wxPoint(55, 10))) << "inside the unturned frame, outside the turned box";
    EXPECT_FALSE(tool.PtInCrop(wxPoint(160, 60)));

    // Turning further would put a corner outside: the angle stops.
    Drag({180, 96}, {150, 99});
    for (const wxPoint& c : Corners()) {
        EXPECT_GE(c.x, 0);
        EXPECT_LT(c.x, 200);
        EXPECT_GE(c.y, 0);
        EXPECT_LT(c.y, 100);
    }
}

TEST_F(CropToolTest, DocumentsWithLayersOfferNoTurning)
{
    ASSERT_TRUE(Enter(200, 100, 1));
    Drag({50, 25}, {150, 75});
    wxMouseEvent event = Mouse();
    tool.OnMouseMove(event, false, V(180, 50), V(180, 50));
    EXPECT_EQ(tool.GetHit(), CCropTool::kHitNone);
    Drag({180, 50}, {180, 96});
    EXPECT_EQ(tool.GetBox().angle, 0.0);
    EXPECT_EQ(Corners(), Rect(50, 25, 150, 75));
}

TEST_F(CropToolTest, GuidesSitAtTheThirdsAndGoldenSections)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({0, 0}, {100, 50});
    const wxPoint o = V(0, 0);
    CCropTool::GUIDE guides[4];
    tool.GetGuides(guides);
    const CCropTool::GUIDE expected[4] = {
        {{0, 16}, {100, 16}, 128}, {{0, 33}, {100, 33}, 220}, {{66, 0}, {66, 50}, 220}, {{33, 0}, {33, 50}, 220}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(guides[i].from - o, expected[i].from) << i;
        EXPECT_EQ(guides[i].to - o, expected[i].to) << i;
        EXPECT_EQ(guides[i].alpha, expected[i].alpha) << i;
    }
    // 0.382 and 0.618 of 100 x 50, rounded.
    wxPoint gold[4];
    tool.GetGoldPoints(gold);
    const wxPoint goldExpected[4] = {{38, 19}, {62, 19}, {38, 31}, {62, 31}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gold[i] - o, goldExpected[i]) << i;
}

TEST_F(CropToolTest, TheApplyButtonSitsInLargeBoxesAndBesideSmallOnes)
{
    ASSERT_TRUE(Enter(300, 300));
    // 101 view pixels on both sides: large, the button centred on the box.
    Drag({10, 10}, {111, 111});
    ASSERT_TRUE(tool.IsLargeBox());
    wxPoint centre = V(tool.GetBox().centre.x, tool.GetBox().centre.y);
    EXPECT_EQ(tool.ApplyButtonRect(2000), wxRect(centre.x - 12, centre.y - 12, 24, 24));

    // 100 on one side: small, the button beside the box, on its right, or
    // on its left when the centre lies in the overlay's right half.
    tool.DropBox();
    Drag({10, 10}, {110, 200});
    ASSERT_FALSE(tool.IsLargeBox());
    centre = V(tool.GetBox().centre.x, tool.GetBox().centre.y);
    EXPECT_EQ(tool.ApplyButtonRect(2000), wxRect(centre.x + 70, centre.y - 12, 24, 24));
    EXPECT_EQ(tool.ApplyButtonRect(centre.x), wxRect(centre.x - 82, centre.y - 12, 24, 24));
}

TEST_F(CropToolTest, ApplyingCropsTheDocumentAsOneStep)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({20, 10}, {120, 60});
    const int steps = page->m_history.GetStepCount();
    wxMouseEvent event = Mouse();
    tool.OnDbClick(true, V(50, 50), event);
    EXPECT_FALSE(tool.GetBox().exists);
    // The right and bottom corners are exclusive of the size handed on, and
    // the document crop keeps the inclusive rectangle: 101 x 51 pixels.
    EXPECT_EQ(doc().m_sizeCavas, wxSize(101, 51));
    const CPixel16 first = doc().m_rgpLayers[0]->m_Bmp.GetRow(0)[0];
    EXPECT_EQ(first.b, 20);
    EXPECT_EQ(first.g, 10);
    ASSERT_EQ(page->m_history.GetStepCount(), steps + 1);
    EXPECT_EQ(page->m_history.GetStep(steps).nType, 255);
    EXPECT_EQ(view().GetObject(), nullptr) << "applying deselects the tool";
}

TEST_F(CropToolTest, TheLargestBoxKeepsTheSizeAndStillRecordsAStep)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({-50, -50}, {400, 400});
    ASSERT_EQ(Corners(), Rect(0, 0, 199, 99));
    const int steps = page->m_history.GetStepCount();
    EXPECT_TRUE(tool.Crop());
    EXPECT_EQ(doc().m_sizeCavas, wxSize(200, 100));
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);
}

TEST_F(CropToolTest, ATurnedBoxStraightensAndAFailedCropChangesNothing)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({50, 25}, {150, 75});
    Drag({180, 50}, {180, 96});
    const int steps = page->m_history.GetStepCount();
    ASSERT_TRUE(tool.Crop());
    // The straightened size is the mean of opposite edges: about 100 x 50.
    EXPECT_NEAR(doc().m_sizeCavas.x, 100, 2);
    EXPECT_NEAR(doc().m_sizeCavas.y, 50, 2);
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);

    // A turned box of 3 x 3 pixels: the four-corner crop refuses a result
    // of 4 pixels or less, the document stays as it was, no step.
    ASSERT_TRUE(Enter(200, 100));
    Drag({100, 50}, {103, 53});
    Drag({180, 50}, {180, 60});
    ASSERT_NE(tool.GetBox().angle, 0.0);
    const int before = page->m_history.GetStepCount();
    EXPECT_FALSE(tool.Crop());
    EXPECT_EQ(doc().m_sizeCavas, wxSize(200, 100));
    ASSERT_EQ(doc().m_rgpLayers.size(), 1u);
    EXPECT_EQ(doc().m_rgpLayers[0]->m_Bmp.GetRow(40)[30].b, 30) << "the pixels are back";
    EXPECT_EQ(page->m_history.GetStepCount(), before);
}

TEST_F(CropToolTest, LeavingWithABoxAsksAndOnlyYesCrops)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({20, 10}, {120, 60});
    answer = MSGBOX_ID_NO;
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(asked, std::vector<std::string>{"Cropwarning"});
    EXPECT_EQ(doc().m_sizeCavas, wxSize(200, 100)) << "No discards the box";
    EXPECT_FALSE(tool.GetBox().exists);

    // Entering again starts without a box and with the lock off.
    tool.SetLock(true, 1, 1);
    ASSERT_TRUE(page->SelectTool(&tool));
    EXPECT_FALSE(tool.GetBox().exists);
    EXPECT_FALSE(tool.IsLocked());
    Drag({20, 10}, {120, 60});
    answer = MSGBOX_ID_YES;
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(doc().m_sizeCavas, wxSize(101, 51));

    // Without a box nothing is asked.
    asked.clear();
    ASSERT_TRUE(page->SelectTool(&tool));
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_TRUE(asked.empty());
}

TEST_F(CropToolTest, ArrowKeysMoveTheBoxByOneScreenPixel)
{
    ASSERT_TRUE(Enter(200, 100));
    Drag({20, 20}, {60, 60});
    wxKeyEvent key;
    struct Case {
        double zoom;
        uint16_t code;
        wxPoint corner0;
    } const cases[] = {
        {1.0, WXK_RIGHT, {21, 20}}, {0.25, WXK_RIGHT, {25, 20}}, {0.25, WXK_DOWN, {25, 24}},
        {2.0, WXK_LEFT, {24, 24}},  {0.5, WXK_UP, {24, 22}},
    };
    for (const Case& c : cases) {
        view().m_dRatio = c.zoom;
        EXPECT_TRUE(tool.OnChar(c.code, true, key));
        EXPECT_EQ(tool.GetBox().pt[0], c.corner0) << c.zoom;
    }
    // At the edge a move that would leave the picture is refused whole.
    view().m_dRatio = 0.01;
    tool.OnChar(WXK_UP, true, key);
    EXPECT_EQ(tool.GetBox().pt[0], wxPoint(24, 22));
    // Any other key is taken too.
    EXPECT_TRUE(tool.OnChar('x', false, key));
}

TEST_F(CropToolTest, AToolWithoutADocumentRefusesToEnter)
{
    CSEditView bare;
    CCropTool alone;
    alone.m_pEditView = &bare;
    EXPECT_FALSE(alone.OnEnterTool());
}

} // namespace
