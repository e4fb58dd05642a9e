// The perspective crop tool without a window: who may enter, the box drawn
// and clipped, corners kept apart and inside the picture, the apply
// button's place, and the crop with its undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreeCropTool.h"
#include "OVHistory.h"
#include "SMessageDlg.h"
#include "ShapingToolFixture.h"

namespace {

class FreeCropToolTest : public ShapingToolFixture {
protected:
    void SetUp() override
    {
        tool.SetAsk([this](const char* key, int, int) {
            asked.push_back(key);
            return answer;
        });
    }
    ::testing::AssertionResult Enter(unsigned w = 200, unsigned h = 100, int extraLayers = 0)
    {
        return OpenWith(tool, w, h, extraLayers);
    }
    wxPoint V(wxPoint d) const { return tool.LogicToScreen(d); }
    void Drag(wxPoint a, wxPoint b)
    {
        wxMouseEvent event = Mouse();
        tool.OnMouseMove(event, false, V(a), V(a));
        tool.OnButtonDown(true, V(a), event);
        tool.OnMouseMove(event, true, V(a), V(b));
        tool.OnButtonUp(true, V(b), event);
    }
    std::vector<wxPoint> Corners() const { return {tool.GetCorners(), tool.GetCorners() + 4}; }

    CFreeCropTool tool;
    std::vector<std::string> asked;
    int answer = MSGBOX_ID_NO;
};

TEST_F(FreeCropToolTest, OnlyAOneLayerPictureIsTakenAndSelectionsAreAskedFor)
{
    ASSERT_TRUE(Open(200, 100, 1));
    EXPECT_FALSE(page->SelectTool(&tool));
    EXPECT_EQ(asked, std::vector<std::string>{"freecropnolayer"});

    // A saved selection: only Yes goes on; No and a closed box refuse.
    for (int reply : {int(MSGBOX_ID_NO), int(MSGBOX_ID_CLOSED), 0, int(MSGBOX_ID_YES)}) {
        asked.clear();
        answer = reply;
        ASSERT_TRUE(Open(200, 100));
        doc().m_rgpSelMasks.push_back(wxSharedPtr<SEL_MASK>(new SEL_MASK));
        EXPECT_EQ(page->SelectTool(&tool), reply == MSGBOX_ID_YES) << reply;
        EXPECT_EQ(asked, std::vector<std::string>{"freecropwarning"});
    }

    asked.clear();
    ASSERT_TRUE(Enter());
    EXPECT_TRUE(asked.empty()) << "nothing to ask about";
}

TEST_F(FreeCropToolTest, TheDrawnRectangleIsClippedAndEitherWayRound)
{
    ASSERT_TRUE(Enter());
    Drag({20, 10}, {80, 60});
    const std::vector<wxPoint> forward = Corners();
    EXPECT_EQ(forward, (std::vector<wxPoint>{{20, 10}, {80, 10}, {20, 60}, {80, 60}}));
    // A click on nothing drops the box; the next drag draws a new one.
    wxMouseEvent event = Mouse();
    tool.OnMouseMove(event, false, V({150, 90}), V({150, 90}));
    tool.OnButtonDown(true, V({150, 90}), event);
    tool.OnButtonUp(true, V({150, 90}), event);
    EXPECT_FALSE(tool.HasBox());
    Drag({80, 60}, {20, 10});
    EXPECT_EQ(Corners(), forward);

    tool.DropBox();
    Drag({-30, -20}, {500, 40});
    EXPECT_EQ(Corners(), (std::vector<wxPoint>{{0, 0}, {199, 0}, {0, 40}, {199, 40}}));
    tool.UpdateCropRect(5, 5, 0, 30);
    EXPECT_EQ(tool.GetRect(), wxRect(0, 0, 199, 40)) << "a zero side changes nothing";
}

TEST_F(FreeCropToolTest, CornersStayApartAndInsideThePicture)
{
    ASSERT_TRUE(Enter());
    Drag({20, 10}, {80, 60});
    struct Case {
        int corner;
        wxPoint to, expected;
    } const cases[] = {
        // Past the opposite corners: 10 short of them.
        {0, {150, 95}, {70, 50}},  {1, {-40, 30}, {30, 30}},
        {0, {-9, -9}, {1, 1}},     {3, {400, 300}, {199, 99}},
        {2, {0, 100}, {1, 99}},
    };
    for (const Case& c : cases) {
        tool.DropBox();
        Drag({20, 10}, {80, 60});
        tool.SetHit(c.corner);
        tool.AdjustPoint(c.to);
        EXPECT_EQ(tool.GetCorners()[c.corner], c.expected) << c.corner << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(FreeCropToolTest, TheApplyButtonHangsFromTheCentreAndADoubleClickStraightensThePicture)
{
    ASSERT_TRUE(Enter());
    Drag({20, 10}, {120, 70});
    // A corner pulled in: hover finds it and a drag moves it.
    Drag({120, 10}, {110, 20});
    EXPECT_EQ(tool.GetCorners()[1], wxPoint(110, 20));
    CQuorinImage8 overlay;
    ASSERT_TRUE(overlay.Create(820, 660));
    ASSERT_TRUE(tool.OnRender(&overlay, 0));
    const wxPoint* c = tool.GetCorners();
    const wxPoint mean = (V(c[0]) + V(c[1]) + V(c[2]) + V(c[3]));
    EXPECT_EQ(tool.ApplyButtonCorner(), wxPoint(mean.x / 4, mean.y / 4));

    // A double click applies.
    const int steps = page->m_history.GetStepCount();
    wxMouseEvent event = Mouse();
    tool.OnDbClick(true, tool.ApplyButtonCorner(), event);
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);
    EXPECT_EQ(page->m_view.GetObject(), nullptr);
    // The mean edge lengths: about 95 x 55.
    EXPECT_NEAR(doc().m_sizeCavas.x, 95, 3);
    EXPECT_NEAR(doc().m_sizeCavas.y, 55, 3);
}

TEST_F(FreeCropToolTest, AFailedCropLeavesThePictureAndRecordsNothing)
{
    // A 12 x 12 picture: the closest corners give a result of 4 pixels or
    // less, which the straightening refuses.
    ASSERT_TRUE(Enter(12, 12));
    Drag({2, 2}, {6, 6});
    ASSERT_TRUE(tool.HasBox());
    const int steps = page->m_history.GetStepCount();
    EXPECT_FALSE(tool.Crop());
    EXPECT_EQ(doc().m_sizeCavas, wxSize(12, 12));
    EXPECT_EQ(page->m_history.GetStepCount(), steps);

    // Leaving with a box asks; No keeps the picture.
    answer = MSGBOX_ID_NO;
    page->SelectTool(nullptr);
    EXPECT_EQ(asked.back(), "Cropwarning");
    EXPECT_EQ(page->m_history.GetStepCount(), steps);
}

} // namespace
