/*
 * Checks what is read from raw camera files: shooting data, the embedded preview and the developed
 * 16-bit picture. Test files are generated from a fixture, so the expected values are known, and
 * the shooting data is also compared with ExifTool as an independent reader. Direct calls into
 * CRAW are made between LockDCRaw(true) and LockDCRaw(false). The last tests go through CMetaData
 * and through files that every entry point must refuse.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <ctime>
#include <string>

#include "ExifTool.h"
#include "MetaData.h"
#include "QuorinImage16.h"
#include "RAW.h"
#include "TempFolder.h"
#include "TiffFixture.h"

namespace {

// The raw library's time stamps pass through the local time zone; a zone
// far from UTC shows whether the camera's clock comes back unchanged.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // Tells an unset variable from an empty one, so the destructor can restore either state.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        // The old value is copied before this call, because setenv may invalidate the pointer that
        // getenv returned.
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed variable.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

class RawTest : public ::testing::Test {
protected:
    // Takes the fixture by value, so setting the flag leaves the caller's copy alone. The name's
    // extension is free and need not match the DNG content, which RefusedFiles relies on.
    wxString Dng(const char* name, TiffFixture f = TiffFixture())
    {
        f.dng = true;
        const wxString path = m_temp.Path() + name;
        EXPECT_TRUE(WriteTiffFixture(path, f));
        return path;
    }
    // Holds the lock just for the development and releases it on success and failure alike, so
    // calls can follow one another.
    static bool Develop(const wxString& path, CQuorinImage16& out)
    {
        CRAW::LockDCRaw(true);
        const bool ok = CRAW::DevelopRAW(path.wc_str(), &out);
        CRAW::LockDCRaw(false);
        return ok;
    }

    TempFolder m_temp;
};

double Value(const RATIONAL& r)
{
    // The cast comes before the division; as integers 1 / 3 would give 0.
    return double(r.numerator) / r.denominator;
}

TEST_F(RawTest, ShootingDataAgreesWithExifTool)
{
    // Must be in force before the file is read, since the time stamps are converted during
    // loading.
    const ScopedTimeZone zone("America/New_York");
    const wxString path = Dng("camera.dng");
    CMetaData::EXIF_INFO r;
    CRAW::LockDCRaw(true);
    ASSERT_TRUE(CRAW::LoadExifData(path.wc_str(), &r));
    CRAW::LockDCRaw(false);
    const auto tool = ExifToolTags(path.ToStdString());
    EXPECT_STREQ(r.make.Get(), L"Quorin");
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Quorin");
    EXPECT_STREQ(r.model.Get(), L"Test Camera");
    EXPECT_EQ(r.nISO, ExifToolNumber(tool, "ExifIFD:ISO"));
    // Values are stored as ten-thousandths, which is why the comparisons below allow 1e-4.
    EXPECT_EQ(r.exposureTime.denominator, 10000);
    EXPECT_NEAR(Value(r.exposureTime), ExifToolNumber(tool, "ExifIFD:ExposureTime"), 1e-4);
    EXPECT_NEAR(Value(r.fNumber), ExifToolNumber(tool, "ExifIFD:FNumber"), 1e-4);
    EXPECT_NEAR(Value(r.focalLength), ExifToolNumber(tool, "ExifIFD:FocalLength"), 1e-4);
    EXPECT_NEAR(Value(r.exposureBias), ExifToolNumber(tool, "ExifIFD:ExposureCompensation"), 1e-4);
    EXPECT_EQ(r.nFlash, 1);
    EXPECT_EQ(r.nWidth, 64);
    EXPECT_EQ(r.nHeight, 48);
    EXPECT_EQ(char(r.nLatitudeRef), ExifToolText(tool, "GPS:GPSLatitudeRef")[0]);
    EXPECT_EQ(char(r.nLongitudeRef), ExifToolText(tool, "GPS:GPSLongitudeRef")[0]);
    // Degrees, minutes and seconds are joined into decimal degrees, the form ExifTool returns. 30
    // minutes count as 0.5 degrees.
    EXPECT_NEAR(Value(r.latitude[0]) + Value(r.latitude[1]) / 60 + Value(r.latitude[2]) / 3600,
                ExifToolNumber(tool, "GPS:GPSLatitude"), 1e-6);
    EXPECT_NEAR(Value(r.longitude[0]) + Value(r.longitude[1]) / 60 + Value(r.longitude[2]) / 3600,
                ExifToolNumber(tool, "GPS:GPSLongitude"), 1e-6);
    EXPECT_NEAR(Value(r.altitude), ExifToolNumber(tool, "GPS:GPSAltitude"), 1e-6);
    char shot[64];
    // Zero-padded fields with colons in the date match the EXIF text form, so the two can be
    // compared as strings.
    std::snprintf(shot, sizeof shot, "%04d:%02d:%02d %02d:%02d:%02d", r.shootTime.wYear, r.shootTime.wMonth,
                  r.shootTime.wDay, r.shootTime.wHour, r.shootTime.wMinute, r.shootTime.wSecond);
    EXPECT_EQ(std::string(shot), ExifToolText(tool, "ExifIFD:DateTimeOriginal"));
    EXPECT_EQ(r.digitizeTime.wHour, r.shootTime.wHour);
}

TEST_F(RawTest, MissingValuesLeaveTheRecord)
{
    TiffFixture f;
    f.gps = false;
    f.bias = 0;
    f.flash = false;
    const wxString path = Dng("plain.dng", f);
    CMetaData::EXIF_INFO r;
    // Filled in beforehand to show that loading leaves position fields alone when the file has no
    // position.
    r.latitude[0] = {7, 1};
    r.nLatitudeRef = 'S';
    r.shootTime.wMilliseconds = 123;
    CRAW::LockDCRaw(true);
    ASSERT_TRUE(CRAW::LoadExifData(path.wc_str(), &r));
    CRAW::LockDCRaw(false);
    EXPECT_EQ(r.latitude[0].numerator, 7);
    EXPECT_EQ(r.nLatitudeRef, uint32_t('S'));
    // Exposure bias is always set, 0 as 0/10000.
    EXPECT_EQ(r.exposureBias.numerator, 0);
    EXPECT_EQ(r.exposureBias.denominator, 10000);
    EXPECT_EQ(r.nFlash, 0);
    EXPECT_EQ(r.shootTime.wYear, 2013);
    // The other parts of the time are overwritten, but the milliseconds keep what the caller put
    // there.
    EXPECT_EQ(r.shootTime.wMilliseconds, 123);
}

// The embedded preview comes with its size in front of the RGB rows.
TEST_F(RawTest, EmbeddedPreview)
{
    const wxString path = Dng("preview.dng");
    uint32_t length = 0;
    int kind = -1;
    CRAW::LockDCRaw(true);
    // The returned array belongs to the caller, who frees it with delete[].
    uint8_t* preview = CRAW::LoadThumbnailData(path.wc_str(), &length, &kind);
    CRAW::LockDCRaw(false);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(kind, RAW_PREVIEW_BITMAP);
    // Four bytes of size and 16 * 12 pixels of three bytes make 580, with no padding between rows.
    ASSERT_EQ(length, 4u + 16 * 12 * 3);
    // Width and height are 16-bit values, low byte first.
    EXPECT_EQ(preview[0] | preview[1] << 8, 16);
    EXPECT_EQ(preview[2] | preview[3] << 8, 12);
    // The fixture's ramp: red across, green down, blue 200.
    const uint8_t* last = preview + 4 + (11 * 16 + 15) * 3;
    EXPECT_EQ(preview[4], 0);
    EXPECT_EQ(preview[6], 200);
    // The last pixel starts at 4 + 191 * 3 = 577 and so ends exactly at the buffer's end, where
    // both ramps reach 255.
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 255);
    delete[] preview;
}

TEST_F(RawTest, DevelopsIntoLinearSixteenBits)
{
    // All three channels get the same level, and the second file differs only in having twice that
    // level.
    TiffFixture dim;
    dim.red = dim.green = dim.blue = 600;
    TiffFixture bright = dim;
    bright.red = bright.green = bright.blue = 1200;
    CQuorinImage16 a, b;
    ASSERT_TRUE(Develop(Dng("dim.dng", dim), a));
    ASSERT_TRUE(Develop(Dng("bright.dng", bright), b));
    ASSERT_EQ(a.m_nWidth, 64u);
    ASSERT_EQ(a.m_nHeight, 48u);
    // Raw data has no alpha, so each developed pixel must be fully opaque on the 16-bit scale.
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i)
        ASSERT_EQ(a.GetBuffer()[i].a, 65535) << i;
    // Twice the light gives twice the values: no gamma is applied.
    const CPixel16 p = a.GetRow(24)[32], q = b.GetRow(24)[32];
    for (auto [x, y] : {std::pair<int, int>{p.r, q.r}, {p.g, q.g}, {p.b, q.b}}) {
        // Dark values would make the ratio below meaningless through rounding, or divide by zero.
        ASSERT_GT(x, 1000);
        EXPECT_NEAR(double(y) / x, 2.0, 0.02);
    }
}

TEST_F(RawTest, MetadataOfRawFiles)
{
    const wxString path = Dng("meta.dng");
    CMetaData meta;
    // Called without taking the lock here, unlike the direct calls into CRAW above.
    ASSERT_TRUE(meta.FromFile(path.wc_str()));
    EXPECT_STREQ(meta.m_Info.make.Get(), L"Quorin");
    EXPECT_EQ(meta.m_Info.nISO, 400);
    // A block is made from the record, to go into JPEGs saved from it.
    ASSERT_NE(meta.m_pExifData, nullptr);
    // The make belongs in the main directory and the ISO speed in the Exif one, so both parts of
    // the block must have been filled.
    EXPECT_NE(exif_content_get_entry(meta.m_pExifData->ifd[EXIF_IFD_0], EXIF_TAG_MAKE), nullptr);
    EXPECT_NE(exif_content_get_entry(meta.m_pExifData->ifd[EXIF_IFD_EXIF], EXIF_TAG_ISO_SPEED_RATINGS), nullptr);
}

TEST_F(RawTest, RefusedFiles)
{
    const wxString garbage = m_temp.Write("garbage.dng", std::string(5000, 'x'));
    // The content is the same kind of DNG that loads elsewhere, so it is the name's extension that
    // gets this file refused.
    const wxString classedOnly = Dng("photo.rw1");
    // Unreadable content, a refused extension and a missing file must all fail the same way in
    // each of the four entry points.
    for (const wxString& path : {garbage, classedOnly, m_temp.Path() + "missing.nef"}) {
        CQuorinImage16 out;
        EXPECT_FALSE(Develop(path, out)) << path;
        uint32_t length = 0;
        int kind = 0;
        CRAW::LockDCRaw(true);
        EXPECT_EQ(CRAW::LoadThumbnailData(path.wc_str(), &length, &kind), nullptr) << path;
        CMetaData::EXIF_INFO r;
        EXPECT_FALSE(CRAW::LoadExifData(path.wc_str(), &r)) << path;
        CRAW::LockDCRaw(false);
        CMetaData meta;
        EXPECT_FALSE(meta.FromFile(path.wc_str())) << path;
    }
}

} // namespace
