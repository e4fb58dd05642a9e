/*
 * Pins down the 16-bit blend formulas, their rounding and the lookup of mode names. Blend feeds
 * one gray backdrop and layer through BlendPixel and hands back a single word, which the
 * table-driven tests compare with exact integers. Modes that act as plain copies are tested apart,
 * because they also replace alpha, which the formula modes leave alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BlendMode.h"

namespace {

uint16_t Blend(uint16_t b, uint16_t l, int mode)
{
    const CPixel16 backdrop = {b, b, b, 111};
    const CPixel16 layer = {l, l, l, 222};
    // The three alphas differ, so a mode that copied or blended alpha into the result would no
    // longer leave 333 there.
    CPixel16 result = {0, 0, 0, 333};
    BlendPixel(&backdrop, &layer, &result, mode);
    EXPECT_EQ(result.g, result.b);
    EXPECT_EQ(result.r, result.b);
    EXPECT_EQ(result.a, 333) << "mode " << mode;
    return result.b;
}

} // namespace

TEST(BlendPixel, ColourWordsFollowEachModesFormula)
{
    struct Case {
        int mode;
        uint16_t b, l, expected;
    };
    // Products are shifted by 16, not divided by 65535: white times white is 65535 * 65535 >> 16 =
    // 65534. Overlay picks its branch by the backdrop, hard light by the layer, and 32768 is the
    // first value of the upper branch: 65535 - (2 * 32767 * 65535 >> 16) = 2.
    const Case cases[] = {
        {BLEND_DARKEN, 1000, 3000, 1000},      {BLEND_DARKEN, 65535, 0, 0},
        {BLEND_LIGHTEN, 1000, 3000, 3000},     {BLEND_LIGHTEN, 65535, 0, 65535},
        {BLEND_MULTIPLY, 65535, 65535, 65534}, {BLEND_MULTIPLY, 65535, 0, 0},
        {BLEND_MULTIPLY, 32768, 32768, 16384}, {BLEND_SCREEN, 0, 0, 0},
        {BLEND_SCREEN, 65535, 1234, 65535},    {BLEND_SCREEN, 32768, 32768, 49152},
        {BLEND_OVERLAY, 32767, 65535, 65533},  {BLEND_OVERLAY, 32768, 0, 2},
        {BLEND_OVERLAY, 16384, 16384, 8192},   {BLEND_HARDLIGHT, 65535, 32768, 65535},
        {BLEND_HARDLIGHT, 65535, 32767, 65533}, {BLEND_HARDLIGHT, 0, 32768, 2},
        {BLEND_SOFTLIGHT, 40000, 0, 0},        {BLEND_SOFTLIGHT, 0, 0, 0},
        {BLEND_SOFTLIGHT, 65535, 0, 0},        {BLEND_SOFTLIGHT, 0, 65535, 65535},
        {BLEND_DIFFERENCE, 1000, 3000, 2000},  {BLEND_DIFFERENCE, 3000, 1000, 2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blend(c.b, c.l, c.mode), c.expected) << "mode " << c.mode << " b " << c.b << " l " << c.l;
}

TEST(BlendPixel, SoftLightTestsTheBackdropAndRootsTheLayer)
{
    // Worked out beforehand from s = b / 65535 and t = sqrt(l / 65535).
    struct Case {
        uint16_t b, l, expected;
    };
    const Case cases[] = {
        {0, 16384, 16384},      // s = 0: r = t^2, the layer itself
        {16384, 16384, 24575},  // s, t near 1/4 and 1/2: r = t - t (1 - t) / 2 = 0.375, just under
        {32768, 1024, 8192},    // s just above 1/2, t = 1/8: D = ((16 t - 12) t + 4) t = 11/32
        {49152, 2048, 19571},   // s = 3/4, t = 0.1768: the cubic D again
        {49152, 50000, 57242},  // s = 3/4, t = 0.8735 above 1/4: D is t, r = t
        {65535, 16384, 32767},  // white backdrop, t above 1/4: the root, 0.50000381
        {32767, 65535, 65535},  // a white layer stays white
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blend(c.b, c.l, BLEND_SOFTLIGHT), c.expected) << c.b << " " << c.l;
}

TEST(BlendPixel, NormalModesCopyTheWholeLayerPixel)
{
    const CPixel16 backdrop = {1, 2, 3, 4};
    const CPixel16 layer = {500, 600, 700, 1000};
    // Besides 0, the numbers 3, 4 and the out-of-range 11 and 200 must behave as normal, alpha
    // included.
    for (int mode : {0, 3, 4, 11, 200}) {
        CPixel16 result = {9, 9, 9, 9};
        BlendPixel(&backdrop, &layer, &result, mode);
        EXPECT_EQ(std::memcmp(&result, &layer, sizeof result), 0) << mode;
    }
}

TEST(BlendPixel, StringKeys)
{
    // The position in both arrays is the mode number, so 3 and 4 repeat the normal key and have an
    // empty tip.
    const char* keys[] = {"bmnormal", "bmdarken", "bmlighten", "bmnormal", "bmnormal", "bmmul",
                          "bmscreen", "bmoverlay", "bmhardlight", "bmsoftlight", "bmdif"};
    const char* tips[] = {"", "mtipDarken", "mtipLighten", "", "", "mtipMul",
                          "mtipScreen", "mtipOverlay", "mtipHard", "mtipSoft", "mtipdif"};
    for (int mode = 0; mode <= 10; ++mode) {
        EXPECT_EQ(std::string(BlendModeKey(mode)), keys[mode]) << mode;
        EXPECT_EQ(std::string(BlendModeTip(mode)), tips[mode]) << mode;
    }
    EXPECT_EQ(std::string(BlendModeKey(42)), "bmnormal");
}
