// Files built to make a decoder spend memory it never fills, or to point it
// at the wrong bytes: each is refused (or read sensibly) while the kit asks
// for little memory, counted by the kit itself.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "KitImage.h"
#include "KitMemory.h"

namespace {

constexpr uint64_t kMB = uint64_t(1) << 20;

void PutBE32(std::vector<uint8_t>& b, uint32_t v)
{
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    b.insert(b.end(), bytes, bytes + 4);
}

// A PNG chunk whose length field says `declared` while `data` follows.
void PutChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& data, uint32_t declared)
{
    PutBE32(b, declared);
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    PutBE32(b, uint32_t(crc32(0, b.data() + start, uInt(b.size() - start))));
}

void PutChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& data)
{
    PutChunk(b, type, data, uint32_t(data.size()));
}

std::vector<uint8_t> PngStart(uint32_t width, uint32_t height, uint8_t colourType, uint8_t interlace = 0)
{
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, width);
    PutBE32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, interlace});
    PutChunk(b, "IHDR", ihdr);
    return b;
}

// Zlib data of `raw`.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

// A complete 2 x 2 RGB PNG, filter 0, with `extra` chunks before IDAT.
std::vector<uint8_t> SmallPng(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra)
{
    std::vector<uint8_t> b = PngStart(2, 2, 2);
    for (const auto& chunk : extra)
        PutChunk(b, chunk.first, chunk.second);
    const std::vector<uint8_t> raw = {0, 10, 20, 30, 40, 50, 60, 0, 70, 80, 90, 100, 110, 120};
    PutChunk(b, "IDAT", Deflate(raw));
    PutChunk(b, "IEND", {});
    return b;
}

const char* const kTextLikeChunks[] = {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT"};

} // namespace

TEST(KitHostileFile, PngChunkDeclaringAHugeLengthIsRefusedWithoutMemory)
{
    for (const char* type : kTextLikeChunks)
        for (bool afterPixels : {false, true}) {
            SCOPED_TRACE(testing::Message() << type << (afterPixels ? " after" : " before") << " the pixels");
            // About a gigabyte declared, a few bytes present: 57 bytes in all
            // when the chunk follows the header.
            std::vector<uint8_t> b = afterPixels ? SmallPng({}) : PngStart(1, 1, 2);
            if (afterPixels)
                b.resize(b.size() - 12); // IEND goes
            const std::vector<uint8_t> start = {'k', 'e', 'y', 0, 'v', 'a', 'l', 'u', 'e', 0, 0, 0, 0, 0, 0, 0};
            PutBE32(b, 0x3ffffff0);
            b.insert(b.end(), type, type + 4);
            b.insert(b.end(), start.begin(), start.end());
            if (!afterPixels) {
                EXPECT_EQ(b.size(), 57u);
            }
            CKitImage img;
            const uint64_t before = KitRequestedBytes();
            EXPECT_FALSE(img.Decode(b.data(), b.size(), KIT_FORMAT_PNG));
            EXPECT_LT(KitRequestedBytes() - before, 50 * kMB);
            EXPECT_EQ(img.GetLastErrorCode(), KitError::Corrupt) << img.GetLastError();
            EXPECT_FALSE(img.IsValid());
        }
}

TEST(KitHostileFile, PngTextLikeChunksOfRealSizeAreSkipped)
{
    for (const char* type : kTextLikeChunks) {
        SCOPED_TRACE(type);
        std::vector<uint8_t> body(300000, 'x');
        body[3] = 0;
        const std::vector<uint8_t> b = SmallPng({{type, body}});
        CKitImage img;
        const uint64_t before = KitRequestedBytes();
        ASSERT_TRUE(img.Decode(b.data(), b.size(), KIT_FORMAT_PNG)) << img.GetLastError();
        EXPECT_LT(KitRequestedBytes() - before, uint64_t(body.size()));
        // Top-left pixel: kit rows count from the bottom.
        const KitColor c = img.GetPixelColor(0, 1);
        EXPECT_EQ(c.r, 10);
        EXPECT_EQ(c.g, 20);
        EXPECT_EQ(c.b, 30);
        EXPECT_EQ(img.GetPixelColor(1, 0).b, 120);
    }
}

TEST(KitHostileFile, PngPictureTheDataCannotFillIsRefusedBeforeAllocation)
{
    // 20000 x 20000 with alpha is 1.6 GB of pixels; the file holds a few
    // bytes of compressed zeros.
    for (uint8_t interlace : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "interlace " << int(interlace));
        std::vector<uint8_t> b = PngStart(20000, 20000, 6, interlace);
        PutChunk(b, "IDAT", Deflate(std::vector<uint8_t>(4000, 0)));
        PutChunk(b, "IEND", {});
        CKitImage img;
        const uint64_t before = KitRequestedBytes();
        EXPECT_FALSE(img.Decode(b.data(), b.size(), KIT_FORMAT_PNG));
        EXPECT_LT(KitRequestedBytes() - before, 4 * kMB);
        EXPECT_EQ(img.GetLastErrorCode(), KitError::Corrupt) << img.GetLastError();
    }
}

TEST(KitHostileFile, MostCompressiblePngStillDecodes)
{
    // A flat picture compresses close to deflate's limit of 1032 to 1; the
    // size check must let it through. The counter sees the picture's buffers.
    CKitImage src, back;
    ASSERT_TRUE(src.Create(1024, 1024, 24));
    for (unsigned y = 0; y < 1024; ++y)
        std::memset(src.GetBits(y), 0, src.GetEffWidth());
    ASSERT_TRUE(src.AlphaCreate());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(src.Encode(bytes, KIT_FORMAT_PNG)) << src.GetLastError();
    const uint64_t raw = uint64_t(1024) * 1024 * 4;
    EXPECT_GT(raw / bytes.size(), 500u) << bytes.size() << " bytes";
    const uint64_t before = KitRequestedBytes();
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), KIT_FORMAT_PNG)) << back.GetLastError();
    EXPECT_GE(KitRequestedBytes() - before, raw);
    EXPECT_TRUE(back.AlphaIsValid());
    EXPECT_EQ(back.GetPixelColor(1000, 1000).a, 255);
    EXPECT_EQ(back.GetPixelColor(1000, 1000).g, 0);
}

namespace {

void PutLE(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A 2 x 2 bitmap with the pixel data right after header and palette, and
// the given pixel offset in its file header. 8-bit: palette red, blue; rows
// blue red (bottom), red blue. 24-bit: rows blue red (bottom), green grey.
std::vector<uint8_t> Bmp(unsigned bits, uint32_t offset)
{
    const unsigned colours = bits == 8 ? 2 : 0;
    const std::vector<uint8_t> pixels = bits == 8 ? std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 0, 0}
                                                  : std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0,
                                                                         0, 255, 0, 9, 9, 9, 0, 0};
    std::vector<uint8_t> b = {'B', 'M'};
    PutLE(b, uint32_t(54 + colours * 4 + pixels.size()), 4);
    PutLE(b, 0, 4);
    PutLE(b, offset, 4);
    PutLE(b, 40, 4);
    PutLE(b, 2, 4);
    PutLE(b, 2, 4);
    PutLE(b, 1, 2);
    PutLE(b, bits, 2);
    PutLE(b, 0, 4);
    PutLE(b, uint32_t(pixels.size()), 4);
    PutLE(b, 0, 4);
    PutLE(b, 0, 4);
    PutLE(b, colours, 4);
    PutLE(b, 0, 4);
    if (colours)
        b.insert(b.end(), {0, 0, 200, 0, 200, 0, 0, 0}); // red, blue
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

} // namespace

TEST(KitHostileFile, BmpPixelOffsetIntoHeaderOrPaletteReadsWhereThePaletteEnds)
{
    struct Pixel {
        unsigned x, y; // y from the bottom, like kit rows
        uint8_t b, g, r;
    };
    const Pixel palette8[] = {{0, 0, 200, 0, 0}, {1, 0, 0, 0, 200}, {0, 1, 0, 0, 200}, {1, 1, 200, 0, 0}};
    const Pixel colour24[] = {{0, 0, 255, 0, 0}, {1, 0, 0, 0, 255}, {0, 1, 0, 255, 0}, {1, 1, 9, 9, 9}};
    // The pixels start at 62 (8-bit: header and two palette entries) or 54.
    const struct {
        unsigned bits;
        uint32_t offset;
    } cases[] = {{8, 62}, {8, 0}, {8, 14}, {8, 54}, {8, 58}, {24, 54}, {24, 0}, {24, 20}, {24, 53}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "-bit, offset " << c.offset);
        const std::vector<uint8_t> b = Bmp(c.bits, c.offset);
        CKitImage img;
        ASSERT_TRUE(img.Decode(b.data(), b.size(), KIT_FORMAT_BMP)) << img.GetLastError();
        for (const Pixel& p : c.bits == 8 ? palette8 : colour24) {
            const KitColor q = img.GetPixelColor(p.x, p.y);
            EXPECT_EQ(q.b, p.b) << p.x << "," << p.y;
            EXPECT_EQ(q.g, p.g) << p.x << "," << p.y;
            EXPECT_EQ(q.r, p.r) << p.x << "," << p.y;
        }
    }
}
