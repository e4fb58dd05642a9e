/*
 * Tags dropped photos through CPhotoTagDrop and checks that file and database agree afterwards.
 * Each test writes small JPEGs, scans them into a CPhotoCache so that there are records to
 * replace, and then calls TagFiles with a tag text and a file list. The keywords are read back
 * from the file by exiftool and the records by walking the database, while a recording host keeps
 * the messages. The scan has to come before the tagging.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExifFixture.h"
#include "ExifTool.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "PhotoScanThread.h"
#include "PhotoTagDrop.h"
#include "TempFolder.h"

namespace {
// Records what tagging told the user, in order, as "key" or "key:suffix".
class RecordingHost : public IPhotoTagDropHost {
public:
    // Kept as a balance: zero after the call means that each begin had its end, also when the loop
    // stopped early.
    void BeginBusy() override { ++busy; }
    void EndBusy() override { --busy; }
    void ShowError(const char* key, const wxString& suffix) override
    {
        said.push_back(suffix.empty() ? std::string(key) : std::string(key) + ":" + suffix.ToStdString());
    }
    int busy = 0;
    std::vector<std::string> said;
};

wxString Jpeg(const TempFolder& temp, const char* name, const std::string& keywords)
{
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon");
    // Without keywords the tag is left out altogether, and exiftool's answer is then "(missing)"
    // and not an empty text.
    if (!keywords.empty())
        b.Ascii(EXIF_IFD_0, 0xCF61, keywords);
    const std::vector<uint8_t> bytes = JpegWithExif(b.Block());
    return temp.Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string Keywords(const wxString& path)
{
    return ExifToolText(ExifToolTags(path.ToStdString()), "IFD0:Exif_0xcf61");
}

// The database as it was scanned: one record per file.
void Scan(CPhotoCache& db, const std::vector<wxString>& files)
{
    for (const wxString& f : files) {
        uint8_t rec[PhotoRecord::kMaxSize];
        // A failed ASSERT leaves just this helper; the test goes on and fails at its later
        // comparisons.
        ASSERT_TRUE(CPhotoScanThread::FillPhotoData(f.wc_str(), rec)) << f;
        ASSERT_TRUE(db.PushBack(rec));
    }
}

// Each record's path and tags in database order, as "name=tags".
std::vector<std::string> Records(CPhotoCache& db)
{
    std::vector<std::string> out;
    const uint8_t* rec = db.GetBuffer();
    wchar_t path[CPhotoCache::kItemChars], tags[CPhotoCache::kItemChars];
    // GetNextItem returns the record at the given position, or null at the end, so the loop itself
    // has to step over the record by its length.
    for (; (rec = db.GetNextItem(rec, path, tags)) != nullptr; rec += PhotoRecord::Length(rec))
        out.push_back(wxString(path).AfterLast('/').ToStdString() + "=" + wxString(tags).ToStdString());
    return out;
}
} // namespace

TEST(PhotoTagDrop, DroppedJpegsGetTheTagInFileAndDatabase)
{
    TempFolder temp;
    const wxString a = Jpeg(temp, "a.jpg", "dog");
    const wxString b = Jpeg(temp, "b.jpg", "");
    const wxString c = Jpeg(temp, "c.jpg", "Sea");
    const wxString png = temp.Write("d.png", "not looked at");
    CPhotoCache db;
    Scan(db, {a, b, c});

    RecordingHost host;
    // The blanks around the text are dropped, leaving the single tag "Beach". The PNG stands
    // second to show that a skipped file does not keep b.jpg and c.jpg from being tagged.
    CPhotoTagDrop(db, host).TagFiles(L"  Beach ", {a, png, b, c});
    // The PNG is skipped and told once, at the end.
    EXPECT_EQ(host.said, (std::vector<std::string>{"Cannotaddtag"}));
    EXPECT_EQ(host.busy, 0);
    EXPECT_EQ(Keywords(a), "dog Beach");
    EXPECT_EQ(Keywords(b), "Beach");
    EXPECT_EQ(Keywords(c), "Sea Beach");
    // The old records are dropped by the compaction and the new ones
    // appended: one record per photo, and a search sees the tag at once.
    EXPECT_EQ(Records(db), (std::vector<std::string>{"a.jpg=dog Beach", "b.jpg=Beach", "c.jpg=Sea Beach"}));
}

TEST(PhotoTagDrop, TheFirstFailureEndsTheLoopAndIsNamed)
{
    TempFolder temp;
    const wxString a = Jpeg(temp, "a.jpg", "");
    const wxString broken = temp.Write("broken.jpg", "no picture in here");
    const wxString c = Jpeg(temp, "c.jpg", "");
    const wxString tif = temp.Write("e.tif", "not looked at");
    CPhotoCache db;
    Scan(db, {a, c});

    RecordingHost host;
    // The list holds one file of each fate: skipped for its type, tagged, failed, and never
    // reached.
    CPhotoTagDrop(db, host).TagFiles(L"Beach", {tif, a, broken, c});
    // The failure is told with its full path as it happens; the note about the skipped TIFF still
    // follows, although the loop ended early.
    EXPECT_EQ(host.said,
              (std::vector<std::string>{"AddTagFailed:" + broken.ToStdString(), "Cannotaddtag"}));
    EXPECT_EQ(host.busy, 0);
    EXPECT_EQ(Keywords(a), "Beach");
    EXPECT_EQ(Keywords(c), "(missing)") << "the photo after the failure is not tried";
    // The record of a.jpg was dropped and written anew at the end, so it now stands behind c.jpg.
    // The record of c.jpg is as scanned.
    EXPECT_EQ(Records(db), (std::vector<std::string>{"c.jpg=", "a.jpg=Beach"}));
}

TEST(PhotoTagDrop, OnlyANodeOfExactlyOneTagTags)
{
    // The count is taken after parsing: "Sea sea SEA" repeats one tag in different case and leaves
    // "Sea" in its first spelling, while "Sea Beach" leaves two and the blank texts none.
    struct Case {
        const wchar_t* tagText;
        bool tags;
    } cases[] = {{L"", false}, {L"   ", false}, {L"Sea Beach", false}, {L"Sea sea SEA", true}};
    for (const Case& k : cases) {
        TempFolder temp;
        const wxString a = Jpeg(temp, "a.jpg", "dog");
        CPhotoCache db;
        Scan(db, {a});
        RecordingHost host;
        CPhotoTagDrop(db, host).TagFiles(k.tagText, {a});
        const std::string text = wxString(k.tagText).ToStdString();
        // A refused text is reported without a path, since the tag is at fault and not a file.
        EXPECT_EQ(host.said, k.tags ? std::vector<std::string>{} : std::vector<std::string>{"AddTagFailed"}) << text;
        EXPECT_EQ(Keywords(a), k.tags ? "dog Sea" : "dog") << text;
        EXPECT_EQ(Records(db), (std::vector<std::string>{k.tags ? "a.jpg=dog Sea" : "a.jpg=dog"})) << text;
    }
}
