/*
 * Checks what CKitImage can tell from encoded bytes: the format from the first bytes, and a JPEG's
 * size from its header. The pictures are encoded by the kit in memory, so no sample files are
 * needed. The kit's count of requested bytes, taken before and after, shows that reading a size
 * asks for no memory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KitImage.h"
#include "KitMemory.h"

namespace {

// Pictures written by the kit itself, told apart by their first bytes.
TEST(KitFormatTest, FormatOfData)
{
    CKitImage kit;
    ASSERT_TRUE(kit.Create(9, 7, 24));
    // 27 bytes are 9 pixels of 3 bytes; the largest value, 26 * 9 + 6 = 240, still fits a byte.
    for (unsigned y = 0; y < 7; ++y)
        for (unsigned x = 0; x < 27; ++x)
            kit.GetBits(y)[x] = uint8_t(x * 9 + y);
    const struct {
        int format;
        int told;
    } cases[] = {
        {KIT_FORMAT_JPG, KIT_FORMAT_JPG}, {KIT_FORMAT_PNG, KIT_FORMAT_PNG}, {KIT_FORMAT_GIF, KIT_FORMAT_GIF},
        {KIT_FORMAT_BMP, KIT_FORMAT_BMP}, {KIT_FORMAT_TIF, KIT_FORMAT_TIF}, {KIT_FORMAT_PCX, KIT_FORMAT_PCX},
        {KIT_FORMAT_TGA, KIT_FORMAT_UNKNOWN}, // no signature
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(kit.Encode(bytes, c.format)) << c.format;
        EXPECT_EQ(CKitImage::FormatOfData(bytes.data(), bytes.size()), c.told) << c.format;
        CKitImage back;
        // TGA is the format to fall back on: the other formats must be decoded by their signature
        // despite it, while TGA data depends on it.
        EXPECT_TRUE(back.DecodeAny(bytes.data(), bytes.size(), KIT_FORMAT_TGA)) << c.format;
        EXPECT_EQ(back.GetWidth(), 9u) << c.format;
    }
    const uint8_t shortJpeg[] = {0xFF, 0xD8};
    const uint8_t text[] = "plain text, no picture";
    EXPECT_EQ(CKitImage::FormatOfData(shortJpeg, sizeof shortJpeg), KIT_FORMAT_UNKNOWN);
    EXPECT_EQ(CKitImage::FormatOfData(text, sizeof text), KIT_FORMAT_UNKNOWN);
    EXPECT_EQ(CKitImage::FormatOfData(nullptr, 100), KIT_FORMAT_UNKNOWN);
}

// The size comes from the header alone: no pixel memory is asked for, even
// for a header that declares a picture far over the limit.
TEST(KitFormatTest, ReadJpegSizeFromTheHeader)
{
    CKitImage kit;
    ASSERT_TRUE(kit.Create(300, 20, 24));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(kit.Encode(jpeg, KIT_FORMAT_JPG));
    unsigned width = 0, height = 0;
    // Taken after Create and Encode, so their own requests do not count.
    const uint64_t before = KitRequestedBytes();
    ASSERT_TRUE(CKitImage::ReadJpegSize(jpeg.data(), jpeg.size(), &width, &height));
    EXPECT_EQ(width, 300u);
    EXPECT_EQ(height, 20u);
    // Looks for the baseline frame marker FF C0. Two length bytes and one precision byte follow
    // it, then height at i + 5 and width at i + 7, high byte first: 0xEA60 is 60000. Should no
    // marker be found, the width stays 300 and the check below fails.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xEA; // 60000 x 60000
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    ASSERT_TRUE(CKitImage::ReadJpegSize(jpeg.data(), jpeg.size(), &width, &height));
    EXPECT_EQ(width, 60000u);
    EXPECT_EQ(KitRequestedBytes(), before);
    EXPECT_FALSE(CKitImage::ReadJpegSize(jpeg.data(), 40, &width, &height)); // cut before the frame header
    const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_FALSE(CKitImage::ReadJpegSize(png, sizeof png, &width, &height));
}

} // namespace
