// Copying and moving pasted files and folders into a folder, on temporary
// folders; the clipboard itself is tested on the display (EditWindowTest).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "FileBytes.h"
#include "Clipboard.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

class ClipboardFilesTest : public ::testing::Test {
protected:
    // source/album: a.jpg, .hidden, raw/b.dng, raw/deep/c.tif; source/note.txt;
    // target exists and is empty.
    void SetUp() override
    {
        temp.Write("source/album/a.jpg", "A");
        temp.Write("source/album/.hidden", "H");
        temp.Write("source/album/raw/b.dng", "B");
        temp.Write("source/album/raw/deep/c.tif", "C");
        temp.Write("source/note.txt", "N");
        fs::create_directories(Dir("target"));
    }
    fs::path Dir(const char* name) const { return temp.Dir() / name; }
    wxString Path(const char* name) const { return temp.Path() + name; }
    wxArrayString List(std::initializer_list<const char*> names) const
    {
        wxArrayString out;
        for (const char* n : names)
            out.Add(Path(n));
        return out;
    }

    TempFolder temp;
};

} // namespace

TEST_F(ClipboardFilesTest, CopyDirCopiesTheWholeTreeAndKeepsWhatTheTargetHas)
{
    temp.Write("target/album/raw/b.dng", "kept");
    EXPECT_TRUE(CClipboard::wxCopyDir(Path("source/album"), Path("target/album/")));
    EXPECT_EQ(ReadFileBytes(Dir("target/album/a.jpg")), "A");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/.hidden")), "H");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/raw/b.dng")), "kept");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/raw/deep/c.tif")), "C");
    // Made with all its parents; a source that is missing fails.
    EXPECT_TRUE(CClipboard::wxCopyDir(Path("source/album/raw"), Path("target/x/y/z")));
    EXPECT_EQ(ReadFileBytes(Dir("target/x/y/z/deep/c.tif")), "C");
    EXPECT_FALSE(CClipboard::wxCopyDir(Path("source/nothing"), Path("target/n")));
    EXPECT_FALSE(fs::exists(Dir("target/n")));
    // A target that is a file cannot hold the tree.
    temp.Write("target/file", "F");
    EXPECT_FALSE(CClipboard::wxCopyDir(Path("source/album"), Path("target/file")));
    EXPECT_EQ(ReadFileBytes(Dir("target/file")), "F");
}

TEST_F(ClipboardFilesTest, CopyingAndMovingNeverOverwriteAFile)
{
    temp.Write("target/note.txt", "old note");
    temp.Write("target/album/a.jpg", "old a");
    EXPECT_FALSE(CClipboard::PasteFiles(List({"source/note.txt", "source/album"}), Path("target"), false));
    EXPECT_FALSE(CClipboard::PasteFiles(List({"source/note.txt"}), Path("target"), true));
    EXPECT_EQ(ReadFileBytes(Dir("target/note.txt")), "old note");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/a.jpg")), "old a");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/raw/deep/c.tif")), "C");
    // The sources are untouched.
    EXPECT_EQ(ReadFileBytes(Dir("source/note.txt")), "N");
    EXPECT_EQ(ReadFileBytes(Dir("source/album/a.jpg")), "A");
    // A list the target holds none of is copied whole.
    EXPECT_TRUE(CClipboard::PasteFiles(List({"source/album/raw"}), Path("target"), false));
}

TEST_F(ClipboardFilesTest, MovingAFolderRemovesOnlyWhatWasCopied)
{
    // Into a folder that holds none of its names: the tree moves.
    EXPECT_TRUE(CClipboard::PasteFiles(List({"source/album", "source/note.txt"}), Path("target"), true));
    EXPECT_EQ(ReadFileBytes(Dir("target/album/raw/deep/c.tif")), "C");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/.hidden")), "H");
    EXPECT_EQ(ReadFileBytes(Dir("target/note.txt")), "N");
    EXPECT_FALSE(fs::exists(Dir("source/album")));
    EXPECT_FALSE(fs::exists(Dir("source/note.txt")));

    // Moving back onto a folder that has some of the names: those the target
    // keeps stay in the source, with the folders that hold them.
    temp.Write("source/album/raw/b.dng", "newer");
    EXPECT_FALSE(CClipboard::PasteFiles(List({"target/album"}), Path("source"), true));
    EXPECT_EQ(ReadFileBytes(Dir("source/album/raw/b.dng")), "newer");
    EXPECT_EQ(ReadFileBytes(Dir("source/album/a.jpg")), "A");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/raw/b.dng")), "B");
    EXPECT_FALSE(fs::exists(Dir("target/album/a.jpg")));
    EXPECT_FALSE(fs::exists(Dir("target/album/raw/deep")));
}

TEST_F(ClipboardFilesTest, AFolderThatCannotBeCopiedStaysWhereItWas)
{
    // The target has a file where the tree needs a folder.
    fs::create_directories(Dir("target/album"));
    temp.Write("target/album/raw", "a file");
    EXPECT_FALSE(CClipboard::PasteFiles(List({"source/album"}), Path("target"), true));
    EXPECT_EQ(ReadFileBytes(Dir("source/album/a.jpg")), "A");
    EXPECT_EQ(ReadFileBytes(Dir("source/album/raw/deep/c.tif")), "C");
    EXPECT_EQ(ReadFileBytes(Dir("target/album/raw")), "a file");
}

TEST_F(ClipboardFilesTest, RefusesDotNamesSelfCopiesAndFoldersIntoThemselves)
{
    ASSERT_EQ(mkfifo((temp.Dir() / "source/album/pipe").c_str(), 0600), 0);
    const struct {
        const char* path;
        const char* folder;
        bool move;
    } refused[] = {
        {"source/.", "target", false},
        {"source/album/..", "target", true},
        {"source/note.txt", "source", false},  // onto itself: emptied otherwise
        {"source/note.txt", "source/", true},
        {"source/album", "source/album/raw", false}, // into itself: endless otherwise
        {"source/album", "source/album", true},
        {"source/missing.txt", "target", false},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.path) + " -> " + r.folder);
        EXPECT_FALSE(CClipboard::PasteFiles(List({r.path}), Path(r.folder), r.move));
    }
    EXPECT_EQ(ReadFileBytes(Dir("source/note.txt")), "N");
    EXPECT_EQ(ReadFileBytes(Dir("source/album/a.jpg")), "A");
    EXPECT_FALSE(fs::exists(Dir("source/album/raw/album")));
    EXPECT_FALSE(fs::exists(Dir("target/source")));
    // A pipe inside a folder is never opened: the copy leaves it out, and a
    // move leaves it in the source.
    EXPECT_FALSE(CClipboard::PasteFiles(List({"source/album"}), Path("target"), true));
    EXPECT_EQ(ReadFileBytes(Dir("target/album/a.jpg")), "A");
    EXPECT_FALSE(fs::exists(Dir("target/album/pipe")));
    EXPECT_TRUE(fs::is_fifo(Dir("source/album/pipe")));
    EXPECT_FALSE(fs::exists(Dir("source/album/a.jpg")));
}
