// The shape-change tool without a window (its warps run at once): the grid
// for the brush, a drag pushing the picture, the fixed outer ring, the one
// undo, reset to the last step and the one step a visit records.
#include <gtest/gtest.h>

#include <cstring>

#include "OVHistory.h"
#include "OVLayer.h"
#include "ShapeChangeTool.h"
#include "ShapingToolFixture.h"

namespace {

class ShapeChangeToolTest : public ShapingToolFixture {
protected:
    ::testing::AssertionResult Enter(unsigned w = 120, unsigned h = 90, int extraLayers = 0)
    {
        return OpenWith(tool, w, h, extraLayers);
    }
    wxPoint V(wxPoint d) const { return tool.LogicToScreen(d); }
    // Presses at a, drags in steps of 2 view pixels to b, releases.
    void Drag(wxPoint a, wxPoint b)
    {
        wxMouseEvent event = Mouse();
        event.SetLeftDown(true);
        tool.OnButtonDown(true, V(a), event);
        wxPoint last = V(a);
        const wxPoint end = V(b);
        const int steps = std::max(1, std::max(std::abs(end.x - last.x), std::abs(end.y - last.y)) / 2);
        const wxPoint start = last;
        for (int i = 1; i <= steps; ++i) {
            const wxPoint p = start + wxPoint((end.x - start.x) * i / steps, (end.y - start.y) * i / steps);
            tool.OnMouseMove(event, true, last, p);
            last = p;
        }
        tool.OnButtonUp(true, end, event);
    }
    const CPixel16& Bg(int x, int y) { return doc().m_rgpLayers[0]->m_Bmp.GetRow(unsigned(y))[x]; }
    bool SameAs(const CQuorinImage16& a, const CQuorinImage16& b)
    {
        return a.m_nbyteSize == b.m_nbyteSize && std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
    }

    CShapeChangeTool tool;
};

TEST_F(ShapeChangeToolTest, TheGridFollowsTheBrushOfTheDocument)
{
    struct Case {
        unsigned w, h;
        int brush, cell, columns, rows;
    } const cases[] = {
        {1500, 1000, 333, 83, 19, 13},
        // Below 16 pixels the cells stay 4 wide.
        {40, 30, 10, 4, 10, 8},
        {45, 30, 10, 4, 12, 8},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter(c.w, c.h));
        EXPECT_EQ(tool.m_brush.m_nSize, c.brush) << c.w;
        EXPECT_EQ(tool.GetCellSize(), c.cell) << c.w;
        EXPECT_EQ(tool.GetColumns(), c.columns) << c.w;
        EXPECT_EQ(tool.GetRows(), c.rows) << c.w;
        page->SelectTool(nullptr);
    }
    // "+" grows the brush but keeps the cells.
    ASSERT_TRUE(Enter(1500, 1000));
    wxKeyEvent key(wxEVT_CHAR);
    EXPECT_FALSE(tool.OnChar('+', false, key));
    EXPECT_GT(tool.m_brush.m_nSize, 333);
    EXPECT_EQ(tool.GetCellSize(), 83);
}

TEST_F(ShapeChangeToolTest, ADragPushesThePictureAlongAndTheEdgesStay)
{
    ASSERT_TRUE(Enter());
    // The gradient's blue is x: after a drag to the right, the pixels right
    // of the start show what lay further left.
    const int before = Bg(70, 45).b;
    Drag({55, 45}, {75, 45});
    EXPECT_TRUE(tool.IsChanged());
    EXPECT_LT(Bg(70, 45).b, before - 4);
    EXPECT_EQ(Bg(70, 45).g, 45) << "a horizontal push keeps the rows";

    // A drag along the border: the outer ring of nodes never moves.
    Drag({5, 1}, {100, 1});
    for (int k = 0; k < tool.GetColumns(); ++k) {
        EXPECT_EQ(tool.GetGrid()[size_t(k)].x, 0) << k;
        EXPECT_EQ(tool.GetGrid()[size_t(k)].y, 0) << k;
    }
    for (int x = 0; x < 120; x += 7)
        EXPECT_EQ(Bg(x, 0).b, x) << "the top row keeps its pixels at " << x;
}

TEST_F(ShapeChangeToolTest, UndoSwapsTheLastDragInAndOut)
{
    ASSERT_TRUE(Enter());
    CQuorinImage16 original;
    ASSERT_TRUE(original.DuplicateFrom(&doc().m_rgpLayers[0]->m_Bmp));
    tool.RestoreLast();
    EXPECT_TRUE(SameAs(doc().m_rgpLayers[0]->m_Bmp, original)) << "nothing to undo yet";

    Drag({55, 45}, {75, 45});
    CQuorinImage16 warped;
    ASSERT_TRUE(warped.DuplicateFrom(&doc().m_rgpLayers[0]->m_Bmp));
    ASSERT_FALSE(SameAs(warped, original));
    tool.RestoreLast();
    EXPECT_TRUE(SameAs(doc().m_rgpLayers[0]->m_Bmp, original));
    tool.RestoreLast();
    EXPECT_TRUE(SameAs(doc().m_rgpLayers[0]->m_Bmp, warped));
}

TEST_F(ShapeChangeToolTest, AVisitRecordsOneLayerStepOnlyAfterAWarp)
{
    ASSERT_TRUE(Enter());
    const int steps = page->m_history.GetStepCount();
    page->SelectTool(nullptr);
    EXPECT_EQ(page->m_history.GetStepCount(), steps) << "nothing warped";

    ASSERT_TRUE(page->SelectTool(&tool));
    Drag({55, 45}, {75, 45});
    Drag({40, 30}, {40, 60});
    page->SelectTool(nullptr);
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);
}

TEST_F(ShapeChangeToolTest, ResetGoesBackToTheLastStepAndLaterDragsStartThere)
{
    ASSERT_TRUE(Enter());
    // The layer as the history gives it back.
    tool.Reset();
    CQuorinImage16 original;
    ASSERT_TRUE(original.DuplicateFrom(&doc().m_rgpLayers[0]->m_Bmp));
    Drag({55, 45}, {75, 45});
    Drag({40, 30}, {40, 60});
    tool.Reset();
    EXPECT_TRUE(SameAs(doc().m_rgpLayers[0]->m_Bmp, original));
    EXPECT_EQ(tool.GetWorkImage(), &doc().m_rgpLayers[0]->m_Bmp) << "the restored layer is warped";
    tool.RestoreLast();
    EXPECT_TRUE(SameAs(doc().m_rgpLayers[0]->m_Bmp, original)) << "no undo across a reset";
    Drag({55, 45}, {75, 45});
    EXPECT_LT(Bg(70, 45).b, 66);
}

TEST_F(ShapeChangeToolTest, AFloatingLayerIsWarpedAsACopyAndCutBack)
{
    ASSERT_TRUE(Open(120, 90));
    CQuorinImage16 piece;
    ASSERT_TRUE(MakeGradient(piece, 60, 40));
    ASSERT_TRUE(doc().AddImageLayer(&piece, L"piece", -1));
    ASSERT_TRUE(page->SelectTool(&tool));
    const wxSharedPtr<COVLayer> layer = doc().GetCurLayer();
    ASSERT_EQ(wxPoint(layer->m_x, layer->m_y), wxPoint(30, 25));
    EXPECT_NE(tool.GetWorkImage(), &layer->m_Bmp);
    EXPECT_EQ(tool.GetWorkImage()->m_nWidth, 120u) << "a document-sized copy";
    CQuorinImage16 background;
    ASSERT_TRUE(background.DuplicateFrom(&doc().m_rgpLayers[0]->m_Bmp));
    // Document (70, 45) is the piece's (40, 20), whose blue is 40.
    Drag({60, 45}, {75, 45});
    EXPECT_LT(layer->m_Bmp.GetRow(unsigned(45 - layer->m_y))[unsigned(70 - layer->m_x)].b, 36);
    EXPECT_TRUE(SameAs(doc().m_rgpLayers[0]->m_Bmp, background)) << "the background is untouched";
}

TEST_F(ShapeChangeToolTest, WithoutADocumentTheToolRefusesItself)
{
    CSEditPage empty(L"none");
    EXPECT_FALSE(empty.SelectTool(&tool));
}

} // namespace
