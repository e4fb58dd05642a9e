// The move tool without a window: what it decides to move, the layer, the
// selection outline and a piece cut out of a layer, the one undo step of a
// visit and the keyboard's steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MoveTool.h"
#include "OVHistory.h"
#include "OVLayer.h"
#include "SMessageDlg.h"
#include "ShapingToolFixture.h"

namespace {

// Drives the move tool through the edit page with synthetic mouse and key events, then reads back
// layer positions, selection samples and history. Opening a document and writing its selection
// channel come before the tool is selected, because entering settles the mode: whole layer,
// outline only, or a cut-out piece. Drags then change the document at once, while selecting a null
// tool ends the visit, which merges a cut piece and records the history step where there is one.
// The last test needs no page and calls the mask shift directly.
class MoveToolTest : public ShapingToolFixture {
protected:
    void SetUp() override
    {
        // Stands in for the message box: the key is recorded and OK returned, so a refusal can be
        // checked without a dialog.
        tool.SetAsk([this](const char* key, int, int) {
            asked.push_back(key);
            return MSGBOX_ID_OK;
        });
    }
    // A selection of the whole canvas size: 255 inside r, 0 elsewhere.
    bool Select(const wxRect& r)
    {
        // The rectangle has to lie inside the canvas, since the row writes below are not clipped
        // to it.
        CChannel8& mask = doc().m_Channel;
        if (!mask.Create(unsigned(doc().m_sizeCavas.x), unsigned(doc().m_sizeCavas.y)))
            return false;
        std::memset(mask.GetBuffer(), 0, mask.m_nbyteSize);
        // GetBottom() is the last row inside the rectangle, hence the + 1: y 20 with height 30
        // fills rows 20 to 49.
        for (int y = r.y; y < r.GetBottom() + 1; ++y)
            std::memset(mask.GetRow(unsigned(y)) + r.x, 255, size_t(r.width));
        return true;
    }
    // The tool's mouse handlers take screen points, so tests state document pixels and convert
    // them here.
    wxPoint V(int x, int y) const { return tool.LogicToScreen(wxPoint(x, y)); }
    // One press, a single move over the full distance and a release. What counts is the difference
    // b - a, not where the drag starts.
    void Drag(wxPoint a, wxPoint b)
    {
        wxMouseEvent event(wxEVT_MOTION);
        event.SetLeftDown(true);
        tool.OnButtonDown(true, V(a.x, a.y), event);
        tool.OnMouseMove(event, true, V(a.x, a.y), V(b.x, b.y));
        tool.OnButtonUp(true, V(b.x, b.y), event);
    }
    // Steps are indexed from 0, so a count taken before an action is also the index of the step
    // that action adds.
    int Steps() const { return page->m_history.GetStepCount(); }
    // How many samples of the selection are set.
    size_t Selected() const
    {
        size_t n = 0;
        const CChannel8& mask = page->m_doc.m_Channel;
        for (size_t i = 0; i < mask.m_nbyteSize; ++i)
            n += mask.GetBuffer()[i] != 0;
        return n;
    }

    CMoveTool tool;
    std::vector<std::string> asked;
};

TEST_F(MoveToolTest, NothingMovableRefusesTheTool)
{
    ASSERT_TRUE(Open(200, 100));
    EXPECT_FALSE(page->SelectTool(&tool));
    EXPECT_EQ(asked, std::vector<std::string>{"toolMoveNothing"});
    EXPECT_EQ(view().GetObject(), nullptr);
}

TEST_F(MoveToolTest, TheCurrentLayerMovesAndAVisitIsOneStep)
{
    ASSERT_TRUE(Open(200, 100, 1));
    const wxSharedPtr<COVLayer> layer = doc().GetCurLayer();
    // (200 - 10) / 2 = 95 and (100 - 10) / 2 = 45 for the 10 x 10 layer.
    ASSERT_EQ(wxPoint(layer->m_x, layer->m_y), wxPoint(95, 45)) << "a new layer floats centred";
    ASSERT_TRUE(page->SelectTool(&tool));
    EXPECT_EQ(tool.GetMode(), CMoveTool::kMoveLayer);
    const int steps = Steps();
    Drag({100, 50}, {130, 40});
    EXPECT_EQ(wxPoint(layer->m_x, layer->m_y), wxPoint(125, 35));
    // Starts outside the layer, which now covers (125, 35) to (134, 44): the drag still moves it,
    // by (-10, 20).
    Drag({10, 10}, {0, 30});
    EXPECT_EQ(wxPoint(layer->m_x, layer->m_y), wxPoint(115, 55));
    EXPECT_TRUE(doc().m_bModified);
    EXPECT_EQ(Steps(), steps) << "nothing recorded while the tool is current";
    ASSERT_TRUE(page->SelectTool(nullptr));
    ASSERT_EQ(Steps(), steps + 1);
    EXPECT_EQ(page->m_history.GetStep(steps).nType, 32) << "the layers' properties";

    // Entering and leaving without a drag still records the step.
    ASSERT_TRUE(page->SelectTool(&tool));
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(MoveToolTest, ASelectionOnTheBackgroundMovesOnlyItsOutline)
{
    ASSERT_TRUE(Open(200, 100));
    ASSERT_TRUE(Select(wxRect(150, 20, 40, 30)));
    // Taken before the tool is entered, as the reference for the round trip below.
    CChannel8 before;
    ASSERT_TRUE(before.DuplicateFrom(&doc().m_Channel));
    ASSERT_TRUE(page->SelectTool(&tool));
    EXPECT_EQ(tool.GetMode(), CMoveTool::kMoveMask);
    const int steps = Steps();
    // 30 to the right: 20 of its 40 columns leave the canvas.
    Drag({160, 30}, {190, 30});
    EXPECT_EQ(tool.GetSelectionOffset(), wxPoint(30, 0));
    EXPECT_EQ(Selected(), size_t(20 * 30));
    EXPECT_EQ(doc().m_Channel.GetRow(20)[150], 0) << "the old place is unselected";
    EXPECT_EQ(doc().m_Channel.GetRow(20)[199], 255);
    // And back: the copy taken on entering restores it whole.
    Drag({190, 30}, {160, 30});
    // The offset adds up over the drags of a visit: 30 - 30 = 0.
    EXPECT_EQ(tool.GetSelectionOffset(), wxPoint(0, 0));
    EXPECT_EQ(std::memcmp(before.GetBuffer(), doc().m_Channel.GetBuffer(), before.m_nbyteSize), 0);
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(Steps(), steps) << "moving a selection is no history step";
    ASSERT_EQ(doc().m_rgpLayers.size(), 1u);
}

TEST_F(MoveToolTest, ASelectionOverTransparentPixelsMovesTheOutline)
{
    ASSERT_TRUE(Open(200, 100, 1));
    const wxSharedPtr<COVLayer> layer = doc().GetCurLayer();
    for (unsigned i = 0; i < layer->m_Bmp.m_nTotalPixel; ++i)
        layer->m_Bmp.GetBuffer()[i].a = 0;
    // Covers the whole layer at (95, 45), so only the zero alpha keeps the tool from cutting a
    // piece.
    ASSERT_TRUE(Select(wxRect(90, 40, 20, 20)));
    ASSERT_TRUE(page->SelectTool(&tool));
    EXPECT_EQ(tool.GetMode(), CMoveTool::kMoveMask);
    EXPECT_EQ(doc().m_rgpLayers.size(), 2u) << "nothing was cut";
}

TEST_F(MoveToolTest, SelectedPixelsAreCutMovedAndMergedBack)
{
    ASSERT_TRUE(Open(200, 100, 1));
    // The 10 x 10 layer at (95, 45): its pixel (c, r) has blue c, green r.
    const wxSharedPtr<COVLayer> layer = doc().GetCurLayer();
    // Columns 100 to 109 selected (layer columns 5 to 9), and document
    // pixel (99, 50) (layer column 4, row 5) half selected.
    ASSERT_TRUE(Select(wxRect(100, 0, 50, 100)));
    // This one pixel lies outside the rectangle and widens the piece by a column: it starts at 99
    // instead of 100 and is 6 wide.
    doc().m_Channel.GetRow(50)[99] = 128;
    ASSERT_TRUE(page->SelectTool(&tool));
    ASSERT_EQ(tool.GetMode(), CMoveTool::kMoveCut);
    ASSERT_EQ(doc().m_rgpLayers.size(), 3u);
    // Index 0 is the background and 1 the source layer, so the piece lies directly above the layer
    // it came from.
    const wxSharedPtr<COVLayer> temp = doc().m_rgpLayers[2];
    EXPECT_EQ(std::wstring(temp->m_szName), L"Temp");
    EXPECT_EQ(doc().GetCurLayer().get(), temp.get());
    // The piece spans the selected visible pixels: (99, 45) to (104, 54).
    EXPECT_EQ(wxRect(temp->m_x, temp->m_y, int(temp->m_Bmp.m_nWidth), int(temp->m_Bmp.m_nHeight)),
              wxRect(99, 45, 6, 10));
    // 128 x 65535 / 255 = 32896 goes with the piece, 32639 stays.
    EXPECT_EQ(temp->m_Bmp.GetRow(5)[0].a, 32896);
    EXPECT_EQ(layer->m_Bmp.GetRow(5)[4].a, 32639);
    EXPECT_EQ(temp->m_Bmp.GetRow(0)[0].a, 0) << "unselected: not in the piece";
    EXPECT_EQ(layer->m_Bmp.GetRow(0)[4].a, 65535);
    EXPECT_EQ(temp->m_Bmp.GetRow(3)[2].b, 6) << "layer column 6 (document 101)";
    EXPECT_EQ(temp->m_Bmp.GetRow(3)[2].a, 65535);
    EXPECT_EQ(layer->m_Bmp.GetRow(3)[6].a, 0) << "the cut pixels left the layer";

    const int steps = Steps();
    Drag({102, 50}, {102, 20});
    EXPECT_EQ(wxPoint(temp->m_x, temp->m_y), wxPoint(99, 15));
    // The outline travels with the piece: both went up by 30, the piece from y 45 to 15.
    EXPECT_EQ(tool.GetSelectionOffset(), wxPoint(0, -30));
    Drag({102, 20}, {112, 20});
    EXPECT_EQ(wxPoint(temp->m_x, temp->m_y), wxPoint(109, 15));

    ASSERT_TRUE(page->SelectTool(nullptr));
    ASSERT_EQ(doc().m_rgpLayers.size(), 2u) << "the piece is merged back";
    ASSERT_EQ(Steps(), steps + 1);
    EXPECT_EQ(page->m_history.GetStep(steps).nType, 12);
    // Position and pixels are read from the merged layer itself, because taking in the moved piece
    // may change its origin and size.
    const wxSharedPtr<COVLayer> merged = doc().m_rgpLayers[1];
    // Document pixel (111, 18) is the piece's (2, 3): layer column 6, row 3.
    const int x = 111 - merged->m_x, y = 18 - merged->m_y;
    // Checked before the cast to unsigned below, where a negative row would wrap to a huge index.
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    EXPECT_EQ(merged->m_Bmp.GetRow(unsigned(y))[x].b, 6);
    EXPECT_EQ(merged->m_Bmp.GetRow(unsigned(y))[x].a, 65535);
}

// A step is 1 / zoom document pixels, in whole pixels and at least 1: 4 at 0.25, 3 at 0.3, 1 at
// 2.0. Positions carry over from case to case, so their order matters.
TEST_F(MoveToolTest, ArrowKeysMoveByOneScreenPixel)
{
    ASSERT_TRUE(Open(200, 100, 1));
    const wxSharedPtr<COVLayer> layer = doc().GetCurLayer();
    ASSERT_TRUE(page->SelectTool(&tool));
    wxKeyEvent key;
    struct Case {
        double zoom;
        uint16_t code;
        wxPoint position;
    } const cases[] = {
        {0.25, WXK_RIGHT, {99, 45}}, {0.25, WXK_DOWN, {99, 49}}, {2.0, WXK_LEFT, {98, 49}},
        {1.0, WXK_UP, {98, 48}},     {0.3, WXK_UP, {98, 45}},
    };
    for (const Case& c : cases) {
        view().m_dRatio = c.zoom;
        EXPECT_TRUE(tool.OnChar(c.code, true, key));
        EXPECT_EQ(wxPoint(layer->m_x, layer->m_y), c.position) << c.zoom;
    }
    EXPECT_TRUE(tool.OnChar('q', false, key)) << "every key is taken";
}

TEST(MoveToolMask, MasksShiftAndLoseWhatLeaves)
{
    CChannel8 source, destination;
    ASSERT_TRUE(source.Create(4, 3));
    ASSERT_TRUE(destination.Create(4, 3));
    for (unsigned i = 0; i < 12; ++i)
        source.GetBuffer()[i] = uint8_t(i + 1);
    // With offset (-2, 1), destination row 1 takes source row 0 from column 2 on: 3, 4, then
    // zeros. Row 0 has no source row and is all zero.
    struct Case {
        wxPoint offset;
        std::vector<int> samples;
    } const cases[] = {
        {{0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {{1, 0}, {0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11}},
        {{-2, 1}, {0, 0, 0, 0, 3, 4, 0, 0, 7, 8, 0, 0}},
        {{0, -3}, std::vector<int>(12, 0)},
        {{9, 9}, std::vector<int>(12, 0)},
    };
    for (const Case& c : cases) {
        // The filler occurs in no expected result, so a sample that MoveMask leaves unwritten
        // shows up as 238 instead of passing for a 0.
        std::memset(destination.GetBuffer(), 0xEE, destination.m_nbyteSize);
        CMoveTool::MoveMask(&source, &destination, c.offset);
        EXPECT_EQ(std::vector<int>(destination.GetBuffer(), destination.GetBuffer() + 12), c.samples)
            << c.offset.x << "," << c.offset.y;
    }
}

} // namespace
