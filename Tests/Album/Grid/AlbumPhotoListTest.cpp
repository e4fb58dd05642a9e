// The album grid's camera data taken from a photo's database record, and
// its hover tip's text, without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PhotoRecord.h"
#include "SAlbumPhotoList.h"

namespace {
using namespace PhotoRecord;

constexpr const wchar_t* kShot = L"Taken %d-%02d-%02d";
constexpr const wchar_t* kModify = L"Modified %d-%02d-%02d %02d:%02d";

// A header-only record of a 4000 x 3000 photo of 2,500,000 bytes taken on
// 23 July 2019 at f/5.6, 10/2500 s, ISO 100, sRGB, with flash.
std::vector<uint8_t> CameraRecord()
{
    std::vector<uint8_t> rec(kHeaderSize, 0);
    Put<uint32_t>(rec.data(), kOffMarker, kMarker);
    Put<uint16_t>(rec.data(), kOffSize, uint16_t(kHeaderSize | kValidFlag));
    Put<uint16_t>(rec.data(), kOffWidth, 4000);
    Put<uint16_t>(rec.data(), kOffHeight, 3000);
    Put<uint32_t>(rec.data(), kOffFileLength, 2500000);
    // 2019 = 31 x 64 + 35; the EXIF flag, month 7 from bit 1, day 23 from
    // bit 5, the year's low six bits from bit 10.
    rec[kOffYearHigh] = 31;
    Put<uint16_t>(rec.data(), kOffDate, uint16_t(1 | 7 << 1 | 23 << 5 | 35 << 10));
    rec[kOffShotBits] = 0x41; // colour space 1, flash 1
    rec[kOffIso] = 2;
    rec[kOffFNumber] = 56;
    Put<uint16_t>(rec.data(), kOffExposureNum, 10);
    Put<uint16_t>(rec.data(), kOffExposureDen, 2500);
    return rec;
}

void Stamp(_SYSTEMTIME& t, int y, int mo, int d, int h = 0, int mi = 0)
{
    t = _SYSTEMTIME();
    t.wYear = uint16_t(y);
    t.wMonth = uint16_t(mo);
    t.wDay = uint16_t(d);
    t.wHour = uint16_t(h);
    t.wMinute = uint16_t(mi);
}
} // namespace

TEST(AlbumPhotoList, CameraDataComesFromTheDatabaseRecord)
{
    CMetaData::EXIF_INFO exif;
    exif.nExposureProgram = 3;
    exif.focalLength = RATIONAL{50, 1};
    std::vector<uint8_t> rec = CameraRecord();
    CSAlbumPhotoList::ApplyPhotoRecord(rec.data(), exif);
    EXPECT_EQ(exif.nWidth, 4000);
    EXPECT_EQ(exif.nHeight, 3000);
    EXPECT_EQ(exif.nFileSize, 2500000u);
    EXPECT_EQ(exif.nColorSpace, 1);
    EXPECT_EQ(exif.nFlash, 1);
    EXPECT_EQ(exif.nISO, 100);
    EXPECT_EQ(exif.fNumber.numerator, 56);
    EXPECT_EQ(exif.fNumber.denominator, 10);
    EXPECT_EQ(exif.exposureTime.numerator, 10);
    EXPECT_EQ(exif.exposureTime.denominator, 2500);
    for (const _SYSTEMTIME* t : {&exif.shootTime, &exif.digitizeTime}) {
        EXPECT_EQ(t->wYear, 2019);
        EXPECT_EQ(t->wMonth, 7);
        EXPECT_EQ(t->wDay, 23);
        EXPECT_EQ(t->wHour, 0);
    }
    // What the record does not hold is cleared.
    EXPECT_EQ(exif.nExposureProgram, -1);
    EXPECT_EQ(exif.focalLength.denominator, 0);

    // ISO byte 255 is the largest speed the record holds.
    rec[kOffIso] = 255;
    CSAlbumPhotoList::ApplyPhotoRecord(rec.data(), exif);
    EXPECT_EQ(exif.nISO, 12750);

    // ISO 0, no aperture, no exposure and no year: none of them set.
    rec[kOffIso] = 0;
    rec[kOffFNumber] = 0;
    rec[kOffYearHigh] = 0;
    Put<uint16_t>(rec.data(), kOffExposureDen, 0);
    Put<uint16_t>(rec.data(), kOffDate, uint16_t(1 | 7 << 1 | 23 << 5));
    CSAlbumPhotoList::ApplyPhotoRecord(rec.data(), exif);
    EXPECT_EQ(exif.nISO, -1);
    EXPECT_EQ(exif.fNumber.denominator, 0);
    EXPECT_EQ(exif.exposureTime.denominator, 0);
    EXPECT_EQ(exif.shootTime.wYear, 0);
    EXPECT_EQ(exif.nFileSize, 2500000u);

    // The EXIF flag clear: only the size.
    rec = CameraRecord();
    Put<uint16_t>(rec.data(), kOffDate, uint16_t(7 << 1 | 23 << 5 | 35 << 10));
    CSAlbumPhotoList::ApplyPhotoRecord(rec.data(), exif);
    EXPECT_EQ(exif.nWidth, 4000);
    EXPECT_EQ(exif.nFileSize, 0u);
    EXPECT_EQ(exif.nISO, -1);
    EXPECT_EQ(exif.nFlash, -1);
    EXPECT_EQ(exif.nColorSpace, -1);
    EXPECT_EQ(exif.exposureTime.denominator, 0);
    EXPECT_EQ(exif.shootTime.wYear, 0);
}

TEST(AlbumPhotoList, HoverTipLines)
{
    CPhotoItem item;
    std::wcscpy(item.m_szName, L"IMG_0001");
    const std::vector<uint8_t> rec = CameraRecord();
    CSAlbumPhotoList::ApplyPhotoRecord(rec.data(), item.m_exif);
    Stamp(item.m_exif.fileTime, 2020, 1, 2, 3, 4);
    int lines = -1;
    EXPECT_EQ(CSAlbumPhotoList::TipText(item, kShot, kModify, L"Flash", &lines),
              L"IMG_0001\r\n4000x3000 2441.4K\r\nF5.6 1/250 ISO 100 Flash\r\nTaken 2019-07-23\r\n"
              L"Modified 2020-01-02 03:04");
    EXPECT_EQ(lines, 4);
    // The reduced exposure is kept in the item.
    EXPECT_EQ(item.m_exif.exposureTime.numerator, 1);
    EXPECT_EQ(item.m_exif.exposureTime.denominator, 250);

    struct Case {
        RATIONAL exposure;
        const wchar_t* line;
    };
    const Case exposures[] = {
        {{25, 10}, L"2.5 "},
        {{1, 1}, L"1/1 "},
        {{10, 30}, L"1/3 "},
        {{33, 100}, L"33/100 "},
    };
    for (const Case& c : exposures) {
        CPhotoItem one;
        std::wcscpy(one.m_szName, L"x");
        one.m_exif.exposureTime = c.exposure;
        EXPECT_EQ(CSAlbumPhotoList::TipText(one, kShot, kModify, L"Flash", &lines),
                  std::wstring(L"x\r\n") + c.line + L"\r\n")
            << c.exposure.numerator << "/" << c.exposure.denominator;
        EXPECT_EQ(lines, 1);
    }

    // Sizes without a file length; the digitized date when no shot date.
    CPhotoItem sized;
    std::wcscpy(sized.m_szName, L"scan");
    sized.m_exif.nWidth = 4000;
    sized.m_exif.nHeight = 3000;
    Stamp(sized.m_exif.digitizeTime, 2001, 12, 31);
    EXPECT_EQ(CSAlbumPhotoList::TipText(sized, kShot, kModify, L"Flash", &lines),
              L"scan\r\n4000x3000 \r\nTaken 2001-12-31\r\n");
    EXPECT_EQ(lines, 2);

    // Flash 0 (and any value but 1) says nothing; a bare name stands alone.
    CPhotoItem bare;
    std::wcscpy(bare.m_szName, L"bare");
    bare.m_exif.nFlash = 0;
    EXPECT_EQ(CSAlbumPhotoList::TipText(bare, kShot, kModify, L"Flash", &lines), L"bare\r\n");
    EXPECT_EQ(lines, 0);
}
