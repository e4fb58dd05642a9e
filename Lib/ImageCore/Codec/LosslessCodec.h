#pragma once

class CChannel8;
class CQuorinImage16;
class wxFFile;

// Stores 16-bit working images and 8-bit planes in an open file (layer
// bitmaps in documents, history and recovery files). An image record packs
// each pixel into one word of 12-bit luma and two 10-bit chromas, so a
// decoded image differs invisibly from the encoded one; alpha, when any pixel
// is not opaque, follows as the zlib-compressed plane of its high bytes.
// Planes are stored zlib-compressed whole. Records are little-endian and read
// back in the order written; the caller owns the file and checks its close.
//
// Sides are 16 bits in the records: images and planes wider or higher than
// 65535 pixels are refused before anything is written.
class CLosslessCodec {
public:
    // Appends an image record. An image without pixels is stored as a 0 x 0
    // record that reads back as an empty image. False when the image does
    // not fit the record, memory runs out, the alpha does not compress or a
    // write fails.
    static bool Encode(const CQuorinImage16* image, wxFFile* file);
    // Reads an image record into the image (created to the record's size).
    // False on a short or damaged record, including an alpha block that does
    // not decompress to one byte per pixel. A record that ends right after
    // its pixel words reads as an opaque image.
    static bool Decode(wxFFile* file, CQuorinImage16* image);

    // Appends a plane record; a plane without data is stored as an empty
    // record (four zero bytes).
    static bool EncodeChannel(const CChannel8* plane, wxFFile* file);
    // Reads a plane record; an empty record frees the plane.
    static bool DecodeChannel(wxFFile* file, CChannel8* plane);
};
