/*
 * Checks moving and copying files without ever replacing an existing name, and the rule for plain
 * file names. The transfer tests build real files, folders and links in a temporary folder, then
 * compare the result code with what is left on disk: source, target and number of entries. One
 * test needs a second file system, where a rename cannot do the move, and is skipped without one.
 * The name test touches no files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FileBytes.h"
#include "FileTransfer.h"
#include "PlainName.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Some bytes that are not one repeated value, larger than one copy chunk.
std::string Pattern(size_t n)
{
    std::string s(n, 0);
    // The step 7919 alone would repeat every 256 bytes; i / 251 shifts it, so byte 0 is 0 but byte
    // 256 is 1. A copy that repeats or misplaces a block therefore compares unequal.
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 7919 + i / 251) & 0xFF);
    return s;
}

// Leftovers of a copy (temporary names beside the target).
size_t Entries(const fs::path& dir)
{
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}
} // namespace

TEST(FileTransfer, MovesAndCopiesNeverReplaceAnExistingFile)
{
    TempFolder temp;
    const fs::path a = temp.Dir() / "a.jpg", b = temp.Dir() / "b.jpg", c = temp.Dir() / "c.jpg";
    const std::string big = Pattern(200000);
    WriteFileBytes(a, big);
    WriteFileBytes(b, "other photo");

    std::string error;
    EXPECT_EQ(MoveNoReplace(a, b, &error), TransferResult::TargetExists);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CopyFileNoReplace(a, b), TransferResult::TargetExists);
    // The refused move must not have removed its source, nor the refused copy changed it.
    EXPECT_EQ(ReadFileBytes(a), big);
    EXPECT_EQ(ReadFileBytes(b), "other photo");

    ASSERT_EQ(CopyFileNoReplace(a, c), TransferResult::Ok);
    EXPECT_EQ(ReadFileBytes(c), big);
    EXPECT_EQ(ReadFileBytes(a), big);
    // Frees the name again, or the move below would be refused like the first one.
    fs::remove(c);
    ASSERT_EQ(MoveNoReplace(a, c), TransferResult::Ok);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(ReadFileBytes(c), big);
    EXPECT_EQ(Entries(temp.Dir()), 2u); // b and c: no temporary copies left

    // Folders move within a file system, onto no existing name.
    fs::create_directory(temp.Dir() / "album");
    fs::create_directory(temp.Dir() / "taken");
    EXPECT_EQ(MoveNoReplace(temp.Dir() / "album", temp.Dir() / "taken"), TransferResult::TargetExists);
    EXPECT_EQ(MoveNoReplace(temp.Dir() / "album", temp.Dir() / "moved"), TransferResult::Ok);
    EXPECT_TRUE(fs::is_directory(temp.Dir() / "moved"));
    // A missing source is Failed, not TargetExists, so callers can tell the two apart.
    EXPECT_EQ(MoveNoReplace(temp.Dir() / "gone", temp.Dir() / "x"), TransferResult::Failed);
}

TEST(FileTransfer, LinksAreMovedThemselvesAndNeverCopiedThrough)
{
    TempFolder temp;
    const fs::path photo = temp.Dir() / "photo.jpg", link = temp.Dir() / "link.jpg";
    WriteFileBytes(photo, "photo bytes");
    fs::create_symlink(photo, link);

    EXPECT_EQ(CopyFileNoReplace(link, temp.Dir() / "copy.jpg"), TransferResult::Failed);
    EXPECT_FALSE(fs::exists(temp.Dir() / "copy.jpg"));
    EXPECT_EQ(CopyFileNoReplace(temp.Dir(), temp.Dir() / "copy.jpg"), TransferResult::Failed);

    ASSERT_EQ(MoveNoReplace(link, temp.Dir() / "moved-link.jpg"), TransferResult::Ok);
    EXPECT_TRUE(fs::is_symlink(temp.Dir() / "moved-link.jpg"));
    // The link still holds the same absolute path, which shows that the link itself was renamed
    // and photo.jpg was not moved in its place.
    EXPECT_EQ(fs::read_symlink(temp.Dir() / "moved-link.jpg"), photo);
    EXPECT_EQ(ReadFileBytes(photo), "photo bytes");

    // A link at the target's name counts as an existing file.
    fs::create_symlink(temp.Dir() / "nowhere", temp.Dir() / "dangling.jpg");
    // fs::exists follows links and would call this name free. Writing through the link would
    // create the file "nowhere", which the next check rules out.
    EXPECT_EQ(CopyFileNoReplace(photo, temp.Dir() / "dangling.jpg"), TransferResult::TargetExists);
    EXPECT_FALSE(fs::exists(temp.Dir() / "nowhere"));
}

TEST(FileTransfer, AcrossFileSystemsTheSourceGoesOnlyAfterACheckedCopy)
{
    TempFolder temp;
    struct stat here, shm;
    // With equal device numbers the move would be a plain rename and the copying path would go
    // untested.
    if (::stat(temp.Dir().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    char pattern[] = "/dev/shm/dorvex-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern must be a writable array and is read
    // after this call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path other = pattern;
    struct Cleanup {
        // This folder lies outside temp, so it needs its own removal; the destructor also runs
        // when a failed ASSERT leaves the test early.
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{other};

    const std::string bytes = Pattern(300000);
    const fs::path source = temp.Dir() / "photo.tif";
    WriteFileBytes(source, bytes);
    WriteFileBytes(other / "taken.tif", "keep me");
    EXPECT_EQ(MoveNoReplace(source, other / "taken.tif"), TransferResult::TargetExists);
    EXPECT_EQ(ReadFileBytes(other / "taken.tif"), "keep me");
    ASSERT_EQ(MoveNoReplace(source, other / "photo.tif"), TransferResult::Ok);
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFileBytes(other / "photo.tif"), bytes);
    // taken.tif and photo.tif, with no temporary copy beside them.
    EXPECT_EQ(Entries(other), 2u);

    fs::create_directory(temp.Dir() / "folder");
    // Across file systems files are copied but folders are not: the move fails and the folder
    // stays where it was.
    EXPECT_EQ(MoveNoReplace(temp.Dir() / "folder", other / "folder"), TransferResult::Failed);
    EXPECT_TRUE(fs::is_directory(temp.Dir() / "folder"));
}

// Both slashes, control characters such as tab and 0x7F, the empty name and the two dot names are
// refused. Dots inside a longer name are fine: "2020..2021" passes, so a search for ".." anywhere
// would be too strict.
TEST(PlainFileName, OnlyOneEntryOfItsFolder)
{
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"photo.jpg", true}, {"Straße 2020", true}, {".hidden", true}, {"", false},      {".", false},
        {"..", false},       {"a/b", false},        {"../x", false},  {"a\\b", false},   {"a\tb", false},
        {"2020..2021", true},     {"\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(wxString::FromUTF8(c.name)), c.plain) << c.name;
}
