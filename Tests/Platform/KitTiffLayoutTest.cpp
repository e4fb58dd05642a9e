// TIFF layouts written by hand (not by libtiff): grey and RGB with alpha in
// every sample arrangement, and all eight orientations.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "KitImage.h"

namespace {

enum : uint16_t { SHORT = 3, LONG = 4, RATIONAL = 5 };

enum : uint16_t {
    TAG_WIDTH = 256,
    TAG_HEIGHT = 257,
    TAG_BITS = 258,
    TAG_PHOTOMETRIC = 262,
    TAG_STRIP_OFFSETS = 273,
    TAG_ORIENTATION = 274,
    TAG_SAMPLES = 277,
    TAG_ROWS_PER_STRIP = 278,
    TAG_STRIP_BYTES = 279,
    TAG_XRES = 282,
    TAG_YRES = 283,
    TAG_PLANAR = 284,
    TAG_COLORMAP = 320,
    TAG_TILE_WIDTH = 322,
    TAG_TILE_LENGTH = 323,
    TAG_TILE_OFFSETS = 324,
    TAG_TILE_BYTES = 325,
    TAG_EXTRA_SAMPLES = 338,
};

struct Field {
    uint16_t type;
    std::vector<uint32_t> values; // rationals as numerator, denominator pairs
};

void Put(std::vector<uint8_t>& b, uint32_t v, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A little-endian TIFF of one directory: the fields, and the pixel blocks
// (strips or tiles) whose offsets and sizes are filled in.
std::vector<uint8_t> WriteTiff(std::map<uint16_t, Field> fields, const std::vector<std::vector<uint8_t>>& blocks,
                               bool tiled)
{
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 0, 0, 0, 0};
    std::vector<uint32_t> offsets, sizes;
    for (const auto& block : blocks) {
        offsets.push_back(uint32_t(b.size()));
        sizes.push_back(uint32_t(block.size()));
        b.insert(b.end(), block.begin(), block.end());
        if (b.size() & 1)
            b.push_back(0);
    }
    fields[tiled ? TAG_TILE_OFFSETS : TAG_STRIP_OFFSETS] = {LONG, offsets};
    fields[tiled ? TAG_TILE_BYTES : TAG_STRIP_BYTES] = {LONG, sizes};
    const uint32_t ifd = uint32_t(b.size());
    b[4] = uint8_t(ifd);
    b[5] = uint8_t(ifd >> 8);
    b[6] = uint8_t(ifd >> 16);
    b[7] = uint8_t(ifd >> 24);
    // Values that do not fit the entry follow the directory.
    uint32_t spill = ifd + 2 + 12 * uint32_t(fields.size()) + 4;
    std::vector<uint8_t> extra;
    Put(b, uint32_t(fields.size()), 2);
    for (const auto& [tag, field] : fields) {
        const unsigned size = field.type == SHORT ? 2 : 4;
        const uint32_t count = uint32_t(field.type == RATIONAL ? field.values.size() / 2 : field.values.size());
        Put(b, tag, 2);
        Put(b, field.type, 2);
        Put(b, count, 4);
        std::vector<uint8_t> data;
        for (uint32_t v : field.values)
            Put(data, v, size);
        if (data.size() <= 4) {
            data.resize(4, 0);
            b.insert(b.end(), data.begin(), data.end());
        } else {
            Put(b, spill + uint32_t(extra.size()), 4);
            extra.insert(extra.end(), data.begin(), data.end());
        }
    }
    Put(b, 0, 4);
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

// A picture given as straight (not premultiplied) 8-bit samples, top row
// first: grey or red, green, blue, then alpha.
struct Picture {
    unsigned width, height, colours;
    std::vector<uint8_t> samples; // width x height x (colours + 1)
    uint8_t At(unsigned x, unsigned y, unsigned k) const { return samples[(size_t(y) * width + x) * (colours + 1) + k]; }
};

Picture MakePicture(unsigned width, unsigned height, unsigned colours, bool premultipliable)
{
    // Premultipliable pictures keep colour x alpha / 255 whole, so that the
    // associated files hold those colours exactly: alphas 51, 85, 170, 255
    // with colours in steps of 15. The others try small alphas, zero
    // included.
    const uint8_t exact[] = {51, 85, 170, 255};
    const uint8_t loose[] = {25, 0, 1, 128, 255, 7};
    Picture p{width, height, colours, {}};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            for (unsigned k = 0; k < colours; ++k)
                p.samples.push_back(
                    premultipliable ? uint8_t(15 * ((x + 3 * y + 5 * k) % 18)) : uint8_t(30 + 37 * x + 11 * y + 71 * k));
            p.samples.push_back(premultipliable ? exact[(x + y) % 4] : loose[(x + 2 * y) % 6]);
        }
    return p;
}

struct Layout {
    unsigned bits;   // 8 or 16
    bool associated; // colours stored premultiplied
    bool planar;     // one plane per sample
    bool tiled;      // 16 x 16 tiles, else strips of three rows
};

// Stored sample k of pixel (x, y) as the layout wants it.
uint32_t StoredSample(const Picture& p, const Layout& l, unsigned x, unsigned y, unsigned k)
{
    uint32_t v = p.At(x, y, k);
    if (l.associated && k < p.colours)
        v = v * p.At(x, y, p.colours) / 255; // whole by construction
    return l.bits == 16 ? v * 257 : v;
}

std::vector<uint8_t> LayoutTiff(const Picture& p, const Layout& l)
{
    const unsigned samples = p.colours + 1;
    const unsigned bytes = l.bits / 8;
    const unsigned planes = l.planar ? samples : 1;
    const unsigned perPixel = l.planar ? 1 : samples;
    // Blocks of bw x bh pixels: tiles padded past the picture, strips cut.
    const unsigned bw = l.tiled ? 16 : p.width, bh = l.tiled ? 16 : 3;
    std::vector<std::vector<uint8_t>> blocks;
    for (unsigned plane = 0; plane < planes; ++plane)
        for (unsigned by = 0; by < p.height; by += bh)
            for (unsigned bx = 0; bx < p.width; bx += bw) {
                std::vector<uint8_t> block;
                const unsigned rows = l.tiled ? bh : std::min(bh, p.height - by);
                for (unsigned y = by; y < by + rows; ++y)
                    for (unsigned x = bx; x < bx + bw; ++x)
                        for (unsigned s = 0; s < perPixel; ++s) {
                            const bool inside = x < p.width && y < p.height;
                            Put(block, inside ? StoredSample(p, l, x, y, l.planar ? plane : s) : 0, bytes);
                        }
                blocks.push_back(block);
            }
    std::map<uint16_t, Field> f;
    f[TAG_WIDTH] = {LONG, {p.width}};
    f[TAG_HEIGHT] = {LONG, {p.height}};
    f[TAG_BITS] = {SHORT, std::vector<uint32_t>(samples, l.bits)};
    f[TAG_PHOTOMETRIC] = {SHORT, {p.colours == 3 ? 2u : 1u}};
    f[TAG_SAMPLES] = {SHORT, {samples}};
    f[TAG_PLANAR] = {SHORT, {l.planar ? 2u : 1u}};
    f[TAG_EXTRA_SAMPLES] = {SHORT, {l.associated ? 1u : 2u}};
    if (l.tiled) {
        f[TAG_TILE_WIDTH] = {LONG, {bw}};
        f[TAG_TILE_LENGTH] = {LONG, {bh}};
    } else {
        f[TAG_ROWS_PER_STRIP] = {LONG, {bh}};
    }
    return WriteTiff(f, blocks, l.tiled);
}

} // namespace

TEST(KitTiffLayout, GreyAndRgbWithAlphaReadExactlyInEveryArrangement)
{
    for (unsigned colours : {1u, 3u})
        for (unsigned bits : {8u, 16u})
            for (bool associated : {false, true})
                for (bool planar : {false, true})
                    for (bool tiled : {false, true}) {
                        const Layout l{bits, associated, planar, tiled};
                        SCOPED_TRACE(testing::Message() << (colours == 1 ? "grey " : "rgb ") << bits << "-bit "
                                                        << (associated ? "associated " : "unassociated ")
                                                        << (planar ? "planar " : "interleaved ")
                                                        << (tiled ? "tiles" : "strips"));
                        const Picture p = MakePicture(20, 18, colours, associated);
                        const std::vector<uint8_t> file = LayoutTiff(p, l);
                        CKitImage img;
                        ASSERT_TRUE(img.Decode(file.data(), file.size(), KIT_FORMAT_TIF)) << img.GetLastError();
                        ASSERT_EQ(img.GetWidth(), p.width);
                        ASSERT_EQ(img.GetHeight(), p.height);
                        ASSERT_TRUE(img.AlphaIsValid());
                        for (unsigned y = 0; y < p.height; ++y)
                            for (unsigned x = 0; x < p.width; ++x) {
                                const KitColor c = img.GetPixelColor(x, p.height - 1 - y);
                                const unsigned g = colours == 3 ? 1 : 0, b = colours == 3 ? 2 : 0;
                                ASSERT_EQ(c.r, p.At(x, y, 0)) << x << "," << y;
                                ASSERT_EQ(c.g, p.At(x, y, g)) << x << "," << y;
                                ASSERT_EQ(c.b, p.At(x, y, b)) << x << "," << y;
                                ASSERT_EQ(c.a, p.At(x, y, colours)) << x << "," << y;
                            }
                    }
}

TEST(KitTiffLayout, SixteenBitsKeepTheirPrecisionUnderSmallAlpha)
{
    // Associated 16-bit samples: colour 150 under alpha 300 of 65535 is half
    // intensity (127.5, rounded up), though alpha itself rounds to 1 of 255.
    // An 8-bit premultiplied path would return 0 or 255.
    const uint16_t pixel[4] = {150, 30000, 300, 300};
    std::vector<uint8_t> strip;
    for (uint16_t v : pixel)
        Put(strip, v, 2);
    std::map<uint16_t, Field> f;
    f[TAG_WIDTH] = {LONG, {1}};
    f[TAG_HEIGHT] = {LONG, {1}};
    f[TAG_BITS] = {SHORT, {16, 16, 16, 16}};
    f[TAG_PHOTOMETRIC] = {SHORT, {2}};
    f[TAG_SAMPLES] = {SHORT, {4}};
    f[TAG_EXTRA_SAMPLES] = {SHORT, {1}};
    const std::vector<uint8_t> file = WriteTiff(f, {strip}, false);
    CKitImage img;
    ASSERT_TRUE(img.Decode(file.data(), file.size(), KIT_FORMAT_TIF)) << img.GetLastError();
    const KitColor c = img.GetPixelColor(0, 0);
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 255); // more than alpha: clamped to full
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 1);
}

TEST(KitTiffLayout, GreyKindsAndExtraSampleRules)
{
    // One grey pixel of value 30 with a second sample of 25.
    const struct {
        unsigned photometric;
        int extra; // ExtraSamples value, -1 for no tag
        uint8_t grey, alpha;
    } cases[] = {
        {1, 2, 30, 25},   // unassociated alpha: the colour stays as stored
        {1, 1, 30, 25},   // associated: 30 / 25 is over full
        {1, 0, 30, 255},  // unspecified extra sample of a grey picture: no alpha
        {1, -1, 30, 255}, // no tag: no alpha
        {0, 2, 225, 25},  // white is zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "photometric " << c.photometric << " extra " << c.extra);
        std::map<uint16_t, Field> f;
        f[TAG_WIDTH] = {LONG, {1}};
        f[TAG_HEIGHT] = {LONG, {1}};
        f[TAG_BITS] = {SHORT, {8, 8}};
        f[TAG_PHOTOMETRIC] = {SHORT, {c.photometric}};
        f[TAG_SAMPLES] = {SHORT, {2}};
        if (c.extra >= 0)
            f[TAG_EXTRA_SAMPLES] = {SHORT, {uint32_t(c.extra)}};
        const std::vector<uint8_t> file = WriteTiff(f, {{30, 25}}, false);
        CKitImage img;
        ASSERT_TRUE(img.Decode(file.data(), file.size(), KIT_FORMAT_TIF)) << img.GetLastError();
        const KitColor p = img.GetPixelColor(0, 0);
        EXPECT_EQ(img.AlphaIsValid(), c.alpha != 255);
        EXPECT_EQ(p.a, c.alpha);
        const uint8_t grey = c.extra == 1 ? 255 : c.grey;
        EXPECT_EQ(p.r, grey);
        EXPECT_EQ(p.g, grey);
        EXPECT_EQ(p.b, grey);
    }
}

namespace {

// Stored 3 x 2 picture, rows A B C and D E F, each letter its own grey.
enum : uint8_t { A = 10, B = 20, C = 30, D = 40, E = 50, F = 60 };

std::vector<uint8_t> OrientedTiff(unsigned orientation, bool palette)
{
    const std::vector<uint8_t> stored = {A, B, C, D, E, F};
    std::vector<uint8_t> strip;
    if (palette) {
        strip = stored; // indices into a grey colour map
    } else {
        for (uint8_t v : stored)
            strip.insert(strip.end(), {v, v, v});
    }
    std::map<uint16_t, Field> f;
    f[TAG_WIDTH] = {LONG, {3}};
    f[TAG_HEIGHT] = {LONG, {2}};
    f[TAG_BITS] = {SHORT, palette ? std::vector<uint32_t>{8} : std::vector<uint32_t>{8, 8, 8}};
    f[TAG_PHOTOMETRIC] = {SHORT, {palette ? 3u : 2u}};
    f[TAG_ORIENTATION] = {SHORT, {orientation}};
    f[TAG_SAMPLES] = {SHORT, {palette ? 1u : 3u}};
    f[TAG_XRES] = {RATIONAL, {300, 1}};
    f[TAG_YRES] = {RATIONAL, {150, 1}};
    if (palette) {
        std::vector<uint32_t> map;
        for (int channel = 0; channel < 3; ++channel)
            for (uint32_t i = 0; i < 256; ++i)
                map.push_back(i * 257);
        f[TAG_COLORMAP] = {SHORT, map};
    }
    return WriteTiff(f, {strip}, false);
}

} // namespace

TEST(KitTiffLayout, AllEightOrientationsAreApplied)
{
    // The picture as it must look, top row first.
    const struct {
        unsigned orientation, width, height;
        std::vector<uint8_t> shown;
    } cases[] = {
        {1, 3, 2, {A, B, C, D, E, F}}, // as stored
        {2, 3, 2, {C, B, A, F, E, D}}, // mirrored
        {3, 3, 2, {F, E, D, C, B, A}}, // half turn
        {4, 3, 2, {D, E, F, A, B, C}}, // upside down
        {5, 2, 3, {A, D, B, E, C, F}}, // rows became columns
        {6, 2, 3, {D, A, E, B, F, C}}, // a quarter turn clockwise
        {7, 2, 3, {F, C, E, B, D, A}}, // rows became columns, both reversed
        {8, 2, 3, {C, F, B, E, A, D}}, // a quarter turn counter-clockwise
    };
    for (bool palette : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (palette ? " palette" : " rgb"));
            const std::vector<uint8_t> file = OrientedTiff(c.orientation, palette);
            CKitImage img;
            ASSERT_TRUE(img.Decode(file.data(), file.size(), KIT_FORMAT_TIF)) << img.GetLastError();
            ASSERT_EQ(img.GetWidth(), c.width);
            ASSERT_EQ(img.GetHeight(), c.height);
            for (unsigned y = 0; y < c.height; ++y)
                for (unsigned x = 0; x < c.width; ++x)
                    EXPECT_EQ(img.GetPixelColor(x, c.height - 1 - y).g, c.shown[y * c.width + x]) << x << "," << y;
            // The resolutions follow the stored axes.
            EXPECT_EQ(img.GetXDPI(), c.width == 3 ? 300 : 150);
            EXPECT_EQ(img.GetYDPI(), c.width == 3 ? 150 : 300);
        }
}
