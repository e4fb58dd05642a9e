#include <gtest/gtest.h>

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExifFixture.h"
#include "ImageCodec.h"
#include "KitImage.h"
#include "KitMemory.h"
#include "QuorinImage8.h"
#include "TempFolder.h"
#include "TiffFixture.h"

namespace {

// A smooth picture: JPEG keeps it closely, so decodes can be compared.
void FillGradient(CQuorinImage8& image, unsigned w, unsigned h)
{
    ASSERT_TRUE(image.Create(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            image.GetRow(y)[x] = {uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y) * 255 / (w + h)), 255};
}

wxString WritePicture(const TempFolder& temp, const std::string& name, unsigned w, unsigned h)
{
    CQuorinImage8 image;
    FillGradient(image, w, h);
    const wxString path = temp.Path() + name;
    EXPECT_TRUE(image.SaveToFile(path, false)) << name;
    return path;
}

void WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path.fn_str(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          std::streamsize(bytes.size()));
}

// An EXIF block whose IFD 1 carries the given thumbnail bytes.
std::vector<uint8_t> ExifWithThumbnail(const std::vector<uint8_t>& thumbnail)
{
    return ExifBuilder().Ascii(EXIF_IFD_0, EXIF_TAG_MAKE, "Quorin").Thumbnail(thumbnail).Block();
}

// A BMP of w x h mid grey with `black` black rows at the top and bottom.
std::vector<uint8_t> BorderedBmp(unsigned w, unsigned h, unsigned black)
{
    CQuorinImage8 image;
    EXPECT_TRUE(image.Create(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const uint8_t v = (y < black || y >= h - black) ? 0 : 140;
            image.GetRow(y)[x] = {v, v, v, 255};
        }
    CKitImage kit;
    std::vector<uint8_t> bmp;
    EXPECT_TRUE(image.BmpToImg(&kit, false));
    EXPECT_TRUE(kit.Encode(bmp, KIT_FORMAT_BMP));
    return bmp;
}

TEST(ImageCodecThumbTest, BmpToThumbFitsTheLongerSide)
{
    const struct {
        unsigned w, h, box, tw, th;
    } cases[] = {
        {4000, 3000, 200, 200, 150}, {1000, 3000, 200, 66, 200}, {160, 120, 200, 200, 150},
        {1, 1, 64, 64, 64},          {3000, 2, 200, 200, 1},
    };
    for (const auto& c : cases) {
        CQuorinImage8 source, out;
        ASSERT_TRUE(source.Create(c.w, c.h));
        std::fill(source.GetBuffer(), source.GetBuffer() + source.m_nTotalPixel, CPixel8{10, 20, 30, 255});
        ASSERT_TRUE(CImageCodec::BmpToThumb(&source, &out, c.box)) << c.w << "x" << c.h;
        EXPECT_EQ(out.m_nWidth, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(out.m_nHeight, c.th) << c.w << "x" << c.h;
        EXPECT_EQ(out.GetBuffer()[0].r, 30);
    }
}

TEST(ImageCodecThumbTest, RemoveBlackEdge)
{
    const struct {
        unsigned w, h;
        unsigned top, bottom, left, right; // black lines on each side
        unsigned cw, ch;                   // size afterwards
    } cases[] = {
        {40, 40, 3, 2, 4, 0, 36, 35}, // each side on its own
        {40, 40, 0, 0, 0, 0, 40, 40}, // nothing to trim
        {40, 40, 40, 0, 0, 0, 20, 20}, // all black: at most a quarter from each side
        {160, 120, 8, 8, 0, 0, 160, 104},
        {3, 3, 1, 1, 1, 1, 3, 3},     // too small to probe
    };
    for (const auto& c : cases) {
        CQuorinImage8 image;
        ASSERT_TRUE(image.Create(c.w, c.h));
        for (unsigned y = 0; y < c.h; ++y)
            for (unsigned x = 0; x < c.w; ++x) {
                const bool black = y < c.top || y >= c.h - c.bottom || x < c.left || x >= c.w - c.right;
                image.GetRow(y)[x] = black ? CPixel8{0, 0, 0, 255} : CPixel8{90, 90, 90, 255};
            }
        CImageCodec::RemoveBlackEdge(&image);
        EXPECT_EQ(image.m_nWidth, c.cw) << c.w << "x" << c.h << " top " << c.top;
        EXPECT_EQ(image.m_nHeight, c.ch) << c.w << "x" << c.h << " top " << c.top;
    }
}

// Every supported kind gives a thumbnail: pictures smaller than the box keep
// their size in the general branch; TGA and the fast JPEG path always fit it.
TEST(ImageCodecThumbTest, ThumbnailOfEveryKind)
{
    TempFolder temp;
    const struct {
        const char* name;
        unsigned w, h;
        bool fast;
        unsigned tw, th;
        bool reportsSize;
    } cases[] = {
        {"a.png", 100, 50, false, 100, 50, true},  {"b.png", 400, 100, false, 200, 50, true},
        {"c.bmp", 400, 300, false, 200, 150, true}, {"d.gif", 300, 400, false, 150, 200, true},
        {"e.tif", 400, 300, false, 200, 150, true}, {"f.pcx", 400, 300, false, 200, 150, true},
        {"g.tga", 400, 300, false, 200, 150, true}, {"h.tga", 100, 50, false, 200, 100, true},
        {"i.jpg", 400, 300, false, 200, 150, true}, {"j.jpg", 300, 200, true, 200, 133, false},
        {"k.JPEG", 120, 90, false, 120, 90, true},
    };
    for (const auto& c : cases) {
        const wxString path = WritePicture(temp, c.name, c.w, c.h);
        CQuorinImage8 out;
        bool fromExif = true;
        uint16_t height = 0, width = 0;
        ASSERT_TRUE(CImageCodec::LoadThumb(path.wc_str(), 200, &out, c.fast, &fromExif, &height, &width)) << c.name;
        EXPECT_EQ(out.m_nWidth, c.tw) << c.name;
        EXPECT_EQ(out.m_nHeight, c.th) << c.name;
        EXPECT_FALSE(fromExif) << c.name;
        if (c.reportsSize) {
            EXPECT_EQ(width, c.w) << c.name;
            EXPECT_EQ(height, c.h) << c.name;
        }
        // A corner of the gradient survives the scaling roughly.
        EXPECT_NEAR(out.GetBuffer()[0].b, 0, 16) << c.name;
    }
    CQuorinImage8 out;
    const wxString junk = temp.Write("junk.png", "not a picture at all");
    EXPECT_FALSE(CImageCodec::LoadThumb(junk.wc_str(), 200, &out, false, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CImageCodec::LoadThumb((temp.Path() + "none.jpg").wc_str(), 200, &out, true, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CImageCodec::LoadThumb(L"", 200, &out, false, nullptr, nullptr, nullptr));
}

// Large JPEGs take the 1/8 decode: one pixel per 8 x 8 block holding the
// block's mean. The reference here averages the blocks of the full decode.
TEST(ImageCodecThumbTest, LargeJpegThumbnailFromBlockMeans)
{
    TempFolder temp;
    const unsigned w = 1700, h = 1203;
    const wxString path = WritePicture(temp, "large.jpg", w, h);
    CQuorinImage8 thumb;
    uint16_t height = 0, width = 0;
    ASSERT_TRUE(CImageCodec::JpgLoadThumb(path.wc_str(), 200, &thumb, &height, &width));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);

    CQuorinImage8 full;
    ASSERT_TRUE(full.LoadFile(path));
    CQuorinImage8 means;
    ASSERT_TRUE(means.Create(w / 8, h / 8));
    for (unsigned by = 0; by < h / 8; ++by)
        for (unsigned bx = 0; bx < w / 8; ++bx) {
            unsigned sum[3] = {};
            for (unsigned y = 0; y < 8; ++y)
                for (unsigned x = 0; x < 8; ++x) {
                    const CPixel8 p = full.GetRow(by * 8 + y)[bx * 8 + x];
                    sum[0] += p.b;
                    sum[1] += p.g;
                    sum[2] += p.r;
                }
            means.GetRow(by)[bx] = {uint8_t((sum[0] + 32) / 64), uint8_t((sum[1] + 32) / 64),
                                    uint8_t((sum[2] + 32) / 64), 255};
        }
    CQuorinImage8 reference;
    ASSERT_TRUE(CImageCodec::BmpToThumb(&means, &reference, 200));
    ASSERT_EQ(thumb.m_nWidth, reference.m_nWidth);
    ASSERT_EQ(thumb.m_nHeight, reference.m_nHeight);
    int worst = 0;
    for (uint32_t i = 0; i < thumb.m_nTotalPixel; ++i) {
        const CPixel8 a = thumb.GetBuffer()[i], b = reference.GetBuffer()[i];
        worst = std::max({worst, std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r)});
    }
    EXPECT_LE(worst, 3);

    // The same picture in memory (a raw file's JPEG preview) always takes
    // the 1/8 path, and the big sizes of the edge cases fit the box.
    std::ifstream in(path.fn_str(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CQuorinImage8 fromMemory;
    ASSERT_TRUE(CImageCodec::JpgLoadThumbMem(bytes.data(), uint32_t(bytes.size()), 200, &fromMemory));
    EXPECT_EQ(std::memcmp(fromMemory.GetBuffer(), thumb.GetBuffer(), thumb.m_nbyteSize), 0);
    for (const auto& size : {std::make_pair(4000u, 3000u), std::make_pair(1000u, 3000u)}) {
        const wxString big = WritePicture(temp, "big.jpg", size.first, size.second);
        CQuorinImage8 out;
        ASSERT_TRUE(CImageCodec::LoadThumb(big.wc_str(), 200, &out, true, nullptr, nullptr, nullptr));
        EXPECT_EQ(out.m_nWidth, size.first > size.second ? 200u : 66u);
        EXPECT_EQ(out.m_nHeight, size.first > size.second ? 150u : 200u);
    }
}

// A header that declares a huge picture is refused before any pixel memory.
TEST(ImageCodecThumbTest, HugeJpegHeaderRefusedBeforeAllocating)
{
    TempFolder temp;
    std::vector<uint8_t> jpeg = JpegWithExif({}, 16, 16);
    const uint8_t marker[] = {0xFF, 0xC0};
    const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(sof, jpeg.end());
    const size_t at = size_t(sof - jpeg.begin()) + 5; // height, then width, big-endian
    for (size_t i = 0; i < 4; ++i)
        jpeg[at + i] = i % 2 ? 0x30 : 0x75; // 30000
    const wxString path = temp.Path() + "bomb.jpg";
    WriteBytes(path, jpeg);
    const uint64_t before = KitRequestedBytes();
    CQuorinImage8 out;
    uint16_t height = 0, width = 0;
    EXPECT_FALSE(CImageCodec::JpgLoadThumb(path.wc_str(), 200, &out, &height, &width));
    EXPECT_EQ(width, 30000);
    EXPECT_FALSE(CImageCodec::LoadThumb(path.wc_str(), 200, &out, false, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CImageCodec::JpgLoadThumbMem(jpeg.data(), uint32_t(jpeg.size()), 200, &out));
    EXPECT_LT(KitRequestedBytes() - before, 1u << 20);
}

// Without an EXIF thumbnail a large JPEG is decoded at the smallest scale
// that covers the box, never at full size, and its full size is reported.
TEST(ImageCodecThumbTest, GeneralJpegPathDecodesScaledDown)
{
    TempFolder temp;
    const wxString path = WritePicture(temp, "plain.jpg", 4000, 3000);
    const uint64_t before = KitRequestedBytes();
    CQuorinImage8 out;
    bool fromExif = true;
    uint16_t height = 0, width = 0;
    ASSERT_TRUE(CImageCodec::LoadThumb(path.wc_str(), 200, &out, false, &fromExif, &height, &width));
    EXPECT_FALSE(fromExif);
    EXPECT_EQ(width, 4000);
    EXPECT_EQ(height, 3000);
    EXPECT_EQ(out.m_nWidth, 200u);
    EXPECT_EQ(out.m_nHeight, 150u);
    // The 1/8 decode is 500 x 375 pixels of three bytes; a full one 36 MB.
    EXPECT_LT(KitRequestedBytes() - before, 1u << 20);
    CQuorinImage8 full, reference;
    ASSERT_TRUE(full.LoadFile(path));
    ASSERT_TRUE(CImageCodec::BmpToThumb(&full, &reference, 200));
    int worst = 0;
    for (uint32_t i = 0; i < out.m_nTotalPixel; ++i)
        worst = std::max(worst, std::abs(out.GetBuffer()[i].g - reference.GetBuffer()[i].g));
    EXPECT_LE(worst, 4); // the same gradient, whichever way it was scaled
}

TEST(ImageCodecThumbTest, ExifThumbnail)
{
    TempFolder temp;
    const struct {
        unsigned black;
        unsigned tw, th;
    } cases[] = {
        {0, 200, 150}, // 160 x 120, only fitted to the box
        {8, 200, 130}, // 160 x 104 after the black rows are gone
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> block = ExifWithThumbnail(BorderedBmp(160, 120, c.black));
        const wxString path = temp.Path() + "exif.jpg";
        WriteBytes(path, JpegWithExif(block, 640, 480));
        CQuorinImage8 out;
        bool fromExif = false;
        uint16_t height = 0, width = 0;
        ASSERT_TRUE(CImageCodec::LoadThumb(path.wc_str(), 200, &out, false, &fromExif, &height, &width));
        EXPECT_TRUE(fromExif);
        EXPECT_EQ(out.m_nWidth, c.tw) << c.black;
        EXPECT_EQ(out.m_nHeight, c.th) << c.black;
        EXPECT_EQ(out.GetRow(0)[100].g, 140) << c.black;
        // The fast path reads the picture itself, not the EXIF thumbnail.
        ASSERT_TRUE(CImageCodec::LoadThumb(path.wc_str(), 200, &out, true, &fromExif, nullptr, nullptr));
        EXPECT_FALSE(fromExif);
        EXPECT_EQ(out.m_nHeight, 150u);
    }
}

TEST(ImageCodecThumbTest, RawFileThumbnailAndPreview)
{
    TempFolder temp;
    TiffFixture fixture;
    fixture.dng = true;
    const wxString path = temp.Path() + "photo.dng";
    ASSERT_TRUE(WriteTiffFixture(path, fixture));
    CQuorinImage8 out;
    ASSERT_TRUE(CImageCodec::LoadThumb(path.wc_str(), 200, &out, false, nullptr, nullptr, nullptr));
    EXPECT_EQ(out.m_nWidth, 200u);
    EXPECT_EQ(out.m_nHeight, 150u);
    // A bitmap preview is loaded but reported as no preview.
    CQuorinImage8 preview;
    EXPECT_FALSE(CImageCodec::LoadImagePreview(path.wc_str(), &preview));
    EXPECT_EQ(preview.m_nWidth, fixture.previewWidth);
    EXPECT_EQ(preview.m_nHeight, fixture.previewHeight);
    // Classed raw but not opened by the developer: no thumbnail.
    const wxString other = temp.Write("photo.rw1", "raw bytes");
    EXPECT_FALSE(CImageCodec::LoadThumb(other.wc_str(), 200, &out, false, nullptr, nullptr, nullptr));
}

TEST(ImageCodecThumbTest, PreviewOfPictures)
{
    TempFolder temp;
    for (const char* name : {"p.jpg", "p.png", "p.tif"}) {
        const wxString path = WritePicture(temp, name, 64, 40);
        CQuorinImage8 out;
        ASSERT_TRUE(CImageCodec::LoadImagePreview(path.wc_str(), &out)) << name;
        EXPECT_EQ(out.m_nWidth, 64u);
        EXPECT_EQ(out.m_nHeight, 40u);
    }
    CQuorinImage8 out;
    EXPECT_FALSE(CImageCodec::LoadImagePreview((temp.Path() + "none.png").wc_str(), &out));
}

} // namespace
