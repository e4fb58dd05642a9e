#pragma once
// Photo files the loader and photo-list tests list and load, made on the spot.
#include <gtest/gtest.h>

#include <libexif/exif-tag.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExifFixture.h"
#include "KitImage.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

// A picture of one colour (blue, green, red) written as its name's format
// (sub-folders are made).
inline wxString WriteSolidPicture(const TempFolder& temp, const wxString& name, unsigned w, unsigned h, CPixel8 colour)
{
    CQuorinImage8 image;
    EXPECT_TRUE(image.Create(w, h));
    std::fill_n(image.GetBuffer(), image.m_nTotalPixel, colour);
    const wxString path = temp.Path() + name;
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(image.SaveToFile(path, false)) << name;
    return path;
}

// The bytes of a BMP of one grey.
inline std::vector<uint8_t> GreyBmp(unsigned w, unsigned h, uint8_t grey)
{
    CQuorinImage8 image;
    EXPECT_TRUE(image.Create(w, h));
    std::fill_n(image.GetBuffer(), image.m_nTotalPixel, CPixel8{grey, grey, grey, 255});
    CKitImage kit;
    std::vector<uint8_t> bmp;
    EXPECT_TRUE(image.BmpToImg(&kit, false));
    EXPECT_TRUE(kit.Encode(bmp, KIT_FORMAT_BMP));
    return bmp;
}

// A 640 x 480 JPEG whose EXIF holds camera data (f/2.8, 1/250 s) and a
// 160 x 120 thumbnail of grey 140.
inline std::vector<uint8_t> CameraJpeg()
{
    return JpegWithExif(ExifBuilder()
                            .Ascii(EXIF_IFD_0, EXIF_TAG_MAKE, "Quorin")
                            .Rational(EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, {{28, 10}})
                            .Rational(EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, {{1, 250}})
                            .Thumbnail(GreyBmp(160, 120, 140))
                            .Block(),
                        640, 480);
}

inline wxString WriteBytes(const TempFolder& temp, const wxString& name, const std::vector<uint8_t>& bytes)
{
    return temp.Write(name, std::string(bytes.begin(), bytes.end()));
}
