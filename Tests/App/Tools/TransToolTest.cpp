// The transform tool without a window: the box around the layer, its three
// modes, the record handed to the shape transform, the quick and the final
// rendering, and leaving with or without changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MessageCodes.h"
#include "OVHistory.h"
#include "OVLayer.h"
#include "SMessageDlg.h"
#include "ShapingToolFixture.h"
#include "TransTool.h"

namespace {

class TransToolTest : public ShapingToolFixture {
protected:
    void SetUp() override
    {
        tool.SetAsk([this](const char* key, int, int) {
            asked.push_back(key);
            return answer;
        });
        // The final rendering on this thread, as the progress box would run it.
        tool.SetFinalRun([this](CShapeTransform& transform, SHAPETRANSFORM_PARAM& param, CQuorinImage16& image) {
            ++finalRuns;
            CQuorinImage16 result;
            if (failFinal || !transform.Transform(&image, &result, &param, false))
                return false;
            image.Swap(result);
            return true;
        });
    }
    // A 200 x 100 document with a 10 x 10 layer at (95, 45), the tool current.
    ::testing::AssertionResult Enter()
    {
        const ::testing::AssertionResult opened = Open(200, 100, 1);
        if (!opened)
            return opened;
        if (!page->SelectTool(&tool))
            return ::testing::AssertionFailure() << "the tool refused to enter";
        return ::testing::AssertionSuccess();
    }
    wxPoint V(int x, int y) const { return tool.LogicToScreen(wxPoint(x, y)); }
    void Drag(wxPoint a, wxPoint b)
    {
        wxMouseEvent event = Mouse();
        tool.OnMouseMove(event, false, V(a.x, a.y), V(a.x, a.y));
        tool.OnButtonDown(true, V(a.x, a.y), event);
        tool.OnMouseMove(event, true, V(a.x, a.y), V(b.x, b.y));
        tool.OnButtonUp(true, V(b.x, b.y), event);
    }
    void Click(unsigned item)
    {
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = SMES_PANEL_CLICK;
        mes->wparam = item;
        tool.ProcessMessage(mes);
    }
    std::vector<wxPoint> Corners() const
    {
        const CCropTool::BOX& box = tool.GetBox();
        return {box.pt[0], box.pt[1], box.pt[2], box.pt[3]};
    }
    static std::vector<wxPoint> Rect(int l, int t, int r, int b) { return {{l, t}, {r, t}, {l, b}, {r, b}}; }
    wxRect LayerRect() const
    {
        const wxSharedPtr<COVLayer> l = page->m_doc.m_rgpLayers[1];
        return wxRect(l->m_x, l->m_y, int(l->m_Bmp.m_nWidth), int(l->m_Bmp.m_nHeight));
    }

    CTransTool tool;
    std::vector<std::string> asked;
    int answer = MSGBOX_ID_NO;
    int finalRuns = 0;
    bool failFinal = false;
};

TEST(TransToolParam, CornersBecomeTheShapeTransformsRecord)
{
    const wxPoint corners[4] = {{10, 20}, {110, 20}, {10, 70}, {110, 70}};
    wxRect bounds;
    const SHAPETRANSFORM_PARAM p = CTransTool::MakeParam(corners, 3, &bounds);
    EXPECT_EQ(bounds, wxRect(10, 20, 101, 51)) << "the largest coordinates plus one";
    EXPECT_EQ(p.nSize, 168);
    const int expected[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.rgCorners[i].x, expected[i][0]) << i;
        EXPECT_EQ(p.rgCorners[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(p.rgReservedPoints[0].x, 50);  // middle of the bottom edge
    EXPECT_EQ(p.rgReservedPoints[0].y, 50);
    EXPECT_EQ(p.rgReservedPoints[1].x, 100);  // middle of the right edge
    EXPECT_EQ(p.rgReservedPoints[1].y, 25);
    const double constants[12] = {0, 1, 0, 1, 0.5, 1, 0, 0, 1, 1, 1, 0.5};
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(p.rgReserved[i], constants[i]) << i;
    EXPECT_EQ(p.nWidth, 101);
    EXPECT_EQ(p.nHeight, 51);
    EXPECT_EQ(p.nStep, 3);

    // A trapezoid: top 40 long, bottom 120: bottom / (top + bottom) = 0.75;
    // left and right both sqrt(40^2 + 50^2): 0.5.
    const wxPoint trapezoid[4] = {{40, 0}, {80, 0}, {0, 50}, {120, 50}};
    const SHAPETRANSFORM_PARAM t = CTransTool::MakeParam(trapezoid, 1, &bounds);
    EXPECT_DOUBLE_EQ(t.rgReserved[4], 0.75);
    EXPECT_DOUBLE_EQ(t.rgReserved[11], 0.5);
    EXPECT_EQ(bounds, wxRect(0, 0, 121, 51));
}

TEST_F(TransToolTest, TheBackgroundCannotBeTransformed)
{
    ASSERT_TRUE(Open(200, 100));
    EXPECT_FALSE(page->SelectTool(&tool));
    EXPECT_EQ(asked, std::vector<std::string>{"toolCannotTrans"});
}

TEST_F(TransToolTest, EnteringAndLeavingUntouchedAsksAndRecordsNothing)
{
    ASSERT_TRUE(Enter());
    EXPECT_EQ(Corners(), Rect(95, 45, 105, 55));
    EXPECT_TRUE(tool.IsLocked()) << "keep ratio on entering";
    EXPECT_FALSE(tool.IsAdjusted());
    const int steps = page->m_history.GetStepCount();
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(page->m_history.GetStepCount(), steps);
    EXPECT_EQ(LayerRect(), wxRect(95, 45, 10, 10));
}

TEST_F(TransToolTest, ModesShapeTheBoxAndTheLayerFollowsQuickly)
{
    ASSERT_TRUE(Enter());
    view().m_dRatio = 1.0;
    // Keep ratio: the layer's own 1:1; 30 x 15 becomes 30 x 30.
    Drag({105, 55}, {125, 60});
    EXPECT_EQ(Corners(), Rect(95, 45, 125, 75));
    EXPECT_TRUE(tool.IsAdjusted());
    EXPECT_EQ(LayerRect(), wxRect(95, 45, 31, 31)) << "the quick rendering fills the corners' bounds";

    // Keep shape: any proportions. Switching changes nothing until a drag.
    Click(CTransTool::kKeepShapeItem);
    EXPECT_FALSE(tool.IsLocked());
    EXPECT_EQ(Corners(), Rect(95, 45, 125, 75));
    Drag({125, 75}, {145, 60});
    EXPECT_EQ(Corners(), Rect(95, 45, 145, 60));

    // Free: a corner moves alone; one that would fold the shape stops short.
    Click(CTransTool::kFreeItem);
    EXPECT_TRUE(tool.IsFreeCorners());
    Drag({95, 45}, {85, 40});
    EXPECT_EQ(Corners(), (std::vector<wxPoint>{{85, 40}, {145, 45}, {95, 60}, {145, 60}}));
    EXPECT_EQ(LayerRect(), wxRect(85, 40, 61, 21));

    // Turning works outside the box although the document has two layers,
    // and the box may leave the document.
    wxMouseEvent event = Mouse();
    tool.OnMouseMove(event, false, V(190, 50), V(190, 50));
    EXPECT_EQ(tool.GetHit(), CCropTool::kHitTurn);
}

TEST_F(TransToolTest, FreeCornersMustKeepAConvexShape)
{
    ASSERT_TRUE(Enter());
    Click(CTransTool::kFreeItem);
    // Corner 0 dragged across the diagonal from 1 to 2 folds the box: the
    // drag stops at the nearest point a tenth of that diagonal short.
    Drag({95, 45}, {110, 60});
    const std::vector<wxPoint> c = Corners();
    EXPECT_EQ(c[1], wxPoint(105, 45));
    EXPECT_EQ(c[2], wxPoint(95, 55));
    EXPECT_EQ(c[3], wxPoint(105, 55));
    // The diagonal from (105, 45) to (95, 55) is 14.14 long: corner 0 keeps
    // at least 1.41 on its side, x + y <= 148.
    EXPECT_LE(c[0].x + c[0].y, 148);
    EXPECT_GE(c[0].x + c[0].y, 147) << "as near to the pointer as allowed";
}

TEST_F(TransToolTest, ApplyingRendersFullyAndRecordsOneLayerStep)
{
    ASSERT_TRUE(Enter());
    Drag({105, 55}, {125, 60});
    const int steps = page->m_history.GetStepCount();
    ASSERT_TRUE(tool.Crop());
    EXPECT_EQ(finalRuns, 1);
    ASSERT_EQ(page->m_history.GetStepCount(), steps + 1);
    EXPECT_EQ(page->m_history.GetStep(steps).nType, 12);
    EXPECT_EQ(LayerRect(), wxRect(95, 45, 31, 31));
    // The full-quality result equals the shape transform run directly.
    CQuorinImage16 source;
    ASSERT_TRUE(MakeGradient(source, 10, 10));
    const wxPoint corners[4] = {{95, 45}, {125, 45}, {95, 75}, {125, 75}};
    wxRect bounds;
    SHAPETRANSFORM_PARAM param = CTransTool::MakeParam(corners, 1, &bounds);
    CShapeTransform direct;
    CQuorinImage16 expected;
    ASSERT_TRUE(direct.Transform(&source, &expected, &param, false));
    const CQuorinImage16& got = doc().m_rgpLayers[1]->m_Bmp;
    ASSERT_EQ(got.m_nTotalPixel, expected.m_nTotalPixel);
    EXPECT_EQ(std::memcmp(got.GetBuffer(), expected.GetBuffer(), got.m_nbyteSize), 0);
    // Applied: leaving asks nothing more.
    asked.clear();
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_TRUE(asked.empty());
}

TEST_F(TransToolTest, AFailedFinalRenderingPutsTheLayerBack)
{
    ASSERT_TRUE(Enter());
    Drag({105, 55}, {125, 60});
    failFinal = true;
    const int steps = page->m_history.GetStepCount();
    EXPECT_FALSE(tool.Crop());
    EXPECT_EQ(page->m_history.GetStepCount(), steps);
    EXPECT_EQ(LayerRect(), wxRect(95, 45, 10, 10));
    EXPECT_EQ(doc().m_rgpLayers[1]->m_Bmp.GetRow(3)[7].b, 7);
}

TEST_F(TransToolTest, LeavingAfterChangesAsksAndNoRestoresTheLayerExactly)
{
    ASSERT_TRUE(Enter());
    CQuorinImage16 before;
    ASSERT_TRUE(before.DuplicateFrom(&doc().m_rgpLayers[1]->m_Bmp));
    wxKeyEvent key;
    for (int i = 0; i < 3; ++i)
        tool.OnChar(WXK_LEFT, true, key);
    EXPECT_EQ(LayerRect().GetTopLeft(), wxPoint(92, 45)) << "the move shows at once";
    answer = MSGBOX_ID_NO;
    const int steps = page->m_history.GetStepCount();
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(asked, std::vector<std::string>{"confirmtrans"});
    EXPECT_EQ(LayerRect(), wxRect(95, 45, 10, 10));
    const CQuorinImage16& now = doc().m_rgpLayers[1]->m_Bmp;
    EXPECT_EQ(std::memcmp(now.GetBuffer(), before.GetBuffer(), before.m_nbyteSize), 0);
    EXPECT_EQ(page->m_history.GetStepCount(), steps);

    // Yes applies.
    ASSERT_TRUE(page->SelectTool(&tool));
    tool.OnChar(WXK_UP, true, key);
    answer = MSGBOX_ID_YES;
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(finalRuns, 1);
    EXPECT_EQ(LayerRect(), wxRect(95, 44, 11, 11)) << "the corners' bounds, rendered in full";
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);
}

TEST_F(TransToolTest, QuickRenderingsSampleCoarselyWhenZoomedOut)
{
    ASSERT_TRUE(Enter());
    // At 25 % every fourth pixel, at 100 % every second: the quick result
    // of a zoomed-out view differs from the finer one.
    view().m_dRatio = 1.0;
    Drag({105, 55}, {195, 95});
    CQuorinImage16 fine;
    ASSERT_TRUE(fine.DuplicateFrom(&doc().m_rgpLayers[1]->m_Bmp));
    view().m_dRatio = 0.25;
    tool.UpdatePreview();
    const CQuorinImage16& coarse = doc().m_rgpLayers[1]->m_Bmp;
    ASSERT_EQ(coarse.m_nTotalPixel, fine.m_nTotalPixel);
    EXPECT_NE(std::memcmp(coarse.GetBuffer(), fine.GetBuffer(), fine.m_nbyteSize), 0);
}

} // namespace
