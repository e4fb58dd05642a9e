#pragma once
// The camera photo of the EXIF dialog's tests: an EXIF block as a camera
// writes it, with a GPS position in Paris (48 51' 30.12" N, 2 17' 40.25" E)
// whose hemisphere letters a test may change.
#include <cstdint>
#include <string>
#include <vector>

#include "ExifFixture.h"

inline std::vector<uint8_t> CameraExifBlock(const std::string& latRef = "N", const std::string& lonRef = "E")
{
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon")
        .Ascii(EXIF_IFD_0, 272, "EOS 5D")
        .Ascii(EXIF_IFD_0, 305, "Darkroom 2")
        .Ascii(EXIF_IFD_0, 270, "Harbour at dawn")
        .Ascii(EXIF_IFD_0, 315, "Ann Field")
        .Ascii(EXIF_IFD_0, 33432, "(c) Ann Field")
        .Rational(EXIF_IFD_EXIF, 33434, {{10, 2500}})
        .Rational(EXIF_IFD_EXIF, 33437, {{56, 10}})
        .Short(EXIF_IFD_EXIF, 34850, {3})
        .Short(EXIF_IFD_EXIF, 34855, {400})
        .Ascii(EXIF_IFD_EXIF, 36867, "2019:07:23 14:05:09")
        .Ascii(EXIF_IFD_EXIF, 36868, "2019:07:24 08:00:01")
        .Rational(EXIF_IFD_EXIF, 37380, {{uint32_t(-2), 3}}, true)
        .Rational(EXIF_IFD_EXIF, 37382, {{35, 10}})
        .Short(EXIF_IFD_EXIF, 37383, {5})
        .Short(EXIF_IFD_EXIF, 37384, {1})
        .Short(EXIF_IFD_EXIF, 37385, {1})
        .Rational(EXIF_IFD_EXIF, 37386, {{50, 1}})
        .Short(EXIF_IFD_EXIF, 40961, {1})
        .Rational(EXIF_IFD_EXIF, 41483, {{100, 1}})
        .Ascii(EXIF_IFD_GPS, 1, latRef)
        .Rational(EXIF_IFD_GPS, 2, {{48, 1}, {51, 1}, {3012, 100}})
        .Ascii(EXIF_IFD_GPS, 3, lonRef)
        .Rational(EXIF_IFD_GPS, 4, {{2, 1}, {17, 1}, {4025, 100}});
    return b.Block();
}
