// The chroma-key page without a window: picks, the record of a run and of the
// batch step (byte for byte), the grey-key warning, the hue range's drawing,
// tags and drags, the picker's point and the wizard's choices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AlgorithmThread.h"
#include "BatchChromakey.h"
#include "BlueMaskPage.h"
#include "ColorPicker.h"
#include "ColorSpace.h"
#include "GlobalData.h"
#include "MaskHandOff.h"
#include "MatWizardDlg.h"
#include "RecordingReceiver.h"
#include "TempFolder.h"
#include "TestThreadHost.h"
#include "WaitFor.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

constexpr unsigned kW = 64;
constexpr unsigned kH = 48;
const CPixel16 kGreen{6000, 40000, 5000, 65535};
const CPixel16 kGrey{30000, 30000, 30000, 65535};
const CPixel16 kOrange{4000, 26000, 52000, 65535};

// An orange disc (radius 12 at the centre) on a plain backdrop.
bool MakePhoto(CQuorinImage16& photo, CPixel16 backdrop)
{
    if (!photo.Create(kW, kH))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            // The points picked by the tests follow from this: (4, 4) is 28 columns and 20 rows
            // from the centre, and 784 + 400 = 1184 is far above 144, so it is backdrop.
            const int dx = int(x) - 32, dy = int(y) - 24;
            photo.GetRow(y)[x] = dx * dx + dy * dy <= 144 ? kOrange : backdrop;
        }
    return true;
}

void Put16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void PutPixel(std::vector<uint8_t>& b, size_t at, CPixel16 p)
{
    Put16(b, at, p.b);
    Put16(b, at + 2, p.g);
    Put16(b, at + 4, p.r);
    Put16(b, at + 6, p.a);
}

// Runs the page with no window but with a real worker thread. PickAndRun needs both Open and
// StartWorker to have been called. A failing ASSERT in these helpers leaves only the helper; the
// test itself goes on.
class BlueMaskPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Data.SetFolders(folder.Path(), folder.Path(), folder.Path());
        ASSERT_TRUE(g_Data.GetTempFiles().Open(folder.Path()));
        page = std::make_unique<CBlueMaskPage>(L"Backdrop");
        page->m_panel.SetOwner(page.get());
        page->m_say = [this](const char* key) { said.push_back(key); };
    }
    void TearDown() override
    {
        // Only tests that started a worker have something to end. This happens before the
        // fixture's members are destroyed, so page and ends still exist, and clearing the global
        // pointer keeps the next test from finding this worker.
        if (worker) {
            host.Close();
            g_AThread = nullptr;
        }
    }
    void Open(CPixel16 backdrop)
    {
        CQuorinImage16 photo;
        ASSERT_TRUE(MakePhoto(photo, backdrop));
        ASSERT_TRUE(page->PreCreate(&photo, [](CMaskPage*) { return false; }));
    }
    void StartWorker()
    {
        worker = new CAlgorithmThread(&host);
        g_AThread = worker;
        ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
        ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
        // Run can return before the thread has done anything, so a pick made at once could come
        // before the worker is registered with its host.
        ASSERT_TRUE(WaitFor([&] { return host.IsRegistered(worker); })) << "the worker never registered";
    }
    // Picks at the point, waits for the run's end and ends it on the page as
    // its message would. The end is caught by holding the receiver's lock
    // while the run is queued, so that even a quick run reports here.
    void PickAndRun(wxPoint point)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
            page->OnPickColor(point);
            // The run must name the page as its receiver before ends is put in its place. From
            // then on the page is not told of the end, which is why OnStepEnd is called by hand
            // below.
            ASSERT_EQ(g_AThread->m_pNotifySprite, page.get()) << "the pick started no run";
            g_AThread->m_pNotifySprite = &ends;
        }
        // -1 stands for no end seen yet. Messages with a wparam below ALGORITHM_END are passed
        // over, and the wait stops only on an end whose lparam is 0 or more.
        int result = -1;
        ASSERT_TRUE(WaitFor([&] {
            for (const RecordingReceiver::Message& m : ends.Take())
                if (m.code == SMES_ALGORITHM && m.wparam >= ALGORITHM_END)
                    result = int(m.lparam);
            return result >= 0;
        })) << "the run never ended";
        page->OnStepEnd(0, result);
    }

    TempFolder folder;
    TestThreadHost host;
    CAlgorithmThread* worker = nullptr;
    std::unique_ptr<CBlueMaskPage> page;
    std::vector<std::string> said;
    RecordingReceiver ends;
};

} // namespace

TEST_F(BlueMaskPageTest, APickReplacesTheSampleAndTheRunKeysOutTheBackdrop)
{
    Open(kGreen);
    StartWorker();
    EXPECT_TRUE(page->GetSamples().empty());
    EXPECT_FALSE(page->m_panel.m_range.IsActive()) << "grey until a colourful pick";

    // Points off the picture: nothing sampled, nothing run.
    for (wxPoint off : {wxPoint(-8, 5), wxPoint(200, 5), wxPoint(5, 100)}) {
        page->OnPickColor(off);
        EXPECT_TRUE(page->GetSamples().empty()) << off.x << "," << off.y;
    }
    EXPECT_EQ(page->m_History.GetTotalStep(), 0);

    PickAndRun(wxPoint(32, 24));  // the orange disc first
    PickAndRun(wxPoint(4, 4));
    ASSERT_EQ(page->GetSamples().size(), 1u) << "a new pick replaces the list";
    EXPECT_EQ(page->GetSamples()[0].x, 4);
    EXPECT_EQ(page->GetSamples()[0].y, 4);
    const CPixel16 sample = page->GetSamples()[0].colour;
    EXPECT_EQ(sample.g, kGreen.g);
    EXPECT_TRUE(page->m_panel.m_range.IsActive());
    EXPECT_EQ(page->GetParam().nSampleCount, 1);
    EXPECT_EQ(page->GetParam().rgSamples[0].g, kGreen.g);

    // The backdrop is gone, the disc stays, and the run is the only step.
    EXPECT_LT(page->m_Doc.m_Image.GetRow(3)[3].a, 2000);
    EXPECT_GT(page->m_Doc.m_Image.GetRow(24)[32].a, 63000);
    // Two runs have ended and the count is still 1: a good run starts the history afresh instead
    // of adding a step, so there is nothing to undo.
    EXPECT_EQ(page->m_History.GetTotalStep(), 1);
    EXPECT_FALSE(page->m_History.CanUndo());
    EXPECT_TRUE(page->m_panel.m_btnBatch.m_bEnabled);
    EXPECT_TRUE(said.empty());

    // A failed run leaves the history alone.
    ASSERT_TRUE(page->m_History.Backup(CMaskHistory::kFull, L"brush"));
    // A result of 0 means failure. The count stays 2, the run's step and the brush backup; a good
    // result would have set it back to 1.
    page->OnStepEnd(0, 0);
    EXPECT_EQ(page->m_History.GetTotalStep(), 2);
}

// Equal blue, green and red have no hue to key on. Both picks hit the grey backdrop and run, and
// the second must not repeat the message.
TEST_F(BlueMaskPageTest, AGreyBackdropIsReportedOncePerPage)
{
    Open(kGrey);
    StartWorker();
    PickAndRun(wxPoint(4, 4));
    EXPECT_TRUE(page->m_engine.IsGreyKey());
    EXPECT_FALSE(page->m_panel.m_range.IsActive()) << "a grey pick leaves the range grey";
    PickAndRun(wxPoint(60, 40));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "badchromakeycolor");
}

TEST_F(BlueMaskPageTest, RunAndBatchRecordsHoldTheStoredBytes)
{
    Open(kGreen);
    StartWorker();
    CBlueMaskParamPage& panel = page->m_panel;

    // The batch step of a fresh page: construction values and the identity
    // curve 0, 1, ..., 255.
    std::vector<uint8_t> golden(360, 0);
    // The record starts with its own size; 360 is 0x0168, stored as 68 01. The 256 curve levels
    // from 104 on fill it exactly to the end.
    Put16(golden, 0, 360);
    // The two hue spreads are 2000 before any run; the range's own 5000 and 3333 reach the record
    // only with a run.
    Put16(golden, 90, 2000);
    Put16(golden, 92, 2000);
    golden[95] = 2;
    golden[100] = 1;
    for (int i = 0; i < 256; ++i)
        golden[104 + size_t(i)] = uint8_t(i);
    std::shared_ptr<CAutoSchemeSteps> scheme = panel.MakeBatchScheme();
    ASSERT_TRUE(scheme);
    ASSERT_EQ(scheme->m_rgSteps.size(), 1u);
    EXPECT_EQ(scheme->m_rgSteps[0]->type, 38);
    ASSERT_EQ(scheme->m_rgSteps[0]->len, 360u);
    EXPECT_EQ(std::vector<uint8_t>(scheme->m_rgSteps[0]->Data(), scheme->m_rgSteps[0]->Data() + 360), golden);
    EXPECT_FALSE(scheme->m_bUnchanged);

    // A run with the sliders moved: the record takes them, the range's
    // spreads (5000 and 3333 until a tag is dragged) and one sample.
    panel.m_feather.SetRange(0, 8, 3, 1, nullptr);
    panel.m_edge.SetRange(0, 8, 5, 1, nullptr);
    panel.m_reflection.SetRange(0, 100, 40, 1, nullptr);
    PickAndRun(wxPoint(4, 4));
    std::vector<uint8_t> run(360, 0);
    Put16(run, 0, 360);
    PutPixel(run, 8, page->GetSamples()[0].colour);
    run[88] = 1;
    Put16(run, 90, 5000);
    Put16(run, 92, 3333);
    // Edge, reflection and feather have three different values, 5, 40 and 3, so fields stored in
    // each other's place would show.
    run[95] = 5;
    run[96] = 40;
    run[97] = 3;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&page->GetParam());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 360), run) << "the curve fields stay 0 in a run";

    // The batch step copies that record with the flag and the curve's levels.
    CCurveBox::_CTRL_POINT_ middle;
    middle.x = 32768;
    middle.y = 16384;
    middle.kind = CCurveBox::kPointFree;
    middle.tangent = 1.0;
    // The point goes in after the curve's first one and lowers the middle input 32768 to 16384.
    // m_points is changed directly, so UpdateCurve must follow to bring the curve's table up to
    // date.
    panel.m_curve.m_points.insert(panel.m_curve.m_points.begin() + 1, middle);
    panel.m_curve.UpdateCurve(false);
    scheme = panel.MakeBatchScheme();
    ASSERT_TRUE(scheme);
    const uint8_t* step = scheme->m_rgSteps[0]->Data();
    EXPECT_EQ(std::memcmp(step, run.data(), 100), 0);
    EXPECT_EQ(step[100], 1);
    EXPECT_EQ(step[104], 0);
    // Level 128 widens to 128 * 257 = 32896 in 16 bits, and the shift brings the result back to 8
    // bits. The identity would store 128 here; the bent curve gives a value near 16384 >> 8 = 64.
    EXPECT_EQ(step[104 + 128], panel.m_curve.GetCurve()[128 * 257] >> 8);
    EXPECT_LT(step[104 + 128], 100) << "the bent curve is stored, not the identity";
    EXPECT_EQ(step[104 + 255], 255);
}

TEST_F(BlueMaskPageTest, BatchCommandHandsTheSchemeAndThePictureInMemory)
{
    // Keeps what it was handed and counts the calls. The count of 1 after two commands shows that
    // the command given without a dialog did nothing.
    struct FakeBatch : IBatchChromakey {
        bool RunBatch(std::shared_ptr<CAutoSchemeSteps> s, BATCH_FILE e) override
        {
            scheme = std::move(s);
            entry = std::move(e);
            ++runs;
            return true;
        }
        std::shared_ptr<CAutoSchemeSteps> scheme;
        BATCH_FILE entry;
        int runs = 0;
    } batch;
    Open(kGreen);
    wcscpy(page->m_Doc.m_szSrcPath, L"/photos/green.jpg");
    // No dialog: nothing happens.
    page->m_panel.OnBatchChromakey();
    page->m_panel.m_pBatch = &batch;
    page->m_panel.OnBatchChromakey();
    ASSERT_EQ(batch.runs, 1);
    ASSERT_TRUE(batch.scheme);
    ASSERT_EQ(batch.scheme->m_rgSteps.size(), 1u);
    EXPECT_EQ(batch.scheme->m_rgSteps[0]->type, 38);
    EXPECT_STREQ(batch.entry.szPath, L"/photos/green.jpg");
    EXPECT_EQ(batch.entry.pImage, &page->m_Doc.m_Image) << "the picture goes from memory";
    EXPECT_TRUE(batch.entry.bProcessed) << "the page's own result is saved as it is";
}

// Points are relative to the range's own corner, although m_rect starts at (60, 27). After a
// spread has changed, the test redraws before it asks for a tag's place.
TEST_F(BlueMaskPageTest, HueRangeDrawsItsTagsAndFollowsDrags)
{
    CSChromeRange range;
    range.m_rect = wxRect(60, 27, 175, 25);
    ASSERT_TRUE(range.m_canvas.Create(175, 25));
    // Inactive before a pick: flat grey above the tag strip, no tags.
    range.SetRedrawFlag();
    ASSERT_TRUE(range.RenderBaseLayer(0));
    EXPECT_EQ(range.m_canvas.GetRow(5)[44].r, 0xC8);
    EXPECT_EQ(range.m_canvas.GetRow(20)[44].a, 0) << "nothing below the grey";
    wxMouseEvent event;
    range.OnMouseMove(wxPoint(44, 20), event);
    EXPECT_EQ(range.GetHoveredTag(), CSChromeRange::kNoTag);

    CPixel16 green = kGreen;
    range.SetSampleColor(green);
    ASSERT_TRUE(range.IsActive());
    ASSERT_TRUE(range.RenderBaseLayer(0));
    // 87 - 875000 / 20000 and 87 + 583275 / 20000.
    EXPECT_EQ(range.GetTagRect(CSChromeRange::kLowerTag), wxRect(44 - 6, 25 - 16, 13, 16));
    EXPECT_EQ(range.GetTagRect(CSChromeRange::kUpperTag), wxRect(116 - 6, 25 - 16, 13, 16));
    for (int column : {44, 116}) {
        EXPECT_EQ(range.m_canvas.GetRow(0)[column].g, 0) << column;
        EXPECT_EQ(range.m_canvas.GetRow(12)[column].r, 0) << column;
    }
    // The centre: the backdrop's hue on top, keyed out (black) below.
    const CPixel8 top = range.m_canvas.GetRow(0)[87];
    EXPECT_GT(top.g, 200);
    EXPECT_LT(top.r, 60);
    const CPixel8 bottom = range.m_canvas.GetRow(11)[87];
    EXPECT_EQ(bottom.r + bottom.g + bottom.b, 0);
    // The far left lies outside the key: a light band below.
    const CPixel8 edge = range.m_canvas.GetRow(11)[0];
    EXPECT_GT(edge.r + edge.g + edge.b, 200);

    // Drags of the right tag: half = 87.
    const struct {
        int x;
        // Expected is (x - 87) * 10000 / 87, kept between 500 and 10000: x = 131 gives 440000 / 87
        // = 5057, and x = 88 gives 114, raised to 500. At the centre or left of it the move is
        // ignored, so the last two rows expect the 5057 of the row before them. The order of the
        // rows therefore matters.
        int upper;
    } drags[] = {{87 + 1, 500}, {174, 10000}, {300, 10000}, {87 + 44, 5057}, {87, 5057}, {20, 5057}};
    for (const auto& d : drags) {
        range.OnMouseMove(wxPoint(116, 20), event);
        range.RenderBaseLayer(0);
        const wxRect tag = range.GetTagRect(CSChromeRange::kUpperTag);
        // x + 6 and y + 8 is the middle of the 13 by 16 tag. The pointer is brought there, and the
        // hover checked, before the button goes down.
        range.OnMouseMove(wxPoint(tag.x + 6, tag.y + 8), event);
        ASSERT_EQ(range.GetHoveredTag(), CSChromeRange::kUpperTag) << d.x;
        range.OnLButtonDown(wxPoint(tag.x + 6, tag.y + 8), event);
        ASSERT_TRUE(range.IsDragging());
        range.OnMouseMove(wxPoint(d.x, 20), event);
        range.OnLButtonUp(wxPoint(d.x, 20), event);
        EXPECT_EQ(range.GetUpperSpread(), d.upper) << "drag to " << d.x;
        EXPECT_EQ(range.GetLowerSpread(), 5000);
        range.SetRedrawFlag();
    }
    // The left tag moves only left of the centre.
    range.RenderBaseLayer(0);
    const wxRect left = range.GetTagRect(CSChromeRange::kLowerTag);
    range.OnMouseMove(wxPoint(left.x + 6, left.y + 8), event);
    range.OnLButtonDown(wxPoint(left.x + 6, left.y + 8), event);
    // Right of the centre the move is ignored but the drag goes on, so the next move to column 0
    // counts: 87 * 10000 / 87 = 10000.
    range.OnMouseMove(wxPoint(120, 20), event);
    EXPECT_EQ(range.GetLowerSpread(), 5000);
    range.OnMouseMove(wxPoint(0, 20), event);
    range.OnLButtonUp(wxPoint(0, 20), event);
    EXPECT_EQ(range.GetLowerSpread(), 10000);

    // A grey sample makes it deaf again.
    range.SetSampleColor(kGrey);
    range.OnMouseMove(wxPoint(left.x + 6, left.y + 8), event);
    range.OnLButtonDown(wxPoint(left.x + 6, left.y + 8), event);
    EXPECT_FALSE(range.IsDragging());
}

TEST(ColorPickerTest, PointsTravelAsTheyDecode)
{
    const struct {
        wxPoint doc;
        // This is y * 65536 + x. A negative x borrows from y: (-1, 0) packs to -1, whose two
        // halves both decode to 65535, while (2, -1) keeps its x of 2.
        long long packed;
        wxPoint decoded;
    } cases[] = {
        {{0, 0}, 0, {0, 0}},
        {{3, 5}, 5 * 65536 + 3, {3, 5}},
        {{4000, 3000}, 3000LL * 65536 + 4000, {4000, 3000}},
        // Off the picture: large positions the page's sample refuses.
        {{-1, 0}, -1, {65535, 65535}},
        {{2, -1}, -65536 + 2, {2, 65535}},
    };
    for (const auto& c : cases) {
        const long long p = CColorPicker::PackPoint(c.doc);
        EXPECT_EQ(p, c.packed) << c.doc.x << "," << c.doc.y;
        EXPECT_EQ(wxPoint(int(p & 0xFFFF), int((p >> 16) & 0xFFFF)), c.decoded) << c.doc.x << "," << c.doc.y;
    }
}

TEST(MatWizardChoiceTest, EachTileOpensItsKindOfExtraction)
{
    EXPECT_EQ(CMaskHandOff::KindOfWizardChoice(CMatWizardDlg::kStroke), CMaskHandOff::kStroke);
    EXPECT_EQ(CMaskHandOff::KindOfWizardChoice(CMatWizardDlg::kInOut), CMaskHandOff::kInOut);
    EXPECT_EQ(CMaskHandOff::KindOfWizardChoice(CMatWizardDlg::kChromaKey), CMaskHandOff::kChromaKey);
    // Numbers above and below the three choices give -1, so a caller has to test for it before
    // using the kind.
    EXPECT_EQ(CMaskHandOff::KindOfWizardChoice(3), -1);
    EXPECT_EQ(CMaskHandOff::KindOfWizardChoice(-1), -1);
}
