/*
 * Drives the undo history against a real file in a temporary folder. The fixture builds a document
 * of 24 x 16 pixels, attaches a history and records a full start step, so step 0 exists before a
 * test body runs. The tests then change the document, call Backup, and move with Undo, Redo,
 * GotoStep or RecoverStep, comparing pixels, marks, step numbers and stored types. Some tests read
 * or damage the file directly to pin its layout and the behaviour on failure. Expected pictures
 * pass through the image codec first, since that is the form in which the history gives them back.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include "GlobalData.h"
#include "LosslessCodec.h"
#include "MaskDoc.h"
#include "MaskHistory.h"
#include "MaskTestSupport.h"
#include "TempFolder.h"

namespace {

// The clipping and damage tables below are worked out for this size, so changing it means working
// out their numbers again.
constexpr unsigned kW = 24;
constexpr unsigned kH = 16;

// What the image codec gives back for a picture: the history restores
// exactly this, pixel by pixel.
bool RoundTrip(const TempFolder& folder, const CQuorinImage16& image, CQuorinImage16* out)
{
    // The name is the same on each call, and mode "wb" replaces what the last call left there.
    const wxString path = folder.Path() + "roundtrip.bin";
    {
        wxFFile file(path, "wb");
        // Close belongs to the condition because buffered data may fail to reach the disk only
        // then. The block also ends the writer before the reader opens the file.
        if (!file.IsOpened() || !CLosslessCodec::Encode(&image, &file) || !file.Close())
            return false;
    }
    wxFFile file(path, "rb");
    return file.IsOpened() && CLosslessCodec::Decode(&file, out);
}

::testing::AssertionResult SameImage(const CQuorinImage16& a, const CQuorinImage16& b)
{
    // A missing buffer counts as a difference, also when both are missing, and is reported as
    // differing sizes.
    if (!a.GetBuffer() || !b.GetBuffer() || a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return ::testing::AssertionFailure() << "sizes differ";
    if (std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) != 0)
        return ::testing::AssertionFailure() << "pixels differ";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamePlane(const CChannel8& a, const CChannel8& b)
{
    if (!a.GetBuffer() || !b.GetBuffer() || a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return ::testing::AssertionFailure() << "sizes differ";
    // The cast comes first so that the product of width and height is computed in size_t.
    if (std::memcmp(a.GetBuffer(), b.GetBuffer(), size_t(a.m_nWidth) * a.m_nHeight) != 0)
        return ::testing::AssertionFailure() << "samples differ";
    return ::testing::AssertionSuccess();
}

// Paints the rectangle of the working image with the pattern of seed.
void PaintRect(CMaskDoc& doc, const wxRect& r, unsigned seed)
{
    // The pattern covers the whole picture and is copied at equal coordinates. Nothing is clipped
    // here, so r must lie inside 24 x 16 and have positive extents to paint anything.
    CQuorinImage16 pattern;
    MakePatternImage(pattern, kW, kH, seed);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            doc.m_Image.GetRow(unsigned(y))[x] = pattern.GetRow(unsigned(y))[x];
}

// Members are destroyed in reverse order: the history goes first, while the document it points to
// and the folder holding its file still exist. Keep the declarations in this order.
class MaskHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary file store must be open before the history is created, because the history
        // makes its file in that folder.
        ASSERT_TRUE(g_Data.GetTempFiles().Open(m_folder.Path()));
        CQuorinImage16 source;
        ASSERT_TRUE(MakePatternImage(source, kW, kH, 1));
        ASSERT_TRUE(m_doc.Create(&source));
        ASSERT_TRUE(m_doc.PrepareMask(3));
        // Channels 0 and 1 get pixels, clear and full. Channel 2 stays an object without a buffer,
        // which the test of emptied channels relies on.
        ASSERT_TRUE(MakeFilledChannel(*m_doc.m_rgpChannels[0], kW, kH, 0));
        ASSERT_TRUE(MakeFilledChannel(*m_doc.m_rgpChannels[1], kW, kH, 255));
        ASSERT_TRUE(m_history.Create(&m_doc));
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kReset, L"start"));
    }

    // Lists the types as stored, which may differ from those passed to Backup when a step was
    // raised to a larger kind.
    std::vector<int> StoredTypes() const
    {
        std::vector<int> types;
        for (const auto& index : m_history.GetIndex())
            types.push_back(index.type);
        return types;
    }

    // The codec image of the document as it is now.
    bool Expected(CQuorinImage16* out) const { return RoundTrip(m_folder, m_doc.m_Image, out); }

    TempFolder m_folder;
    CMaskDoc m_doc;
    CMaskHistory m_history;
};

} // namespace

TEST_F(MaskHistoryTest, FileIsMadeInThePrivateFolderAndRemovedWithTheHistory)
{
    wxString path;
    {
        // This is a second history on the same document; its destructor at the end of the block is
        // what must remove the file.
        CMaskHistory history;
        ASSERT_TRUE(history.Create(&m_doc));
        path = history.GetFileName();
        EXPECT_TRUE(path.StartsWith(m_folder.Path() + "mhis")) << path;
        EXPECT_TRUE(wxFileExists(path));
        EXPECT_EQ(wxFileName::GetSize(path), 0u);
        EXPECT_EQ(history.GetTotalStep(), 0);
        EXPECT_FALSE(history.CanUndo());
        EXPECT_FALSE(history.CanRedo());
    }
    EXPECT_FALSE(wxFileExists(path));
}

TEST_F(MaskHistoryTest, StoredTypesFollowTheBoundsOnPartialAndWholeSteps)
{
    using H = CMaskHistory;
    struct Case {
        const char* name;
        std::vector<int> requested;
        std::vector<int> stored; // after the start step
    };
    // The eighth partial step in a row is raised: a rectangle to a whole image, a mark to a full
    // step. The fourth whole image in a row becomes full as well. In the mixed case three
    // rectangles precede a whole image; had the count run on, the fifth mark would have been
    // raised (3 + 5 = 8), but seven marks stay and the rectangle after them is raised.
    const Case cases[] = {
        {"eight rectangles", {H::kRect, H::kRect, H::kRect, H::kRect, H::kRect, H::kRect, H::kRect, H::kRect},
         {H::kRect, H::kRect, H::kRect, H::kRect, H::kRect, H::kRect, H::kRect, H::kWholeImage}},
        {"eight marks", {H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark},
         {H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kFull}},
        {"four whole images", {H::kWholeImage, H::kWholeImage, H::kWholeImage, H::kWholeImage},
         {H::kWholeImage, H::kWholeImage, H::kWholeImage, H::kFull}},
        {"a whole image restarts the partial count",
         {H::kRect, H::kRect, H::kRect, H::kWholeImage, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark,
          H::kMark, H::kRect},
         {H::kRect, H::kRect, H::kRect, H::kWholeImage, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark, H::kMark,
          H::kMark, H::kWholeImage}},
        {"a full step", {H::kFull, H::kRect}, {H::kFull, H::kRect}},
    };
    int checked = 0;
    const wxRect rect(2, 2, 4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reset clears the steps and the counts of the previous case, so each row starts from
        // one full step.
        ASSERT_TRUE(m_history.Backup(H::kReset, L"start"));
        for (int type : c.requested)
            ASSERT_TRUE(m_history.Backup(type, L"step", H::kAllChannels, &rect));
        std::vector<int> expected{H::kFull};
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        EXPECT_EQ(StoredTypes(), expected);
        EXPECT_EQ(m_history.GetCurrentStep(), int(expected.size()) - 1);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    // Type numbers outside the known set are refused.
    EXPECT_FALSE(m_history.Backup(7, L"unknown"));
    EXPECT_FALSE(m_history.Backup(-1, L"unknown"));
}

TEST_F(MaskHistoryTest, RectangleStepsUndoAndRedoThroughEveryState)
{
    // Entry i holds the picture after step i, with entry 0 for the start step, so a step number
    // indexes it directly.
    std::vector<CQuorinImage16> states(10);
    ASSERT_TRUE(Expected(&states[0]));
    // Nine rectangles: the eighth becomes a whole-image step, the ninth
    // rests on it.
    for (unsigned i = 1; i <= 9; ++i) {
        // The last rectangle reaches x = 9 + 7 = 16, and y never passes 4 + 6 = 10, so all of them
        // fit the picture. Neighbours overlap, so replaying them in the wrong order would show.
        const wxRect rect(int(i), int(i % 5), 7, 6);
        PaintRect(m_doc, rect, 10 + i);
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"hisMaskPaint", 0, &rect));
        ASSERT_TRUE(Expected(&states[i]));
    }
    // Index 8 is the eighth rectangle, since the start step takes index 0.
    ASSERT_EQ(m_history.GetIndex()[8].type, CMaskHistory::kWholeImage);
    EXPECT_FALSE(m_history.Redo());

    for (int step = 8; step >= 0; --step) {
        SCOPED_TRACE(step);
        // Cleared on each turn, so the 1 seen below comes from this undo and not from an earlier
        // one.
        m_doc.m_bRefresh = 0;
        ASSERT_TRUE(m_history.Undo());
        EXPECT_EQ(m_history.GetCurrentStep(), step);
        EXPECT_EQ(m_doc.m_bRefresh.load(), 1);
        EXPECT_TRUE(SameImage(m_doc.m_Image, states[size_t(step)]));
    }
    EXPECT_FALSE(m_history.CanUndo());
    m_doc.m_bRefresh = 0;
    // At step 0 undo fails and must not ask for a redraw either.
    EXPECT_FALSE(m_history.Undo());
    EXPECT_EQ(m_doc.m_bRefresh.load(), 0);
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(m_history.Redo());
        EXPECT_TRUE(SameImage(m_doc.m_Image, states[size_t(step)]));
    }
    EXPECT_FALSE(m_history.CanRedo());
}

TEST_F(MaskHistoryTest, MarkStepsRestoreTheMarksAndTheFullStepTheImage)
{
    // A reference to the channel object itself: restoring has to write into this object, or the
    // comparisons below would look at a stale plane.
    CChannel8& inside = *m_doc.m_rgpChannels[0];
    std::vector<CChannel8> marks(10);
    std::vector<CQuorinImage16> images(10);
    ASSERT_TRUE(marks[0].DuplicateFrom(&inside));
    ASSERT_TRUE(Expected(&images[0]));
    for (unsigned i = 1; i <= 9; ++i) {
        // Each step sets one more sample on the diagonal, so the planes of any two steps differ.
        inside.GetRow(i)[i] = 255;
        PaintRect(m_doc, wxRect(0, 0, int(kW), 2), 20 + i); // not recorded by mark steps
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kMark, L"hisMaskSel", 0));
        ASSERT_TRUE(marks[i].DuplicateFrom(&inside));
        ASSERT_TRUE(Expected(&images[i]));
    }
    // The eighth mark was raised to a full step, so it carries the picture too. The working image
    // now shows seed 29, and undo has to bring back seed 28 from that step.
    ASSERT_EQ(m_history.GetIndex()[8].type, CMaskHistory::kFull);
    ASSERT_TRUE(m_history.Undo());
    EXPECT_TRUE(SamePlane(inside, marks[8]));
    EXPECT_TRUE(SameImage(m_doc.m_Image, images[8]));
    ASSERT_TRUE(m_history.GotoStep(3));
    // Only the marks are compared at step 3, because steps 1 to 7 are mark steps and hold no
    // picture.
    EXPECT_TRUE(SamePlane(inside, marks[3]));
    // The channel object stays the one tools hold.
    EXPECT_EQ(m_doc.m_rgpChannels[0].get(), &inside);
}

TEST_F(MaskHistoryTest, AllChannelMarkStepsRestoreEmptiedChannels)
{
    // Records channel 2 while it has no pixels, so an undo to this step has to take its buffer
    // away again.
    ASSERT_TRUE(m_history.Backup(CMaskHistory::kMark, L"stroke", CMaskHistory::kAllChannels));
    ASSERT_TRUE(MakeFilledChannel(*m_doc.m_rgpChannels[2], kW, kH, 3));
    m_doc.m_rgpChannels[1]->GetRow(4)[4] = 0;
    // 5 is no index of the three channels, yet the redo below brings back both channel 1 and
    // channel 2, so such a step records more than a single channel.
    ASSERT_TRUE(m_history.Backup(CMaskHistory::kMark, L"stroke", 5));
    ASSERT_TRUE(m_history.Undo());
    EXPECT_EQ(m_doc.m_rgpChannels[2]->GetBuffer(), nullptr);
    EXPECT_EQ(m_doc.m_rgpChannels[1]->GetRow(4)[4], 255);
    ASSERT_TRUE(m_history.Redo());
    ASSERT_NE(m_doc.GetMark(2), nullptr);
    EXPECT_EQ(m_doc.GetMark(2)->GetRow(kH - 1)[kW - 1], 3);
    EXPECT_EQ(m_doc.m_rgpChannels[1]->GetRow(4)[4], 0);
}

TEST_F(MaskHistoryTest, NewStepAfterUndoDropsTheRedoSteps)
{
    const wxRect rect(1, 1, 3, 3);
    for (unsigned i = 0; i < 4; ++i)
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    // Five steps exist and the current one is 4. Two undos lead to step 2, so the next Backup
    // becomes step 3 and replaces both old steps behind it, leaving four.
    ASSERT_TRUE(m_history.Undo());
    ASSERT_TRUE(m_history.Undo());
    EXPECT_TRUE(m_history.CanRedo());
    ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    EXPECT_EQ(m_history.GetTotalStep(), 4);
    EXPECT_EQ(m_history.GetCurrentStep(), 3);
    EXPECT_FALSE(m_history.CanRedo());
}

TEST_F(MaskHistoryTest, ResetLeavesOneFullStepAtTheStartOfAFreshFile)
{
    const wxRect rect(1, 1, 3, 3);
    for (unsigned i = 0; i < 6; ++i)
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    // Kept to show that a reset moves to another file and removes the old one.
    const wxString before = m_history.GetFileName();
    int changes = 0;
    m_history.SetChangeHandler([&] { ++changes; });
    ASSERT_TRUE(m_history.Backup(CMaskHistory::kReset, L"hisInoutMatte"));
    // The whole reset reports one change, not one for each step it drops.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(m_history.GetTotalStep(), 1);
    EXPECT_EQ(m_history.GetCurrentStep(), 0);
    EXPECT_EQ(m_history.GetIndex()[0].type, CMaskHistory::kFull);
    EXPECT_EQ(m_history.GetIndex()[0].offset, 0u);
    // With offset 0 and a file exactly as long as the step, nothing of the earlier steps is left
    // before or behind it.
    EXPECT_EQ(wxFileName::GetSize(m_history.GetFileName()), m_history.GetIndex()[0].length);
    EXPECT_FALSE(wxFileExists(before));
    EXPECT_FALSE(m_history.CanUndo());
}

TEST_F(MaskHistoryTest, RectanglesAreTurnedAroundAndClippedToThePicture)
{
    struct Case {
        wxRect given;
        wxRect stored;
    };
    // Negative extents run back from the given corner: 20 - 6 = 14 and 10 - 3 = 7. Parts outside
    // are cut off: from x = -5 a width of 10 leaves 5, and at (20, 10) only 24 - 20 = 4 by 16 - 10
    // = 6 remain.
    const Case cases[] = {
        {{-5, 2, 10, 4}, {0, 2, 5, 4}},
        {{20, 10, -6, -3}, {14, 7, 6, 3}},
        {{20, 10, 10, 10}, {20, 10, 4, 6}},
        {{30, 2, 4, 4}, {0, 0, 0, 0}}, // nothing inside: the whole image
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(checked);
        // A fresh picture each time: a replayed picture would go through
        // the codec twice.
        ASSERT_TRUE(MakePatternImage(m_doc.m_Image, kW, kH, 40 + unsigned(checked)));
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kReset, L"start"));
        CQuorinImage16 before;
        ASSERT_TRUE(Expected(&before));
        // A stored width of 0 stands for the whole image, so the whole picture is painted to show
        // that more than an empty area was recorded.
        PaintRect(m_doc, c.stored.width ? c.stored : wxRect(0, 0, int(kW), int(kH)), 50 + unsigned(checked));
        CQuorinImage16 after;
        ASSERT_TRUE(Expected(&after));
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"hisMaskPaint", 0, &c.given));
        const auto& index = m_history.GetIndex().back();
        wxFFile file(m_history.GetFileName(), "rb");
        // A rectangle step begins with four 32-bit integers in the order x, y, width, height,
        // found at the step's offset.
        int32_t header[4] = {};
        ASSERT_TRUE(file.Seek(index.offset));
        ASSERT_EQ(file.Read(header, sizeof header), sizeof header);
        EXPECT_EQ(wxRect(header[0], header[1], header[2], header[3]), c.stored);
        ASSERT_TRUE(m_history.Undo());
        EXPECT_TRUE(SameImage(m_doc.m_Image, before));
        ASSERT_TRUE(m_history.Redo());
        EXPECT_TRUE(SameImage(m_doc.m_Image, after));
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(MaskHistoryTest, FullStepIntoFewerChannelsRestoresTheImageOnly)
{
    CQuorinImage16 start;
    ASSERT_TRUE(Expected(&start));
    PaintRect(m_doc, wxRect(0, 0, int(kW), int(kH)), 99);
    // The start step was recorded with three channels and now meets two. The marks cannot be
    // matched, so they are left alone: the sample was 0 when recorded, and the 200 set here has to
    // survive.
    m_doc.m_rgpChannels.pop_back();
    m_doc.m_rgpChannels[0]->GetRow(0)[0] = 200;
    ASSERT_TRUE(m_history.RecoverStep(0));
    EXPECT_TRUE(SameImage(m_doc.m_Image, start));
    EXPECT_EQ(m_doc.GetChannelCount(), 2);
    EXPECT_EQ(m_doc.m_rgpChannels[0]->GetRow(0)[0], 200);
}

TEST_F(MaskHistoryTest, DamagedFileFailsTheReplayWithoutWritingOutsideThePicture)
{
    const wxRect rect(2, 2, 5, 5);
    ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    // A copy of the entry for the first rectangle, whose offset tells where its header lies in the
    // file.
    const auto index = m_history.GetIndex()[1];
    CQuorinImage16 now;
    ASSERT_TRUE(now.DuplicateFrom(&m_doc.m_Image));

    struct Case {
        const char* name;
        int32_t header[4];
    };
    // The first row ends at 20 + 5 = 25, past the width of 24. The third asks for 6 x 5 = 30
    // pixels where 25 were stored. In the last, 2 + 0x7FFFFFFF does not fit 32 signed bits, so a
    // bounds test by plain addition would overflow.
    const Case cases[] = {
        {"beyond the right edge", {20, 2, 5, 5}},
        {"negative place", {-3, 2, 5, 5}},
        {"header larger than the block", {2, 2, 6, 5}},
        {"huge extents", {2, 2, 0x7FFFFFFF, 0x7FFFFFFF}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Mode "r+b" changes the header in place and keeps the rest of the file. Closing it
            // pushes the bytes out before the history reads them. Each row overwrites the previous
            // damage, so nothing is restored in between.
            wxFFile file(m_history.GetFileName(), "r+b");
            ASSERT_TRUE(file.Seek(index.offset));
            ASSERT_EQ(file.Write(c.header, sizeof c.header), sizeof c.header);
            ASSERT_TRUE(file.Close());
        }
        EXPECT_FALSE(m_history.RecoverStep(1));
        // A failed replay must leave the working image exactly as it was, not half restored.
        EXPECT_TRUE(SameImage(m_doc.m_Image, now));
        ++checked;
    }
    EXPECT_EQ(checked, 4);

    // A file cut short: undo fails, the step shown stays.
    ASSERT_EQ(truncate(m_history.GetFileName().fn_str(), 10), 0);
    EXPECT_FALSE(m_history.Undo());
    EXPECT_EQ(m_history.GetCurrentStep(), 2);
    EXPECT_TRUE(SameImage(m_doc.m_Image, now));
}

TEST_F(MaskHistoryTest, FailedWriteKeepsEveryStepAndReportsIt)
{
    const wxRect rect(1, 1, 3, 3);
    for (unsigned i = 0; i < 3; ++i)
        ASSERT_TRUE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    // Leaves step 2 current with one redo step behind it, which a successful Backup would drop.
    ASSERT_TRUE(m_history.Undo());
    // With the file gone the next step cannot be stored. The old redo step must therefore be
    // dropped only after a write has succeeded; dropping it earlier would leave three steps here
    // and nothing to redo.
    ASSERT_TRUE(wxRemoveFile(m_history.GetFileName()));
    EXPECT_FALSE(m_history.Backup(CMaskHistory::kRect, L"step", 0, &rect));
    EXPECT_EQ(m_history.GetTotalStep(), 4);
    EXPECT_EQ(m_history.GetCurrentStep(), 2);
    EXPECT_TRUE(m_history.CanRedo());
}
