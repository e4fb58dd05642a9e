/*
 * Checks the conversions between 8-bit and 16-bit images, YUV, grey and wxImage, and the clockwise
 * rotation. Dithering gets the closest look: DitherByHand is a plain single-scan reference, and
 * To8BitWithDither must produce the same bytes for small and large images. Further tests use flat
 * or hand-picked words to pin down the mixing of codes, the edges and the clamping. The remaining
 * tests compare with values worked out from the formulas. A change to the diffusion shares, their
 * rounding or their order has to be made in both the image class and the reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <wx/image.h>

#include "Channel8.h"
#include "ColorSpace.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// The same seed gives the same picture on each run, since std::mt19937 is fully specified and a
// braced list is evaluated from left to right. Returns false if the image cannot be created, so
// callers can ASSERT on it.
bool FillRandom(CQuorinImage16& image, unsigned w, unsigned h, unsigned seed)
{
    if (!image.Create(w, h))
        return false;
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = {uint16_t(rng()), uint16_t(rng()), uint16_t(rng()), uint16_t(rng())};
    return true;
}

bool FillFlat(CQuorinImage16& image, unsigned w, unsigned h, uint16_t value)
{
    if (!image.Create(w, h))
        return false;
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = {value, value, value, 65535};
    return true;
}

// Error diffusion written out directly: a full working copy, scanned in order.
void DitherByHand(const CQuorinImage16& src, int space, std::vector<CPixel8>& out)
{
    const unsigned w = src.m_nWidth, h = src.m_nHeight;
    std::vector<CPixel16> copy(src.GetBuffer(), src.GetBuffer() + src.m_nTotalPixel);
    // Only space 1 converts the pixels before diffusion; for other values the words are used as
    // they stand.
    if (space == 1) {
        for (CPixel16& p : copy)
            CColorSpace::PixelTosRGB16(p);
    }
    out.assign(copy.size(), CPixel8{});
    auto add = [&](unsigned x, unsigned y, int c, int share) {
        // Steps from b to g and r by offset, which relies on the three being consecutive words.
        // The share may be negative. As each addition is clamped, order matters near the ends of
        // the range: a pixel receives from its upper left, then from above, then from its left.
        uint16_t* word = &copy[size_t(y) * w + x].b + c;
        *word = ClampWord(*word + share);
    };
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            // Read only now, when the shares from earlier pixels have already been added.
            const CPixel16 p = copy[size_t(y) * w + x];
            const uint16_t words[3] = {p.b, p.g, p.r};
            uint8_t codes[3];
            for (int c = 0; c < 3; ++c)
                codes[c] = g_sRGBTab[words[c]];
            // Alpha is cut to its high byte and takes no part in the diffusion.
            out[size_t(y) * w + x] = {codes[0], codes[1], codes[2], uint8_t(p.a >> 8)};
            // Pixels in the last column or row pass nothing on, which also keeps the three
            // additions below inside the image.
            if (x + 1 == w || y + 1 == h)
                continue;
            for (int c = 0; c < 3; ++c) {
                // The error is the word minus the value its code stands for. Shares are truncated
                // toward zero and the remainder is dropped: 12 gives 4, 4 and 2, and -7 gives -2,
                // -2 and -1. Any other rounding would break the byte comparison.
                const int e = words[c] - g_sRGB[codes[c]];
                add(x + 1, y, c, 2 * e / 5);
                add(x, y + 1, c, 2 * e / 5);
                add(x + 1, y + 1, c, e / 5);
            }
        }
    }
}

} // namespace

TEST(ImageConversionTest, From8BitAndTo8BitCreateTheirTargets)
{
    CQuorinImage8 src, dst;
    ASSERT_TRUE(src.Create(5, 3));
    std::memset(src.GetBuffer(), 255, src.m_nbyteSize);
    CQuorinImage16 linear;
    ASSERT_TRUE(linear.From8Bit(&src, 1));
    EXPECT_EQ(linear.m_nWidth, 5u);
    EXPECT_EQ(linear.m_nHeight, 3u);
    // Index 14 is the last of 5 * 3 pixels. White becomes 64955, not 65535, and must still return
    // to 255 below.
    EXPECT_EQ(linear.GetBuffer()[14].g, 64955);
    ASSERT_TRUE(linear.To8Bit(&dst, 1));
    EXPECT_EQ(dst.m_nWidth, 5u);
    EXPECT_EQ(std::memcmp(dst.GetBuffer(), src.GetBuffer(), src.m_nbyteSize), 0);

    // Unknown spaces fail before touching anything; so do empty sources.
    CQuorinImage8 untouched;
    // The 2 x 2 size differs from the 5 x 3 source, so a conversion that created its target before
    // checking the space would be noticed.
    ASSERT_TRUE(untouched.Create(2, 2));
    EXPECT_FALSE(linear.To8Bit(&untouched, 0));
    EXPECT_EQ(untouched.m_nWidth, 2u);
    EXPECT_FALSE(linear.From8Bit(&src, 7));
    EXPECT_EQ(linear.m_nWidth, 5u);
    CQuorinImage8 empty;
    CQuorinImage16 empty16;
    EXPECT_FALSE(linear.From8Bit(&empty, 1));
    EXPECT_FALSE(linear.From8Bit(nullptr, 1));
    EXPECT_FALSE(empty16.To8Bit(&dst, 1));
    EXPECT_FALSE(empty16.To8BitWithDither(&dst, 1));
    EXPECT_FALSE(linear.To8BitWithDither(nullptr, 1));
}

TEST(ImageConversionTest, DitherMatchesDiffusionOverAFullCopy)
{
    CQuorinImage16 src;
    ASSERT_TRUE(FillRandom(src, 37, 23, 11));
    // Unlike To8Bit, the dithering accepts space 0.
    for (int space : {0, 1, 2}) {
        CQuorinImage8 dst;
        ASSERT_TRUE(src.To8BitWithDither(&dst, space));
        std::vector<CPixel8> expected;
        DitherByHand(src, space, expected);
        // Compares whole pixels, alpha included.
        EXPECT_EQ(std::memcmp(dst.GetBuffer(), expected.data(), dst.m_nbyteSize), 0) << space;
    }
}

// Large images are diffused by several workers, row by row in a wavefront;
// the bytes must be those of the single scan.
TEST(ImageConversionTest, DitherOfLargeImageMatchesSingleScan)
{
    CQuorinImage16 src;
    // About 2.1 million pixels. Random words leave errors nearly everywhere, so a row that ran
    // ahead of the one above it would change the bytes.
    ASSERT_TRUE(FillRandom(src, 1501, 1400, 12));
    CQuorinImage8 dst;
    ASSERT_TRUE(src.To8BitWithDither(&dst, 1));
    std::vector<CPixel8> expected;
    DitherByHand(src, 1, expected);
    EXPECT_EQ(std::memcmp(dst.GetBuffer(), expected.data(), dst.m_nbyteSize), 0);
}

TEST(ImageConversionTest, DitherOfFlatAreaBetweenTwoCodesMixesThem)
{
    const int low = 100;
    // A third of the way from code 100 to 101. The assertion below confirms that plain lookup
    // still picks 100, without which the test would prove nothing.
    const uint16_t value = uint16_t(g_sRGB[low] + (g_sRGB[low + 1] - g_sRGB[low]) / 3);
    ASSERT_EQ(g_sRGBTab[value], low);
    CQuorinImage16 src;
    ASSERT_TRUE(FillFlat(src, 32, 32, value));
    CQuorinImage8 plain, dithered;
    ASSERT_TRUE(src.To8Bit(&plain, 1));
    ASSERT_TRUE(src.To8BitWithDither(&dithered, 1));
    int counts[2] = {0, 0};
    for (uint32_t i = 0; i < dithered.m_nTotalPixel; ++i) {
        const CPixel8 p = dithered.GetBuffer()[i];
        // Must stay an ASSERT: the difference from low indexes the two counters below, and another
        // code would write outside them.
        ASSERT_TRUE(p.g == low || p.g == low + 1) << i;
        ASSERT_EQ(p.r, p.g);
        ASSERT_EQ(p.b, p.g);
        ASSERT_EQ(p.a, 255);
        ++counts[p.g - low];
        EXPECT_EQ(plain.GetBuffer()[i].g, low);
    }
    // One third of 1024 pixels is about 341. The limit of 100 leaves room for dropped remainders
    // and for the edges, which pass no error on.
    EXPECT_GT(counts[0], 100);
    EXPECT_GT(counts[1], 100);
}

// In a 2 x 2 image only the top-left pixel passes error on. Its error of 10
// lifts its three neighbours (by 4, 4 and 2) just over the next code; the
// neighbours' own, larger and negative, errors must go nowhere.
TEST(ImageConversionTest, DitherLastRowAndColumnReceiveButPassNothing)
{
    const int low = 100;
    // Searches upward for the first word that no longer maps to code 100.
    int boundary = g_sRGB[low];
    while (g_sRGBTab[boundary] == low)
        ++boundary;
    // A neighbour reaching the boundary then has an error of -21 or lower. If it were passed on,
    // the bottom-right pixel would lose at least 2 * 21 / 5 = 8 and drop back to code 100, so the
    // test can tell the difference.
    ASSERT_LT(boundary - g_sRGB[low + 1], -20);
    CQuorinImage16 src;
    ASSERT_TRUE(FillFlat(src, 2, 2, 0));
    // Each neighbour lies below the boundary by exactly the share it is due, so it reaches code
    // 101 only if that share arrives in full.
    const uint16_t words[4] = {uint16_t(g_sRGB[low] + 10), uint16_t(boundary - 4), uint16_t(boundary - 4),
                               uint16_t(boundary - 2)};
    for (int i = 0; i < 4; ++i)
        src.GetBuffer()[i] = {words[i], words[i], words[i], 65535};
    CQuorinImage8 dst;
    // Space 0 keeps the hand-picked words from being converted first.
    ASSERT_TRUE(src.To8BitWithDither(&dst, 0));
    const int expected[4] = {low, low + 1, low + 1, low + 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dst.GetBuffer()[i].r, expected[i]) << i;
}

TEST(ImageConversionTest, DitherKeepsAlphaHighByteAndClampsSpreadError)
{
    CQuorinImage16 src;
    // The words are already at their maximum, so a positive share added without clamping would
    // wrap round to a dark value.
    ASSERT_TRUE(FillFlat(src, 4, 4, 65535));
    // Cutting gives 0x12, whereas rounding would give 0x13.
    src.GetBuffer()[5].a = 0x12ff;
    CQuorinImage8 dst;
    ASSERT_TRUE(src.To8BitWithDither(&dst, 1));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
        EXPECT_EQ(dst.GetBuffer()[i].g, 255) << i;
    EXPECT_EQ(dst.GetBuffer()[5].a, 0x12);
    EXPECT_EQ(dst.GetBuffer()[6].a, 0xff);
}

TEST(ImageConversionTest, YUVFormulasAndGrayRoundTrip)
{
    CQuorinImage8 img;
    ASSERT_TRUE(img.Create(257, 1));
    for (int i = 0; i < 256; ++i)
        img.GetBuffer()[i] = {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i)};
    // One saturated pixel after the 256 greys, with its own alpha to show that alpha is left
    // alone.
    img.GetBuffer()[256] = {0, 0, 255, 17};
    img.ToYUV();
    // Red: Y = 306 * 255 >> 10, U = (-76 * 579 >> 10) + 128, V clamps at 255.
    EXPECT_EQ(img.GetBuffer()[256].r, 76);
    // Y is stored in r, U in g and V in b. The shift rounds down: -44004 / 1024 = -42.97 becomes
    // -43, and 128 - 43 = 85.
    EXPECT_EQ(img.GetBuffer()[256].g, 85);
    EXPECT_EQ(img.GetBuffer()[256].b, 255);
    EXPECT_EQ(img.GetBuffer()[256].a, 17);
    EXPECT_EQ(img.GetBuffer()[200].g, 128);
    img.ToRGB();
    // Greys have no colour difference, so they return exactly. The red pixel is left out because
    // its V was clamped.
    for (int i = 0; i < 256; ++i) {
        const CPixel8 p = img.GetBuffer()[i];
        ASSERT_TRUE(p.r == i && p.g == i && p.b == i && p.a == i) << i;
    }

    CQuorinImage16 img16;
    ASSERT_TRUE(img16.Create(3, 1));
    const uint16_t grays[3] = {0, 12345, 65535};
    for (int i = 0; i < 3; ++i)
        img16.GetBuffer()[i] = {grays[i], grays[i], grays[i], 9};
    img16.ToYUV();
    EXPECT_EQ(img16.GetBuffer()[1].r, 12345);
    // In 16 bits the neutral value for U and V is 32768.
    EXPECT_EQ(img16.GetBuffer()[1].g, 32768);
    EXPECT_EQ(img16.GetBuffer()[1].b, 32768);
    img16.ToRGB();
    for (int i = 0; i < 3; ++i) {
        const CPixel16 p = img16.GetBuffer()[i];
        EXPECT_TRUE(p.r == grays[i] && p.g == grays[i] && p.b == grays[i] && p.a == 9) << i;
    }
}

TEST(ImageConversionTest, GrayValues)
{
    CQuorinImage8 img;
    ASSERT_TRUE(img.Create(2, 1));
    img.GetBuffer()[0] = {10, 20, 30, 0};
    img.GetBuffer()[1] = {255, 255, 255, 0};
    img.BuildGrayChannel();
    // The weights are 1 for b, 6 for g and 3 for r, over 10, which gives 22. The result goes into
    // alpha, and the colours stay.
    EXPECT_EQ(img.GetBuffer()[0].a, (10 + 90 + 120) / 10);
    EXPECT_EQ(img.GetBuffer()[0].r, 30);
    EXPECT_EQ(img.GetBuffer()[1].a, 255);

    CQuorinImage16 img16;
    ASSERT_TRUE(img16.Create(2, 1));
    img16.GetBuffer()[0] = {1000, 20000, 30000, 0};
    img16.GetBuffer()[1] = {65535, 65535, 65535, 0};
    CChannel8 gray;
    ASSERT_TRUE(img16.BuildGrayChannel(&gray));
    EXPECT_EQ(gray.m_nWidth, 2u);
    // The weighted sum is taken on the 16-bit words, here 211000 / 10 = 21100, and only then
    // turned into an 8-bit code. The sum itself needs more than 16 bits.
    EXPECT_EQ(gray.GetBuffer()[0], g_sRGBTab[(1000 + 90000 + 120000) / 10]);
    EXPECT_EQ(gray.GetBuffer()[1], 255);
    CQuorinImage16 empty;
    EXPECT_FALSE(empty.BuildGrayChannel(&gray));
}

TEST(ImageConversionTest, WxImageExchange)
{
    CQuorinImage8 img;
    ASSERT_TRUE(img.Create(3, 2));
    // Each channel has its own range of ten, so swapped channels show at once. Pixel (1, 1) is
    // index 4: b 4, g 14, r 24, a 34.
    for (uint32_t i = 0; i < 6; ++i)
        img.GetBuffer()[i] = {uint8_t(i), uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i)};
    wxImage wx;
    ASSERT_TRUE(img.ConvertToImage(wx, true));
    ASSERT_TRUE(wx.HasAlpha());
    EXPECT_EQ(wx.GetWidth(), 3);
    EXPECT_EQ(wx.GetRed(1, 1), 24);
    EXPECT_EQ(wx.GetGreen(1, 1), 14);
    EXPECT_EQ(wx.GetBlue(1, 1), 4);
    EXPECT_EQ(wx.GetAlpha(1, 1), 34);
    CQuorinImage8 back;
    ASSERT_TRUE(back.GetFromImage(&wx));
    EXPECT_EQ(std::memcmp(back.GetBuffer(), img.GetBuffer(), img.m_nbyteSize), 0);

    wxImage opaque;
    ASSERT_TRUE(img.ConvertToImage(opaque, false));
    EXPECT_FALSE(opaque.HasAlpha());
    ASSERT_TRUE(back.GetFromImage(&opaque));
    // Without an alpha plane the pixels become opaque; the 34 left here by the previous exchange
    // must be overwritten.
    EXPECT_EQ(back.GetBuffer()[4].a, 255);
    EXPECT_EQ(back.GetBuffer()[4].r, 24);

    // A default-constructed wxImage holds no pixels.
    wxImage invalid;
    EXPECT_FALSE(back.GetFromImage(&invalid));
    EXPECT_FALSE(back.GetFromImage(nullptr));
    CQuorinImage8 empty;
    EXPECT_FALSE(empty.ConvertToImage(wx, true));
}

TEST(ImageConversionTest, RotateClockwise)
{
    // a b c        d a
    // d e f   ->   e b
    //              f c
    CQuorinImage8 src;
    ASSERT_TRUE(src.Create(3, 2));
    for (uint8_t i = 0; i < 6; ++i)
        src.GetBuffer()[i] = {i, i, i, i};
    // Target (x, y) takes source (y, 1 - x): the first pixel comes from column 0 of the bottom
    // row, value 3.
    const uint8_t expected[6] = {3, 0, 4, 1, 5, 2};
    CQuorinImage8 dst;
    ASSERT_TRUE(dst.RotateCW90From(&src));
    ASSERT_EQ(dst.m_nWidth, 2u);
    ASSERT_EQ(dst.m_nHeight, 3u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dst.GetBuffer()[i].g, expected[i]) << i;

    // Source and target are one object, so its pixels must survive until they are rotated, even
    // though width and height change places.
    ASSERT_TRUE(src.RotateCW90From(&src));
    ASSERT_EQ(src.m_nWidth, 2u);
    EXPECT_EQ(std::memcmp(src.GetBuffer(), dst.GetBuffer(), dst.m_nbyteSize), 0);
    CQuorinImage8 empty;
    EXPECT_FALSE(dst.RotateCW90From(&empty));
    EXPECT_FALSE(dst.RotateCW90From(nullptr));
}
