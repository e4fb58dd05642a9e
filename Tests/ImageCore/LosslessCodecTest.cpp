/*
 * Checks the records that CLosslessCodec writes for 16-bit images and 8-bit planes, both byte for
 * byte and by reading them back. An image record is a 16-bit width and height, one 32-bit word per
 * pixel, an alpha flag and, if the flag is 1, a 64-bit length with a zlib block. A plane record
 * has the same size fields, then a 32-bit length and a zlib block. The fixture encodes into its
 * file and hands out the bytes; tests then decode the same file or put damaged bytes in its place.
 */
#include <gtest/gtest.h>

#include <wx/log.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "Channel8.h"
#include "LosslessCodec.h"
#include "QuorinImage16.h"
#include "RecordTestFile.h"

namespace {

// EncodeToBytes leaves the record in m_file, so a following m_file.Read() gives the decoder
// exactly what was just encoded. Writing again replaces it, which matters for tests that encode
// more than once.
class LosslessCodecTest : public ::testing::Test {
protected:
    std::vector<uint8_t> EncodeToBytes(const CQuorinImage16& image)
    {
        EXPECT_TRUE(CLosslessCodec::Encode(&image, &m_file.Write()));
        return m_file.Bytes();
    }
    std::vector<uint8_t> EncodeToBytes(const CChannel8& plane)
    {
        EXPECT_TRUE(CLosslessCodec::EncodeChannel(&plane, &m_file.Write()));
        return m_file.Bytes();
    }

    RecordTestFile m_file;
};

// Throws when the image cannot be made, so that the test stops with a failure.
void MakeImage(CQuorinImage16& image, unsigned w, unsigned h, CPixel16 fill)
{
    if (!image.Create(w, h))
        throw std::bad_alloc();
    std::fill(image.GetBuffer(), image.GetBuffer() + image.m_nTotalPixel, fill);
}

std::vector<uint8_t> Uncompress(const uint8_t* data, size_t size, size_t expected)
{
    // The 16 spare bytes let a block that holds slightly too much unpack fully and show up as a
    // wrong length. With an exact buffer zlib would only report that the space ran out.
    std::vector<uint8_t> out(expected + 16);
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, data, uLong(size)), Z_OK);
    out.resize(length);
    return out;
}

// One opaque pixel, its record's word and what it reads back as.
TEST_F(LosslessCodecTest, PixelWordsAndTheirDecodedColours)
{
    // The word holds 12 bits of luma on top and two 10-bit chromas below. Grey leaves both chromas
    // at their middle, 512, which makes the low 20 bits 0x80200: luma 0xFDB gives 0xFDB80200. Pure
    // red drives the lowest chroma to its limit, 1023, and so does not come back exactly.
    const struct {
        CPixel16 in; // b, g, r, a
        uint32_t word;
        uint16_t r, g, b;
    } cases[] = {
        {{64955, 64955, 64955, 65535}, 0xFDB80200, 64944, 64944, 64944},
        {{0, 0, 65535, 65535}, 0x4C754FFF, 65462, 28, 0},
        {{0, 0, 0, 65535}, 0x00080200, 0, 0, 0},
        {{65535, 65535, 65535, 65535}, 0xFFF80200, 65520, 65520, 65520},
    };
    for (const auto& c : cases) {
        CQuorinImage16 image;
        MakeImage(image, 1, 1, c.in);
        const std::vector<uint8_t> bytes = EncodeToBytes(image);
        const std::vector<uint8_t> expected = {1,
                                               0,
                                               1,
                                               0,
                                               uint8_t(c.word),
                                               uint8_t(c.word >> 8),
                                               uint8_t(c.word >> 16),
                                               uint8_t(c.word >> 24),
                                               0};
        EXPECT_EQ(bytes, expected) << std::hex << c.word;

        CQuorinImage16 back;
        ASSERT_TRUE(CLosslessCodec::Decode(&m_file.Read(), &back));
        ASSERT_EQ(back.m_nWidth, 1u);
        ASSERT_EQ(back.m_nHeight, 1u);
        const CPixel16 p = back.GetBuffer()[0];
        EXPECT_EQ(p.r, c.r);
        EXPECT_EQ(p.g, c.g);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.a, 65535);
    }
}

// Grey has no chroma, so only the 12-bit luma is left: every grey level
// comes back with its lowest four bits cleared.
TEST_F(LosslessCodecTest, GreyKeepsTwelveBitsOfLuma)
{
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(256, 256));
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i) {
        const uint16_t v = uint16_t(i);
        image.GetBuffer()[i] = {v, v, v, 65535};
    }
    ASSERT_TRUE(CLosslessCodec::Encode(&image, &m_file.Write()));
    CQuorinImage16 back;
    ASSERT_TRUE(CLosslessCodec::Decode(&m_file.Read(), &back));
    for (uint32_t i = 0; i < back.m_nTotalPixel; ++i) {
        const CPixel16 p = back.GetBuffer()[i];
        const uint16_t want = uint16_t(i & 0xFFF0);
        ASSERT_TRUE(p.r == want && p.g == want && p.b == want && p.a == 65535) << i;
    }
}

// Colours lose at most one step of the 10-bit chromas (64 units of the
// chroma word, scaled by the largest decoding factor 1812 / 1024) plus the
// cut luma bits: well under half a percent of the range.
TEST_F(LosslessCodecTest, ColoursComeBackClose)
{
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(173, 91));
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = {uint16_t(rng()), uint16_t(rng()), uint16_t(rng()), 65535};
    ASSERT_TRUE(CLosslessCodec::Encode(&image, &m_file.Write()));
    CQuorinImage16 back;
    ASSERT_TRUE(CLosslessCodec::Decode(&m_file.Read(), &back));
    ASSERT_EQ(back.m_nWidth, 173u);
    ASSERT_EQ(back.m_nHeight, 91u);
    int worst = 0;
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i) {
        const CPixel16 a = image.GetBuffer()[i], b = back.GetBuffer()[i];
        // The 16-bit channels become int before they are subtracted, so a negative difference does
        // not wrap around and abs sees its true size.
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        ASSERT_EQ(b.a, 65535);
    }
    // In whole numbers this is 16 + 226 = 242 out of 65535, about 0.37 percent.
    EXPECT_LE(worst, 16 + 2 * 64 * 1812 / 1024);
}

// An opaque image ends with a flag of 0. One alpha below 65535 is enough for a block with the
// alpha of all pixels, cut to the high byte.
TEST_F(LosslessCodecTest, AlphaIsStoredOnlyWhenSomePixelIsNotOpaque)
{
    CQuorinImage16 image;
    MakeImage(image, 3, 2, {100, 200, 300, 65535});
    EXPECT_EQ(EncodeToBytes(image).size(), 4u + 6 * 4 + 1);

    // 65534 keeps the high byte 255: the block is stored, yet the pixel
    // reads back opaque.
    image.GetBuffer()[4].a = 65534;
    image.GetBuffer()[1].a = 0;
    image.GetBuffer()[2].a = 0xFE4C;
    const std::vector<uint8_t> bytes = EncodeToBytes(image);
    // The flag follows the 4 size bytes and the 6 pixel words, at offset 28; the length takes
    // offsets 29 to 36 and the block starts at 37.
    const size_t flagAt = 4 + 6 * 4;
    ASSERT_GT(bytes.size(), flagAt + 9);
    EXPECT_EQ(bytes[flagAt], 1);
    uint64_t length = 0;
    for (int i = 0; i < 8; ++i)
        length |= uint64_t(bytes[flagAt + 1 + i]) << (8 * i);
    ASSERT_EQ(bytes.size(), flagAt + 9 + length);
    // The block is the high byte of every alpha, in pixel order.
    EXPECT_EQ(Uncompress(bytes.data() + flagAt + 9, size_t(length), 6),
              (std::vector<uint8_t>{255, 0, 254, 255, 255, 255}));

    CQuorinImage16 back;
    ASSERT_TRUE(CLosslessCodec::Decode(&m_file.Read(), &back));
    // A stored 255 comes back as 65535, so opaque pixels stay fully opaque. Other values return as
    // the high byte times 256: 0xFE4C is stored as 254 and read as 65024.
    const uint16_t want[] = {65535, 0, 254 * 256, 65535, 65535, 65535};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.GetBuffer()[i].a, want[i]) << i;
}

// A file that stops right after the last pixel word, without even the flag, is accepted and read
// as opaque. This is the one early end that the decoder tolerates.
TEST_F(LosslessCodecTest, RecordEndingAfterThePixelsReadsOpaque)
{
    std::vector<uint8_t> bytes = {2, 0, 1, 0};
    PutLE(bytes, 0xFDB80200, 4);
    PutLE(bytes, 0x00080200, 4);
    CQuorinImage16 back;
    ASSERT_TRUE(CLosslessCodec::Decode(&m_file.Read(bytes), &back));
    EXPECT_EQ(back.m_nWidth, 2u);
    EXPECT_EQ(back.GetBuffer()[0].r, 64944);
    EXPECT_EQ(back.GetBuffer()[1].a, 65535);
}

// Damage anywhere in the record fails the read; none of it may be taken
// for an opaque image or make the reader allocate what the file lacks.
TEST_F(LosslessCodecTest, DamagedRecordsFail)
{
    CQuorinImage16 image;
    // The alpha of 30000 makes sure there is a flag of 1 and a block, which several of the cases
    // below damage.
    MakeImage(image, 4, 4, {1000, 2000, 3000, 30000});
    const std::vector<uint8_t> good = EncodeToBytes(image);
    const size_t flagAt = 4 + 16 * 4;
    ASSERT_EQ(good[flagAt], 1);

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({4, 0});                                        // size cut
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 20)); // pixels cut
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));    // alpha cut
    std::vector<uint8_t> garbled = good;
    // The first two bytes of a zlib block are its header, so the change falls on the packed data
    // behind it.
    garbled[flagAt + 9 + 2] ^= 0x5A;
    bad.push_back(garbled);
    std::vector<uint8_t> hugeLength = good;
    // A length of 2^64 - 1 must be checked against what the file still holds before it is used for
    // an allocation or a sum.
    std::fill(hugeLength.begin() + flagAt + 1, hugeLength.begin() + flagAt + 9, 0xFF);
    bad.push_back(hugeLength);
    std::vector<uint8_t> badFlag = good;
    badFlag[flagAt] = 2;
    bad.push_back(badFlag);
    // The declared size would need about 17 GB of pixel words, so the shortage has to be noticed
    // before the image is created.
    bad.push_back({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}); // 65535 x 65535 declared, 4 bytes there
    // Only 0 x 0 is an empty image; a size of 0 x 5 counts as damage.
    bad.push_back({0, 0, 5, 0, 0});                      // one side zero

    for (size_t i = 0; i < bad.size(); ++i) {
        CQuorinImage16 back;
        EXPECT_FALSE(CLosslessCodec::Decode(&m_file.Read(bad[i]), &back)) << "case " << i;
    }
    // A block that decompresses to fewer samples than pixels.
    std::vector<uint8_t> shortPlane(good.begin(), good.begin() + flagAt + 1);
    // 64 bytes are ample for five packed samples. The block is valid zlib and its length is right,
    // so only the count after unpacking, 5 in place of 16, gives the damage away.
    uLongf length = 64;
    std::vector<uint8_t> packed(length);
    const uint8_t few[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(compress(packed.data(), &length, few, 5), Z_OK);
    PutLE(shortPlane, length, 8);
    shortPlane.insert(shortPlane.end(), packed.begin(), packed.begin() + long(length));
    CQuorinImage16 back;
    EXPECT_FALSE(CLosslessCodec::Decode(&m_file.Read(shortPlane), &back));
}

// An image without pixels is stored as size 0 x 0 and a flag of 0. Decoding it succeeds and must
// also release the 2 x 2 picture the target held.
TEST_F(LosslessCodecTest, EmptyImageRoundTrips)
{
    CQuorinImage16 empty;
    EXPECT_EQ(EncodeToBytes(empty), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    CQuorinImage16 back;
    MakeImage(back, 2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(CLosslessCodec::Decode(&m_file.Read(), &back));
    EXPECT_EQ(back.GetBuffer(), nullptr);
    EXPECT_EQ(back.m_nWidth, 0u);
}

// A side of 65536 would be cut to 0 in its 16-bit field. It has to be refused before the first
// byte goes out, or the start of a broken record would be left in the file. The image is too wide
// and the plane too high, so both sides are tried.
TEST_F(LosslessCodecTest, ImagesTooWideForTheRecordWriteNothing)
{
    CQuorinImage16 wide;
    MakeImage(wide, 65536, 1, {0, 0, 0, 65535});
    EXPECT_FALSE(CLosslessCodec::Encode(&wide, &m_file.Write()));
    EXPECT_TRUE(m_file.Bytes().empty());
    CChannel8 plane;
    ASSERT_TRUE(plane.Create(1, 65536));
    EXPECT_FALSE(CLosslessCodec::EncodeChannel(&plane, &m_file.Write()));
    EXPECT_TRUE(m_file.Bytes().empty());
}

TEST_F(LosslessCodecTest, WriteErrorsAreReported)
{
    CQuorinImage16 image;
    // The size matters: 300 x 300 pixel words are 360000 bytes, far more than a usual stream
    // buffer. A tiny record could sit in the buffer, and the full device would not be noticed
    // until later.
    MakeImage(image, 300, 300, {5, 6, 7, 100});
    CChannel8 plane;
    ASSERT_TRUE(plane.Create(300, 300));
    std::fill(plane.GetBuffer(), plane.GetBuffer() + plane.m_nbyteSize, uint8_t(9));
    const wxLogNull quiet;
    // A file open only for reading refuses every write.
    m_file.Write();
    wxFFile& readOnly = m_file.Read();
    EXPECT_FALSE(CLosslessCodec::Encode(&image, &readOnly));
    EXPECT_FALSE(CLosslessCodec::EncodeChannel(&plane, &readOnly));
    // A full device fails once the stream's buffer has to go out.
    wxFFile full("/dev/full", "wb");
    ASSERT_TRUE(full.IsOpened());
    EXPECT_FALSE(CLosslessCodec::Encode(&image, &full));
}

TEST_F(LosslessCodecTest, PlaneRecords)
{
    // An empty plane is only its size, 4 bytes with no length or block after them, and reading it
    // clears the 3 x 3 target.
    CChannel8 empty;
    EXPECT_EQ(EncodeToBytes(empty), (std::vector<uint8_t>{0, 0, 0, 0}));
    CChannel8 back;
    ASSERT_TRUE(back.Create(3, 3));
    ASSERT_TRUE(CLosslessCodec::DecodeChannel(&m_file.Read(), &back));
    EXPECT_EQ(back.GetBuffer(), nullptr);

    CChannel8 plane;
    ASSERT_TRUE(plane.Create(37, 5));
    for (uint32_t i = 0; i < plane.m_nbyteSize; ++i)
        plane.GetBuffer()[i] = uint8_t(i * 7);
    const std::vector<uint8_t> bytes = EncodeToBytes(plane);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 37);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 5);
    // The top byte is made unsigned before the shift, since a value of 128 or more would otherwise
    // move into the sign bit of an int.
    const uint32_t length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    ASSERT_EQ(bytes.size(), 8u + length);
    EXPECT_EQ(Uncompress(bytes.data() + 8, length, plane.m_nbyteSize),
              std::vector<uint8_t>(plane.GetBuffer(), plane.GetBuffer() + plane.m_nbyteSize));
    ASSERT_TRUE(CLosslessCodec::DecodeChannel(&m_file.Read(), &back));
    ASSERT_EQ(back.m_nWidth, 37u);
    ASSERT_EQ(back.m_nHeight, 5u);
    EXPECT_TRUE(std::equal(plane.GetBuffer(), plane.GetBuffer() + plane.m_nbyteSize, back.GetBuffer()));

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({37, 0, 5, 0, 0, 0, 0, 0});                          // length 0
    bad.push_back({37, 0, 5, 0});                                      // length missing
    bad.push_back(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)); // block cut
    bad.push_back({37, 0, 5, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});     // length beyond the file
    std::vector<uint8_t> otherSize = bytes;
    // The block unpacks to 37 x 5 = 185 samples while 36 x 5 asks for 180. A surplus is refused
    // just like a shortage.
    otherSize[0] = 36; // the block holds one row more than the size asks for
    bad.push_back(otherSize);
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(CLosslessCodec::DecodeChannel(&m_file.Read(bad[i]), &back)) << "case " << i;
}

// Records carry no overall length or separator, so reading several in a row works only if each
// decoder stops exactly at the end of its own. One byte too many or too few would turn the next
// size into nonsense.
TEST_F(LosslessCodecTest, RecordsReadBackInTheOrderWritten)
{
    CQuorinImage16 a, b;
    MakeImage(a, 5, 4, {0, 0, 65535, 1000});
    MakeImage(b, 2, 3, {65535, 65535, 65535, 65535});
    CChannel8 plane;
    ASSERT_TRUE(plane.Create(9, 2));
    std::fill(plane.GetBuffer(), plane.GetBuffer() + plane.m_nbyteSize, uint8_t(77));
    wxFFile& out = m_file.Write();
    ASSERT_TRUE(CLosslessCodec::Encode(&a, &out));
    ASSERT_TRUE(CLosslessCodec::EncodeChannel(&plane, &out));
    ASSERT_TRUE(CLosslessCodec::Encode(&b, &out));

    wxFFile& in = m_file.Read();
    CQuorinImage16 a2, b2;
    CChannel8 plane2;
    ASSERT_TRUE(CLosslessCodec::Decode(&in, &a2));
    ASSERT_TRUE(CLosslessCodec::DecodeChannel(&in, &plane2));
    ASSERT_TRUE(CLosslessCodec::Decode(&in, &b2));
    EXPECT_EQ(a2.m_nWidth, 5u);
    // 1000 is 0x03E8, of which the high byte remains: 0x0300, or 768.
    EXPECT_EQ(a2.GetBuffer()[0].a, 1000 & 0xFF00);
    EXPECT_EQ(plane2.m_nWidth, 9u);
    EXPECT_EQ(plane2.GetBuffer()[17], 77);
    EXPECT_EQ(b2.m_nHeight, 3u);
    EXPECT_EQ(b2.GetBuffer()[5].r, 65520);
    // After the third record nothing may be left over. The test takes either sign of it, the
    // end-of-file mark or a position equal to the length, as the mark is set only once a read has
    // gone past the end.
    EXPECT_TRUE(in.Eof() || in.Tell() == in.Length());
}

} // namespace
