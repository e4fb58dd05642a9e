/*
 * Turns JPEG files in place through CImageCodec::LosslessJPGTransform and checks that the picture
 * and its EXIF tags survive. BlockJpeg paints a picture, encodes it and splices in the EXIF block
 * from ShotExif; the result goes to a temporary folder. The first test decodes the file before and
 * after each turn, maps each turned pixel back to its source, and compares the tags that exiftool
 * reports. The second gives the transform input it must refuse and checks that the files and the
 * folder stay as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ExifFixture.h"
#include "ExifTool.h"
#include "ImageCodec.h"
#include "KitImage.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

std::vector<uint8_t> FileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A JPEG of flat 8 x 8 blocks in random colours, every component sampled
// 1 x 1: only DC coefficients, so its decode turns exactly with it.
std::vector<uint8_t> BlockJpeg(unsigned w, unsigned h, const std::vector<uint8_t>& exifBlock)
{
    CKitImage kit;
    EXPECT_TRUE(kit.Create(w, h, 24));
    std::mt19937 rng(11);
    // One colour per block, so w and h must be multiples of 8: with w = 20 the row would hold two
    // colours, and x = 16 would index into the next row of blocks or past the end.
    std::vector<uint32_t> colours((w / 8) * (h / 8));
    for (uint32_t& c : colours)
        c = rng();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // In a picture 64 wide, pixel (17, 9) lies in block column 2 of block row 1 and takes
            // colour 1 * 8 + 2 = 10.
            const uint32_t c = colours[(y / 8) * (w / 8) + x / 8];
            uint8_t* p = kit.GetBits(y) + 3 * x;
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
        }
    kit.SetJpegQuality(95);
    kit.SetJpegSubsampling(false);
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(kit.Encode(jpeg, KIT_FORMAT_JPG));
    // The length field is big-endian and counts its own two bytes but not the marker, hence the +
    // 2. The block can therefore hold at most 65,533 bytes.
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t((exifBlock.size() + 2) >> 8), uint8_t(exifBlock.size() + 2)};
    segment.insert(segment.end(), exifBlock.begin(), exifBlock.end());
    // The segment goes right behind the two-byte start-of-image marker, ahead of everything the
    // encoder wrote.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

std::vector<uint8_t> ShotExif()
{
    ExifBuilder exif;
    // Orientation (0x0112) starts at 6, so a reset to 1 is visible. The other tags are spread over
    // IFD 0, the EXIF IFD and GPS to show that each directory is carried over.
    exif.Ascii(EXIF_IFD_0, 0x010F, "Quorin")
        .Ascii(EXIF_IFD_0, 0x0110, "Turner")
        .Short(EXIF_IFD_0, 0x0112, {6})
        .Ascii(EXIF_IFD_0, 0x0132, "2014:05:06 07:08:09")
        .Ascii(EXIF_IFD_0, 0xCF61, "beach sunset")
        .Rational(EXIF_IFD_EXIF, 0x829A, {{1, 250}})
        .Rational(EXIF_IFD_EXIF, 0x829D, {{28, 10}})
        .Ascii(EXIF_IFD_EXIF, 0x9003, "2014:05:06 07:08:09")
        .Short(EXIF_IFD_EXIF, 0xA001, {1})
        .Ascii(EXIF_IFD_GPS, 0x0001, "N")
        .Rational(EXIF_IFD_GPS, 0x0002, {{48, 1}, {51, 1}, {3050, 100}});
    return exif.Block();
}

// Only the EXIF directories: the file's own facts (size, time) change.
std::map<std::string, std::string> ExifTags(const wxString& path)
{
    std::map<std::string, std::string> tags;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "IFD0:Make" stays, "File:FileSize" goes.
    for (const auto& [key, value] : ExifToolTags(path.ToStdString()))
        for (const char* group : {"IFD0:", "ExifIFD:", "GPS:", "IFD1:", "InteropIFD:"})
            if (key.rfind(group, 0) == 0)
                tags[key] = value;
    return tags;
}

TEST(LosslessTransformTest, TurnsPixelsExactlyAndKeepsExif)
{
    TempFolder temp;
    // The sides differ, so a quarter turn that forgot to swap them would show.
    const unsigned w = 64, h = 48;
    const std::vector<uint8_t> original = BlockJpeg(w, h, ShotExif());
    const wxString reference = temp.Path() + "reference.jpg";
    std::ofstream(reference.fn_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(original.data()), std::streamsize(original.size()));
    CQuorinImage8 before;
    ASSERT_TRUE(before.LoadFile(reference));
    std::map<std::string, std::string> tagsBefore = ExifTags(reference);
    // Shows that the tags were really read before the turn; otherwise the later comparison could
    // pass on two empty maps.
    ASSERT_EQ(ExifToolText(tagsBefore, "IFD0:Orientation"), "6");
    ASSERT_EQ(ExifToolText(tagsBefore, "GPS:GPSLatitudeRef"), "N");

    // The number counts clockwise quarter turns.
    for (uint32_t rotation : {1u, 2u, 3u}) {
        const wxString path = temp.Path() + "turn" + std::to_string(rotation) + ".jpg";
        // The transform overwrites its file, so each turn starts from a fresh copy.
        std::filesystem::copy_file(reference.ToStdString(), path.ToStdString());
        ASSERT_TRUE(CImageCodec::LosslessJPGTransform(path.wc_str(), rotation)) << rotation;
        CQuorinImage8 after;
        ASSERT_TRUE(after.LoadFile(path));
        const bool quarter = rotation != 2;
        ASSERT_EQ(after.m_nWidth, quarter ? h : w);
        ASSERT_EQ(after.m_nHeight, quarter ? w : h);
        int mismatches = 0;
        for (unsigned y = 0; y < after.m_nHeight; ++y)
            for (unsigned x = 0; x < after.m_nWidth; ++x) {
                // Where the pixel came from in the original.
                unsigned sx = x, sy = y;
                if (rotation == 1) {
                    // The turned picture is 48 x 64. Its top left pixel (0, 0) comes from (0, 47),
                    // the bottom left of the original, and its last pixel (47, 63) from (63, 0).
                    sx = y;
                    sy = h - 1 - x;
                } else if (rotation == 2) {
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                } else {
                    // Here (0, 0) comes from (63, 0), the top right corner, and (47, 63) from (0,
                    // 47).
                    sx = w - 1 - y;
                    sy = x;
                }
                const CPixel8 a = after.GetRow(y)[x], b = before.GetRow(sy)[sx];
                mismatches += a.b != b.b || a.g != b.g || a.r != b.r;
            }
        EXPECT_EQ(mismatches, 0) << rotation;

        std::map<std::string, std::string> tagsAfter = ExifTags(path);
        EXPECT_EQ(ExifToolText(tagsAfter, "IFD0:Orientation"), "1") << rotation;
        // Orientation is the one tag that must differ, so it leaves both maps before they are
        // compared whole.
        tagsAfter.erase("IFD0:Orientation");
        std::map<std::string, std::string> expected = tagsBefore;
        expected.erase("IFD0:Orientation");
        EXPECT_EQ(tagsAfter, expected) << rotation;
    }
    // Nothing but the reference and the three turned files remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Dir()), {}), 4);
}

TEST(LosslessTransformTest, RefusedFilesStayUntouched)
{
    TempFolder temp;
    const std::vector<uint8_t> jpeg = BlockJpeg(16, 16, ShotExif());
    const wxString path = temp.Path() + "photo.jpg";
    std::ofstream(path.fn_str(), std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    // 0 and 4 lie just outside the accepted turns 1 to 3.
    EXPECT_FALSE(CImageCodec::LosslessJPGTransform(path.wc_str(), 0));
    EXPECT_FALSE(CImageCodec::LosslessJPGTransform(path.wc_str(), 4));
    EXPECT_EQ(FileBytes(path), jpeg);
    const wxString damaged = temp.Write("damaged.jpg", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    EXPECT_FALSE(CImageCodec::LosslessJPGTransform(damaged.wc_str(), 1));
    EXPECT_EQ(FileBytes(damaged).size(), jpeg.size() / 2);
    // The bytes are the same JPEG as photo.jpg, so here it is the file name that leads to the
    // refusal.
    const wxString png = temp.Write("photo.png", std::string(jpeg.begin(), jpeg.end()));
    EXPECT_FALSE(CImageCodec::LosslessJPGTransform(png.wc_str(), 1));
    EXPECT_FALSE(CImageCodec::LosslessJPGTransform((temp.Path() + "none.jpg").wc_str(), 1));
    // photo.jpg, damaged.jpg and photo.png. A fourth entry would mean that a refused call had
    // created none.jpg or left a working file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Dir()), {}), 3);
}

} // namespace
