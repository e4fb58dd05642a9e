/*
 * Runs CPhotoCommands on real files in a temporary folder and compares two results: the callbacks
 * the host received, in order, and what is on disk afterwards. The grid is replaced by a recorder
 * that turns each callback into a short string, so one vector comparison checks what was reported
 * and when. Image sizes and tags are read back through exiftool, which keeps the check apart from
 * the code that wrote them. Tests that delete must redirect the data folder first, because the
 * trash is looked up beneath it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExifFixture.h"
#include "ExifTool.h"
#include "ImageCodec.h"
#include "FileBytes.h"
#include "PhotoCommands.h"
#include "ScopedDataHome.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Records what the commands asked of the grid, in order.
class FakeGrid : public IPhotoCommandHost {
public:
    void BeginBusy() override { calls.push_back("busy"); ++depth; }
    void EndBusy() override { calls.push_back("done"); --depth; }
    void Inform(const char* key, const wxString& argument) override
    {
        // An empty argument leaves the colon out, so a message about one file reads
        // "errortrash:gone.jpg" and a general one just "nonjpgcannotllr".
        calls.push_back(std::string(key) + (argument.empty() ? "" : ":" + argument.ToStdString()));
    }
    // The index is the position in the list handed to the command, counting folders and unselected
    // items: the third item gives "thumb2" even when the second was passed over.
    void ThumbnailChanged(size_t index) override { calls.push_back("thumb" + std::to_string(index)); }
    void Refresh() override { calls.push_back("refresh"); }

    std::vector<std::string> calls;
    int depth = 0;
};

// A camera JPEG of w x h with an orientation, a maker and keywords.
wxString CameraJpeg(const TempFolder& temp, const char* name, unsigned w, unsigned h, uint16_t orientation)
{
    ExifBuilder b;
    // exiftool shows these tags as IFD0:Make, IFD0:Orientation and IFD0:Exif_0xcf61. The maker and
    // the keywords are there to show whether a rotation carries the Exif along.
    b.Ascii(EXIF_IFD_0, 271, "Canon").Short(EXIF_IFD_0, 274, {orientation}).Ascii(EXIF_IFD_0, 0xCF61, "beach sunset");
    const std::vector<uint8_t> bytes = JpegWithExif(b.Block(), w, h);
    return temp.Write(name, std::string(bytes.begin(), bytes.end()));
}

PHOTO_ITEM Item(const wxString& path, int type, bool selected)
{
    PHOTO_ITEM item;
    item.path = path;
    // Folder paths end with a slash, for which wxFileName would give an empty full name. Cutting
    // the slash first turns "album/trip/" into "trip" and "album/sub/../" into "..".
    item.name = wxFileName(path.EndsWith("/") ? path.BeforeLast('/') : path).GetFullName();
    item.type = type;
    item.selected = selected;
    return item;
}

// exiftool's width, height and orientation of a file, "WxH/o".
std::string Shape(const wxString& path)
{
    // The size comes from the JPEG's own header and not from Exif, so it is the size as stored: a
    // 32x16 photo that was really turned reads "16x32/1".
    const auto tags = ExifToolTags(path.ToStdString());
    return ExifToolText(tags, "File:ImageWidth") + "x" + ExifToolText(tags, "File:ImageHeight") + "/" +
           ExifToolText(tags, "IFD0:Orientation");
}
} // namespace

TEST(PhotoCommands, LosslessRotationTurnsTheSelectedJpegsAndKeepsTheirExif)
{
    TempFolder temp;
    fs::create_directories(temp.Dir() / "sub");
    const std::vector<PHOTO_ITEM> items = {
        Item(CameraJpeg(temp, "a.jpg", 32, 16, 1), IMAGE_TYPE_JPEG, true),
        Item(temp.Path() + "sub/", PHOTO_ITEM::kFolder, true),
        Item(CameraJpeg(temp, "b.jpg", 48, 16, 1), IMAGE_TYPE_JPEG, true),
        Item(CameraJpeg(temp, "c.jpg", 32, 16, 1), IMAGE_TYPE_JPEG, false),
        Item(temp.Write("broken.jpg", "not a JPEG at all"), IMAGE_TYPE_JPEG, true),
    };
    // Three photos are a.jpg, b.jpg and broken.jpg. The unselected c.jpg is left out, while
    // broken.jpg counts although it holds no picture, since its item says JPEG.
    const CPhotoCommands::COUNT count = CPhotoCommands::Count(items);
    EXPECT_EQ(count.photos, 3);
    EXPECT_EQ(count.folders, 1);

    FakeGrid grid;
    CPhotoCommands(grid).LosslessRotate(items, true);
    // The folder at index 1 gets no callback and does not stop b.jpg behind it. The failed file is
    // named while the busy state still holds; the closing message comes after it has ended.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"busy", "thumb0", "thumb2", "errorllr:broken.jpg", "done",
                                                    "nonjpgcannotllr"}));
    EXPECT_EQ(Shape(items[0].path), "16x32/1");
    EXPECT_EQ(Shape(items[2].path), "16x48/1");
    EXPECT_EQ(Shape(items[3].path), "32x16/1"); // not selected
    const auto tool = ExifToolTags(items[2].path.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Canon");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Exif_0xcf61"), "beach sunset");
    // A file that cannot be turned must keep its bytes.
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "broken.jpg"), "not a JPEG at all");

    // Counter-clockwise, then the two turns cancel out in size.
    grid.calls.clear();
    // The list now has one entry, so the callback index is 0 again. The file goes from 16x32 back
    // to 32x16, and without a folder or a broken file there is no closing message.
    CPhotoCommands(grid).LosslessRotate({items[0]}, false);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"busy", "thumb0", "done"}));
    EXPECT_EQ(Shape(items[0].path), "32x16/1");
}

TEST(PhotoCommands, RotationByExifTurnsOnlyLandscapeStoredPhotosOfOrientationSixOrEight)
{
    TempFolder temp;
    // No item is selected: this command works on the whole list. The last one holds JPEG data with
    // orientation 6 under a PNG type, so it tells whether the item's type or the content decides.
    const std::vector<PHOTO_ITEM> items = {
        Item(CameraJpeg(temp, "six.jpg", 32, 16, 6), IMAGE_TYPE_JPEG, false),
        Item(CameraJpeg(temp, "eight.jpg", 48, 16, 8), IMAGE_TYPE_JPEG, false),
        Item(CameraJpeg(temp, "portrait-six.jpg", 16, 32, 6), IMAGE_TYPE_JPEG, false),
        Item(CameraJpeg(temp, "normal.jpg", 32, 16, 1), IMAGE_TYPE_JPEG, false),
        Item(CameraJpeg(temp, "named-png.png", 32, 16, 6), IMAGE_TYPE_PNG, false),
    };
    const std::string portrait = ReadFileBytes(temp.Dir() / "portrait-six.jpg");
    FakeGrid grid;
    CPhotoCommands(grid).AutoRotateAll(items);
    // Only the first two are turned. portrait-six.jpg is stored taller than wide, normal.jpg has
    // orientation 1, and the last item is typed as PNG.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"busy", "thumb0", "thumb1", "done"}));
    // The orientation is set to 1 along with the turn. If it stayed 6, viewers would turn the
    // picture a second time.
    EXPECT_EQ(Shape(items[0].path), "16x32/1");
    EXPECT_EQ(Shape(items[1].path), "16x48/1");
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "portrait-six.jpg"), portrait);
    EXPECT_EQ(Shape(items[3].path), "32x16/1");
    EXPECT_EQ(ExifToolText(ExifToolTags(items[1].path.ToStdString()), "IFD0:Exif_0xcf61"), "beach sunset");

    // Running it again changes nothing.
    grid.calls.clear();
    // Both turned photos are now taller than wide with orientation 1, so they no longer meet
    // either condition and just the busy pair is left.
    CPhotoCommands(grid).AutoRotateAll(items);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"busy", "done"}));
}

TEST(PhotoCommands, DeleteMovesFilesAndFoldersToTheTrashAndReportsWhatStayed)
{
    TempFolder temp;
    // Has to be in place before Delete runs, so that the trash is created under the temporary
    // folder and not in the home of whoever runs the test.
    ScopedDataHome home(temp.Dir() / "data");
    temp.Write("album/a.jpg", "A");
    temp.Write("album/b.jpg", "B");
    temp.Write("album/keep.jpg", "K");
    temp.Write("album/trip/c.jpg", "C");
    const wxString album = temp.Path() + "album/";
    const std::vector<PHOTO_ITEM> items = {
        Item(album + "trip/", PHOTO_ITEM::kFolder, true), Item(album + "a.jpg", IMAGE_TYPE_JPEG, true),
        Item(album + "keep.jpg", IMAGE_TYPE_JPEG, false), Item(album + "b.jpg", IMAGE_TYPE_JPEG, true)};
    FakeGrid grid;
    EXPECT_TRUE(CPhotoCommands(grid).Delete(items));
    // A deletion that succeeds tells the host nothing, not even a busy state.
    EXPECT_TRUE(grid.calls.empty());
    const fs::path trash = temp.Dir() / "data/Trash/files";
    // The folder goes to the trash as one entry with its content inside, while single files land
    // directly in the trash folder.
    EXPECT_EQ(ReadFileBytes(trash / "trip/c.jpg"), "C");
    EXPECT_EQ(ReadFileBytes(trash / "a.jpg"), "A");
    EXPECT_EQ(ReadFileBytes(trash / "b.jpg"), "B");
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "album/keep.jpg"), "K");
    EXPECT_FALSE(fs::exists(temp.Dir() / "album/trip"));

    // Items that are gone meanwhile are named; the others still go.
    temp.Write("album/d.jpg", "D");
    // One failed item makes the result false, but d.jpg comes after it in the list and is still
    // moved. The result alone therefore does not say that nothing happened.
    EXPECT_FALSE(CPhotoCommands(grid).Delete({Item(album + "gone.jpg", IMAGE_TYPE_JPEG, true),
                                              Item(album + "d.jpg", IMAGE_TYPE_JPEG, true)}));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"errortrash:gone.jpg"}));
    EXPECT_EQ(ReadFileBytes(trash / "d.jpg"), "D");
}

TEST(PhotoCommands, AFolderIsRenamedOnlyToAFreePlainName)
{
    TempFolder temp;
    temp.Write("album/trip/c.jpg", "C");
    temp.Write("album/taken/x.jpg", "X");
    const PHOTO_ITEM trip = Item(temp.Path() + "album/trip/", PHOTO_ITEM::kFolder, true);
    // Empty and dot names, names with a slash that would lead to another folder, and the name of
    // an existing sibling are refused alike.
    for (const char* name : {"", ".", "..", "a/b", "../up", "taken"}) {
        FakeGrid grid;
        EXPECT_FALSE(CPhotoCommands(grid).RenameFolder(trip, name)) << name;
        // Builds the string the way the recorder does, without a colon for the empty name.
        EXPECT_EQ(grid.calls, (std::vector<std::string>{std::string("errorrenamefolder") + (*name ? ":" : "") + name}));
    }
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "album/trip/c.jpg"), "C");
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "album/taken/x.jpg"), "X");
    FakeGrid grid;
    // An item that is no folder is refused even with a free name. Whatever it reported is cleared,
    // so that the next check sees the successful rename alone.
    EXPECT_FALSE(CPhotoCommands(grid).RenameFolder(Item(temp.Path() + "album/trip/c.jpg", IMAGE_TYPE_JPEG, true), "d"));
    grid.calls.clear();
    EXPECT_TRUE(CPhotoCommands(grid).RenameFolder(trip, "Summer 2020"));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"refresh"}));
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "album/Summer 2020/c.jpg"), "C");
}

TEST(PhotoCommands, TheParentEntryIsNeverTrashedNorRenamed)
{
    TempFolder temp;
    ScopedDataHome home(temp.Dir() / "data");
    temp.Write("album/sub/a.jpg", "A");
    // The grid lists the parent folder as "..", selected with the rest.
    const PHOTO_ITEM parent = Item(temp.Path() + "album/sub/../", PHOTO_ITEM::kFolder, true);
    // The rest of the test relies on this name, so it stops here if the helper produced another
    // one.
    ASSERT_EQ(parent.name, "..");
    FakeGrid grid;
    // Passing over the parent entry is not a failure: the result stays true and nothing is
    // reported, while the photo selected with it is trashed.
    EXPECT_TRUE(CPhotoCommands(grid).Delete({parent, Item(temp.Path() + "album/sub/a.jpg", IMAGE_TYPE_JPEG, true)}));
    EXPECT_TRUE(grid.calls.empty());
    EXPECT_TRUE(fs::is_directory(temp.Dir() / "album/sub"));
    EXPECT_FALSE(fs::exists(temp.Dir() / "album/sub/a.jpg"));
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "data/Trash/files/a.jpg"), "A");

    EXPECT_FALSE(CPhotoCommands(grid).RenameFolder(parent, "moved"));
    EXPECT_TRUE(fs::is_directory(temp.Dir() / "album/sub"));
    // This is where the folder would turn up if the rename took "album/sub/.." literally and put
    // the new name beside the "..".
    EXPECT_FALSE(fs::exists(temp.Dir() / "album/sub/moved"));
}
