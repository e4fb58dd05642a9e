/*
 * Checks CKitImage by building small pictures, encoding them to bytes in memory, decoding those
 * bytes into a second object and comparing the two through GetPixelColor. The fill helpers make
 * the source pictures, Encode turns them into bytes, and SamePixels names the first pixel that
 * differs. Other tests alter those bytes at known header offsets, or write files by hand, to see
 * which error is reported or how unusual layouts are read. Output settings such as quality,
 * subsampling and resolution live on the image, so they must be set before Encode, just as the
 * JPEG scale must be set before Decode.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "JpegHeaderFacts.h"
#include "KitImage.h"

namespace {

// A 24-bit picture whose every byte depends on its position.
bool FillPattern(CKitImage& img, unsigned width, unsigned height, bool alpha)
{
    if (!img.Create(width, height, 24))
        return false;
    for (unsigned y = 0; y < height; ++y) {
        uint8_t* px = img.GetBits(y);
        for (unsigned x = 0; x < width; ++x) {
            // The casts keep the low eight bits, so values wrap instead of saturating: at x 6, y 4
            // the sum is 266 and the byte becomes 10.
            px[3 * x] = uint8_t(x * 37 + y * 11);
            px[3 * x + 1] = uint8_t(x * 5 + y * 71 + 3);
            px[3 * x + 2] = uint8_t(x * y + 200);
        }
    }
    if (alpha) {
        if (!img.AlphaCreate())
            return false;
        // Every third diagonal gets alpha 0 and the rest 100 + 9x, so pixel 1,0 gets 109. Pixels
        // with alpha 0 still carry colour, and SamePixels compares it, so a format that drops
        // colour under full transparency fails.
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                img.AlphaGetPointer(y)[x] = uint8_t((x + y) % 3 == 0 ? 0 : 100 + x * 9);
    }
    return true;
}

// A 4-colour palette picture with index 2 transparent.
bool FillPalette(CKitImage& img, unsigned width, unsigned height)
{
    if (!img.Create(width, height, 8))
        return false;
    // The fields run blue, green, red, alpha, so the first entry has red 30.
    const KitColor colors[4] = {{10, 20, 30, 0}, {200, 100, 50, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
    img.SetPalette(colors, 4);
    img.SetTransIndex(2);
    // Indices come in pairs of columns and shift by one per row: row 0 of a 9 wide picture is 0 0
    // 1 1 2 2 3 3 0.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            img.GetBits(y)[x] = uint8_t((x / 2 + y) % 4);
    return true;
}

::testing::AssertionResult SamePixels(const CKitImage& a, const CKitImage& b, bool alpha)
{
    // Sizes must agree before the loops start, because they use the extent of `a` to read both
    // pictures.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return ::testing::AssertionFailure() << "sizes differ: " << a.GetWidth() << "x" << a.GetHeight() << " and "
                                             << b.GetWidth() << "x" << b.GetHeight();
    for (unsigned y = 0; y < a.GetHeight(); ++y)
        for (unsigned x = 0; x < a.GetWidth(); ++x) {
            const KitColor p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            // Alpha counts only on request, since a transparent index and an alpha plane are
            // different ways to hold it and some callers check that part themselves.
            if (p.b != q.b || p.g != q.g || p.r != q.r || (alpha && p.a != q.a))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b) << " "
                       << int(p.a) << " against " << int(q.r) << " " << int(q.g) << " " << int(q.b) << " " << int(q.a);
        }
    return ::testing::AssertionSuccess();
}

// EXPECT is used because gtest's ASSERT macros can only return from void functions. After a failed
// encode the test therefore goes on with whatever bytes there are.
std::vector<uint8_t> Encode(CKitImage& img, int format)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(img.Encode(bytes, format)) << img.GetLastError();
    return bytes;
}

struct LosslessCase {
    int format;
    bool alpha; // the format keeps an alpha plane
};

// GIF and JPEG are absent because a 24-bit picture does not come back exact from them: GIF has to
// reduce it to a palette and JPEG is lossy. They have tests with tolerances instead.
const LosslessCase kLossless[] = {
    {KIT_FORMAT_BMP, true}, {KIT_FORMAT_PNG, true}, {KIT_FORMAT_TIF, true},
    {KIT_FORMAT_TGA, true}, {KIT_FORMAT_PCX, true},
};

} // namespace

TEST(KitImage, TrueColourRoundTripsExactly)
{
    for (const LosslessCase& c : kLossless)
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " alpha " << alpha);
            CKitImage src, back;
            // Seven pixels of three bytes make rows of 21 bytes, which is no multiple of four, so
            // a mistake in row padding shows up as shifted pixels.
            ASSERT_TRUE(FillPattern(src, 7, 5, alpha && c.alpha));
            // The two resolutions differ so that swapped axes are noticed. BMP and PNG store
            // pixels per metre, where 300 dpi is 11811; that converts back to 299.9994, so the
            // reader has to round rather than truncate.
            src.SetXDPI(300);
            src.SetYDPI(150);
            const std::vector<uint8_t> bytes = Encode(src, c.format);
            ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), c.format)) << back.GetLastError();
            EXPECT_EQ(back.GetBpp(), 24u);
            // This works both ways: a picture without a plane must not gain one on the way.
            EXPECT_EQ(back.AlphaIsValid(), alpha && c.alpha);
            EXPECT_TRUE(SamePixels(src, back, alpha && c.alpha));
            if (c.format != KIT_FORMAT_TGA) { // TGA has no resolution field
                EXPECT_EQ(back.GetXDPI(), 300);
                EXPECT_EQ(back.GetYDPI(), 150);
            }
        }
}

TEST(KitImage, PaletteRoundTripsWithTransparentIndex)
{
    // Formats without a palette alpha write a picture with a transparent
    // index as colour plus alpha; without one they keep the palette.
    const struct {
        int format;
        bool keepsPalette;
        bool keepsPaletteWithTransparency;
    } cases[] = {
        {KIT_FORMAT_GIF, true, true},  {KIT_FORMAT_PNG, true, true},   {KIT_FORMAT_BMP, true, false},
        {KIT_FORMAT_TGA, true, false}, {KIT_FORMAT_PCX, true, false}, {KIT_FORMAT_TIF, false, false},
    };
    // Each format runs twice, and the flag matching the run decides whether 8-bit or 24-bit is
    // expected. TIF is expected as 24-bit in both runs.
    for (const auto& c : cases)
        for (bool transparent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " transparent " << transparent);
            CKitImage src, back;
            ASSERT_TRUE(FillPalette(src, 9, 6));
            // An index of -1 means that no entry is transparent.
            if (!transparent)
                src.SetTransIndex(-1);
            const std::vector<uint8_t> bytes = Encode(src, c.format);
            ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), c.format)) << back.GetLastError();
            const bool palette = transparent ? c.keepsPaletteWithTransparency : c.keepsPalette;
            EXPECT_EQ(back.GetBpp(), palette ? 8u : 24u);
            EXPECT_TRUE(SamePixels(src, back, false));
            if (palette) {
                // Equal colours are not enough here: the indices themselves must survive. Only the
                // 9 pixel bytes of a row are compared, not any padding after them.
                for (unsigned y = 0; y < 6; ++y)
                    EXPECT_EQ(0, std::memcmp(src.GetBits(y), back.GetBits(y), 9));
                EXPECT_EQ(back.GetTransIndex(), transparent ? 2 : -1);
                continue;
            }
            ASSERT_EQ(back.AlphaIsValid(), transparent);
            if (!transparent)
                continue;
            // Pixels that had index 2 must have alpha 0 and all others 255. In row 0 those are x 4
            // and 5.
            for (unsigned y = 0; y < 6; ++y)
                for (unsigned x = 0; x < 9; ++x)
                    ASSERT_EQ(back.AlphaGetPointer(y)[x], src.GetBits(y)[x] == 2 ? 0 : 255) << x << "," << y;
        }
}

TEST(KitImage, PalettePictureWithAlphaPlaneKeepsItsAlpha)
{
    // The plane wins over the transparent index; every format that can hold
    // alpha writes the picture as colour plus alpha.
    for (int format : {KIT_FORMAT_BMP, KIT_FORMAT_PNG, KIT_FORMAT_TIF, KIT_FORMAT_TGA, KIT_FORMAT_PCX}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        CKitImage src, back;
        ASSERT_TRUE(FillPalette(src, 5, 4));
        ASSERT_TRUE(src.AlphaCreate());
        // The values reach 160 + 21 = 181, so nothing wraps. Pixel 4,0 has the transparent index 2
        // but plane value 160, so it would come back with the wrong alpha if the index took
        // precedence.
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 5; ++x)
                src.AlphaGetPointer(y)[x] = uint8_t(40 * x + 7 * y);
        const std::vector<uint8_t> bytes = Encode(src, format);
        ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), format)) << back.GetLastError();
        EXPECT_EQ(back.GetBpp(), 24u);
        ASSERT_TRUE(back.AlphaIsValid());
        EXPECT_TRUE(SamePixels(src, back, true));
    }
}

TEST(KitImage, GifWritesTrueColourThroughAPalette)
{
    CKitImage src, back;
    ASSERT_TRUE(src.Create(16, 16, 24));
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            // The picture has four flat quarters, so it needs just four colours, far fewer than a
            // GIF palette can hold.
            uint8_t* px = src.GetBits(y) + 3 * x;
            px[0] = x < 8 ? 255 : 0;
            px[1] = y < 8 ? 255 : 0;
            px[2] = 128;
        }
    const std::vector<uint8_t> bytes = Encode(src, KIT_FORMAT_GIF);
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), KIT_FORMAT_GIF)) << back.GetLastError();
    ASSERT_EQ(back.GetBpp(), 8u);
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            const KitColor p = src.GetPixelColor(x, y), q = back.GetPixelColor(x, y);
            // The tolerance leaves room for a palette whose entries are rounded, while still
            // telling the quarters apart, as they differ by 255 in a channel.
            EXPECT_NEAR(p.b, q.b, 8);
            EXPECT_NEAR(p.g, q.g, 8);
            EXPECT_NEAR(p.r, q.r, 8);
        }
}

namespace {

// Smooth colours, as JPEG expects of a photo.
bool FillSmooth(CKitImage& img, unsigned width, unsigned height)
{
    if (!img.Create(width, height, 24))
        return false;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            // The first two channels are ramps that stay below 255: at width 64 the last column
            // gives 63 * 255 / 64 = 251. The third climbs from 128 to 159 and then starts again.
            uint8_t* px = img.GetBits(y) + 3 * x;
            px[0] = uint8_t(x * 255 / width);
            px[1] = uint8_t(y * 255 / height);
            px[2] = uint8_t(128 + (x + y) % 32);
        }
    return true;
}

} // namespace

TEST(KitImage, JpegQualitySubsamplingAndDensityReachTheFile)
{
    CKitImage img;
    ASSERT_TRUE(FillSmooth(img, 64, 48));
    img.SetXDPI(300);
    img.SetYDPI(300);
    img.SetJpegQuality(95);
    img.SetJpegSubsampling(true);
    const std::vector<uint8_t> sub = Encode(img, KIT_FORMAT_JPG);
    img.SetJpegSubsampling(false);
    const std::vector<uint8_t> full = Encode(img, KIT_FORMAT_JPG);
    // Subsampling is still off from the previous encode, so `low` differs from `full` in quality
    // alone and the size comparison below is fair.
    img.SetJpegQuality(20);
    const std::vector<uint8_t> low = Encode(img, KIT_FORMAT_JPG);

    const JpegHeaderFacts hs = ReadJpegHeaderFacts(sub), hf = ReadJpegHeaderFacts(full);
    // Luma factors of 2 by 2 against chroma 1 mean one chroma sample for four pixels. With
    // subsampling off, luma drops to 1 by 1.
    EXPECT_EQ(hs.lumaH, 2);
    EXPECT_EQ(hs.lumaV, 2);
    EXPECT_EQ(hs.chromaH, 1);
    EXPECT_EQ(hf.lumaH, 1);
    EXPECT_EQ(hf.lumaV, 1);
    // Unit 1 in a JFIF header means dots per inch, so the density must equal the value set above
    // without conversion.
    EXPECT_EQ(hs.densityUnit, 1u);
    EXPECT_EQ(hs.xDensity, 300u);
    EXPECT_LT(low.size(), full.size());

    CKitImage back;
    ASSERT_TRUE(back.Decode(full.data(), full.size(), KIT_FORMAT_JPG)) << back.GetLastError();
    EXPECT_EQ(back.GetXDPI(), 300);
    ASSERT_EQ(back.GetWidth(), 64u);
    // Steps of 7 and 5 share no factor with the 8 pixel block size, so the samples land on
    // different positions inside the blocks.
    for (unsigned y = 0; y < 48; y += 7)
        for (unsigned x = 0; x < 64; x += 5) {
            const KitColor p = img.GetPixelColor(x, y), q = back.GetPixelColor(x, y);
            EXPECT_NEAR(p.b, q.b, 6);
            EXPECT_NEAR(p.g, q.g, 6);
            EXPECT_NEAR(p.r, q.r, 6);
        }
}

TEST(KitImage, JpegScaledDecodeGivesTheEighthSizePicture)
{
    // Sizes round up: 65 by 49 at scale 8 gives 9 by 7, because a partly filled block still yields
    // a pixel. The last case shows that a scale of 3 leaves the picture at full size.
    const struct {
        unsigned w, h, scale, outW, outH;
    } cases[] = {{64, 48, 8, 8, 6}, {65, 49, 8, 9, 7}, {64, 48, 2, 32, 24}, {64, 48, 3, 64, 48}};
    for (const auto& c : cases) {
        CKitImage img, back;
        ASSERT_TRUE(FillSmooth(img, c.w, c.h));
        const std::vector<uint8_t> bytes = Encode(img, KIT_FORMAT_JPG);
        back.SetJpegScale(c.scale);
        ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), KIT_FORMAT_JPG));
        EXPECT_EQ(back.GetWidth(), c.outW);
        EXPECT_EQ(back.GetHeight(), c.outH);
    }
}

namespace {

// Flat 8x8 blocks at full quality without subsampling decode exactly the
// same whichever way the blocks are turned.
std::vector<uint8_t> BlockJpegWithExif(CKitImage& img, const std::string& exif)
{
    EXPECT_TRUE(img.Create(32, 16, 24));
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 32; ++x) {
            uint8_t* px = img.GetBits(y) + 3 * x;
            // Blocks are numbered 0 to 7, four to a row, and the number sets the colour. The
            // largest products are 210 and 175, so no channel wraps and no two blocks look alike.
            const unsigned block = (x / 8) + 4 * (y / 8);
            px[0] = uint8_t(block * 30);
            px[1] = uint8_t(255 - block * 25);
            px[2] = uint8_t(block * 13 + 40);
        }
    img.SetJpegQuality(100);
    img.SetJpegSubsampling(false);
    std::vector<uint8_t> bytes = Encode(img, KIT_FORMAT_JPG);
    // APP1 right after the start marker.
    std::vector<uint8_t> app1 = {0xff, 0xe1, uint8_t((exif.size() + 2) >> 8), uint8_t(exif.size() + 2)};
    // The segment length counts its own two bytes but not the marker: 30 bytes of payload are
    // declared as 32.
    app1.insert(app1.end(), exif.begin(), exif.end());
    // Offset 2 is just behind the two byte start marker, where readers expect Exif data.
    bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
    return bytes;
}

} // namespace

TEST(KitImage, LosslessRotationTurnsPixelsAndKeepsExif)
{
    // The length is given because the text contains zero bytes and would otherwise end after
    // "Exif". It is 30 with the literal's closing zero. The content is a big-endian TIFF header
    // pointing at offset 8, an entry count of zero and a marker text to search for.
    const std::string exif("Exif\0\0MM\0*\0\0\0\x08\0\0dorvex-marker", 30);
    CKitImage src, original;
    const std::vector<uint8_t> bytes = BlockJpegWithExif(src, exif);
    // The turned files are compared with this decoded picture and not with `src`, so that loss
    // from the first encode cannot count against the rotation.
    ASSERT_TRUE(original.Decode(bytes.data(), bytes.size(), KIT_FORMAT_JPG)) << original.GetLastError();
    const unsigned w = original.GetWidth(), h = original.GetHeight();
    for (int rotation = 1; rotation <= 3; ++rotation) {
        SCOPED_TRACE(rotation);
        std::vector<uint8_t> turned;
        std::string error;
        ASSERT_TRUE(CKitImage::LosslessJpegRotate(bytes.data(), bytes.size(), rotation, turned, &error)) << error;
        // The whole payload must appear unchanged somewhere in the output, wherever the writer
        // puts the segment.
        EXPECT_NE(std::search(turned.begin(), turned.end(), exif.begin(), exif.end()), turned.end());
        CKitImage back;
        ASSERT_TRUE(back.Decode(turned.data(), turned.size(), KIT_FORMAT_JPG));
        const bool quarter = rotation != 2;
        ASSERT_EQ(back.GetWidth(), quarter ? h : w);
        ASSERT_EQ(back.GetHeight(), quarter ? w : h);
        // Coordinates from the top-left; kit rows count from the bottom.
        for (unsigned ty = 0; ty < back.GetHeight(); ++ty)
            for (unsigned tx = 0; tx < back.GetWidth(); ++tx) {
                // Works backwards from each target pixel to its source. Rotation 1 is a clockwise
                // quarter turn: with h 16 the target's top-left comes from source 0,15, the
                // bottom-left. Rotation 2 is a half turn, and 3 a counter-clockwise quarter turn,
                // whose top-left comes from the source's top-right.
                unsigned sx = tx, sy = ty;
                if (rotation == 1) {
                    sx = ty;
                    sy = h - 1 - tx;
                } else if (rotation == 2) {
                    sx = w - 1 - tx;
                    sy = h - 1 - ty;
                } else {
                    sx = w - 1 - ty;
                    sy = tx;
                }
                // Both reads flip the row, each with the height of its own picture, since a
                // quarter turn swaps width and height.
                const KitColor p = back.GetPixelColor(tx, back.GetHeight() - 1 - ty);
                const KitColor q = original.GetPixelColor(sx, h - 1 - sy);
                ASSERT_EQ(p.b, q.b) << tx << "," << ty;
                ASSERT_EQ(p.g, q.g) << tx << "," << ty;
                ASSERT_EQ(p.r, q.r) << tx << "," << ty;
            }
    }
    std::vector<uint8_t> turned;
    EXPECT_FALSE(CKitImage::LosslessJpegRotate(bytes.data(), bytes.size(), 4, turned));
    // Half a file has a valid start but lacks image data; the rotation must report that instead of
    // filling the gap.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_FALSE(CKitImage::LosslessJpegRotate(cut.data(), cut.size(), 1, turned));
    // `turned` was declared anew above, so this shows that neither failed call left bytes in it.
    EXPECT_TRUE(turned.empty());
}

namespace {

// Overwrites four bytes in place and never grows the buffer, so `at` + 3 must lie inside it.
void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// Keeps the low 16 bits only: 20001 is 0x4e21 and is stored as 21 4e. Where a format has a 32-bit
// field, its upper half is left as it was, which is zero for the small pictures used here.
void PutLE16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Rewrites the declared size of a file our encoder made to `side` wide.
bool DeclareWidth(std::vector<uint8_t>& b, int format, unsigned side)
{
    switch (format) {
    case KIT_FORMAT_BMP:
        PutLE16(b, 18, side);
        break;
    case KIT_FORMAT_GIF: { // the screen, then the first frame
        PutLE16(b, 6, side);
        // The first 13 bytes are signature and screen descriptor. If bit 7 of byte 10 is set, a
        // global palette follows with 3 << (n + 1) bytes, where n is the low three bits: n 7 gives
        // 768.
        size_t at = 13 + (b[10] & 0x80 ? 3u << ((b[10] & 7) + 1) : 0);
        while (at < b.size() && b[at] == 0x21) { // extensions before the frame
            // Steps over the introducer and the label. The inner loop then hops over blocks that
            // each start with their length, until the zero length that ends the extension, and the
            // increment below passes that zero.
            at += 2;
            while (at < b.size() && b[at])
                at += b[at] + 1u;
            ++at;
        }
        if (at + 6 >= b.size() || b[at] != 0x2c)
            return false;  // no frame where one belongs
        // The width follows the separator byte and the two 16-bit offsets, hence + 5; the check
        // above covers + 6, the last byte written.
        PutLE16(b, at + 5, side);
        break;
    }
    case KIT_FORMAT_PNG: // IHDR width, then its CRC
        PutBE32(b, 16, side);
        // The checksum covers the chunk type and 13 data bytes, 17 in all from offset 12. Without
        // renewing it the file would be damaged in a second way, and the test could fail for the
        // checksum instead of the size.
        PutBE32(b, 29, uint32_t(crc32(0, b.data() + 12, 17)));
        break;
    case KIT_FORMAT_JPG:
        // Looks for the baseline frame header, ff c0. Behind the marker come two length bytes, one
        // precision byte and two height bytes, which puts the width at i + 7, high byte first.
        for (size_t i = 2; i + 9 < b.size(); ++i)
            if (b[i] == 0xff && b[i + 1] == 0xc0) {
                b[i + 7] = uint8_t(side >> 8);
                b[i + 8] = uint8_t(side);
                return true;
            }
        return false;  // no frame header
    case KIT_FORMAT_TIF: { // the ImageWidth entry of the first directory
        // Reads the directory offset low byte first, so this works for little-endian files only.
        const size_t ifd = b[4] | b[5] << 8 | b[6] << 16 | size_t(b[7]) << 24;
        const unsigned count = b[ifd] | b[ifd + 1] << 8;
        for (unsigned i = 0; i < count; ++i) {
            // A directory starts with a 16-bit count, followed by entries of 12 bytes. The tag
            // opens the entry and the value sits 8 bytes in, so entry 1 starts at `ifd` + 14.
            const size_t e = ifd + 2 + 12 * i;
            if ((b[e] | b[e + 1] << 8) == 256) {
                PutLE16(b, e + 8, side);
                return true;
            }
        }
        return false;  // no width tag
    }
    case KIT_FORMAT_TGA:
        PutLE16(b, 12, side);
        break;
    case KIT_FORMAT_PCX:
        // PCX stores the last column and not the width, so 20001 is written as 20000. A side of 0
        // wraps to 65535 in the field.
        PutLE16(b, 8, side - 1);
        break;
    }
    return true;
}

const int kAllFormats[] = {KIT_FORMAT_BMP, KIT_FORMAT_GIF, KIT_FORMAT_JPG, KIT_FORMAT_PNG,
                           KIT_FORMAT_TIF, KIT_FORMAT_TGA, KIT_FORMAT_PCX};

} // namespace

TEST(KitImage, OversizedHeadersAreRefusedAsTooLarge)
{
    for (int format : kAllFormats) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        CKitImage src, back;
        ASSERT_TRUE(FillPattern(src, 16, 12, false));
        std::vector<uint8_t> bytes = Encode(src, format);
        // The PNG test with 20000 by 20000 pixels expects Corrupt, so that side passes the size
        // limit; 20001 must not.
        ASSERT_TRUE(DeclareWidth(bytes, format, 20001));
        EXPECT_FALSE(back.Decode(bytes.data(), bytes.size(), format));
        EXPECT_EQ(back.GetLastErrorCode(), KitError::TooLarge) << back.GetLastError();
        // The declared size stays readable after the refusal, so a caller can tell the user how
        // large the picture claims to be.
        EXPECT_EQ(back.GetHeaderWidth(), 20001u);
        EXPECT_EQ(back.GetHeaderHeight(), 12u);
        EXPECT_FALSE(back.IsValid());
    }
}

TEST(KitImage, DamagedFilesFailWithAReason)
{
    for (int format : kAllFormats) {
        CKitImage src;
        ASSERT_TRUE(FillPattern(src, 16, 12, format == KIT_FORMAT_PNG));
        const std::vector<uint8_t> good = Encode(src, format);
        std::vector<std::vector<uint8_t>> damaged;
        // These five cuts are cases 0 to 4 in the trace. Case 5 is the altered width and case 6,
        // absent for TGA, the broken signature. The fixed cuts need an encoded file of at least 20
        // bytes.
        for (size_t cut : {size_t(1), size_t(8), size_t(20), good.size() / 2, good.size() * 3 / 4})
            damaged.emplace_back(good.begin(), good.begin() + cut);
        std::vector<uint8_t> zero = good;
        ASSERT_TRUE(DeclareWidth(zero, format, 0));
        damaged.push_back(zero);
        if (format != KIT_FORMAT_TGA) { // TGA has no signature to break
            std::vector<uint8_t> sign = good;
            sign[0] ^= 0x5a;
            damaged.push_back(sign);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "format " << format << " case " << i);
            CKitImage back;
            EXPECT_FALSE(back.Decode(damaged[i].data(), damaged[i].size(), format));
            EXPECT_NE(back.GetLastErrorCode(), KitError::None);
            EXPECT_STRNE(back.GetLastError(), "");
            EXPECT_FALSE(back.IsValid());
        }
    }
    CKitImage img;
    // A real byte backs the pointer, so the first call tests the length 0 alone. The next two show
    // that a format without a decoder is reported as Format, whatever the data.
    const uint8_t byte = 0;
    EXPECT_FALSE(img.Decode(&byte, 0, KIT_FORMAT_PNG));
    EXPECT_FALSE(img.Decode(&byte, 1, KIT_FORMAT_ICO));
    EXPECT_EQ(img.GetLastErrorCode(), KitError::Format);
    EXPECT_FALSE(img.Decode(&byte, 1, KIT_FORMAT_UNKNOWN));
    EXPECT_EQ(img.GetLastErrorCode(), KitError::Format);
    EXPECT_FALSE(img.Load("/nonexistent/dorvex.png", KIT_FORMAT_PNG));
    EXPECT_EQ(img.GetLastErrorCode(), KitError::Open);
}

TEST(KitImage, ResampleBilinearAndNearest)
{
    CKitImage src, out;
    ASSERT_TRUE(src.Create(2, 1, 24));
    std::memset(src.GetBits(0), 0, 3);
    std::memset(src.GetBits(0) + 3, 255, 3);
    ASSERT_TRUE(src.AlphaCreate());
    ASSERT_TRUE(src.Resample(4, 1, true, &out));
    // Pixel centres are aligned: target x maps to (x + 0.5) / 2 - 0.5, giving -0.25, 0.25, 0.75
    // and 1.25. The outer two clamp to the edge pixels, and the inner two give 63.75 and 191.25,
    // rounded to 64 and 191.
    const uint8_t expected[4] = {0, 64, 191, 255};
    for (unsigned x = 0; x < 4; ++x)
        EXPECT_EQ(out.GetBits(0)[3 * x], expected[x]) << x;
    EXPECT_TRUE(out.AlphaIsValid());
    // `out` still holds the 4 by 1 result, so this also checks that an existing picture is
    // replaced.
    ASSERT_TRUE(src.Resample(4, 2, false, &out));
    const uint8_t nearest[4] = {0, 0, 255, 255};
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(out.GetBits(y)[3 * x + 1], nearest[x]);
    CKitImage palette;
    ASSERT_TRUE(FillPalette(palette, 4, 4));
    ASSERT_TRUE(palette.Resample(2, 2, false, &out));
    EXPECT_EQ(out.GetBpp(), 24u);
    // Halving picks the source pixel under the target's centre: (0 + 0.5) * 2 is 1 on both axes.
    // Pixel 1,1 has index 1 with red 50, whereas pixel 0,0 would give 30.
    EXPECT_EQ(out.GetPixelColor(0, 0).r, palette.GetPixelColor(1, 1).r);
    EXPECT_FALSE(src.Resample(0, 1, true, &out));
}

TEST(KitImage, HslOfKnownColoursAndRoundTrip)
{
    const CKitImage::Hsl red = CKitImage::RGBtoHSL(255, 0, 0);
    EXPECT_EQ(red.h, 0);
    EXPECT_EQ(red.s, 255);
    // All three parts use a 0 to 255 scale. Lightness is the middle of the largest and smallest
    // channel, here 127.5 rounded up.
    EXPECT_EQ(red.l, 128);
    const CKitImage::Hsl grey = CKitImage::RGBtoHSL(90, 90, 90);
    EXPECT_EQ(grey.s, 0);
    EXPECT_EQ(grey.l, 90);
    // Blue lies at 240 degrees, which on a circle of 256 steps is 170.67, rounded to 171.
    EXPECT_EQ(CKitImage::RGBtoHSL(0, 0, 255).h, 171);
    // The steps 15, 17 and 51 all divide 255, so both ends of each channel are covered. The
    // tolerance allows for rounding hue, saturation and lightness to whole numbers.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                uint8_t r2, g2, b2;
                CKitImage::HSLtoRGB(CKitImage::RGBtoHSL(uint8_t(r), uint8_t(g), uint8_t(b)), &r2, &g2, &b2);
                EXPECT_NEAR(r, r2, 4);
                EXPECT_NEAR(g, g2, 4);
                EXPECT_NEAR(b, b2, 4);
            }
}

TEST(KitImage, IndicesBeyondThePaletteWriteAsBlack)
{
    for (int format : {KIT_FORMAT_PNG, KIT_FORMAT_GIF, KIT_FORMAT_BMP}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        CKitImage src, back;
        ASSERT_TRUE(FillPalette(src, 6, 2));
        src.SetTransIndex(-1); // so that every format writes a palette
        src.GetBits(1)[5] = 200; // the palette has 4 entries
        const std::vector<uint8_t> bytes = Encode(src, format);
        ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), format)) << back.GetLastError();
        EXPECT_TRUE(SamePixels(src, back, false));
        // None of the four palette entries has green 0, so this value cannot come from an index
        // that was clamped or wrapped into the palette.
        EXPECT_EQ(back.GetPixelColor(5, 1).g, 0);
    }
}

TEST(KitImage, JpegFromPaletteAndFromAdobeCmyk)
{
    CKitImage palette, back;
    ASSERT_TRUE(palette.Create(16, 16, 8));
    const KitColor colors[2] = {{20, 40, 200, 0}, {220, 180, 30, 0}};
    palette.SetPalette(colors, 2);
    // The colour changes at row 8, on a block boundary, so every block is flat and the tolerance
    // can be small.
    for (unsigned y = 0; y < 16; ++y)
        std::memset(palette.GetBits(y), y < 8 ? 0 : 1, 16);
    palette.SetJpegQuality(100);
    palette.SetJpegSubsampling(false);
    const std::vector<uint8_t> bytes = Encode(palette, KIT_FORMAT_JPG);
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), KIT_FORMAT_JPG));
    EXPECT_NEAR(back.GetPixelColor(3, 2).r, 200, 4);
    EXPECT_NEAR(back.GetPixelColor(3, 13).b, 220, 4);

    // Adobe CMYK stores ink inverted: bytes 255, 0, 0, 255 are pure red.
    std::vector<unsigned char> cmyk(8 * 8 * 4);
    for (size_t i = 0; i < cmyk.size(); i += 4) {
        cmyk[i] = 255;
        cmyk[i + 1] = 0;
        cmyk[i + 2] = 0;
        cmyk[i + 3] = 255;
    }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(tj, cmyk.data(), 8, 0, 8, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 100, 0), 0);
    CKitImage red;
    // The result is kept in a variable so that the buffer and the handle are released before the
    // assertion, which leaves the test on failure.
    const bool ok = red.Decode(jpeg, size, KIT_FORMAT_JPG);
    tjFree(jpeg);
    tjDestroy(tj);
    ASSERT_TRUE(ok) << red.GetLastError();
    const KitColor c = red.GetPixelColor(4, 4);
    EXPECT_NEAR(c.r, 255, 6);
    EXPECT_NEAR(c.g, 0, 6);
    EXPECT_NEAR(c.b, 0, 6);
}

TEST(KitImage, HandMadeLayoutsOurWriterDoesNotProduce)
{
    auto u16 = [](std::vector<uint8_t>& b, unsigned v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        u16(b, v & 0xffff);
        u16(b, v >> 16);
    };
    auto bmpHeader = [&](std::vector<uint8_t>& b, unsigned bits, unsigned compression, unsigned colors,
                         uint32_t dataSize) {
        // Assigning replaces the earlier content, so the header has to be built before palette and
        // pixels are appended. Offset 54 is the 14 byte file header plus the 40 byte info header.
        b = {'B', 'M'};
        u32(b, 54 + colors * 4 + dataSize);
        u32(b, 0);
        u32(b, 54 + colors * 4);
        u32(b, 40);
        u32(b, 2);
        u32(b, 2);
        u16(b, 1);
        u16(b, bits);
        u32(b, compression);
        u32(b, dataSize);
        u32(b, 0);
        u32(b, 0);
        u32(b, colors);
        u32(b, 0);
    };

    // 32-bit plain pixels with the fourth byte zero are opaque.
    std::vector<uint8_t> bmp32;
    bmpHeader(bmp32, 32, 0, 0, 16);
    // The first channel numbers the pixels in stored order, bottom row first, so the fourth one,
    // with 30, is pixel 1,1.
    for (int i = 0; i < 4; ++i)
        bmp32.insert(bmp32.end(), {uint8_t(10 * i), 2, 3, 0});
    CKitImage img;
    ASSERT_TRUE(img.Decode(bmp32.data(), bmp32.size(), KIT_FORMAT_BMP)) << img.GetLastError();
    EXPECT_FALSE(img.AlphaIsValid());
    EXPECT_EQ(img.GetPixelColor(1, 1).b, 30);

    // Run-length 8-bit: bottom row two blue, top row red then blue.
    std::vector<uint8_t> rle;
    // Pairs of count and index: 2,1 is two blue pixels, 0,0 ends the row, 1,0 is one red, 1,1 is
    // one blue, 0,0 ends the row and 0,1 ends the bitmap.
    const std::vector<uint8_t> runs = {2, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
    bmpHeader(rle, 8, 1, 2, uint32_t(runs.size()));
    rle.insert(rle.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    rle.insert(rle.end(), runs.begin(), runs.end());
    ASSERT_TRUE(img.Decode(rle.data(), rle.size(), KIT_FORMAT_BMP)) << img.GetLastError();
    EXPECT_EQ(img.GetPixelColor(0, 0).b, 255);
    EXPECT_EQ(img.GetPixelColor(1, 0).b, 255);
    EXPECT_EQ(img.GetPixelColor(0, 1).r, 255);
    EXPECT_EQ(img.GetPixelColor(1, 1).b, 255);

    // Run-length TGA stored from the top: a run then three literal pixels.
    std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20};
    // In a packet's first byte the high bit marks a run and the low seven bits hold the count less
    // one. So 0x82 repeats 1,2,3 three times, filling the top row, and 0x02 announces three
    // literal pixels for the bottom row, which is kit row 0.
    tga.insert(tga.end(), {0x82, 1, 2, 3, 0x02, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    ASSERT_TRUE(img.Decode(tga.data(), tga.size(), KIT_FORMAT_TGA)) << img.GetLastError();
    EXPECT_EQ(img.GetPixelColor(2, 1).b, 1);
    EXPECT_EQ(img.GetPixelColor(0, 0).b, 10);
    EXPECT_EQ(img.GetPixelColor(2, 0).r, 90);
    // With its last byte gone the final literal pixel is incomplete, and the decoder must refuse
    // the file rather than make up the missing channel.
    tga.pop_back();
    EXPECT_FALSE(img.Decode(tga.data(), tga.size(), KIT_FORMAT_TGA));
}
