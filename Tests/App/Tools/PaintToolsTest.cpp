// The brushes of the edit page on small documents: the brush settings read
// from the profile (cut to the document's largest brush, never below 1),
// the keyboard's size steps, one undo step for each stroke, the opacity's
// ceiling, the clone stamp's copy from its source, the free paint tool's
// paint and erase, and the repair and red-eye brushes' tints and results
// against their algorithms run on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include <wx/filename.h>

#include "CameraTool.h"
#include "EditPage.h"
#include "FreePaintTool.h"
#include "GlobalData.h"
#include "ImageInpainting.h"
#include "RedEye.h"
#include "RedeyeTool.h"
#include "RepairTool.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "TempFolder.h"

namespace {

constexpr int kDocW = 40;
constexpr int kDocH = 30;
constexpr CPixel16 kLeft{10000, 20000, 30000, 65535};
constexpr CPixel16 kRight{50000, 40000, 4992, 65535};
constexpr CPixel16 kPaint{0, 0, 65520, 65535};

wxMouseEvent Mouse(bool leftDown)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.SetLeftDown(leftDown);
    return event;
}

// The stroke's algorithm on this thread, as the progress box runs it: from a
// copy of the image into the image, which is put back when the run fails.
bool RunDirectly(CAlgorithm* algorithm, void* params, const wchar_t*, CQuorinImage16* image)
{
    CQuorinImage16 source;
    if (!source.DuplicateFrom(image))
        return false;
    algorithm->m_pSrcImage = &source;
    algorithm->m_pDstImage = image;
    algorithm->m_pParam = params;
    if (algorithm->DoAlgorithm())
        return true;
    image->DuplicateFrom(&source);
    return false;
}

bool Same(const CPixel16& a, const CPixel16& b) { return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a; }

bool SameImage(const CQuorinImage16& a, const CQuorinImage16& b)
{
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight
           && std::equal(a.GetBuffer(), a.GetBuffer() + a.m_nTotalPixel, b.GetBuffer(), Same);
}

// Restored pixels come back through the history's image records, which keep
// colours to within a fraction of a percent.
bool Near(const CPixel16& a, const CPixel16& b)
{
    constexpr int kTolerance = 160;
    return std::abs(a.b - b.b) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.r - b.r) <= kTolerance
           && a.a == b.a;
}

// An edit page without a window: a 40 x 30 background, its left half one
// colour and its right half another, shown at 100 % with a history of one
// step; profile and temporary files in a folder of the suite's own.
class PaintToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        const wxString path = s_folder->Path();
        wxFileName::Mkdir(path + "data", 0700, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(path + "tmp", 0700, wxPATH_MKDIR_FULL);
        g_Data.SetFolders(path + "data", path + "shared", path + "tmp");
        ASSERT_TRUE(g_Data.GetTempFiles().Open(path + "tmp"));
        // The step captions come from the string table.
        if (!g_App.m_StringTab.HaveString(L"hisFreePaint")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    static void TearDownTestSuite()
    {
        g_Data.GetTempFiles().RemoveAll();
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        CQuorinImage16 photo;
        ASSERT_TRUE(photo.Create(kDocW, kDocH));
        for (int y = 0; y < kDocH; ++y)
            for (int x = 0; x < kDocW; ++x)
                photo.GetRow(unsigned(y))[x] = x < kDocW / 2 ? kLeft : kRight;
        ASSERT_TRUE(page.m_doc.AddImageLayer(&photo, L"photo", -1));
        page.m_view.SetDocument(&page.m_doc);
        page.m_view.m_pParent = &page;
        page.m_view.MoveSprite(0, 0, 820, 660);
        ASSERT_TRUE(page.m_history.Create(&page.m_doc));
        ASSERT_TRUE(page.m_history.Backup(255, -1, L"open", false, 0, nullptr, 0));
    }
    bool Enter(CPaintTool& tool)
    {
        tool.m_pEditView = &page.m_view;
        return tool.OnEnterTool();
    }
    // A hard brush of the given size at full opacity.
    static void HardBrush(CPaintTool& tool, int size)
    {
        tool.m_brush.m_nSize = size;
        tool.m_brush.m_nSoftness = 0;
        tool.m_brush.m_nOpacity = 100;
        tool.m_brush.UpdateBrush();
    }
    // The tool entered with a hard brush of 3 pixels, its stroke's
    // algorithm run on this thread.
    bool EnterRunningDirectly(CPaintTool& tool)
    {
        if (!Enter(tool))
            return false;
        tool.SetAlgorithmRun(RunDirectly);
        HardBrush(tool, 3);
        return true;
    }
    wxPoint At(const CPreviewObject& tool, wxPoint doc) const { return tool.LogicToScreen(doc); }
    // A left stroke through the points (document pixels).
    void Stroke(CPaintTool& tool, std::vector<wxPoint> points)
    {
        wxMouseEvent down = Mouse(true);
        tool.OnButtonDown(true, At(tool, points.front()), down);
        for (size_t i = 1; i < points.size(); ++i)
            tool.OnMouseMove(down, true, At(tool, points[i - 1]), At(tool, points[i]));
        wxMouseEvent up = Mouse(false);
        tool.OnButtonUp(true, At(tool, points.back()), up);
    }
    const CPixel16& Pixel(int x, int y) const { return page.m_doc.m_rgpLayers[0]->m_Bmp.GetRow(unsigned(y))[x]; }

    static TempFolder* s_folder;
    CSEditPage page{L"photo"};
};

TempFolder* PaintToolsTest::s_folder = nullptr;

TEST_F(PaintToolsTest, ProfileValuesAreCutToTheDocumentOnBothSides)
{
    // The largest brush of a 40 x 30 document: max(40 / 20, 30 / 8) = 3.
    struct Case {
        int size, opacity, softness;
        int expectedSize, expectedOpacity, expectedSoftness;
    };
    const Case cases[] = {
        {2, 50, 20, 2, 50, 20},      {5000, 100, 50, 3, 100, 50}, {0, 300, -3, 1, 100, 0},
        {-40, -1, 101, 1, 0, 100},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSize_CameraTool", c.size));
        ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintOpacity_CameraTool", c.opacity));
        ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSoft_CameraTool", c.softness));
        CCameraTool tool;
        ASSERT_TRUE(Enter(tool));
        EXPECT_EQ(tool.m_brush.m_nSize, c.expectedSize) << c.size;
        EXPECT_EQ(tool.m_brush.m_nOpacity, c.expectedOpacity) << c.opacity;
        EXPECT_EQ(tool.m_brush.m_nSoftness, c.expectedSoftness) << c.softness;
        // Leaving writes back what the tool used.
        tool.OnLeaveTool();
        EXPECT_EQ(g_Data.GetProfileInt("PaintSettings", "PaintSize_CameraTool", 0), c.expectedSize);
    }
}

TEST(PaintBrushSteps, KeysGrowByAThirdAndShrinkToTwoThirds)
{
    // On a 1000 x 800 document the largest brush is 100.
    struct Case {
        int from, step, to;
    };
    const Case cases[] = {{1, 1, 2},   {2, 1, 3},    {3, 1, 4},   {4, 1, 6},   {99, 1, 100}, {100, 1, 100},
                          {6, -1, 4},  {2, -1, 1},   {1, -1, 1},  {7, 0, 7}};
    for (const Case& c : cases) {
        CPaintBrush brush;
        brush.m_nSize = c.from;
        brush.StepSize(c.step, 100);
        EXPECT_EQ(brush.m_nSize, c.to) << c.from << " " << c.step;
    }
    CPaintBrush big;
    big.m_nSize = 500;
    big.StepSize(1, 4000);
    EXPECT_EQ(big.m_nSize, CPaintBrush::kBrushCap);
}

TEST_F(PaintToolsTest, TypedKeysStepTheBrushWithoutTakingTheKey)
{
    // Here the largest brush is 3.
    CFreePaintTool tool;
    ASSERT_TRUE(Enter(tool));
    tool.m_brush.m_nSize = 2;
    struct Case {
        uint16_t key;
        int size;
    };
    const Case cases[] = {{'a', 3}, {'+', 3}, {'z', 2}, {'-', 1}, {'x', 1}, {'=', 2}, {'A', 3}, {'Z', 2}};
    for (const Case& c : cases) {
        wxKeyEvent key(wxEVT_CHAR);
        EXPECT_FALSE(tool.OnChar(c.key, false, key)) << char(c.key);
        EXPECT_EQ(tool.m_brush.m_nSize, c.size) << char(c.key);
    }
}

TEST_F(PaintToolsTest, ToolsWithoutALayerOrDocumentRefuseThemselves)
{
    CFreePaintTool tool;
    EXPECT_FALSE(tool.OnEnterTool()) << "never current";
    CSEditView empty;
    tool.m_pEditView = &empty;
    EXPECT_FALSE(tool.OnEnterTool()) << "a view without a document";
    COVDoc bare;
    empty.SetDocument(&bare);
    EXPECT_FALSE(tool.OnEnterTool()) << "a document without layers";
}

TEST_F(PaintToolsTest, EachStrokeIsOneRectangleStepThatUndoes)
{
    CFreePaintTool tool;
    ASSERT_TRUE(Enter(tool));
    HardBrush(tool, 3);
    tool.m_color = kPaint;
    Stroke(tool, {{5, 5}, {10, 5}, {15, 5}});
    ASSERT_EQ(page.m_history.GetStepCount(), 2);
    const HIS_HEAD& step = page.m_history.GetStep(1);
    EXPECT_EQ(step.nType, CPaintTool::kRectStep);
    EXPECT_EQ(step.nStepID, tool.GetId()) << "the tool's id (the window test sees the real one)";
    EXPECT_EQ(std::wstring(step.szCaption), std::wstring(g_App.m_StringTab.Str("hisFreePaint")));
    EXPECT_TRUE(Same(Pixel(10, 5), kPaint)) << "the stroke's middle is painted";
    EXPECT_TRUE(Same(Pixel(10, 15), kLeft)) << "away from the stroke nothing changed";

    Stroke(tool, {{30, 20}});
    EXPECT_EQ(page.m_history.GetStepCount(), 3) << "a click is a stroke too";
    EXPECT_TRUE(Same(Pixel(30, 20), kPaint));

    ASSERT_TRUE(page.m_history.Restore(1, false));
    EXPECT_TRUE(Near(Pixel(30, 20), kRight)) << "undoing the click";
    EXPECT_TRUE(Near(Pixel(10, 5), kPaint)) << "keeps the first stroke";
    ASSERT_TRUE(page.m_history.Restore(0, false));
    EXPECT_TRUE(Near(Pixel(10, 5), kLeft));
    EXPECT_FALSE(Near(Pixel(10, 5), kPaint));
}

TEST_F(PaintToolsTest, HalfOpacityNeverCoversFully)
{
    CFreePaintTool tool;
    ASSERT_TRUE(Enter(tool));
    HardBrush(tool, 3);
    tool.m_brush.m_nOpacity = 50;
    tool.m_color = CPixel16{0, 0, 0, 65535};
    wxMouseEvent down = Mouse(true);
    tool.OnButtonDown(true, At(tool, {5, 5}), down);
    ASSERT_TRUE(tool.IsPainting());
    const CChannel8& mask = tool.GetStroke().m_Mask;
    EXPECT_EQ(*std::max_element(mask.GetBuffer(), mask.GetBuffer() + mask.m_nbyteSize), 127);
    // Painting 127 / 255 of black over the backup: (128 x 10000) / 255.
    EXPECT_EQ(Pixel(5, 5).b, (128 * 10000) / 255);
    wxMouseEvent up = Mouse(false);
    tool.OnButtonUp(true, At(tool, {5, 5}), up);
    EXPECT_FALSE(tool.IsPainting());
}

TEST_F(PaintToolsTest, AMoveWithoutTheButtonEndsTheStroke)
{
    CFreePaintTool tool;
    ASSERT_TRUE(Enter(tool));
    HardBrush(tool, 3);
    wxMouseEvent down = Mouse(true);
    tool.OnButtonDown(true, At(tool, {5, 5}), down);
    wxMouseEvent free = Mouse(false);
    tool.OnMouseMove(free, false, At(tool, {5, 5}), At(tool, {8, 5}));
    EXPECT_FALSE(tool.IsPainting());
    EXPECT_EQ(page.m_history.GetStepCount(), 2);
}

TEST_F(PaintToolsTest, TheCloneStampCopiesFromItsSourceAtAFixedOffset)
{
    CCameraTool tool;
    ASSERT_TRUE(Enter(tool));
    HardBrush(tool, 3);
    wxMouseEvent down = Mouse(true);
    // The first click only picks the source: nothing painted, no step.
    tool.OnButtonDown(true, At(tool, {10, 15}), down);
    EXPECT_EQ(tool.GetSource(), wxPoint(10, 15));
    EXPECT_FALSE(tool.IsPainting());
    EXPECT_EQ(page.m_history.GetStepCount(), 1);
    // A right click forgets it; a left click starts over.
    tool.OnButtonDown(false, At(tool, {10, 15}), down);
    EXPECT_EQ(tool.GetSource(), wxPoint(-1, -1));
    tool.OnButtonDown(true, At(tool, {10, 15}), down);

    // The stroke at (30, 15) on the right half copies the left half's
    // colour from 20 pixels to the left.
    Stroke(tool, {{30, 15}, {30, 20}});
    EXPECT_EQ(tool.GetOffset(), wxPoint(-20, 0));
    EXPECT_TRUE(Same(Pixel(30, 15), kLeft));
    EXPECT_TRUE(Same(Pixel(30, 18), kLeft));
    EXPECT_TRUE(Same(Pixel(36, 15), kRight)) << "beyond the brush";
    EXPECT_EQ(page.m_history.GetStepCount(), 2) << "one step for the stroke";

    // The offset stays for the next stroke; where the source lies off the
    // layer (x - 20 < 0) the pixel keeps its own colour.
    Stroke(tool, {{1, 5}});
    EXPECT_TRUE(Same(Pixel(1, 5), kLeft));
    Stroke(tool, {{25, 5}});
    EXPECT_TRUE(Same(Pixel(25, 5), kLeft)) << "x 5 of the left half";
    EXPECT_EQ(page.m_history.GetStepCount(), 4);
}

TEST_F(PaintToolsTest, FreePaintErasesOnlyOnAFloatingLayer)
{
    CFreePaintTool tool;
    ASSERT_TRUE(Enter(tool));
    EXPECT_TRUE(Same(tool.m_color, CPixel16{65535, 65535, 65535, 65535})) << "a fresh profile gives white";
    HardBrush(tool, 3);
    tool.m_color = CPixel16{0, 0, 0, 65535};
    wxKeyEvent shift(wxEVT_KEY_DOWN);
    shift.m_keyCode = WXK_SHIFT;
    shift.SetShiftDown(true);
    tool.OnKeyStateChanged(shift);
    EXPECT_FALSE(tool.m_bErase) << "the background is painted, not erased";
    Stroke(tool, {{5, 5}});
    EXPECT_EQ(Pixel(5, 5).b, 0);
    EXPECT_EQ(Pixel(5, 5).a, 65535);
    tool.OnLeaveTool();

    // A floating layer over the background: Shift erases its alpha.
    CQuorinImage16 patch;
    ASSERT_TRUE(patch.Create(10, 10));
    std::fill_n(patch.GetBuffer(), patch.m_nTotalPixel, kRight);
    ASSERT_TRUE(page.m_doc.AddImageLayer(&patch, L"patch", -1));
    const wxSharedPtr<COVLayer> layer = page.m_doc.GetCurLayer();
    ASSERT_TRUE(layer->m_bFloating);
    const wxPoint at(layer->m_x + 5, layer->m_y + 5);
    ASSERT_TRUE(Enter(tool));
    HardBrush(tool, 3);
    tool.OnKeyStateChanged(shift);
    EXPECT_TRUE(tool.m_bErase);
    Stroke(tool, {at});
    EXPECT_EQ(layer->m_Bmp.GetRow(5)[5].a, 0) << "fully covered: no alpha left";
    EXPECT_EQ(layer->m_Bmp.GetRow(5)[5].r, kRight.r) << "erasing keeps the colour";
    EXPECT_EQ(layer->m_Bmp.GetRow(0)[0].a, 65535);
}

// A layer with texture: every pixel its own colour, so that a fill has to
// choose where to copy from.
void Texture(CQuorinImage16& image)
{
    for (unsigned y = 0; y < image.m_nHeight; ++y)
        for (unsigned x = 0; x < image.m_nWidth; ++x)
            image.GetRow(y)[x] = CPixel16{uint16_t((x * 7919 + y * 104729) % 65536),
                                          uint16_t((x * x * 31 + y * 977) % 65536),
                                          uint16_t(((x ^ y) * 2111) % 65536), 65535};
}

TEST_F(PaintToolsTest, TheRepairBrushTintsThenFillsAsItsAlgorithmDoes)
{
    CQuorinImage16& layer = page.m_doc.m_rgpLayers[0]->m_Bmp;
    Texture(layer);
    CQuorinImage16 before;
    ASSERT_TRUE(before.DuplicateFrom(&layer));
    CRepairTool tool;
    ASSERT_TRUE(EnterRunningDirectly(tool));

    // While the brush moves, a full mask sample is pure green over the
    // backup's alpha.
    wxMouseEvent down = Mouse(true);
    tool.OnButtonDown(true, At(tool, {10, 10}), down);
    tool.OnMouseMove(down, true, At(tool, {10, 10}), At(tool, {16, 12}));
    EXPECT_TRUE(Same(Pixel(13, 11), CPixel16{0, 65535, 0, 65535}));
    EXPECT_TRUE(Same(Pixel(13, 20), before.GetRow(20)[13])) << "away from the stroke";
    CChannel8 area;
    ASSERT_TRUE(area.DuplicateFrom(&tool.GetStroke().m_Mask));
    wxMouseEvent up = Mouse(false);
    tool.OnButtonUp(true, At(tool, {16, 12}), up);

    // The fill of the untinted layer over the stroke, the brush size as
    // block size, no smart extend, no feathering.
    CQuorinImage16 expected;
    ASSERT_TRUE(expected.DuplicateFrom(&before));
    CImageInpainting fill;
    INPAINT_PARAM param;
    param.pArea = &area;
    param.nBlockSize = 3;
    param.nExtendMode = 0;
    param.nReserved = 1;
    param.nFeatherArea = 0;
    ASSERT_TRUE(RunDirectly(&fill, &param, L"", &expected));
    EXPECT_TRUE(SameImage(layer, expected));
    EXPECT_FALSE(SameImage(layer, before)) << "the fill changed the marked pixels";
    ASSERT_EQ(page.m_history.GetStepCount(), 2);
    const HIS_HEAD& step = page.m_history.GetStep(1);
    EXPECT_EQ(step.nType, CPaintTool::kRectStep);
    EXPECT_EQ(std::wstring(step.szCaption), std::wstring(g_App.m_StringTab.Str("hisTempPainting")));
}

TEST_F(PaintToolsTest, RepairStrokesThatFailOrLoseTheMouseLeaveTheLayerAsItWas)
{
    CQuorinImage16& layer = page.m_doc.m_rgpLayers[0]->m_Bmp;
    Texture(layer);
    CQuorinImage16 before;
    ASSERT_TRUE(before.DuplicateFrom(&layer));
    CRepairTool tool;
    ASSERT_TRUE(Enter(tool));
    HardBrush(tool, 3);
    int runs = 0;
    tool.SetAlgorithmRun([&runs](CAlgorithm*, void*, const wchar_t*, CQuorinImage16*) {
        ++runs;
        return false;
    });
    Stroke(tool, {{10, 10}, {16, 12}});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(SameImage(layer, before)) << "a failed fill takes the tint away";

    tool.SetAlgorithmRun(RunDirectly);
    wxMouseEvent down = Mouse(true);
    tool.OnButtonDown(true, At(tool, {20, 20}), down);
    tool.OnMouseMove(down, true, At(tool, {20, 20}), At(tool, {25, 20}));
    EXPECT_FALSE(SameImage(layer, before));
    tool.OnLossCapture();
    EXPECT_FALSE(tool.IsPainting());
    EXPECT_TRUE(SameImage(layer, before)) << "a lost mouse drops the stroke";
    EXPECT_EQ(page.m_history.GetStepCount(), 1) << "neither recorded a step";
}

TEST_F(PaintToolsTest, TheRedEyeBrushTintsByHalfThenRemovesTheRedAsItsAlgorithmDoes)
{
    // A red eye on grey.
    CQuorinImage16& layer = page.m_doc.m_rgpLayers[0]->m_Bmp;
    constexpr CPixel16 kGrey{20000, 20000, 20000, 65535};
    constexpr CPixel16 kEye{4000, 3000, 16000, 65535};
    for (int y = 0; y < kDocH; ++y)
        for (int x = 0; x < kDocW; ++x)
            layer.GetRow(unsigned(y))[x] = (x >= 12 && x < 18 && y >= 10 && y < 16) ? kEye : kGrey;
    CQuorinImage16 before;
    ASSERT_TRUE(before.DuplicateFrom(&layer));
    CRedeyeTool tool;
    ASSERT_TRUE(EnterRunningDirectly(tool));

    wxMouseEvent down = Mouse(true);
    tool.OnButtonDown(true, At(tool, {12, 11}), down);
    const wxPoint ring[] = {{12, 11}, {17, 11}, {17, 14}, {12, 14}};
    for (size_t i = 1; i < std::size(ring); ++i)
        tool.OnMouseMove(down, true, At(tool, ring[i - 1]), At(tool, ring[i]));
    // h = 255 / 2 = 127: red 128 x 16000 / 255, green (127 x 65535 + 128 x
    // 3000) / 255, blue 128 x 4000 / 255.
    EXPECT_TRUE(Same(Pixel(14, 11), CPixel16{2007, 34144, 8031, 65535}));
    EXPECT_TRUE(Same(Pixel(30, 25), kGrey)) << "no mask, no tint";
    CChannel8 area;
    ASSERT_TRUE(area.DuplicateFrom(&tool.GetStroke().m_Mask));
    wxMouseEvent up = Mouse(false);
    tool.OnButtonUp(true, At(tool, {12, 14}), up);

    CQuorinImage16 expected;
    ASSERT_TRUE(expected.DuplicateFrom(&before));
    CChannel8* param = &area;
    CRedEye removal;
    ASSERT_TRUE(RunDirectly(&removal, &param, L"", &expected));
    EXPECT_TRUE(SameImage(layer, expected));
    EXPECT_LT(Pixel(14, 12).r, kEye.r) << "less red inside the eye";
    ASSERT_EQ(page.m_history.GetStepCount(), 2);
    EXPECT_EQ(std::wstring(page.m_history.GetStep(1).szCaption),
              std::wstring(g_App.m_StringTab.Str("hisTempPainting")));

    // A click marks 3 x 3 pixels, too little for the removal: the layer
    // stays as it was and nothing is recorded.
    CQuorinImage16 afterFirst;
    ASSERT_TRUE(afterFirst.DuplicateFrom(&layer));
    Stroke(tool, {{30, 20}});
    EXPECT_TRUE(SameImage(layer, afterFirst));
    EXPECT_EQ(page.m_history.GetStepCount(), 2);
}

} // namespace
