// Truevision TGA, read and written by hand: colour-mapped, true-colour and
// grey pictures, plain or run-length encoded; written uncompressed, bottom-up.
#include <algorithm>
#include <cstring>

#include "KitBytes.h"
#include "KitCodecs.h"
#include "KitImage.h"

namespace {

// Reads TGA data into a CKitImage and writes one back as TGA. DecodeTga and ReadTgaSize share
// ReadTgaHeader and TgaHeaderKnown, so both accept the same headers. DecodeTga then moves one byte
// reader over the id field, the colour map and the pixels in that order, and StorePixel puts each
// pixel into the image. EncodeTga emits the same header layout, with a palette for opaque 8-bit
// pictures and 24- or 32-bit colour for the rest.
enum : unsigned { TGA_MAPPED = 1, TGA_TRUECOLOR = 2, TGA_GREY = 3, TGA_RLE = 8 };

// Blue sits in the low five bits, then green, then red; bit 15 is ignored. Repeating the top bits
// in the low ones makes 31 widen to 255 and 16 to 132, where a plain shift would stop at 248.
KitColor Color16(unsigned v)
{
    const auto widen = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
    return {widen(v & 31), widen((v >> 5) & 31), widen((v >> 10) & 31), 255};
}

// Pixel `bytes` of one file pixel into the image at (x, row).
void StorePixel(CKitImage& img, const uint8_t* p, unsigned bytes, unsigned x, unsigned row)
{
    // The row counts from the bottom of the picture, as the kit stores it.
    uint8_t* dst = img.GetBits(row);
    if (img.GetBpp() == 8) {
        dst[x] = p[0];
        return;
    }
    dst += 3 * x;
    if (bytes == 2) {
        const KitColor c = Color16(unsigned(p[0] | p[1] << 8));
        dst[0] = c.b;
        dst[1] = c.g;
        dst[2] = c.r;
        return;
    }
    dst[0] = p[0];
    dst[1] = p[1];
    dst[2] = p[2];
    // Without an alpha plane the fourth byte is dropped.
    if (bytes == 4 && img.AlphaIsValid())
        img.AlphaGetPointer(row)[x] = p[3];
}

struct TgaHeader {
    unsigned idLength, mapType, type, mapFirst, mapLength, mapBits, width, height, depth, descriptor;
};

// The 18 bytes in front of every TGA file; false when they are not all there.
bool ReadTgaHeader(CKitByteReader& in, TgaHeader& h)
{
    // The reads follow the file's field order. Success is tested once at the end, so the fields
    // mean nothing when this returns false.
    h.idLength = in.U8();
    h.mapType = in.U8();
    h.type = in.U8();
    h.mapFirst = in.U16();
    h.mapLength = in.U16();
    h.mapBits = in.U8();
    in.Skip(4); // origin
    h.width = in.U16();
    h.height = in.U16();
    h.depth = in.U8();
    h.descriptor = in.U8();
    return in.Ok();
}

// TGA has no signature: the header fields must agree with each other.
bool TgaHeaderKnown(const TgaHeader& h)
{
    const unsigned kind = h.type & ~TGA_RLE;
    // Types 1, 2 and 3 pass, alone or with the run-length bit: 10 is 8 + 2, run-length true
    // colour. Types 0 and 8 fail because no kind is left.
    return (h.type & ~(TGA_RLE | 3u)) == 0 && kind != 0 && h.mapType <= 1 &&
        ((kind == TGA_MAPPED && h.mapType == 1 && h.depth == 8 && h.mapLength > 0 &&
          (h.mapBits == 15 || h.mapBits == 16 || h.mapBits == 24 || h.mapBits == 32)) ||
         (kind == TGA_TRUECOLOR && (h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32)) ||
         (kind == TGA_GREY && h.depth == 8));
}

} // namespace

namespace kitcodec {

bool DecodeTga(CKitImage& img, const uint8_t* data, size_t size)
{
    CKitByteReader in(data, size);
    TgaHeader header;
    if (!ReadTgaHeader(in, header))
        return img.Fail(KitError::Corrupt, "TGA header is truncated");
    const unsigned idLength = header.idLength, mapType = header.mapType, type = header.type;
    const unsigned mapFirst = header.mapFirst, mapLength = header.mapLength, mapBits = header.mapBits;
    const unsigned width = header.width, height = header.height, depth = header.depth;
    const unsigned descriptor = header.descriptor;
    const unsigned kind = type & ~TGA_RLE;
    if (!TgaHeaderKnown(header))
        return img.Fail(KitError::Corrupt, "not a supported TGA file");
    if (!img.CheckSize(width, height))
        return false;
    in.Skip(idLength);
    KitColor palette[256] = {};
    if (mapType == 1 && kind != TGA_MAPPED) {
        // A colour map the picture does not use is skipped unread.
        in.Skip(size_t(mapLength) * ((mapBits + 7) / 8));
    } else if (mapType == 1) {
        const unsigned entry = (mapBits + 7) / 8;
        for (unsigned i = 0; i < mapLength; ++i) {
            const uint8_t* p = in.Take(entry);
            if (!p)
                return img.Fail(KitError::Corrupt, "TGA colour map is truncated");
            const unsigned index = mapFirst + i;
            // Entries past 255 are still consumed, so that the reader ends up at the pixel data.
            // With mapFirst 250 and mapLength 10, six entries are kept and four dropped.
            if (index >= 256)
                continue;
            palette[index] = entry == 2 ? Color16(unsigned(p[0] | p[1] << 8)) : KitColor{p[0], p[1], p[2], 0};
        }
    }
    // Rounding up gives 15-bit pixels two bytes.
    const unsigned bytes = (depth + 7) / 8;
    const uint64_t pixels = uint64_t(width) * height;
    const bool rle = type & TGA_RLE;
    // The pixel data must be able to hold the picture before it is allocated:
    // a run packet of 1 + `bytes` bytes yields at most 128 pixels.
    const uint64_t need = rle ? (pixels + 127) / 128 * (1 + bytes) : pixels * bytes;
    // For run-length data this is only a lower bound: 300 pixels of 3 bytes need at least 3
    // packets, 12 bytes. The packet loop therefore checks each Take again.
    if (in.Remaining() < need)
        return img.Fail(KitError::Corrupt, "TGA pixel data is truncated");
    if (!img.Create(width, height, depth == 8 ? 8 : 24))
        return false;
    if (kind == TGA_MAPPED)
        img.SetPalette(palette, 256);
    // The low four descriptor bits count the alpha bits. When they are zero no plane is created,
    // and StorePixel ignores the fourth byte.
    if (depth == 32 && (descriptor & 15) && !img.AlphaCreate())
        return false;
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;
    uint64_t done = 0;
    // Position comes from the count of pixels placed so far, in file order, so packets may cross
    // row ends. In a 4 by 3 picture, pixel 2 lands at x 2, row 0; top-down moves it to row 2,
    // right-to-left to x 1.
    auto place = [&](const uint8_t* p) {
        const unsigned fy = unsigned(done / width);
        const unsigned fx = unsigned(done % width);
        StorePixel(img, p, bytes, rightToLeft ? width - 1 - fx : fx, topDown ? height - 1 - fy : fy);
        ++done;
    };
    if (!rle) {
        // No null check is needed, since the size test above covered exactly this many bytes.
        const uint8_t* p = in.Take(size_t(pixels * bytes));
        for (uint64_t i = 0; i < pixels; ++i, p += bytes)
            place(p);
        return true;
    }
    while (done < pixels) {
        const unsigned header = in.U8();
        // A packet holds 1 to 128 pixels, cut to what the picture still lacks: a run of 16 with 10
        // pixels left places 10, so nothing is written outside the image.
        const unsigned count = std::min<uint64_t>((header & 127) + 1, pixels - done);
        if (header & 128) {
            // A run packet stores one pixel, repeated count times; the other kind stores count
            // separate pixels.
            const uint8_t* p = in.Take(bytes);
            if (!p)
                break;
            for (unsigned i = 0; i < count; ++i)
                place(p);
        } else {
            const uint8_t* p = in.Take(size_t(count) * bytes);
            if (!p)
                break;
            for (unsigned i = 0; i < count; ++i, p += bytes)
                place(p);
        }
    }
    if (done < pixels)
        return img.Fail(KitError::Corrupt, "TGA run-length data ends early");
    return true;
}

// Looks at the header alone, so DecodeTga can still fail on the same data. The outputs are set
// only on success.
bool ReadTgaSize(const uint8_t* data, size_t size, unsigned* width, unsigned* height)
{
    CKitByteReader in(data, size);
    TgaHeader header;
    if (!ReadTgaHeader(in, header) || !TgaHeaderKnown(header) || header.width == 0 || header.height == 0)
        return false;
    *width = header.width;
    *height = header.height;
    return true;
}

bool EncodeTga(CKitImage& img, std::vector<uint8_t>& out)
{
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    // Width and height are 16-bit fields in the header.
    if (width > 65535 || height > 65535)
        return img.Fail(KitError::Write, "picture too large for TGA");
    // A palette picture with transparency goes out as 32-bit colour.
    const bool alpha = HasTransparency(img);
    // Grey 8-bit pictures also take this path: they are written with a palette, not as TGA_GREY.
    const bool mapped = img.GetBpp() == 8 && !alpha;
    const unsigned bytes = mapped ? 1 : (alpha ? 4 : 3);
    out.reserve(18 + (mapped ? 768 : 0) + size_t(width) * height * bytes);
    // These fields must keep the order and widths that ReadTgaHeader expects, 18 bytes in all.
    KitPutU8(out, 0);
    KitPutU8(out, mapped ? 1 : 0);
    KitPutU8(out, mapped ? TGA_MAPPED : TGA_TRUECOLOR);
    KitPutU16(out, 0);
    KitPutU16(out, mapped ? 256 : 0);
    KitPutU8(out, mapped ? 24 : 0);
    KitPutU16(out, 0);
    KitPutU16(out, 0);
    KitPutU16(out, width);
    KitPutU16(out, height);
    KitPutU8(out, bytes * 8);
    // The 8 announces eight alpha bits, which makes DecodeTga create the alpha plane when it reads
    // the file back.
    KitPutU8(out, alpha ? 8 : 0); // bottom-up, like the kit's rows
    if (mapped)
        for (unsigned i = 0; i < 256; ++i) {
            const KitColor c = img.GetPaletteColor(i);
            const uint8_t entry[3] = {c.b, c.g, c.r};
            out.insert(out.end(), entry, entry + 3);
        }
    // Rows go out without padding, because the decoder takes pixels back to back.
    AppendBottomUpRows(img, size_t(width) * bytes, alpha, out);
    return true;
}

} // namespace kitcodec
