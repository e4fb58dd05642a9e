/*
 * Checks the red-eye filter: how strongly hue, saturation and lightness mark a pixel as red, what
 * replaces the red, and which areas are accepted. The picture tests start from a flat grey photo
 * and an all-zero area mask of the same size, paint rectangles into both and run the filter on the
 * pair. Where nothing may change, the result is compared with the source byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Channel8.h"
#include "FilterFixture.h"
#include "RedEye.h"

namespace {

constexpr CPixel16 kGrey = {20000, 20000, 20000, 65535};

// A grey 64 x 64 photo; `area` paints the rectangle with weight `weight`.
void Photo(CQuorinImage16& image, CChannel8& area)
{
    FillFlat(image, 64, 64, kGrey);
    area.Create(64, 64);
    std::memset(area.GetBuffer(), 0, area.m_nbyteSize);
}

void Paint(CQuorinImage16& image, wxRect r, CPixel16 p)
{
    for (int y = r.y; y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= r.GetRight(); ++x)
            image.GetRow(unsigned(y))[x] = p;
}

void Paint(CChannel8& area, wxRect r, uint8_t v)
{
    for (int y = r.y; y <= r.GetBottom(); ++y)
        std::memset(area.GetRow(unsigned(y)) + r.x, v, size_t(r.width));
}

bool RunRedEye(CQuorinImage16& src, CQuorinImage16& dst, CChannel8& area)
{
    // The filter's parameter is the mask pointer itself, so RunFilter gets the address of this
    // local, which lives until the run is over.
    CChannel8* p = &area;
    CRedEye redEye;
    return RunFilter(redEye, src, dst, &p);
}

TEST(RedEyeTest, WeightsAtTheirBounds)
{
    // Hue is a circle of 65536 steps with red at 0, so 7999 and 65536 - 7999 are equally far from
    // red. Saturation 17000 lies halfway between 12000 and 22000, and its 127.5 is cut to 127.
    struct Case {
        int (*weight)(int);
        int value, want;
    } cases[] = {
        {CRedEye::HueWeight, 0, 255},          {CRedEye::HueWeight, 7999, 255},
        {CRedEye::HueWeight, 65536 - 7999, 255}, {CRedEye::HueWeight, 8000, 255},
        {CRedEye::HueWeight, 10000, 128},      // 255 - 510000 / 4000
        {CRedEye::HueWeight, 11999, 1},        {CRedEye::HueWeight, 12000, 0},
        {CRedEye::HueWeight, 32768, 0},        {CRedEye::SaturationWeight, 11999, 0},
        {CRedEye::SaturationWeight, 12000, 0}, {CRedEye::SaturationWeight, 17000, 127},
        {CRedEye::SaturationWeight, 22000, 255}, {CRedEye::SaturationWeight, 65535, 255},
        {CRedEye::LightnessWeight, 999, 0},    {CRedEye::LightnessWeight, 1000, 0},
        {CRedEye::LightnessWeight, 2000, 85},  {CRedEye::LightnessWeight, 3000, 255},
        {CRedEye::LightnessWeight, 19999, 255}, {CRedEye::LightnessWeight, 20000, 255},
        {CRedEye::LightnessWeight, 27500, 127}, {CRedEye::LightnessWeight, 35000, 0},
        {CRedEye::LightnessWeight, 60000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.weight(c.value), c.want) << "value " << c.value;
}

TEST(RedEyeTest, RedPupilTakesTheLargerOfGreenAndBlue)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    CChannel8 area;
    Photo(src, area);
    // Hue about 5 degrees, lightness 18000, saturation 0.61: every weight full.
    Paint(src, wxRect(20, 20, 12, 12), CPixel16{6000, 8000, 30000, 40000});
    // Orange-red, 40 degrees (7282 hue steps): still the full weight.
    Paint(src, wxRect(20, 34, 8, 8), CPixel16{6000, 22000, 30000, 65535});
    Paint(area, wxRect(18, 18, 16, 24), 255);
    ASSERT_TRUE(RunRedEye(src, dst, area));
    // Away from the pupil's soft edge the mask is full.
    const CPixel16 pupil = dst.GetRow(25)[25];
    // Pixels are written blue, green, red, alpha, so the pupil was painted with red 30000, green
    // 8000, blue 6000. Red drops to the larger of the other two; the rest stays.
    EXPECT_EQ(pupil.r, 8000);
    EXPECT_EQ(pupil.g, 8000);
    EXPECT_EQ(pupil.b, 6000);
    EXPECT_EQ(pupil.a, 40000);
    EXPECT_EQ(dst.GetRow(38)[24].r, 22000);
    // The grey around the pupil in the area and everything outside it stay.
    int checked = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The soft edge may reach one pixel past a patch: columns 20 to 31 become 19 to 32, 14
            // across, and the lower patch grows from 8 to 10. The grown blocks touch at rows 32
            // and 33 but don't overlap, so the count below can subtract both.
            const bool red = (x >= 19 && x <= 32 && y >= 19 && y <= 32) || (x >= 19 && x <= 28 && y >= 33 && y <= 42);
            if (red)
                continue;
            ++checked;
            ASSERT_EQ(std::memcmp(&dst.GetRow(unsigned(y))[x], &src.GetRow(unsigned(y))[x], sizeof(CPixel16)), 0)
                << x << ", " << y;
        }
    EXPECT_EQ(checked, 64 * 64 - 14 * 14 - 10 * 10);
}

TEST(RedEyeTest, PinkHighlightsGreyishAndYellowPixelsStay)
{
    ScopedHelpers helpers(0);
    // Each colour fails one weight and passes the other two, so a single zero weight must be
    // enough to keep a pixel. The dark red, for example, has hue 0 and high saturation, but its
    // lightness is (1500 + 100) / 2 = 800.
    struct Case {
        const char* what;
        CPixel16 p;
    } cases[] = {
        {"pink highlight, lightness above 35000", {45000, 45000, 65535, 65535}},
        {"greyish, saturation about 3400", {18000, 18000, 20000, 65535}},
        {"yellow-orange, 70 degrees from red", {6000, 34000, 30000, 65535}},
        {"too dark, lightness below 1000", {100, 100, 1500, 65535}},
    };
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        CChannel8 area;
        Photo(src, area);
        Paint(src, wxRect(10, 10, 10, 10), c.p);
        Paint(area, wxRect(10, 10, 10, 10), 255);
        ASSERT_TRUE(RunRedEye(src, dst, area)) << c.what;
        EXPECT_TRUE(SameBytes(src, dst)) << c.what;
    }
}

TEST(RedEyeTest, TooLargeOrTooSmallAreasAreRefused)
{
    ScopedHelpers helpers(0);
    struct Case {
        wxRect r;
        bool ok;
    } cases[] = {
        {wxRect(0, 0, 33, 10), false},  // wider than half of 64
        {wxRect(0, 0, 10, 33), false},  // higher than half
        {wxRect(0, 0, 32, 32), true},
        {wxRect(5, 5, 3, 10), false},   // 3 pixels across
        {wxRect(5, 5, 10, 3), false},
        {wxRect(5, 5, 4, 4), true},
    };
    for (const Case& c : cases) {
        CQuorinImage16 src, dst;
        CChannel8 area;
        Photo(src, area);
        // The whole photo is red, so the area's extent alone decides: at least 4 pixels and at
        // most 32, half of 64, each way.
        Paint(src, wxRect(0, 0, 64, 64), CPixel16{6000, 8000, 30000, 65535});
        Paint(area, c.r, 200);
        EXPECT_EQ(RunRedEye(src, dst, area), c.ok) << c.r.width << " x " << c.r.height;
        if (!c.ok) {
            EXPECT_EQ(dst.GetBuffer(), nullptr) << "a refused run writes nothing";
        }
    }
    // An empty area, and one of another size than the photo.
    CQuorinImage16 src, dst;
    CChannel8 area;
    Photo(src, area);
    EXPECT_FALSE(RunRedEye(src, dst, area));
    // At 32 pixels across, this mask would pass the extent limits of the photo; it is refused
    // because its dimensions differ from the photo's.
    CChannel8 small;
    small.Create(32, 32);
    std::memset(small.GetBuffer(), 255, small.m_nbyteSize);
    EXPECT_FALSE(RunRedEye(src, dst, small));
}

} // namespace
