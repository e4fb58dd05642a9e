#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// File format numbers of the image-file kit. They are stored and passed on
// unchanged by the image core, so the values are fixed.
enum KitFormat : int {
    KIT_FORMAT_UNKNOWN = -1,
    KIT_FORMAT_BMP = 0,
    KIT_FORMAT_GIF = 1,
    KIT_FORMAT_JPG = 2,
    KIT_FORMAT_PNG = 3,
    KIT_FORMAT_ICO = 4, // known number, no codec
    KIT_FORMAT_TIF = 5,
    KIT_FORMAT_TGA = 6,
    KIT_FORMAT_PCX = 7,
};

// Why the last operation of a kit image failed.
enum class KitError {
    None,
    Format,   // no codec for the format number
    Open,     // file could not be opened or read
    Corrupt,  // damaged, truncated or unsupported content
    TooLarge, // the header declares a side over the size limit
    Memory,   // allocation failed or the buffer would exceed 32-bit size
    Write,    // the encoded file could not be written
};

// A palette entry in memory order blue, green, red, unused.
struct KitColor {
    uint8_t b, g, r, a;
};

// Image of the image-file kit: 24-bit BGR or 8-bit palette rows stored
// BOTTOM-UP (row 0 is the bottom row of the picture), each row padded to four
// bytes, with an optional 8-bit alpha plane (width bytes per row, bottom-up
// as well), a palette with a transparent index, and a resolution in dpi.
// Decoders read the header first and refuse sizes over the limit before they
// allocate anything.
class CKitImage {
public:
    static constexpr unsigned kDefaultMaxSide = 20000;

    CKitImage() = default;
    CKitImage(const CKitImage&) = delete;
    CKitImage& operator=(const CKitImage&) = delete;

    // 24 or 8 bits per pixel; 8 means palette indices (a grey ramp palette is
    // set up). Contents are undefined. Drops alpha, keeps the resolution;
    // reuses the pixel buffer when its size is close.
    bool Create(unsigned width, unsigned height, unsigned bpp);
    void Free();
    bool IsValid() const { return m_pBits != nullptr; }

    unsigned GetWidth() const { return m_nWidth; }
    unsigned GetHeight() const { return m_nHeight; }
    unsigned GetBpp() const { return m_nBpp; }
    // Bytes per row including the padding.
    unsigned GetEffWidth() const { return m_nStride; }
    // Row `row` counted from the bottom of the picture.
    uint8_t* GetBits(unsigned row = 0) const { return m_pBits + size_t(row) * m_nStride; }

    bool AlphaCreate(); // opaque plane
    bool AlphaIsValid() const { return m_pAlpha != nullptr; }
    uint8_t* AlphaGetPointer(unsigned row = 0) const { return m_pAlpha ? m_pAlpha + size_t(row) * m_nWidth : nullptr; }

    // The palette of an 8-bit image; an index beyond it reads as black.
    unsigned GetPaletteSize() const { return m_nPaletteSize; }
    void SetPalette(const KitColor* colors, unsigned count);
    KitColor GetPaletteColor(unsigned index) const;
    // Palette entries the pixels reach: the palette size, or more when some
    // index lies beyond it (those read as black).
    unsigned GetPaletteReach() const;
    int GetTransIndex() const { return m_nTransIndex; }
    void SetTransIndex(int index) { m_nTransIndex = index; }
    // Colour of a pixel, x from the left, y counted bottom-up like the rows.
    KitColor GetPixelColor(unsigned x, unsigned y) const;

    int GetXDPI() const { return m_nXDpi; }
    int GetYDPI() const { return m_nYDpi; }
    void SetXDPI(int dpi) { m_nXDpi = dpi; }
    void SetYDPI(int dpi) { m_nYDpi = dpi; }

    // Largest side a decoder accepts (default 20000).
    void SetMaxSide(unsigned side) { m_nMaxSide = side; }

    // JPEG writer: quality 0-100 and chroma subsampling (on: 4:2:0, off:
    // every component 1x1).
    void SetJpegQuality(int quality) { m_nJpegQuality = quality; }
    int GetJpegQuality() const { return m_nJpegQuality; }
    void SetJpegSubsampling(bool on) { m_bJpegSubsample = on; }
    bool GetJpegSubsampling() const { return m_bJpegSubsample; }
    // A luminance quantisation table of the writer's own (64 entries in
    // natural order, at quality 50; the quality scales it as it scales the
    // standard table), or null for the standard table. Copied.
    void SetJpegLumaTable(const unsigned* table);
    const unsigned* GetJpegLumaTable() const { return m_bJpegLumaTable ? m_jpegLumaTable : nullptr; }
    // JPEG reader: 1 (full size), 2, 4 or 8. Scale 8 is the DC-only decode:
    // every 8x8 block becomes one pixel holding the block's mean, which is
    // what sampling every 8th pixel of every 8th row of a decode that paints
    // each block flat gives (up to the rounding of chroma upsampling), except
    // that a partial block at the right or bottom edge also yields a pixel
    // (the size is rounded up: callers wanting width / 8 drop that column).
    void SetJpegScale(unsigned denom) { m_nJpegScale = denom; }

    // File by path (the C library's multibyte form) or memory buffer, in a
    // format of KitFormat. False with GetLastError() on any failure.
    bool Load(const char* path, int format);
    bool Decode(const uint8_t* data, size_t size, int format);
    // The same in the format the first bytes show (FormatOfData), else in
    // `fallback` (usually the format by the file's name).
    bool LoadAny(const char* path, int fallback);
    bool DecodeAny(const uint8_t* data, size_t size, int fallback);
    // Reads a file whole (up to 4 GB) for Decode; false with GetLastError().
    bool ReadFile(const char* path, std::string& bytes);
    // Save writes through a temporary file beside the target and renames it
    // into place, so a failure leaves any old file untouched.
    bool Save(const char* path, int format);
    bool Encode(std::vector<uint8_t>& out, int format);

    KitError GetLastErrorCode() const { return m_error; }
    const char* GetLastError() const { return m_errorText.c_str(); }
    // The size the header declared when a decode failed with TooLarge.
    unsigned GetHeaderWidth() const { return m_nHeaderWidth; }
    unsigned GetHeaderHeight() const { return m_nHeaderHeight; }

    // Scales into `out` (24-bit, alpha carried) with bilinear or nearest-pixel
    // sampling; pixel centres are aligned.
    bool Resample(unsigned width, unsigned height, bool bilinear, CKitImage* out) const;

    // The format a file's first bytes show: JPEG, PNG, GIF, BMP, TIFF or PCX;
    // KIT_FORMAT_UNKNOWN for anything else, TGA included (it has no
    // signature, so its callers go by the file name).
    static int FormatOfData(const uint8_t* data, size_t size);
    // The picture size a JPEG's header declares, read without decoding and
    // without allocating any pixel memory. False for data that is no JPEG.
    static bool ReadJpegSize(const uint8_t* data, size_t size, unsigned* width, unsigned* height);

    // Turns a JPEG losslessly (1: quarter clockwise, 2: half, 3: quarter
    // counter-clockwise), keeping every marker including EXIF. Partial MCU
    // blocks at the edges that cannot turn are trimmed.
    static bool LosslessJpegRotate(const uint8_t* data, size_t size, int rotation, std::vector<uint8_t>& out,
                                   std::string* error = nullptr);

    // Hue, saturation, lightness on 0-255 each.
    struct Hsl {
        uint8_t h, s, l;
    };
    static Hsl RGBtoHSL(uint8_t r, uint8_t g, uint8_t b);
    static void HSLtoRGB(Hsl hsl, uint8_t* r, uint8_t* g, uint8_t* b);

    // Used by the codecs to report their result.
    bool Fail(KitError code, const std::string& text);
    bool FailTooLarge(unsigned width, unsigned height);
    // Refuses sides of zero or over the limit before a codec allocates.
    bool CheckSize(uint64_t width, uint64_t height);
    unsigned GetJpegScale() const { return m_nJpegScale; }

private:
    // Forgets the picture but keeps the pixel buffer for reuse.
    void Clear();
    void ClearError();

    std::unique_ptr<uint8_t[]> m_bits;
    uint64_t m_nCapacity = 0;
    std::unique_ptr<uint8_t[]> m_alpha;
    uint8_t* m_pBits = nullptr;
    uint8_t* m_pAlpha = nullptr;
    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    unsigned m_nBpp = 0;
    unsigned m_nStride = 0;
    KitColor m_palette[256] = {};
    unsigned m_nPaletteSize = 0;
    int m_nTransIndex = -1;
    int m_nXDpi = 72;
    int m_nYDpi = 72;
    unsigned m_nMaxSide = kDefaultMaxSide;
    int m_nJpegQuality = 90;
    bool m_bJpegSubsample = true;
    bool m_bJpegLumaTable = false;
    unsigned m_jpegLumaTable[64] = {};
    unsigned m_nJpegScale = 1;
    KitError m_error = KitError::None;
    std::string m_errorText;
    unsigned m_nHeaderWidth = 0;
    unsigned m_nHeaderHeight = 0;
};
