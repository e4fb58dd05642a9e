#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ColorSpace.h"
#include "FilterFixture.h"
#include "SketchSim.h"

namespace {

// A small scene: a horizontal ramp, a dark disc and a bright square.
void MakeScene(CQuorinImage16& image, unsigned w, unsigned h, bool grey)
{
    image.Create(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            int v = int(6000 + 50000 * x / w);
            if (std::hypot(double(x) - w / 3.0, double(y) - h / 2.0) < h / 4.0)
                v = 2500;
            if (x > 2 * w / 3 && x < 2 * w / 3 + h / 5 && y > h / 3 && y < h / 3 + h / 5)
                v = 62000;
            const uint16_t r = uint16_t(v), g = grey ? r : uint16_t(v * 3 / 4), b = grey ? r : uint16_t(v / 2);
            image.GetRow(y)[x] = {b, g, r, 65535};
        }
}

TEST(SketchSimTest, WhitePictureGivesWhitePaper)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    FillFlat(src, 90, 70, {65535, 65535, 65535, 65535});
    SKETCH_PARAM param;
    CSketchSim sketch;
    ASSERT_TRUE(RunFilter(sketch, src, dst, &param));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
        const CPixel16 p = dst.GetBuffer()[i];
        ASSERT_TRUE(p.b == 65535 && p.g == 65535 && p.r == 65535 && p.a == 65535) << i;
    }
}

TEST(SketchSimTest, DrawingIsTheSameEveryRunAndForAnyHelperCount)
{
    CQuorinImage16 src;
    MakeScene(src, 420, 300, false);
    SKETCH_PARAM param;
    param.nToneStep = 16;
    CQuorinImage16 first;
    ExpectSameForHelpers(
        {0, 1, 8, 1},
        [&](CQuorinImage16& out) {
            CSketchSim sketch;
            return RunFilter(sketch, src, out, &param);
        },
        first);
    // The same object run twice draws the same again.
    ScopedHelpers helpers(2);
    CSketchSim sketch;
    CQuorinImage16 a, b;
    ASSERT_TRUE(RunFilter(sketch, src, a, &param));
    ASSERT_TRUE(RunFilter(sketch, src, b, &param));
    EXPECT_TRUE(SameBytes(a, b));
    EXPECT_TRUE(SameBytes(a, first));
    // A drawing: grey, with dark strokes in the dark disc and paper in the
    // bright square.
    const CPixel16 disc = a.GetRow(150)[140];
    const CPixel16 square = a.GetRow(130)[300];
    EXPECT_EQ(disc.b, disc.g);
    EXPECT_EQ(disc.r, disc.g);
    EXPECT_LT(disc.g, 30000);
    EXPECT_GT(square.g, 50000);
}

TEST(SketchSimTest, SmoothingReachesFiveMinusTheLevel)
{
    // Grey codes 100 with a stripe of 150 from column 20 on. Level 1 smooths
    // over a 9 x 9 window, so column 16 (four away) sees one stripe column of
    // weight 64 - 50 = 14: (72 * 64 * 100 + 9 * 14 * 150) / (72 * 64 + 9 * 14)
    // = 101; column 15 sees none. Level 4 smooths over 3 x 3: column 19 gives
    // (6 * 64 * 100 + 3 * 14 * 150) / (6 * 64 + 3 * 14) = 104. Level 5 leaves
    // the grey image as it is.
    ScopedHelpers helpers(1);
    const uint16_t dark = g_sRGB[100], light = g_sRGB[150];
    ASSERT_EQ(g_sRGBTab[dark], 100);
    ASSERT_EQ(g_sRGBTab[light], 150);
    CQuorinImage16 src;
    src.Create(40, 30);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            const uint16_t v = x < 20 ? dark : light;
            src.GetRow(y)[x] = {v, v, v, 65535};
        }
    struct Case {
        int level;
        unsigned column;
        int gray;
    };
    const Case cases[] = {{1, 15, 100}, {1, 16, 101}, {2, 16, 100}, {2, 17, 101}, {4, 18, 100},
                          {4, 19, 104}, {5, 19, 100}, {5, 20, 150}};
    for (const Case& c : cases) {
        CSketchSim sketch;
        sketch.m_pSrcImage = &src;
        sketch.m_param.nSmoothLevel = c.level;
        ASSERT_TRUE(sketch.PrepareGray());
        EXPECT_EQ(sketch.m_chGray.GetRow(15)[c.column], c.gray) << "level " << c.level << ", column " << c.column;
    }
}

TEST(SketchSimTest, ToneStepCutsDarknessIntoBands)
{
    using Bands = std::vector<std::pair<int, int>>;
    EXPECT_EQ(CSketchSim::ToneBands(64), (Bands{{0, 64}, {64, 128}, {128, 192}, {192, 256}}));
    EXPECT_EQ(CSketchSim::ToneBands(100), (Bands{{0, 100}, {100, 200}, {200, 256}}));
    const Bands fine = CSketchSim::ToneBands(4);
    ASSERT_EQ(fine.size(), 64u);
    EXPECT_EQ(fine.back(), std::make_pair(252, 256));
    EXPECT_TRUE(CSketchSim::ToneBands(0).empty());
}

TEST(SketchSimTest, ColourOnAGreyPictureChangesNothing)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 src, plain, coloured;
    MakeScene(src, 200, 150, true);
    SKETCH_PARAM param;
    CSketchSim sketch;
    ASSERT_TRUE(RunFilter(sketch, src, plain, &param));
    param.nColor = 0x301;  // only the low byte counts
    ASSERT_TRUE(RunFilter(sketch, src, coloured, &param));
    for (uint32_t i = 0; i < plain.m_nTotalPixel; ++i) {
        const CPixel16 a = plain.GetBuffer()[i], b = coloured.GetBuffer()[i];
        ASSERT_LE(std::abs(a.g - b.g), 2) << i;
        ASSERT_LE(std::abs(a.r - b.r), 2) << i;
        ASSERT_LE(std::abs(a.b - b.b), 2) << i;
    }
    // On a coloured photo the colours come back under the drawing.
    CQuorinImage16 photo;
    MakeScene(photo, 200, 150, false);
    ASSERT_TRUE(RunFilter(sketch, photo, coloured, &param));
    const CPixel16 p = coloured.GetRow(20)[170];
    EXPECT_GT(p.r, p.b + 1000);
}

TEST(SketchSimTest, RecordFieldsAreClamped)
{
    // A tone step of 0 would never leave the band loop.
    ScopedHelpers helpers(1);
    CQuorinImage16 src, dst;
    MakeScene(src, 60, 40, false);
    SKETCH_PARAM param;
    param.nToneStep = 0;
    param.nSmoothLevel = 9;
    CSketchSim sketch;
    ASSERT_TRUE(RunFilter(sketch, src, dst, &param));
    EXPECT_EQ(sketch.m_param.nToneStep, 1);
    EXPECT_EQ(sketch.m_param.nSmoothLevel, 5);
    param.nToneStep = -20;
    param.nSmoothLevel = -1;
    ASSERT_TRUE(RunFilter(sketch, src, dst, &param));
    EXPECT_EQ(sketch.m_param.nToneStep, 1);
    EXPECT_EQ(sketch.m_param.nSmoothLevel, 1);
}

}  // namespace
