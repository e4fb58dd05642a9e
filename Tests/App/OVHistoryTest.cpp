// The document history: which step types are recorded, where payloads go,
// undo, redo, branching, restoring any step, the payload of every step type
// and histories whose file or headers are damaged.
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <cstring>
#include <vector>

#include "AppTestSupport.h"
#include "EditWorkspace.h"
#include "FileBytes.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "TempFolder.h"

namespace {

// Grey levels that are multiples of 16 pass the image record unchanged, so
// restored layers can be compared exactly.
constexpr uint16_t kGrey[] = {0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0x8000};

// Writes v to red, green and blue with full alpha. An empty r, the default, means the whole layer.
// Nothing is clipped, so r has to lie inside the bitmap. GetBottom() and GetRight() are inclusive
// in wxWidgets, hence the + 1: wxRect(2, 3, 5, 4) covers rows 3 to 6 and columns 2 to 6, 20
// pixels.
bool FillLayer(COVLayer& layer, uint16_t v, wxRect r = wxRect())
{
    CQuorinImage16& bmp = layer.m_Bmp;
    if (r.IsEmpty())
        r = wxRect(0, 0, int(bmp.m_nWidth), int(bmp.m_nHeight));
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
        for (int x = r.x; x < r.GetRight() + 1; ++x)
            bmp.GetRow(unsigned(y))[x] = {v, v, v, 65535};
    return true;
}

// How many pixels of the layer inside r (the whole layer when empty) have
// the grey level v.
size_t CountGrey(const COVLayer& layer, uint16_t v, wxRect r = wxRect())
{
    const CQuorinImage16& bmp = layer.m_Bmp;
    if (r.IsEmpty())
        r = wxRect(0, 0, int(bmp.m_nWidth), int(bmp.m_nHeight));
    size_t n = 0;
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
        for (int x = r.x; x < r.GetRight() + 1; ++x) {
            const CPixel16 p = bmp.GetRow(unsigned(y))[x];
            // The comparison adds 0 or 1. Alpha has to be 65535 as well, so a pixel of the right
            // grey that came back partly transparent is not counted.
            n += p.r == v && p.g == v && p.b == v && p.a == 65535;
        }
    return n;
}

::testing::AssertionResult LayerIs(const COVDoc& doc, size_t index, uint16_t v)
{
    // A missing layer becomes a readable test failure here; without the check the next line would
    // index past the end of the vector.
    if (index >= doc.m_rgpLayers.size())
        return ::testing::AssertionFailure() << "no layer " << index;
    const COVLayer& layer = *doc.m_rgpLayers[index];
    // One pixel of another value is enough to fail, which is how the tests notice both a step that
    // was not applied and one that was applied too often.
    if (CountGrey(layer, v) != layer.m_Bmp.m_nTotalPixel)
        return ::testing::AssertionFailure() << "layer " << index << " is not all " << v;
    return ::testing::AssertionSuccess();
}

// Builds the 16-byte parameter record of a rectangle step: x, y, w and h as 32-bit integers, low
// byte first. The cast to unsigned keeps negative values as two's complement, so -7 becomes F9 FF
// FF FF and 300 becomes 2C 01 00 00.
std::vector<unsigned char> RectRecord(int x, int y, int w, int h)
{
    std::vector<unsigned char> r(16);
    const int32_t v[4] = {x, y, w, h};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            r[size_t(4 * i + b)] = uint8_t(uint32_t(v[i]) >> (8 * b));
    return r;
}

// A stub workspace that counts the OnEditPageChanged calls a history makes and answers everything
// else with false, null or nothing.
class CountingWorkspace : public IEditWorkspace {
public:
    bool DevelopFile(const wxString&) override { return false; }
    bool DevelopDocument(const wxString&, const COVDoc&) override { return false; }
    bool LoadProject(const wxString&) override { return false; }
    void CheckCrushFlags() override {}
    bool OnClosePage(CSTabPage*) override { return false; }
    void OnEditPageChanged() override { ++changes; }
    const CQuorinImage8* GetPagePreview(CSTabPage*) override { return nullptr; }
    IEditedDocument* GetCurEditingDoc() override { return nullptr; }
    COVHistory* GetCurHistory() override { return nullptr; }
    void RemoveCrashRecord() override {}
    int changes = 0;
};

// Shared fixture. The temporary folder is opened once for the suite, while each test builds its
// own document and history and removes the history file at its end.
class OVHistoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SuiteTempFiles::Open()); }
    static void TearDownTestSuite() { SuiteTempFiles::Close(); }

    // A document of `layers` layers of w x h, layer i all kGrey[i].
    ::testing::AssertionResult MakeDoc(COVDoc& doc, int layers, int w = 40, int h = 30)
    {
        // Each layer gets its own grey so that a mixed-up layer order shows in the pixels. kGrey
        // has eight entries, so layers may be at most 8.
        for (int i = 0; i < layers; ++i) {
            CQuorinImage16 image;
            if (!image.Create(unsigned(w), unsigned(h)))
                return ::testing::AssertionFailure() << "no memory";
            for (uint32_t p = 0; p < image.m_nTotalPixel; ++p)
                image.GetBuffer()[p] = {kGrey[i], kGrey[i], kGrey[i], 65535};
            // With -1 the layer goes behind the existing ones, which keeps index i and kGrey[i]
            // together. The tests rely on that order.
            if (!doc.AddImageLayer(&image, L"layer", -1))
                return ::testing::AssertionFailure() << "layer " << i << " not added";
        }
        return ::testing::AssertionSuccess();
    }

    // Paints the whole current layer and records a layer step.
    ::testing::AssertionResult PaintAndRecord(COVDoc& doc, COVHistory& history, int layer, uint16_t v,
                                              int type = HIS_LAYER)
    {
        // The pixels change before Backup is called, so a step holds the state after the edit and
        // restoring step n shows the result of edit n.
        FillLayer(*doc.m_rgpLayers[size_t(layer)], v);
        if (!history.Backup(type, layer, L"paint", false, 0, nullptr, 0))
            return ::testing::AssertionFailure() << history.GetLastError();
        return ::testing::AssertionSuccess();
    }

};


// A history needs a whole document to replay from, so whatever type is asked for, step 0 is stored
// as HIS_DOCUMENT.
TEST_F(OVHistoryTest, FirstStepOfAnyTypeIsTheWholeDocumentAtTheStart)
{
    const auto rect = RectRecord(0, 0, 4, 4);
    const int types[] = {HIS_LAYER, HIS_RECT, HIS_PROPERTIES, HIS_DOCUMENT};
    int checked = 0;
    for (int type : types) {
        COVDoc doc;
        ASSERT_TRUE(MakeDoc(doc, 2));
        COVHistory history;
        ASSERT_TRUE(history.Create(&doc));
        EXPECT_NE(wxString(history.GetFilePath()).AfterLast('/').Find("his"), wxNOT_FOUND);
        // Layer -1 names no particular layer; the header then reports the current one, here index
        // 1, the layer added last. The rectangle is passed with length 0, as a rectangle step
        // expects.
        ASSERT_TRUE(history.Backup(type, -1, L"open", false, 0, rect.data(), 0)) << history.GetLastError();
        ASSERT_EQ(history.GetStepCount(), 1);
        const HIS_HEAD& h = history.GetStep(0);
        EXPECT_EQ(h.nType, HIS_DOCUMENT) << type;
        EXPECT_EQ(h.nOffset, 0u);
        // Offset 0 together with a size equal to the file's length shows that the payload is all
        // the file holds: there is no file header in front of it.
        EXPECT_EQ(h.nSize, FileBytes(history.GetFilePath()).size());
        EXPECT_EQ(h.nLayerID, -1);
        EXPECT_EQ(h.nLayer, 1) << "the current layer";
        EXPECT_EQ(history.GetCurStep(), 0);
        history.RemoveFile();
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(OVHistoryTest, LayerStepsBecomeWholeDocumentStepsInOneLayerDocumentsAndPastThreeAreas)
{
    {
        COVDoc doc;
        ASSERT_TRUE(MakeDoc(doc, 1));
        COVHistory history;
        ASSERT_TRUE(history.Create(&doc));
        // This is step 0 and would be a whole document anyway. The next one, step 1, is the real
        // check: with a single layer, a layer step would save nothing.
        ASSERT_TRUE(PaintAndRecord(doc, history, 0, kGrey[1]));
        ASSERT_TRUE(PaintAndRecord(doc, history, 0, kGrey[2]));
        EXPECT_EQ(history.GetStep(1).nType, HIS_DOCUMENT);
        history.RemoveFile();
    }
    // Two layers of the document's size: each full-layer step adds one
    // area; after four the area is 4.0 > 3.0, so the fifth is whole.
    COVDoc doc;
    // Both layers are 40 x 30 like the document, so a full-layer step counts 1200 / 1200 = 1.0
    // towards the changed area.
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    const uint8_t want[] = {HIS_LAYER, HIS_LAYER, HIS_LAYER, HIS_LAYER, HIS_DOCUMENT, HIS_LAYER};
    const double area[] = {1, 2, 3, 4, 0, 1};
    // The limit is strict and is tested before the new step is added. The fourth step finds 3.0,
    // which is not above 3.0, and stays a layer step; the fifth finds 4.0, becomes a whole
    // document and resets the area to 0; the sixth starts again at 1.0.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(PaintAndRecord(doc, history, i % 2, kGrey[i + 2]));
        EXPECT_EQ(history.GetStep(i + 1).nType, want[i]) << i;
        EXPECT_DOUBLE_EQ(history.GetChangedArea(), area[i]) << i;
    }
    // A layer step names its layer by id and position.
    EXPECT_EQ(history.GetStep(6).nLayerID, doc.m_rgpLayers[1]->m_nLayerID);
    EXPECT_EQ(history.GetStep(6).nLayer, 1);
    history.RemoveFile();
}

// Undo replays from the nearest whole-document step; redo applies only the
// steps after the current one; restoring the current step skips or rebuilds.
TEST_F(OVHistoryTest, UndoRedoAndRestoringTheCurrentStep)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    // After these three calls the layers read (kGrey[0], kGrey[1]) at step 0, (0, 4) at step 1,
    // (0, 5) at step 2 and (6, 5) at step 3, giving the indexes into kGrey.
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[4]));   // 1
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[5]));   // 2
    ASSERT_TRUE(PaintAndRecord(doc, history, 0, kGrey[6]));   // 3

    // An unrecorded change of layer 0 disappears with any undo...
    FillLayer(*doc.m_rgpLayers[0], kGrey[7]);
    // Cleared first, so that the flag found set below can only come from Restore.
    doc.m_bModified = false;
    // Going from 3 back to 1 replays step 0 and then step 1. Step 0 rewrites both layers, which is
    // why the stray paint on layer 0 is gone.
    ASSERT_TRUE(history.Restore(1, true)) << history.GetLastError();
    EXPECT_TRUE(doc.m_bModified);
    EXPECT_EQ(history.GetCurStep(), 1);
    EXPECT_TRUE(LayerIs(doc, 0, kGrey[0]));
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[4]));
    // ...but survives a redo, which applies only the next step.
    FillLayer(*doc.m_rgpLayers[0], kGrey[7]);
    ASSERT_TRUE(history.Restore(2, true));
    EXPECT_TRUE(LayerIs(doc, 0, kGrey[7])) << "redo replayed more than the next step";
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[5]));

    // The current step: skipped, or rebuilt from the whole-document step.
    ASSERT_TRUE(history.Restore(2, true));
    EXPECT_TRUE(LayerIs(doc, 0, kGrey[7]));
    ASSERT_TRUE(history.RestoreTop());
    EXPECT_TRUE(LayerIs(doc, 0, kGrey[0]));
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[5]));

    ASSERT_TRUE(history.Restore(3, true));
    EXPECT_TRUE(LayerIs(doc, 0, kGrey[6]));
    ASSERT_TRUE(history.Restore(0, true));
    EXPECT_TRUE(LayerIs(doc, 0, kGrey[0]));
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[1]));
    // Layer ids came back with the whole document, so the layer steps
    // after it still find their layers.
    ASSERT_TRUE(history.Restore(2, true)) << history.GetLastError();
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[5]));

    // Four steps exist, so 0 to 3 are valid; the index just past the end and a negative one are
    // both refused.
    EXPECT_FALSE(history.Restore(4, true));
    EXPECT_FALSE(history.Restore(-1, true));
    history.RemoveFile();
}

// Steps 0 to 5 with 5 current; two undos and a new step leave steps 0 to
// 4, the new one at 4. Its payload goes past the dropped ones, so that the
// redo steps would still have been readable had the write failed.
TEST_F(OVHistoryTest, ARecordAfterUndoDropsTheRedoStepsOnlyWhenItIsWritten)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    const auto rect = RectRecord(2, 3, 5, 4);
    for (int i = 1; i <= 5; ++i) {
        // Each step paints the same 5 x 4 rectangle in another grey, so the colour found there
        // tells which step was applied last.
        FillLayer(*doc.m_rgpLayers[1], kGrey[i], wxRect(2, 3, 5, 4));
        ASSERT_TRUE(history.Backup(HIS_RECT, 1, L"brush", false, 7, rect.data(), 0));
    }
    // Where the payload of step 5 ends in the file. The sum is taken in 64 bits so that adding
    // offset and size cannot wrap.
    const uint64_t end5 = uint64_t(history.GetStep(5).nOffset) + history.GetStep(5).nSize;
    ASSERT_TRUE(history.Restore(3, true));

    // A document the stream cannot hold (256 layers) is not recorded: the
    // redo steps stay and still work.
    CQuorinImage16 tiny;
    ASSERT_TRUE(tiny.Create(1, 1));
    while (doc.m_rgpLayers.size() < 256)
        ASSERT_TRUE(doc.AddImageLayer(&tiny, L"x", -1));
    // Steps 4 and 5 are redo steps at this point. A failed Backup has to leave the step list, the
    // current step and the file contents they need as they were.
    EXPECT_FALSE(history.Backup(HIS_DOCUMENT, 0, L"too many", false, 0, nullptr, 0));
    EXPECT_FALSE(history.GetLastError().empty());
    EXPECT_EQ(history.GetStepCount(), 6);
    EXPECT_EQ(history.GetCurStep(), 3);
    // Deletes from the end, so the two layers the recorded steps refer to keep their positions and
    // ids. Step 5 can then be reached by applying only steps 4 and 5.
    while (doc.m_rgpLayers.size() > 2)
        doc.DeleteLayer(int(doc.m_rgpLayers.size()) - 1);
    ASSERT_TRUE(history.Restore(5, true)) << history.GetLastError();
    EXPECT_EQ(CountGrey(*doc.m_rgpLayers[1], kGrey[5], wxRect(2, 3, 5, 4)), 20u);

    ASSERT_TRUE(history.Restore(3, true));
    FillLayer(*doc.m_rgpLayers[1], kGrey[7], wxRect(2, 3, 5, 4));
    // Recorded while step 3 is current: old steps 4 and 5 go, the new one takes index 4, and the
    // count becomes 5.
    ASSERT_TRUE(history.Backup(HIS_RECT, 1, L"brush", false, 7, rect.data(), 0));
    EXPECT_EQ(history.GetStepCount(), 5);
    EXPECT_EQ(history.GetCurStep(), 4);
    // The payload starts where old step 5 ended, not where old step 4 began, so the dropped
    // payloads were not overwritten.
    EXPECT_EQ(history.GetStep(4).nOffset, end5);
    EXPECT_EQ(history.GetStep(4).nStepID, 7) << "a rectangle step keeps its step id";
    EXPECT_EQ(history.GetStep(4).bAutomation, 0);
    // Leaves step 4 and comes back, so that the pixels checked below have been read from the file
    // and are not just the ones painted above.
    ASSERT_TRUE(history.Restore(2, true));
    ASSERT_TRUE(history.Restore(4, true));
    EXPECT_EQ(CountGrey(*doc.m_rgpLayers[1], kGrey[7], wxRect(2, 3, 5, 4)), 20u);
    history.RemoveFile();
}

TEST_F(OVHistoryTest, RectangleStepsRestoreTheirPixelsOnly)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    const wxRect r(10, 5, 7, 6);
    FillLayer(*doc.m_rgpLayers[1], kGrey[4], r);
    const auto forward = RectRecord(10, 5, 7, 6);
    ASSERT_TRUE(history.Backup(HIS_RECT, 1, L"brush", false, 0, forward.data(), 0));
    FillLayer(*doc.m_rgpLayers[1], kGrey[5], r);
    // The same rectangle given from its far corner.
    const auto backward = RectRecord(17, 11, -7, -6);
    ASSERT_TRUE(history.Backup(HIS_RECT, 1, L"brush", false, 0, backward.data(), 0));
    // Each rectangle covers 7 x 6 = 42 of the document's 1200 pixels, so two of them add up to 84
    // / 1200 = 0.07. A negative area from the backward record would have cancelled the first one
    // out.
    EXPECT_DOUBLE_EQ(history.GetChangedArea(), 2 * 42.0 / 1200.0);

    ASSERT_TRUE(history.Restore(1, true));
    const COVLayer& layer = *doc.m_rgpLayers[1];
    // The 42 pixels inside come from step 1 and the 1158 outside from the whole document of step
    // 0.
    EXPECT_EQ(CountGrey(layer, kGrey[4], r), 42u);
    EXPECT_EQ(CountGrey(layer, kGrey[1]), 1200u - 42u);
    ASSERT_TRUE(history.Restore(2, true));
    EXPECT_EQ(CountGrey(layer, kGrey[5], r), 42u);

    // Rectangles that leave the layer are refused, and nothing is recorded.
    const std::vector<unsigned char> outside[] = {RectRecord(-1, 0, 4, 4), RectRecord(38, 0, 3, 4),
                                                  RectRecord(0, 27, 4, 4), RectRecord(2147483647, 0, 2, 2)};
    for (const auto& bad : outside)
        EXPECT_FALSE(history.Backup(HIS_RECT, 1, L"brush", false, 0, bad.data(), 0));
    // A rectangle step is never automatable and needs its rectangle.
    EXPECT_FALSE(history.Backup(HIS_RECT, 1, L"brush", true, 3, forward.data(), 16));
    EXPECT_FALSE(history.Backup(HIS_RECT, 1, L"brush", false, 0, nullptr, 0));
    // Steps 0, 1 and 2 are still the only ones after six refused calls.
    EXPECT_EQ(history.GetStepCount(), 3);
    history.RemoveFile();
}

TEST_F(OVHistoryTest, PropertiesStepPayloadAndRestoreByPosition)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    // This reference holds only until the first Restore that replays a whole document, because
    // that replaces the layer objects. After it the layer has to be fetched again.
    COVLayer& top = *doc.m_rgpLayers[1];
    // A negative position and one above 255 show that sign and high byte both survive the two-byte
    // fields.
    top.m_x = -3;
    top.m_y = 300;
    top.m_nOpacity = 128;
    top.m_nBlendMode = 5;
    top.m_bVisible = 0;
    std::wcscpy(top.m_szName, L"Sky");
    doc.SetCurLayer(0);
    ASSERT_TRUE(history.Backup(HIS_PROPERTIES, -1, L"props", false, 0, nullptr, 0));
    const HIS_HEAD& h = history.GetStep(1);
    ASSERT_EQ(h.nType, HIS_PROPERTIES);
    EXPECT_EQ(h.nLayerID, -1);
    // The payload is a 4-byte head, two 16-bit values, followed by one 144-byte record per layer:
    // 4 + 288 = 292 bytes.
    ASSERT_EQ(h.nSize, 4u + 2 * 144u);

    // The top layer's record, byte by byte.
    const std::vector<uint8_t> file = FileBytes(history.GetFilePath());
    const uint8_t* p = file.data() + h.nOffset;
    EXPECT_EQ(p[0] | p[1] << 8, 2) << "layer count";
    EXPECT_EQ(p[2] | p[3] << 8, 0) << "current layer";
    // Skips the head and the record of layer 0.
    const uint8_t* rec = p + 4 + 144;
    std::vector<uint8_t> want(144, 0);
    // Bytes 2 and 3 hold x (-3 is FD FF), bytes 4 and 5 hold y (300 is 2C 01). The name starts at
    // byte 8 with four bytes a character, and bytes 136 to 138 hold opacity, blend mode and
    // visibility. The last four bytes are the layer id, low byte first. Bytes not set here must be
    // zero in the file too.
    const uint8_t head[] = {0x01, 0x8E, 0xFD, 0xFF, 0x2C, 0x01, 0, 0, 'S', 0, 0, 0, 'k', 0, 0, 0, 'y'};
    std::copy(std::begin(head), std::end(head), want.begin());
    want[136] = 128;
    want[137] = 5;
    want[138] = 0;
    want[139] = 1;
    const uint32_t id = uint32_t(top.m_nLayerID);
    for (int b = 0; b < 4; ++b)
        want[size_t(140 + b)] = uint8_t(id >> (8 * b));
    EXPECT_EQ(std::vector<uint8_t>(rec, rec + 144), want);

    // Changes the values and the current layer and records them as step 2, so the values of step 1
    // checked below can come only from its payload.
    top.m_x = 9;
    top.m_nOpacity = 7;
    std::wcscpy(top.m_szName, L"changed");
    doc.SetCurLayer(1);
    ASSERT_TRUE(history.Backup(HIS_PROPERTIES, -1, L"props", false, 0, nullptr, 0));
    ASSERT_TRUE(history.Restore(1, true)) << history.GetLastError();
    // The undo replayed the whole-document step: the layers are new objects.
    const COVLayer& restored = *doc.m_rgpLayers[1];
    EXPECT_EQ(restored.m_x, -3);
    EXPECT_EQ(restored.m_y, 300);
    EXPECT_EQ(restored.m_nOpacity, 128);
    EXPECT_EQ(restored.m_bVisible, 0);
    EXPECT_STREQ(restored.m_szName, L"Sky");
    EXPECT_EQ(doc.m_nCurLayer, 0);

    // Replayed on a document with another layer count it fails, and the
    // document is put back to the step that was current.
    CQuorinImage16 tiny;
    ASSERT_TRUE(tiny.Create(2, 2));
    ASSERT_TRUE(history.Restore(2, true));
    ASSERT_TRUE(doc.AddImageLayer(&tiny, L"extra", -1));
    // RestoreStep applies one step to the document as it stands. The record describes two layers
    // and the document now has three, so there is no way to match them by position; the extra
    // layer is still there afterwards.
    EXPECT_FALSE(history.RestoreStep(1));
    EXPECT_EQ(doc.m_rgpLayers.size(), 3u);
    history.RemoveFile();
}

TEST_F(OVHistoryTest, CaptionsAndParameterRecords)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"0123456789012345678901234567890123456789", false, 0, nullptr, 0));
    // Of the 40 characters given, 31 are kept, and the caption is still properly terminated.
    EXPECT_STREQ(history.GetStep(0).szCaption, L"0123456789012345678901234567890");

    struct Case {
        int length;
        bool outside;
    };
    // Records up to 1024 bytes are kept inside the header and longer ones outside it, so 1024 and
    // 1025 test both sides of the limit.
    const Case cases[] = {{0, false}, {28, false}, {1024, false}, {1025, true}, {5000, true}};
    for (const Case& c : cases) {
        // One byte more than needed, so that data() points at a real byte even for length 0.
        std::vector<unsigned char> record(size_t(c.length) + 1);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = uint8_t(i * 7 + 1);
        // Each of these steps covers a full layer, so by the last case the changed area is 4.0 and
        // the step is stored as a whole document. Its parameters must be kept all the same.
        ASSERT_TRUE(history.Backup(HIS_LAYER, 1, L"filter", true, 22, record.data(), c.length)) << c.length;
        const int last = history.GetStepCount() - 1;
        const HIS_HEAD& h = history.GetStep(last);
        EXPECT_EQ(h.bAutomation, 1);
        EXPECT_EQ(h.nStepID, 22);
        EXPECT_EQ(h.nParamLen, c.length);
        const unsigned char* param = history.GetStepParam(last);
        if (c.length == 0) {
            EXPECT_EQ(param, nullptr);
            continue;
        }
        ASSERT_NE(param, nullptr);
        // Code that needs the record has to go through GetStepParam: for a long record h.Param is
        // not where the bytes are, and nOutsideParam in the returned header stays 0.
        EXPECT_EQ(param == h.Param, !c.outside) << c.length;
        EXPECT_EQ(std::memcmp(param, record.data(), size_t(c.length)), 0) << c.length;
        EXPECT_EQ(h.nOutsideParam, 0u);
    }
    // Not automatable: no step id, no record.
    const unsigned char record[4] = {1, 2, 3, 4};
    // Step id 22 and a record are passed but dropped because the step is not automatable. A
    // rectangle step differs here: it keeps its step id.
    ASSERT_TRUE(history.Backup(HIS_LAYER, 1, L"plain", false, 22, record, 4));
    const HIS_HEAD& h = history.GetStep(history.GetStepCount() - 1);
    EXPECT_EQ(h.nStepID, 0);
    EXPECT_EQ(h.nParamLen, 0);
    EXPECT_EQ(history.GetStepParam(history.GetStepCount() - 1), nullptr);
    // Refused in turn: a length without data, a negative length, an unknown step type, and layer 5
    // in a document of two.
    EXPECT_FALSE(history.Backup(HIS_LAYER, 1, L"bad", true, 22, nullptr, 8));
    EXPECT_FALSE(history.Backup(HIS_LAYER, 1, L"bad", true, 22, record, -1));
    EXPECT_FALSE(history.Backup(77, 1, L"bad", false, 0, nullptr, 0));
    EXPECT_FALSE(history.Backup(HIS_LAYER, 5, L"no layer", false, 0, nullptr, 0));
    history.RemoveFile();
}

TEST_F(OVHistoryTest, ARestoreThatChangesTheSizeDropsTheSelection)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[3]));
    // Stands in for a selection of the document's size, 40 x 30.
    ASSERT_TRUE(doc.m_Channel.Create(40, 30));
    ASSERT_TRUE(history.Restore(0, true));
    EXPECT_NE(doc.m_Channel.GetBuffer(), nullptr) << "same size keeps the selection";

    doc.Free();
    ASSERT_TRUE(MakeDoc(doc, 1, 20, 10));
    // Step 0 is current after the restore, so this record replaces the layer step at index 1 and
    // the count stays at 2.
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"crop", false, 0, nullptr, 0));
    ASSERT_EQ(history.GetStepCount(), 2) << "the layer step was dropped";
    ASSERT_TRUE(doc.m_Channel.Create(20, 10));
    // The canvas goes from 20 x 10 back to 40 x 30. A selection mask of 20 x 10 would no longer
    // match the pixels, so its buffer is released.
    ASSERT_TRUE(history.Restore(0, true));
    EXPECT_EQ(doc.m_sizeCavas, wxSize(40, 30));
    EXPECT_EQ(doc.m_Channel.GetBuffer(), nullptr);
    history.RemoveFile();
}

TEST_F(OVHistoryTest, OnlyLaterStepsRewriteTheRecoveryRecord)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    CountingWorkspace workspace;
    history.SetWorkspace(&workspace);
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    // The first step, recorded as the photo is opened, sends no notification. The two after it
    // send one each, and a refused step sends none.
    EXPECT_EQ(workspace.changes, 0);
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[3]));
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[4]));
    EXPECT_EQ(workspace.changes, 2);
    EXPECT_FALSE(history.Backup(HIS_LAYER, 9, L"no layer", false, 0, nullptr, 0));
    EXPECT_EQ(workspace.changes, 2);
    history.RemoveFile();
}

// The steps of one history, read back by another into a fresh document,
// as the crash recovery does.
TEST_F(OVHistoryTest, TheLastStepIsRebuiltFromTheStepsAndTheFile)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 3));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[5]));
    FillLayer(*doc.m_rgpLayers[2], kGrey[6], wxRect(1, 1, 3, 3));
    const auto rect = RectRecord(1, 1, 3, 3);
    ASSERT_TRUE(history.Backup(HIS_RECT, 2, L"brush", false, 0, rect.data(), 0));
    doc.m_rgpLayers[0]->m_nOpacity = 99;
    ASSERT_TRUE(history.Backup(HIS_PROPERTIES, -1, L"props", false, 0, nullptr, 0));
    // 2000 bytes is over the 1024 that fit in a header, so this record is not carried along when
    // the headers are copied.
    std::vector<unsigned char> longRecord(2000, 5);
    ASSERT_TRUE(history.Backup(HIS_LAYER, 0, L"filter", true, 22, longRecord.data(), 2000));
    // The copied headers and the file's path are all the second history gets.
    std::vector<HIS_HEAD> steps;
    for (int i = 0; i < history.GetStepCount(); ++i)
        steps.push_back(history.GetStep(i));

    COVHistory recovered;
    ASSERT_TRUE(recovered.LoadSteps(history.GetFilePath(), steps)) << recovered.GetLastError();
    // Without its record the step could not be run again on another photo, so it is loaded as not
    // automatable. Its pixels are in the file and can still be restored.
    EXPECT_EQ(recovered.GetStep(4).bAutomation, 0) << "the long record stayed with the old process";
    COVDoc rebuilt;
    // Replays step 0 and then 1 to 4 into an empty document. Each layer checks a different step:
    // layer 1 the layer step, layer 2 the 3 x 3 rectangle, and layer 0 the opacity from the
    // properties step.
    ASSERT_TRUE(recovered.RetoreLastToDoc(&rebuilt)) << recovered.GetLastError();
    EXPECT_EQ(recovered.GetCurStep(), 4);
    ASSERT_EQ(rebuilt.m_rgpLayers.size(), 3u);
    EXPECT_TRUE(LayerIs(rebuilt, 0, kGrey[0]));
    EXPECT_TRUE(LayerIs(rebuilt, 1, kGrey[5]));
    EXPECT_EQ(CountGrey(*rebuilt.m_rgpLayers[2], kGrey[6], wxRect(1, 1, 3, 3)), 9u);
    EXPECT_EQ(CountGrey(*rebuilt.m_rgpLayers[2], kGrey[2]), 1200u - 9u);
    EXPECT_EQ(rebuilt.m_rgpLayers[0]->m_nOpacity, 99);
    EXPECT_EQ(rebuilt.m_sizeCavas, wxSize(40, 30));
    history.RemoveFile();
}

// Headers and files from outside: every damage is refused or fails the
// restore, and a failed restore puts the document back where it was.
TEST_F(OVHistoryTest, DamagedHistories)
{
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    ASSERT_TRUE(history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0));
    ASSERT_TRUE(PaintAndRecord(doc, history, 1, kGrey[3]));
    FillLayer(*doc.m_rgpLayers[1], kGrey[4], wxRect(0, 0, 4, 4));
    const auto rect = RectRecord(0, 0, 4, 4);
    ASSERT_TRUE(history.Backup(HIS_RECT, 1, L"brush", false, 0, rect.data(), 0));
    std::vector<HIS_HEAD> good;
    for (int i = 0; i < history.GetStepCount(); ++i)
        good.push_back(history.GetStep(i));
    const wxString path = history.GetFilePath();
    // An intact copy of the file, from which the damaged versions below are made.
    const std::vector<uint8_t> bytes = FileBytes(path);

    // Headers that LoadSteps refuses.
    struct HeadCase {
        const char* what;
        void (*damage)(std::vector<HIS_HEAD>&);
    };
    // LoadSteps can find these from the headers and the file's length alone. In the wrap case
    // offset + 0xFFFFFFFF equals offset - 1 in 32 bits, which would seem to lie inside the file,
    // so the sum has to be checked in a wider type.
    const HeadCase refused[] = {
        {"payload past the end", [](std::vector<HIS_HEAD>& s) { s[2].nOffset += 1000000; }},
        {"offset and size wrap 32 bits", [](std::vector<HIS_HEAD>& s) { s[2].nSize = 0xFFFFFFFFu; }},
        {"unknown type", [](std::vector<HIS_HEAD>& s) { s[1].nType = 7; }},
        {"empty payload", [](std::vector<HIS_HEAD>& s) { s[1].nSize = 0; }},
        {"negative record length", [](std::vector<HIS_HEAD>& s) { s[1].nParamLen = -5; }},
        {"no whole document first", [](std::vector<HIS_HEAD>& s) { s[0].nType = HIS_LAYER; }},
        {"no steps", [](std::vector<HIS_HEAD>& s) { s.clear(); }},
    };
    int refusedCount = 0;
    for (const HeadCase& c : refused) {
        // Every case starts from a fresh copy, so a refusal is due to that case's damage alone.
        std::vector<HIS_HEAD> steps = good;
        c.damage(steps);
        COVHistory h;
        EXPECT_FALSE(h.LoadSteps(path, steps)) << c.what;
        ++refusedCount;
    }
    EXPECT_EQ(refusedCount, 7);

    // Headers that load but whose steps cannot be replayed.
    const HeadCase unreplayable[] = {
        {"rectangle outside the layer", [](std::vector<HIS_HEAD>& s) { s[2].Param[0] = 200; }},
        {"rectangle of another size than stored", [](std::vector<HIS_HEAD>& s) { s[2].Param[8] = 3; }},
        {"unknown layer", [](std::vector<HIS_HEAD>& s) { s[1].nLayerID = 999999; }},
        {"payload cut short", [](std::vector<HIS_HEAD>& s) { s[1].nSize = 40; }},
        {"payload of another step", [](std::vector<HIS_HEAD>& s) { s[2].nOffset = s[1].nOffset; }},
    };
    int failedCount = 0;
    for (const HeadCase& c : unreplayable) {
        std::vector<HIS_HEAD> steps = good;
        c.damage(steps);
        COVHistory h;
        ASSERT_TRUE(h.LoadSteps(path, steps)) << c.what << ": " << h.GetLastError();
        COVDoc rebuilt;
        EXPECT_FALSE(h.RetoreLastToDoc(&rebuilt)) << c.what;
        EXPECT_FALSE(h.GetLastError().empty()) << c.what;
        ++failedCount;
    }
    EXPECT_EQ(failedCount, 5);

    // A file damaged under a running history: the restore fails, says so,
    // and the document is back at the step that was current.
    std::vector<uint8_t> damaged = bytes;
    // The flipped byte lies in the payload of step 1. Step 0 is untouched and stays restorable,
    // but every replay that passes through step 1 fails.
    damaged[good[1].nOffset + 1] ^= 0xFF;  // the layer record's tag
    ASSERT_TRUE(WriteBytes(path, damaged));
    ASSERT_TRUE(history.Restore(0, true)) << "the whole-document step is intact";
    EXPECT_FALSE(history.Restore(2, true));
    // The message counts steps from one, so its step 1 is index 0, the value GetCurStep returns
    // below.
    EXPECT_NE(history.GetLastError().Find("back at step 1"), wxNOT_FOUND) << history.GetLastError();
    EXPECT_EQ(history.GetCurStep(), 0);
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[1]));

    // Cut after the first step: nothing later can be read back.
    ASSERT_TRUE(WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + good[0].nSize)));
    EXPECT_FALSE(history.Restore(1, true));
    EXPECT_EQ(history.GetCurStep(), 0);
    EXPECT_TRUE(LayerIs(doc, 1, kGrey[1]));
    history.RemoveFile();
    EXPECT_FALSE(wxFileExists(path));
}

} // namespace
