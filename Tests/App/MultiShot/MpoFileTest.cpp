// The stereo file: the shipped segment template, its checks, and a written
// file whose two pictures decode and whose MP index exiftool reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ExifTool.h"
#include "FileBytes.h"
#include "ImageCodec.h"
#include "MpoFile.h"
#include "MpoTemplate.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

// Checks the template and a saved stereo file byte by byte, then gives the file to a JPEG decoder
// and to exiftool as independent readers. The factory bytes go through Split into two parts, and
// Save puts one into each picture. Split has to succeed first, because Save refuses an empty
// template. Each part sits behind a 20-byte picture head, which is where the 20 in the offsets
// comes from.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A picture with a colour per quarter, so that a decoded copy shows which
// picture it is.
void Picture(CQuorinImage8& image, int w, int h, CPixel8 a, CPixel8 b)
{
    image.Create(unsigned(w), unsigned(h));
    // The top left and bottom right quarters get `a`. At 96 x 64, (10, 10) gives true == true, so
    // `a`; (80, 10) gives false == true, so `b`.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.GetRow(unsigned(y))[x] = (x < w / 2) == (y < h / 2) ? a : b;
}

// JPEG is lossy, so a channel may be off by up to 7; alpha is not compared, as JPEG stores none.
bool Near(CPixel8 p, CPixel8 q)
{
    return std::abs(p.r - q.r) < 8 && std::abs(p.g - q.g) < 8 && std::abs(p.b - q.b) < 8;
}

}  // namespace

TEST(MpoTemplateTest, FactoryTemplateLayout)
{
    const std::vector<uint8_t> bytes = CMpoTemplate::Factory();
    CMpoTemplate templ;
    ASSERT_TRUE(templ.Split(bytes));
    const std::vector<uint8_t>& p1 = templ.Part1();
    const std::vector<uint8_t>& p2 = templ.Part2();
    ASSERT_EQ(p1.size(), 90u);
    ASSERT_EQ(p2.size(), 46u);
    EXPECT_LE(bytes.size(), CMpoTemplate::kMaxBytes);
    EXPECT_EQ(std::count(p1.begin() + 1, p1.end(), uint8_t(0xFF)), 0);
    // The length 88 counts itself but not the two marker bytes: 90 - 2. II announces little-endian
    // numbers, which LE32 relies on.
    const std::vector<uint8_t> head1 = {0xFF, 0xE2, 0, 88, 'M', 'P', 'F', 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0, 3, 0};
    EXPECT_TRUE(std::equal(head1.begin(), head1.end(), p1.begin()));
    const std::vector<uint8_t> head2 = {0xFF, 0xE2, 0, 44, 'M', 'P', 'F', 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0, 2, 0};
    EXPECT_TRUE(std::equal(head2.begin(), head2.end(), p2.begin()));
    // The MP entry tag points at the entries that the writer patches.
    EXPECT_EQ(p1[42], 0x02);
    EXPECT_EQ(p1[43], 0xB0);
    // Two entries of 16 bytes make 32. Their offset 50 counts from the II at byte 8, so they start
    // at 58 and end with part 1 at 90.
    EXPECT_EQ(LE32(p1, 46), 32u);
    EXPECT_EQ(LE32(p1, 50) + 8, 58u);
    EXPECT_EQ(LE32(p1, 30 + 8), 2u) << "two images";

    // The build writes this very template into the resource pack.
    EXPECT_EQ(FileBytes(DORVEX_RESOURCES "/basic/mpoApp2.dat"), bytes);
}

TEST(MpoTemplateTest, RefusesBrokenTemplates)
{
    const std::vector<uint8_t> good = CMpoTemplate::Factory();
    std::vector<uint8_t> noSecond(good.begin(), good.begin() + 90);
    std::vector<uint8_t> shortPart1 = good;  // part 1 cut after its MP header
    // Twelve bytes of part 1 stay with part 2 right behind them, so only the room for the entries
    // is gone.
    shortPart1.erase(shortPart1.begin() + 12, shortPart1.begin() + 90);
    std::vector<uint8_t> tooLong = good;
    tooLong.resize(CMpoTemplate::kMaxBytes + 1, 0);
    std::vector<uint8_t> notApp2 = good;
    // Part 2 starts at 90, so this is the second byte of its marker.
    notApp2[91] = 0xE1;
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
    } cases[] = {{"no second segment", &noSecond},
                 {"part 1 too short to patch", &shortPart1},
                 {"over 512 bytes", &tooLong},
                 {"part 2 not an APP2 segment", &notApp2}};
    for (const Case& c : cases) {
        CMpoTemplate templ;
        EXPECT_FALSE(templ.Split(*c.bytes)) << c.what;
        EXPECT_TRUE(templ.Part1().empty()) << c.what;
    }
    CMpoTemplate templ;
    EXPECT_FALSE(templ.Load("/nonexistent/mpoApp2.dat"));
}

TEST(MpoFileTest, WritesTwoDecodablePicturesWithAnMpIndex)
{
    TempFolder folder;
    CMpoTemplate templ;
    ASSERT_TRUE(templ.Split(CMpoTemplate::Factory()));
    const CPixel8 red{30, 40, 220, 255}, blue{220, 60, 20, 255}, grey{128, 128, 128, 255}, green{40, 200, 60, 255};
    CQuorinImage8 left, right;
    Picture(left, 96, 64, red, grey);
    Picture(right, 96, 64, blue, green);
    const wxString path = folder.Path() + "pair.mpo";
    ASSERT_TRUE(CMpoFile::Save(path, templ, left, right));

    const std::vector<uint8_t> file = FileBytes(path);
    ASSERT_GT(file.size(), 200u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    EXPECT_EQ(file[3], 0xE1);
    // The first entry is at 58 in part 1, its size four bytes on. Image 1 opens the file, so its
    // size is also where image 2 starts.
    const uint32_t n1 = LE32(file, 20 + 62);
    ASSERT_LT(n1 + 4, file.size());
    EXPECT_EQ(file[n1], 0xFF);
    EXPECT_EQ(file[n1 + 1], 0xD8);
    EXPECT_EQ(file[n1 + 3], 0xE1);
    // Entry 2 starts at 74, with its size at 78 and its offset at 82. The offset counts from the
    // II at file byte 20 + 8 = 28.
    EXPECT_EQ(LE32(file, 20 + 82), n1 - 28);
    EXPECT_EQ(LE32(file, 20 + 78), file.size() - n1);
    // Part 2 follows image 2's head; its frame data follows part 2.
    EXPECT_EQ(file[n1 + 20], 0xFF);
    EXPECT_EQ(file[n1 + 21], 0xE2);
    EXPECT_EQ(file[n1 + 20 + 46], 0xFF);
    EXPECT_EQ(file[n1 + 20 + 47], 0xDB);

    // Each picture decodes by itself.
    struct Image {
        size_t from, to;
        CPixel8 a, b;
    } images[] = {{0, n1, red, grey}, {n1, file.size(), blue, green}};
    for (const Image& im : images) {
        CQuorinImage8 decoded;
        ASSERT_TRUE(CImageCodec::DecodeJpegMem(file.data() + im.from, uint32_t(im.to - im.from), &decoded));
        ASSERT_EQ(decoded.m_nWidth, 96u);
        ASSERT_EQ(decoded.m_nHeight, 64u);
        EXPECT_TRUE(Near(decoded.GetRow(10)[10], im.a));
        EXPECT_TRUE(Near(decoded.GetRow(10)[80], im.b));
    }

    // exiftool finds the MP index: two images, their sizes and offsets.
    const auto tags = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolNumber(tags, "MPF0:NumberOfImages"), 2);
    EXPECT_EQ(ExifToolNumber(tags, "MPImage1:MPImageLength"), n1);
    EXPECT_EQ(ExifToolNumber(tags, "MPImage2:MPImageLength"), file.size() - n1);
    // exiftool reports the position in the file, so the 28 is not taken off here.
    EXPECT_EQ(ExifToolNumber(tags, "MPImage2:MPImageStart"), n1);
    EXPECT_EQ(ExifToolText(tags, "MPF0:MPFVersion"), "0100");
}

TEST(MpoFileTest, FailureLeavesTheOldFile)
{
    TempFolder folder;
    const wxString path = folder.Path() + "old.mpo";
    const std::vector<uint8_t> old = {1, 2, 3, 4};
    ASSERT_TRUE(WriteBytes(path, old));
    CMpoTemplate good, empty;
    ASSERT_TRUE(good.Split(CMpoTemplate::Factory()));
    CQuorinImage8 picture, none;
    Picture(picture, 32, 32, CPixel8{1, 2, 3, 255}, CPixel8{4, 5, 6, 255});
    EXPECT_FALSE(CMpoFile::Save(path, empty, picture, picture)) << "no template";
    EXPECT_FALSE(CMpoFile::Save(path, good, picture, none)) << "an empty picture does not encode";
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_FALSE(CMpoFile::Save(folder.Path() + "missing/x.mpo", good, picture, picture));

    size_t at = 0;
    // The last 0xFF has no byte after it, so the search must end without reading past the array.
    const uint8_t noTable[] = {0xFF, 0xD8, 0xFF, 0xC0, 0xFF};
    EXPECT_FALSE(CMpoFile::GetFrameData(noTable, sizeof noTable, &at));
    // The 0xDB at 2 follows 0xD8 and is no marker; the pair at 3 and 4 is, and `at` names its
    // 0xFF.
    const uint8_t table[] = {0xFF, 0xD8, 0xDB, 0xFF, 0xDB};
    ASSERT_TRUE(CMpoFile::GetFrameData(table, sizeof table, &at));
    EXPECT_EQ(at, 3u);
}
