/*
 * Checks how three separate functions judge a file by its path alone: the codec's type number, the
 * raw developer's list and the EXIF reader's kind. They share the rules that case is ignored and
 * that a dot in a directory name does not count. Their answers differ, so a path of raw type 8
 * need not be one the raw developer opens.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExifFile.h"
#include "ImageCodec.h"
#include "RAW.h"

namespace {

TEST(FileKindTest, ImageTypeByExtension)
{
    // Only the last extension of the last path component decides, with both slash and backslash as
    // separators. Null, empty and unknown paths give -1.
    const struct {
        const wchar_t* path;
        int kind;
    } cases[] = {
        {L"a.jpg", 1},         {L"B.JPG", 1},          {L"c.jpeg", 1},        {L"d.bmp", 2},
        {L"e.gif", 3},         {L"f.png", 4},          {L"g.tif", 5},         {L"h.TIFF", 5},
        {L"i.tga", 6},         {L"j.pcx", 7},          {L"k.DNG", 8},         {L"l.rw1", 8},
        {L"m.cr2", 8},         {L"n.bay", 8},          {L"o.webp", -1},       {L"noextension", -1},
        {L"a.jpg.txt", -1},    {L"folder.jpg/photo", -1}, {L"dir.jpg\\photo", -1}, {L"", -1},
        {nullptr, -1},         {L"trailing.", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageCodec::GetImageType(c.path), c.kind) << (c.path ? c.path : L"(null)");
    // A directory name of 3000 letters shows that the extension is found without a limit on path
    // length.
    const std::wstring deep = L"/" + std::wstring(3000, L'd') + L"/photo.nef";
    EXPECT_EQ(CImageCodec::GetImageType(deep.c_str()), 8);
}

// The raw developer opens fifteen of the twenty raw extensions.
TEST(FileKindTest, RawFilesTheDeveloperOpens)
{
    for (const char* path : {"x.nef", "x.CR2", "x.crw", "x.orf", "x.mrw", "x.raf", "x.pef", "x.dcr", "x.srf", "x.erf",
                             "x.dng", "x.raw", "x.arw", "x.rw2", "x.srw"})
        EXPECT_TRUE(CRAW::IsFileSupported(path)) << path;
    // Here rw1 and bay are refused although GetImageType reports 8 for them, and a bare "nef"
    // without a dot is no extension.
    for (const char* path : {"x.rw1", "x.nrw", "x.ptx", "x.sr2", "x.bay", "x.jpg", "nef", "dir.nef/x", ""})
        EXPECT_FALSE(CRAW::IsFileSupported(path)) << path;
    EXPECT_FALSE(CRAW::IsFileSupported(nullptr));
}

TEST(FileKindTest, ExifReaderKinds)
{
    EXPECT_EQ(exif_get_image_type("a/b.JPEG"), EXIF_FILE_JPEG);
    EXPECT_EQ(exif_get_image_type("b.jpg"), EXIF_FILE_JPEG);
    EXPECT_EQ(exif_get_image_type("c.Tif"), EXIF_FILE_TIFF);
    EXPECT_EQ(exif_get_image_type("c.tiff"), EXIF_FILE_TIFF);
    // There is no error value: an unknown or missing extension is reported as the OTHER kind.
    EXPECT_EQ(exif_get_image_type("d.png"), EXIF_FILE_OTHER);
    EXPECT_EQ(exif_get_image_type("x.jpg\\e"), EXIF_FILE_OTHER);
    EXPECT_EQ(exif_get_image_type("nodot"), EXIF_FILE_OTHER);
}

} // namespace
