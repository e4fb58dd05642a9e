#pragma once
#include <cstdint>
#include <vector>

#include <libexif/exif-data.h>

// A JPEG file split into its marker segments, so that the EXIF segment can be
// swapped and the file written back byte for byte otherwise.
enum : uint8_t {
    JPEG_MARKER_SOI = 0xD8,
    JPEG_MARKER_EOI = 0xD9,
    JPEG_MARKER_SOS = 0xDA,
    JPEG_MARKER_APP1 = 0xE1,
};

struct JPEGSection {
    uint8_t marker = 0;
    // The segment's bytes after its length field, as read; empty for SOI and
    // EOI and for an EXIF segment whose data was replaced.
    std::vector<uint8_t> content;
    // The parsed EXIF of an APP1 segment that holds EXIF (other APP1
    // segments, XMP for one, are kept as bytes only); owned reference.
    ExifData* exif = nullptr;
    // The EXIF data was set by jpeg_data_set_exif_data: written from it.
    bool replaced = false;
};

struct JPEGData {
    std::vector<JPEGSection> sections;
    // The compressed picture after the SOS segment.
    std::vector<uint8_t> data;
    // Bytes from the first place where the file stops following the segment
    // layout to its end, written back as they were.
    std::vector<uint8_t> tail;
};

JPEGData* jpeg_data_new();
// A new object holding the file's sections (none when the file cannot be
// read or is no JPEG).
JPEGData* jpeg_data_new_from_file(const char* path);
void jpeg_data_load_file(JPEGData* data, const char* path);
// Splits the bytes into sections. Data that does not begin with SOI gives no
// sections; where the layout breaks off later, the rest becomes the tail.
void jpeg_data_load_data(JPEGData* data, const uint8_t* bytes, uint32_t size);
JPEGSection* jpeg_data_append_section(JPEGData* data);
// The first EXIF segment takes the data (a new reference); without one, a new
// APP1 segment right after SOI carries it. No sections: nothing happens.
void jpeg_data_set_exif_data(JPEGData* data, ExifData* exif);
// The file image in a malloc'd buffer the caller frees; null (and size 0)
// when there are no sections, an allocation fails or an EXIF block does not
// serialise into one segment.
void jpeg_data_save_data(JPEGData* data, uint8_t** bytes, uint32_t* size);
// Replaces the file with the file image through a temporary file beside it;
// true only when every byte was written. No sections: false, nothing written.
bool jpeg_data_save_file(JPEGData* data, const char* path);
void jpeg_data_free(JPEGData* data);

// Frees a JPEGData (null allowed).
struct JPEGDataFree {
    void operator()(JPEGData* data) const { jpeg_data_free(data); }
};
