/*
 * Checks that JPEG data can be split into sections, given new EXIF and written again with its
 * other bytes unchanged. Layout supplies a 28-byte sample whose offsets the tests edit by hand;
 * Load parses it, Markers shows the order of its sections and Save gives the bytes that would be
 * written. Picture bytes are found in the data field of the JPEG, apart from the sections. Two
 * tests also go through real files in a temporary folder, to see what is on disk after a save that
 * succeeds or is refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "ExifFixture.h"
#include "JpegData.h"
#include "TempFolder.h"

namespace {

using JpegPtr = std::unique_ptr<JPEGData, JPEGDataFree>;

// The buffer handed out by jpeg_data_save_data belongs to the caller and is released with free, so
// it is copied into a vector first.
std::vector<uint8_t> Save(JPEGData* jpeg)
{
    // Null and zero are the right start values: if nothing is handed out, the vector is built from
    // an empty range and free does nothing.
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    jpeg_data_save_data(jpeg, &bytes, &size);
    std::vector<uint8_t> out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

JpegPtr Load(const std::vector<uint8_t>& bytes)
{
    JpegPtr jpeg(jpeg_data_new());
    jpeg_data_load_data(jpeg.get(), bytes.data(), uint32_t(bytes.size()));
    return jpeg;
}

std::vector<uint8_t> Markers(const JPEGData* jpeg)
{
    std::vector<uint8_t> m;
    for (const JPEGSection& s : jpeg->sections)
        m.push_back(s.marker);
    return m;
}

// Reads through stream buffer iterators, which skip no white space, so the bytes arrive exactly as
// stored. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A hand-made JPEG layout: SOI, APP0, DQT, SOS with picture bytes, EOI.
std::vector<uint8_t> Layout()
{
    return {0xFF, 0xD8,                                      // SOI
            0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F',      // APP0
            0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02,              // DQT
            0xFF, 0xDA, 0x00, 0x03, 0x09,                    // SOS
            0x11, 0x22, 0xFF, 0x00, 0x33,                    // picture
            0xFF, 0xD9};                                     // EOI
}

TEST(JpegDataTest, SplitsAndWritesBackByteForByte)
{
    const std::vector<uint8_t> bytes = Layout();
    JpegPtr jpeg = Load(bytes);
    EXPECT_EQ(Markers(jpeg.get()), (std::vector<uint8_t>{0xD8, 0xE0, 0xDB, 0xDA, 0xD9}));
    EXPECT_EQ(jpeg->data, (std::vector<uint8_t>{0x11, 0x22, 0xFF, 0x00, 0x33}));
    EXPECT_EQ(Save(jpeg.get()), bytes);

    // A real file from the kit comes back unchanged as well.
    const std::vector<uint8_t> kit = JpegWithExif({});
    // The temporary from Load lives until the end of the whole expression, so the raw pointer
    // stays valid while Save runs.
    EXPECT_EQ(Save(Load(kit).get()), kit);
}

// Extra 0xFF bytes may stand before a marker. Three more in front of DQT make a run of four, which
// is read as one marker: there are still five sections, and saving gives the plain layout, three
// bytes shorter than the input.
TEST(JpegDataTest, FillBytesBecomeSingle)
{
    std::vector<uint8_t> bytes = Layout();
    bytes.insert(bytes.begin() + 10, {0xFF, 0xFF, 0xFF}); // before DQT
    JpegPtr jpeg = Load(bytes);
    EXPECT_EQ(Markers(jpeg.get()).size(), 5u);
    EXPECT_EQ(Save(jpeg.get()), Layout());
}

// Without EOI nothing marks the end of the picture, so its five bytes must run up to the end of
// the data and no EOI may be added on saving.
TEST(JpegDataTest, FileEndingWithoutEoiKeepsItsLastBytes)
{
    std::vector<uint8_t> bytes = Layout();
    bytes.resize(bytes.size() - 2);
    JpegPtr jpeg = Load(bytes);
    EXPECT_EQ(jpeg->data, (std::vector<uint8_t>{0x11, 0x22, 0xFF, 0x00, 0x33}));
    EXPECT_EQ(Save(jpeg.get()), bytes);
    // Ending in 0xFF and another byte, the pair is not taken for EOI's
    // place in the picture, yet nothing is lost.
    bytes.insert(bytes.end(), {0xFF, 0x00});
    EXPECT_EQ(Save(Load(bytes).get()), bytes);
}

// Data that does not begin with SOI gives an object without sections. Saving it yields no bytes,
// and setting EXIF on it must not make it savable, or the PNG on disk would be overwritten.
TEST(JpegDataTest, WhatIsNoJpegHasNoSections)
{
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    JpegPtr jpeg = Load(png);
    EXPECT_TRUE(jpeg->sections.empty());
    EXPECT_TRUE(Save(jpeg.get()).empty());

    TempFolder temp;
    const wxString path = temp.Write("fake.jpg", std::string(png.begin(), png.end()));
    JpegPtr fromFile(jpeg_data_new_from_file(path.fn_str()));
    ExifData* data = exif_data_new();
    jpeg_data_set_exif_data(fromFile.get(), data);
    exif_data_unref(data);
    EXPECT_FALSE(jpeg_data_save_file(fromFile.get(), path.fn_str()));
    EXPECT_EQ(ReadFile(path.ToStdString()), png);
}

// A segment length that runs past the data ends the layout there; what
// follows stays as it was.
TEST(JpegDataTest, BrokenLayoutKeepsTheRest)
{
    std::vector<uint8_t> bytes = Layout();
    // Offset 13 is the low byte of the DQT length. 0x0040 is 64 with the two length bytes counted
    // in, but only 16 bytes are left from offset 12 on, so SOI and APP0 are the last sections
    // recognised.
    bytes[13] = 0x40; // DQT claims 62 bytes
    JpegPtr jpeg = Load(bytes);
    EXPECT_EQ(Markers(jpeg.get()), (std::vector<uint8_t>{0xD8, 0xE0}));
    EXPECT_EQ(Save(jpeg.get()), bytes);
}

// The two sources carry different tags, 271 in the file and 272 in the replacement, so a look at
// the tags tells whether the old EXIF was replaced or merged.
TEST(JpegDataTest, ExifSegmentGoesAfterSoiOrKeepsItsPlace)
{
    ExifBuilder builder;
    builder.Ascii(EXIF_IFD_0, 271, "First");
    ExifData* replacement = exif_data_new();
    exif_data_set_byte_order(replacement, EXIF_BYTE_ORDER_INTEL);
    ExifBuilder other;
    other.Ascii(EXIF_IFD_0, 272, "Second");
    const std::vector<uint8_t> otherBlock = other.Block();
    exif_data_load_data(replacement, otherBlock.data(), unsigned(otherBlock.size()));

    // Without EXIF: a new APP1 right after SOI.
    JpegPtr plain = Load(Layout());
    jpeg_data_set_exif_data(plain.get(), replacement);
    EXPECT_EQ(Markers(plain.get()), (std::vector<uint8_t>{0xD8, 0xE1, 0xE0, 0xDB, 0xDA, 0xD9}));
    std::vector<uint8_t> saved = Save(plain.get());
    ASSERT_GT(saved.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 2, saved.begin() + 4), (std::vector<uint8_t>{0xFF, 0xE1}));
    EXPECT_EQ(std::string(saved.begin() + 6, saved.begin() + 10), "Exif");

    // With XMP in an APP1 first and EXIF after APP0: the EXIF segment takes
    // the data in its place, the XMP stays byte for byte.
    const std::string xmp = "http://ns.adobe.com/xap/1.0/";
    std::vector<uint8_t> bytes = Layout();
    // A segment length counts its own two bytes but not the marker: 28 characters, a closing zero
    // and the two bytes give 31. The high byte can be a fixed 0 because the sum stays below 256.
    std::vector<uint8_t> xmpSegment = {0xFF, 0xE1, 0x00, uint8_t(xmp.size() + 3)};
    xmpSegment.insert(xmpSegment.end(), xmp.begin(), xmp.end());
    xmpSegment.push_back(0);
    const std::vector<uint8_t> block = builder.Block();
    std::vector<uint8_t> exifSegment = {0xFF, 0xE1, uint8_t((block.size() + 2) >> 8), uint8_t(block.size() + 2)};
    exifSegment.insert(exifSegment.end(), block.begin(), block.end());
    // The later position is filled first. Inserting the XMP at 2 before this would shift APP0, and
    // offset 10 would no longer be its end.
    bytes.insert(bytes.begin() + 10, exifSegment.begin(), exifSegment.end());
    bytes.insert(bytes.begin() + 2, xmpSegment.begin(), xmpSegment.end());
    JpegPtr both = Load(bytes);
    EXPECT_EQ(Markers(both.get()), (std::vector<uint8_t>{0xD8, 0xE1, 0xE0, 0xE1, 0xDB, 0xDA, 0xD9}));
    ASSERT_EQ(both->sections[1].exif, nullptr);
    ASSERT_NE(both->sections[3].exif, nullptr);
    EXPECT_EQ(Save(both.get()), bytes);
    jpeg_data_set_exif_data(both.get(), replacement);
    saved = Save(both.get());
    // The compared part is SOI, the 33-byte XMP segment, the 8 bytes of APP0 and the 2-byte marker
    // of the EXIF segment. It stops before the EXIF length, which may differ with the new data.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 2 + long(xmpSegment.size()) + 10),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 + long(xmpSegment.size()) + 10));
    JpegPtr again = Load(saved);
    ASSERT_EQ(again->sections.size(), 7u);
    ASSERT_NE(again->sections[3].exif, nullptr);
    EXPECT_NE(exif_content_get_entry(again->sections[3].exif->ifd[EXIF_IFD_0], ExifTag(272)), nullptr);
    EXPECT_EQ(exif_content_get_entry(again->sections[3].exif->ifd[EXIF_IFD_0], ExifTag(271)), nullptr);
    exif_data_unref(replacement);
}

TEST(JpegDataTest, SaveFileReplacesTheFileWhole)
{
    TempFolder temp;
    const std::vector<uint8_t> original = JpegWithExif({});
    const wxString path = temp.Write("photo.jpg", std::string(original.begin(), original.end()));
    ASSERT_EQ(chmod(path.fn_str(), 0640), 0);
    JpegPtr jpeg(jpeg_data_new_from_file(path.fn_str()));
    ASSERT_FALSE(jpeg->sections.empty());
    ExifBuilder builder;
    builder.Ascii(EXIF_IFD_0, 271, "Maker");
    const std::vector<uint8_t> block = builder.Block();
    ExifData* data = exif_data_new_from_data(block.data(), unsigned(block.size()));
    jpeg_data_set_exif_data(jpeg.get(), data);
    // The test gives up its own reference here, yet the JPEG is saved afterwards, so this relies
    // on the JPEG holding a reference of its own.
    exif_data_unref(data);
    ASSERT_TRUE(jpeg_data_save_file(jpeg.get(), path.fn_str()));
    const std::vector<uint8_t> written = ReadFile(path.ToStdString());
    EXPECT_EQ(written, Save(jpeg.get()));
    EXPECT_GT(written.size(), original.size());
    struct stat st;
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    // The mode set before the save must still be there: replacing the content may not reset the
    // permissions to a default.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A folder that cannot be written leaves the file as it was.
    EXPECT_FALSE(jpeg_data_save_file(jpeg.get(), (temp.Path() + "missing/photo.jpg").fn_str()));
    // A JPEG without sections has nothing to write. The save must fail before it touches the
    // existing file, which is compared with the earlier content below.
    JpegPtr empty(jpeg_data_new());
    EXPECT_FALSE(jpeg_data_save_file(empty.get(), path.fn_str()));
    EXPECT_EQ(ReadFile(path.ToStdString()), written);
}

} // namespace
