#pragma once
#include <cstdint>

class CKitImage;
class CQuorinImage8;
struct CPixel8;

// Image kinds by file name, as the whole program passes them on.
enum {
    IMAGE_TYPE_UNKNOWN = -1,
    IMAGE_TYPE_JPEG = 1,
    IMAGE_TYPE_BMP = 2,
    IMAGE_TYPE_GIF = 3,
    IMAGE_TYPE_PNG = 4,
    IMAGE_TYPE_TIFF = 5,
    IMAGE_TYPE_TGA = 6,
    IMAGE_TYPE_PCX = 7,
    IMAGE_TYPE_RAW = 8,
};

// The image core's front end for image files: kinds by name, thumbnails,
// full-size previews (camera raw files through their embedded preview),
// JPEG files and memory buffers with the program's quality convention, the
// lossless turn of a JPEG and HSL on bytes. It keeps no state: callers make
// one where they need it, on any thread, and every operation is static.
//
// Pictures are read through the image-file kit, which checks every header's
// size before it allocates; where a file of any format is asked for, the
// format is told by the file's first bytes, else by its name. Every
// operation reports failure as false and shows no message.
class CImageCodec {
public:
    // The kind by the extension after the last dot of the path's last
    // component, ignoring case; IMAGE_TYPE_UNKNOWN for anything else, a
    // component without a dot and an empty or null path. Reads no file.
    static int GetImageType(const wchar_t* path);

    // --- Thumbnails (ImageCodecThumb.cpp) ---
    // The thumbnail of any supported file, fitted to a square box of `box`
    // pixels. fromExif (may be null) tells whether the embedded EXIF
    // thumbnail was used; height and width (may be null) receive the
    // picture's size where the branch knows it.
    static bool LoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, bool fast, bool* fromExif,
                          uint16_t* height, uint16_t* width);
    // Size from the header; pictures of 8 x box or more on a side through the
    // 1/8 (DC-only) decode, smaller ones decoded whole; then BmpToThumb.
    static bool JpgLoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, uint16_t* height = nullptr,
                             uint16_t* width = nullptr);
    // The 1/8 decode of a JPEG in memory, always, then BmpToThumb.
    static bool JpgLoadThumbMem(const uint8_t* data, uint32_t size, uint32_t box, CQuorinImage8* out);
    // _LoadThumb, and JpgLoadThumb when that fails.
    static bool wxLoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, int kind, bool* fromExif,
                            uint16_t* height, uint16_t* width);
    // The EXIF thumbnail of a JPEG (kind 1) or else the picture, scaled down
    // to the box by nearest pixel when a side reaches it (smaller pictures
    // keep their size); a JPEG picture is decoded at the smallest scale that
    // covers the thumbnail. An EXIF thumbnail loses its black border and is
    // then fitted to the box.
    static bool _LoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, int kind, bool* fromExif,
                           uint16_t* height, uint16_t* width);
    // The EXIF thumbnail of the file at `path` (multibyte), decoded.
    static bool LoadThumbFromScheme(const char* path, CKitImage* image);
    // Fits the source into the box, the longer side becoming the box edge
    // whether the source is larger or smaller (2 x 2 samples per pixel).
    static bool BmpToThumb(const CQuorinImage8* source, CQuorinImage8* out, uint32_t box);
    // Trims the black borders cameras put around embedded thumbnails.
    static void RemoveBlackEdge(CQuorinImage8* image);
    // The raw developer's bitmap preview: u16 width, u16 height (little-
    // endian), then the rows of red, green, blue bytes, top row first; the
    // length must be exactly 4 + 3 x width x height.
    static bool LoadPPMData(const uint8_t* data, uint32_t size, CKitImage* image);
    static bool LoadPPMData(const uint8_t* data, uint32_t size, CQuorinImage8* image);
    // --- end of thumbnails ---

    // A full-size picture for viewing: camera raw files through their
    // embedded preview (a bitmap preview is loaded into out but gives false,
    // so that callers fall back to the library thumbnail).
    static bool LoadImagePreview(const wchar_t* path, CQuorinImage8* out);
    // Any picture the kit reads, from the file at path or, with a null path,
    // from the buffer.
    static bool GdiJpgLoad(const wchar_t* path, const uint8_t* data, uint32_t size, CQuorinImage8* out);
    // Scales to width x height (smooth: bilinear, else nearest pixel); the
    // result is opaque. The same size copies.
    static bool Resample(const CQuorinImage8* source, CQuorinImage8* destination, int width, int height,
                         bool smooth);
    // In place; hue into red, saturation into green, lightness into blue.
    static void RGB2HSB8(CPixel8* pixels, int count);
    static void HSB2RGB8(CPixel8* pixels, int count);

    // JPEG quality convention: above 100 is (quality % 100) without chroma
    // subsampling, otherwise 4:2:0; then 0 means 100, and a result below
    // `lowest` becomes `lowest` (2 for files, 0 for memory buffers).
    static int JpegQuality(int quality, int lowest, bool* subsample);
    // Writes a JPEG file at dpi dots per inch; a path whose kind is not JPEG
    // fails. The file is replaced only after a complete write.
    static bool SaveJpegFile(const wchar_t* path, const CQuorinImage8* image, int quality, int dpi);
    // Encodes into a new[] buffer that the caller frees with delete[].
    static bool SaveJpegFileMem(uint8_t** data, uint32_t* size, const CQuorinImage8* image, int quality);
    // A 24-bit kit copy at 72 dpi; alpha is dropped.
    static bool BmpToImg(const CQuorinImage8* image, CKitImage* kit);
    // Pictures over 20000 pixels a side fail before they are decoded.
    static bool DecodeJpegMem(const uint8_t* data, uint32_t size, CQuorinImage8* out);
    // Copies a file; the target is replaced only after every byte was
    // written, and any read or write error fails.
    static bool CopyFile(const wchar_t* source, const wchar_t* target);
    // Turns a JPEG photo on disk losslessly (1: a quarter clockwise, 2: a
    // half turn, 3: a quarter counter-clockwise). Every marker and EXIF tag
    // is kept and the orientation tag set to normal; the turned file goes
    // into a private temporary file beside the photo that replaces it only
    // when complete. Partial blocks at the right and bottom edges that cannot
    // turn are trimmed.
    static bool LosslessJPGTransform(const wchar_t* path, uint32_t rotation);
};
