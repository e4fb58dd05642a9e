#pragma once
#include <cstddef>
#include <cstdint>

#include <libexif/exif-data.h>

// EXIF of files through the EXIF library, with the options every reader of
// the program uses: tags the library does not know (the keyword tag among
// them) are kept, and nothing is added or removed to follow the EXIF
// standard, so that a block written back keeps what it held. All data
// objects use the library's default allocator.

// File kinds of the EXIF reader: 0 JPEG ("jpg", "jpeg"), 1 TIFF ("tif",
// "tiff"), 2 anything else; by the extension, ignoring case.
enum { EXIF_FILE_JPEG = 0, EXIF_FILE_TIFF = 1, EXIF_FILE_OTHER = 2 };
int exif_get_image_type(const char* path);

// A new data object parsed from a block that starts with "Exif" and two zero
// bytes, from a JPEG stream or an APP1 segment; null when nothing parses.
ExifData* ExifDataFromBytes(const uint8_t* data, size_t size);
// The same from a TIFF file held whole: its IFD offsets count from its first
// byte.
ExifData* ExifDataFromTiff(const uint8_t* data, size_t size);
// The EXIF of a JPEG or TIFF file; null for other files, files without EXIF
// and files that cannot be read.
ExifData* ExifDataFromFile(const char* path);

// Releases a data object (null allowed).
struct ExifDataUnref {
    void operator()(ExifData* data) const
    {
        if (data)
            exif_data_unref(data);
    }
};
