/*
 * Exercises an 8-bit picture's trips through image files, a raw dump and the kit's own image
 * object. Each fixture test works in its own temporary folder. Fill builds a small pattern whose
 * channels and alpha differ, and PngDeclaring forges a PNG header. Most tests write one way, read
 * back and compare pixels, then try inputs that must be refused. Picture rows run from the top and
 * kit rows from the bottom, so comparisons between the two flip y.
 */
#include <gtest/gtest.h>

#include <wx/string.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "KitImage.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

class QuorinImage8FileTest : public ::testing::Test {
protected:
    wxString Path(const char* name) const { return wxString((m_dir / name).c_str()); }
    std::vector<uint8_t> Read(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Write(const char* name, const std::vector<uint8_t>& bytes) const
    {
        if (!AtomicWriteFile((m_dir / name).c_str(), bytes.data(), bytes.size()))
            return false;
        return true;
    }

    TempFolder m_temp;
    // Bound from m_temp, so it must stay declared after it: members are initialised in declaration
    // order.
    const fs::path& m_dir = m_temp.Dir();
};

bool Fill(CQuorinImage8& img, unsigned w, unsigned h)
{
    if (!img.Create(w, h))
        return false;
    // Channels are blue, green, red, alpha. For 5 x 3 the values stay below 256, so none wrap.
    // Alpha is 0 on the diagonal and 200 elsewhere, so a lost alpha channel shows at once.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img.GetRow(y)[x] = {uint8_t(x * 40), uint8_t(y * 50), uint8_t(x * y + 7), uint8_t(x == y ? 0 : 200)};
    return true;
}

// A PNG our kit wrote for a 1 x 1 picture, then made to declare another size.
std::vector<uint8_t> PngDeclaring(uint32_t width, uint32_t height)
{
    CKitImage kit;
    EXPECT_TRUE(kit.Create(1, 1, 24));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kit.Encode(bytes, KIT_FORMAT_PNG));
    // The PNG header stores width at offset 16 and height at offset 20, high byte first. A width
    // of 20001 becomes 00 00 4E 21.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The header's checksum covers the 4 type bytes and 13 data bytes, 17 from offset 12, and is
    // stored at 29. Without a new one a reader could reject the file for its checksum, and the
    // size limit would go untested.
    const uint32_t crc = uint32_t(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

} // namespace

TEST(QuorinImage8File, GetFileTypeTable)
{
    // Case does not matter and only the text after the last dot counts, so a.jpg.txt has no known
    // type. Null, empty and unknown names all give -1.
    const struct {
        const wchar_t* path;
        int type;
    } cases[] = {
        {L"a.bmp", 0},        {L"a.GIF", 1},      {L"/x/photo.JPEG", 2}, {L"b.jpg", 2},      {L"c.Png", 3},
        {L"d.Tif", 5},        {L"d.tiff", 5},     {L"e.tga", 6},         {L"f.pcx", 7},      {L"g.ico", -1},
        {L"noextension", -1}, {L"a.jpg.txt", -1}, {L"dir.jpg\\name", -1}, {L"", -1},         {nullptr, -1},
        {L"trailing.", -1},
        // A dot in a folder name is found, but the text after it is no extension.
        {L"dir.jpg/photo", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQuorinImage8::GetFileType(c.path), c.type) << (c.path ? c.path : L"(null)");
    // Long paths keep their extension.
    const std::wstring deep = L"/" + std::wstring(700, L'd') + L"/photo.jpg";
    EXPECT_EQ(CQuorinImage8::GetFileType(deep.c_str()), 2);
}

TEST_F(QuorinImage8FileTest, SaveAndLoadThroughEachFormat)
{
    CQuorinImage8 src;
    ASSERT_TRUE(Fill(src, 5, 3));
    // The alpha flag tells whether alpha is saved and expected back, exact whether colours must
    // return unchanged.
    const struct {
        const char* name;
        bool alpha;
        bool exact;
    } cases[] = {{"a.png", true, true}, {"a.bmp", true, true},  {"a.tif", true, true},  {"a.tga", true, true},
                 {"a.pcx", false, true}, {"a.jpg", false, false}, {"a.gif", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No format is passed: the extension of the name alone selects it.
        ASSERT_TRUE(src.SaveToFile(Path(c.name), c.alpha));
        CQuorinImage8 back;
        ASSERT_TRUE(back.LoadFile(Path(c.name)));
        ASSERT_EQ(back.m_nWidth, 5u);
        ASSERT_EQ(back.m_nHeight, 3u);
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned x = 0; x < 5; ++x) {
                const CPixel8 p = src.GetRow(y)[x], q = back.GetRow(y)[x];
                // Formats that do not keep colours exactly may differ by up to 40 in each channel.
                const int tolerance = c.exact ? 0 : 40;
                EXPECT_NEAR(p.b, q.b, tolerance);
                EXPECT_NEAR(p.g, q.g, tolerance);
                EXPECT_NEAR(p.r, q.r, tolerance);
                // Without saved alpha the loaded picture is opaque, even on the diagonal where the
                // source holds 0.
                EXPECT_EQ(q.a, c.alpha ? p.a : 255);
            }
    }
    // A name without a writable format is refused, and the refusal leaves no file behind.
    EXPECT_FALSE(src.SaveToFile(Path("a.ico"), false));
    EXPECT_FALSE(src.SaveToFile(Path("a.xyz"), false));
    EXPECT_FALSE(fs::exists(m_dir / "a.xyz"));
    CQuorinImage8 empty;
    EXPECT_FALSE(empty.SaveToFile(Path("e.png"), false));
    EXPECT_FALSE(empty.LoadFile(Path("missing.png")));
}

TEST_F(QuorinImage8FileTest, OversizedPictureLeavesTheSizeMarker)
{
    // One more than the largest allowed side, while the height is harmless, so the width alone
    // causes the refusal.
    ASSERT_TRUE(Write("wide.png", PngDeclaring(20001, 10)));
    CQuorinImage8 img;
    // The picture starts with pixels, so the null buffer below proves that the failed load
    // released them.
    ASSERT_TRUE(Fill(img, 2, 2));
    EXPECT_FALSE(img.LoadFile(Path("wide.png")));
    // Both sides become 65536 whatever the file declared, here 20001 x 10. The size is no sign of
    // pixels in this state; only the buffer tells.
    EXPECT_EQ(img.m_nWidth, 65536u);
    EXPECT_EQ(img.m_nHeight, 65536u);
    EXPECT_EQ(img.GetBuffer(), nullptr);

    // The largest side that is allowed loads.
    CQuorinImage8 line;
    ASSERT_TRUE(line.Create(20000, 1));
    ASSERT_TRUE(line.SaveToFile(Path("line.png"), false));
    // Loading into the same object shows that the marker does not hinder a later load.
    EXPECT_TRUE(img.LoadFile(Path("line.png")));
    EXPECT_EQ(img.m_nWidth, 20000u);
}

TEST_F(QuorinImage8FileTest, PaletteTransparentIndexBecomesAlpha)
{
    CKitImage kit;
    ASSERT_TRUE(kit.Create(3, 2, 8));
    // The fourth byte of each entry is 0, yet only index 1 may end up transparent: alpha comes
    // from the transparent index and not from the palette.
    const KitColor colors[3] = {{1, 2, 3, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    kit.SetPalette(colors, 3);
    kit.SetTransIndex(1);
    const uint8_t rows[2][3] = {{0, 1, 2}, {2, 2, 1}}; // bottom row first
    for (unsigned y = 0; y < 2; ++y)
        std::memcpy(kit.GetBits(y), rows[y], 3);
    CQuorinImage8 img;
    ASSERT_TRUE(img.ImgToBmp(&kit));
    // The kit's second row, indices 2, 2, 1, is the picture's top row. Index 1 keeps its colour
    // and only its alpha drops to 0.
    const CPixel8 top[3] = {{70, 80, 90, 255}, {70, 80, 90, 255}, {40, 50, 60, 0}};
    for (unsigned x = 0; x < 3; ++x) {
        EXPECT_EQ(img.GetRow(0)[x].r, top[x].r);
        EXPECT_EQ(img.GetRow(0)[x].a, top[x].a);
    }
    EXPECT_EQ(img.GetRow(1)[0].b, 1);
    EXPECT_EQ(img.GetRow(1)[1].a, 0);

    CKitImage out;
    // Set beforehand to show that the conversion overwrites the target's resolution with 72.
    out.SetXDPI(300);
    ASSERT_TRUE(img.BmpToImg(&out, false));
    EXPECT_EQ(out.GetBpp(), 24u);
    EXPECT_EQ(out.GetXDPI(), 72);
    EXPECT_FALSE(out.AlphaIsValid());
    EXPECT_EQ(out.GetBits(1)[2], 90); // kit row 1 is the top row
}

TEST_F(QuorinImage8FileTest, RawDumpLayoutAndRefusals)
{
    CQuorinImage8 img;
    ASSERT_TRUE(img.Create(2, 1));
    img.GetRow(0)[0] = {1, 2, 3, 77};
    img.GetRow(0)[1] = {4, 5, 6, 77};
    ASSERT_TRUE(img.SaveAsData(Path("two.raw").wc_str()));
    // Width and height come first as 32-bit values, low byte first, then blue, green, red for each
    // pixel. That is 8 + 2 * 3 = 14 bytes, and the alpha of 77 is not stored.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(Read("two.raw"), expected);

    CQuorinImage8 back;
    ASSERT_TRUE(back.LoadFromData(Path("two.raw").wc_str()));
    EXPECT_EQ(back.m_nWidth, 2u);
    EXPECT_EQ(back.GetRow(0)[1].r, 6);
    // The dump holds no alpha, so loading fills in 255 instead of the 77 that was saved.
    EXPECT_EQ(back.GetRow(0)[1].a, 255);

    // Besides the sizes noted below, these are a height of zero, pixel data one byte short of the
    // 6 needed, and a header cut after 3 of its 8 bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"zero.raw", {2, 0, 0, 0, 0, 0, 0, 0}},
        {"wide.raw", {0, 0, 1, 0, 1, 0, 0, 0, 1, 2, 3}},                      // 65536 wide
        {"huge.raw", {0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0, 1, 2, 3}},          // 65535 x 65535, short
        {"short.raw", {2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5}},
        {"header.raw", {2, 0, 0}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Write(c.name, c.bytes));
        CQuorinImage8 out;
        EXPECT_FALSE(out.LoadFromData(Path(c.name).wc_str()));
        EXPECT_EQ(out.GetBuffer(), nullptr);
    }
    EXPECT_FALSE(back.LoadFromData(Path("missing.raw").wc_str()));
    CQuorinImage8 empty;
    EXPECT_FALSE(empty.SaveAsData(Path("empty.raw").wc_str()));
    EXPECT_FALSE(fs::exists(m_dir / "empty.raw"));
}

TEST(QuorinImage8File, KitExchangeMatchesPixelByPixelAtEveryWidth)
{
    // Rows take 3, 6 and 21 bytes, none a multiple of four, so wrong handling of padding at the
    // row ends would shift pixels.
    for (unsigned width : {1u, 2u, 7u}) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " alpha " << alpha);
            CKitImage kit;
            ASSERT_TRUE(kit.Create(width, 3, 24));
            if (alpha) {
                ASSERT_TRUE(kit.AlphaCreate());
            }
            for (unsigned y = 0; y < 3; ++y)
                for (unsigned x = 0; x < width; ++x) {
                    uint8_t* px = kit.GetBits(y) + 3 * x;
                    // Each channel has its own formula so that swapped channels or axes show: x =
                    // 1, y = 1 gives 10, 19, 248.
                    px[0] = uint8_t(x * 9 + y);
                    px[1] = uint8_t(x * 17 + 2 * y);
                    px[2] = uint8_t(250 - x - y);
                    if (alpha)
                        kit.AlphaGetPointer(y)[x] = uint8_t(x * 30 + y);
                }
            CQuorinImage8 img;
            ASSERT_TRUE(img.ImgToBmp(&kit));
            for (unsigned y = 0; y < 3; ++y)
                for (unsigned x = 0; x < width; ++x) {
                    const KitColor c = kit.GetPixelColor(x, 2 - y);
                    const CPixel8 p = img.GetRow(y)[x];
                    ASSERT_TRUE(p.b == c.b && p.g == c.g && p.r == c.r && p.a == c.a) << x << "," << y;
                }
            CKitImage back;
            ASSERT_TRUE(img.BmpToImg(&back, alpha));
            for (unsigned y = 0; y < 3; ++y) {
                // Only the width * 3 pixel bytes are compared; anything that follows them in a row
                // is left out.
                EXPECT_EQ(0, std::memcmp(back.GetBits(y), kit.GetBits(y), size_t(width) * 3));
                if (alpha) {
                    EXPECT_EQ(0, std::memcmp(back.AlphaGetPointer(y), kit.AlphaGetPointer(y), width));
                }
            }
        }
    }
}
