/*
 * Checks CImageCodec from the outside: pictures go through a save, load or convert call, and the
 * outcome is compared with numbers worked out by hand. Encoded data lands in a TempFolder file or
 * a memory buffer, then is read back by the codec itself or by ReadJpegHeaderFacts, which shows
 * what the encoder really wrote. No state passes from one test to another. ASSERT guards steps
 * whose output later lines read, while EXPECT lets a table run on, with the streamed value naming
 * the case that failed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ImageCodec.h"
#include "ImageFill.h"
#include "JpegHeaderFacts.h"
#include "KitImage.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

// A file that cannot be opened yields an empty vector, not an error, so a missing file shows up in
// the caller's own checks.
std::vector<uint8_t> FileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageCodecTest, JpegQualityConvention)
{
    // Values above 100 mean "minus 100, without chroma subsampling": 195 gives 95 and false. Zero
    // stands for 100. The lower limit is applied last, so 101 becomes 1 and is then raised to 2,
    // or stays 1 when the limit is 0.
    const struct {
        int quality, lowest, expected;
        bool subsample;
    } cases[] = {
        {92, 2, 92, true},   {0, 2, 100, true},  {195, 2, 95, false}, {190, 2, 90, false},
        {200, 2, 100, false}, {1, 2, 2, true},   {1, 0, 1, true},     {101, 2, 2, false},
        {101, 0, 1, false},  {100, 2, 100, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails.
        bool subsample = !c.subsample;
        EXPECT_EQ(CImageCodec::JpegQuality(c.quality, c.lowest, &subsample), c.expected) << c.quality;
        EXPECT_EQ(subsample, c.subsample) << c.quality;
    }
}

// The convention reaches the file: libjpeg's own tables scale the base
// quantiser 10 to 10 * (200 - 2q) / 100 above quality 50 and to
// 10 * 5000 / q / 100 below, capped at 255; 4:2:0 gives luma sampling 2.
TEST(ImageCodecTest, SaveJpegFileWritesTheAskedQuality)
{
    TempFolder temp;
    CQuorinImage8 image;
    FillRandom(image, 40, 24, 3);
    // Quality 92 scales by 200 - 184 = 16, and 10 * 16 / 100 = 1.6 rounds to 2. Quality 95 gives
    // 1.0, and 100 gives 0, which libjpeg raises to 1. Quality 1 is first lifted to 2, hence 10 *
    // 2500 / 100 = 250.
    const struct {
        int quality, quant2, sampling;
    } cases[] = {
        {0, 1, 2}, {195, 1, 1}, {200, 1, 1}, {1, 250, 2}, {92, 2, 2},
    };
    for (const auto& c : cases) {
        // All cases write the same name, so each save also has to replace the previous file
        // completely.
        const wxString path = temp.Path() + "q.jpg";
        ASSERT_TRUE(CImageCodec::SaveJpegFile(path.wc_str(), &image, c.quality, 300)) << c.quality;
        const JpegHeaderFacts facts = ReadJpegHeaderFacts(FileBytes(path));
        ASSERT_TRUE(facts.ok);
        EXPECT_EQ(facts.quant2, c.quant2) << c.quality;
        EXPECT_EQ(facts.lumaH, c.sampling) << c.quality;
        EXPECT_EQ(facts.xDensity, 300u);
        EXPECT_EQ(facts.width, 40u);
    }
    // A .png name is refused, and the refusal must leave no file behind.
    EXPECT_FALSE(CImageCodec::SaveJpegFile((temp.Path() + "q.png").wc_str(), &image, 90, 72));
    EXPECT_FALSE(std::filesystem::exists((temp.Path() + "q.png").ToStdString()));
}

TEST(ImageCodecTest, SaveJpegFileMemAndDecodeJpegMem)
{
    CQuorinImage8 image;
    FillRandom(image, 33, 17, 5);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // Quality 1 asks the encoder for 0, which libjpeg takes as its lowest (1):
    // the base quantiser 10 then exceeds 255 and is capped.
    ASSERT_TRUE(CImageCodec::SaveJpegFileMem(&data, &size, &image, 1));
    // The buffer now belongs to the caller and is released with delete[]. Taking it over at once
    // keeps it from leaking if a later ASSERT leaves the test.
    std::unique_ptr<uint8_t[]> owned(data);
    const JpegHeaderFacts facts = ReadJpegHeaderFacts(std::vector<uint8_t>(data, data + size));
    EXPECT_EQ(facts.quant2, 255);
    // This call takes no density, so the header carries 72.
    EXPECT_EQ(facts.xDensity, 72u);
    CQuorinImage8 decoded;
    ASSERT_TRUE(CImageCodec::DecodeJpegMem(data, size, &decoded));
    EXPECT_EQ(decoded.m_nWidth, 33u);
    EXPECT_EQ(decoded.m_nHeight, 17u);
    // A stream cut in half must be reported as a failure, not as a partly filled picture.
    EXPECT_FALSE(CImageCodec::DecodeJpegMem(data, size / 2, &decoded));
}

// Pictures wider than 20000 pixels are refused from the header.
TEST(ImageCodecTest, DecodeJpegMemSizeLimit)
{
    // The last accepted width and the first refused one. The height of 10 keeps the picture small,
    // so that only the width decides.
    for (unsigned width : {20000u, 20001u}) {
        CKitImage kit;
        ASSERT_TRUE(kit.Create(width, 10, 24));
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(kit.Encode(jpeg, KIT_FORMAT_JPG));
        CQuorinImage8 out;
        EXPECT_EQ(CImageCodec::DecodeJpegMem(jpeg.data(), uint32_t(jpeg.size()), &out), width == 20000) << width;
    }
}

// Files and memory buffers of any format, told by their first bytes.
TEST(ImageCodecTest, GdiJpgLoadReadsAnyFormat)
{
    TempFolder temp;
    CQuorinImage8 image;
    FillRandom(image, 21, 13, 7);
    for (const char* ext : {"png", "bmp", "tif", "gif", "pcx", "tga", "jpg"}) {
        const wxString path = temp.Path() + "a." + ext;
        ASSERT_TRUE(image.SaveToFile(path, false)) << ext;
        // A misleading name does not matter where the content tells.
        const wxString renamed = temp.Path() + "picture-" + ext + ".dat";
        std::filesystem::copy_file(path.ToStdString(), renamed.ToStdString());
        CQuorinImage8 out;
        EXPECT_TRUE(CImageCodec::GdiJpgLoad(path.wc_str(), nullptr, 0, &out)) << ext;
        EXPECT_EQ(out.m_nWidth, 21u) << ext;
        // TGA has no signature in its leading bytes. It loads above through its .tga name, but
        // must fail under .dat and from memory, where no name can help.
        const bool signed_ = std::string(ext) != "tga";
        EXPECT_EQ(CImageCodec::GdiJpgLoad(renamed.wc_str(), nullptr, 0, &out), signed_) << ext;
        const std::vector<uint8_t> bytes = FileBytes(path);
        // With a null path the picture comes from the buffer.
        EXPECT_EQ(CImageCodec::GdiJpgLoad(nullptr, bytes.data(), uint32_t(bytes.size()), &out), signed_) << ext;
    }
    CQuorinImage8 out;
    // These bytes match no known signature, and there is no name to fall back on.
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(CImageCodec::GdiJpgLoad(nullptr, junk, sizeof junk, &out));
    EXPECT_FALSE(CImageCodec::GdiJpgLoad((temp.Path() + "missing.png").wc_str(), nullptr, 0, &out));
}

TEST(ImageCodecTest, LoadPPMData)
{
    // 2 x 2: red, green / blue, white, rows top first.
    std::vector<uint8_t> data = {2, 0, 2, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    CQuorinImage8 image;
    // The data is two 16-bit little-endian sides followed by RGB triplets: 4 + 2 * 2 * 3 = 16
    // bytes, and the length must match exactly.
    ASSERT_TRUE(CImageCodec::LoadPPMData(data.data(), uint32_t(data.size()), &image));
    // CPixel8 is filled in the order b, g, r, a, so red is {0, 0, 255, 255} although the data
    // holds 255, 0, 0.
    const CPixel8 expected[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.GetBuffer()[i].b, expected[i].b) << i;
        EXPECT_EQ(image.GetBuffer()[i].g, expected[i].g) << i;
        EXPECT_EQ(image.GetBuffer()[i].r, expected[i].r) << i;
        EXPECT_EQ(image.GetBuffer()[i].a, 255) << i;
    }
    CKitImage kit;
    ASSERT_TRUE(CImageCodec::LoadPPMData(data.data(), uint32_t(data.size()), &kit));
    // The kit keeps rows bottom-up: its row 1 is the picture's top row.
    EXPECT_EQ(kit.GetPixelColor(0, 1).r, 255);
    // Row 0 is the picture's bottom row, which starts with blue.
    EXPECT_EQ(kit.GetPixelColor(0, 0).b, 255);
    // Any other length, a zero side or a length that would wrap is refused.
    const std::vector<uint8_t> longer = [&data] {
        std::vector<uint8_t> v = data;
        v.push_back(0);
        return v;
    }();
    // Both sides are 65535, which asks for 12884508675 bytes of pixels. That does not fit in 32
    // bits, so the size has to be computed wider before it is compared.
    const std::vector<uint8_t> huge = {255, 255, 255, 255, 1, 2, 3};
    const std::vector<uint8_t> empty = {0, 0, 5, 0};
    for (const auto* bad : {&longer, &huge, &empty}) {
        EXPECT_FALSE(CImageCodec::LoadPPMData(bad->data(), uint32_t(bad->size()), &image));
        EXPECT_FALSE(CImageCodec::LoadPPMData(bad->data(), uint32_t(bad->size()), &kit));
    }
    // Three bytes do not even hold the two sides.
    EXPECT_FALSE(CImageCodec::LoadPPMData(data.data(), 3, &image));
}

TEST(ImageCodecTest, ResampleAndCopy)
{
    CQuorinImage8 image;
    FillRandom(image, 10, 10, 9);
    CQuorinImage8 same, half, nearest;
    ASSERT_TRUE(CImageCodec::Resample(&image, &same, 10, 10, true));
    // An unchanged size must return the source bytes exactly, so smoothing may not alter them.
    EXPECT_EQ(std::memcmp(same.GetBuffer(), image.GetBuffer(), image.m_nbyteSize), 0);
    ASSERT_TRUE(CImageCodec::Resample(&image, &half, 5, 4, true));
    EXPECT_EQ(half.m_nWidth, 5u);
    EXPECT_EQ(half.m_nHeight, 4u);
    EXPECT_EQ(half.GetBuffer()[7].a, 255); // the result is opaque
    // Doubling by nearest pixel repeats every source pixel.
    ASSERT_TRUE(CImageCodec::Resample(&image, &nearest, 20, 20, false));
    // Each target coordinate is halved and rounded down: column 13 comes from 6 and row 7 from 3.
    EXPECT_EQ(nearest.GetRow(7)[13].r, image.GetRow(3)[6].r);
    EXPECT_FALSE(CImageCodec::Resample(&image, &nearest, 0, 20, false));
}

TEST(ImageCodecTest, HslOnBytesRoundTrip)
{
    CPixel8 pixels[] = {{0, 0, 255, 7}, {255, 255, 255, 9}, {40, 200, 90, 1}, {128, 128, 128, 0}};
    // The conversion works in place, so the starting values are copied first.
    const CPixel8 original[4] = {pixels[0], pixels[1], pixels[2], pixels[3]};
    CImageCodec::RGB2HSB8(pixels, 4);
    // Pure red: hue 0, full saturation, lightness half; grey: no saturation.
    EXPECT_EQ(pixels[0].r, 0);
    // Hue replaces r, saturation g and lightness b. For pure red the lightness is 255 / 2 = 127.5,
    // stored as 128.
    EXPECT_EQ(pixels[0].g, 255);
    EXPECT_EQ(pixels[0].b, 128);
    EXPECT_EQ(pixels[3].g, 0);
    EXPECT_EQ(pixels[3].b, 128);
    CImageCodec::HSB2RGB8(pixels, 4);
    for (int i = 0; i < 4; ++i) {
        // Rounding to bytes in both directions loses a little, hence the tolerance of 2. Alpha
        // takes no part and must return exactly.
        EXPECT_NEAR(pixels[i].r, original[i].r, 2) << i;
        EXPECT_NEAR(pixels[i].g, original[i].g, 2) << i;
        EXPECT_NEAR(pixels[i].b, original[i].b, 2) << i;
        EXPECT_EQ(pixels[i].a, original[i].a) << i;
    }
}

TEST(ImageCodecTest, CopyFile)
{
    TempFolder temp;
    std::string content(10000, '\0');
    // 31 is odd, so the low byte runs through all 256 values. A copy that stops at a zero byte or
    // translates line ends would differ.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 31);
    const wxString source = temp.Write("source.bin", content);
    // The target already exists with other content, so the copy has to overwrite it.
    const wxString target = temp.Write("target.bin", "old");
    ASSERT_TRUE(CImageCodec::CopyFile(source.wc_str(), target.wc_str()));
    const std::vector<uint8_t> copied = FileBytes(target);
    EXPECT_EQ(std::string(copied.begin(), copied.end()), content);
    EXPECT_FALSE(CImageCodec::CopyFile((temp.Path() + "none").wc_str(), target.wc_str()));
    EXPECT_FALSE(CImageCodec::CopyFile(source.wc_str(), (temp.Path() + "no/such/folder").wc_str()));
    // Nothing but the two files is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Dir()), {}), 2);
}

} // namespace
