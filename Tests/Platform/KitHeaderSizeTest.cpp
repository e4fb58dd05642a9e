// Picture sizes read from file headers alone. The large headers below lead
// to no pixels at all (a decoder could only fail on them), so a right size
// can only have come from the header; the kit's own allocation count shows
// that no pixel memory was asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KitHeaderSize.h"
#include "KitImage.h"
#include "KitMemory.h"
#include "PictureHeaders.h"
#include "TempFolder.h"

namespace {
using namespace PictureHeaders;

struct Sides {
    unsigned width, height;
};

Sides SizeOf(const Bytes& bytes, int fallback)
{
    Sides s{99, 99};
    CKitHeaderSize::FromData(bytes.data(), bytes.size(), fallback, &s.width, &s.height);
    return s;
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    int fallback; // the format by the name; headers with a signature say their own
    unsigned width, height;
};

std::vector<HeaderCase> LargeHeaders()
{
    return {
        {"png", PngHeader(6000, 4000), KIT_FORMAT_JPG, 6000, 4000},
        {"png over the kit's limit", PngHeader(30000, 20000), KIT_FORMAT_PNG, 30000, 20000},
        {"tiff little-endian", TiffHeader(6000, 4000, false), KIT_FORMAT_TGA, 6000, 4000},
        {"tiff big-endian", TiffHeader(6000, 4000, true), KIT_FORMAT_TIF, 6000, 4000},
        {"tiff turned a quarter", TiffHeader(6000, 4000, false, 6), KIT_FORMAT_TIF, 4000, 6000},
        {"tiff directory behind 1 MB", TiffHeader(6000, 4000, true, 1, 1 << 20), KIT_FORMAT_TIF, 6000, 4000},
        {"bmp info", BmpHeader(6000, 4000, false), KIT_FORMAT_PNG, 6000, 4000},
        {"bmp top-down", BmpHeader(6000, -4000, false), KIT_FORMAT_BMP, 6000, 4000},
        {"bmp core", BmpHeader(1200, 800, true), KIT_FORMAT_BMP, 1200, 800},
        {"gif frame on its screen", GifHeader(6000, 4000, 100, 50, 200, 100), KIT_FORMAT_GIF, 6000, 4000},
        {"gif frame off its screen", GifHeader(300, 200, 250, 0, 100, 80), KIT_FORMAT_GIF, 100, 80},
        {"pcx", PcxHeader(10, 20, 6009, 4019), KIT_FORMAT_PNG, 6000, 4000},
        {"tga", TgaHeader(6000, 4000), KIT_FORMAT_TGA, 6000, 4000},
        {"tga grey run-length", TgaHeader(640, 480, 11, 8), KIT_FORMAT_TGA, 640, 480},
    };
}

// Headers of pictures no decoder could give, read from memory and from a
// file, cost no pixel memory.
TEST(KitHeaderSizeTest, LargeSizesComeFromTheHeaderAlone)
{
    TempFolder folder;
    for (const HeaderCase& c : LargeHeaders()) {
        const uint64_t before = KitRequestedBytes();
        const Sides fromData = SizeOf(c.bytes, c.fallback);
        EXPECT_EQ(fromData.width, c.width) << c.name;
        EXPECT_EQ(fromData.height, c.height) << c.name;
        const wxString path = folder.Write("picture.bin", std::string(c.bytes.begin(), c.bytes.end()));
        unsigned width = 0, height = 0;
        EXPECT_TRUE(CKitHeaderSize::FromFile(path.fn_str(), c.fallback, &width, &height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(KitRequestedBytes(), before) << c.name;
        CKitImage decoded; // the header is all there is: no decoder gives this picture
        EXPECT_FALSE(decoded.DecodeAny(c.bytes.data(), c.bytes.size(), c.fallback)) << c.name;
    }
}

// Every cut of a header short of the size fields, and damaged ones, give
// false and 0 x 0.
TEST(KitHeaderSizeTest, CutOrDamagedHeadersGiveNoSize)
{
    // The bytes each header needs before its size is known.
    const size_t needed[] = {33, 33, 0, 0, 0, 0, 26, 26, 26, 0, 0, 128, 18, 18};
    const std::vector<HeaderCase> cases = LargeHeaders();
    ASSERT_EQ(cases.size(), std::size(needed));
    for (size_t i = 0; i < cases.size(); ++i) {
        const HeaderCase& c = cases[i];
        // TIFF and GIF need their whole directory or descriptor; our headers end with it.
        const size_t need = needed[i] ? needed[i] : c.bytes.size() - (c.bytes[0] == 'G' ? 1 : 4);
        if (need > 4096)
            continue; // the directory behind a filler: its cuts are those of the plain one
        for (size_t cut = 0; cut < need; ++cut) {
            const Bytes head(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(cut));
            const Sides s = SizeOf(head, c.fallback);
            EXPECT_TRUE(s.width == 0 && s.height == 0) << c.name << " cut at " << cut;
        }
    }
    struct Damaged {
        const char* name;
        Bytes bytes;
        int fallback;
    };
    Bytes badCrc = PngHeader(6000, 4000);
    badCrc[20] ^= 1;
    Bytes notIhdr = PngHeader(60, 40);
    notIhdr[12] = 'J';
    Bytes gifTrailerOnly = GifHeader(60, 40, 0, 0, 60, 40);
    gifTrailerOnly.resize(13 + 12);
    gifTrailerOnly.push_back(0x3B);
    Bytes gifUnknownRecord = GifHeader(60, 40, 0, 0, 60, 40);
    gifUnknownRecord[13 + 12] = 0x99;
    const Damaged damaged[] = {
        {"png checksum", badCrc, KIT_FORMAT_PNG},
        {"png first chunk not IHDR", notIhdr, KIT_FORMAT_PNG},
        {"png of no pixels", PngHeader(0, 40), KIT_FORMAT_PNG},
        {"tiff of no width", TiffHeader(0, 4000, false), KIT_FORMAT_TIF},
        {"bmp of unknown header", [] { Bytes b = BmpHeader(60, 40, false); b[14] = 30; return b; }(), KIT_FORMAT_BMP},
        {"bmp of no width", BmpHeader(0, 40, false), KIT_FORMAT_BMP},
        {"gif without a frame", gifTrailerOnly, KIT_FORMAT_GIF},
        {"gif with an unknown record", gifUnknownRecord, KIT_FORMAT_GIF},
        {"gif frame of no pixels", GifHeader(60, 40, 0, 0, 0, 40), KIT_FORMAT_GIF},
        {"pcx upside down", PcxHeader(10, 20, 5, 30), KIT_FORMAT_PCX},
        {"tga of an unknown kind", TgaHeader(60, 40, 4), KIT_FORMAT_TGA},
        {"tga of a depth no reader takes", TgaHeader(60, 40, 2, 12), KIT_FORMAT_TGA},
        {"text named as a picture", Bytes(200, 'x'), KIT_FORMAT_JPG},
    };
    for (const Damaged& d : damaged) {
        const Sides s = SizeOf(d.bytes, d.fallback);
        EXPECT_TRUE(s.width == 0 && s.height == 0) << d.name;
    }
    unsigned width = 5, height = 5;
    EXPECT_FALSE(CKitHeaderSize::FromData(nullptr, 100, KIT_FORMAT_PNG, &width, &height));
    EXPECT_EQ(width + height, 0u);
    EXPECT_FALSE(CKitHeaderSize::FromFile("/nonexistent/folder/picture.png", KIT_FORMAT_PNG, &width, &height));
    EXPECT_FALSE(CKitHeaderSize::FromFile("/tmp", KIT_FORMAT_PNG, &width, &height)); // a folder
}

// Files the kit writes, in every format, whatever their names say.
TEST(KitHeaderSizeTest, WrittenFilesOfEveryFormatUnderLyingNames)
{
    CKitImage kit;
    ASSERT_TRUE(kit.Create(37, 23, 24));
    for (unsigned y = 0; y < 23; ++y)
        for (unsigned x = 0; x < 37 * 3; ++x)
            kit.GetBits(y)[x] = uint8_t(x * 7 + y);
    TempFolder folder;
    const struct {
        int format;
        const char* name; // its extension says another format, or none
        int fallback;
    } cases[] = {
        {KIT_FORMAT_JPG, "photo.png", KIT_FORMAT_PNG}, {KIT_FORMAT_PNG, "photo.jpg", KIT_FORMAT_JPG},
        {KIT_FORMAT_GIF, "photo.bmp", KIT_FORMAT_BMP}, {KIT_FORMAT_BMP, "photo.tif", KIT_FORMAT_TIF},
        {KIT_FORMAT_TIF, "photo.gif", KIT_FORMAT_GIF}, {KIT_FORMAT_PCX, "photo.jpeg", KIT_FORMAT_JPG},
        {KIT_FORMAT_TGA, "photo.tga", KIT_FORMAT_TGA}, // no signature: only the name tells
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(kit.Encode(bytes, c.format)) << c.format;
        const wxString path = folder.Write(c.name, std::string(bytes.begin(), bytes.end()));
        unsigned width = 0, height = 0;
        EXPECT_TRUE(CKitHeaderSize::FromFile(path.fn_str(), c.fallback, &width, &height)) << c.name;
        EXPECT_EQ(width, 37u) << c.name;
        EXPECT_EQ(height, 23u) << c.name;
    }
}

// A JPEG whose frame header lies behind more than the first bytes read.
TEST(KitHeaderSizeTest, JpegWithLargeSegmentsInFront)
{
    CKitImage kit;
    ASSERT_TRUE(kit.Create(40, 30, 24));
    std::memset(kit.GetBits(0), 128, size_t(kit.GetEffWidth()) * 30);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(kit.Encode(jpeg, KIT_FORMAT_JPG));
    Bytes segments;
    for (int i = 0; i < 6; ++i) { // six APP9 segments of 65000 bytes: 390 KB
        segments.insert(segments.end(), {0xFF, 0xE9});
        BE16(segments, 65000);
        segments.resize(segments.size() + 64998, uint8_t(i));
    }
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    const Sides s = SizeOf(jpeg, KIT_FORMAT_JPG);
    EXPECT_EQ(s.width, 40u);
    EXPECT_EQ(s.height, 30u);
}

} // namespace
