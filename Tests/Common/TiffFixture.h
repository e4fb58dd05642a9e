/*
 * Writes a small TIFF or DNG whose metadata and pixel values are known in advance, so that a
 * reader's answers can be compared with the TiffFixture that described it. WriteTiffFixture writes
 * the EXIF and GPS directories first, because IFD 0 has to store their offsets, then IFD 0 with
 * its pixels and, for a DNG, the raw sub-IFD. libtiff keeps one current directory, so the order of
 * the calls decides where each field lands.
 */
#pragma once
#include <tiffio.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// TIFF and DNG files written with libtiff: a picture with EXIF and GPS in
// custom directories, which libtiff places after the pixels. As a DNG, IFD 0
// holds a small RGB preview and a sub-IFD the raw sensor data (a 2 x 2 RGGB
// pattern, 12 bits in 16).
struct TiffFixture {
    unsigned width = 64;
    unsigned height = 48;
    bool dng = false;
    // Used only for a DNG: IFD 0 then takes this size, and width and height describe the raw data.
    unsigned previewWidth = 16;
    unsigned previewHeight = 12;
    bool gps = true;
    bool flash = true;
    uint16_t iso = 400;
    double exposure = 1.0 / 125;
    double fNumber = 5.6;
    double bias = -0.7;
    double focal = 50;
    // The strings are not owned and must stay valid until WriteTiffFixture returns.
    const char* make = "Quorin";
    const char* model = "Test Camera";
    // Goes into both the EXIF original date and the DateTime of IFD 0.
    const char* shot = "2013:07:04 18:30:05";
    // Sensor values of the red, green and blue sites.
    uint16_t red = 1000, green = 2000, blue = 1500;
};

inline bool WriteTiffFixture(const wxString& path, const TiffFixture& f)
{
    TIFF* tif = TIFFOpen(path.fn_str(), "w");
    if (!tif)
        return false;
    // A failed strip or directory write only clears this; the later steps still run, so the file
    // is closed on every path from here.
    bool ok = true;
    // Makes the EXIF field set current: the fields up to the custom directory write belong to it,
    // not to the picture.
    TIFFCreateEXIFDirectory(tif);
    TIFFSetField(tif, EXIFTAG_EXPOSURETIME, f.exposure);
    TIFFSetField(tif, EXIFTAG_FNUMBER, f.fNumber);
    uint16_t iso = f.iso;
    // This tag can hold several values, so it takes a count and a pointer.
    TIFFSetField(tif, EXIFTAG_ISOSPEEDRATINGS, 1, &iso);
    TIFFSetField(tif, EXIFTAG_DATETIMEORIGINAL, f.shot);
    TIFFSetField(tif, EXIFTAG_EXPOSUREBIASVALUE, f.bias);
    TIFFSetField(tif, EXIFTAG_FOCALLENGTH, f.focal);
    TIFFSetField(tif, EXIFTAG_FLASH, f.flash ? 1 : 0);
    uint64_t exifOffset = 0;
    ok &= TIFFWriteCustomDirectory(tif, &exifOffset) != 0;
    TIFFFreeDirectory(tif);
    uint64_t gpsOffset = 0;
    if (f.gps) {
        TIFFCreateGPSDirectory(tif);
        TIFFSetField(tif, GPSTAG_LATITUDEREF, "N");
        // Degrees, minutes and seconds: 48 + 51/60 + 30.5/3600 is about 48.85847 north; the
        // longitude below is about 2.29451 east.
        double lat[3] = {48, 51, 30.5};
        TIFFSetField(tif, GPSTAG_LATITUDE, lat);
        TIFFSetField(tif, GPSTAG_LONGITUDEREF, "E");
        double lon[3] = {2, 17, 40.25};
        TIFFSetField(tif, GPSTAG_LONGITUDE, lon);
        uint8_t altitudeRef = 0;
        TIFFSetField(tif, GPSTAG_ALTITUDEREF, altitudeRef);
        TIFFSetField(tif, GPSTAG_ALTITUDE, 35.0);
        ok &= TIFFWriteCustomDirectory(tif, &gpsOffset) != 0;
        TIFFFreeDirectory(tif);
    }
    // Goes back to an ordinary picture directory, with the standard TIFF fields, for IFD 0.
    TIFFCreateDirectory(tif);

    const unsigned w = f.dng ? f.previewWidth : f.width, h = f.dng ? f.previewHeight : f.height;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, f.dng ? 1 : 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip holds all rows, which is why a single write of strip 0 below gives the whole
    // picture.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(tif, TIFFTAG_MAKE, f.make);
    TIFFSetField(tif, TIFFTAG_MODEL, f.model);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_DATETIME, f.shot);
    TIFFSetField(tif, TIFFTAG_EXIFIFD, exifOffset);
    // Without GPS no directory was written and gpsOffset is still 0, so the tag is left out.
    if (f.gps)
        TIFFSetField(tif, TIFFTAG_GPSIFD, gpsOffset);
    if (f.dng) {
        uint8_t version[4] = {1, 4, 0, 0}, backward[4] = {1, 1, 0, 0};
        TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
        TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, backward);
        const std::string unique = std::string(f.make) + " " + f.model;
        TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, unique.c_str());
        float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, identity);
        TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
        // Equal neutral values ask for no white balance between the channels, and the matrix above
        // is the identity.
        float neutral[3] = {1, 1, 1};
        TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
        // Reserves one sub-IFD slot. libtiff takes the next directory written after IFD 0 as that
        // sub-IFD and fills in its offset, so the raw directory must follow directly.
        toff_t sub[1] = {0};
        TIFFSetField(tif, TIFFTAG_SUBIFD, 1, sub);
    }
    // The preview (or picture): a left-to-right ramp of red over blue.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            // Red runs from 0 to 255 across the row: at width 16, x = 5 gives 1275 / 15 = 85.
            // Green does the same from top to bottom. A width or height of 1 divides by 1 instead
            // of 0.
            p[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 200;
        }
    ok &= TIFFWriteEncodedStrip(tif, 0, rgb.data(), tmsize_t(rgb.size())) >= 0;
    // Ends IFD 0 and leaves a fresh directory, so the raw data below sets all its fields again.
    ok &= TIFFWriteDirectory(tif) != 0;

    if (f.dng) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.height);
        uint16_t dim[2] = {2, 2};
        TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dim);
        // Row by row, 0 is red, 1 green and 2 blue; the loop below must place its values in the
        // same pattern.
        uint8_t pattern[4] = {0, 1, 1, 2};
        TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
        // The largest 12-bit value, 2^12 - 1; the default sensor values lie below it.
        uint32_t white = 4095;
        TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white);
        std::vector<uint16_t> cfa(size_t(f.width) * f.height);
        for (unsigned y = 0; y < f.height; ++y)
            for (unsigned x = 0; x < f.width; ++x) {
                const bool redRow = y % 2 == 0, redColumn = x % 2 == 0;
                // With the defaults, the first row alternates 1000 and 2000, the second 2000 and
                // 1500.
                cfa[size_t(y) * f.width + x] = redRow && redColumn ? f.red : (!redRow && !redColumn ? f.blue : f.green);
            }
        // The size is in bytes, two per sample: 64 x 48 gives 6144.
        ok &= TIFFWriteEncodedStrip(tif, 0, cfa.data(), tmsize_t(cfa.size() * 2)) >= 0;
        ok &= TIFFWriteDirectory(tif) != 0;
    }
    TIFFClose(tif);
    return ok;
}
