/*
 * Fixes the numeric behaviour of the colour conversions between 8-bit encoded and 16-bit linear
 * pixels. The lookup tables are checked first, then the pixel functions that use them, then
 * whole-image calls such as From8Bit and To8Bit, where space 1 is sRGB and 2 is Adobe RGB. Further
 * tests cover the Adobe to sRGB matrix, HSL and the agreement of threaded with single-pass
 * results. Pixel initialisers are in the order b, g, r, a throughout.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "ColorSpace.h"
#include "ImageFill.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// Read while this file's static objects are initialised: before main, and so
// before any code could have asked for the tables to be built.
const uint16_t g_whiteAtStart = g_sRGB[255];
// C++ leaves the order of dynamic initialisation between source files unspecified. If the tables
// were filled by such an initialiser elsewhere, these two copies could hold 0.
const uint8_t g_encodedWhiteAtStart = g_sRGBTab[64955];

} // namespace

TEST(ColorSpaceTest, TablesAreReadyBeforeAnyCodeRuns)
{
    EXPECT_EQ(g_whiteAtStart, 64955);
    EXPECT_EQ(g_encodedWhiteAtStart, 255);
}

TEST(ColorSpaceTest, TablesHoldTheirFixedValues)
{
    struct Entry {
        int index;
        int value;
    };
    // White maps to 64955 and not to 65535, so code that takes 65535 for converted white would be
    // wrong.
    const Entry sRGB[] = {{0, 0}, {1, 20}, {10, 198}, {11, 218}, {128, 14027}, {255, 64955}};
    for (const Entry& e : sRGB)
        EXPECT_EQ(g_sRGB[e.index], e.value) << "g_sRGB[" << e.index << "]";
    const Entry adobe[] = {{1, 0}, {128, 14271}, {255, 64974}};
    for (const Entry& e : adobe)
        EXPECT_EQ(g_AdobeRGB[e.index], e.value) << "g_AdobeRGB[" << e.index << "]";
    // The step from 254 to 255 lies at 64666, below the 64955 that g_sRGB gives for white, so
    // white survives the round trip.
    const Entry sRGBTab[] = {{1, 0}, {100, 5}, {32768, 188}, {64665, 254}, {64666, 255}, {65535, 255}};
    for (const Entry& e : sRGBTab)
        EXPECT_EQ(g_sRGBTab[e.index], e.value) << "g_sRGBTab[" << e.index << "]";
    const Entry adobeTab[] = {{1, 1}, {32768, 186}};
    for (const Entry& e : adobeTab)
        EXPECT_EQ(g_AdobeRGBTab[e.index], e.value) << "g_AdobeRGBTab[" << e.index << "]";

    // Counts the codes that Adobe encoding does not bring back, whereas the sRGB tables must
    // return all 256 codes exactly.
    int adobeLosses = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(g_sRGBTab[g_sRGB[i]], i) << i;
        adobeLosses += g_AdobeRGBTab[g_AdobeRGB[i]] != i;
    }
    // The truncating Adobe table loses one code for roughly half the codes.
    EXPECT_GT(adobeLosses, 64);
    EXPECT_LT(adobeLosses, 192);
    // Encoding must never decrease, or a brighter linear value could come out darker. The loop
    // starts at 1 because it looks back one entry, and ASSERT stops it at the first break.
    for (int i = 1; i < 65536; ++i)
        ASSERT_GE(g_sRGBTab[i], g_sRGBTab[i - 1]) << i;
}

TEST(ColorSpaceTest, TransferCurves)
{
    // Both arguments lie on the straight part of the sRGB curve near black, where the factor is
    // 12.92. The values in the loop below use the power part, hence a tolerance there.
    EXPECT_DOUBLE_EQ(CColorSpace::LineToGamma(0.001), 0.01292);
    EXPECT_DOUBLE_EQ(CColorSpace::GammaToLine(0.02), 0.02 / 12.92);
    for (double x : {0.01, 0.2, 0.5, 0.9, 1.0})
        EXPECT_NEAR(CColorSpace::GammaToLine(CColorSpace::LineToGamma(x)), x, 1e-4) << x;
}

TEST(ColorSpaceTest, SRGBPixelsToLinearAndBack)
{
    struct Case {
        CPixel8 in;
        CPixel16 linear;
    };
    // Alpha is multiplied by 256, so 254 gives 65024 and 1 gives 256, but 255 becomes the full
    // 65535. Shifting right by 8 recovers the original in all these cases.
    const Case cases[] = {
        {{255, 255, 255, 255}, {64955, 64955, 64955, 65535}},
        {{0, 0, 0, 254}, {0, 0, 0, 65024}},
        {{0, 0, 0, 1}, {0, 0, 0, 256}},
        // Red only: red word = int(0.715146 * 64955); blue takes nothing of red.
        {{0, 0, 255, 255}, {0, 0, 46452, 65535}},
    };
    for (const Case& c : cases) {
        CPixel16 linear;
        CColorSpace::PixelFromSRGB8(&linear, &c.in, 1);
        EXPECT_EQ(linear.b, c.linear.b);
        EXPECT_EQ(linear.g, c.linear.g);
        EXPECT_EQ(linear.r, c.linear.r);
        EXPECT_EQ(linear.a, c.linear.a);
        CPixel8 back;
        CColorSpace::PixelToSRGB8(&linear, &back, 1);
        EXPECT_EQ(back.b, c.in.b);
        EXPECT_EQ(back.g, c.in.g);
        EXPECT_EQ(back.r, c.in.r);
        EXPECT_EQ(back.a, c.in.a);
    }

    // Every colour comes back within one code; grays come back exactly.
    CQuorinImage8 src, back;
    ASSERT_TRUE(FillRandom(src, 64, 64, 7));
    // The first 256 random pixels are overwritten with the grays, one per code and with alpha
    // equal to the code, for the exact comparison below.
    for (int i = 0; i < 256; ++i)
        src.GetBuffer()[i] = {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i)};
    CQuorinImage16 linear;
    ASSERT_TRUE(linear.From8Bit(&src, 1));
    ASSERT_TRUE(linear.To8Bit(&back, 1));
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        const CPixel8 a = src.GetBuffer()[i], b = back.GetBuffer()[i];
        if (i < 256) {
            ASSERT_EQ(std::memcmp(&a, &b, 4), 0) << i;
            continue;
        }
        // The components are promoted to int before subtracting, so a difference of -1 does not
        // wrap to 255.
        ASSERT_LE(std::abs(a.r - b.r), 1) << i;
        ASSERT_LE(std::abs(a.g - b.g), 1) << i;
        ASSERT_LE(std::abs(a.b - b.b), 1) << i;
        ASSERT_EQ(a.a, b.a) << i;
    }
}

TEST(ColorSpaceTest, AdobeRGBConversionsUseTheirTablesWithoutMatrix)
{
    CQuorinImage8 src, back;
    ASSERT_TRUE(src.Create(2, 1));
    // Each word must come from its own code alone: blue 128 gives 14271, green 255 gives 64974 and
    // red 1 gives 0. A matrix would mix them.
    src.GetBuffer()[0] = {128, 255, 1, 255};
    src.GetBuffer()[1] = {0, 0, 0, 3};
    CQuorinImage16 linear;
    ASSERT_TRUE(linear.From8Bit(&src, 2));
    const CPixel16 p = linear.GetBuffer()[0];
    EXPECT_EQ(p.b, 14271);
    EXPECT_EQ(p.g, 64974);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.a, 65535);
    EXPECT_EQ(linear.GetBuffer()[1].a, 768);
    // Puts a known linear value into red so that the way back is tested on table entry 32768,
    // which holds 186.
    linear.GetBuffer()[0].r = 32768;
    ASSERT_TRUE(linear.To8Bit(&back, 2));
    EXPECT_EQ(back.GetBuffer()[0].r, 186);
    // Compared with the table and not with 128, because the Adobe tables do not return every code
    // they were given.
    EXPECT_EQ(back.GetBuffer()[0].b, g_AdobeRGBTab[14271]);
    EXPECT_EQ(back.GetBuffer()[1].a, 3);
}

TEST(ColorSpaceTest, UnknownSpaceOrMismatchedImagesConvertNothing)
{
    CQuorinImage8 src;
    ASSERT_TRUE(FillRandom(src, 3, 3, 1));
    CQuorinImage16 dst;
    ASSERT_TRUE(dst.Create(3, 3));
    dst.GetBuffer()[0] = {1, 2, 3, 4};
    // Only 1 and 2 name a space. A refused call must leave the destination as it was, which the
    // marker pixel shows.
    for (int space : {0, 3, -1})
        EXPECT_FALSE(CColorSpace::ToARGB16(&src, &dst, space)) << space;
    EXPECT_EQ(dst.GetBuffer()[0].r, 3);
    CQuorinImage16 small;
    ASSERT_TRUE(small.Create(2, 2));
    EXPECT_FALSE(CColorSpace::FromSRGBTo16(&src, &small));
    EXPECT_FALSE(CColorSpace::FromSRGBTo16(&src, nullptr));
    CQuorinImage8 tiny;
    ASSERT_TRUE(tiny.Create(1, 1));
    EXPECT_FALSE(CColorSpace::ToSRGB(&dst, &tiny));
    EXPECT_FALSE(CColorSpace::ToAdobeRGB(&dst, &tiny));
}

TEST(ColorSpaceTest, AdobeToSRGBPrimaries)
{
    CQuorinImage16 img;
    ASSERT_TRUE(img.Create(3, 1));
    img.GetBuffer()[0] = {12345, 12345, 12345, 777};
    // In the first pixel all differences between components are zero, so gray stays exact. This
    // one drives blue below 0, and the next drives red and blue above 65535.
    img.GetBuffer()[1] = {0, 65535, 60000, 65535};
    img.GetBuffer()[2] = {65535, 0, 65535, 0};
    ASSERT_TRUE(CColorSpace::TosRGB16(&img));
    const CPixel16* p = img.GetBuffer();
    EXPECT_EQ(p[0].r, 12345);
    EXPECT_EQ(p[0].g, 12345);
    EXPECT_EQ(p[0].b, 12345);
    EXPECT_EQ(p[0].a, 777);
    // 60000 + 0.39832 * (60000 - 65535) and 0 - 0.0429289 * 65535, clamped.
    EXPECT_EQ(p[1].r, 57795);
    EXPECT_EQ(p[1].b, 0);
    EXPECT_EQ(p[2].r, 65535);
    EXPECT_EQ(p[2].b, 65535);
    EXPECT_FALSE(CColorSpace::TosRGB16(nullptr));
}

TEST(ColorSpaceTest, AdobeRGB8ToSRGB8)
{
    CQuorinImage8 img;
    ASSERT_TRUE(img.Create(3, 1));
    img.GetBuffer()[0] = {255, 255, 255, 9};
    img.GetBuffer()[1] = {0, 0, 0, 200};
    img.GetBuffer()[2] = {0, 0, 255, 255};
    img.ConvertFromAdobeRGB();
    const CPixel8* p = img.GetBuffer();
    EXPECT_EQ(p[0].r, 255);
    EXPECT_EQ(p[0].g, 255);
    EXPECT_EQ(p[0].b, 255);
    EXPECT_EQ(p[0].a, 9);
    EXPECT_EQ(p[1].r, 0);
    EXPECT_EQ(p[1].a, 200);
    // Adobe red lies outside sRGB: green and blue clamp to 0, red stays full.
    EXPECT_EQ(p[2].r, 255);
    EXPECT_EQ(p[2].g, 0);
    EXPECT_EQ(p[2].b, 0);
}

TEST(ColorSpaceTest, HSL)
{
    CPixel16 px[4] = {{30000, 30000, 30000, 5}, {0, 0, 65535, 6}, {0, 65535, 0, 7}, {20000, 50000, 10000, 8}};
    const CPixel16 original[4] = {px[0], px[1], px[2], px[3]};
    // Converts in place: red then holds hue, green saturation and blue lightness, each scaled to
    // 65535, while alpha stays.
    CColorSpace::RGBToHSL(px, 4);
    // Gray: hue 0, saturation 0, lightness its value.
    EXPECT_EQ(px[0].r, 0);
    EXPECT_EQ(px[0].g, 0);
    EXPECT_EQ(px[0].b, 30000);
    // Pure red: hue 0, full saturation, lightness one half.
    EXPECT_EQ(px[1].r, 0);
    EXPECT_EQ(px[1].g, 65535);
    EXPECT_EQ(px[1].b, 32767);
    // Pure green: hue one third.
    EXPECT_EQ(px[2].r, 21845);
    EXPECT_EQ(px[2].a, 7);
    CColorSpace::HSLToRGB(px, 4);
    // Gray has no saturation and must return exactly, whereas the other colours may lose up to 3
    // units because hue and saturation were rounded to 16 bits.
    EXPECT_EQ(std::memcmp(&px[0], &original[0], sizeof(CPixel16)), 0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(px[i].r, original[i].r, 3) << i;
        EXPECT_NEAR(px[i].g, original[i].g, 3) << i;
        EXPECT_NEAR(px[i].b, original[i].b, 3) << i;
        EXPECT_EQ(px[i].a, original[i].a) << i;
    }
}

// The whole-image conversions split large images over threads; the bytes must
// equal one pass of the pixel functions over the whole array.
TEST(ColorSpaceTest, ThreadedConversionsMatchSinglePass)
{
    CQuorinImage8 src;
    // About 1.5 million pixels, with an odd number of rows, so that bands of rows cannot all be
    // equal for an even number of threads.
    ASSERT_TRUE(FillRandom(src, 1500, 1001, 42));
    CQuorinImage16 linear;
    ASSERT_TRUE(linear.From8Bit(&src, 1));
    std::vector<CPixel16> single(src.m_nTotalPixel);
    CColorSpace::PixelFromSRGB8(single.data(), src.GetBuffer(), int(src.m_nTotalPixel));
    ASSERT_EQ(std::memcmp(single.data(), linear.GetBuffer(), linear.m_nbyteSize), 0);

    // Pixels made from 8-bit codes reach only a small part of the 16-bit range. Random words also
    // exercise the linear values between them, and the fixed seed makes a failure repeatable.
    std::mt19937 rng(3);
    for (uint32_t i = 0; i < linear.m_nTotalPixel; ++i) {
        const uint64_t v = (uint64_t(rng()) << 32) | rng();
        std::memcpy(&linear.GetBuffer()[i], &v, sizeof v);
    }
    CQuorinImage8 back;
    ASSERT_TRUE(linear.To8Bit(&back, 1));
    std::vector<CPixel8> single8(back.m_nTotalPixel);
    CColorSpace::PixelToSRGB8(linear.GetBuffer(), single8.data(), int(back.m_nTotalPixel));
    ASSERT_EQ(std::memcmp(single8.data(), back.GetBuffer(), back.m_nbyteSize), 0);
}
