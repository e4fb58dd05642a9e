/*
 * Checks how photo files become packed records and how a folder scan keeps a database of them in
 * step with the disk. The record tests call FillPhotoData on small files in a temporary folder and
 * read the result at fixed byte offsets, so a change of the record layout has to be repeated here.
 * The scan tests build a folder tree and run the scanner on the test's own thread through
 * DrivenScanner, or as a real thread that reports to a receiver. They then compare the database in
 * memory with the tree and with the saved file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ExifFixture.h"
#include "ExifTool.h"
#include "KitMemory.h"
#include "MessageCodes.h"
#include "PhotoCache.h"
#include "PhotoScanThread.h"
#include "PictureHeaders.h"
#include "RecordingReceiver.h"
#include "TempFolder.h"
#include "TestThreadHost.h"
#include "WaitFor.h"
#include "WxBaseEnvironment.h"

namespace {
::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Fields of a record read at their file offsets, apart from the code.
template <typename T>
T At(const uint8_t* rec, size_t off)
{
    // Copying the bytes avoids a cast to T*, which would need an aligned address that a byte
    // buffer does not promise.
    T v;
    std::memcpy(&v, rec + off, sizeof(T));
    return v;
}

std::wstring Wide(const fs::path& p) { return p.wstring(); }

std::wstring RecordPath(const uint8_t* rec)
{
    // The 16-bit field at 124 holds the path's length in bytes, and a character takes 4 bytes. The
    // text starts at 152 and has no terminator, so the length is the only way to find its end.
    const size_t n = At<uint16_t>(rec, 124) / 4;
    std::wstring s(n, L'\0');
    std::memcpy(&s[0], rec + 152, n * 4);
    return s;
}

std::wstring RecordTags(const uint8_t* rec)
{
    // The keywords follow straight after the path, so their start depends on the path's length.
    // With a path of 10 characters they begin at 152 + 40 = 192.
    const size_t pathBytes = At<uint16_t>(rec, 124);
    const size_t n = At<uint16_t>(rec, 126) / 4;
    std::wstring s(n, L'\0');
    if (n)
        std::memcpy(&s[0], rec + 152 + pathBytes, n * 4);
    return s;
}

// The paths of the database's records, in their order.
std::vector<std::wstring> Paths(CPhotoCache& db)
{
    // The lock is held for the whole walk, so the buffer cannot be changed by another thread that
    // respects the mutex between reading a size and using it.
    std::lock_guard<std::recursive_mutex> lock(db.GetMutex());
    std::vector<std::wstring> out;
    size_t off = 0;
    while (off < db.GetUsed()) {
        const uint8_t* rec = db.GetBuffer() + off;
        out.push_back(RecordPath(rec));
        // The low 15 bits are the record's size and the top bit marks it valid: 0x80C0 is a valid
        // record of 192 bytes. Invalid records are stepped over by the same size and are listed
        // too, which lets tests see whether compaction has taken place.
        off += At<uint16_t>(rec, 4) & 0x7FFF;
    }
    return out;
}

Bytes ReadBytes(const fs::path& p)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

bool SetModTime(const fs::path& p, time_t seconds)
{
    // Access and modification time are both set, to a whole second. The flag 0 in the call below
    // means that a symbolic link is followed to its target.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
}

// A camera photo: maker, model, exposure, aperture, ISO, metering, flash,
// colour space, dates, a southern and eastern position and keywords.
Bytes CameraPhoto(const std::string& keywords = "sea beach")
{
    // The digitized date (36868) is one day later than the capture date (36867), so a test can
    // tell which of the two a record took.
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon")
        .Ascii(EXIF_IFD_0, 272, "EOS 5D")
        .Ascii(EXIF_IFD_0, 0xCF61, keywords)
        .Rational(EXIF_IFD_EXIF, 33434, {{1, 250}})
        .Rational(EXIF_IFD_EXIF, 33437, {{28, 10}})
        .Short(EXIF_IFD_EXIF, 34855, {400})
        .Ascii(EXIF_IFD_EXIF, 36867, "2013:07:03 18:30:05")
        .Ascii(EXIF_IFD_EXIF, 36868, "2013:07:04 18:30:06")
        .Short(EXIF_IFD_EXIF, 37383, {5})
        .Short(EXIF_IFD_EXIF, 37385, {0x19})
        .Short(EXIF_IFD_EXIF, 40961, {1})
        .Ascii(EXIF_IFD_GPS, 1, "S")
        .Rational(EXIF_IFD_GPS, 2, {{33, 1}, {52, 1}, {0, 1}})
        .Ascii(EXIF_IFD_GPS, 3, "E")
        .Rational(EXIF_IFD_GPS, 4, {{151, 1}, {12, 1}, {0, 1}});
    return JpegWithExif(b.Block());
}

Bytes PlainPhoto() { return JpegWithExif({}); }

// A scanner driven on the test's own thread; it may be told to stop after
// a number of stop tests.
class DrivenScanner : public CPhotoScanThread {
public:
    // Without a receiver and a host the scanner runs as a plain object: ScanPhoto() is called
    // directly and the result is read from its state. The default of -1 means that it is never
    // told to stop.
    DrivenScanner(std::vector<std::wstring> folders, CPhotoCache& db, int stopAfter = -1)
        : CPhotoScanThread(nullptr, nullptr, std::move(folders), db), m_stopAfter(stopAfter)
    {
    }

protected:
    // The count goes up after the comparison, so 0 stops at the first test and 3 lets three tests
    // pass and stops at the fourth.
    bool StopRequested() override { return m_stopAfter >= 0 && m_tests++ >= m_stopAfter; }

private:
    int m_stopAfter;
    int m_tests = 0;
};

// Points the per-user data folder at a test folder for the test's length.
class ScopedDataHome {
public:
    // The old value is kept together with a flag, because a variable that was not set must be
    // removed again at the end, not set to an empty text.
    explicit ScopedDataHome(const TempFolder& dir)
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_saved = old, m_had = true;
        setenv("XDG_DATA_HOME", dir.Path().utf8_str().data(), 1);
        // The scanner's database goes into this folder. It is made beforehand so that a save can
        // succeed, and so that a missing file means nothing was written.
        fs::create_directories(dir.Dir() / "Dorvex");
    }
    ~ScopedDataHome()
    {
        if (m_had)
            setenv("XDG_DATA_HOME", m_saved.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    std::string m_saved;
    bool m_had = false;
};
} // namespace

TEST(PhotoRecordBuilder, CameraPhotoGivesEveryFieldAsExiftoolReadsIt)
{
    TempFolder dir;
    const Bytes jpeg = CameraPhoto();
    const wxString file = dir.Write("shot.jpg", AsString(jpeg));
    const std::wstring path = file.ToStdWstring();
    // 2048 bytes is the largest record: 152 fixed bytes and up to 1896 for the path and keywords.
    uint8_t rec[2048];
    ASSERT_TRUE(CPhotoScanThread::FillPhotoData(path.c_str(), rec));

    // Worked out by hand from the fixture.
    EXPECT_EQ(At<uint32_t>(rec, 0), 0xFFFFFFFFu);
    // The size is 152 fixed bytes plus 4 for each character of the path and of the 9-character
    // "sea beach", with the valid bit on top.
    EXPECT_EQ(At<uint16_t>(rec, 4), (152 + 4 * (path.size() + 9)) | 0x8000);
    EXPECT_EQ(At<uint32_t>(rec, 8), CPhotoCache::GetPathVerifyCode(path.c_str()));
    EXPECT_EQ(rec[12], 1);
    EXPECT_EQ(At<uint16_t>(rec, 14), 24);
    EXPECT_EQ(At<uint16_t>(rec, 16), 16);
    EXPECT_EQ(At<uint32_t>(rec, 20), jpeg.size());
    // Building a record leaves the modification time at 0; it is the scan that fills it in.
    EXPECT_EQ(At<int64_t>(rec, 24), 0);
    // EXIF flag, July, the 4th (digitized), 2013 = 31 x 64 + 29.
    EXPECT_EQ(At<uint16_t>(rec, 32), 1 + (7 << 1) + (4 << 5) + (29 << 10));
    // The year is split: its low six bits sit in the date word and the rest here, 2013 / 64 = 31.
    EXPECT_EQ(rec[34], 31);
    EXPECT_STREQ(reinterpret_cast<const char*>(rec + 35), "Canon");
    EXPECT_STREQ(reinterpret_cast<const char*>(rec + 51), "EOS 5D");
    // One byte packs three values: flash in the lowest bits, metering 5 from bit 2 and colour
    // space 1 at bit 6, which makes 1 + 20 + 64 = 85.
    EXPECT_EQ(rec[83], 1 + (5 << 2) + (1 << 6));
    // ISO is kept in steps of 50, so 400 becomes 8. The next byte holds the aperture in tenths, so
    // f/2.8 becomes 28.
    EXPECT_EQ(rec[84], 8);
    EXPECT_EQ(rec[85], 28);
    EXPECT_EQ(At<uint16_t>(rec, 86), 1);
    EXPECT_EQ(At<uint16_t>(rec, 88), 250);
    EXPECT_EQ(At<uint16_t>(rec, 124), 4 * path.size());
    EXPECT_EQ(At<uint16_t>(rec, 126), 36);
    // South is negative, as usual. The longitude below has the opposite sign from the usual one:
    // 151 + 12/60 = 151.2 East is stored as -151.2.
    EXPECT_NEAR(At<double>(rec, 128), -(33 + 52 / 60.0), 1e-12);
    EXPECT_NEAR(At<double>(rec, 136), -151.2, 1e-12);
    EXPECT_EQ(At<uint32_t>(rec, 144), 0u);
    EXPECT_EQ(RecordPath(rec), path);
    EXPECT_EQ(RecordTags(rec), L"sea beach");

    // The same facts as exiftool reads them (numeric values, signed
    // positions East positive, the reverse of the record's longitude).
    const auto tool = ExifToolTags(std::string(file.utf8_str()));
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Canon");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Model"), "EOS 5D");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Exif_0xcf61"), "sea beach");
    EXPECT_EQ(ExifToolNumber(tool, "File:ImageWidth"), At<uint16_t>(rec, 14));
    EXPECT_EQ(ExifToolNumber(tool, "File:ImageHeight"), At<uint16_t>(rec, 16));
    EXPECT_EQ(ExifToolNumber(tool, "ExifIFD:ISO"), rec[84] * 50);
    EXPECT_EQ(std::trunc(ExifToolNumber(tool, "ExifIFD:FNumber") * 10), rec[85]);
    EXPECT_NEAR(ExifToolNumber(tool, "ExifIFD:ExposureTime"), double(At<uint16_t>(rec, 86)) / At<uint16_t>(rec, 88),
                1e-9);
    // CreateDate is exiftool's name for the digitized date, the one that the record's date word
    // holds.
    EXPECT_EQ(ExifToolText(tool, "ExifIFD:CreateDate"), "2013:07:04 18:30:06");
    EXPECT_NEAR(ExifToolNumber(tool, "Composite:GPSLatitude"), At<double>(rec, 128), 1e-6);
    EXPECT_NEAR(ExifToolNumber(tool, "Composite:GPSLongitude"), -At<double>(rec, 136), 1e-6);
}

// Values that do not fit their fields keep the largest the field holds (or,
// for the exposure time, the nearest fraction the two 16-bit terms hold).
TEST(PhotoRecordBuilder, FieldsOfPhotosTable)
{
    // One row: a function that adds tags to an empty EXIF block, and the values expected in the
    // record. Fields that the row's tags do not touch are expected to be 0.
    struct Case {
        const char* name;
        std::function<void(ExifBuilder&)> exif;
        // A photo that has EXIF data but no date gives 1, the flag bit alone.
        uint16_t date;
        uint8_t yearHigh, iso, fnumber;
        uint16_t expNum, expDen;
    };
    const Case cases[] = {
        {"capture date when the digitizing year is 0",
         [](ExifBuilder& b) {
             // The digitized date is all zeros, so the capture date is taken, and the flag bit is
             // expected to be clear: 10 + 96 + 28672 = 28778 for 3 May 2012, with 2012 = 31 x 64 +
             // 28.
             b.Ascii(EXIF_IFD_EXIF, 36868, "0000:00:00 00:00:00").Ascii(EXIF_IFD_EXIF, 36867, "2012:05:03 10:00:00");
         },
         (5 << 1) + (3 << 5) + (28 << 10), 31, 0, 0, 0, 0},
        {"ISO 100, f/5.6, 1/8000 s",
         [](ExifBuilder& b) {
             b.Short(EXIF_IFD_EXIF, 34855, {100})
                 .Rational(EXIF_IFD_EXIF, 33437, {{56, 10}})
                 .Rational(EXIF_IFD_EXIF, 33434, {{1, 8000}});
         },
         1, 0, 2, 56, 1, 8000},
        {"ISO 25600 and f/32 keep 255",
         [](ExifBuilder& b) {
             // 25600 / 50 = 512 and 32 x 10 = 320 both pass the 255 that a byte can hold.
             b.Short(EXIF_IFD_EXIF, 34855, {25600}).Rational(EXIF_IFD_EXIF, 33437, {{32, 1}});
         },
         1, 0, 255, 255, 0, 0},
        {"ISO 12799 still fits",
         [](ExifBuilder& b) { b.Short(EXIF_IFD_EXIF, 34855, {12799}).Rational(EXIF_IFD_EXIF, 33437, {{255, 10}}); },
         1, 0, 255, 255, 0, 0},
        {"exposure in lowest terms when a term passes 65535",
         [](ExifBuilder& b) { b.Rational(EXIF_IFD_EXIF, 33434, {{30000, 1000000}}); }, 1, 0, 0, 0, 3, 100},
        {"exposure scaled when lowest terms do not fit",
         [](ExifBuilder& b) { b.Rational(EXIF_IFD_EXIF, 33434, {{1, 100000}}); }, 1, 0, 0, 0, 1, 65535},
        {"long exposure scaled",
         [](ExifBuilder& b) { b.Rational(EXIF_IFD_EXIF, 33434, {{200000, 3}}); }, 1, 0, 0, 0, 65535, 1},
    };
    TempFolder dir;
    // Compared with the number of rows at the end, so a loop that skipped rows could not pass
    // unnoticed.
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExifBuilder b;
        c.exif(b);
        const std::wstring path = dir.Write("p.jpg", AsString(JpegWithExif(b.Block()))).ToStdWstring();
        uint8_t rec[2048];
        ASSERT_TRUE(CPhotoScanThread::FillPhotoData(path.c_str(), rec));
        EXPECT_EQ(At<uint16_t>(rec, 32), c.date);
        EXPECT_EQ(rec[34], c.yearHigh);
        // The ISO step is cut, not rounded: 12799 / 50 = 255.98 gives 255, which still fits
        // without the limit.
        EXPECT_EQ(rec[84], c.iso);
        EXPECT_EQ(rec[85], c.fnumber);
        // 30000/1000000 reduces to 3/100 and is exact. 1/100000 is already in lowest terms, so it
        // becomes 1/65535, the smallest fraction above 0 that fits. 200000/3 is about 66667 and
        // ends at the largest, 65535/1.
        EXPECT_EQ(At<uint16_t>(rec, 86), c.expNum);
        EXPECT_EQ(At<uint16_t>(rec, 88), c.expDen);
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(cases)));
}

// A JPEG without EXIF still gets a record, with its optional fields zero, while a file that cannot
// be read as a picture, or is not there, makes FillPhotoData return false.
TEST(PhotoRecordBuilder, PhotoWithoutExifAndFilesThatGiveNoRecord)
{
    TempFolder dir;
    uint8_t rec[2048];
    const std::wstring plain = dir.Write("plain.jpg", AsString(PlainPhoto())).ToStdWstring();
    ASSERT_TRUE(CPhotoScanThread::FillPhotoData(plain.c_str(), rec));
    EXPECT_EQ(At<uint16_t>(rec, 32), 0);
    EXPECT_EQ(rec[34], 0);
    // A zero first byte is an empty text, here for the maker and below for the model.
    EXPECT_EQ(rec[35], 0);
    EXPECT_EQ(rec[51], 0);
    EXPECT_EQ(rec[83], 0);
    EXPECT_EQ(At<uint16_t>(rec, 126), 0);
    EXPECT_EQ(At<double>(rec, 128), 0.0);
    EXPECT_EQ(At<double>(rec, 136), 0.0);
    // Without keywords the record ends right after the path.
    EXPECT_EQ(At<uint16_t>(rec, 4), (152 + 4 * plain.size()) | 0x8000);

    const std::wstring broken = dir.Write("broken.jpg", "not a picture at all").ToStdWstring();
    EXPECT_FALSE(CPhotoScanThread::FillPhotoData(broken.c_str(), rec));
    const std::wstring missing = Wide(dir.Dir() / "missing.jpg");
    EXPECT_FALSE(CPhotoScanThread::FillPhotoData(missing.c_str(), rec));
}

// Pictures other than JPEG are measured from their headers: these headers
// have no pixels behind them, so no decode could have given their sizes, and
// no pixel memory is asked for. A file whose name lies is measured as what it
// is; a cut header gives no record.
TEST(PhotoRecordBuilder, SizesOfOtherFormatsComeFromTheirHeaders)
{
    namespace ph = PictureHeaders;
    TempFolder dir;
    const ph::Bytes png = ph::PngHeader(6000, 4000);
    // Some rows expect other numbers than the header was given. The BMP's negative height counts
    // as 4000, the PCX gives its last column and row, so 5999 means 6000, and c.tiff, made with a
    // last argument of 8, comes out turned to 4000 by 6000.
    const struct {
        const char* name;
        ph::Bytes bytes;
        int type; // the kind the record keeps: the name's
        // A width of 0 marks a row that must give no record.
        unsigned width, height;
    } cases[] = {
        {"a.png", png, 4, 6000, 4000},
        {"b.tif", ph::TiffHeader(6000, 4000, false), 5, 6000, 4000},
        {"c.tiff", ph::TiffHeader(6000, 4000, true, 8), 5, 4000, 6000},
        {"d.bmp", ph::BmpHeader(6000, -4000, false), 2, 6000, 4000},
        {"e.gif", ph::GifHeader(6000, 4000, 0, 0, 6000, 4000), 3, 6000, 4000},
        {"f.pcx", ph::PcxHeader(0, 0, 5999, 3999), 7, 6000, 4000},
        {"g.tga", ph::TgaHeader(6000, 4000), 6, 6000, 4000},
        {"h.jpg", png, 1, 6000, 4000},                                   // a PNG under a JPEG's name
        {"i.png", ph::PngHeader(70000, 100000), 4, 65535, 65535},       // the fields' largest value
        {"j.png", ph::Bytes(png.begin(), png.begin() + 24), 4, 0, 0},   // cut in the IHDR chunk
        {"k.tif", ph::Bytes(png.begin(), png.begin() + 8), 5, 0, 0},    // a signature and nothing more
    };
    for (const auto& c : cases) {
        const std::wstring path =
            dir.Write(c.name, std::string(c.bytes.begin(), c.bytes.end())).ToStdWstring();
        uint8_t rec[2048];
        // The counter is read on both sides of the call, so equal values mean that measuring the
        // picture requested no memory through the kit.
        const uint64_t before = KitRequestedBytes();
        const bool built = CPhotoScanThread::FillPhotoData(path.c_str(), rec);
        EXPECT_EQ(KitRequestedBytes(), before) << c.name;
        // This has to stop the test on a mismatch, because the checks below read a record that
        // exists only when the build succeeded.
        ASSERT_EQ(built, c.width != 0) << c.name;
        if (!built)
            continue;
        EXPECT_EQ(rec[12], c.type) << c.name;
        EXPECT_EQ(At<uint16_t>(rec, 14), c.width) << c.name;
        EXPECT_EQ(At<uint16_t>(rec, 16), c.height) << c.name;
        EXPECT_EQ(At<uint32_t>(rec, 20), c.bytes.size()) << c.name;
    }
}

// 474 characters fill the 2048 bytes of a record exactly.
TEST(PhotoRecordBuilder, PathsUpTo474CharactersAreRecorded)
{
    TempFolder dir;
    const std::wstring base = Wide(dir.Dir()) + L"/";
    int checked = 0;
    // 152 + 4 x 474 = 2048 is the last length that fits; 475 characters would need 2052 bytes.
    for (const auto& [chars, ok] : std::vector<std::pair<size_t, bool>>{{470, true}, {474, true}, {475, false}}) {
        // Name components stay below the system's 255-byte limit.
        std::wstring path = base;
        // Folders of 151 characters, slash included, are added until at most 200 characters are
        // left for the file name. From a base of 30 towards 474 the length goes 30, 181, 332, and
        // the name gets the remaining 142.
        while (path.size() + 200 < chars)
            path += std::wstring(150, L'd') + L"/";
        path += std::wstring(chars - path.size() - 4, L'p') + L".jpg";
        ASSERT_EQ(path.size(), chars);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(fs::path(path), std::ios::binary) << AsString(PlainPhoto());
        uint8_t rec[2048];
        // The file behind the 475-character path is there and is a good picture, so only the
        // length can be the reason for the refusal.
        EXPECT_EQ(CPhotoScanThread::FillPhotoData(path.c_str(), rec), ok) << chars;
        if (ok) {
            EXPECT_EQ(At<uint16_t>(rec, 4), (152 + 4 * chars) | 0x8000);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// A tree with a hidden folder, a link to a folder that leads back up (a
// loop when followed), a link to a photo, a file that is no picture and one
// named like a picture that is none.
class ScannedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.Dir() / "photos";
        fs::create_directories(root / "sub" / "deeper");
        fs::create_directories(root / ".hidden");
        Put(root / "a.jpg", CameraPhoto());
        Put(root / "sub" / "b.jpg", PlainPhoto());
        // The extension is in capitals, so matching it must not depend on case.
        Put(root / "sub" / "deeper" / "c.JPG", CameraPhoto("river"));
        Put(root / ".hidden" / "d.jpg", PlainPhoto());
        Put(root / "notes.txt", Bytes(100, 'x'));
        Put(root / "broken.png", Bytes(100, 'x'));
        // A scan that followed this link would meet root again inside itself and list the same
        // photos under longer and longer paths.
        fs::create_directory_symlink(root, root / "sub" / "loop");
        fs::create_symlink(root / "sub" / "b.jpg", root / "link.jpg");
        // The database lies beside the scanned folder, not in it, so saving it does not change the
        // tree.
        dbPath = dir.Dir() / "PhotoScan.db";
    }
    void Put(const fs::path& p, const Bytes& bytes)
    {
        // The stream is a temporary that closes at the end of this statement. The time has to be
        // set after that, or the write would replace it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        SetModTime(p, 1600000000);
    }
    // The link to a photo counts as a photo of its own under the link's name, next to its target,
    // while nothing is expected from below sub/loop. The list is sorted because the order in which
    // a folder is read is not fixed.
    std::vector<std::wstring> Expected() const
    {
        std::vector<std::wstring> v;
        for (const char* p : {"a.jpg", "sub/b.jpg", "sub/deeper/c.JPG", ".hidden/d.jpg", "link.jpg"})
            v.push_back(Wide(root / p));
        std::sort(v.begin(), v.end());
        return v;
    }
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    // A fresh database from the file, scanned once on the test's thread.
    int32_t Scan(CPhotoCache& db, int stopAfter = -1)
    {
        // Loading comes first: it gives the scan the old records to compare with and sets the path
        // that the result is saved to. The file may be missing, as it is on a first scan.
        db.LoadFromPath(dbPath.string());
        DrivenScanner scanner({Wide(root)}, db, stopAfter);
        scanner.ScanPhoto();
        return scanner.GetState();
    }

    TempFolder dir;
    fs::path root;
    fs::path dbPath;
};

TEST_F(ScannedTree, ThreadRecordsEveryPhotoOnceSavesAndReports)
{
    // Set before the thread starts, since it reads the data folder's place from the environment,
    // and declared first so that it is restored last.
    ScopedDataHome home(dir);
    CPhotoCache db;
    RecordingReceiver receiver;
    TestThreadHost host;
    // The folder is given with a slash at its end, yet the recorded paths must match Expected(),
    // which has single slashes. The thread is joinable, so the test owns it and deletes it after
    // Wait().
    auto* thread = new CPhotoScanThread(&receiver, &host, {Wide(root) + L"/"}, db);
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    std::vector<RecordingReceiver::Message> got;
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& m : receiver.Take())
            got.push_back(m);
        return !got.empty();
    })) << "the scanner did not report";
    // The report can arrive while the thread is still running, so its state and its registration
    // are read only after it has ended.
    thread->Wait();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, unsigned(SMES_SCAN_ENDED));
    EXPECT_EQ(got[0].wparam, CPhotoScanThread::kScanDone);
    EXPECT_EQ(thread->GetState(), CPhotoScanThread::kFinished);
    EXPECT_FALSE(host.IsRegistered(thread));
    delete thread;

    EXPECT_EQ(Sorted(Paths(db)), Expected());
    int checked = 0;
    for (const std::wstring& p : Expected()) {
        const uint8_t* rec = db.GetPhotoData(p.c_str());
        ASSERT_NE(rec, nullptr);
        // This holds for link.jpg as well. Only its target was given this time, so the record
        // keeps the time of the photo and not of the link.
        EXPECT_EQ(At<int64_t>(rec, 24), 1600000000);
        EXPECT_TRUE(At<uint16_t>(rec, 4) & 0x8000);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    EXPECT_EQ(RecordTags(db.GetPhotoData(Wide(root / "sub/deeper/c.JPG").c_str())), L"river");

    // What was saved is what the database holds.
    const Bytes saved = ReadBytes(dir.Dir() / "Dorvex" / "PhotoScan.db");
    // The file is one leading byte, expected to be 3, followed by the used part of the buffer
    // exactly as it is in memory.
    ASSERT_EQ(saved.size(), db.GetUsed() + 1);
    EXPECT_EQ(saved[0], 3);
    EXPECT_EQ(std::memcmp(saved.data() + 1, db.GetBuffer(), db.GetUsed()), 0);
}

TEST_F(ScannedTree, RescanConfirmsRewritesInPlaceMovesAndDrops)
{
    {
        // The database lives only in this block, so the next scan has nothing but the saved file
        // to start from.
        CPhotoCache db;
        ASSERT_EQ(Scan(db), CPhotoScanThread::kFinished);
    }
    const Bytes first = ReadBytes(dbPath);

    // Nothing changed: the file comes out byte for byte the same.
    {
        CPhotoCache db;
        ASSERT_EQ(Scan(db), CPhotoScanThread::kFinished);
        EXPECT_EQ(ReadBytes(dbPath), first);
    }

    // Keywords of the same length: the record is rewritten where it was.
    Put(root / "a.jpg", CameraPhoto("sky beach"));
    // Put() has just set the usual time again and the new keywords are as long as the old ones, so
    // a later time is needed for the photo to count as changed.
    SetModTime(root / "a.jpg", 1600000100);
    CPhotoCache before;
    before.LoadFromPath(dbPath.string());
    const std::vector<std::wstring> order = Paths(before);
    {
        CPhotoCache db;
        ASSERT_EQ(Scan(db), CPhotoScanThread::kFinished);
        // The same order means that the record was not appended at the end, where one that does
        // not fit its old place goes.
        EXPECT_EQ(Paths(db), order);
        const uint8_t* rec = db.GetPhotoData(Wide(root / "a.jpg").c_str());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(RecordTags(rec), L"sky beach");
        EXPECT_EQ(At<int64_t>(rec, 24), 1600000100);
    }

    // Longer keywords: the record moves to the end; a deleted photo goes.
    Put(root / "a.jpg", CameraPhoto("sky beach dunes"));
    // "sky beach dunes" has 6 characters more than "sky beach", so the record grows by 24 bytes
    // and cannot stay where it was.
    SetModTime(root / "a.jpg", 1600000200);
    fs::remove(root / ".hidden" / "d.jpg");
    {
        CPhotoCache db;
        ASSERT_EQ(Scan(db), CPhotoScanThread::kFinished);
        const std::vector<std::wstring> now = Paths(db);
        // Five photos less the deleted one. Paths() lists invalid records too, so the count also
        // shows that the old record of a.jpg has left the buffer.
        ASSERT_EQ(now.size(), 4u);
        EXPECT_EQ(now.back(), Wide(root / "a.jpg"));
        EXPECT_EQ(db.GetPhotoData(Wide(root / ".hidden/d.jpg").c_str()), nullptr);
        EXPECT_EQ(RecordTags(db.GetPhotoData(Wide(root / "a.jpg").c_str())), L"sky beach dunes");
    }
}

TEST_F(ScannedTree, StopLeavesTheFileUntouchedAndTheScanUnfinished)
{
    {
        CPhotoCache db;
        ASSERT_EQ(Scan(db), CPhotoScanThread::kFinished);
    }
    const Bytes first = ReadBytes(dbPath);
    // With a photo gone, a scan that ran to its end would save a different file, so an unchanged
    // file really means that no save took place.
    fs::remove(root / "a.jpg");
    int checked = 0;
    // The stops fall at the first, second and fourth stop test, so the scan is cut off at
    // different depths.
    for (int stopAfter : {0, 1, 3}) {
        CPhotoCache db;
        EXPECT_EQ(Scan(db, stopAfter), CPhotoScanThread::kScanning) << stopAfter;
        EXPECT_EQ(ReadBytes(dbPath), first) << stopAfter;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(ScannedTree, UnsavableDatabaseLeavesTheScanUnfinished)
{
    // The database's folder is gone: the save cannot happen.
    dbPath = dir.Dir() / "gone" / "PhotoScan.db";
    CPhotoCache db;
    // There is no file to load, but the path is still the one that the scan tries to save to.
    db.LoadFromPath(dbPath.string());
    DrivenScanner scanner({Wide(root)}, db);
    scanner.ScanPhoto();
    EXPECT_EQ(scanner.GetState(), CPhotoScanThread::kScanning);
    EXPECT_TRUE(scanner.SaveFailed());
    // A failed save costs nothing in memory: the five records found by the scan are still there.
    EXPECT_EQ(Paths(db).size(), 5u);
}

TEST(PhotoScanThread, NoSearchFoldersReportsDoneAndWritesNothing)
{
    TempFolder dir;
    ScopedDataHome home(dir);
    CPhotoCache db;
    RecordingReceiver receiver;
    CPhotoScanThread thread(&receiver, nullptr, {}, db);
    ASSERT_EQ(thread.Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(thread.Run(), wxTHREAD_NO_ERROR);
    std::vector<RecordingReceiver::Message> got;
    ASSERT_TRUE(WaitFor([&] {
        // Take() hands over what has arrived so far, so the loop ends with the first batch that is
        // not empty.
        got = receiver.Take();
        return !got.empty();
    })) << "the scanner did not report";
    thread.Wait();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wparam, CPhotoScanThread::kScanDone);
    // With no folders there is no scan to finish, so the state stays at kScanning although the
    // message says that the work is done.
    EXPECT_EQ(thread.GetState(), CPhotoScanThread::kScanning);
    EXPECT_FALSE(fs::exists(dir.Dir() / "Dorvex" / "PhotoScan.db"));
}

// The tags dialog and tag drops replace a changed photo's record.
TEST(PhotoRecordBuilder, ReplacedRecordHoldsTheFileAsItIsNow)
{
    TempFolder dir;
    const std::wstring a = dir.Write("a.jpg", AsString(CameraPhoto("sea beach"))).ToStdWstring();
    const std::wstring b = dir.Write("b.jpg", AsString(CameraPhoto("dog"))).ToStdWstring();
    CPhotoCache db;
    for (const std::wstring& p : {a, b}) {
        // The records go in as a, then b. The order checks further down rely on this.
        uint8_t rec[2048];
        ASSERT_TRUE(CPhotoScanThread::FillPhotoData(p.c_str(), rec));
        ASSERT_TRUE(db.PushBack(rec));
    }

    // a.jpg gets new keywords; b.jpg turns unreadable; c.jpg is new.
    dir.Write("a.jpg", AsString(CameraPhoto("lake")));
    dir.Write("b.jpg", "not a picture any more");
    const std::wstring c = dir.Write("c.jpg", AsString(CameraPhoto("snow"))).ToStdWstring();
    EXPECT_TRUE(CPhotoScanThread::ReplacePhotoData(db, a.c_str()));
    // When no new record can be built the old one stays valid, so b.jpg keeps "dog" to the end.
    EXPECT_FALSE(CPhotoScanThread::ReplacePhotoData(db, b.c_str()));
    // A photo that had no record before is simply appended, and that counts as success.
    EXPECT_TRUE(CPhotoScanThread::ReplacePhotoData(db, c.c_str()));
    // Until compaction the old record of a.jpg is there, marked invalid.
    EXPECT_EQ(Paths(db), (std::vector<std::wstring>{a, b, a, c}));
    // The record at offset 0 is the first one of a.jpg, and its valid bit is now clear.
    EXPECT_EQ(At<uint16_t>(db.GetBuffer(), 4) & 0x8000, 0);

    // Compaction takes out the invalid record and keeps the others in their order.
    ASSERT_TRUE(db.Maintance());
    EXPECT_EQ(Paths(db), (std::vector<std::wstring>{b, a, c}));
    const struct {
        // A reference to the strings above, which outlive this table.
        const std::wstring& path;
        const wchar_t* tags;
    } expected[] = {{a, L"lake"}, {b, L"dog"}, {c, L"snow"}};
    for (const auto& e : expected) {
        const uint8_t* rec = db.GetPhotoData(e.path.c_str());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(RecordTags(rec), e.tags);
        EXPECT_NE(At<uint16_t>(rec, 4) & 0x8000, 0);
    }
}
