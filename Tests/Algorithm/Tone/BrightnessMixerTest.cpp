#include <gtest/gtest.h>

#include "BrightnessContrast.h"
#include "ColorMixer.h"
#include "ToneFixture.h"

namespace {

CPixel16 Grey(uint16_t v, uint16_t a = 65535)
{
    return CPixel16{v, v, v, a};
}

} // namespace

TEST(BrightnessContrast, ZeroChangesNothing)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 30, 20);
    BRIGHTNESS_CONTRAST_PARAM param;
    CBrightnessContrast bc;
    ASSERT_TRUE(RunAlgorithm(bc, &src, &dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
    EXPECT_FALSE(RunAlgorithm(bc, nullptr, &dst, &param));
}

TEST(BrightnessContrast, CurveValues)
{
    CQuorinImage16 src, dst;
    FillRow(src, {Grey(3), Grey(10000), Grey(12345), Grey(30768), Grey(34768), Grey(60000), Grey(65535, 9)});
    struct Case {
        int brightness, contrast;
        uint16_t want[7];
    };
    const Case cases[] = {
        // Slope 0.5 from black, rounded to the nearest value.
        {-100, 0, {2, 5000, 6173, 15384, 17384, 30000, 32768}},
        // Slope 1.5, rolled off into white above 45,535.
        {50, 0, {5, 15000, 18518, 46152, 52152, 65535, 65535}},
        // Contrast 1.2 around the middle, rolled off in the outer 20,000.
        {0, 20, {1, 7723, 9808, 30368, 35168, 61510, 65535}},
        // Beyond the range the record is read as 100.
        {1000, 0, {6, 20000, 24690, 61536, 65535, 65535, 65535}},
    };
    for (const Case& c : cases) {
        BRIGHTNESS_CONTRAST_PARAM param;
        param.nBrightness = c.brightness;
        param.nContrast = c.contrast;
        CBrightnessContrast bc;
        ASSERT_TRUE(RunAlgorithm(bc, &src, &dst, &param));
        for (int i = 0; i < 7; ++i) {
            const CPixel16 p = dst.GetBuffer()[i];
            EXPECT_TRUE(p.b == c.want[i] && p.g == c.want[i] && p.r == c.want[i])
                << c.brightness << "/" << c.contrast << " pixel " << i << " " << p;
        }
        EXPECT_EQ(dst.GetBuffer()[6].a, 9);
    }
}

TEST(ColorMixer, DefaultRecordReturnsTheSource)
{
    CQuorinImage16 src, dst;
    FillPhoto(src, 30, 20);
    COLOR_MIXER_PARAM param;
    CColorMixer mixer;
    ASSERT_TRUE(RunAlgorithm(mixer, &src, &dst, &param));
    EXPECT_TRUE(SameBytes(src, dst));
    ASSERT_TRUE(RunAlgorithm(mixer, &src, &dst, nullptr));
    EXPECT_TRUE(SameBytes(src, dst)) << "no record: the defaults";
}

TEST(ColorMixer, RowsMixTheSourceChannels)
{
    CQuorinImage16 src, dst;
    FillRow(src, {{3000, 2000, 1000, 11}, {0, 0, 10000, 12}});
    COLOR_MIXER_PARAM param;
    // Red: 50 % red + 25 % green - 10 % blue + 1 % of full scale.
    const int32_t red[4] = {50, 25, -10, 1};
    std::copy(red, red + 4, param.rgRed);
    // Green: the constant alone drives it to full scale.
    const int32_t green[4] = {0, 0, 0, 100};
    std::copy(green, green + 4, param.rgGreen);
    // Blue: a share of 300 % is read as 200 %; minus red goes below 0.
    const int32_t blue[4] = {-100, 0, 300, 0};
    std::copy(blue, blue + 4, param.rgBlue);
    CColorMixer mixer;
    ASSERT_TRUE(RunAlgorithm(mixer, &src, &dst, &param));
    // (500 + 500 - 300) + 655
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {5000, 65535, 1355, 11})) << dst.GetBuffer()[0];
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {0, 65535, 5655, 12})) << dst.GetBuffer()[1];

    // Shares that would overflow 32 bits are limited as they are read.
    param.rgRed[0] = 1 << 30;
    param.rgRed[1] = param.rgRed[2] = param.rgRed[3] = 0;
    FillRow(src, {{0, 0, 60000, 1}});
    ASSERT_TRUE(RunAlgorithm(mixer, &src, &dst, &param));
    EXPECT_EQ(dst.GetBuffer()[0].r, 65535);
    FillRow(src, {{0, 0, 10000, 1}});
    ASSERT_TRUE(RunAlgorithm(mixer, &src, &dst, &param));
    EXPECT_EQ(dst.GetBuffer()[0].r, 20000);
}

TEST(ColorMixer, LumaModeReplacesTheLumaAndKeepsTheChroma)
{
    CQuorinImage16 src, dst;
    FillRow(src, {Grey(20000, 3), {20000, 20000, 40000, 4}});
    COLOR_MIXER_PARAM param;
    param.nLumaMode = 1;
    const int32_t luma[4] = {0, 0, 0, 50};
    std::copy(luma, luma + 4, param.rgLuma);
    CColorMixer mixer;
    ASSERT_TRUE(RunAlgorithm(mixer, &src, &dst, &param));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], Grey(32767, 3))) << dst.GetBuffer()[0];
    // The colour differences come from the chroma alone: they are those of
    // the source's own luma/chroma round trip.
    CQuorinImage16 roundTrip;
    ASSERT_TRUE(roundTrip.DuplicateFrom(&src));
    roundTrip.ToYUV();
    roundTrip.ToRGB();
    const CPixel16 p = dst.GetBuffer()[1];
    const CPixel16 q = roundTrip.GetBuffer()[1];
    EXPECT_EQ(p.r - p.g, q.r - q.g) << p << q;
    EXPECT_EQ(p.b - p.g, q.b - q.g) << p << q;
    EXPECT_NEAR((3 * p.r + 6 * p.g + p.b) / 10, 32767, 40) << p;
    EXPECT_EQ(p.a, 4);
}
