// The marking tools of the inside/outside page without a window: strokes
// into the stroke channel and the trimap, region brushes, the reset, the
// outline tools' polygons and lassos into the mark channels, and the seeds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GlobalData.h"
#include "InOutMaskPage.h"
#include "MaskTestSupport.h"
#include "MaskView.h"
#include "StrokeGrow.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// The coordinates in the tests below are chosen for this size; x = 30 is the middle column where
// they split the picture into halves.
constexpr unsigned kW = 60;
constexpr unsigned kH = 40;

// Gives each test a page with a patterned photo, three mark channels without pixels and one
// history step. The helpers do what the view would do: connect a tool to the document and send it
// a stroke.
class MarkToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Data.SetFolders(folder.Path(), folder.Path(), folder.Path());
        ASSERT_TRUE(g_Data.GetTempFiles().Open(folder.Path()));
        CQuorinImage16 photo;
        ASSERT_TRUE(MakePatternImage(photo, kW, kH, 1));
        ASSERT_TRUE(page.PreCreate(&photo, [](CMaskPage*) { return false; }));
        ASSERT_TRUE(page.m_Doc.PrepareMask(3));
        // The starting state becomes the first step, so that a later Undo has something to go back
        // to.
        ASSERT_TRUE(page.m_History.Backup(CMaskHistory::kReset, L"start"));
    }
    CMaskDoc& Doc() { return page.m_Doc; }
    // Reads without checking that the channel has pixels, so a test fills the channel or asserts
    // GetMark first.
    uint8_t At(int channel, int x, int y) { return Doc().m_rgpChannels[size_t(channel)]->GetRow(unsigned(y))[x]; }
    // Fills both channels with one value each. In this pair 255/255 is object, 0/0 backdrop and
    // 0/255 undecided.
    bool Trimap(uint8_t in, uint8_t out)
    {
        return MakeFilledChannel(*Doc().m_rgpChannels[0], kW, kH, in) &&
               MakeFilledChannel(*Doc().m_rgpChannels[1], kW, kH, out);
    }
    // A stroke tool of the panel, entered on the page's document.
    CStrokeTool& Enter(unsigned id)
    {
        CStrokeTool& tool = page.m_panel.StrokeTool(id);
        // The page and the document are set before OnEnterTool, which may refuse, as a region
        // brush does without a segmentation.
        tool.m_pPage = &page;
        tool.m_pDoc = &Doc();
        EXPECT_TRUE(tool.OnEnterTool());
        // A hard brush at full opacity writes exact values under its centre, so the tests can
        // compare for equality. UpdateBrush has to follow the changes to the fields.
        tool.m_brush.m_nSize = 5;
        tool.m_brush.m_nSoftness = 0;
        tool.m_brush.m_nOpacity = 100;
        tool.m_brush.UpdateBrush();
        return tool;
    }
    // One stroke from a to b, ended.
    void Stroke(CStrokeTool& tool, wxPoint a, wxPoint b)
    {
        tool.StartPaint();
        // The first update has equal end points and puts down a dab at the start; the second draws
        // the line. The tests look at the trimap and the history only after EndPaint has finished
        // the stroke.
        tool.UpdateMask(a, a, true);
        tool.UpdateMask(a, b, true);
        tool.EndPaint();
    }
    template <typename Tool>
    void Attach(Tool& tool)
    {
        // Only the document is connected; these tools get no page here, unlike the stroke tools in
        // Enter.
        tool.m_pDoc = &Doc();
    }

    TempFolder folder;
    CInOutMaskPage page{L"Extract"};
    wxMouseEvent event;
};

} // namespace

// A keep stroke is stored as 3 and an erased one as 0. Shift works as a switch held down: erasing
// starts with the key press and ends with its release, and the cursor follows.
TEST_F(MarkToolsTest, KeepAndDropStrokesGoToTheStrokeChannelAndShiftErases)
{
    CStrokeTool& keep = Enter(CInOutParamPage::kStrokeIn);
    Stroke(keep, wxPoint(10, 10), wxPoint(20, 10));
    ASSERT_NE(Doc().GetMark(2), nullptr);
    EXPECT_EQ(At(2, 15, 10), 3);
    EXPECT_EQ(At(2, 40, 30), 0);
    EXPECT_EQ(page.GetStrokeStatus(), 1);
    // A keep stroke alone grows no trimap.
    EXPECT_EQ(Doc().GetMark(0), nullptr);

    // Shift over a keep brush erases.
    wxKeyEvent shift(wxEVT_KEY_DOWN);
    shift.m_keyCode = WXK_SHIFT;
    keep.OnKeyStateChanged(shift);
    EXPECT_TRUE(keep.IsErasing());
    EXPECT_EQ(keep.GetCursorID(), 24);
    // The eraser moves only from x = 14 to 16 with a size of 5, so it clears x = 15 and doesn't
    // reach the start of the stroke at x = 10.
    Stroke(keep, wxPoint(14, 10), wxPoint(16, 10));
    EXPECT_EQ(At(2, 15, 10), 0);
    EXPECT_EQ(At(2, 10, 10), 3);
    wxKeyEvent release(wxEVT_KEY_UP);
    release.m_keyCode = WXK_SHIFT;
    keep.OnKeyStateChanged(release);
    EXPECT_FALSE(keep.IsErasing());
    EXPECT_EQ(keep.GetCursorID(), 23);
    keep.OnLeaveTool();

    // With the unsure brush Shift changes nothing.
    CStrokeTool& unsure = Enter(CInOutParamPage::kStrokeMid);
    // The same key press that made the keep brush erase is sent here, so the difference lies in
    // the tool.
    unsure.OnKeyStateChanged(shift);
    EXPECT_FALSE(unsure.IsErasing());
    EXPECT_EQ(unsure.GetCursorID(), 22);
    unsure.OnLeaveTool();
}

TEST_F(MarkToolsTest, BothKindsOfStrokesGrowTheTrimapAndEachStrokeIsOneUndoStep)
{
    // A light left half beside a dark right half.
    CQuorinImage16& photo = Doc().m_SrcImage;
    // The strokes below lie well inside the halves, at x = 8 to 14 and 45 to 52, so each kind of
    // stroke samples one brightness only.
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            photo.GetRow(y)[x] = x < kW / 2 ? CPixel16{50000, 50000, 50000, 65535} : CPixel16{3000, 3000, 3000, 65535};
    CStrokeTool& keep = Enter(CInOutParamPage::kStrokeIn);
    Stroke(keep, wxPoint(8, 20), wxPoint(14, 20));
    keep.OnLeaveTool();
    CStrokeTool& drop = Enter(CInOutParamPage::kStrokeOut);
    // Counted after the keep stroke, so the difference below belongs to the drop stroke alone.
    const int steps = page.m_History.GetTotalStep();
    Stroke(drop, wxPoint(45, 20), wxPoint(52, 20));
    EXPECT_EQ(page.GetStrokeStatus(), 3);
    ASSERT_NE(Doc().GetMark(0), nullptr) << "keep and drop strokes grow the trimap";
    ASSERT_NE(Doc().GetMark(1), nullptr);
    // Backdrop under the drop stroke (on so small a picture the band along
    // the border leaves no pixel surely object).
    EXPECT_EQ(At(1, 48, 20), 0);
    EXPECT_EQ(At(0, 48, 20), 0);
    // The drop stroke changes the stroke channel and both trimap channels, yet one Undo has to
    // take all of it back.
    EXPECT_EQ(page.m_History.GetTotalStep(), steps + 1);
    EXPECT_EQ(page.m_History.GetIndex().back().type, CMaskHistory::kMark);
    drop.OnLeaveTool();
}

TEST_F(MarkToolsTest, DropStrokesAloneAreGrownThroughTheSegmentation)
{
    // Two regions: left and right halves.
    page.SetSegmenter([](CInOutMaskPage&, CChannel16* map) {
        if (!map->Create(kW, kH))
            return false;
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x)
                map->GetRow(y)[x] = x < kW / 2 ? 1 : 2;
        return true;
    });
    CStrokeTool& drop = Enter(CInOutParamPage::kStrokeOut);
    // Enter doesn't go through the page's OnSelectTool, the call that can run the segmenter, so
    // the page is told about the tool separately before the stroke.
    ASSERT_TRUE(page.OnSelectTool(&drop));
    Stroke(drop, wxPoint(45, 20), wxPoint(50, 20));
    EXPECT_EQ(page.GetStrokeStatus(), 2);
    ASSERT_NE(Doc().GetMark(1), nullptr) << "drop strokes alone grow through the regions";
    // The grown marks are those CStrokeGrow makes from the same channels.
    CStrokeGrow grow;
    // The expected marks are made from a copy of the stroke channel. The other two start without
    // pixels and receive the grown marks.
    auto strokes = std::make_shared<CChannel8>();
    auto in = std::make_shared<CChannel8>();
    auto out = std::make_shared<CChannel8>();
    ASSERT_TRUE(strokes->DuplicateFrom(Doc().GetMark(2)));
    ASSERT_TRUE(grow.GrowStrokeByDrop(strokes, in, out, &page.GetSegmentMap()));
    // Comparing whole channels shows that the tool passes its strokes and the page's map to the
    // grower and keeps the result unchanged.
    EXPECT_EQ(std::memcmp(out->GetBuffer(), Doc().GetMark(1)->GetBuffer(), out->m_nbyteSize), 0);
    EXPECT_EQ(std::memcmp(in->GetBuffer(), Doc().GetMark(0)->GetBuffer(), in->m_nbyteSize), 0);
    drop.OnLeaveTool();
}

TEST_F(MarkToolsTest, PaintBrushesWriteTheTrimapDirectly)
{
    const struct {
        unsigned id;
        uint8_t in, out;
    } cases[] = {
        {CInOutParamPage::kInPaint, 255, 255},
        {CInOutParamPage::kOutPaint, 0, 0},
        {CInOutParamPage::kStrokeMid, 0, 255},
    };
    for (const auto& c : cases) {
        // 128 is none of the values the brushes write, so a written pixel can be told from an
        // untouched one in both channels.
        ASSERT_TRUE(Trimap(128, 128));
        CStrokeTool& tool = Enter(c.id);
        Stroke(tool, wxPoint(20, 20), wxPoint(30, 20));
        EXPECT_EQ(At(0, 25, 20), c.in) << c.id;
        EXPECT_EQ(At(1, 25, 20), c.out) << c.id;
        // Row 35 is 15 rows below the stroke, out of reach of a brush of size 5.
        EXPECT_EQ(At(0, 25, 35), 128) << c.id;
        EXPECT_EQ(Doc().GetMark(2), nullptr) << "paint brushes record no strokes";
        tool.OnLeaveTool();
    }
}

// A region brush uses the stroke only to choose regions: wherever it is firm enough, the whole
// region under it is filled, however far that region extends.
TEST_F(MarkToolsTest, RegionBrushesTakeWholeRegionsTouchedByAFirmStroke)
{
    page.SetSegmenter([](CInOutMaskPage&, CChannel16* map) {
        if (!map->Create(kW, kH))
            return false;
        // Regions 1 (left), 2 (right), 65535 on the border column between.
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x)
                map->GetRow(y)[x] = x < 30 ? 1 : x == 30 ? 65535 : 2;
        return true;
    });
    CStrokeTool& tool = page.m_panel.StrokeTool(CInOutParamPage::kInSegment);
    tool.m_pPage = &page;
    tool.m_pDoc = &Doc();
    // The tool refuses to be entered without a map; after BuildSegment the same tool is accepted
    // by Enter below.
    EXPECT_FALSE(tool.OnEnterTool()) << "no segmentation yet";
    ASSERT_TRUE(page.BuildSegment());
    ASSERT_TRUE(Trimap(0, 128));
    CStrokeTool& region = Enter(CInOutParamPage::kInSegment);
    // A light stroke (at most 128) takes nothing.
    region.m_brush.m_nOpacity = 40;
    region.m_brush.UpdateBrush();
    Stroke(region, wxPoint(10, 10), wxPoint(12, 10));
    EXPECT_EQ(At(0, 5, 30), 0);
    region.m_brush.m_nOpacity = 100;
    region.m_brush.UpdateBrush();
    Stroke(region, wxPoint(10, 10), wxPoint(12, 10));
    // Region 1 and the border column, which joins its left neighbour.
    EXPECT_EQ(At(0, 0, 39), 255);
    // Column 30 has the border label, and its left neighbour is in region 1, so it is filled
    // together with that region although the stroke ends at x = 12.
    EXPECT_EQ(At(0, 30, 0), 255);
    EXPECT_EQ(At(0, 31, 20), 0);
    // The right region keeps both of its starting values, 0 and 128, because the stroke never
    // touched it.
    EXPECT_EQ(At(1, 31, 20), 128);
    region.OnLeaveTool();
}

// A pixel on a border takes over the label of a direct neighbour, so that no gap remains between
// filled regions. Pixels that already have a label keep it.
TEST(StrokeToolTest, LabelCopyFillsBordersFromTheFirstNeighbourInARegion)
{
    CChannel16 from, to;
    ASSERT_TRUE(from.Create(3, 3));
    const uint16_t N = CStrokeTool::kNoRegion;
    const uint16_t map[9] = {N, 7, N, 4, N, 5, N, 6, N};
    std::memcpy(from.GetBuffer(), map, sizeof map);
    ASSERT_TRUE(CStrokeTool::CopyLabels(from, &to));
    // Above first, then left, below, right; corners look only inwards.
    const uint16_t expected[9] = {4, 7, 7, 4, 7, 5, 4, 6, 5};
    EXPECT_EQ(std::memcmp(to.GetBuffer(), expected, sizeof expected), 0);
    CChannel16 lonely, out;
    ASSERT_TRUE(lonely.Create(1, 1));
    lonely.GetBuffer()[0] = N;
    ASSERT_TRUE(CStrokeTool::CopyLabels(lonely, &out));
    // A single pixel has no neighbour to copy from, so it keeps the border label and the copy
    // still succeeds.
    EXPECT_EQ(out.GetBuffer()[0], N);
}

// Reset is called on the drop tool but clears the keep strokes too, and a single Undo brings both
// kinds back.
TEST_F(MarkToolsTest, ResetDropsAllStrokesAsOneUndoStep)
{
    CStrokeTool& keep = Enter(CInOutParamPage::kStrokeIn);
    Stroke(keep, wxPoint(5, 5), wxPoint(10, 5));
    keep.OnLeaveTool();
    CStrokeTool& drop = Enter(CInOutParamPage::kStrokeOut);
    Stroke(drop, wxPoint(40, 30), wxPoint(45, 30));
    ASSERT_EQ(page.GetStrokeStatus(), 3);
    // Taken after both strokes, so that only the step added by Reset is counted.
    const int steps = page.m_History.GetTotalStep();
    drop.Reset();
    EXPECT_EQ(page.GetStrokeStatus(), 0) << "keep and drop strokes vanish together";
    EXPECT_EQ(page.m_History.GetTotalStep(), steps + 1) << "the reset can be undone";
    ASSERT_TRUE(page.m_History.Undo());
    EXPECT_EQ(page.GetStrokeStatus(), 3);
    drop.OnLeaveTool();
}

TEST_F(MarkToolsTest, PolygonClosedNearItsStartFillsTheChannel)
{
    CMaskInOutPolygon& polygon = page.m_panel.m_inPolygon;
    Attach(polygon);
    ASSERT_TRUE(polygon.OnEnterTool());
    // A rectangle from (10, 10) to (30, 25): (20, 17) is inside it, while (5, 5) and (35, 17) are
    // outside.
    const wxPoint corners[] = {{10, 10}, {30, 10}, {30, 25}, {10, 25}};
    // Moves before the first point read the keyboard, which needs a display.
    polygon.OnButtonDown(true, corners[0], event);
    for (size_t i = 1; i < 4; ++i) {
        // Each click comes after a move to the same place, as it would with a real mouse.
        polygon.OnMouseMove(event, false, corners[i], corners[i]);
        polygon.OnButtonDown(true, corners[i], event);
    }
    ASSERT_EQ(polygon.GetPoints().size(), 4u);
    // Within three pixels of the first point the next click closes.
    polygon.OnMouseMove(event, false, wxPoint(12, 13), wxPoint(12, 13));
    // (12, 13) is 2 columns and 3 rows from the start. The straight distance would be about 3.6,
    // so the tolerance applies to each axis separately.
    EXPECT_TRUE(polygon.IsNearStart());
    polygon.OnButtonDown(true, wxPoint(12, 13), event);
    // The closing click adds no corner; it ends the outline and fills the channel, which had no
    // pixels before.
    EXPECT_FALSE(polygon.IsSelecting());
    ASSERT_NE(Doc().GetMark(0), nullptr);
    EXPECT_EQ(At(0, 20, 17), 255);
    EXPECT_EQ(At(0, 5, 5), 0);
    EXPECT_EQ(At(0, 35, 17), 0);
    polygon.OnLeaveTool();
}

// Two left clicks give two points; the first right click leaves one and the second leaves none. An
// abandoned outline must not touch its channel, so channel 1 still has no pixels at the end.
TEST_F(MarkToolsTest, RightClickTakesBackPointsAndAbandonsTheLastOne)
{
    CMaskInOutPolygon& polygon = page.m_panel.m_outPolygon;
    Attach(polygon);
    ASSERT_TRUE(polygon.OnEnterTool());
    polygon.OnButtonDown(true, wxPoint(5, 5), event);
    polygon.OnMouseMove(event, false, wxPoint(20, 5), wxPoint(20, 5));
    polygon.OnButtonDown(true, wxPoint(20, 5), event);
    polygon.OnButtonDown(false, wxPoint(20, 5), event);
    EXPECT_EQ(polygon.GetPoints().size(), 1u);
    EXPECT_TRUE(polygon.IsSelecting());
    polygon.OnButtonDown(false, wxPoint(20, 5), event);
    EXPECT_TRUE(polygon.GetPoints().empty());
    EXPECT_FALSE(polygon.IsSelecting()) << "removing the only point abandons the outline";
    EXPECT_EQ(Doc().GetMark(1), nullptr);
}

TEST_F(MarkToolsTest, RightDragDrawsAFreeHandOutlineAppliedOnRelease)
{
    CMaskInOutPolygon& polygon = page.m_panel.m_outPolygon;
    Attach(polygon);
    ASSERT_TRUE(polygon.OnEnterTool());
    // With no outline begun, a right press starts a free-hand one. With points already placed, the
    // same button takes one back.
    polygon.OnButtonDown(false, wxPoint(10, 10), event);
    EXPECT_TRUE(polygon.IsFreeHand());
    for (const wxPoint& p : {wxPoint(10, 10), wxPoint(40, 10), wxPoint(40, 11), wxPoint(40, 30), wxPoint(10, 30)})
        polygon.OnMouseMove(event, true, p, p);
    // A move of one pixel adds no point.
    EXPECT_EQ(polygon.GetPoints().size(), 4u);
    // No closing click is needed here: the release joins the last point to the first and applies
    // the outline.
    polygon.OnButtonUp(false, wxPoint(10, 30), event);
    EXPECT_FALSE(polygon.IsSelecting());
    ASSERT_NE(Doc().GetMark(1), nullptr);
    // The outside tool's outline: 255 may be object, 0 backdrop.
    EXPECT_EQ(At(1, 25, 20), 255);
    EXPECT_EQ(At(1, 50, 5), 0);
}

// The lasso draws free-hand with the left button, where the polygon places single corners, and
// keeps that mode after the outline is applied.
TEST_F(MarkToolsTest, LassoDrawsFreeHandWithTheLeftButton)
{
    CMaskFreeSelTool& lasso = page.m_panel.m_inFree;
    Attach(lasso);
    ASSERT_TRUE(lasso.OnEnterTool());
    lasso.OnButtonDown(true, wxPoint(5, 5), event);
    for (const wxPoint& p : {wxPoint(5, 5), wxPoint(25, 5), wxPoint(25, 25), wxPoint(5, 25)})
        lasso.OnMouseMove(event, true, p, p);
    lasso.OnButtonUp(true, wxPoint(5, 25), event);
    EXPECT_TRUE(lasso.IsFreeHand()) << "the lasso stays free-hand";
    ASSERT_NE(Doc().GetMark(0), nullptr);
    EXPECT_EQ(At(0, 15, 15), 255);
    EXPECT_EQ(At(0, 40, 30), 0);
}

// Calls ApplyMask directly with a ready selection, so the combining rules are tested without
// drawing an outline.
TEST_F(MarkToolsTest, OutlinesReplaceAddOrSubtract)
{
    CMaskInOutPolygon& polygon = page.m_panel.m_inPolygon;
    Attach(polygon);
    CChannel8 selection;
    ASSERT_TRUE(MakeFilledChannel(selection, kW, kH, 0));
    // Only the left half of the first row is selected; the checks read one pixel on each side, x =
    // 0 and x = 59.
    for (unsigned x = 0; x < kW / 2; ++x)
        selection.GetRow(0)[x] = 255;
    const struct {
        int combine;
        int existing;  // -1: the channel has no pixels
        uint8_t left, right;
    } cases[] = {
        {CMaskInOutPolygon::kReplace, 100, 255, 0}, {CMaskInOutPolygon::kAdd, 100, 255, 100},
        {CMaskInOutPolygon::kSubtract, 100, 0, 100}, {CMaskInOutPolygon::kSubtract, -1, 255, 0},
        {CMaskInOutPolygon::kAdd, -1, 255, 0},
    };
    for (const auto& c : cases) {
        CChannel8& channel = *Doc().m_rgpChannels[0];
        if (c.existing < 0)
            channel.Free();
        else
            ASSERT_TRUE(MakeFilledChannel(channel, kW, kH, uint8_t(c.existing)));
        polygon.m_nCombine = c.combine;
        polygon.ApplyMask(&selection);
        EXPECT_EQ(At(0, 0, 0), c.left) << c.combine << " on " << c.existing;
        EXPECT_EQ(At(0, kW - 1, 0), c.right) << c.combine << " on " << c.existing;
    }
}

TEST(MaskInOutPolygonTest, CloseToleranceGrowsWhenZoomedOut)
{
    CMaskView view;
    CMaskInOutPolygon polygon;
    const struct {
        double zoom;
        int tolerance;
    } cases[] = {{1.0, 3}, {0.5, 6}, {0.25, 12}, {2.0, 3}, {0.3, 10}};
    polygon.m_pView = &view;
    for (const auto& c : cases) {
        view.m_dRatio = c.zoom;
        EXPECT_EQ(polygon.CloseTolerance(), c.tolerance) << c.zoom;
    }
}

// A seed marks its pixel and the four direct neighbours, with 255 inside and 0 outside. Each tool
// remembers its seeds so that right clicks can take them back.
TEST_F(MarkToolsTest, SeedsMarkACrossShowTheSourceAndComeBackInReverse)
{
    CInjectTool& inside = page.m_panel.m_inSeed;
    CInjectTool& outside = page.m_panel.m_outSeed;
    Attach(inside);
    Attach(outside);
    ASSERT_TRUE(inside.OnEnterTool());
    ASSERT_TRUE(outside.OnEnterTool());
    ASSERT_TRUE(MakeFilledChannel(*Doc().m_rgpChannels[0], kW, kH, 0));
    // This pixel is the right arm of the cross planted below. Its altered alpha must return to the
    // source's value once the seed covers it.
    Doc().m_Image.GetRow(10)[11].a = 7;

    // The move comes first, because it is where the tool works out whether a seed is allowed at
    // this place.
    inside.OnMouseMove(event, false, wxPoint(10, 10), wxPoint(10, 10));
    ASSERT_TRUE(inside.OnButtonDown(true, wxPoint(10, 10), event));
    for (const wxPoint& p : {wxPoint(10, 10), wxPoint(11, 10), wxPoint(9, 10), wxPoint(10, 9), wxPoint(10, 11)})
        EXPECT_EQ(At(0, p.x, p.y), 255) << p.x << "," << p.y;
    // Diagonal neighbours aren't part of the cross.
    EXPECT_EQ(At(0, 11, 11), 0);
    EXPECT_EQ(Doc().m_Image.GetRow(10)[11].a, Doc().m_SrcImage.GetRow(10)[11].a) << "the seed shows the source";

    // Either seed tool refuses a marked place.
    for (CInjectTool* tool : {&inside, &outside}) {
        tool->OnMouseMove(event, false, wxPoint(10, 10), wxPoint(10, 10));
        // The outside tool refuses as well, although its own channel has no pixels yet: the inside
        // mark in channel 0 is enough.
        EXPECT_FALSE(tool->IsAllowed());
        EXPECT_FALSE(tool->OnButtonDown(true, wxPoint(10, 10), event));
    }

    // The first outside seed makes channel 1 all unmarked first; an edge
    // seed writes its outside neighbours onto the edge.
    ASSERT_EQ(Doc().GetMark(1), nullptr);
    outside.OnMouseMove(event, false, wxPoint(0, 0), wxPoint(0, 0));
    ASSERT_TRUE(outside.OnButtonDown(true, wxPoint(0, 0), event));
    ASSERT_NE(Doc().GetMark(1), nullptr);
    // For a seed at (0, 0) the left and upper neighbours fall outside the picture and are moved
    // onto (0, 0) itself. Only three different pixels are written, and (1, 1) keeps the 255 it got
    // when the channel was made.
    EXPECT_EQ(At(1, 0, 0), 0);
    EXPECT_EQ(At(1, 1, 0), 0);
    EXPECT_EQ(At(1, 0, 1), 0);
    EXPECT_EQ(At(1, 1, 1), 255);
    // The opposite corner shows that the whole channel was set to 255, not only the surroundings
    // of the seed.
    EXPECT_EQ(At(1, kW - 1, kH - 1), 255);
    outside.OnMouseMove(event, false, wxPoint(30, 30), wxPoint(30, 30));
    ASSERT_TRUE(outside.OnButtonDown(true, wxPoint(30, 30), event));

    // Right clicks take seeds back, last first; then they change nothing.
    ASSERT_TRUE(outside.OnButtonDown(false, wxPoint(0, 0), event));
    // The click is at (0, 0), but the seed at (30, 30) goes: the order of planting decides, not
    // the position. Its pixel returns to 255, the unmarked value of this channel.
    EXPECT_EQ(At(1, 30, 30), 255);
    EXPECT_EQ(At(1, 0, 0), 0);
    ASSERT_TRUE(outside.OnButtonDown(false, wxPoint(0, 0), event));
    EXPECT_EQ(At(1, 0, 0), 255);
    // With no seeds left, the click still returns true and the list stays empty.
    EXPECT_TRUE(outside.OnButtonDown(false, wxPoint(0, 0), event));
    EXPECT_TRUE(outside.GetSeeds().empty());
}
