// The edit page's commands without a dialog, on small documents: each change
// of pixels or layers is one history step of the right kind, selection
// changes keep the old selection as "Lastarea" and record nothing, and the
// clipboard goes through a fake.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "AlgorithmThread.h"
#include "ChannelOP.h"
#include "CurveFactory.h"
#include "EditOperations.h"
#include "EditCommandTargets.h"
#include "GlobalData.h"
#include "SelMask.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "QuorinImage8.h"
#include "RectSelTool.h"
#include "SMessageDlg.h"
#include "SuiteSettings.h"
#include "Sharpen.h"
#include "Tools/ShapingToolFixture.h"

namespace {

// Keeps what was copied and hands out what a test put there.
class FakeClipboard : public IPictureClipboard {
public:
    // The call is counted before the copy is made, so a copy that fails still counts. The pixels
    // are duplicated, so a test can look at them after the edit page has gone on to something
    // else.
    bool CopyBitmap(const CQuorinImage8* picture) override
    {
        ++copies;
        return copied.DuplicateFrom(picture);
    }
    // An empty clipboard is one whose held picture has no buffer: the answer is then false and the
    // caller's picture is left untouched. HasPicture uses the same condition, so the two agree.
    bool GetBitmap(CQuorinImage8* picture) override { return held.GetBuffer() && picture->DuplicateFrom(&held); }
    bool HasPicture() override { return held.GetBuffer() != nullptr; }
    CQuorinImage8 copied;
    CQuorinImage8 held;
    int copies = 0;
};

// Base of the tests here. A test opens a document through OpenWithFakes, sends command ids either
// through the page (DispatchCommand) or straight to the operations (Run), and then looks at
// layers, selection and history. The fakes' notes are members, so they add up over several
// openings in one test.
class EditOperations : public ShapingToolFixture {
protected:
    void SetUp() override
    {
        // The global points at this fixture's own member, so TearDown has to clear it before the
        // fixture goes away.
        g_AThread = &thread;
        // The string table is global and outlives the single test. One key serves as the sign that
        // it is already loaded, so the resource file is read once and sorted after loading.
        // Captions, layer names and mask names are compared through this table.
        if (!g_App.m_StringTab.HaveString(L"hisRR")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    // Opens the document and hands its operations the fakes: the prompt
    // answers `answer` (or cancels when it is null), the runner runs the
    // algorithm on the current layer at once and limits it to the selection.
    ::testing::AssertionResult OpenWithFakes(unsigned w, unsigned h, int extraLayers = 0)
    {
        ::testing::AssertionResult opened = Open(w, h, extraLayers);
        // The fakes belong to the page's operations, so they can only be handed over once a
        // document is open, and again after each opening. The lambdas capture the fixture and read
        // its members when called, so a test may change `answer` or `runnerWorks` later without
        // opening again.
        if (!opened)
            return opened;
        ops().SetClipboard(&clipboard);
        ops().SetPrompt([this](wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label) {
            // Title and label are noted before the answer is looked at, so a cancelled question is
            // listed as well.
            asked.push_back(std::wstring(title) + L"|" + label);
            if (!answer)
                return false;
            // At most length - 1 characters are written, and a shorter answer is padded with zeros
            // up to there. The buffer's last element stays as the caller set it.
            wcsncpy(buffer, answer, size_t(length - 1));
            return true;
        });
        ops().SetRunner([this](CAlgorithm* algorithm, void* params, const wchar_t*) {
            // Counted before anything can fail, so `runs` includes the runs that `runnerWorks`
            // turns down.
            ++runs;
            CQuorinImage16* image = page->GetCurLayerImage();
            CQuorinImage16 before;
            // The algorithm reads one picture while it writes the other, so the source has to be a
            // copy. The same copy supplies the old pixels when the result is limited to the
            // selection below. A refused run leaves the layer as it was.
            if (!runnerWorks || !before.DuplicateFrom(image))
                return false;
            algorithm->m_pSrcImage = &before;
            algorithm->m_pDstImage = image;
            algorithm->m_pParam = params;
            if (!algorithm->DoAlgorithm())
                return false;
            // Without a selection buffer the result stands for the whole layer. With one, the old
            // and new pixels are combined by the selection, which has the canvas size, so the
            // layer's position is needed to line the two up.
            if (doc().m_Channel.GetBuffer())
                ApplySelection(image, before, doc().m_Channel, doc().m_sizeCavas,
                               wxPoint(doc().GetCurLayer()->m_x, doc().GetCurLayer()->m_y));
            return true;
        });
        page->SetAsk([this](const wchar_t* key, int, int) {
            // Message boxes are answered with OK at once and only their keys are kept, so a test
            // can check both that a message came and that none did.
            messages.push_back(key);
            return int(MSGBOX_ID_OK);
        });
        return ::testing::AssertionSuccess();
    }
    CEditOperations& ops() { return page->m_ops; }
    COVHistory& history() { return page->m_history; }
    // Needs at least one step. A document opened by the fixture starts with one, which is why the
    // tests below count from 1 and not from 0.
    const HIS_HEAD& LastStep() { return history().GetStep(history().GetStepCount() - 1); }
    static std::wstring Str(const wchar_t* key) { return g_App.m_StringTab.Str(key); }
    // The coordinates are the layer's own, not the document's; a layer at (6, 5) shows its pixel
    // (12, 8) at document (18, 13).
    CPixel16 Pixel(int layer, int x, int y) { return doc().m_rgpLayers[size_t(layer)]->m_Bmp.GetRow(unsigned(y))[x]; }

    // The layer's pixel (x, y) becomes blue x and green y in steps of kStep.
    static constexpr int kStep = 10000;
    // The wide steps keep neighbouring pixels distinguishable after an undo that restores values
    // only approximately. Samples have 16 bits, so the layer may be at most 7 pixels wide and
    // high: 6 x 10000 fits, 7 x 10000 would wrap round.
    void Steep(int layer)
    {
        CQuorinImage16& bmp = doc().m_rgpLayers[size_t(layer)]->m_Bmp;
        for (unsigned y = 0; y < bmp.m_nHeight; ++y)
            for (unsigned x = 0; x < bmp.m_nWidth; ++x)
                bmp.GetRow(y)[x] = CPixel16{uint16_t(kStep * x), uint16_t(kStep * y), 7000, 0xFFFF};
    }
    // A selection of the canvas size, value inside the rectangle, 0 elsewhere.
    void Select(wxRect r, uint8_t value = 255)
    {
        // Nothing is clipped here, so the rectangle must lie inside the canvas. The new channel is
        // zeroed first, as only the rectangle's rows are written afterwards. Pixels are set
        // directly, without a command, so no "Lastarea" comes from this.
        CChannel8& s = doc().m_Channel;
        ASSERT_TRUE(s.Create(unsigned(doc().m_sizeCavas.x), unsigned(doc().m_sizeCavas.y)));
        std::memset(s.GetBuffer(), 0, s.m_nbyteSize);
        for (int y = r.y; y < r.GetBottom() + 1; ++y)
            std::memset(s.GetRow(unsigned(y)) + r.x, value, size_t(r.width));
    }
    // The box of the non-zero selection samples.
    wxRect SelectionBox()
    {
        CChannelOP op;
        // No selection at all gives the default, empty rectangle, so a test can ask IsEmpty
        // without telling a missing selection from one with nothing in it.
        return doc().m_Channel.GetBuffer() ? op.GetMaskBoundary(&doc().m_Channel) : wxRect();
    }
    int Masks(const wchar_t* key)
    {
        int n = 0;
        // Masks are stored under the translated name, so the key has to go through the string
        // table before the comparison.
        for (const auto& m : doc().m_rgpSelMasks)
            n += Str(key) == m->szName;
        return n;
    }

    void TearDown() override { g_AThread = nullptr; }

    // Not started: the algorithms run their tasks on the caller's thread.
    CAlgorithmThread thread;
    FakeClipboard clipboard;
    // Read at the moment the question is asked, so it must be set before the command is run.
    const wchar_t* answer = nullptr;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> messages;
    bool runnerWorks = true;
    int runs = 0;
};

TEST_F(EditOperations, TurnsOfTheBackgroundTurnTheDocumentAndUndoBringsItBack)
{
    // The 6 x 4 gradient holds blue x and green y; where pixel (0, 0) of the
    // result comes from, worked out by hand for each turn.
    struct Case {
        int id;
        const wchar_t* caption;
        int stepId;
        wxSize canvas;
        // Source coordinates, not colours: the test multiplies them by kStep. A turn to the right
        // brings the bottom left corner (0, 3) to the top left, one to the left brings the top
        // right corner (5, 0). The flips take the same two corners but keep the canvas 6 x 4.
        uint16_t b, g;
    } const cases[] = {
        {10002, L"hisRR", 2, {4, 6}, 0, 3},
        {10003, L"hisRL", 3, {4, 6}, 5, 0},
        {10005, L"hisFH", 4, {6, 4}, 5, 0},
        {10006, L"hisFV", 5, {6, 4}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(OpenWithFakes(6, 4));
        Steep(0);
        // Steep writes the pixels behind the history's back. Without this step the undo at the end
        // would bring back the picture from the opening instead of the steep one. It also makes
        // the count 3 after the command: opening, steep, turn.
        ASSERT_TRUE(history().Backup(HIS_DOCUMENT, 0, L"steep", false, 0, nullptr, 0));
        Select(wxRect(0, 0, 2, 1));
        page->DispatchCommand(unsigned(c.id));
        ASSERT_EQ(history().GetStepCount(), 3);
        EXPECT_EQ(LastStep().nType, HIS_DOCUMENT);
        EXPECT_EQ(LastStep().nStepID, c.stepId);
        EXPECT_TRUE(LastStep().bAutomation);
        EXPECT_EQ(std::wstring(LastStep().szCaption), Str(c.caption));
        EXPECT_EQ(doc().m_sizeCavas, c.canvas);
        EXPECT_EQ(Pixel(0, 0, 0).b, c.b * kStep);
        EXPECT_EQ(Pixel(0, 0, 0).g, c.g * kStep);
        EXPECT_EQ(doc().m_Channel.m_nWidth, unsigned(c.canvas.x)) << "the selection turns with the canvas";
        ASSERT_TRUE(page->StepHistory(-1));
        EXPECT_EQ(doc().m_sizeCavas, wxSize(6, 4));
        // The history keeps pictures nearly exactly.
        EXPECT_NEAR(Pixel(0, 5, 3).b, 5 * kStep, 300);
        // The far corner (5, 3) must hold 50000 and 30000 again. The tolerance of 300 is small
        // against the step of 10000, so a wrongly placed pixel would still be noticed.
        EXPECT_NEAR(Pixel(0, 5, 3).g, 3 * kStep, 300);
    }
}

TEST_F(EditOperations, TurningAnUpperLayerTurnsOnlyItsPixels)
{
    ASSERT_TRUE(OpenWithFakes(40, 30, 1));
    ASSERT_EQ(doc().m_nCurLayer, 1);
    const wxPoint at(doc().m_rgpLayers[1]->m_x, doc().m_rgpLayers[1]->m_y);
    // The 10 x 10 layer, turned clockwise: (0, 0) comes from (0, 9).
    page->DispatchCommand(10002);
    // The opening fills layers with blue x and green y in single units, so the value 9 is itself
    // the row the pixel came from.
    EXPECT_EQ(Pixel(1, 0, 0).g, 9);
    EXPECT_EQ(Pixel(1, 0, 0).b, 0);
    EXPECT_EQ(wxPoint(doc().m_rgpLayers[1]->m_x, doc().m_rgpLayers[1]->m_y), at) << "it turns about its corner";
    EXPECT_EQ(doc().m_sizeCavas, wxSize(40, 30));
    EXPECT_EQ(Pixel(0, 39, 0).b, 39) << "the background stays";
    // The step id is the one the background's turn has, but the record is of one layer and not of
    // the document, since canvas and other layers are untouched.
    EXPECT_EQ(LastStep().nType, HIS_LAYER);
    EXPECT_EQ(LastStep().nLayer, 1);
    EXPECT_EQ(LastStep().nStepID, 2);
}

TEST_F(EditOperations, AutomaticAdjustmentsChangeTheWholeLayerDespiteASelection)
{
    struct Case {
        unsigned id;
        const wchar_t* caption;
        int stepId;
        // The value expected in the step's only parameter byte, or -1 for a command that stores
        // none. Two ids share one caption and step id, for example 11001 and 11011 with step 13,
        // and only this byte tells them apart afterwards.
        int variant;
    } const cases[] = {
        {11001, L"hisAutoLevel", 13, 0},
        {11011, L"hisAutoLevel", 13, 1},
        {11002, L"hisAutoContrast", 14, 0},
        {11012, L"hisAutoContrast", 14, 1},
        {12001, L"menuColorAuto", 15, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Two layers, so that the background's step stays a layer step.
        ASSERT_TRUE(OpenWithFakes(32, 32, 1));
        // Opening with an extra layer leaves the upper one current, so the background has to be
        // chosen explicitly.
        doc().SetCurLayer(0);
        // A dull picture with a cast: levels, contrast and balance all move it.
        CQuorinImage16& bmp = doc().m_rgpLayers[0]->m_Bmp;
        // Blue runs from 12000 to 21300, green from 15000 to 24300 and red from 20000 to 29300.
        // Each channel leaves room at both ends and has its own offset, so each of the adjustments
        // has something to change.
        for (unsigned y = 0; y < 32; ++y)
            for (unsigned x = 0; x < 32; ++x)
                bmp.GetRow(y)[x] = CPixel16{uint16_t(12000 + 300 * x), uint16_t(15000 + 300 * y),
                                            uint16_t(20000 + 150 * (x + y)), 0xFFFF};
        // The corner (31, 31) is the brightest pixel in all three channels and lies far outside
        // the 4 x 4 selection, so a change there shows that the selection did not limit the
        // command.
        const CPixel16 corner = Pixel(0, 31, 31);
        Select(wxRect(0, 0, 4, 4));
        page->DispatchCommand(c.id);
        ASSERT_EQ(history().GetStepCount(), 2);
        EXPECT_EQ(LastStep().nType, HIS_LAYER);
        EXPECT_TRUE(LastStep().bAutomation);
        EXPECT_EQ(LastStep().nStepID, c.stepId);
        EXPECT_EQ(std::wstring(LastStep().szCaption), Str(c.caption));
        EXPECT_EQ(LastStep().nParamLen, c.variant < 0 ? 0 : 1);
        if (c.variant >= 0) {
            EXPECT_EQ(LastStep().Param[0], c.variant);
        }
        const CPixel16 after = Pixel(0, 31, 31);
        EXPECT_NE(std::memcmp(&after, &corner, sizeof corner), 0) << "outside the selection too";
    }
}

TEST_F(EditOperations, FixedFiltersRecordTheirRecordsAndAreAutomatableOnlyWithoutASelection)
{
    // The small upper layer is current, so that every step stays a layer step.
    ASSERT_TRUE(OpenWithFakes(48, 48, 1));
    page->DispatchCommand(13004);
    ASSERT_EQ(history().GetStepCount(), 2);
    EXPECT_EQ(LastStep().nType, HIS_LAYER);
    EXPECT_TRUE(LastStep().bAutomation);
    EXPECT_EQ(LastStep().nStepID, 25);
    // The record is the parameter block of 40 bytes, as its own nSize says, followed by the packed
    // curve, which takes the other 264.
    ASSERT_EQ(LastStep().nParamLen, 304);
    SHARPEN_PARAM stored;
    // The bytes are copied into a local structure rather than read in place, which does not depend
    // on how the history aligns them. Index 1 is the first step after the opening.
    std::memcpy(&stored, history().GetStepParam(1), sizeof stored);
    EXPECT_EQ(stored.nSize, 40);
    EXPECT_EQ(stored.dRadius, 0.8);
    EXPECT_EQ(stored.nAmount, 30);
    EXPECT_EQ(stored.pCurve, nullptr) << "no address is stored";
    // The packed response curve passes through the control points.
    auto curveOf = [&](int step) {
        uint16_t packed[CCurveFactory::kRecordSize];
        std::memcpy(packed, history().GetStepParam(step) + 40, sizeof packed);
        std::vector<uint16_t> curve(CCurveFactory::kCurveSize);
        // The packed form cannot be compared with control points directly, so it is unpacked to a
        // full table first. Packing loses some precision, hence the tolerances below.
        CCurveFactory().DecompressCurve(curve.data(), packed);
        return curve;
    };
    const std::vector<uint16_t> a = curveOf(1);
    // This curve is level from 8000 on, while the texture curve further down is high at 500 and
    // back at about 0 by 32767. The two commands differ in the stored curve and the caption, not
    // in the step id.
    EXPECT_NEAR(a[8000], 1000, 20);
    EXPECT_NEAR(a[32767], 1000, 20);
    EXPECT_EQ(a[0], 0);

    page->DispatchCommand(13019);
    ASSERT_EQ(history().GetStepCount(), 3);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisSharpenTexture"));
    EXPECT_EQ(LastStep().nStepID, 25) << "both replay through the sharpen step";
    const std::vector<uint16_t> b = curveOf(2);
    EXPECT_NEAR(b[500], 2000, 40);
    EXPECT_NEAR(b[32767], 0, 20);

    // Edge shrink and blur carry one number each.
    struct Case {
        unsigned id;
        const wchar_t* caption;
        int stepId;
        double value;
    } const cases[] = {{13006, L"hisEdgeShrink", 26, 1.6}, {13007, L"menuBlur", 27, 0.8}};
    for (const Case& c : cases) {
        page->DispatchCommand(c.id);
        EXPECT_EQ(LastStep().nStepID, c.stepId);
        EXPECT_EQ(std::wstring(LastStep().szCaption), Str(c.caption));
        ASSERT_EQ(LastStep().nParamLen, 8);
        double v;
        // The eight parameter bytes are one double. It is stored without conversion, so the
        // comparison can be exact even for 1.6 and 0.8.
        std::memcpy(&v, LastStep().Param, 8);
        EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(history().GetStepCount(), 5);

    // With a selection the step cannot be replayed elsewhere.
    Select(wxRect(4, 4, 8, 8));
    page->DispatchCommand(13007);
    EXPECT_EQ(history().GetStepCount(), 6);
    // The blur that was recorded as automatable above is run again with a selection; only the flag
    // tells the two steps apart here.
    EXPECT_FALSE(LastStep().bAutomation);

    // A failed or cancelled run records nothing.
    runnerWorks = false;
    page->DispatchCommand(13004);
    EXPECT_EQ(history().GetStepCount(), 6);
    // Five runs that made a step and the one refused just now. The command did reach the runner,
    // so the missing step is due to the failed run and not to a command that was ignored.
    EXPECT_EQ(runs, 6);
}

TEST_F(EditOperations, WholeSelectionCommandsKeepTheOldSelectionAndRecordNothing)
{
    ASSERT_TRUE(OpenWithFakes(20, 10));
    // The first call finds no selection. The second keeps the whole canvas as "Lastarea", and the
    // third must replace that mask instead of adding another of the same name.
    ops().Run(16001);
    EXPECT_EQ(SelectionBox(), wxRect(0, 0, 20, 10));
    EXPECT_EQ(Masks(L"Lastarea"), 0) << "there was nothing to keep";
    ops().Run(16001);
    ops().Run(16001);
    EXPECT_EQ(Masks(L"Lastarea"), 1) << "a second keep replaces the first";
    EXPECT_EQ(doc().m_rgpSelMasks.size(), 1u);

    Select(wxRect(2, 2, 3, 3), 200);
    ops().Run(16002);
    EXPECT_EQ(doc().m_Channel.GetRow(0)[0], 255);
    // Inverting is 255 minus the sample: 200 becomes 55, and the unselected 0 at the corner
    // becomes 255. A partly selected pixel therefore stays partly selected.
    EXPECT_EQ(doc().m_Channel.GetRow(3)[3], 55);
    EXPECT_EQ(doc().m_rgpSelMasks[0]->mask.m_nWidth, 3u) << "the kept selection is the 3 x 3 before inverting";

    ops().Run(16003);
    EXPECT_EQ(doc().m_Channel.GetBuffer(), nullptr);
    doc().m_bModified = false;
    // The flag was cleared just before, so it shows whether inverting without a selection marks
    // the document as changed. Dropping the selection must leave a null buffer, not a channel full
    // of zeros.
    ops().Run(16002);
    EXPECT_EQ(doc().m_Channel.GetBuffer(), nullptr) << "inverting nothing does nothing";
    EXPECT_FALSE(doc().m_bModified);
    EXPECT_EQ(history().GetStepCount(), 1);
}

TEST_F(EditOperations, RadiusQuestionsAreCappedAndRefuseNothingOrNegative)
{
    struct Case {
        unsigned id;
        const wchar_t* typed; // null: cancelled
        wxRect box;           // of the selection afterwards
        bool kept;            // "Lastarea" stored
    } const cases[] = {
        {16006, L"50", {18, 18, 65, 65}, true}, // expands by 32 at most
        {16006, L"5px", {45, 45, 11, 11}, true},
        {16006, L"0", {50, 50, 1, 1}, false},
        {16006, L"-4", {50, 50, 1, 1}, false},
        {16007, L"-9", {50, 50, 1, 1}, false},
        {16008, L"-1", {50, 50, 1, 1}, false},
        {16006, L"abc", {50, 50, 1, 1}, false},
        {16006, nullptr, {50, 50, 1, 1}, false},
        {16004, L"0", {50, 50, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + (c.typed ? wxString(c.typed).ToStdString() : "cancel"));
        ASSERT_TRUE(OpenWithFakes(101, 101));
        // One pixel in the middle of a 101 x 101 canvas: even the widest growth ends at 82, so the
        // canvas edge cannot be taken for the cap.
        Select(wxRect(50, 50, 1, 1));
        answer = c.typed;
        ops().Run(c.id);
        EXPECT_EQ(SelectionBox(), c.box);
        EXPECT_EQ(Masks(L"Lastarea"), c.kept ? 1 : 0);
        EXPECT_EQ(history().GetStepCount(), 1);
    }
    // The list has gathered the questions of all cases, so its ends belong to the first and the
    // last one. Expanding names its limit of 32 in the label, while feathering uses a label
    // without it.
    EXPECT_EQ(asked.front(), Str(L"menuSelExpand") + L"|" + Str(L"radiusinpixel32"));
    EXPECT_EQ(asked.back(), Str(L"selfeather") + L"|" + Str(L"radiusinpixel"));
}

TEST_F(EditOperations, FeatherUsesHalfTheRadiusUpTo256)
{
    auto feathered = [&](const wchar_t* typed, CChannel8& out) {
        ASSERT_TRUE(OpenWithFakes(400, 40));
        Select(wxRect(200, 0, 200, 40));
        answer = typed;
        ops().Run(16004);
        // Copied out, because the next call opens another document. The selection covers the right
        // half, so its soft edge runs down the middle with 200 pixels of room on either side.
        ASSERT_TRUE(out.DuplicateFrom(&doc().m_Channel));
    };
    CChannel8 big, capped, smaller;
    feathered(L"300", big);
    feathered(L"256", capped);
    feathered(L"200", smaller);
    ASSERT_EQ(big.m_nbyteSize, capped.m_nbyteSize);
    EXPECT_EQ(std::memcmp(big.GetBuffer(), capped.GetBuffer(), big.m_nbyteSize), 0) << "300 is taken as 256";
    // The control: a radius below the cap has to give another result, or the equality above would
    // prove nothing.
    EXPECT_NE(std::memcmp(big.GetBuffer(), smaller.GetBuffer(), big.m_nbyteSize), 0);
    EXPECT_EQ(Masks(L"Lastarea"), 1);
}

TEST_F(EditOperations, ShrinkingASmallSelectionAwayRemovesItAndKeepsTheOld)
{
    ASSERT_TRUE(OpenWithFakes(30, 30));
    Select(wxRect(10, 10, 5, 5));
    answer = L"10";
    ops().Run(16007);
    // Ten pixels from each side leave nothing of a 5 x 5 square. The selection is then removed
    // altogether, while the mask kept before the shrinking still has the width of 5.
    EXPECT_EQ(doc().m_Channel.GetBuffer(), nullptr);
    ASSERT_EQ(Masks(L"Lastarea"), 1);
    EXPECT_EQ(doc().m_rgpSelMasks[0]->mask.m_nWidth, 5u);
    // A border band of a wide selection: its inside is no longer selected.
    Select(wxRect(5, 5, 20, 20));
    answer = L"2";
    ops().Run(16008);
    // The square covers 5 to 24, so (15, 15) is far deeper than the band of 2, while (15, 5) lies
    // on its top edge.
    EXPECT_EQ(doc().m_Channel.GetRow(15)[15], 0);
    EXPECT_GT(doc().m_Channel.GetRow(5)[15], 0);
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is no
// digit. Text without a leading number and a null pointer give 0, which the radius commands treat
// as a refusal. Leading zeros do not mean octal ("0032" is 32, not 26), and a number too large
// ends at INT_MAX.
TEST_F(EditOperations, TypedNumbers)
{
    struct Case {
        const wchar_t* text;
        int value;
    } const cases[] = {
        {L"12", 12},   {L"12ab", 12}, {L"ab", 0},           {L"", 0},       {L"-7", -7},
        {L" 5", 5},    {L"+3", 3},    {L"9999", 9999},      {L"0032", 32},  {L"99999999999999999999", INT_MAX},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEditOperations::ParseNumber(c.text), c.value) << (c.text ? wxString(c.text) : wxString("null"));
}

TEST_F(EditOperations, CopyTakesTheSelectedPartOfTheLayerWithItsShareOfAlpha)
{
    ASSERT_TRUE(OpenWithFakes(40, 30, 1));
    const COVLayer& layer = *doc().m_rgpLayers[1];
    // Without a selection: the whole 10 x 10 layer.
    page->DispatchCommand(22004);
    ASSERT_EQ(clipboard.copies, 1);
    EXPECT_EQ(clipboard.copied.m_nWidth, 10u);

    // Half selected, reaching past the layer's left edge: the box is cut to
    // the layer, the alpha halved, unselected pixels transparent black.
    Select(wxRect(layer.m_x - 5, layer.m_y + 2, 8, 3), 128);
    doc().m_Channel.GetRow(unsigned(layer.m_y + 2))[layer.m_x] = 0;
    page->DispatchCommand(22004);
    ASSERT_EQ(clipboard.copies, 2);
    EXPECT_EQ(clipboard.copied.m_nWidth, 3u);
    EXPECT_EQ(clipboard.copied.m_nHeight, 3u);
    // Row 1 is used because row 0 starts with the hole. An opaque pixel with a sample of 128 keeps
    // 128 of its 255 alpha.
    EXPECT_EQ(clipboard.copied.GetRow(1)[0].a, 128);
    const CPixel8 hole = clipboard.copied.GetRow(0)[0];
    // The sum is 0 only if all four samples are, so the colour is cleared too and not just the
    // alpha.
    EXPECT_EQ(hole.a + hole.r + hole.g + hole.b, 0);

    // A selection that misses the layer copies the whole layer.
    Select(wxRect(0, 0, 3, 3));
    page->DispatchCommand(22004);
    EXPECT_EQ(clipboard.copied.m_nWidth, 10u);
    EXPECT_EQ(clipboard.copied.GetRow(0)[0].a, 255);
    EXPECT_EQ(history().GetStepCount(), 1) << "copying changes nothing";
}

TEST_F(EditOperations, PasteAddsALayerAboveTheCurrentOneAsOneStep)
{
    ASSERT_TRUE(OpenWithFakes(40, 30, 2));
    // The middle one of three layers is made current, so "above the current one" (index 2) differs
    // from "on top" (index 3).
    doc().SetCurLayer(1);
    page->DispatchCommand(22005);
    EXPECT_EQ(doc().m_rgpLayers.size(), 3u) << "an empty clipboard changes nothing";
    EXPECT_EQ(history().GetStepCount(), 1);

    ASSERT_TRUE(clipboard.held.Create(7, 5));
    // Four bytes per pixel, all 0xFF: opaque white.
    std::memset(clipboard.held.GetBuffer(), 0xFF, 7 * 5 * 4);
    page->DispatchCommand(22005);
    ASSERT_EQ(doc().m_rgpLayers.size(), 4u);
    EXPECT_EQ(doc().m_nCurLayer, 2);
    EXPECT_EQ(doc().m_rgpLayers[2]->m_Bmp.m_nWidth, 7u);
    EXPECT_EQ(std::wstring(doc().m_rgpLayers[2]->m_szName), Str(L"pastelayer"));
    EXPECT_EQ(LastStep().nType, HIS_DOCUMENT);
    EXPECT_FALSE(LastStep().bAutomation);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisPaste"));
    // One step back removes the whole layer, so inserting and filling it were not recorded
    // separately.
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers.size(), 3u);
}

TEST_F(EditOperations, APasteBeyond255LayersIsRefusedWithAMessage)
{
    // With the background, 254 extra layers make exactly 255, the last number allowed.
    ASSERT_TRUE(OpenWithFakes(4, 4, 254));
    ASSERT_TRUE(clipboard.held.Create(2, 2));
    page->DispatchCommand(22005);
    EXPECT_EQ(doc().m_rgpLayers.size(), 255u);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"layerlimit"});
    EXPECT_EQ(history().GetStepCount(), 1);
}

// Notes the dialogs the page opens through its command targets.
class DialogTargets : public IEditCommandTargets {
public:
    void DirectOperation(CSEditPage*, unsigned) override {}
    // Only the id is noted, which is all the F2 check needs; the other targets are empty because
    // the interface demands them.
    void OpenDialog(CSEditPage*, unsigned id) override { dialogs.push_back(id); }
    void OpenSharpenDialog(CSEditPage*, bool) override {}
    void RevealPlugins() override {}
    void ViewPanelCommand(CSEditPage*, unsigned) override {}
    void Extraction(CSEditPage*, int) override {}
    std::vector<unsigned> dialogs;
};

TEST_F(EditOperations, TheWorkspaceKeysActWithCtrlAndLeaveTheToolFirst)
{
    ASSERT_TRUE(OpenWithFakes(40, 30, 1));
    DialogTargets targets;
    page->SetCommandTargets(&targets);
    // Ctrl is held unless a call says otherwise, so key('A') stands for Ctrl+A. The events go
    // straight to the page's handler, with no window focus involved.
    auto key = [&](int code, bool control = true, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        page->OnKeyDown(event);
    };
    const wxRect whole(0, 0, 40, 30);
    CRectSelTool rect;
    ASSERT_TRUE(page->SelectTool(&rect));
    // Nothing has been recorded yet, so the tool is what to watch: it stays current, whereas
    // Ctrl+A a little further down drops it before selecting.
    key('Z');
    EXPECT_EQ(view().GetObject(), &rect) << "with a tool current Ctrl+Z is the tool's";
    key('A', false);
    EXPECT_TRUE(SelectionBox().IsEmpty()) << "A alone selects nothing";
    key('A');
    EXPECT_EQ(view().GetObject(), nullptr) << "the tool is left first";
    EXPECT_EQ(SelectionBox(), whole);
    key('I');
    EXPECT_TRUE(SelectionBox().IsEmpty()) << "all inverted is nothing";
    key('A');
    key('D');
    EXPECT_TRUE(SelectionBox().IsEmpty());
    EXPECT_EQ(history().GetStepCount(), 1) << "selection keys record nothing";

    key('C');
    EXPECT_EQ(clipboard.copies, 1);
    ASSERT_TRUE(clipboard.held.Create(7, 5));
    std::memset(clipboard.held.GetBuffer(), 0xFF, 7 * 5 * 4);
    // A tool is made current again to see that pasting leaves it as well. This also lets the
    // following Ctrl+Z and Ctrl+Y reach the page's history, which they would not do with a tool in
    // between.
    ASSERT_TRUE(page->SelectTool(&rect));
    key('V');
    EXPECT_EQ(view().GetObject(), nullptr);
    ASSERT_EQ(doc().m_rgpLayers.size(), 3u);
    EXPECT_EQ(history().GetStepCount(), 2);
    key('Z');
    EXPECT_EQ(doc().m_rgpLayers.size(), 2u);
    key('Y');
    EXPECT_EQ(doc().m_rgpLayers.size(), 3u);

    // Shift+Ctrl+F2 opens the deblurring dialog; F2 without both does not.
    key(WXK_F2);
    key(WXK_F2, false, true);
    EXPECT_TRUE(targets.dialogs.empty());
    key(WXK_F2, true, true);
    EXPECT_EQ(targets.dialogs, std::vector<unsigned>{13021});
    key('A', true, true);
    EXPECT_TRUE(SelectionBox().IsEmpty()) << "Shift+Ctrl+A is no workspace key";
}

TEST_F(EditOperations, WithoutLayersNothingHappens)
{
    // Built by hand instead of through Open, so the document has no layers and the history has no
    // opening step; hence the 0 below. Only the clipboard is replaced, as the commands must stop
    // before they need a prompt or a runner.
    page = std::make_unique<CSEditPage>(L"empty");
    ASSERT_TRUE(page->m_history.Create(&page->m_doc));
    page->m_ops.SetClipboard(&clipboard);
    for (unsigned id : {10002u, 10006u, 11001u, 12001u, 13004u, 16001u, 16002u, 22004u})
        page->DispatchCommand(id);
    EXPECT_EQ(page->m_history.GetStepCount(), 0);
    EXPECT_EQ(clipboard.copies, 0);
    EXPECT_TRUE(page->m_doc.m_rgpLayers.empty());
}

} // namespace

// Smart erase and the deletion of the selected pixels; the profile keeps
// the background's fill colour in a folder of the suite's own.
class SelectionErase : public EditOperations {
protected:
    // The settings are created before the base suite is set up and deleted after it is torn down,
    // so they exist for as long as the base may use them.
    static void SetUpTestSuite()
    {
        s_settings = new SuiteSettings;
        EditOperations::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        EditOperations::TearDownTestSuite();
        delete s_settings;
        s_settings = nullptr;
    }
    void SetUp() override
    {
        EditOperations::SetUp();
        // The suite shares one profile. Without forgetting it, the fill colour stored by one test
        // would be offered in the next, and the results would depend on their order.
        s_settings->ForgetProfile();
    }
    // Opened with the fakes, and a colour choice that notes the colour
    // offered and answers `picked`.
    ::testing::AssertionResult OpenErase(unsigned w, unsigned h, int extraLayers = 0)
    {
        ::testing::AssertionResult opened = OpenWithFakes(w, h, extraLayers);
        if (opened)
            ops().SetColourChooser([this](CPixel16 offered) {
                // The offer is noted before the answer, so a cancelled choice is counted too.
                offers.push_back(offered);
                return picked;
            });
        return opened;
    }
    // Every pixel of the layer becomes the colour.
    void Paint(int layer, CPixel16 colour)
    {
        CQuorinImage16& bmp = doc().m_rgpLayers[size_t(layer)]->m_Bmp;
        std::fill_n(bmp.GetBuffer(), bmp.m_nTotalPixel, colour);
    }
    // The layer's pixels, to compare before and after.
    std::vector<uint16_t> Samples(int layer)
    {
        const CQuorinImage16& bmp = doc().m_rgpLayers[size_t(layer)]->m_Bmp;
        const uint16_t* p = reinterpret_cast<const uint16_t*>(bmp.GetBuffer());
        // A copy of four 16-bit samples per pixel in the order blue, green, red, alpha. Later
        // changes to the layer do not reach it.
        return std::vector<uint16_t>(p, p + size_t(bmp.m_nTotalPixel) * 4);
    }
    // A menu command reaching the view.
    void ViewCommand(unsigned id)
    {
        // Takes the way through the view's message handling, which is not the same as the page's
        // DispatchCommand: without a selection the smart erase is silent here but asks for one
        // there.
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = SMES_MENU_COMMAND;
        mes->wparam = id;
        view().ProcessMessage(mes);
    }
    // Returns the first mask of that name, or null if there is none. The document's list keeps the
    // ownership, so the pointer is good only while the mask stays in it.
    const SEL_MASK* LastArea()
    {
        for (const auto& m : doc().m_rgpSelMasks)
            if (Str(L"Lastarea") == m->szName)
                return m.get();
        return nullptr;
    }

    static inline SuiteSettings* s_settings = nullptr;
    std::vector<CPixel16> offers;
    // Alpha 0 means the choice was cancelled, so a test that wants a colour painted has to set an
    // opaque one first.
    CPixel16 picked{0, 0, 0, 0};
};

TEST_F(SelectionErase, SmartEraseFillsTheSelectedBlemishFromItsFlatSurroundingsAsOneStep)
{
    ASSERT_TRUE(OpenErase(64, 48));
    const CPixel16 flat{0x3000, 0x5000, 0x7000, 0xFFFF};
    Paint(0, flat);
    // A white blemish, selected with a margin.
    for (int y = 20; y < 26; ++y)
        for (int x = 28; x < 34; ++x)
            doc().m_rgpLayers[0]->m_Bmp.GetRow(unsigned(y))[x] = CPixel16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // The blemish was painted directly, so it is recorded here to give the undo a state with the
    // blemish to return to.
    ASSERT_TRUE(history().Backup(HIS_LAYER, 0, L"blemish", false, 0, nullptr, 0));
    const std::vector<uint16_t> before = Samples(0);
    const int steps = history().GetStepCount();
    // The blemish covers 28 to 33 and 20 to 25, the selection 26 to 35 and 18 to 27. The margin of
    // 2 pixels on each side means the selection's edge touches nothing but the flat colour.
    Select(wxRect(26, 18, 10, 10));

    page->DispatchCommand(13015);

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.empty());
    // The whole picture is checked: inside the selection the white must be gone, and outside it
    // nothing may have been disturbed. White is far beyond the tolerance of 0x200 from each of the
    // three flat values.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const CPixel16 p = Pixel(0, x, y);
            ASSERT_NEAR(p.b, flat.b, 0x200) << x << ", " << y;
            ASSERT_NEAR(p.g, flat.g, 0x200) << x << ", " << y;
            ASSERT_NEAR(p.r, flat.r, 0x200) << x << ", " << y;
        }
    // (A document of one layer keeps its layer steps whole.)
    ASSERT_EQ(history().GetStepCount(), steps + 1);
    EXPECT_EQ(LastStep().nLayer, 0);
    EXPECT_FALSE(LastStep().bAutomation);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hismarterase"));
    // The selection is gone, kept as it was (not softened by the fill) as
    // "Lastarea".
    EXPECT_EQ(doc().m_Channel.GetBuffer(), nullptr);
    const SEL_MASK* kept = LastArea();
    ASSERT_NE(kept, nullptr);
    int full = 0, partial = 0;
    for (size_t i = 0; i < kept->mask.m_nbyteSize; ++i) {
        full += kept->mask.GetBuffer()[i] == 255;
        partial += kept->mask.GetBuffer()[i] != 0 && kept->mask.GetBuffer()[i] != 255;
    }
    // The selection was 10 x 10, so exactly 100 samples are full. A partial one would mean that
    // the mask was kept after the fill had softened it.
    EXPECT_EQ(full, 100);
    EXPECT_EQ(partial, 0);

    ASSERT_TRUE(page->StepHistory(-1));
    const std::vector<uint16_t> undone = Samples(0);
    ASSERT_EQ(undone.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(undone[i], before[i], 300) << "sample " << i;
}

TEST_F(SelectionErase, SmartEraseOfAnUpperLayerFillsOnlyItsOwnPixels)
{
    ASSERT_TRUE(OpenErase(40, 30, 1));
    ASSERT_EQ(doc().m_nCurLayer, 1);
    COVLayer& layer = *doc().m_rgpLayers[1];
    ASSERT_TRUE(layer.m_Bmp.Create(30, 20));
    layer.m_x = 6;
    layer.m_y = 5;
    const CPixel16 flat{0x2000, 0x4000, 0x6000, 0xFFFF};
    Paint(1, flat);
    layer.m_Bmp.GetRow(8)[12] = CPixel16{0, 0, 0xFFFF, 0xFFFF};
    const std::vector<uint16_t> background = Samples(0);
    // Document (18, 13) is the layer's (12, 8).
    Select(wxRect(15, 10, 7, 7));
    EXPECT_TRUE(ops().SmartErase(&doc().m_Channel));
    EXPECT_NEAR(Pixel(1, 12, 8).r, flat.r, 0x200);
    EXPECT_NEAR(Pixel(1, 12, 8).b, flat.b, 0x200);
    EXPECT_EQ(Samples(0), background);
    EXPECT_EQ(LastStep().nType, HIS_LAYER);
    EXPECT_EQ(LastStep().nLayer, 1);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hismarterase"));
}

TEST_F(SelectionErase, SmartEraseWithoutASelectionDoesNothingAndTheCommandAsksForOne)
{
    ASSERT_TRUE(OpenErase(20, 20));
    const int steps = history().GetStepCount();
    const std::vector<uint16_t> before = Samples(0);
    // Having nothing to erase counts as success, both for a channel without a buffer and for a
    // null pointer. Only a fill that fails returns false, as the next test shows.
    EXPECT_TRUE(ops().SmartErase(&doc().m_Channel));
    EXPECT_TRUE(ops().SmartErase(nullptr));
    // The view's command with the document's selection.
    ViewCommand(16005);
    EXPECT_TRUE(messages.empty());
    page->DispatchCommand(13015);
    EXPECT_EQ(messages, std::vector<std::wstring>({L"smartEraseNeedSelection"}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(history().GetStepCount(), steps);
    EXPECT_EQ(Samples(0), before);
}

TEST_F(SelectionErase, AFailedFillSaysSoKeepsTheSelectionAndRecordsNothing)
{
    ASSERT_TRUE(OpenErase(20, 20));
    Select(wxRect(5, 5, 4, 4));
    runnerWorks = false;
    const int steps = history().GetStepCount();
    // The order matters to the user: the selection is given up only after a successful fill, so
    // after a failure it is still there for another attempt.
    EXPECT_FALSE(ops().SmartErase(&doc().m_Channel));
    EXPECT_EQ(messages, std::vector<std::wstring>({L"smarterasefaild"}));
    EXPECT_EQ(history().GetStepCount(), steps);
    EXPECT_EQ(SelectionBox(), wxRect(5, 5, 4, 4));
}

TEST_F(SelectionErase, DeletingFromAnUpperLayerTakesAlphaInProportionToTheSelection)
{
    ASSERT_TRUE(OpenErase(40, 30, 1));
    COVLayer& layer = *doc().m_rgpLayers[1];
    layer.m_x = 3;
    layer.m_y = 2;
    Paint(1, CPixel16{100, 200, 300, 0xFFFF});
    // Fully selected document (4, 4) .. (7, 5), a fifth selected (8, 4),
    // beyond the layer's right edge at document 13 and further.
    Select(wxRect(4, 4, 4, 2));
    doc().m_Channel.GetRow(4)[8] = 51;
    // The layer covers document columns 3 to 12, so only column 12 meets it, as the layer's column
    // 9. Columns 13 to 15 lie outside and must be skipped.
    for (int x = 12; x < 16; ++x)
        doc().m_Channel.GetRow(4)[x] = 255;
    const int steps = history().GetStepCount();
    const std::vector<uint16_t> background = Samples(0);

    ViewCommand(16009);

    struct CASE {
        int x, y;  // layer pixel
        uint16_t alpha;
    } const cases[] = {
        {1, 2, 0}, {4, 3, 0},         // document (4, 4) and (7, 5)
        {5, 2, 52428},                // document (8, 4): 65535 x 204 / 255
        {0, 2, 0xFFFF}, {1, 1, 0xFFFF}, {1, 4, 0xFFFF}, {9, 2, 0}, {9, 3, 0xFFFF},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Pixel(1, c.x, c.y).a, c.alpha) << c.x << ", " << c.y;
        EXPECT_EQ(Pixel(1, c.x, c.y).r, 300) << "colour stays";
    }
    EXPECT_EQ(Samples(0), background);
    EXPECT_TRUE(offers.empty()) << "no colour is asked for an upper layer";
    ASSERT_EQ(history().GetStepCount(), steps + 1);
    EXPECT_EQ(LastStep().nType, HIS_LAYER);
    EXPECT_EQ(LastStep().nLayer, 1);
    EXPECT_FALSE(LastStep().bAutomation);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisdelsel"));
    EXPECT_NE(doc().m_Channel.GetBuffer(), nullptr) << "the selection stays";

    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_NEAR(Pixel(1, 1, 2).a, 0xFFFF, 300);
}

TEST_F(SelectionErase, DeletingFromTheBackgroundPaintsThePickedColourAndRemembersIt)
{
    ASSERT_TRUE(OpenErase(20, 10));
    Paint(0, CPixel16{5000, 5000, 5000, 0xFFFF});
    Select(wxRect(2, 2, 3, 1));
    doc().m_Channel.GetRow(2)[5] = 51;
    const int steps = history().GetStepCount();
    const std::vector<uint16_t> before = Samples(0);

    // Cancelled: nothing, no step; the colour offered is the default black.
    picked = CPixel16{1, 2, 3, 0};
    ops().OnDeleteSelected();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].b + offers[0].g + offers[0].r, 0);
    EXPECT_EQ(Samples(0), before);
    EXPECT_EQ(history().GetStepCount(), steps);
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "FillR", -1), -1) << "a cancelled choice is not kept";

    picked = CPixel16{10000, 20000, 40000, 0xFFFF};
    ops().OnDeleteSelected();
    // Full selection: the colour; a fifth: F / 5 + 4 x 5000 / 5.
    EXPECT_EQ(Pixel(0, 2, 2).b, 10000);
    EXPECT_EQ(Pixel(0, 4, 2).r, 40000);
    // A sample of 51 is a fifth of 255: blue 10000 / 5 + 4000 = 6000, green 20000 / 5 + 4000 =
    // 8000, red 40000 / 5 + 4000 = 12000. The background stays opaque, as colour is mixed in and
    // no alpha is taken.
    EXPECT_EQ(Pixel(0, 5, 2).b, 6000);
    EXPECT_EQ(Pixel(0, 5, 2).g, 8000);
    EXPECT_EQ(Pixel(0, 5, 2).r, 12000);
    EXPECT_EQ(Pixel(0, 6, 2).b, 5000);
    EXPECT_EQ(Pixel(0, 2, 3).g, 5000);
    EXPECT_EQ(Pixel(0, 2, 2).a, 0xFFFF);
    ASSERT_EQ(history().GetStepCount(), steps + 1);
    EXPECT_EQ(LastStep().nLayer, 0);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisdelsel"));
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "FillB", -1), 10000);
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "FillG", -1), 20000);
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "FillR", -1), 40000);

    // The next deletion offers the colour used last.
    ops().OnDeleteSelected();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[2].b, 10000);
    EXPECT_EQ(offers[2].r, 40000);
}

TEST_F(SelectionErase, DeletingWithoutASelectionOrLayerDoesNothing)
{
    ASSERT_TRUE(OpenErase(20, 10, 1));
    const int steps = history().GetStepCount();
    ops().OnDeleteSelected();
    Select(wxRect(0, 0, 5, 5));
    // The first call had a layer but no selection, the second has a selection but no current
    // layer. Both must stop before the colour is asked for, which the empty list of offers
    // confirms.
    doc().m_nCurLayer = -1;
    ops().OnDeleteSelected();
    EXPECT_EQ(history().GetStepCount(), steps);
    EXPECT_TRUE(offers.empty());
}
