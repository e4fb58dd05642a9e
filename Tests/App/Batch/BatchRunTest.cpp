/*
 * Runs CBatchRun without a dialog, on a real algorithm thread and real files in a temporary
 * folder. Start sets the run going, the thread posts its messages to a recording receiver, and
 * Batch::Pump hands them back to the run until it ends; a recording view collects errors, clashes,
 * progress and the way it ended. Results are then compared with the same work done directly
 * through the scheme player and the JPEG optimiser. Each test needs its RunningThread before it
 * starts a run, as the thread is found through g_AThread.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../Algorithm/EngineFixture.h"
#include "FileBytes.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BatchFile.h"
#include "BatchRun.h"
#include "BatchSchemes.h"
#include "BrightnessContrast.h"
#include "JpegPresets.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "TempFolder.h"
#include "WaitFor.h"

namespace {

// What the dialog would show, recorded.
class RecordingView : public IBatchRunView {
public:
    // Recorded as "key:name", for example "ErrOpeninbat:broken.png". The inner brackets are
    // needed: they make a wxString first, since two plain character pointers cannot be added.
    void ShowFileError(const char* key, const wxString& name) override { errors.push_back(key + (":" + name)); }
    void ShowClash(const char* key, const wxString& first, const wxString& second) override
    {
        clashes.push_back(key + (":" + first + "," + second));
    }
    bool AskOverwrite() override
    {
        // Counts over the life of the view, not per run, so a test that starts twice sees the sum.
        ++asked;
        return overwrite;
    }
    // Not recorded, because the tests read nStatus from the list itself.
    void OnFileStatus(int, int) override {}
    void OnProgress(int overall) override { progress.push_back(overall); }
    void OnRunEnd(RunEnd how) override { ends.push_back(how); }

    std::vector<wxString> errors, clashes;
    std::vector<int> progress;
    std::vector<RunEnd> ends;
    int asked = 0;
    bool overwrite = true;
};

// The algorithm thread running for the test, installed as g_AThread.
class RunningThread {
public:
    RunningThread()
    {
        // Never deleted here; the destructor leaves the end of the thread to the host.
        m_pWorker = new CAlgorithmThread(&m_host);
        if (m_pWorker->Create() != wxTHREAD_NO_ERROR || m_pWorker->Run() != wxTHREAD_NO_ERROR)
            throw std::runtime_error("the algorithm thread did not start");
        // Run returns before the thread has got going. Publishing it in g_AThread only after it
        // has registered keeps a run from handing work to a thread that is not ready.
        if (!WaitFor([this] { return m_host.IsRegistered(m_pWorker); }))
            throw std::runtime_error("the algorithm thread never registered");
        g_AThread = m_pWorker;
    }
    ~RunningThread()
    {
        // Cleared before the host closes, so nothing can pick up the thread through the global
        // while it is ending.
        g_AThread = nullptr;
        m_host.Close();
    }

private:
    TestThreadHost m_host;
    CAlgorithmThread* m_pWorker;
};

// Photos written as files, a list of them and a run with its view.
struct Batch {
    Batch() : run(files, &view, &receiver) {}

    // A smooth picture with some texture, different for every seed.
    wxString AddPhoto(const wxString& name, int seed, int w = 40, int h = 30)
    {
        // The remainder by 23 adds the texture, and the casts keep the low 8 bits: with seed 5 the
        // first channel at x = 39 is 195 + 100 = 295, stored as 39.
        CQuorinImage8 p;
        p.Create(unsigned(w), unsigned(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.GetBuffer()[y * w + x] = CPixel8{uint8_t(x * 5 + seed * 20), uint8_t(y * 7 + (x * y * seed) % 23),
                                                   uint8_t(200 - x * 3 + seed), 255};
        const wxString path = dir.Path() + name;
        if (!p.SaveToFile(path, false))
            throw std::runtime_error("cannot write a photo");
        AddFile(path);
        return path;
    }
    // Lists a path without looking at the file, so a damaged one can be added too.
    void AddFile(const wxString& path)
    {
        files.emplace_back();
        std::wcsncpy(files.back().szPath, path.wc_str(), BATCH_FILE::kPathChars - 1);
        std::wcsncpy(files.back().szName, wxFileName(path).GetFullName().wc_str(), BATCH_FILE::kNameChars - 1);
    }

    // Hands the thread's messages to the run, as the dialog does, until the
    // run ends.
    ::testing::AssertionResult Pump()
    {
        const bool ended = WaitFor([this] {
            // Work done on the thread reaches the run only here, on the test's own thread, so the
            // run's state changes nowhere else while a test waits.
            for (const auto& m : receiver.Take()) {
                if (m.code != SMES_ALGORITHM)
                    continue;
                // One message code carries two things: values from ALGORITHM_END upwards are the
                // end of a step, with the rest as its code and lparam as success, and smaller
                // values are progress. ALGORITHM_END + 2 thus becomes OnStepEnd(2, ...).
                if (m.wparam >= ALGORITHM_END)
                    run.OnStepEnd(int(m.wparam - ALGORITHM_END), m.lparam != 0);
                else
                    run.OnAlgorithmProgress(int(m.wparam));
            }
            // Asked after the whole batch of messages is handed over, so a run that ends with the
            // last of them is noticed in the same round.
            return !run.IsRunning();
        });
        return ended ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the batch never ended";
    }

    TempFolder dir;
    std::vector<BATCH_FILE> files;
    RecordingView view;
    RecordingReceiver receiver;
    // Declared last because its constructor is given the list, the view and the receiver above.
    // Files added after construction still belong to the run.
    CBatchRun run;
};

// The file played through the scheme directly and made 8-bit as a save does.
::testing::AssertionResult PlayDirectly(const wxString& path, CAutoSchemeSteps* scheme, CQuorinImage8& out)
{
    COVDoc doc;
    if (!doc.LoadFromFlatFile(path.wc_str()))
        return ::testing::AssertionFailure() << "cannot load " << path;
    // The layer's picture is copied, so the player works on a source of its own and not on the
    // document's.
    CQuorinImage16 src, dst;
    src.DuplicateFrom(&doc.GetCurLayer()->m_Bmp);
    CAutomationScheme player;
    player.m_pSrcImage = &src;
    player.m_pDstImage = &dst;
    player.m_pParam = scheme;
    // Dithering has to use the same argument as the save in the run; otherwise single pixels would
    // differ and the exact comparison would fail.
    if (!player.DoAlgorithm() || !dst.To8BitWithDither(&out, 1))
        return ::testing::AssertionFailure() << "cannot play the scheme on " << path;
    return ::testing::AssertionSuccess();
}

bool SamePixels(const CQuorinImage8& a, const CQuorinImage8& b)
{
    // Sizes first: the loop uses the count of a as index into both pictures.
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return false;
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i) {
        const CPixel8 p = a.GetBuffer()[i], q = b.GetBuffer()[i];
        // Only the three colour channels are compared; a difference in alpha alone goes unnoticed.
        if (p.b != q.b || p.g != q.g || p.r != q.r)
            return false;
    }
    return true;
}

TEST(BatchRunTest, PhotosThroughASchemeMatchTheSchemePlayedDirectly)
{
    RunningThread thread;
    Batch batch;
    batch.AddPhoto("one.png", 1);
    // A correct PNG signature with no usable content after it: the file is recognised by its first
    // bytes but cannot be decoded. It stands in the middle, so that the third file proves the run
    // went on.
    batch.AddFile(batch.dir.Write("broken.png", "\x89PNG\r\n\x1a\nnot really"));
    batch.AddPhoto("three.bmp", 3, 33, 21);
    batch.run.m_pScheme = BrightenAndTurn();
    batch.run.m_naming.bBesideSource = false;
    batch.run.m_naming.strFolder = batch.dir.Path() + "out";
    batch.run.m_naming.nFormat = BATCH_NAMING::FORMAT_PNG;
    // The output folder is made before the start, so that saving does not depend on the run
    // creating it.
    ASSERT_TRUE(wxFileName::Mkdir(batch.dir.Path() + "out"));
    ASSERT_TRUE(batch.run.Start());
    ASSERT_TRUE(batch.Pump());

    EXPECT_EQ(batch.view.ends, std::vector<IBatchRunView::RunEnd>{IBatchRunView::END_FINISHED});
    EXPECT_EQ(batch.view.errors, std::vector<wxString>{"ErrOpeninbat:broken.png"});
    EXPECT_EQ(batch.files[0].nStatus, BATCH_FILE::STATUS_DONE);
    EXPECT_EQ(batch.files[1].nStatus, BATCH_FILE::STATUS_FAILED);
    EXPECT_EQ(batch.files[2].nStatus, BATCH_FILE::STATUS_DONE);
    EXPECT_FALSE(wxFileExists(batch.dir.Path() + "out/broken.png"));
    int checked = 0;
    for (const char* name : {"one", "three"}) {
        CQuorinImage8 expected, written;
        // The two sources differ in format: one.png and three.bmp, both written as PNG.
        const wxString source = batch.dir.Path() + name + (name[0] == 'o' ? ".png" : ".bmp");
        ASSERT_TRUE(PlayDirectly(source, batch.run.m_pScheme.get(), expected));
        ASSERT_TRUE(written.LoadFile(batch.dir.Path() + "out/" + name + ".png")) << name;
        EXPECT_TRUE(SamePixels(written, expected)) << name;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // Thumbnails of the sources for the progress strip, 50 pixels high.
    EXPECT_EQ(batch.files[0].Thumb.m_nHeight, 50u);
    // 40 x 30 scaled to height 50 gives 40 * 50 / 30 = 66.67, cut to 66.
    EXPECT_EQ(batch.files[0].Thumb.m_nWidth, 66u);
    // Progress ends at the number of files x 100.
    ASSERT_FALSE(batch.view.progress.empty());
    // The failed file counts in full as well, so three files reach 300.
    EXPECT_EQ(batch.view.progress.back(), 300);
}

TEST(BatchRunTest, JpegOutputIsTheOptimisersFileOfThePlayedPhoto)
{
    RunningThread thread;
    Batch batch;
    const wxString source = batch.AddPhoto("photo.png", 5);
    batch.run.m_pScheme = BrightenAndTurn();
    batch.run.m_jpeg = CJpegPresets::DefaultPreset("default").Param;
    ASSERT_TRUE(batch.run.Start());
    ASSERT_TRUE(batch.Pump());
    EXPECT_EQ(batch.files[0].nStatus, BATCH_FILE::STATUS_DONE);

    CQuorinImage8 played, work;
    ASSERT_TRUE(PlayDirectly(source, batch.run.m_pScheme.get(), played));
    // A fresh copy of the preset that the run was given; only the path, the sources and the work
    // buffer are filled in, so the compression settings stay equal.
    JPEG_OPTIMIZE_PARAM param = CJpegPresets::DefaultPreset("default").Param;
    const wxString direct = batch.dir.Path() + "direct.jpg";
    std::wcsncpy(param.szPath, direct.wc_str(), JPEG_OPTIMIZE_PARAM::kPathLength - 1);
    param.pSource = param.pSource2 = &played;
    param.pWork = &work;
    CJpegOptimize optimise;
    optimise.m_pParam = &param;
    ASSERT_TRUE(optimise.DoAlgorithm());
    const auto written = FileBytes(batch.dir.Path() + "photo.jpg");
    // Without this, two empty results would compare as equal.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, FileBytes(direct));
}

TEST(BatchRunTest, WithoutASchemeFilesAreOnlyConverted)
{
    RunningThread thread;
    Batch batch;
    const wxString source = batch.AddPhoto("b.png", 2);
    // PNG and BMP both keep pixels exactly, so the copy must match its source without tolerance.
    batch.run.m_naming.nFormat = BATCH_NAMING::FORMAT_BMP;
    ASSERT_TRUE(batch.run.Start());
    ASSERT_TRUE(batch.Pump());
    CQuorinImage8 original, written;
    ASSERT_TRUE(original.LoadFile(source));
    ASSERT_TRUE(written.LoadFile(batch.dir.Path() + "b.bmp"));
    EXPECT_TRUE(SamePixels(original, written));
    // The entry counts as processed even though no scheme was played on it.
    EXPECT_TRUE(batch.files[0].bProcessed);
}

TEST(BatchRunTest, OverwritingTheSourceIsAskedOnceAndNoStopsTheRun)
{
    RunningThread thread;
    Batch batch;
    const wxString first = batch.AddPhoto("first.bmp", 1);
    const wxString second = batch.AddPhoto("second.bmp", 2);
    batch.run.m_naming.nFormat = BATCH_NAMING::FORMAT_BMP;
    // The bytes and not the pixels are kept, so that even rewriting the same picture would be
    // noticed.
    const auto before = FileBytes(first);
    batch.view.overwrite = false;
    ASSERT_TRUE(batch.run.Start());
    ASSERT_TRUE(batch.Pump());
    EXPECT_EQ(batch.view.ends, std::vector<IBatchRunView::RunEnd>{IBatchRunView::END_STOPPED});
    EXPECT_EQ(batch.view.asked, 1);
    EXPECT_EQ(FileBytes(first), before);
    EXPECT_EQ(batch.files[0].nStatus, BATCH_FILE::STATUS_WAITING);

    // Started again, Yes covers every later file of the run.
    batch.view.overwrite = true;
    ASSERT_TRUE(batch.run.Start());
    ASSERT_TRUE(batch.Pump());
    // One question from the stopped run and one from this one: the answer holds within a run but
    // is asked for anew at the next start, and the second file adds none.
    EXPECT_EQ(batch.view.asked, 2);
    EXPECT_EQ(batch.files[0].nStatus, BATCH_FILE::STATUS_DONE);
    EXPECT_EQ(batch.files[1].nStatus, BATCH_FILE::STATUS_DONE);
    EXPECT_EQ(batch.view.ends.back(), IBatchRunView::END_FINISHED);
}

TEST(BatchRunTest, SourceItCannotWriteBackFailsAndTheRunGoesOn)
{
    RunningThread thread;
    Batch batch;
    // The TGA can be read but not written back, and replacing allows no other format, so saving it
    // has to fail.
    const wxString tga = batch.AddPhoto("a.tga", 1);
    batch.AddPhoto("b.png", 2);
    batch.run.m_naming.bReplace = true;
    const auto before = FileBytes(tga);
    ASSERT_TRUE(batch.run.Start());
    ASSERT_TRUE(batch.Pump());
    EXPECT_EQ(batch.view.errors, std::vector<wxString>{"ErrBatSave:a.tga"});
    EXPECT_EQ(batch.files[0].nStatus, BATCH_FILE::STATUS_FAILED);
    EXPECT_EQ(batch.files[1].nStatus, BATCH_FILE::STATUS_DONE);
    EXPECT_EQ(FileBytes(tga), before);
    EXPECT_EQ(batch.view.asked, 0) << "replacing asks nothing";
}

TEST(BatchRunTest, CollidingNamesStopTheRunBeforeAnythingIsWritten)
{
    RunningThread thread;
    Batch batch;
    const wxString png = batch.AddPhoto("a.png", 1);
    const wxString bmp = batch.AddPhoto("a.bmp", 2);
    // Both sources would become a.jpg. The start itself is refused, so there is nothing to pump,
    // and the clash names the files in list order.
    EXPECT_FALSE(batch.run.Start());
    EXPECT_FALSE(batch.run.IsRunning());
    EXPECT_EQ(batch.view.clashes, std::vector<wxString>{"BatchSameOutput:" + png + "," + bmp});
    EXPECT_FALSE(wxFileExists(batch.dir.Path() + "a.jpg"));
}

TEST(BatchRunTest, EmptyListFinishesAtOnceAndCancelEndsAtTheNextFile)
{
    RunningThread thread;
    {
        Batch empty;
        // Success although nothing is left running: the end is reported from within Start, without
        // any message from the thread.
        ASSERT_TRUE(empty.run.Start());
        EXPECT_FALSE(empty.run.IsRunning());
        EXPECT_EQ(empty.view.ends, std::vector<IBatchRunView::RunEnd>{IBatchRunView::END_FINISHED});
    }
    Batch batch;
    batch.AddPhoto("one.png", 1);
    batch.AddPhoto("two.png", 2);
    batch.run.m_pScheme = BrightenAndTurn();
    batch.run.m_naming.nFormat = BATCH_NAMING::FORMAT_PNG;
    // PNG sources written as PNG would overwrite themselves; the number leads to one.001.png
    // instead and keeps the overwrite question out of this test.
    batch.run.m_naming.bNumber = true;
    ASSERT_TRUE(batch.run.Start());
    // Requested before any message is pumped, so the first file is still in work. It is finished
    // and saved, and the request takes effect before the second one.
    batch.run.RequestCancel();
    ASSERT_TRUE(batch.Pump());
    EXPECT_EQ(batch.view.ends, std::vector<IBatchRunView::RunEnd>{IBatchRunView::END_CANCELLED});
    EXPECT_EQ(batch.files[0].nStatus, BATCH_FILE::STATUS_DONE);
    EXPECT_EQ(batch.files[1].nStatus, BATCH_FILE::STATUS_WAITING);
    EXPECT_TRUE(wxFileExists(batch.dir.Path() + "one.001.png"));
}

} // namespace
