/*
 * Checks how a batch entry and its naming options turn into an output path and image type, and
 * which entries of a list would get in each other's way. Paths are plain strings put into
 * BATCH_FILE entries; no picture is read or written. The first two tests call BuildOutputPath for
 * single entries, with ordinary options and at the length limit. The last one gives whole lists to
 * FindCollisions, which compares outputs with each other and with the sources.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <tuple>
#include <vector>

#include "BatchFile.h"
#include "BatchNaming.h"
#include "ImageCodec.h"

namespace {

void SetPath(BATCH_FILE& file, const wxString& path)
{
    // Copies at most kPathChars - 1 characters. wcsncpy adds no terminator to a string that fills
    // this limit, so the end of the array has to be zero already.
    std::wcsncpy(file.szPath, path.wc_str(), BATCH_FILE::kPathChars - 1);
}

TEST(BatchNamingTest, OutputPathsFollowTheOptions)
{
    const struct {
        const char* what;
        const char* source;
        // Counted from 0, while the number in the name starts at 1 and has three digits: 4 gives
        // 005 and 11 gives 012.
        int index;
        // The rows fill this by position: replace, keep the name, number, beside the source, text,
        // text before the name, folder, format. Reordering the members of BATCH_NAMING would
        // silently change what the rows mean.
        BATCH_NAMING naming;
        const char* expected;
        int type;
    } cases[] = {
        {"defaults", "/a/b.png", 0, {}, "/a/b.jpg", IMAGE_TYPE_JPEG},
        {"raw source, number and text after, PNG", "/p/IMG_7.CR2", 4,
         {false, true, true, true, "web", false, "", BATCH_NAMING::FORMAT_PNG}, "/p/IMG_7.005.web.png",
         IMAGE_TYPE_PNG},
        {"replace keeps a PNG as it is", "/a/b.png", 3, {true, true, true, false, "x", false, "/out", 0}, "/a/b.png",
         IMAGE_TYPE_PNG},
        {"replace never writes over a raw file", "/a/b.nef", 0,
         {true, true, false, false, "", false, "/out", BATCH_NAMING::FORMAT_BMP}, "/out/b.bmp", IMAGE_TYPE_BMP},
        {"number without the name", "/a/b.png", 0, {false, false, true, true, "", false, "", 0}, "/a/001.jpg",
         IMAGE_TYPE_JPEG},
        {"the number is the position in the list", "/a/b.png", 11, {false, false, true, true, "", false, "", 0},
         "/a/012.jpg", IMAGE_TYPE_JPEG},
        {"neither name nor number keeps the name", "/a/b.png", 0, {false, false, false, true, "", false, "", 0},
         "/a/b.jpg", IMAGE_TYPE_JPEG},
        {"text before", "/a/IMG.png", 0, {false, true, false, true, "x", true, "", 0}, "/a/x.IMG.jpg",
         IMAGE_TYPE_JPEG},
        {"text after", "/a/IMG.png", 0, {false, true, false, true, "x", false, "", 0}, "/a/IMG.x.jpg",
         IMAGE_TYPE_JPEG},
        {"output folder", "/a/b.png", 0, {false, true, false, false, "", false, "/out", 0}, "/out/b.jpg",
         IMAGE_TYPE_JPEG},
        {"output folder with its slash", "/a/b.png", 0, {false, true, false, false, "", false, "/out/", 0},
         "/out/b.jpg", IMAGE_TYPE_JPEG},
        {"empty output folder means beside the source", "/a/b.png", 0, {false, true, false, false, "", false, "", 0},
         "/a/b.jpg", IMAGE_TYPE_JPEG},
        {"a dotted name keeps all but the extension", "/a/my.trip.tif", 0,
         {false, true, false, true, "", false, "", BATCH_NAMING::FORMAT_BMP}, "/a/my.trip.bmp", IMAGE_TYPE_BMP},
    };
    int checked = 0;
    for (const auto& c : cases) {
        BATCH_FILE file;
        SetPath(file, c.source);
        wxString path;
        int type = 0;
        // Path and type are results of the call, so they are read only after the code is known to
        // be OK.
        ASSERT_EQ(CBatchNaming::BuildOutputPath(file, c.index, c.naming, path, type), CBatchNaming::OK) << c.what;
        EXPECT_EQ(path, c.expected) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        ++checked;
    }
    // Guards against a table that lost rows; adding a case means raising this number.
    EXPECT_EQ(checked, 13);
}

TEST(BatchNamingTest, NoSourceAndOverlongPathsAreReportedNotCut)
{
    BATCH_FILE none;
    wxString path = "unchanged";
    int type = 0;
    EXPECT_EQ(CBatchNaming::BuildOutputPath(none, 0, {}, path, type), CBatchNaming::NO_SOURCE);

    BATCH_FILE file;
    // 3 + 1015 + 4 = 1022, and .jpg is as long as .png, so the output still fits. The text below
    // adds ".web" and makes 1026, which is over the limit.
    SetPath(file, "/a/" + wxString(1015, 'n') + ".png");  // 1022 characters
    BATCH_NAMING naming;
    EXPECT_EQ(CBatchNaming::BuildOutputPath(file, 0, naming, path, type), CBatchNaming::OK);
    EXPECT_EQ(path.length(), 1022u);
    naming.strText = "web";
    EXPECT_EQ(CBatchNaming::BuildOutputPath(file, 0, naming, path, type), CBatchNaming::TOO_LONG);
}

TEST(BatchNamingTest, CollisionsAreFoundBeforeAnythingIsWritten)
{
    using Found = std::vector<std::tuple<int, int, bool>>;
    // Builds the list from bare paths and returns the collisions as (first, second, source)
    // triples. Statuses may be shorter than the paths; entries beyond its end keep the default
    // status.
    const auto find = [](const std::vector<const char*>& paths, const BATCH_NAMING& naming,
                         const std::vector<int>& statuses = {}) {
        std::vector<BATCH_FILE> files(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            SetPath(files[i], paths[i]);
            if (i < statuses.size())
                files[i].nStatus = statuses[i];
        }
        Found found;
        for (const auto& c : CBatchNaming::FindCollisions(files, naming))
            found.push_back({c.nFirst, c.nSecond, c.bSource});
        return found;
    };
    BATCH_NAMING numbered;
    numbered.bNumber = true;
    BATCH_NAMING png;
    png.nFormat = BATCH_NAMING::FORMAT_PNG;
    BATCH_NAMING oneFolder;
    oneFolder.bBesideSource = false;
    oneFolder.strFolder = "/out";
    BATCH_NAMING replace;
    replace.bReplace = true;

    EXPECT_EQ(find({"/a/a.png", "/a/a.tif"}, {}), (Found{{0, 1, false}}));
    // The position makes the names differ: a.001.jpg and a.002.jpg.
    EXPECT_EQ(find({"/a/a.png", "/a/a.tif"}, numbered), Found{});
    // Both would write a.jpg.
    EXPECT_EQ(find({"/a/a.png", "/a/a.jpg"}, {}), (Found{{0, 1, false}}));
    // x.png would be written as 001.jpg, the source of a later file.
    BATCH_NAMING numberOnly = numbered;
    // The second file itself becomes 002.jpg, so the outputs differ. The clash is between the
    // first output and the second source, which the true flag tells.
    numberOnly.bKeepName = false;
    EXPECT_EQ(find({"/a/x.png", "/a/001.jpg"}, numberOnly), (Found{{0, 1, true}}));
    // Writing over its own source is the overwrite question's business.
    EXPECT_EQ(find({"/a/a.jpg"}, {}), Found{});
    // Sources from different folders meet as /out/x.jpg; y.png stays out of the result.
    EXPECT_EQ(find({"/a/x.png", "/b/x.png", "/c/y.png"}, oneFolder), (Found{{0, 1, false}}));
    EXPECT_EQ(find({"/a/x.png", "/b/x.png"}, png), Found{});
    EXPECT_EQ(find({"/a/x.png", "/a/x.tif"}, replace), Found{});
    // Case matters on this file system.
    EXPECT_EQ(find({"/a/A.png", "/a/a.tif"}, {}), Found{});
    // Files already done or failed write nothing more.
    EXPECT_EQ(find({"/a/a.png", "/a/a.tif"}, {}, {BATCH_FILE::STATUS_DONE}), Found{});
    // With the failed middle entry left out, the first and third still meet at a.jpg, and the
    // indices reported are those of the full list.
    EXPECT_EQ(find({"/a/a.png", "/a/a.tif", "/a/a.bmp"}, {}, {0, BATCH_FILE::STATUS_FAILED}), (Found{{0, 2, false}}));
}

} // namespace
