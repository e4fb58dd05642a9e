// The crash-recovery record: its bytes, damaged records, paths it may not
// name, the one owner among running instances, and the documents rebuilt
// from a record left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/filefn.h>

#include <cstring>
#include <memory>

#include "AppTestSupport.h"
#include "CrashRecord.h"
#include "FileBytes.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "TempFolder.h"

namespace {

// Builds a step whose unnamed fields are all zero, with layer id -1 for no layer. Because of the
// memset, the copy of at most kCaptionLength - 1 characters always leaves the caption terminated.
HIS_HEAD Head(const wchar_t* caption, uint32_t offset, uint32_t size, uint8_t type)
{
    HIS_HEAD h;
    std::memset(&h, 0, sizeof(h));
    std::wcsncpy(h.szCaption, caption, HIS_HEAD::kCaptionLength - 1);
    h.nOffset = offset;
    h.nSize = size;
    h.nType = type;
    h.nLayerID = -1;
    return h;
}

// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12 00 00.
void Append32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

void AppendZeros(std::vector<uint8_t>& v, size_t n)
{
    v.insert(v.end(), n, 0);
}

// One page, path "/t/his1.ovtmp", two steps: the opening step and an
// automatable layer step with a three-byte record.
std::vector<uint8_t> GoldenRecord()
{
    // The page count, 16 bits with the low byte first.
    std::vector<uint8_t> v = {0x01, 0x00};
    // Each character takes four bytes, so the 13 of the path fill 52 of the 2048 bytes and 1996
    // zeros follow.
    for (char c : std::string("/t/his1.ovtmp"))
        Append32(v, uint32_t(c));
    AppendZeros(v, 2048 - 4 * 13);
    // The page's step count, again 16 bits. Each step after it takes 1184 bytes: caption 128, five
    // 4-byte groups, parameters 1024, parameter length 4 and the outside place 8.
    v.push_back(0x02);
    v.push_back(0x00);
    // Step 0: "Open", offset 0, 100 bytes, type 255, layer 0, id -1.
    for (char c : std::string("Open"))
        Append32(v, uint32_t(c));
    AppendZeros(v, 128 - 16);
    Append32(v, 0);
    Append32(v, 100);
    v.insert(v.end(), {0xFF, 0x00, 0x00, 0x00});
    v.insert(v.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    v.insert(v.end(), {0x00, 0x00, 0x00, 0x00});
    // No parameters, length 0 and no outside place.
    AppendZeros(v, 1024 + 4 + 8);
    // Step 1: "Sharpen", offset 100, 0x1234 bytes, type 12, layer 1, id 7,
    // automatable, step id 0x2A, record 9 8 7.
    for (char c : std::string("Sharpen"))
        Append32(v, uint32_t(c));
    AppendZeros(v, 128 - 28);
    Append32(v, 100);
    Append32(v, 0x1234);
    v.insert(v.end(), {0x0C, 0x01, 0x00, 0x00});
    Append32(v, 7);
    v.insert(v.end(), {0x01, 0x00, 0x2A, 0x00});
    v.insert(v.end(), {9, 8, 7});
    // The parameter area keeps its full 1024 bytes however few are used: 3 filled and 1021 zero.
    AppendZeros(v, 1021);
    Append32(v, 3);
    // Zero although GoldenPages sets nOutsideParam in this step, so comparing the bytes also
    // proves that Encode drops it.
    AppendZeros(v, 8);
    return v;
}

// The same page as GoldenRecord, but as structures. The two are written out independently, so a
// change of the layout must be made in both by hand.
std::vector<CCrashRecord::PAGE> GoldenPages()
{
    CCrashRecord::PAGE page;
    page.strHistory = "/t/his1.ovtmp";
    page.steps.push_back(Head(L"Open", 0, 100, HIS_DOCUMENT));
    HIS_HEAD step = Head(L"Sharpen", 100, 0x1234, HIS_LAYER);
    step.nLayer = 1;
    step.nLayerID = 7;
    step.bAutomation = 1;
    step.nStepID = 0x2A;
    step.Param[0] = 9;
    step.Param[1] = 8;
    step.Param[2] = 7;
    step.nParamLen = 3;
    // A place in this process's memory is never written.
    step.nOutsideParam = 0x1122334455667788u;
    page.steps.push_back(step);
    return {page};
}

TEST(CrashRecordBytes, EncodeGivesTheGoldenBytesAndDecodeReadsThemBack)
{
    const std::vector<uint8_t> golden = GoldenRecord();
    // 4420 bytes. Checked first, so that a slip in the hand-built record shows up here and not as
    // a fault of Encode.
    ASSERT_EQ(golden.size(), 2u + 2048u + 2u + 2 * 1184u);
    EXPECT_EQ(CCrashRecord::Encode(GoldenPages()), golden);

    const auto pages = CCrashRecord::Decode(golden);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].strHistory, "/t/his1.ovtmp");
    ASSERT_EQ(pages[0].steps.size(), 2u);
    const HIS_HEAD& s = pages[0].steps[1];
    EXPECT_STREQ(s.szCaption, L"Sharpen");
    EXPECT_EQ(s.nOffset, 100u);
    EXPECT_EQ(s.nSize, 0x1234u);
    EXPECT_EQ(s.nType, HIS_LAYER);
    EXPECT_EQ(s.nLayer, 1);
    EXPECT_EQ(s.nLayerID, 7);
    EXPECT_EQ(s.bAutomation, 1);
    EXPECT_EQ(s.nStepID, 0x2A);
    EXPECT_EQ(s.nParamLen, 3);
    EXPECT_EQ(s.Param[2], 7);
    EXPECT_EQ(pages[0].steps[0].nLayerID, -1);
}

TEST(CrashRecordBytes, DamagedRecordsKeepOnlyTheWholePagesBeforeTheDamage)
{
    const std::vector<uint8_t> one = GoldenRecord();
    // Two pages: the golden page twice.
    std::vector<uint8_t> two = one;
    two[0] = 2;
    // Skips the two count bytes of the copy, since a record has one page count at its front,
    // however many pages follow.
    two.insert(two.end(), one.begin() + 2, one.end());
    ASSERT_EQ(CCrashRecord::Decode(two).size(), 2u);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t pages;
    };
    // Damage costs the page it lies in and those after it. One byte missing from the end loses the
    // only page; a second page short of its last step, 1184 bytes, still leaves the first.
    std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one byte", {1}, 0},
        {"no pages", {0, 0}, 0},
        {"negative count", {0xFF, 0xFF}, 0},
        {"257 pages", {0x01, 0x01}, 0},
        {"cut inside the path", std::vector<uint8_t>(one.begin(), one.begin() + 1000), 0},
        {"cut inside a step", std::vector<uint8_t>(one.begin(), one.end() - 1), 0},
        {"second page cut", std::vector<uint8_t>(two.begin(), two.end() - 1184), 1},
        {"count says three", two, 2},
    };
    // The bytes hold two pages but the count now claims three: both whole pages are kept and the
    // missing third ends the reading.
    cases.back().bytes[0] = 3;
    std::vector<uint8_t> noSteps = one;
    // The low byte of the step count, right behind the page count and the path. The step bytes are
    // still there, but a page that claims no steps is not accepted.
    noSteps[2 + 2048] = 0;
    cases.push_back({"no steps", noSteps, 0});
    std::vector<uint8_t> unterminated = one;
    // Writes the low byte of each of the 512 characters, so no zero character is left to end the
    // path.
    for (size_t i = 2; i < 2 + 2048; i += 4)
        unterminated[i] = 'a';
    cases.push_back({"path without its end", unterminated, 0});
    std::vector<uint8_t> emptyPath = one;
    std::fill(emptyPath.begin() + 2, emptyPath.begin() + 2 + 2048, 0);
    cases.push_back({"empty path", emptyPath, 0});
    int checked = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(CCrashRecord::Decode(c.bytes).size(), c.pages) << c.what;
        ++checked;
    }
    // Nine cases in the table and three added after it.
    EXPECT_EQ(checked, 12);

    // An unterminated caption and a filled outside place read back safe.
    std::vector<uint8_t> wild = one;
    const size_t step0 = 2 + 2048 + 2;
    // Fills all 32 caption characters. Decode must put the terminator in the last one, index 31,
    // or reading the caption would run on into the fields behind it.
    for (size_t i = 0; i < 128; i += 4)
        wild[step0 + i] = 'x';
    // The last 8 bytes of the step, its outside place. An address from another process means
    // nothing here, so Decode must hand back 0 whatever the file says.
    std::fill(wild.begin() + long(step0 + 1176), wild.begin() + long(step0 + 1184), 0xAB);
    const auto pages = CCrashRecord::Decode(wild);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].steps[0].szCaption[31], 0);
    EXPECT_EQ(pages[0].steps[0].nOutsideParam, 0u);
}

class CrashRecordTest : public ::testing::Test {
protected:
    // Points the program's temporary files at this test's folder, so the histories are made where
    // the records of these tests accept them. TearDown runs before m_folder is destroyed, so the
    // files are removed while the folder object still exists.
    void SetUp() override { ASSERT_TRUE(g_Data.GetTempFiles().Open(m_folder.Path())); }
    void TearDown() override { g_Data.GetTempFiles().RemoveAll(); }

    // A history of a two-layer document: opened, then layer 1 painted
    // grey `v` and recorded.
    ::testing::AssertionResult MakeHistory(COVDoc& doc, COVHistory& history, uint16_t v)
    {
        for (uint16_t g : {uint16_t(0x1000), uint16_t(0x2000)}) {
            CQuorinImage16 image;
            if (!image.Create(24, 16))
                return ::testing::AssertionFailure() << "no memory";
            for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
                image.GetBuffer()[i] = {g, g, g, 65535};
            if (!doc.AddImageLayer(&image, L"layer", -1))
                return ::testing::AssertionFailure() << "no layer";
        }
        std::wcscpy(doc.m_szName, L"/photos/a.jpg");
        // The first backup holds the whole document before the painting, the second only layer 1
        // after it. Layer 1 starts at grey 0x2000, so a caller that finds `v` there knows that the
        // last step was restored and not just the opening one.
        if (!history.Create(&doc) || !history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0))
            return ::testing::AssertionFailure() << history.GetLastError();
        CQuorinImage16& bmp = doc.m_rgpLayers[1]->m_Bmp;
        for (uint32_t i = 0; i < bmp.m_nTotalPixel; ++i)
            bmp.GetBuffer()[i] = {v, v, v, 65535};
        if (!history.Backup(HIS_LAYER, 1, L"paint", false, 0, nullptr, 0))
            return ::testing::AssertionFailure() << history.GetLastError();
        return ::testing::AssertionSuccess();
    }

    TempFolder m_folder;
};

TEST_F(CrashRecordTest, OneRunningInstanceOwnsTheRecord)
{
    // Held by pointer so that the test can end the first instance while the second lives on.
    auto first = std::make_unique<CCrashRecord>(m_folder.Path());
    ASSERT_TRUE(first->Acquire());
    CCrashRecord second(m_folder.Path());
    EXPECT_FALSE(second.Acquire());
    // Without the lock neither writing nor recovering does anything: Write reports failure and
    // Recover opens 0 documents, even with a callback that would accept them all.
    EXPECT_FALSE(second.Write({}));
    EXPECT_EQ(second.Recover([](COVDoc&) { return true; }), 0);
    first.reset();
    EXPECT_TRUE(second.Acquire()) << "the lock goes with the instance";
}

TEST_F(CrashRecordTest, RewrittenWholeAndRemovedWithTheLastPage)
{
    COVDoc docA, docB;
    COVHistory a, b;
    ASSERT_TRUE(MakeHistory(docA, a, 0x5000));
    ASSERT_TRUE(MakeHistory(docB, b, 0x6000));
    CCrashRecord record(m_folder.Path());
    ASSERT_TRUE(record.Acquire());
    ASSERT_TRUE(record.Write({&a, &b}));
    // 8838 bytes: the 2-byte count and two pages of 4418, each with the two steps that MakeHistory
    // records.
    EXPECT_EQ(FileBytes(record.GetPath()).size(), 2u + 2 * (2048u + 2u + 2 * 1184u));
    std::vector<CCrashRecord::PAGE> pages;
    ASSERT_TRUE(record.Read(pages));
    ASSERT_EQ(pages.size(), 2u);
    // Pages keep the order of the histories passed to Write.
    EXPECT_EQ(pages[1].strHistory, wxString(b.GetFilePath()));
    // A shorter record replaces a longer one whole.
    ASSERT_TRUE(record.Write({&a}));
    EXPECT_EQ(FileBytes(record.GetPath()).size(), 2u + 2048u + 2u + 2 * 1184u);
    // With no history left there is nothing to recover, so the file itself goes instead of staying
    // behind with a count of 0.
    ASSERT_TRUE(record.Write({}));
    EXPECT_FALSE(record.Exists());
    a.RemoveFile();
    b.RemoveFile();
}

// Paths a record may not make the program open or delete.
TEST_F(CrashRecordTest, OnlyHistoryFilesOfThePrivateFolderAreRead)
{
    CCrashRecord record(m_folder.Path());
    const wxString own = m_folder.Write("his123.ovtmp", "x");
    const wxString other = m_folder.Write("sub/his123.ovtmp", "x");
    const wxString text = m_folder.Write("his123.txt", "x");
    // The link has a fitting name, lies in the right folder and leads to a real history file, so
    // only its being a link can get it refused.
    const wxString link = m_folder.Path() + "his999.ovtmp";
    ASSERT_EQ(symlink(own.fn_str(), link.fn_str()), 0);
    EXPECT_TRUE(record.IsHistoryPath(own));
    // In order: a subfolder, a wrong extension, a link, a path that climbs out of the folder, a
    // file elsewhere, and a fitting name with no file behind it.
    const wxString refused[] = {other, text, link, m_folder.Path() + "../his123.ovtmp", "/etc/passwd",
                                m_folder.Path() + "his404.ovtmp"};
    int checked = 0;
    for (const wxString& path : refused) {
        EXPECT_FALSE(record.IsHistoryPath(path)) << path;
        ++checked;
    }
    EXPECT_EQ(checked, 6);

    // A page naming another file ends the reading there.
    CCrashRecord::PAGE good{own, {Head(L"open", 0, 1, HIS_DOCUMENT)}};
    CCrashRecord::PAGE bad{"/etc/passwd", {Head(L"open", 0, 1, HIS_DOCUMENT)}};
    // The last page is good but comes after the bad one, so it is lost too and one page is read.
    // Read works here without Acquire: only the tests that write or recover take the lock.
    ASSERT_TRUE(WriteBytes(record.GetPath(), CCrashRecord::Encode({good, bad, good})));
    std::vector<CCrashRecord::PAGE> pages;
    ASSERT_TRUE(record.Read(pages));
    EXPECT_EQ(pages.size(), 1u);
    ASSERT_TRUE(WriteBytes(record.GetPath(), CCrashRecord::Encode({bad, good})));
    // With the bad page first nothing usable remains, and Read reports that as failure, not as
    // success with an empty list.
    EXPECT_FALSE(record.Read(pages));
}

// The record and history files a killed run left: every document comes back
// at its last step, and the record and the history files are gone.
TEST_F(CrashRecordTest, RecoverRebuildsEachDocumentAndRemovesWhatItRead)
{
    // Kept outside the block, because the histories that know these paths are gone by the time the
    // files are checked.
    wxString paths[2];
    {
        COVDoc docA, docB;
        COVHistory a, b;
        ASSERT_TRUE(MakeHistory(docA, a, 0x5000));
        ASSERT_TRUE(MakeHistory(docB, b, 0x6000));
        // Stands in for the killed run. Nothing in this block calls RemoveFile, so the files
        // outlive their objects, while the lock goes with this record and the next one can take
        // it.
        CCrashRecord record(m_folder.Path());
        ASSERT_TRUE(record.Acquire());
        ASSERT_TRUE(record.Write({&a, &b}));
        paths[0] = a.GetFilePath();
        paths[1] = b.GetFilePath();
    }
    CCrashRecord record(m_folder.Path());
    ASSERT_TRUE(record.Acquire());
    ASSERT_TRUE(record.Exists());

    std::vector<uint16_t> greys;
    std::vector<wxString> names;
    // Recover hands over each rebuilt document in turn. The callback copies out the values it
    // needs and does not hold on to the document.
    const int opened = record.Recover([&](COVDoc& doc) {
        const CPixel16 p = doc.m_rgpLayers[1]->m_Bmp.GetBuffer()[0];
        greys.push_back(p.r);
        names.push_back(doc.m_szName);
        return true;
    });
    EXPECT_EQ(opened, 2);
    // 0x2000 here would mean that a document stopped at its opening step.
    EXPECT_EQ(greys, (std::vector<uint16_t>{0x5000, 0x6000}));
    // The names come back from the history, not from the name of the history file. MakeHistory
    // gives both documents the same one.
    EXPECT_EQ(names, (std::vector<wxString>{"/photos/a.jpg", "/photos/a.jpg"}));
    EXPECT_FALSE(record.Exists());
    EXPECT_FALSE(wxFileExists(paths[0]));
    EXPECT_FALSE(wxFileExists(paths[1]));

    // A record whose history file was damaged opens nothing, and still goes.
    {
        COVDoc doc;
        COVHistory h;
        ASSERT_TRUE(MakeHistory(doc, h, 0x7000));
        ASSERT_TRUE(record.Write({&h}));
        // Overwritten after the record was written, so the record still names a file that exists
        // but can no longer be read as a history.
        ASSERT_TRUE(WriteBytes(h.GetFilePath(), {1, 2, 3}));
    }
    EXPECT_EQ(record.Recover([](COVDoc&) { return true; }), 0);
    EXPECT_FALSE(record.Exists());
}

} // namespace

// The start-up sweep of old temporary files spares the history files that a
// record left behind names, so that the recovery offer can still use them.
TEST(CrashRecordSweep, HistoryFilesOfARecordOutliveTheSweep)
{
    ScopedSettings settings;
    // Both files match in form, content and age; only the record tells them apart.
    const wxString listed = settings.Temp() + "his100.ovtmp";
    const wxString unlisted = settings.Temp() + "his200.ovtmp";
    ASSERT_TRUE(WriteBytes(listed, {1}));
    ASSERT_TRUE(WriteBytes(unlisted, {1}));
    CCrashRecord::PAGE page{listed, {Head(L"open", 0, 1, HIS_DOCUMENT)}};
    // Must be in place before Init, which does the sweep.
    ASSERT_TRUE(WriteBytes(settings.Temp() + CCrashRecord::kFileName, CCrashRecord::Encode({page})));
    const long threeDaysAgo = long(time(nullptr)) - 3 * 24 * 3600;
    // Made old on purpose: the loss of the unlisted file shows that this age is enough to be
    // swept, so the listed one survives through the record alone.
    ASSERT_TRUE(SetFileTime(listed, threeDaysAgo));
    ASSERT_TRUE(SetFileTime(unlisted, threeDaysAgo));
    ASSERT_TRUE(settings.data.Init());
    EXPECT_TRUE(wxFileExists(listed));
    EXPECT_FALSE(wxFileExists(unlisted));
    settings.data.Free();
}
