// The selection tools against plain masks: each shape's fill, the three
// ways a shape joins the selection, the keys that choose them, the square
// constraint, the polygon's clicks and the lasso's trace, on a view without
// a window whose picture area maps document pixels one to one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "EditView.h"
#include "FreeSelTool.h"
#include "HelpPool.h"
#include "OVDoc.h"
#include "PolygonSelTool.h"
#include "QuorinImage16.h"
#include "RectSelTool.h"
#include "RoundSelTool.h"

namespace {

constexpr int kDocW = 60;
constexpr int kDocH = 40;

// The event carries only the Shift state. Button and position go to the tools as separate
// arguments, so the same motion event serves for presses, moves and releases.
wxMouseEvent Mouse(bool shift = false)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.SetShiftDown(shift);
    return event;
}

// The modifiers are given apart from the key code because they tell what is held after the event:
// releasing Shift while Control stays down is WXK_SHIFT with shift false and control true.
wxKeyEvent Key(wxEventType type, int code, bool shift, bool control)
{
    wxKeyEvent event(type);
    event.m_keyCode = code;
    event.SetShiftDown(shift);
    event.SetControlDown(control);
    return event;
}

// A 60 x 40 document shown at 100 % in an 820 x 660 view (the picture fits,
// so nothing scrolls); tools get picture-area points of document pixels.
class SelectionToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CQuorinImage16 photo;
        ASSERT_TRUE(photo.Create(kDocW, kDocH));
        ASSERT_TRUE(doc.AddImageLayer(&photo, L"photo", -1));
        view.SetDocument(&doc);
        view.MoveSprite(0, 0, 820, 660);
        // An empty function takes the place of the pause after a scroll, so no test is held up.
        view.m_pScrollPause = [] {};
    }
    void Attach(CSelectTool& tool)
    {
        // The view has to be set before OnEnterTool, which returns false without a view or a
        // document. A failed assertion here leaves only this helper, not the test that called it.
        tool.m_pEditView = &view;
        ASSERT_TRUE(tool.OnEnterTool());
    }
    wxPoint At(const CPreviewObject& tool, wxPoint docPoint) const { return tool.LogicToScreen(docPoint); }
    // A left drag from a to b through the given points between.
    void Drag(CPreviewObject& tool, wxPoint a, wxPoint b, bool shift = false, std::vector<wxPoint> between = {})
    {
        wxMouseEvent e = Mouse(shift);
        tool.OnButtonDown(true, At(tool, a), e);
        wxPoint last = At(tool, a);
        // The end point joins the points between, so the last move reaches b before the release.
        // From (10, 5) through (20, 12) to (30, 25) the tool gets two moves, (10, 5) to (20, 12)
        // and (20, 12) to (30, 25). The vector is taken by value, so the caller's list stays as it
        // is.
        between.push_back(b);
        for (wxPoint p : between) {
            tool.OnMouseMove(e, true, last, At(tool, p));
            last = At(tool, p);
        }
        tool.OnButtonUp(true, At(tool, b), e);
    }
    void Click(CPreviewObject& tool, wxPoint p, bool left = true, bool shift = false)
    {
        // Press and release fall on the same point with no move between them, which gives the drag
        // tools a shape without area and the polygon tool a corner.
        wxMouseEvent e = Mouse(shift);
        tool.OnButtonDown(left, At(tool, p), e);
        tool.OnButtonUp(left, At(tool, p), e);
    }
    // Needs an existing selection, since it reads straight from the mask's rows; tests that cannot
    // be sure of one assert HasSelection() first.
    int Sample(int x, int y) const { return doc.m_Channel.GetRow(unsigned(y))[x]; }
    bool HasSelection() const { return doc.m_Channel.GetBuffer() != nullptr; }
    // A selection of the rectangle, fully selected, drawn by hand.
    void SelectBox(const wxRect& r)
    {
        ASSERT_TRUE(doc.m_Channel.Create(kDocW, kDocH));
        std::fill_n(doc.m_Channel.GetBuffer(), doc.m_Channel.m_nbyteSize, 0);
        // GetBottom() is the last row inside the rectangle, hence the + 1. The box {20, 10, 10, 5}
        // fills rows 10 to 14 and columns 20 to 29.
        for (int y = r.y; y < r.GetBottom() + 1; ++y)
            std::fill_n(doc.m_Channel.GetRow(unsigned(y)) + r.x, r.width, 255);
    }

    COVDoc doc;
    CSEditView view;
};

TEST_F(SelectionToolsTest, ARectangleFillsWithTheAntiAliasedPolygonEdge)
{
    CRectSelTool tool;
    Attach(tool);
    EXPECT_EQ(tool.GetToolType(), CPreviewObject::kSelectionToolType);
    Drag(tool, {10, 5}, {30, 25}, false, {{20, 12}});
    ASSERT_TRUE(HasSelection());
    // Nine sub-samples a pixel at -0.33, 0, +0.33, counted by hand: a left
    // edge pixel holds 6 of them, a right or bottom edge pixel 3, the
    // top-left corner 4; k samples give 28 k + 3.
    struct Case {
        int x, y, value;
    };
    // Nine samples give 255, six 171, four 115 and three 87, but a pixel without a sample is 0,
    // not 3. A sample exactly on the left or top edge counts, one on the right or bottom does not:
    // at x = 10 the offsets 0 and +0.33 are in, at x = 30 only -0.33.
    const Case cases[] = {{20, 15, 255}, {10, 15, 171}, {30, 15, 87}, {20, 25, 87}, {10, 5, 115},
                          {5, 5, 0},     {31, 15, 0},   {20, 26, 0},  {20, 4, 0},   {59, 39, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Sample(c.x, c.y), c.value) << c.x << "," << c.y;
    EXPECT_FALSE(tool.IsSelecting());
    EXPECT_TRUE(tool.GetPoints().empty()) << "the outline goes with the fill";
    EXPECT_TRUE(doc.m_bModified);
}

TEST_F(SelectionToolsTest, AClickInReplaceModeKeepsTheOldSelectionAsLastArea)
{
    CRectSelTool tool;
    Attach(tool);
    SelectBox({20, 10, 10, 5});
    Click(tool, {40, 30});
    EXPECT_FALSE(HasSelection()) << "a flat rectangle selects nothing";
    ASSERT_EQ(doc.m_rgpSelMasks.size(), 1u);
    const SEL_MASK& kept = *doc.m_rgpSelMasks.front();
    // The kept mask is cropped to the selected box and stores its position, while the canvas size
    // records which document size that position refers to.
    EXPECT_EQ(wxRect(kept.x, kept.y, int(kept.mask.m_nWidth), int(kept.mask.m_nHeight)), wxRect(20, 10, 10, 5));
    EXPECT_EQ(kept.nCanvasWidth, kDocW);
    EXPECT_EQ(kept.nCanvasHeight, kDocH);
    // 255 is the highest value a byte can hold, so a minimum of 255 proves that the whole cropped
    // mask is selected.
    EXPECT_EQ(*std::min_element(kept.mask.GetBuffer(), kept.mask.GetBuffer() + kept.mask.m_nbyteSize), 255);

    // A second replacement keeps one "Lastarea", now the newer selection.
    SelectBox({0, 0, 4, 4});
    Click(tool, {40, 30});
    ASSERT_EQ(doc.m_rgpSelMasks.size(), 1u);
    // The width tells the two selections apart: the first box was 10 wide, this one is 4.
    EXPECT_EQ(doc.m_rgpSelMasks.front()->mask.m_nWidth, 4u);
}

TEST_F(SelectionToolsTest, ShapesAddToAndTakeFromTheSelection)
{
    CRectSelTool tool;
    Attach(tool);
    SelectBox({0, 0, 20, 20});
    // Shift alone adds, Control alone subtracts, both keep the type, none
    // replaces.
    struct Step {
        wxEventType type;
        int code;
        bool shift, control;
        int expected;
    };
    // The rows run in order on one tool, and each starts from the type the last one left. With
    // both keys down the one pressed first decides: Shift then Control stays kAdd, Control then
    // Shift stays kSubtract. Releasing Shift while Control is held moves on to kSubtract, and with
    // both up the type is kReplace.
    const Step keys[] = {
        {wxEVT_KEY_DOWN, WXK_SHIFT, true, false, CSelectTool::kAdd},
        {wxEVT_KEY_DOWN, WXK_CONTROL, true, true, CSelectTool::kAdd},
        {wxEVT_KEY_UP, WXK_SHIFT, false, true, CSelectTool::kSubtract},
        {wxEVT_KEY_UP, WXK_CONTROL, false, false, CSelectTool::kReplace},
        {wxEVT_KEY_DOWN, WXK_CONTROL, false, true, CSelectTool::kSubtract},
        {wxEVT_KEY_DOWN, WXK_SHIFT, true, true, CSelectTool::kSubtract},
    };
    for (const Step& s : keys) {
        wxKeyEvent k = Key(s.type, s.code, s.shift, s.control);
        EXPECT_TRUE(tool.OnKeyStateChanged(k));
        EXPECT_EQ(tool.GetSelectType(), s.expected) << s.code << " " << s.shift << s.control;
    }

    // The key sequence ended in kSubtract, so the type is set outright before the drag.
    tool.SetSelectType(CSelectTool::kAdd);
    Drag(tool, {40, 20}, {50, 30});
    EXPECT_EQ(Sample(10, 10), 255) << "the old selection stays";
    EXPECT_EQ(Sample(45, 25), 255) << "the shape joins it";
    EXPECT_EQ(Sample(30, 10), 0);
    EXPECT_TRUE(doc.m_rgpSelMasks.empty()) << "adding replaces nothing";

    tool.SetSelectType(CSelectTool::kSubtract);
    // The shape lies wholly inside the old box of 20 x 20, so (10, 10) is cut out while (2, 2) in
    // the remaining rim and the separate shape at (45, 25) stay selected.
    Drag(tool, {5, 5}, {15, 15});
    EXPECT_EQ(Sample(10, 10), 0) << "taken away";
    EXPECT_EQ(Sample(2, 2), 255);
    EXPECT_EQ(Sample(45, 25), 255);
}

TEST_F(SelectionToolsTest, SubtractingFromNoSelectionSelectsNothing)
{
    for (int type : {CSelectTool::kSubtract, CSelectTool::kAdd}) {
        // Each pass has to begin without a selection, whatever the pass before it left behind.
        doc.m_Channel.Free();
        CRectSelTool tool;
        Attach(tool);
        tool.SetSelectType(type);
        Drag(tool, {5, 5}, {15, 15});
        // Adding to nothing gives the shape itself. Subtracting from nothing leaves no mask at
        // all, not one filled with zeros.
        EXPECT_EQ(HasSelection(), type == CSelectTool::kAdd) << type;
    }
}

TEST_F(SelectionToolsTest, ADragKeepsTheTypeItBeganWith)
{
    CRectSelTool tool;
    Attach(tool);
    wxMouseEvent e = Mouse();
    tool.OnButtonDown(true, At(tool, {5, 5}), e);
    wxKeyEvent shift = Key(wxEVT_KEY_DOWN, WXK_SHIFT, true, false);
    // The drag is running, so this key must not change the type; a shape would otherwise end under
    // another rule than it began with.
    tool.OnKeyStateChanged(shift);
    EXPECT_EQ(tool.GetSelectType(), CSelectTool::kReplace);
    // Released where it was pressed, the rectangle is flat and selects nothing, but the drag is
    // over and the same key event now takes effect.
    tool.OnButtonUp(true, At(tool, {5, 5}), e);
    tool.OnKeyStateChanged(shift);
    EXPECT_EQ(tool.GetSelectType(), CSelectTool::kAdd) << "between drags the key counts";
}

TEST_F(SelectionToolsTest, ShiftMakesASquareOnlyWithoutASelection)
{
    CRectSelTool tool;
    Attach(tool);
    // The drag from (10, 10) to (40, 20) is 30 wide and 10 high; the square takes the smaller
    // side, 10, and so ends at (20, 20). Outlines are closed, with the first corner repeated at
    // the end.
    const std::vector<wxPoint> square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    const std::vector<wxPoint> free = {{10, 10}, {40, 10}, {40, 20}, {10, 20}, {10, 10}};
    for (bool selected : {false, true}) {
        // With a selection Shift means add.
        if (selected) {
            SelectBox({0, 0, 2, 2});
            tool.SetSelectType(CSelectTool::kAdd);
        }
        wxMouseEvent e = Mouse(true);
        tool.OnButtonDown(true, At(tool, {10, 10}), e);
        tool.OnMouseMove(e, true, At(tool, {10, 10}), At(tool, {40, 20}));
        EXPECT_EQ(tool.GetPoints(), selected ? free : square) << selected;
        // Leftwards and upwards the square keeps the smaller side (6) too.
        tool.OnMouseMove(e, true, At(tool, {40, 20}), At(tool, {4, 0}));
        // From (10, 10) to (4, 0) is 6 across and 10 up, so the square spans 4 to 10 both ways.
        // The corners start at the top left whichever way the drag goes.
        const std::vector<wxPoint> up = {{4, 4}, {10, 4}, {10, 10}, {4, 10}, {4, 4}};
        const std::vector<wxPoint> upFree = {{4, 0}, {10, 0}, {10, 10}, {4, 10}, {4, 0}};
        EXPECT_EQ(tool.GetPoints(), selected ? upFree : up) << selected;
        tool.OnButtonUp(true, At(tool, {4, 0}), e);
    }
}

TEST_F(SelectionToolsTest, LosingTheMouseMidDragFinishesTheShape)
{
    CRectSelTool tool;
    Attach(tool);
    wxMouseEvent e = Mouse();
    tool.OnButtonDown(true, At(tool, {5, 5}), e);
    tool.OnMouseMove(e, true, At(tool, {5, 5}), At(tool, {25, 25}));
    // No release follows: the loss of the capture has to end the drag and fill the shape by
    // itself.
    tool.OnLossCapture();
    EXPECT_FALSE(tool.IsSelecting());
    ASSERT_TRUE(HasSelection());
    EXPECT_EQ(Sample(15, 15), 255);
}

TEST_F(SelectionToolsTest, AnEllipseTakesNineSubSamplesAPixel)
{
    CRoundSelTool tool;
    Attach(tool);
    Drag(tool, {10, 10}, {50, 30});
    ASSERT_TRUE(HasSelection());
    // The ellipse rounds k x 255 / 9 down, which differs from the polygon's 28 k + 3: six samples
    // give 170 here and 171 there.
    const std::set<int> allowed = {0, 28, 56, 85, 113, 141, 170, 198, 226, 255};
    std::set<int> seen;
    for (unsigned i = 0; i < doc.m_Channel.m_nbyteSize; ++i)
        seen.insert(doc.m_Channel.GetBuffer()[i]);
    // std::includes needs sorted ranges, which std::set provides.
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end()));
    // At least four different values means at least two partial ones besides 0 and 255.
    EXPECT_GT(seen.size(), 3u) << "an edge of partial samples";
    // The centre (u, v) = (0, 0) and the ends of the axes, worked out by
    // hand: at (10, 20) u = -1 exactly, so the three sub-samples a = +1
    // and the middle one (distance exactly 1) count, 4 x 255 / 9 = 113; at
    // (30, 10) v = -1 likewise.
    EXPECT_EQ(Sample(30, 20), 255);
    EXPECT_EQ(Sample(10, 20), 113);
    EXPECT_EQ(Sample(30, 10), 113);
    EXPECT_EQ(Sample(10, 10), 0) << "the box's corner lies outside";
    EXPECT_EQ(Sample(9, 20), 0);

    // The same bytes for any number of helpers.
    CChannel8 plain;
    // The drags below replace the selection, so the first result is copied to compare with.
    ASSERT_TRUE(plain.DuplicateFrom(&doc.m_Channel));
    // The helper count belongs to the shared pool and outlives this test, so it is put back after
    // the loop.
    const int previous = CHelpPool::Get().GetHelperCount();
    int runs = 0;
    for (int helpers : {0, 1, 8}) {
        CHelpPool::Get().SetHelperCount(helpers);
        Drag(tool, {10, 10}, {50, 30});
        ASSERT_TRUE(HasSelection());
        EXPECT_TRUE(std::equal(plain.GetBuffer(), plain.GetBuffer() + plain.m_nbyteSize, doc.m_Channel.GetBuffer()))
            << helpers;
        ++runs;
    }
    CHelpPool::Get().SetHelperCount(previous);
    EXPECT_EQ(runs, 3);
}

TEST_F(SelectionToolsTest, AFlatEllipseChangesNothingButReplaceClears)
{
    for (int type : {CSelectTool::kReplace, CSelectTool::kAdd, CSelectTool::kSubtract}) {
        // The replacing pass clears the selection, so the box is drawn anew for each type.
        SelectBox({0, 0, 5, 5});
        CRoundSelTool tool;
        Attach(tool);
        tool.SetSelectType(type);
        Drag(tool, {0, 0}, {4, 0});
        // The drag is 4 wide but has no height, and the ellipse then drops its width as well.
        EXPECT_EQ(tool.GetEllipse().GetSize(), wxSize(0, 0));
        if (type == CSelectTool::kReplace) {
            EXPECT_FALSE(HasSelection());
        } else {
            ASSERT_TRUE(HasSelection()) << type;
            EXPECT_EQ(Sample(2, 2), 255) << type;
        }
    }
}

TEST_F(SelectionToolsTest, APolygonClosesNearItsFirstCorner)
{
    CPolygonSelTool tool;
    Attach(tool);
    Click(tool, {10, 10});
    Click(tool, {40, 10});
    Click(tool, {40, 30});
    // The right click removes the last corner, (40, 30); its own position plays no part.
    Click(tool, {33, 33}, false);
    EXPECT_EQ(tool.GetPoints(), (std::vector<wxPoint>{{10, 10}, {40, 10}})) << "the right click took one back";
    Click(tool, {40, 30});
    EXPECT_TRUE(tool.IsSelecting());
    Click(tool, {12, 8});  // within two screen pixels of the first corner
    EXPECT_FALSE(tool.IsSelecting());
    EXPECT_TRUE(tool.GetPoints().empty());
    ASSERT_TRUE(HasSelection());
    // The long edge runs from (10, 10) to (40, 30). At x = 35 it is at about y = 26.7, so row 15
    // lies above it and inside; at x = 15 it is at about 13.3, so row 25 lies outside. The closing
    // click at (12, 8) adds no corner of its own.
    EXPECT_EQ(Sample(35, 15), 255) << "inside the triangle";
    EXPECT_EQ(Sample(15, 25), 0) << "beyond its long edge";
}

TEST_F(SelectionToolsTest, ARightClickOnTheOnlyCornerDoesNothing)
{
    CPolygonSelTool tool;
    Attach(tool);
    Click(tool, {10, 10});
    // The first corner cannot be taken back this way, so the polygon stays begun.
    Click(tool, {20, 20}, false);
    EXPECT_EQ(tool.GetPoints(), (std::vector<wxPoint>{{10, 10}}));
}

TEST_F(SelectionToolsTest, APolygonClosedOnTwoCornersSelectsNothing)
{
    SelectBox({0, 0, 5, 5});
    CPolygonSelTool tool;
    Attach(tool);
    Click(tool, {10, 10});
    Click(tool, {40, 10});
    // This click is near enough to the first corner to close the polygon, but two corners enclose
    // no area.
    Click(tool, {11, 11});
    EXPECT_TRUE(tool.GetPoints().empty());
    EXPECT_FALSE(HasSelection()) << "the first click cleared it in replace mode";
}

TEST_F(SelectionToolsTest, ShiftStraightensEdgesOnlyInReplaceMode)
{
    struct Case {
        wxPoint to, expected;
    };
    // From the corner (20, 20).
    const Case cases[] = {{{50, 25}, {50, 20}}, {{22, 35}, {20, 35}}, {{30, 28}, {30, 30}}, {{30, 12}, {30, 10}}};
    for (const Case& c : cases) {
        CPolygonSelTool tool;
        Attach(tool);
        Click(tool, {20, 20});
        Click(tool, c.to, true, true);
        ASSERT_EQ(tool.GetPoints().size(), 2u);
        EXPECT_EQ(tool.GetPoints().back(), c.expected) << c.to.x << "," << c.to.y;
        // The polygon is still open after two corners, so the tool is left before the next one
        // attaches to the same view.
        tool.OnLeave();
    }
    CPolygonSelTool adding;
    Attach(adding);
    adding.SetSelectType(CSelectTool::kAdd);
    Click(adding, {20, 20});
    Click(adding, {50, 25}, true, true);
    EXPECT_EQ(adding.GetPoints().back(), wxPoint(50, 25)) << "with Shift meaning add, edges stay free";
}

TEST_F(SelectionToolsTest, ARightDragTracesFreeHandAndLocksTheWheel)
{
    CPolygonSelTool tool;
    Attach(tool);
    wxMouseEvent e = Mouse();
    tool.OnButtonDown(false, At(tool, {10, 10}), e);
    EXPECT_TRUE(tool.IsTracing());
    EXPECT_TRUE(view.m_bWheelLock);
    const wxPoint path[] = {{11, 10}, {30, 10}, {30, 30}, {10, 30}};
    wxPoint last = At(tool, {10, 10});
    for (wxPoint p : path) {
        // The previous point moves on even when a move adds no corner, just as a real pointer
        // reports it.
        tool.OnMouseMove(e, false, last, At(tool, p));
        last = At(tool, p);
    }
    EXPECT_EQ(tool.GetPoints().size(), 4u) << "a move of one pixel adds no point";
    // Releasing the button closes the trace and fills it, with no need to end near the first
    // corner.
    tool.OnButtonUp(false, last, e);
    EXPECT_FALSE(tool.IsTracing());
    EXPECT_FALSE(view.m_bWheelLock);
    ASSERT_TRUE(HasSelection());
    EXPECT_EQ(Sample(20, 20), 255);
}

TEST_F(SelectionToolsTest, TheLassoFollowsTheDragAndClosesOnRelease)
{
    CFreeSelTool tool;
    Attach(tool);
    wxMouseEvent e = Mouse();
    tool.OnButtonDown(true, At(tool, {5, 5}), e);
    EXPECT_TRUE(view.m_bWheelLock);
    const wxPoint path[] = {{6, 6}, {45, 5}, {45, 35}, {5, 35}};
    wxPoint last = At(tool, {5, 5});
    for (wxPoint p : path) {
        tool.OnMouseMove(e, true, last, At(tool, p));
        last = At(tool, p);
    }
    // The move to (6, 6), one pixel away both ways, adds no point, and the start is not repeated
    // at the end while the trace is open.
    EXPECT_EQ(tool.GetPoints(), (std::vector<wxPoint>{{5, 5}, {45, 5}, {45, 35}, {5, 35}}));
    tool.OnButtonUp(true, last, e);
    EXPECT_FALSE(view.m_bWheelLock);
    EXPECT_FALSE(tool.IsSelecting());
    ASSERT_TRUE(HasSelection());
    EXPECT_EQ(Sample(25, 20), 255);
    EXPECT_EQ(Sample(50, 20), 0);
}

TEST_F(SelectionToolsTest, AToolWithoutADocumentRefusesItself)
{
    CRectSelTool tool;
    EXPECT_FALSE(tool.OnEnterTool()) << "never current";
    CSEditView empty;
    // The first refusal came from a missing view; this view exists but has no document.
    tool.m_pEditView = &empty;
    EXPECT_FALSE(tool.OnEnterTool());
    wxMouseEvent e = Mouse();
    EXPECT_TRUE(tool.OnButtonDown(true, {5, 5}, e));
    EXPECT_TRUE(tool.OnButtonUp(true, {25, 25}, e)) << "a drag without a document changes nothing";
}

TEST(EditViewAutoScroll, TheViewScrollsBySixthsNearItsEdges)
{
    COVDoc doc;
    CQuorinImage16 photo;
    ASSERT_TRUE(photo.Create(1600, 1000));
    ASSERT_TRUE(doc.AddImageLayer(&photo, L"photo", -1));
    CSEditView view;
    view.SetDocument(&doc);
    view.MoveSprite(0, 0, 820, 660);
    // A lambda without captures can reach the counter only if it is static. A static keeps its
    // value when the test is repeated in one process, hence the reset below.
    static int pauses;
    pauses = 0;
    view.m_pScrollPause = [] { ++pauses; };
    view.CaculateRect(wxPoint(0, 0));
    // The area is 800 x 600 at (0, 40); at 100 % a step is 800 / 6 = 133
    // columns or 600 / 6 = 100 rows.
    struct Case {
        wxPoint at;
        wxPoint origin;
        int pauses;
    };
    // The rows build on each other. The right edge moves the origin from 0 to 133; the corner adds
    // 133 columns and 100 rows, one pause for each direction; the last row takes both back, to
    // (133, 0) with five pauses. Where the view cannot move, as at the left edge of the second
    // row, there is no pause either.
    const Case cases[] = {
        {{400, 300}, {0, 0}, 0},      // the middle
        {{2, 300}, {0, 0}, 0},        // the left edge with nothing beyond
        {{798, 300}, {133, 0}, 1},    // the right edge
        {{798, 638}, {266, 100}, 3},  // the corner: both ways
        {{2, 42}, {133, 0}, 5},       // back up and left
    };
    for (const Case& c : cases) {
        view.TryMoveViewByOutsidePoint(c.at);
        EXPECT_EQ(view.m_rcVisible.GetPosition(), c.origin) << c.at.x << "," << c.at.y;
        EXPECT_EQ(pauses, c.pauses) << c.at.x << "," << c.at.y;
    }
}

} // namespace
