/*
 * Checks how CMetaData reads EXIF and file facts from image files and writes them back, with
 * exiftool as the independent judge. ExifBuilder and the encoders make the files, the fixture
 * stores them in a temporary folder, and FromFile fills the record m_Info, which is compared field
 * by field with exiftool's tags. The writing tests change a file through AddTagToFile,
 * SaveExifToFile or SaveAllMetaToFile and then look at it again from outside. They also check what
 * must not change: refused files, tags outside the record and the compressed picture.
 */
#include <gtest/gtest.h>

#include <libexif/exif-data.h>
#include <wx/image.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ExifFixture.h"
#include "ExifTool.h"
#include "JpegData.h"
#include "KitImage.h"
#include "MetaData.h"
#include "TempFolder.h"
#include "TiffFixture.h"

namespace {

// A camera's EXIF as libexif writes it, in either byte order: IFD 0 with
// the keywords, the EXIF IFD, GPS and an interoperability IFD whose "R98"
// shares tag number 1 with the GPS latitude reference.
void CameraExif(ExifBuilder& b)
{
    // The three dates differ, so a mix-up between their fields would show. The exposure bias
    // passes -7 as its unsigned bit pattern, and the trailing true makes it a signed rational. The
    // user comment is 13 bytes: an 8-byte character code followed by "Hello".
    b.Ascii(EXIF_IFD_0, 271, "Canon")
        .Ascii(EXIF_IFD_0, 272, "EOS 5D")
        .Ascii(EXIF_IFD_0, 270, "Harbour")
        .Ascii(EXIF_IFD_0, 315, "Ann")
        .Ascii(EXIF_IFD_0, 33432, "(c) Ann")
        .Ascii(EXIF_IFD_0, 306, "2014:01:02 03:04:05")
        .Short(EXIF_IFD_0, 274, {6})
        .Ascii(EXIF_IFD_0, 0xCF61, "dog cat")
        .Rational(EXIF_IFD_EXIF, 33434, {{1, 250}})
        .Rational(EXIF_IFD_EXIF, 33437, {{56, 10}})
        .Short(EXIF_IFD_EXIF, 34855, {400})
        .Short(EXIF_IFD_EXIF, 34850, {2})
        .Ascii(EXIF_IFD_EXIF, 36867, "2013:07:04 18:30:05")
        .Ascii(EXIF_IFD_EXIF, 36868, "2013:07:04 18:30:06")
        .Rational(EXIF_IFD_EXIF, 37380, {{uint32_t(-7), 10}}, true)
        .Rational(EXIF_IFD_EXIF, 37382, {{3, 1}})
        .Short(EXIF_IFD_EXIF, 37383, {5})
        .Short(EXIF_IFD_EXIF, 37384, {1})
        .Short(EXIF_IFD_EXIF, 37385, {16})
        .Rational(EXIF_IFD_EXIF, 37386, {{50, 1}})
        .Short(EXIF_IFD_EXIF, 40961, {0xFFFF})
        .Raw(EXIF_IFD_EXIF, 37510, EXIF_FORMAT_UNDEFINED, 13, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'H', 'e', 'l', 'l', 'o'})
        .Ascii(EXIF_IFD_GPS, 1, "N")
        .Rational(EXIF_IFD_GPS, 2, {{48, 1}, {51, 1}, {3050, 100}})
        .Ascii(EXIF_IFD_GPS, 3, "E")
        .Rational(EXIF_IFD_GPS, 4, {{2, 1}, {17, 1}, {4025, 100}})
        .Raw(EXIF_IFD_GPS, 5, EXIF_FORMAT_BYTE, 1, {0})
        .Rational(EXIF_IFD_GPS, 6, {{355, 10}})
        .Ascii(EXIF_IFD_INTEROPERABILITY, 1, "R98");
}

double Value(const RATIONAL& r)
{
    // The cast comes before the division, so 1/250 gives 0.004 and not 0. An unset 0/0 gives NaN,
    // which EXPECT_NEAR does not accept.
    return double(r.numerator) / r.denominator;
}

// Takes exactly three rationals. 48, 51 and 3050/100 give 48 + 0.85 + 0.00847 = 48.85847 degrees.
double Degrees(const RATIONAL* dms)
{
    return Value(dms[0]) + Value(dms[1]) / 60 + Value(dms[2]) / 3600;
}

// Null and empty text both become "(missing)", the same word ExifToolText has to give for an
// absent tag. ExpectAgreement relies on this to match a field that neither side has.
std::string Narrow(const wchar_t* text)
{
    return text && *text ? wxString(text).ToStdString(wxConvUTF8) : std::string("(missing)");
}

// Writes a time the way EXIF spells it, such as "2013:07:04 18:30:05", so it can be compared as
// text. A year of 0 marks a time that is not set.
std::string Date(const _SYSTEMTIME& t)
{
    if (t.wYear == 0)
        return "(missing)";
    char text[64];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

// GoogleTest constructs the fixture anew for each test, so each test works with its own m_temp and
// file names may repeat between tests.
class MetaDataFileTest : public ::testing::Test {
protected:
    wxString Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        // The string serves only as a byte container; it is built from the iterator range, so zero
        // bytes do not cut it short.
        return m_temp.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    static std::vector<uint8_t> Read(const wxString& path)
    {
        std::ifstream in(path.fn_str(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The picture keeps the default size of JpegWithExif, the 24 x 16 that JpegAgreesWithExifTool
    // expects.
    wxString CameraJpeg(const char* name = "camera.jpg")
    {
        ExifBuilder b;
        CameraExif(b);
        return Write(name, JpegWithExif(b.Block()));
    }
    // The compressed picture of a JPEG file, which no EXIF change may touch.
    static std::vector<uint8_t> Picture(const wxString& path)
    {
        // The libexif loader splits the file into its segments and the data that follows the scan
        // header; only that data is returned. A file it cannot load gives a null pointer and so an
        // empty vector.
        std::unique_ptr<JPEGData, JPEGDataFree> jpeg(jpeg_data_new_from_file(path.fn_str()));
        return jpeg ? jpeg->data : std::vector<uint8_t>();
    }

    // A 16-bit code of the record against exiftool's value; -1 is no tag.
static void ExpectCode(int16_t ours, const std::map<std::string, std::string>& tool, const std::string& key)
{
    // The cast undoes the sign of codes above 32767: 40000 is held as -25536 and compares as 40000
    // again. The one value this cannot express is 65535, which has the same bits as -1.
    if (ours == -1)
        EXPECT_EQ(tool.count(key), 0u) << key;
    else
        EXPECT_EQ(uint16_t(ours), ExifToolNumber(tool, key)) << key;
}

// Our reading of the camera fields against exiftool's.
    static void ExpectAgreement(const CMetaData& meta, const std::map<std::string, std::string>& tool,
                                const std::string& ifd0 = "IFD0")
    {
        // Absent texts, dates and 16-bit codes can agree here, but the rationals and GPS values
        // have no branch for an absent tag. Files passed in must therefore carry those.
        const CMetaData::EXIF_INFO& r = meta.m_Info;
        EXPECT_EQ(Narrow(r.make.Get()), ExifToolText(tool, ifd0 + ":Make"));
        EXPECT_EQ(Narrow(r.model.Get()), ExifToolText(tool, ifd0 + ":Model"));
        EXPECT_EQ(Narrow(r.description.Get()), ExifToolText(tool, ifd0 + ":ImageDescription"));
        EXPECT_EQ(Narrow(r.artist.Get()), ExifToolText(tool, ifd0 + ":Artist"));
        EXPECT_EQ(Narrow(r.copyright.Get()), ExifToolText(tool, ifd0 + ":Copyright"));
        // exiftool has no name for this tag and reports it by its number.
        EXPECT_EQ(Narrow(r.keywords.Get()), ExifToolText(tool, ifd0 + ":Exif_0xcf61"));
        EXPECT_EQ(Date(r.dateTime), ExifToolText(tool, ifd0 + ":ModifyDate"));
        EXPECT_EQ(Date(r.shootTime), ExifToolText(tool, "ExifIFD:DateTimeOriginal"));
        EXPECT_EQ(Date(r.digitizeTime), ExifToolText(tool, "ExifIFD:CreateDate"));
        EXPECT_NEAR(Value(r.exposureTime), ExifToolNumber(tool, "ExifIFD:ExposureTime"), 1e-9);
        EXPECT_NEAR(Value(r.fNumber), ExifToolNumber(tool, "ExifIFD:FNumber"), 1e-9);
        EXPECT_NEAR(Value(r.exposureBias), ExifToolNumber(tool, "ExifIFD:ExposureCompensation"), 1e-9);
        EXPECT_NEAR(Value(r.focalLength), ExifToolNumber(tool, "ExifIFD:FocalLength"), 1e-9);
        EXPECT_NEAR(Value(r.subjectDistance), ExifToolNumber(tool, "ExifIFD:SubjectDistance"), 1e-9);
        ExpectCode(r.nISO, tool, "ExifIFD:ISO");
        ExpectCode(r.nExposureProgram, tool, "ExifIFD:ExposureProgram");
        ExpectCode(r.nMeteringMode, tool, "ExifIFD:MeteringMode");
        ExpectCode(r.nLightSource, tool, "ExifIFD:LightSource");
        ExpectCode(r.nFlash, tool, "ExifIFD:Flash");
        EXPECT_EQ(meta.m_nOrientation, ExifToolNumber(tool, ifd0 + ":Orientation"));
        // The record keeps the reference letter as a number, so it is turned back into a
        // one-character string.
        EXPECT_EQ(std::string(1, char(r.nLatitudeRef)), ExifToolText(tool, "GPS:GPSLatitudeRef"));
        EXPECT_EQ(std::string(1, char(r.nLongitudeRef)), ExifToolText(tool, "GPS:GPSLongitudeRef"));
        EXPECT_NEAR(Degrees(r.latitude), ExifToolNumber(tool, "GPS:GPSLatitude"), 1e-9);
        EXPECT_NEAR(Degrees(r.longitude), ExifToolNumber(tool, "GPS:GPSLongitude"), 1e-9);
        EXPECT_NEAR(Value(r.altitude), ExifToolNumber(tool, "GPS:GPSAltitude"), 1e-9);
        EXPECT_EQ(double(r.nAltitudeRef), ExifToolNumber(tool, "GPS:GPSAltitudeRef"));
    }

    TempFolder m_temp;
};

TEST_F(MetaDataFileTest, JpegAgreesWithExifTool)
{
    const wxString path = CameraJpeg();
    CMetaData meta;
    ASSERT_TRUE(meta.FromFile(path.wc_str()));
    const auto tool = ExifToolTags(path.ToStdString());
    ExpectAgreement(meta, tool);
    // Uncalibrated in a camera photo is Adobe RGB.
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ColorSpace"), 65535);
    // The record does not keep the raw 65535 but its own code: 2 here, 1 for sRGB and -1 for none.
    EXPECT_EQ(meta.m_Info.nColorSpace, 2);
    ASSERT_TRUE(meta.m_Info.userComment);
    // The size includes the 8-byte character code in front of "Hello".
    EXPECT_EQ(meta.m_Info.userComment->m_nSize, 13u);
    // The file facts.
    EXPECT_EQ(meta.m_Info.nWidth, 24);
    EXPECT_EQ(meta.m_Info.nHeight, 16);
    EXPECT_EQ(meta.m_Info.nFileSize, Read(path).size());
    // Only the name is kept, without the folder.
    EXPECT_STREQ(meta.m_Info.szFileName, L"camera.jpg");
    // The file was written a moment ago, so the test can only ask for a plausible year.
    EXPECT_GE(meta.m_Info.fileTime.wYear, 2020);
    // Besides the parsed record, the object holds on to the EXIF data it read.
    EXPECT_NE(meta.m_pExifData, nullptr);
}

// Both byte orders of TIFF, with the EXIF at the front of the file and with
// it behind more pixels than the EXIF library reads of a block.
TEST_F(MetaDataFileTest, TiffAgreesWithExifTool)
{
    for (ExifByteOrder order : {EXIF_BYTE_ORDER_INTEL, EXIF_BYTE_ORDER_MOTOROLA}) {
        ExifBuilder b(order);
        CameraExif(b);
        const wxString path = Write(order == EXIF_BYTE_ORDER_INTEL ? "ii.tif" : "mm.tif", b.Tiff(20, 10));
        CMetaData meta;
        ASSERT_TRUE(meta.FromFile(path.wc_str()));
        // Names the byte order in the failures of ExpectAgreement, which would otherwise look the
        // same for both passes.
        SCOPED_TRACE(order == EXIF_BYTE_ORDER_INTEL ? "II" : "MM");
        ExpectAgreement(meta, ExifToolTags(path.ToStdString()));
        // The picture is 20 x 10; its orientation 6 shows it a quarter
        // turned, and that is the size it is read at.
        EXPECT_EQ(meta.m_Info.nWidth, 10);
        EXPECT_EQ(meta.m_Info.nHeight, 20);
        EXPECT_EQ(meta.m_Info.nColorSpace, 2);
    }
    const wxString big = m_temp.Path() + "big.tif";
    TiffFixture tiff;
    tiff.width = 300;
    tiff.height = 200;
    ASSERT_TRUE(WriteTiffFixture(big, tiff));
    const auto tool = ExifToolTags(big.ToStdString());
    // Guards the premise of this case. The 60,000 pixels must take more than 2.5 bytes each, so
    // that a reader which stops early cannot reach the EXIF.
    ASSERT_GT(Read(big).size(), 150000u);
    CMetaData meta;
    ASSERT_TRUE(meta.FromFile(big.wc_str()));
    EXPECT_EQ(Narrow(meta.m_Info.make.Get()), ExifToolText(tool, "IFD0:Make"));
    EXPECT_EQ(Date(meta.m_Info.shootTime), ExifToolText(tool, "ExifIFD:DateTimeOriginal"));
    EXPECT_EQ(meta.m_Info.nISO, ExifToolNumber(tool, "ExifIFD:ISO"));
    EXPECT_NEAR(Value(meta.m_Info.fNumber), ExifToolNumber(tool, "ExifIFD:FNumber"), 1e-6);
    EXPECT_NEAR(Degrees(meta.m_Info.latitude), ExifToolNumber(tool, "GPS:GPSLatitude"), 1e-6);
    EXPECT_EQ(meta.m_Info.nWidth, 300);
}

TEST_F(MetaDataFileTest, FilesWithoutExif)
{
    // A missing file and a null path are failures, whereas the readable pictures below succeed
    // even though they have no EXIF.
    CMetaData meta;
    EXPECT_FALSE(meta.FromFile((m_temp.Path() + "missing.jpg").wc_str()));
    EXPECT_FALSE(meta.FromFile(nullptr));

    CKitImage kit;
    // The sides differ, so swapped width and height would be noticed. The pixels are not filled
    // in, as only the size is looked at.
    ASSERT_TRUE(kit.Create(7, 5, 24));
    for (int format : {KIT_FORMAT_PNG, KIT_FORMAT_TGA, KIT_FORMAT_JPG}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(kit.Encode(bytes, format));
        const char* name = format == KIT_FORMAT_PNG ? "plain.png" : format == KIT_FORMAT_TGA ? "plain.tga" : "plain.jpg";
        const wxString path = Write(name, bytes);
        // A new object for each file, so no field can be left over from the format before.
        CMetaData facts;
        ASSERT_TRUE(facts.FromFile(path.wc_str())) << name;
        EXPECT_EQ(facts.m_Info.nWidth, 7) << name;
        EXPECT_EQ(facts.m_Info.nHeight, 5) << name;
        EXPECT_EQ(facts.m_Info.nFileSize, bytes.size()) << name;
        EXPECT_EQ(facts.m_Info.make.Get(), nullptr) << name;
        // -1 means that the file names no colour space, which is not the same as sRGB.
        EXPECT_EQ(facts.m_Info.nColorSpace, -1) << name;
        EXPECT_TRUE(facts.m_Items.empty()) << name;
    }
    // An EXIF segment that does not parse leaves only the file facts, and
    // is never replaced by a rewrite.
    std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x0F};
    // The block has a correct "Exif" mark and a little-endian TIFF header, but its directory
    // offset reads 0x0FFFFFFF, far beyond the 14 bytes there are.
    const wxString broken = Write("broken.jpg", JpegWithExif(block));
    const std::vector<uint8_t> before = Read(broken);
    CMetaData facts;
    ASSERT_TRUE(facts.FromFile(broken.wc_str()));
    EXPECT_EQ(facts.m_Info.nWidth, 24);
    // Both ways of writing must refuse, and the byte comparison below shows that neither touched
    // the file first.
    EXPECT_FALSE(CMetaData::SaveExifToFile(broken.wc_str(), &facts.m_Info));
    EXPECT_FALSE(facts.AddTagToFile(broken.wc_str(), L"tree"));
    EXPECT_EQ(Read(broken), before);
}

TEST_F(MetaDataFileTest, AddingKeywords)
{
    const wxString path = CameraJpeg();
    const std::vector<uint8_t> picture = Picture(path);
    CMetaData meta;
    // The object has read nothing yet, so AddTagToFile has to take the present list from the file
    // itself. "cat2" also shows that a keyword may begin with one already in the list.
    ASSERT_TRUE(meta.AddTagToFile(path.wc_str(), L"cat2"));
    // Whole words only: "do" is no keyword of "dog cat".
    ASSERT_TRUE(meta.AddTagToFile(path.wc_str(), L"do"));
    auto tool = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Exif_0xcf61"), "dog cat cat2 do");

    // Taken after the two successful additions, since the refused keywords must leave exactly this
    // state.
    const std::vector<uint8_t> before = Read(path);
    // One character over the limit of 32.
    const std::wstring tooLong(33, L'k');
    const struct {
        const wchar_t* keyword;
        const char* why;
    } refused[] = {{L"DOG", "already there, ignoring case"}, {L"Cat", "already there"}, {L"two words", "a space"},
                   {tooLong.c_str(), "longer than 32"},      {L"", "empty"}};
    for (const auto& c : refused) {
        CMetaData m;
        EXPECT_FALSE(m.AddTagToFile(path.wc_str(), c.keyword)) << c.why;
    }
    EXPECT_EQ(Read(path), before);

    // The list may not pass 255 characters.
    std::wstring list;
    // "word0" has 5 characters, " word1" to " word9" add 6 each and later words 7 each, so the
    // loop stops at 5 + 54 + 26 * 7 = 241.
    for (int i = 0; list.size() < 240; ++i)
        list += (list.empty() ? L"" : L" ") + std::wstring(L"word") + std::to_wstring(i);
    CMetaData full;
    // The record is read first and only its keywords are replaced. Saving a blank record instead
    // would remove the other camera fields, since unset fields delete their tags.
    ASSERT_TRUE(full.FromFile(path.wc_str()));
    full.m_Info.keywords.Set(list);
    ASSERT_TRUE(CMetaData::SaveExifToFile(path.wc_str(), &full.m_Info));
    CMetaData m;
    // 254 - 241 = 13 letters, which with the separating space bring the list to exactly 255. The
    // "y" after it would need two characters more.
    EXPECT_TRUE(m.AddTagToFile(path.wc_str(), std::wstring(254 - list.size(), L'x').c_str()));
    EXPECT_FALSE(m.AddTagToFile(path.wc_str(), L"y"));

    // Nothing but the keywords changed: the tags the record does not hold
    // and the picture are still there.
    tool = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolNumber(tool, "IFD0:Orientation"), 6);
    EXPECT_EQ(ExifToolText(tool, "GPS:GPSLatitudeRef"), "N");
    // The same degrees, minutes and seconds that CameraExif wrote, as one decimal number.
    EXPECT_NEAR(ExifToolNumber(tool, "GPS:GPSLatitude"), 48 + 51 / 60.0 + 30.5 / 3600, 1e-9);
    EXPECT_EQ(ExifToolText(tool, "ExifIFD:UserComment"), "Hello");
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ColorSpace"), 65535);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:LightSource"), 1);
    EXPECT_EQ(ExifToolText(tool, "InteropIFD:InteropIndex"), "R98");
    EXPECT_EQ(Picture(path), picture);

    // A photo without keywords gets the keyword alone, and nothing of the
    // photo that the same object read before; other files get none.
    const wxString bare = Write("bare.jpg", JpegWithExif({}));
    // m last worked on the camera photo, so its make, position and ISO would turn up in this file
    // if the object were not cleared.
    ASSERT_TRUE(m.AddTagToFile(bare.wc_str(), L"tree"));
    tool = ExifToolTags(bare.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Exif_0xcf61"), "tree");
    EXPECT_EQ(tool.count("IFD0:Make"), 0u);
    EXPECT_EQ(tool.count("GPS:GPSLatitude"), 0u);
    EXPECT_EQ(tool.count("ExifIFD:ISO"), 0u);
    ExifBuilder b;
    CameraExif(b);
    const wxString tiff = Write("photo.tif", b.Tiff(4, 4));
    // The TIFF has EXIF with keywords, yet adding one is refused because only JPEG files are
    // rewritten.
    EXPECT_FALSE(m.AddTagToFile(tiff.wc_str(), L"tree"));
}

TEST_F(MetaDataFileTest, RewritingFromTheRecord)
{
    const wxString path = CameraJpeg();
    CMetaData meta;
    ASSERT_TRUE(meta.FromFile(path.wc_str()));
    CMetaData::EXIF_INFO& r = meta.m_Info;
    // The edits cover each way a field can change. An ISO of -1, an empty description and a year
    // of 0 remove their tags, while the other values replace what the file had.
    r.model.Set(L"EOS R \u00e9");
    r.nISO = -1;
    r.description.Set(L"");
    r.fNumber = {8, 1};
    r.shootTime.wYear = 0;
    // Only the year changes; month, day and time stay, giving "2020:07:04 18:30:06".
    r.digitizeTime.wYear = 2020;
    r.nColorSpace = 1;
    // 0 is a real flash code and has to be written, unlike -1, which removes the tag.
    r.nFlash = 0;
    ASSERT_TRUE(CMetaData::SaveExifToFile(path.wc_str(), &r));
    auto tool = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Model"), "EOS R \xC3\xA9");
    EXPECT_EQ(tool.count("ExifIFD:ISO"), 0u);
    EXPECT_EQ(tool.count("IFD0:ImageDescription"), 0u);
    EXPECT_EQ(tool.count("ExifIFD:DateTimeOriginal"), 0u);
    EXPECT_EQ(ExifToolText(tool, "ExifIFD:CreateDate"), "2020:07:04 18:30:06");
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:FNumber"), 8);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ColorSpace"), 1);
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:Flash"), 0);
    // Orientation belongs to CMetaData and not to the record that was passed in, so it can only
    // have survived from the file.
    EXPECT_EQ(ExifToolNumber(tool, "IFD0:Orientation"), 6);
    EXPECT_EQ(ExifToolText(tool, "GPS:GPSLongitudeRef"), "E");
    // What we wrote reads back the same through our own reader.
    CMetaData back;
    ASSERT_TRUE(back.FromFile(path.wc_str()));
    // The removed tags take part too: the description and shooting time compare as "(missing)",
    // and the ISO must be absent from exiftool's list.
    ExpectAgreement(back, tool);

    // A record without a colour space keeps the file's; a file without one
    // is marked sRGB, what the program writes.
    r.nColorSpace = -1;
    const wxString uncalibrated = CameraJpeg("uncalibrated.jpg");
    // The same record is saved into a fresh camera photo, whose tag still holds 65535.
    ASSERT_TRUE(CMetaData::SaveExifToFile(uncalibrated.wc_str(), &r));
    EXPECT_EQ(ExifToolNumber(ExifToolTags(uncalibrated.ToStdString()), "ExifIFD:ColorSpace"), 65535);
    const wxString bare = Write("bare.jpg", JpegWithExif({}));
    ASSERT_TRUE(CMetaData::SaveExifToFile(bare.wc_str(), &r));
    tool = ExifToolTags(bare.ToStdString());
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ColorSpace"), 1);
    EXPECT_EQ(ExifToolText(tool, "IFD0:Model"), "EOS R \xC3\xA9");

    EXPECT_FALSE(CMetaData::SaveExifToFile((m_temp.Path() + "photo.png").wc_str(), &r));
    EXPECT_FALSE(CMetaData::SaveExifToFile(path.wc_str(), nullptr));
}

TEST_F(MetaDataFileTest, KeptBlockGoesIntoSavedFiles)
{
    const wxString source = CameraJpeg();
    CMetaData meta;
    ASSERT_TRUE(meta.FromFile(source.wc_str()));
    // The size differs from the 24 x 16 of the source, so the width of 40 checked below proves
    // that the metadata moved without the picture.
    const wxString target = Write("saved.jpg", JpegWithExif({}, 40, 30));
    ASSERT_TRUE(meta.SaveAllMetaToFile(target.wc_str()));
    const auto tool = ExifToolTags(target.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Canon");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Exif_0xcf61"), "dog cat");
    EXPECT_EQ(ExifToolText(tool, "GPS:GPSLatitudeRef"), "N");
    EXPECT_EQ(ExifToolNumber(tool, "File:ImageWidth"), 40);

    // A TIFF has no JPEG segments; other files and metadata without a block
    // are left alone.
    const wxString tiff = Write("saved.tif", ExifBuilder().Tiff(2, 2));
    // For a TIFF the call reports failure, while for the PNG below it reports success and writes
    // nothing. Callers cannot read true as "metadata was stored".
    EXPECT_FALSE(meta.SaveAllMetaToFile(tiff.wc_str()));
    const wxString png = Write("saved.png", {1, 2, 3});
    EXPECT_TRUE(meta.SaveAllMetaToFile(png.wc_str()));
    EXPECT_EQ(Read(png), (std::vector<uint8_t>{1, 2, 3}));
    CMetaData empty;
    // Metadata that was never read has nothing to store, and that counts as success too.
    EXPECT_TRUE(empty.SaveAllMetaToFile(target.wc_str()));
}

} // namespace

// A JPEG's size comes from its header also when the frame header lies past
// the first 256 KB of the file (behind large segments).
TEST_F(MetaDataFileTest, JpegSizeFromAHeaderFarIntoTheFile)
{
    CKitImage kit;
    ASSERT_TRUE(kit.Create(9, 6, 24));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(kit.Encode(jpeg, KIT_FORMAT_JPG));
    // The two-byte start marker must stay first; the filler goes between it and the rest of the
    // JPEG.
    std::vector<uint8_t> padded(jpeg.begin(), jpeg.begin() + 2);
    // Each round adds 4 + 60,000 bytes, so five give 300,020, past the 262,144 of 256 KB; four
    // would give only 240,016. One large segment would not do, because its length field ends at
    // 65,535.
    for (int i = 0; i < 5; ++i) {
        // APP2 segments of 60,000 bytes each.
        const std::vector<uint8_t> segment = {0xFF, 0xE2, uint8_t(60002 >> 8), uint8_t(60002 & 0xFF)};
        // The length 60002 is the payload plus the field's own two bytes, stored high byte first
        // as 0xEA 0x62.
        padded.insert(padded.end(), segment.begin(), segment.end());
        // The filler bytes are 0 to 4, never 0xFF, so nothing in the payload looks like a marker.
        padded.insert(padded.end(), 60000, uint8_t(i));
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    ASSERT_GT(padded.size(), 256u * 1024u);
    int checked = 0;
    for (const auto& [name, bytes] :
         std::vector<std::pair<const char*, std::vector<uint8_t>>>{{"padded.jpg", padded}, {"plain9x6.jpg", jpeg}}) {
        // The unpadded JPEG runs through the same checks, so a failure of the padded one alone
        // points to the distance of the header.
        const wxString path = Write(name, bytes);
        CMetaData facts;
        ASSERT_TRUE(facts.FromFile(path.wc_str())) << name;
        EXPECT_EQ(facts.m_Info.nWidth, 9) << name;
        EXPECT_EQ(facts.m_Info.nHeight, 6) << name;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    CMetaData none;
    // The file exists but lacks a JPEG start marker. That makes reading fail, whereas broken EXIF
    // in a sound JPEG does not.
    EXPECT_FALSE(none.FromFile(Write("garbage.jpg", std::vector<uint8_t>(64, 7)).wc_str()));
}
