// The thumbnail loader threads as the render window starts them: a JPEG
// with an EXIF thumbnail reported twice (the EXIF picture, then the refined
// one), the EXIF record filled, requests of requesters that are gone, filled
// or never served dropped, failures, folder pictures with their cascade of
// thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "HelpLoaderLocks.h"
#include "HelpLoaderThread.h"
#include "MemIDList.h"
#include "PhotoFiles.h"
#include "SkinnedWindowTest.h"
#include "TiffFixture.h"
#include "WaitFor.h"

namespace {

class HelpLoaderTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(400, 300)));
        first = g_pHelpLoader;
        second = g_pHelpLoader2;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    // The loaders stop before the owner they post to goes.
    void TearDown() override
    {
        window.DeleteRegisteredThreads();
        g_MemID.InvalidMemory(id);
        EXPECT_EQ(g_pHelpLoader.load(), nullptr);
        EXPECT_EQ(g_pHelpLoader2.load(), nullptr);
    }

    // Waits until the owner has received n thumbnail messages.
    bool WaitForThumbnails(size_t n)
    {
        return WaitFor([&] {
            DeliverAll(host, window);
            return Thumbnails().size() >= n;
        });
    }
    std::vector<SPRITE_MES> Thumbnails() const
    {
        std::vector<SPRITE_MES> out;
        for (const SPRITE_MES& m : owner.received)
            if (m.code == SMES_THUMBNAIL)
                out.push_back(m);
        return out;
    }
    // Waits until a loader has finished `count` requests in all.
    static bool WaitForFinished(CHelpLoaderThread* loader, unsigned count)
    {
        return WaitFor([&] { return loader->GetFinishedCount() >= count; });
    }
    // A copy of the target image, read as the lists read it.
    void Snapshot(CQuorinImage8& copy)
    {
        CHelpLoaderLocks locks;
        copy.DuplicateFrom(&target);
    }

    RecordingSprite owner;
    TempFolder temp;
    CHelpLoaderThread* first = nullptr;
    CHelpLoaderThread* second = nullptr;
    CQuorinImage8 target;
    CMetaData::EXIF_INFO exif;
    uint32_t id = g_MemID.RegisterMemory(&target);
};

bool IsUniform(const CQuorinImage8& image)
{
    const CPixel8* p = image.GetBuffer();
    return std::all_of(p, p + image.m_nTotalPixel, [p](const CPixel8& q) {
        return q.r == p->r && q.g == p->g && q.b == p->b;
    });
}

} // namespace

TEST_F(HelpLoaderTest, AnExifThumbnailIsShownFirstAndRefinedLater)
{
    const wxString path = WriteBytes(temp, "camera.jpg", CameraJpeg());
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, path.wc_str(), &owner, id, &exif);
    ASSERT_TRUE(WaitForThumbnails(2)) << "the two thumbnail messages never came";
    const auto messages = Thumbnails();
    ASSERT_EQ(messages.size(), 2u);
    // One from the first loader with the EXIF thumbnail, one from the second
    // with the picture itself; both name the request. The first loader hands
    // the refinement over before it posts, so the two may arrive either way.
    const bool firstThenSecond = messages[0].lparam == reinterpret_cast<long long>(first)
                                 && messages[1].lparam == reinterpret_cast<long long>(second);
    const bool secondThenFirst = messages[0].lparam == reinterpret_cast<long long>(second)
                                 && messages[1].lparam == reinterpret_cast<long long>(first);
    EXPECT_TRUE(firstThenSecond || secondThenFirst) << "the messages must come one from each loader";
    EXPECT_EQ(messages[0].wparam, id);
    EXPECT_EQ(messages[1].wparam, id);
    EXPECT_EQ(messages[0].sender, nullptr);

    // The picture itself: 640 x 480 fitted into 200 pixels, not the grey
    // EXIF thumbnail.
    CQuorinImage8 refined;
    Snapshot(refined);
    EXPECT_EQ(refined.m_nWidth, 200u);
    EXPECT_EQ(refined.m_nHeight, 150u);
    EXPECT_FALSE(IsUniform(refined));

    CHelpLoaderLocks locks;
    EXPECT_EQ(exif.fNumber.numerator, 28);
    EXPECT_EQ(exif.fNumber.denominator, 10);
    EXPECT_EQ(exif.exposureTime.numerator, 1);
    EXPECT_EQ(exif.exposureTime.denominator, 250);
}

TEST_F(HelpLoaderTest, RequestsOfGoneFilledAndIdleRequestersAreDropped)
{
    const wxString png = WriteSolidPicture(temp, "blue.png", 80, 60, CPixel8{255, 0, 0, 255});
    const unsigned before = first->GetFinishedCount();

    // Gone before it is served: no picture, no message. The queue is held
    // by the loader's lock until the id is invalid.
    CQuorinImage8 gone;
    const uint32_t goneId = g_MemID.RegisterMemory(&gone);
    first->Lock(true);
    first->HelpLoad(goneId, &gone, HELP_LOAD_THUMB, png.wc_str(), &owner, goneId, nullptr);
    g_MemID.InvalidMemory(goneId);
    // Twice for the same empty image: the second finds it filled.
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, png.wc_str(), &owner, id, nullptr);
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, png.wc_str(), &owner, id, nullptr);
    // Accepted, never served.
    CQuorinImage8 idle;
    const uint32_t idleId = g_MemID.RegisterMemory(&idle);
    first->HelpLoad(idleId, &idle, HELP_LOAD_IDLE, png.wc_str(), &owner, idleId, nullptr);
    first->Lock(false);

    ASSERT_TRUE(WaitForFinished(first, before + 4)) << "the loader did not take its requests";
    EXPECT_EQ(first->GetQueueLength(), 0u);
    DeliverAll(host, window);
    const auto messages = Thumbnails();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wparam, id);
    EXPECT_EQ(gone.GetBuffer(), nullptr);
    EXPECT_EQ(idle.GetBuffer(), nullptr);
    // A picture smaller than the box keeps its size.
    CQuorinImage8 loaded;
    Snapshot(loaded);
    EXPECT_EQ(loaded.m_nWidth, 80u);
    EXPECT_EQ(loaded.m_nHeight, 60u);
    EXPECT_EQ(loaded.GetBuffer()[0].b, 255);
    EXPECT_EQ(loaded.GetBuffer()[0].r, 0);
    // A PNG has no EXIF thumbnail: nothing for the second loader.
    EXPECT_EQ(second->GetFinishedCount(), 0u);
    g_MemID.InvalidMemory(idleId);
}

TEST_F(HelpLoaderTest, CameraRawIsNeverRefined)
{
    TiffFixture fixture;
    fixture.dng = true;
    const wxString path = temp.Path() + "photo.dng";
    ASSERT_TRUE(WriteTiffFixture(path, fixture));
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, path.wc_str(), &owner, id, &exif);
    ASSERT_TRUE(WaitForThumbnails(1));
    ASSERT_TRUE(WaitForFinished(first, 1));
    // A refine would have been queued before the first loader finished.
    EXPECT_EQ(second->GetQueueLength(), 0u);
    EXPECT_EQ(second->GetFinishedCount(), 0u);
    CQuorinImage8 shown;
    Snapshot(shown);
    EXPECT_EQ(shown.m_nWidth, 200u);
    CHelpLoaderLocks locks;
    EXPECT_NE(exif.exposureTime.denominator, 0);
}

TEST_F(HelpLoaderTest, FailuresLeaveTheFallbackOrAnEmptyPictureAndNoMessage)
{
    const wxString junk = temp.Write("broken.jpg", "not a picture at all");
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, junk.wc_str(), &owner, id, nullptr);
    ASSERT_TRUE(WaitForFinished(first, 1));
    CQuorinImage8 empty;
    Snapshot(empty);
    ASSERT_EQ(empty.m_nWidth, 200u);
    ASSERT_EQ(empty.m_nHeight, 200u);
    EXPECT_TRUE(std::all_of(empty.GetBuffer(), empty.GetBuffer() + empty.m_nTotalPixel,
                            [](const CPixel8& p) { return p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0; }));

    CQuorinImage8 fallback, other;
    ASSERT_TRUE(fallback.Create(30, 20));
    std::fill_n(fallback.GetBuffer(), fallback.m_nTotalPixel, CPixel8{1, 2, 3, 255});
    first->SetFallbackImage(&fallback);
    const uint32_t otherId = g_MemID.RegisterMemory(&other);
    first->HelpLoad(otherId, &other, HELP_LOAD_THUMB, junk.wc_str(), &owner, otherId, nullptr);
    ASSERT_TRUE(WaitForFinished(first, 2));
    first->ClearFallbackImage(&fallback);
    {
        CHelpLoaderLocks locks;
        EXPECT_EQ(other.m_nWidth, 30u);
        EXPECT_EQ(other.GetBuffer()[0].r, 3);
    }
    DeliverAll(host, window);
    EXPECT_TRUE(Thumbnails().empty());
    g_MemID.InvalidMemory(otherId);
}

TEST_F(HelpLoaderTest, AFailedRefineKeepsTheExifThumbnail)
{
    // The EXIF segment is intact, the picture after it is not.
    std::vector<uint8_t> bytes = CameraJpeg();
    const std::vector<uint8_t> segment = {0xFF, 0xE1};
    const auto app1 = std::search(bytes.begin(), bytes.end(), segment.begin(), segment.end());
    ASSERT_NE(app1, bytes.end());
    const size_t end = size_t(app1 - bytes.begin()) + 2 + (size_t(app1[2]) << 8) + app1[3];
    bytes.resize(end);
    bytes.insert(bytes.end(), {0xFF, 0xC0, 0x00, 0x04, 0x00, 0x00});
    const wxString path = WriteBytes(temp, "cut.jpg", bytes);
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, path.wc_str(), &owner, id, &exif);
    ASSERT_TRUE(WaitForThumbnails(1)) << "the EXIF thumbnail was not shown";
    ASSERT_TRUE(WaitForFinished(second, 1)) << "the refine was not tried";
    DeliverAll(host, window);
    EXPECT_EQ(Thumbnails().size(), 1u);
    CQuorinImage8 kept;
    Snapshot(kept);
    ASSERT_EQ(kept.m_nWidth, 200u);
    EXPECT_EQ(kept.m_nHeight, 150u);
    EXPECT_TRUE(IsUniform(kept));
    EXPECT_EQ(kept.GetBuffer()[0].g, 140);
}

TEST_F(HelpLoaderTest, FolderPicturesCascadeFourThumbnails)
{
    CQuorinImage8 frame;
    ASSERT_TRUE(frame.LoadFile(CBasicImageResource::GetSkinPath("folderthumb.png")));
    ASSERT_EQ(frame.m_nWidth, 200u);

    // Five landscape pictures of one colour, plus files that are no pictures.
    const CPixel8 red{0, 0, 250, 255};
    for (const char* name : {"a.png", "b.png", "c.bmp", "d.bmp", "e.png"})
        WriteSolidPicture(temp, name, 64, 48, red);
    temp.Write("notes.txt", "text");
    temp.Write(".hidden.png", "hidden");
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, temp.Path().wc_str(), &owner, id, &exif);
    ASSERT_TRUE(WaitForThumbnails(1));
    CQuorinImage8 folder;
    Snapshot(folder);
    ASSERT_EQ(folder.m_nWidth, 200u);
    ASSERT_EQ(folder.m_nHeight, 200u);
    // Cell k lies at (130 - 24k, 57 + 16k); a 64 x 48 picture is moved down
    // by 8. Each cell's upper right stays clear of the next cell.
    for (int k = 0; k < 4; ++k) {
        const CPixel8 p = folder.GetRow(unsigned(70 + 16 * k))[190 - 24 * k];
        EXPECT_EQ(p.r, 250) << "cell " << k;
        EXPECT_EQ(p.b, 0) << "cell " << k;
    }
    // The fifth cell, clear of the fourth, keeps the frame.
    const CPixel8 bare = frame.GetRow(175)[40], fifth = folder.GetRow(175)[40];
    EXPECT_EQ(std::memcmp(&bare, &fifth, sizeof bare), 0);
    EXPECT_EQ(second->GetFinishedCount(), 0u);
}

TEST_F(HelpLoaderTest, AFolderOfRawFilesGetsTheBareFrame)
{
    temp.Write("a.cr2", "raw");
    temp.Write("b.nef", "raw");
    first->HelpLoad(id, &target, HELP_LOAD_THUMB, temp.Path().wc_str(), &owner, id, nullptr);
    ASSERT_TRUE(WaitForThumbnails(1));
    CQuorinImage8 frame;
    ASSERT_TRUE(frame.LoadFile(CBasicImageResource::GetSkinPath("folderthumb.png")));
    CQuorinImage8 folder;
    Snapshot(folder);
    ASSERT_EQ(folder.m_nbyteSize, frame.m_nbyteSize);
    EXPECT_EQ(std::memcmp(folder.GetBuffer(), frame.GetBuffer(), frame.m_nbyteSize), 0);
}

TEST(HelpLoaderPaste, ThumbnailsThatDoNotFitACell)
{
    ASSERT_TRUE(PrepareBlendingTable());
    CQuorinImage8 thumb, target, small;
    auto make = [](CQuorinImage8& image, unsigned w, unsigned h, uint8_t v) {
        EXPECT_TRUE(image.Create(w, h));
        std::fill_n(image.GetBuffer(), image.m_nTotalPixel, CPixel8{v, v, v, 255});
    };
    const struct {
        unsigned w, h;
        int index;
        bool result;
        bool pasted;
    } cases[] = {
        {64, 48, 0, true, true},   // fits
        {65, 48, 0, false, false}, // wider than the cell
        {64, 21, 0, false, false}, // sides more than three times apart
        {63, 21, 0, true, true},   // exactly three times
        {64, 64, 4, true, true},   // the last cell
        {64, 64, 5, true, false},  // past the last cell
    };
    for (const auto& c : cases) {
        make(target, 200, 200, 10);
        make(thumb, c.w, c.h, 200);
        EXPECT_EQ(CHelpLoaderThread::PasteThumbTo(c.index, &thumb, &target, 64), c.result) << c.w << "x" << c.h;
        const bool changed = std::any_of(target.GetBuffer(), target.GetBuffer() + target.m_nTotalPixel,
                                         [](const CPixel8& p) { return p.r != 10; });
        EXPECT_EQ(changed, c.pasted) << c.w << "x" << c.h << " at " << c.index;
    }
    // A frame smaller than 198 pixels takes nothing; no frame at all is fine.
    make(small, 197, 200, 10);
    make(thumb, 64, 48, 200);
    EXPECT_TRUE(CHelpLoaderThread::PasteThumbTo(0, &thumb, &small, 64));
    EXPECT_TRUE(std::all_of(small.GetBuffer(), small.GetBuffer() + small.m_nTotalPixel,
                            [](const CPixel8& p) { return p.r == 10; }));
    CQuorinImage8 none;
    EXPECT_TRUE(CHelpLoaderThread::PasteThumbTo(0, &thumb, &none, 64));
    EXPECT_FALSE(CHelpLoaderThread::PasteThumbTo(0, &none, &target, 64));
}
