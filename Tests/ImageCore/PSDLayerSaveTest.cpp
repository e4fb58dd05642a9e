/*
 * These tests save small generated 16-bit pictures as one-layer PSD files and check them in two
 * ways: by reading fields straight out of the file bytes, and by having ImageMagick decode the
 * file. The byte helpers do no bounds checks, so the layout test asserts the exact file size
 * before it reads an offset. Later tests cover saves that must be refused and the layer block
 * built in memory from an 8-bit picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ColorSpace.h"
#include "PSDLayerSave.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "RunProgram.h"
#include "TempFolder.h"

namespace {

std::vector<uint8_t> FileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PSD numbers are big-endian. Each byte is widened before its shift, because a byte of 128 or more
// shifted left by 24 would not fit a signed int. The bytes 00 00 00 0C give 12.
uint32_t BE32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

uint16_t BE16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// Colours and alpha that vary over the picture, fully transparent and
// fully opaque pixels among them.
void FillPicture(CQuorinImage16& image, unsigned w, unsigned h)
{
    // A failed assertion here leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(image.Create(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // The first column is forced to 0 and the last to 65535, since the ramp alone stops
            // short of opaque: with w = 37, column 36 would get 36 * 65535 / 37 = 63763.
            const uint16_t a = x == 0 ? 0 : x == w - 1 ? 65535 : uint16_t((x * 65535) / w);
            image.GetRow(y)[x] = {uint16_t(y * 60000 / h), uint16_t(x * 50000 / w), 30000, a};
        }
}

TEST(PSDLayerSaveTest, LayoutOfSmallPictures)
{
    // A channel takes a 2-byte compression field plus n bytes, padded to an even length: 2 + 9 + 1
    // = 12 for 3 x 3, and 2 + 4 = 6 for 2 x 2. The merged planes at the end carry no padding, so 3
    // x 3 totals 26 + 12 + 48 + 128 + 2 + 36 = 252.
    TempFolder temp;
    const struct {
        unsigned w, h;
        uint32_t cl, size;
    } cases[] = {
        {3, 3, 12, 252},             // n = 9 is odd: a pad byte per channel
        {2, 2, 6, 26 + 12 + 4 * 6 + 128 + 2 + 16},
    };
    for (const auto& c : cases) {
        CQuorinImage16 image;
        ASSERT_TRUE(image.Create(c.w, c.h));
        for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
            image.GetBuffer()[i] = {0, 0, 65535, 65535}; // opaque red
        const wxString path = temp.Path() + "small.psd";
        CPSDLayerSave saver;
        ASSERT_TRUE(saver.Save(path.wc_str(), &image));
        const std::vector<uint8_t> b = FileBytes(path);
        ASSERT_EQ(b.size(), c.size) << c.w;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "8BPS");
        EXPECT_EQ(BE16(b, 4), 1);
        EXPECT_EQ(BE16(b, 12), 4);
        EXPECT_EQ(BE32(b, 14), c.h);
        EXPECT_EQ(BE32(b, 18), c.w);
        EXPECT_EQ(BE16(b, 22), 8);
        EXPECT_EQ(BE16(b, 24), 3);
        // This length covers the 4-byte length field at 38, the 4 * cl + 120 bytes that field
        // counts, and 4 bytes after them.
        EXPECT_EQ(BE32(b, 34), 4 * c.cl + 128);
        EXPECT_EQ(BE32(b, 38), 4 * c.cl + 120);
        // As a signed number this layer count is -1: one layer, with the minus sign saying that
        // the merged picture's first extra channel is its transparency.
        EXPECT_EQ(BE16(b, 42), 0xFFFF);
        const size_t record = 44;
        EXPECT_EQ(BE32(b, record + 8), c.h);
        EXPECT_EQ(BE32(b, record + 12), c.w);
        EXPECT_EQ(BE16(b, record + 18), 0xFFFF); // the transparency channel first
        EXPECT_EQ(BE32(b, record + 20), c.cl);
        EXPECT_EQ(std::string(b.begin() + record + 42, b.begin() + record + 50), "8BIMnorm");
        EXPECT_EQ(b[record + 52], 0x20);
        EXPECT_EQ(b[record + 106], 5);
        EXPECT_EQ(std::string(b.begin() + record + 107, b.begin() + record + 112), "Layer");
        // Four channel entries of 6 bytes start at record + 18, which puts the blend mode at
        // record + 42. Pixel data begins at record + 118, and each channel's first sample lies 2
        // bytes in, after its compression field.
        const size_t channels = record + 118;
        const uint32_t n = c.w * c.h;
        // Transparency, then red, of the opaque red picture; the merged
        // planes at the end: red, green, blue, alpha.
        EXPECT_EQ(BE16(b, channels), 0);
        EXPECT_EQ(b[channels + 2], 255);
        EXPECT_EQ(b[channels + c.cl + 2], 255);
        EXPECT_EQ(b[channels + 2 * c.cl + 2], 0);
        EXPECT_EQ(b[b.size() - 1], 255);      // merged alpha
        EXPECT_EQ(b[b.size() - 4 * n], 255); // merged red
        EXPECT_EQ(b[b.size() - 2 * n], 0);   // merged blue
    }
}

// ImageMagick reads the layer with the same pixels and transparency. The
// merged picture has its colours matted with white, which ImageMagick takes
// out again: exact where opaque, within the rounding of 8-bit alpha elsewhere.
TEST(PSDLayerSaveTest, ImageMagickReadsTheSamePixels)
{
    TempFolder temp;
    CQuorinImage16 image;
    FillPicture(image, 37, 21);
    CQuorinImage8 expected;
    // The expected pixels come from a separate conversion, so the exact comparison holds only
    // while the saver converts to the same sRGB values and the dither is repeatable.
    ASSERT_TRUE(image.To8BitWithDither(&expected, COLORSPACE_SRGB));
    const wxString path = temp.Path() + "layer.psd";
    CPSDLayerSave saver;
    ASSERT_TRUE(saver.Save(path.wc_str(), &image));
    // Frame 1 is the layer and frame 0 the merged picture.
    for (const char* frame : {"[1]", "[0]"}) {
        const bool layer = frame[1] == '1';
        std::string error;
        const std::string rgba = RunProgram({"convert", path.ToStdString() + frame, "-depth", "8", "rgba:-"}, &error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_EQ(rgba.size(), size_t(expected.m_nTotalPixel) * 4) << frame;
        int mismatches = 0;
        for (uint32_t i = 0; i < expected.m_nTotalPixel; ++i) {
            const CPixel8 p = expected.GetBuffer()[i];
            const auto* q = reinterpret_cast<const uint8_t*>(rgba.data()) + 4 * i;
            // Undoing the white matte divides by alpha, so the rounding error grows as alpha
            // falls: alpha 200 allows 1, alpha 64 allows 3 and alpha 1 allows 129. The max avoids
            // a division by zero at alpha 0, where the colours are then ignored. Alpha itself must
            // match exactly.
            const int tolerance = layer || p.a == 255 ? 0 : 1 + 128 / std::max(1, int(p.a));
            const bool colourOk = p.a == 0 || (std::abs(q[0] - p.r) <= tolerance &&
                                               std::abs(q[1] - p.g) <= tolerance && std::abs(q[2] - p.b) <= tolerance);
            mismatches += q[3] != p.a || !colourOk;
        }
        EXPECT_EQ(mismatches, 0) << frame;
    }
}

TEST(PSDLayerSaveTest, RefusesWhatItCannotWrite)
{
    TempFolder temp;
    CQuorinImage16 image;
    FillPicture(image, 4, 4);
    CPSDLayerSave saver;
    EXPECT_FALSE(saver.Save((temp.Path() + "no/folder/x.psd").wc_str(), &image));
    CQuorinImage16 empty;
    EXPECT_FALSE(saver.Save((temp.Path() + "empty.psd").wc_str(), &empty));
    CQuorinImage16 wide;
    // PSD allows at most 30000 pixels a side, so this is one too wide.
    ASSERT_TRUE(wide.Create(30001, 1));
    EXPECT_FALSE(saver.Save((temp.Path() + "wide.psd").wc_str(), &wide));
    // A refused save must not leave even an empty or partial file.
    EXPECT_TRUE(std::filesystem::is_empty(temp.Dir()));

    CQuorinImage8 small;
    ASSERT_TRUE(small.Create(3, 3));
    uint32_t size = 0;
    // The caller owns the returned array. Its size is 4 more than the length checked at offset 38
    // in the layout test: 48 + 124 = 172 for 3 x 3.
    const std::unique_ptr<uint8_t[]> data(saver.CreateLayerData(&small, size));
    ASSERT_TRUE(data);
    EXPECT_EQ(size, 4u * 12 + 124);
}

} // namespace
