/*
 * Checks that CImageSize resizes a whole document in step and leaves it untouched when a run is
 * aborted or refused. MakeDocument builds the same layered document each time, and RunOnDocument
 * hands it over through the parameter record, so the change happens in place. The results are
 * compared with a separate resize of each part, or with a byte stream of the document taken before
 * the run. Progress and aborts go through the thread object that the fixture's helpers supply.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ImageSize.h"
#include "OVDoc.h"
#include "RecordTestFile.h"
#include "ResizeFixture.h"

namespace {

// Every sample of the plane set from its position, so that a resampled
// plane shows where it was read.
void FillChannel(CChannel8& channel, unsigned w, unsigned h, unsigned seed)
{
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(channel.Create(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            channel.GetRow(y)[x] = uint8_t(x * 13 + y * 7 + seed);
}

// A 40 x 30 document: the background, a floating layer of 17 x 11 at (5, 7)
// with a mask of its size, a selection channel and a saved selection of
// 9 x 6 at (3, 4).
void MakeDocument(COVDoc& doc)
{
    CQuorinImage16 image;
    FillRandom(image, 40, 30, 21);
    ASSERT_TRUE(doc.AddImageLayer(&image, L"Background", -1));
    FillRandom(image, 17, 11, 22);
    ASSERT_TRUE(doc.AddImageLayer(&image, L"Floating", -1));
    COVLayer& layer = *doc.m_rgpLayers[1];
    layer.m_x = 5;
    layer.m_y = 7;
    layer.m_nOpacity = 140;
    FillChannel(layer.m_Mask, 17, 11, 3);
    FillChannel(doc.m_Channel, 40, 30, 90);
    wxSharedPtr<SEL_MASK> saved(new SEL_MASK);
    FillChannel(saved->mask, 9, 6, 200);
    saved->x = 3;
    saved->y = 4;
    // The canvas on which the selection was saved. Resizing scales the mask and its position but
    // is expected to leave these two numbers alone.
    saved->nCanvasWidth = 40;
    saved->nCanvasHeight = 30;
    doc.m_rgpSelMasks.push_back(saved);
    // Cleared last, so that a set flag later on can only come from the resize.
    doc.m_bModified = false;
}

// The document stream with its saved selections.
std::vector<uint8_t> StreamBytes(COVDoc& doc)
{
    RecordTestFile file;
    // An exception, because ASSERT cannot be used in a function that returns a value.
    if (!doc.Serialize(&file.Write(), false, true))
        throw std::runtime_error("the document stream could not be written");
    return file.Bytes();
}

bool SameChannel(const CChannel8& a, const CChannel8& b)
{
    // The sizes are compared first, so that one byte count holds for both buffers. A missing
    // buffer counts as different, even if both are missing.
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight && a.GetBuffer() && b.GetBuffer() &&
           std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

bool RunOnDocument(CImageSize& sizer, IMAGESIZE_PARAM& param, COVDoc& doc)
{
    // The work comes from pDoc, so the source and destination pictures stay null. The sizer keeps
    // just the address of param, which must live until the run ends.
    param.pDoc = &doc;
    sizer.m_pSrcImage = nullptr;
    sizer.m_pDstImage = nullptr;
    sizer.m_pParam = &param;
    return sizer.DoAlgorithm();
}

// Receives the progress of a run and asks for an abort once it reaches a
// given percentage.
class AbortingReceiver : public IMessageReceiver {
public:
    AbortingReceiver(CAlgorithmThread& thread, int at) : m_thread(thread), m_nAt(at) {}
    void PostMessage(unsigned code, unsigned long long wparam, long long) override
    {
        // Progress comes in steps, so the first report may lie well above the wanted value: with a
        // limit of 1 the nearest-pixel run first reports 8. The flag keeps later reports from
        // asking again.
        if (code == SMES_ALGORITHM && int(wparam) >= m_nAt && !m_bAborted) {
            m_bAborted = true;
            m_nAbortedAt = int(wparam);
            m_thread.Abort();
        }
    }
    bool m_bAborted = false;
    int m_nAbortedAt = -1;

private:
    CAlgorithmThread& m_thread;
    const int m_nAt;
};

class ImageSizeDocumentTest : public testing::Test {
protected:
    // Lives as long as one test and also supplies the thread that receives progress and aborts.
    ScopedHelpers m_helpers{2};
};

} // namespace

TEST_F(ImageSizeDocumentTest, EveryPartIsResizedAsItsOwnBitmapWouldBe)
{
    // Sizes and positions worked out by hand: int(v * factor + 0.5).
    struct Case {
        int method, width, height;
        wxSize canvas, layer;
        wxPoint at;
        wxSize saved;
        wxPoint savedAt;
    };
    // A half rounds up: 17 * 1.5 = 25.5 becomes 26, and position 5 * 1.5 = 7.5 becomes 8. Sizes
    // and positions are rounded separately.
    const Case cases[] = {
        // x 1.5: 17 x 11 -> 26 x 17 at (8, 11); 9 x 6 -> 14 x 9 at (5, 6).
        {1, 60, 45, {60, 45}, {26, 17}, {8, 11}, {14, 9}, {5, 6}},
        {2, 60, 45, {60, 45}, {26, 17}, {8, 11}, {14, 9}, {5, 6}},
        // x 0.5: 9 x 6 at (3, 4); 5 x 3 at (2, 2).
        {3, 20, 15, {20, 15}, {9, 6}, {3, 4}, {5, 3}, {2, 2}},
        {4, 20, 15, {20, 15}, {9, 6}, {3, 4}, {5, 3}, {2, 2}},
        // x 2.5, the banded enlargement: 43 x 28 at (13, 18); 23 x 15 at (8, 10).
        {4, 100, 75, {100, 75}, {43, 28}, {13, 18}, {23, 15}, {8, 10}},
        // Twofold whatever the record asks for.
        {5, 33, 33, {80, 60}, {34, 22}, {10, 14}, {18, 12}, {6, 8}},
    };
    for (const Case& c : cases) {
        // Two equal documents, because the run overwrites one of them and the comparison still
        // needs the old pixels.
        COVDoc original, doc;
        MakeDocument(original);
        MakeDocument(doc);
        IMAGESIZE_PARAM param;
        param.nMethod = c.method;
        param.nWidth = c.width;
        param.nHeight = c.height;
        CImageSize sizer;
        ASSERT_TRUE(RunOnDocument(sizer, param, doc)) << "method " << c.method;
        const std::string what = "method " + std::to_string(c.method) + " to " + std::to_string(c.width);

        EXPECT_EQ(doc.m_sizeCavas, c.canvas) << what;
        EXPECT_TRUE(doc.m_bModified) << what;
        CImageSize direct;
        // ResizeImage is called here without DoAlgorithm, so the method is set directly in the
        // sizer's own record.
        direct.m_param.nMethod = c.method;
        CQuorinImage16 expected;
        ASSERT_TRUE(direct.ResizeImage(&original.m_rgpLayers[0]->m_Bmp, &expected, c.canvas.x, c.canvas.y));
        EXPECT_TRUE(SameBytes(doc.m_rgpLayers[0]->m_Bmp, expected)) << what << ": background";

        const COVLayer& layer = *doc.m_rgpLayers[1];
        ASSERT_TRUE(direct.ResizeImage(&original.m_rgpLayers[1]->m_Bmp, &expected, c.layer.x, c.layer.y));
        EXPECT_EQ(expected.m_nWidth, unsigned(c.layer.x)) << what;
        EXPECT_TRUE(SameBytes(layer.m_Bmp, expected)) << what << ": layer";
        EXPECT_EQ(wxPoint(layer.m_x, layer.m_y), c.at) << what;
        EXPECT_EQ(layer.m_nOpacity, 140) << what;

        CChannel8 plane;
        // Masks and selections are expected to go through this one resampler whatever the method,
        // unlike the layer pictures.
        ASSERT_TRUE(ChannelFastResample(&original.m_rgpLayers[1]->m_Mask, &plane, c.layer.x, c.layer.y, 0, 0, -1, -1));
        EXPECT_TRUE(SameChannel(layer.m_Mask, plane)) << what << ": layer mask";
        ASSERT_TRUE(ChannelFastResample(&original.m_Channel, &plane, c.canvas.x, c.canvas.y, 0, 0, -1, -1));
        EXPECT_TRUE(SameChannel(doc.m_Channel, plane)) << what << ": selection channel";

        const SEL_MASK& saved = *doc.m_rgpSelMasks[0];
        ASSERT_TRUE(ChannelFastResample(&original.m_rgpSelMasks[0]->mask, &plane, c.saved.x, c.saved.y, 0, 0, -1, -1));
        EXPECT_TRUE(SameChannel(saved.mask, plane)) << what << ": saved selection";
        EXPECT_EQ(wxPoint(saved.x, saved.y), c.savedAt) << what;
        EXPECT_EQ(wxSize(saved.nCanvasWidth, saved.nCanvasHeight), wxSize(40, 30)) << what << ": saved on";
    }
}

TEST_F(ImageSizeDocumentTest, ProgressRisesThroughEachLayersShare)
{
    RecordingReceiver receiver;
    m_helpers.Thread().SetNotifySprite(&receiver);
    COVDoc doc;
    MakeDocument(doc);
    IMAGESIZE_PARAM param;
    param.nMethod = 1;
    param.nWidth = 60;
    param.nHeight = 45;
    CImageSize sizer;
    const bool ok = RunOnDocument(sizer, param, doc);
    // Detached before the ASSERT, which may leave the test early and would otherwise leave the
    // thread with a pointer to a dead receiver.
    m_helpers.Thread().SetNotifySprite(nullptr);
    ASSERT_TRUE(ok);
    std::vector<int> seen;
    for (const auto& m : receiver.Take())
        if (m.code == SMES_ALGORITHM)
            seen.push_back(int(m.wparam));
    // Two layers share 80 %: the background reports row 10 of 45 at
    // 40 * 10 / 45 = 8, the layer row 10 of 17 at 40 + 40 * 10 / 17 = 63;
    // then the selection channel at 80 and the saved selections at 90.
    const std::vector<int> want = {8, 40, 63, 80, 90};
    // The 40 is the border between the two layers' shares. The whole list is compared, so an extra
    // or repeated report fails as well.
    EXPECT_EQ(seen, want);
}

TEST_F(ImageSizeDocumentTest, AnAbortLeavesTheDocumentAsItWas)
{
    struct Case {
        int method;
        int abortAt;
        const char* where;
    };
    const Case cases[] = {
        // The nearest-pixel resizer notices the abort in the background's rows.
        {1, 1, "within the first layer"},
        // The fast bilinear enlargement never looks: the next layer does not start.
        {2, 40, "between the layers"},
        {4, 1, "within a band of the advanced enlargement"},
    };
    CAlgorithmThread& thread = m_helpers.Thread();
    for (const Case& c : cases) {
        COVDoc doc;
        MakeDocument(doc);
        // The stream includes the saved selections, so one comparison covers all the parts.
        const std::vector<uint8_t> before = StreamBytes(doc);
        AbortingReceiver receiver(thread, c.abortAt);
        thread.SetNotifySprite(&receiver);
        // The run is called directly rather than started by the thread, so the test sets the
        // running flag itself.
        thread.m_bRunning = true;
        IMAGESIZE_PARAM param;
        param.nMethod = c.method;
        param.nWidth = 60;
        param.nHeight = 45;
        CImageSize sizer;
        const bool ok = RunOnDocument(sizer, param, doc);
        // The cases share one thread, so its state is put back before the next one, and the
        // receiver is detached before it goes out of scope.
        thread.CheckAbort(true);
        thread.m_bRunning = false;
        thread.SetNotifySprite(nullptr);

        EXPECT_TRUE(receiver.m_bAborted) << c.where;
        // The later parts begin at 80, so this makes sure that the abort was tested while layers
        // were still being worked on.
        EXPECT_LT(receiver.m_nAbortedAt, 80) << c.where << ": the abort came before the layers were done";
        EXPECT_FALSE(ok) << c.where;
        EXPECT_FALSE(doc.m_bModified) << c.where;
        EXPECT_EQ(doc.m_sizeCavas, wxSize(40, 30)) << c.where;
        // In the case that aborts at 40 the background has already been resized. The old bytes can
        // survive only if finished layers are held aside until all of them are ready.
        EXPECT_TRUE(StreamBytes(doc) == before) << c.where << ": the document stream changed";
    }
}

TEST_F(ImageSizeDocumentTest, SameSizeOrUnknownMethodChangesNothing)
{
    struct Case {
        int method, width, height;
        bool ok;
    };
    // The same size counts as success without any work. Methods 0 and 6 lie just outside the valid
    // 1 to 5 and fail, although their size would be a real change.
    const Case cases[] = {{1, 40, 30, true}, {4, 40, 30, true}, {0, 20, 15, false}, {6, 20, 15, false}};
    for (const Case& c : cases) {
        COVDoc doc;
        MakeDocument(doc);
        const std::vector<uint8_t> before = StreamBytes(doc);
        IMAGESIZE_PARAM param;
        param.nMethod = c.method;
        param.nWidth = c.width;
        param.nHeight = c.height;
        CImageSize sizer;
        EXPECT_EQ(RunOnDocument(sizer, param, doc), c.ok) << c.method;
        // Success alone must not mark the document as modified.
        EXPECT_FALSE(doc.m_bModified) << c.method;
        EXPECT_TRUE(StreamBytes(doc) == before) << c.method;
    }
}
