// The inside/outside page without a window: marks that look swapped, the
// matting run on the algorithm thread with the page's record, the history
// reset after a run, the stroke status, the segment tools' segmentation and
// the panel's flags, states and curve.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AlgorithmThread.h"
#include "GlobalData.h"
#include "InOutMaskPage.h"
#include "MaskLevelCurve.h"
#include "MaskTestSupport.h"
#include "TempFolder.h"
#include "TestThreadHost.h"
#include "WaitFor.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// The helpers below use (32, 24) as the centre, which is half of these sizes; change them
// together.
constexpr unsigned kW = 64;
constexpr unsigned kH = 48;

// A light disc (radius 12 at the centre) on a dark backdrop.
bool MakeDiscPhoto(CQuorinImage16& photo)
{
    if (!photo.Create(kW, kH))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const int dx = int(x) - 32, dy = int(y) - 24;
            // 144 is 12 squared and the rim counts: (44, 24) gives 144 and is light, (45, 24)
            // gives 169 and is dark.
            const bool in = dx * dx + dy * dy <= 144;
            const uint16_t v = in ? 52000 : 6000;
            photo.GetRow(y)[x] = CPixel16{uint16_t(v / 2), v, v, 65535};
        }
    return true;
}

// Inside marks: a disc of radius 6; outside marks: 255 within radius 18.
bool MarkDisc(CMaskDoc& doc)
{
    // The channel objects must exist already, which PrepareMask(3) in SetUp sees to; here they
    // only get their pixels.
    if (doc.GetChannelCount() < 3)
        return false;
    CChannel8& in = *doc.m_rgpChannels[0];
    CChannel8& out = *doc.m_rgpChannels[1];
    if (!in.Create(kW, kH) || !out.Create(kW, kH))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const int dx = int(x) - 32, dy = int(y) - 24, d = dx * dx + dy * dy;
            // The two discs leave a ring between radius 6 and radius 18 where the inside channel
            // is 0 and the outside channel is 255. That ring is undecided, and the photo's real
            // edge at radius 12 lies within it, so the matting has something to work out.
            in.GetRow(y)[x] = d <= 36 ? 255 : 0;
            out.GetRow(y)[x] = d <= 324 ? 255 : 0;
        }
    return true;
}

// Gives each test a page that holds the disc photo and three mark channels, without a window or a
// running worker thread.
class InOutPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are set before the temporary files are opened in the same place.
        g_Data.SetFolders(folder.Path(), folder.Path(), folder.Path());
        ASSERT_TRUE(g_Data.GetTempFiles().Open(folder.Path()));
        CQuorinImage16 photo;
        ASSERT_TRUE(MakeDiscPhoto(photo));
        ASSERT_TRUE(page.PreCreate(&photo, [](CMaskPage*) { return false; }));
        // Channel 0 holds inside marks, 1 outside marks and 2 strokes. They have no pixels yet,
        // and several tests depend on that empty state.
        ASSERT_TRUE(page.m_Doc.PrepareMask(3));
    }

    // Declared before page, so the folder is destroyed after it and still exists while the page is
    // torn down.
    TempFolder folder;
    CInOutMaskPage page{L"Extract"};
};

} // namespace

// The marks count as swapped when no pixel is set in channel 1 while being 0 in channel 0. The
// third case has such a pixel, the last one with 0 and 9, and so stays as it is; an empty channel
// 1 has none and is exchanged.
TEST_F(InOutPageTest, SwappedMarksAreExchangedBeforeTheRun)
{
    const struct {
        const char* what;
        uint8_t in[4];
        uint8_t out[4];
        bool swapped;
    } cases[] = {
        // Every pixel marked in channel 1 is also marked in channel 0.
        {"outside inside inside", {255, 255, 0, 0}, {255, 0, 0, 0}, true},
        {"nothing in channel 1", {255, 0, 0, 0}, {0, 0, 0, 0}, true},
        // One pixel of channel 1 without channel 0.
        {"one pixel outside only", {255, 255, 0, 0}, {255, 0, 0, 9}, false},
        {"ordinary marks", {255, 0, 0, 0}, {255, 255, 255, 0}, false},
    };
    for (const auto& c : cases) {
        CChannel8& in = *page.m_Doc.m_rgpChannels[0];
        CChannel8& out = *page.m_Doc.m_rgpChannels[1];
        ASSERT_TRUE(in.Create(2, 2));
        ASSERT_TRUE(out.Create(2, 2));
        std::memcpy(in.GetBuffer(), c.in, 4);
        std::memcpy(out.GetBuffer(), c.out, 4);
        page.CheckInOutReverse();
        // After an exchange each channel must hold exactly the bytes that the other started with.
        EXPECT_EQ(std::memcmp(in.GetBuffer(), c.swapped ? c.out : c.in, 4), 0) << c.what;
        EXPECT_EQ(std::memcmp(out.GetBuffer(), c.swapped ? c.in : c.out, 4), 0) << c.what;
    }
}

// Follows one matting run from Preview through the worker to OnStepEnd, then compares its result
// with a direct run of the engine.
TEST_F(InOutPageTest, MattingRunsOnTheThreadWithThePagesRecordAndResetsTheHistory)
{
    ASSERT_TRUE(MarkDisc(page.m_Doc));
    TestThreadHost host;
    auto* worker = new CAlgorithmThread(&host);
    g_AThread = worker;
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    // Preview needs a worker that is up, so the test holds back until the host knows this one.
    ASSERT_TRUE(WaitFor([&] { return host.IsRegistered(worker); })) << "the worker never registered";

    // Steps that a run must not let undo reach.
    ASSERT_TRUE(page.m_History.Backup(CMaskHistory::kFull, L"first"));
    ASSERT_TRUE(page.m_History.Backup(CMaskHistory::kMark, L"marks", 0));
    ASSERT_EQ(page.m_History.GetTotalStep(), 2);

    // Set before Preview, because the run started there is the one whose record is checked below.
    page.m_nRunMode = CInOutMaskPage::kFullMatting;
    page.Preview();
    // The run has started once the result differs; then it ends.
    ASSERT_TRUE(WaitFor([&] { return page.HaveModified(); })) << "the run never wrote its result";
    // m_bRunning is false before a run as well as after it. Waiting for it first could succeed
    // before the worker had begun, so the changed result is awaited before this.
    ASSERT_TRUE(WaitFor([&] { return !g_AThread->m_bRunning; })) << "the run never ended";
    // The image and the record are read from this thread below, so the worker has to be idle by
    // then.
    g_AThread->WaitWhileBusy();

    const INOUT_PARAM& p = page.GetParam();
    EXPECT_EQ(p.nSize, 32);
    EXPECT_EQ(p.nMode, 2);
    // The record points at the page's own mark channels, not at copies, so those channels have to
    // keep their pixels while a run uses them.
    EXPECT_EQ(p.pInner, page.m_Doc.GetMark(0));
    EXPECT_EQ(p.pOuter, page.m_Doc.GetMark(1));
    EXPECT_EQ(p.nReserved, 2);
    EXPECT_EQ(p.nPasses, 2);

    // The same engine run by hand on copies gives the same bytes.
    CInOutMatting engine;
    // Both images begin as the photo, and the engine gets its own copy of the record. The copied
    // record still points to the page's marks, so both runs see the same input.
    CQuorinImage16 source, target;
    ASSERT_TRUE(source.DuplicateFrom(&page.m_Doc.m_SrcImage));
    ASSERT_TRUE(target.DuplicateFrom(&page.m_Doc.m_SrcImage));
    INOUT_PARAM record = p;
    engine.m_pSrcImage = &source;
    engine.m_pDstImage = &target;
    engine.m_pParam = &record;
    ASSERT_TRUE(engine.DoAlgorithm());
    // The comparison is byte for byte, so the engine has to give the same result on each run with
    // equal input.
    EXPECT_EQ(std::memcmp(target.GetBuffer(), page.m_Doc.m_Image.GetBuffer(), target.m_nbyteSize), 0);
    // Marked object and marked backdrop.
    EXPECT_EQ(page.m_Doc.m_Image.GetRow(24)[32].a, 65535);
    // (2, 2) lies 30 columns and 22 rows from the centre. The squared distance is 1384, above 324,
    // so its outside mark is 0 and its alpha must be 0.
    EXPECT_EQ(page.m_Doc.m_Image.GetRow(2)[2].a, 0);

    // A last argument of 1 reports success: the two earlier steps give way to one that holds the
    // result, and both kinds of marks are hidden so that the result can be seen.
    page.OnStepEnd(0, 1);
    EXPECT_EQ(page.m_History.GetTotalStep(), 1) << "the result is the only step";
    EXPECT_FALSE(page.m_History.CanUndo());
    EXPECT_FALSE(page.m_panel.m_bShowInside);
    EXPECT_FALSE(page.m_panel.m_bShowOutside);

    // A failed run keeps the history as it is.
    ASSERT_TRUE(page.m_History.Backup(CMaskHistory::kMark, L"marks", 0));
    page.m_panel.m_bShowInside = true;
    // With 0 the run counts as failed. The step just added makes two, and both must survive
    // together with the flag set above.
    page.OnStepEnd(0, 0);
    EXPECT_EQ(page.m_History.GetTotalStep(), 2);
    EXPECT_TRUE(page.m_panel.m_bShowInside);

    host.Close();
    g_AThread = nullptr;
}

TEST_F(InOutPageTest, NoRunWithoutBothMarkChannels)
{
    // This thread object is never created or run. The test needs only a worker to be present, and
    // the record's pointers must stay null because neither channel has pixels.
    CAlgorithmThread idle;
    g_AThread = &idle;
    page.OnPreview();
    EXPECT_EQ(page.GetParam().pInner, nullptr);
    EXPECT_EQ(page.GetParam().pOuter, nullptr);
    // The global pointer outlives this local object, so it is cleared before the object goes out
    // of scope.
    g_AThread = nullptr;
}

TEST_F(InOutPageTest, StrokeStatusTellsWhichStrokesExist)
{
    // The status is a pair of bits: a stroke value of 3 sets bit 1, a value of 1 sets bit 2. Both
    // together give 3, while a value of 2 sets neither.
    EXPECT_EQ(page.GetStrokeStatus(), 0) << "no stroke channel yet";
    CChannel8& strokes = *page.m_Doc.m_rgpChannels[2];
    const struct {
        std::vector<uint8_t> values;
        int status;
    } cases[] = {
        {{0, 0, 0, 0}, 0}, {{0, 3, 0, 0}, 1}, {{1, 0, 0, 0}, 2}, {{3, 0, 0, 1}, 3}, {{2, 2, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(strokes.Create(2, 2));
        std::memcpy(strokes.GetBuffer(), c.values.data(), 4);
        EXPECT_EQ(page.GetStrokeStatus(), c.status);
    }
}

TEST_F(InOutPageTest, SegmentToolsSegmentOnceAndACancelRefusesTheTool)
{
    // Both variables are captured by reference, so the test can count the calls and turn the
    // cancel off between selections.
    int runs = 0;
    bool cancel = true;
    page.SetSegmenter([&](CInOutMaskPage&, CChannel16* map) {
        ++runs;
        if (cancel)
            return false;
        if (!map->Create(kW, kH))
            return false;
        // One region with label 1 covers the whole picture; the test needs a finished map, not a
        // meaningful one.
        std::fill_n(map->GetBuffer(), map->m_nTotalPixel, uint16_t(1));
        return true;
    });
    CStrokeTool& segment = page.m_panel.StrokeTool(CInOutParamPage::kInSegment);
    CStrokeTool& paint = page.m_panel.StrokeTool(CInOutParamPage::kInPaint);

    // A plain paint brush needs no segmentation.
    page.m_panel.m_bSegments = true;
    // The flag was raised just before, so finding it false afterwards proves that the selection
    // cleared it.
    EXPECT_TRUE(page.OnSelectTool(&paint));
    EXPECT_TRUE(page.m_panel.m_bStrokeTool);
    EXPECT_FALSE(page.m_panel.m_bSegments);
    EXPECT_EQ(runs, 0);

    EXPECT_FALSE(page.OnSelectTool(&segment)) << "a cancelled segmentation refuses the tool";
    EXPECT_FALSE(page.m_panel.m_bStrokeTool);
    EXPECT_FALSE(page.m_panel.m_bSegments);
    // A cancel leaves the map without pixels, and that is why the next selection runs the
    // segmenter again.
    EXPECT_EQ(page.GetSegmentMap().GetBuffer(), nullptr);
    cancel = false;
    EXPECT_TRUE(page.OnSelectTool(&segment)) << "the next selection asks again";
    EXPECT_TRUE(page.OnSelectTool(&segment));
    // The first run was cancelled and the second built the map; the third selection reused it.
    EXPECT_EQ(runs, 2) << "the map is built once";
    EXPECT_TRUE(page.m_panel.m_bSegments);
    EXPECT_TRUE(page.m_panel.m_bStrokeTool);

    // Tools that do not mark clear both flags.
    EXPECT_TRUE(page.OnSelectTool(&page.m_panel.m_inPolygon));
    EXPECT_FALSE(page.m_panel.m_bStrokeTool);
    EXPECT_FALSE(page.m_panel.m_bSegments);
}

// The marking tools listed in needMarks need pixels in both channels; one channel alone isn't
// enough. The items in always don't depend on the channels.
TEST_F(InOutPageTest, PanelEnablesMarkingToolsOnceBothChannelsExist)
{
    CInOutParamPage& panel = page.m_panel;
    panel.SetOwner(&page);
    const unsigned needMarks[] = {1013, 1016, 1117, 1018, 1019, 1122, 1123};
    const unsigned always[] = {1101, 1107, 1105, 1015, 1017, 1012, 1103, 1106};
    for (unsigned id : needMarks)
        ASSERT_TRUE(panel.m_strip.AddItem(id, wxRect(0, 0, 35, 35), 2, nullptr, nullptr, nullptr));
    for (unsigned id : always)
        ASSERT_TRUE(panel.m_strip.AddItem(id, wxRect(0, 0, 35, 35), 2, nullptr, nullptr, nullptr));
    for (int channels : {0, 1, 2}) {
        CMaskDoc& doc = page.m_Doc;
        // The first channels of the pair get pixels and the others lose theirs, so 1 means inside
        // marks only. The fill values, 0 inside and 255 outside, mean nothing is marked: pixels
        // matter here, not marks.
        for (int c = 0; c < 2; ++c) {
            if (c < channels)
                ASSERT_TRUE(MakeFilledChannel(*doc.m_rgpChannels[size_t(c)], kW, kH, c == 0 ? 0 : 255));
            else
                doc.m_rgpChannels[size_t(c)]->Free();
        }
        panel.UpdateInterface();
        for (unsigned id : needMarks)
            EXPECT_EQ(panel.m_strip.GetItem(id)->enabled, channels == 2) << id << " with " << channels;
        for (unsigned id : always)
            EXPECT_TRUE(panel.m_strip.GetItem(id)->enabled) << id;
    }
    EXPECT_TRUE(panel.m_strip.GetItem(CInOutParamPage::kShowInside)->checked);
    EXPECT_TRUE(panel.m_strip.GetItem(CInOutParamPage::kShowOutside)->checked);
}

TEST_F(InOutPageTest, ChoosingAToolShowsItsMarks)
{
    CInOutParamPage& panel = page.m_panel;
    panel.SetOwner(&page);
    // Hidden inside marks come back with an inside tool, with a refresh.
    panel.OnItem(CInOutParamPage::kShowInside);
    EXPECT_FALSE(panel.m_bShowInside);
    // Cleared first, so a 1 afterwards can only come from choosing the seed tool.
    page.m_Doc.m_bRefresh = 0;
    panel.OnItem(CInOutParamPage::kInSeed);
    EXPECT_TRUE(panel.m_bShowInside);
    EXPECT_EQ(page.m_Doc.m_bRefresh, 1);
    // Shown already: no flag changes and no refresh.
    page.m_Doc.m_bRefresh = 0;
    panel.OnItem(CInOutParamPage::kInPolygon);
    EXPECT_TRUE(panel.m_bShowInside);
    EXPECT_EQ(page.m_Doc.m_bRefresh, 0);
    // Any stroke tool shows both kinds.
    panel.OnItem(CInOutParamPage::kShowInside);
    panel.OnItem(CInOutParamPage::kShowOutside);
    ASSERT_FALSE(panel.m_bShowInside || panel.m_bShowOutside);
    panel.OnItem(CInOutParamPage::kInPaint);
    EXPECT_TRUE(panel.m_bShowInside && panel.m_bShowOutside);
    // No tool stays selected when the fixture is torn down.
    page.SelectTool(nullptr);
}

// The longer side becomes 512 and the shorter keeps the proportion, rounded down: 300 x 200 gives
// 200 * 512 / 300 = 341.3, so 341. Small pictures are enlarged too, as 1 x 1 shows.
TEST(InOutParamPageTest, ThumbnailKeepsTheLongerSideAt512)
{
    const struct {
        unsigned w, h;
        int tw, th;
    } cases[] = {{1000, 1000, 512, 512}, {1000, 10, 512, 5}, {10, 1000, 5, 512}, {300, 200, 512, 341}, {1, 1, 512, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(CMaskLevelCurve::ThumbnailSize(c.w, c.h), wxSize(c.tw, c.th)) << c.w << "x" << c.h;
}

// An untouched curve must leave each byte of the image alone, although UpdateCurve is given the
// image itself to work on.
TEST(InOutParamPageTest, IdentityCurveKeepsTheAlphaAndFeedsTheHistogram)
{
    CInOutParamPage panel(L"");
    CQuorinImage16 result, before;
    ASSERT_TRUE(MakePatternImage(result, 40, 30, 5));
    ASSERT_TRUE(before.DuplicateFrom(&result));
    panel.UpdateCurve(&result);
    EXPECT_EQ(std::memcmp(result.GetBuffer(), before.GetBuffer(), result.m_nbyteSize), 0);
    ASSERT_EQ(panel.m_thumb.m_nWidth, 512u);
    // 40 x 30 scales by 12.8, which gives 512 x 384.
    ASSERT_EQ(panel.m_thumb.m_nHeight, 384u);
    const CPixel16 p = panel.m_thumb.GetRow(100)[100];
    // The thumbnail shows the alpha as grey, with the same value in all four components.
    EXPECT_TRUE(p.b == p.a && p.g == p.a && p.r == p.a);
    // The curve refers to the panel's own thumbnail, so that member must live as long as the curve
    // uses it.
    EXPECT_EQ(panel.m_curve.m_pSourceImage, &panel.m_thumb);
}
