/*
 * Checks curves given as lookup tables of 65,536 entries, first on the RGB channels or the luma,
 * then on hue, saturation and lightness. Several tables lie end to end in one array, and the mode
 * decides how many of them are read. Where a run converts to another colour space and back, the
 * expected image goes through the same conversion, because its rounding alone can alter pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ColorSpace.h"
#include "Curve.h"
#include "HSBCurve.h"
#include "ToneFixture.h"

namespace {

using Tables = std::vector<uint16_t>;

// The mask restarts the count at each multiple of 65,536, so every table in the array maps a value
// to itself.
Tables Identity(int count)
{
    Tables t(size_t(count) * 65536);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = uint16_t(i & 0xffff);
    return t;
}

// The count is in entries, not tables, and by default covers the whole array. Passing it
// separately lets a test announce fewer entries than the array holds. The record only points at
// the caller's tables, so they must live until the run returns.
bool RunCurve(CQuorinImage16& src, CQuorinImage16& dst, int mode, const Tables& tables, int count = -1)
{
    CURVE_PARAM param;
    param.nMode = mode;
    param.nCount = count >= 0 ? count : int(tables.size());
    param.pTables = tables.data();
    CCurve curve;
    return RunAlgorithm(curve, &src, &dst, &param);
}

} // namespace

TEST(Curve, IdentityTablesReturnTheSource)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillPhoto(src, 50, 40);
    ASSERT_TRUE(RunCurve(src, dst, CURVE_PARAM::MODE_RGB, Identity(1)));
    EXPECT_TRUE(SameBytes(src, dst));
    ASSERT_TRUE(RunCurve(src, dst, CURVE_PARAM::MODE_GREEN, Identity(3)));
    EXPECT_TRUE(SameBytes(src, dst));
    // The luma mode changes pixels only by the rounding of the luma/chroma
    // round trip.
    ASSERT_TRUE(RunCurve(src, dst, CURVE_PARAM::MODE_LUMA, Identity(1)));
    CQuorinImage16 roundTrip;
    ASSERT_TRUE(roundTrip.DuplicateFrom(&src));
    roundTrip.ToYUV();
    roundTrip.ToRGB();
    EXPECT_TRUE(SameBytes(dst, roundTrip));
    // Any other mode leaves a copy and needs no tables.
    ASSERT_TRUE(RunCurve(src, dst, 9, Tables(), 0));
    EXPECT_TRUE(SameBytes(src, dst));
}

TEST(Curve, EachModeMapsItsChannels)
{
    ScopedHelpers helpers(0);
    // Red table inverts, green halves, blue adds 1,000.
    Tables three = Identity(3);
    for (int i = 0; i < 65536; ++i) {
        // The tables lie in the order red, green, blue, while a pixel lists blue first. For the
        // first pixel that gives blue 100 + 1,000 = 1,100, green 2,000 / 2 = 1,000 and red 65,535
        // - 30,000 = 35,535.
        three[size_t(i)] = uint16_t(65535 - i);
        three[65536 + size_t(i)] = uint16_t(i / 2);
        // Without the limit, sums above 65,535 would wrap round to dark values in 16 bits.
        three[2 * 65536 + size_t(i)] = uint16_t(std::min(65535, i + 1000));
    }
    CQuorinImage16 src, dst;
    FillRow(src, {{100, 2000, 30000, 77}, {40000, 50000, 60000, 88}});
    // The three channel modes must give the same result: each of them applies all three tables.
    for (int mode : {CURVE_PARAM::MODE_RED, CURVE_PARAM::MODE_GREEN, CURVE_PARAM::MODE_BLUE}) {
        ASSERT_TRUE(RunCurve(src, dst, mode, three));
        EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {1100, 1000, 35535, 77})) << dst.GetBuffer()[0];
        EXPECT_TRUE(SamePixel(dst.GetBuffer()[1], {41000, 25000, 5535, 88})) << dst.GetBuffer()[1];
    }
    // One table on all three.
    ASSERT_TRUE(RunCurve(src, dst, CURVE_PARAM::MODE_RGB, Tables(three.begin(), three.begin() + 65536)));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {65435, 63535, 35535, 77}));
    // On the luma: a constant table makes every pixel a grey of that level
    // where its chroma is neutral.
    FillRow(src, {{20000, 20000, 20000, 5}});
    ASSERT_TRUE(RunCurve(src, dst, CURVE_PARAM::MODE_LUMA, Tables(65536, 30000)));
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], {30000, 30000, 30000, 5})) << dst.GetBuffer()[0];
}

TEST(Curve, TablesTooShortForTheModeFailTheRun)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillPhoto(src, 8, 8);
    const Tables one = Identity(1);
    EXPECT_FALSE(RunCurve(src, dst, CURVE_PARAM::MODE_RED, one)) << "three tables read from one";
    // The array itself is long enough here; the run must fail on the announced count of 100.
    EXPECT_FALSE(RunCurve(src, dst, CURVE_PARAM::MODE_RGB, one, 100));
    // The record is filled by hand because RunCurve would set the table pointer. The count is
    // enough for one table, so it does not hide the missing pointer.
    CURVE_PARAM param;
    param.nCount = 65536;
    CCurve curve;
    EXPECT_FALSE(RunAlgorithm(curve, &src, &dst, &param)) << "no tables";
}

TEST(HSBCurve, NeutralTablesGiveTheHSLRoundTrip)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst, roundTrip;
    FillPhoto(src, 40, 30);
    Tables tables(3 * 65536, CHSBCurve::kNoChange);
    CHSBCurve hsb;
    ASSERT_TRUE(RunAlgorithm(hsb, &src, &dst, tables.data()));
    // The conversions below work in place, so they run on a copy and the source stays as it was.
    ASSERT_TRUE(roundTrip.DuplicateFrom(&src));
    CColorSpace::RGBToHSL(roundTrip.GetBuffer(), int(roundTrip.m_nTotalPixel));
    CColorSpace::HSLToRGB(roundTrip.GetBuffer(), int(roundTrip.m_nTotalPixel));
    EXPECT_TRUE(SameBytes(dst, roundTrip));
    EXPECT_FALSE(RunAlgorithm(hsb, &src, &dst, nullptr));
}

TEST(HSBCurve, PixelChangesByTheEntriesAtItsHue)
{
    Tables tables(3 * 65536, CHSBCurve::kNoChange);
    struct Case {
        const char* what;
        uint16_t hueEntry, satEntry, lightEntry;  // at the pixel's hue
        int h, s, l;
        int wantH, wantS, wantL;
    };
    // The hue moves by its entry minus 32,768, modulo 65,536: 50,000 + 27,232 - 65,536 = 11,696.
    // Saturation is multiplied by entry / 32,768. The lightness change is scaled by a weight that
    // follows saturation and is 0 at 5,000 or less; with weight 96, 5,000 gains 2,500 * 96 / 255 =
    // 941.
    const Case cases[] = {
        {"hue turned", 60000, 32768, 32768, 10000, 0, 100, 37232, 0, 100},
        {"hue wraps", 60000, 32768, 32768, 50000, 0, 100, 11696, 0, 100},
        {"199 % of saturation 40,000 is limited", 32768, 65535, 32768, 0, 40000, 100, 0, 65535, 100},
        {"half the saturation", 32768, 16384, 32768, 0, 40000, 100, 0, 20000, 100},
        {"150 % lightness leaves grey alone", 32768, 32768, 49152, 300, 0, 5000, 300, 0, 5000},
        {"150 % lightness on full saturation", 32768, 32768, 49152, 300, 65535, 5000, 300, 65535, 7500},
        // Weight (256 * 20,000 - 1,280,000) / 40,000 = 96 of 255.
        {"150 % lightness on saturation 20,000", 32768, 32768, 49152, 300, 20000, 5000, 300, 20000, 5941},
        // The weight takes the halved saturation 32,767: 177 of 255.
        {"lightness weighted by the new saturation", 32768, 16384, 49152, 300, 65535, 5000, 300, 32767, 6735},
    };
    for (const Case& c : cases) {
        tables[size_t(c.h)] = c.hueEntry;
        tables[65536 + size_t(c.h)] = c.satEntry;
        tables[2 * 65536 + size_t(c.h)] = c.lightEntry;
        // In HSL form a pixel keeps lightness in blue, saturation in green and hue in red.
        CPixel16 p{uint16_t(c.l), uint16_t(c.s), uint16_t(c.h), 9};
        CHSBCurve::ChangePixel(p, tables.data());
        EXPECT_TRUE(SamePixel(p, {uint16_t(c.wantL), uint16_t(c.wantS), uint16_t(c.wantH), 9})) << c.what << ": " << p;
        // The three entries go back to neutral, because later cases may use the same hue.
        tables[size_t(c.h)] = tables[65536 + size_t(c.h)] = tables[2 * 65536 + size_t(c.h)] = CHSBCurve::kNoChange;
    }
}

TEST(HSBCurve, LightnessCurveBrightensColoursOnly)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRow(src, {{20000, 20000, 20000, 65535}, {0, 0, 40000, 65535}});
    Tables tables(3 * 65536, CHSBCurve::kNoChange);
    // Only the third table, lightness, is raised, to 49,152 / 32,768 = 150 % at every hue.
    std::fill(tables.begin() + 2 * 65536, tables.end(), uint16_t(49152));
    CHSBCurve hsb;
    ASSERT_TRUE(RunAlgorithm(hsb, &src, &dst, tables.data()));
    CPixel16 grey = src.GetBuffer()[0];
    CColorSpace::RGBToHSL(&grey, 1);
    CColorSpace::HSLToRGB(&grey, 1);
    EXPECT_TRUE(SamePixel(dst.GetBuffer()[0], grey)) << "grey keeps its level";
    EXPECT_NEAR(dst.GetBuffer()[1].r, 60000, 2) << "full red brightened by half";
    EXPECT_LE(dst.GetBuffer()[1].g, 1);
}
