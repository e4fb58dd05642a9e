/*
 * Moves real files, folders and links into a trash can under a temporary data home, then checks
 * where they land, what their info files record and what is refused. Each test makes its temporary
 * folder first and points the data home into it before the first trash call, so the expected paths
 * can be built from that folder. RestorePath parses an info file on its own, and its answer is
 * compared with the item's original path or used to move the item back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FileBytes.h"
#include "FileTransfer.h"
#include "ScopedDataHome.h"
#include "TempFolder.h"
#include "Trash.h"

namespace {
namespace fs = std::filesystem;

// The "Path=" value of an info file, percent-decoded, as a desktop's file
// manager reads it to put the item back.
std::string RestorePath(const fs::path& info)
{
    const std::string text = ReadFileBytes(info);
    const size_t at = text.find("\nPath=");
    // The rfind with position 0 can match only at the start, so the header must open the file. The
    // text returned for a bad file equals no absolute path, so the caller's comparison fails and
    // shows it.
    if (text.rfind("[Trash Info]\n", 0) != 0 || at == std::string::npos || text.find("\nDeletionDate=") == std::string::npos)
        return "(bad info file)";
    // The 6 skips the newline and "Path=". If no newline follows, the count becomes huge and
    // substr stops at the end of the text.
    const std::string coded = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
    std::string path;
    for (size_t i = 0; i < coded.size(); ++i) {
        // An escape needs two characters after the percent sign, and "%C3%9F" gives back the two
        // UTF-8 bytes of one letter. A percent sign too near the end is kept as it stands.
        if (coded[i] == '%' && i + 2 < coded.size()) {
            path += char(std::stoi(coded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            path += coded[i];
    }
    return path;
}
} // namespace

TEST(Trash, ItemsGoToTheHomeTrashWithAnInfoFileThatRestoresThem)
{
    TempFolder temp;
    ScopedDataHome home(temp.Dir() / "data");
    ASSERT_EQ(CTrash::HomeTrashPath(), (temp.Dir() / "data/Trash").string());
    const fs::path photos = temp.Dir() / "Ferien 2020";
    fs::create_directories(photos / "Strand");
    const fs::path photo = photos / "Straße.jpg";
    WriteFileBytes(photo, "one");
    WriteFileBytes(photos / "Strand/inner.jpg", "two");

    std::string trashed, error;
    ASSERT_TRUE(CTrash::MoveToTrash(photo.string(), &trashed, &error)) << error;
    EXPECT_FALSE(fs::exists(photo));
    EXPECT_EQ(trashed, (temp.Dir() / "data/Trash/files/Straße.jpg").string());
    EXPECT_EQ(ReadFileBytes(trashed), "one");
    const fs::path info = temp.Dir() / "data/Trash/info/Straße.jpg.trashinfo";
    // Slashes stay, while the space and each UTF-8 byte are escaped with capital hex digits. The
    // temporary folder is inserted unescaped, so its own path must hold nothing that needs
    // escaping.
    EXPECT_NE(ReadFileBytes(info).find("Path=" + temp.Dir().string() + "/Ferien%202020/Stra%C3%9Fe.jpg\n"), std::string::npos);
    EXPECT_EQ(RestorePath(info), photo.string());

    // A folder goes whole (a trailing slash names the same folder).
    ASSERT_TRUE(CTrash::MoveToTrash((photos / "Strand").string() + "/", &trashed, &error)) << error;
    EXPECT_EQ(ReadFileBytes(fs::path(trashed) / "inner.jpg"), "two");
    EXPECT_EQ(RestorePath(temp.Dir() / "data/Trash/info/Strand.trashinfo"), (photos / "Strand").string());

    // Putting back by the info file gives the same bytes at the same place.
    ASSERT_EQ(MoveNoReplace(temp.Dir() / "data/Trash/files/Straße.jpg", RestorePath(info)), TransferResult::Ok);
    EXPECT_EQ(ReadFileBytes(photo), "one");
}

TEST(Trash, SameNamesAreNumberedAndLinksAreTrashedThemselves)
{
    TempFolder temp;
    ScopedDataHome home(temp.Dir() / "data");
    fs::create_directories(temp.Dir() / "a");
    fs::create_directories(temp.Dir() / "b");
    fs::create_directories(temp.Dir() / "c");
    for (const char* dir : {"a", "b", "c"})
        WriteFileBytes(temp.Dir() / dir / "IMG_1.jpg", dir);
    std::string names[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CTrash::MoveToTrash((temp.Dir() / std::string(1, char('a' + i)) / "IMG_1.jpg").string(), &names[i]));
    const fs::path files = temp.Dir() / "data/Trash/files";
    EXPECT_EQ(names[0], (files / "IMG_1.jpg").string());
    // The number goes before the extension and counts from 2. The info file repeats the numbered
    // name, while its Path keeps the original one.
    EXPECT_EQ(names[1], (files / "IMG_1.2.jpg").string());
    EXPECT_EQ(names[2], (files / "IMG_1.3.jpg").string());
    EXPECT_EQ(ReadFileBytes(names[2]), "c");
    EXPECT_EQ(RestorePath(temp.Dir() / "data/Trash/info/IMG_1.2.jpg.trashinfo"), (temp.Dir() / "b/IMG_1.jpg").string());

    // A link is trashed as a link; what it points to stays.
    const fs::path target = temp.Dir() / "kept.jpg", link = temp.Dir() / "a/link.jpg";
    WriteFileBytes(target, "kept");
    fs::create_symlink(target, link);
    std::string trashed;
    ASSERT_TRUE(CTrash::MoveToTrash(link.string(), &trashed));
    // is_symlink looks at the entry itself, so a copy of the target would fail here.
    EXPECT_TRUE(fs::is_symlink(trashed));
    EXPECT_EQ(ReadFileBytes(target), "kept");
    // A link to a folder: the folder's contents stay where they are.
    fs::create_directories(temp.Dir() / "real/inside");
    fs::create_directory_symlink(temp.Dir() / "real", temp.Dir() / "a/folderlink");
    ASSERT_TRUE(CTrash::MoveToTrash((temp.Dir() / "a/folderlink").string(), &trashed));
    EXPECT_TRUE(fs::is_symlink(trashed));
    EXPECT_TRUE(fs::is_directory(temp.Dir() / "real/inside"));
}

TEST(Trash, WhatCannotBeTrashedStaysAndIsReported)
{
    TempFolder temp;
    ScopedDataHome home(temp.Dir() / "data");
    WriteFileBytes(temp.Dir() / "photo.jpg", "x");
    // In turn: nothing, a relative path, the root in two spellings, and an item that does not
    // exist.
    const char* bad[] = {"", "photo.jpg", "/", "/..", "/no/such/item.jpg"};
    for (const char* path : bad) {
        std::string error;
        EXPECT_FALSE(CTrash::MoveToTrash(path, nullptr, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    // A trash can whose "files" entry is a link is not used.
    fs::create_directories(temp.Dir() / "data/Trash");
    fs::create_directories(temp.Dir() / "elsewhere");
    fs::create_directory_symlink(temp.Dir() / "elsewhere", temp.Dir() / "data/Trash/files");
    std::string error;
    // A move that followed the link would put the photo into "elsewhere", so that folder must stay
    // empty and the photo must keep its bytes.
    EXPECT_FALSE(CTrash::MoveToTrash((temp.Dir() / "photo.jpg").string(), nullptr, &error));
    EXPECT_EQ(ReadFileBytes(temp.Dir() / "photo.jpg"), "x");
    EXPECT_TRUE(fs::is_empty(temp.Dir() / "elsewhere"));
}
