#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "../PictureFixture.h"
#include "AntiShakeBlur.h"
#include "ColorSpace.h"

namespace {

void Gray(CChannel8& ch, unsigned w, unsigned h, uint8_t background)
{
    FillChannel(ch, w, h, [background](int, int) { return background; });
}

// 48 x 48 kernels, horizontal through the middle: a line of `length` cells,
// or a ramp up and down over 2 * length - 1 cells (a line blurred by itself,
// whose response never turns negative).
std::vector<double> Line(int length)
{
    std::vector<double> k(48 * 48, 0.0);
    for (int i = 0; i < length; ++i)
        k[24 * 48 + size_t(24 - length / 2 + i)] = 1.0 / length;
    return k;
}

std::vector<double> Ramp(int length)
{
    std::vector<double> k(48 * 48, 0.0);
    for (int i = 1 - length; i < length; ++i)
        k[24 * 48 + size_t(24 + i)] = double(length - std::abs(i)) / (length * length);
    return k;
}

// A grey picture of sRGB codes: stripes 16 pixels apart across the rows.
std::vector<int> Stripes(int w, int h)
{
    std::vector<int> codes(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            codes[size_t(y) * w + x] = int(std::lround(128 + 80 * std::sin(2 * M_PI * x / 16)));
    return codes;
}

// The scene blurred along its rows by a 48-cell kernel row (edges
// repeated), as a 16-bit picture of the rounded codes.
void BlurredPicture(const std::vector<int>& codes, int w, int h, const std::vector<double>& kernel,
                    CQuorinImage16& out)
{
    out.Create(unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int i = 0; i < 48; ++i)
                sum += kernel[24 * 48 + size_t(i)] * codes[size_t(y) * w + size_t(std::clamp(x + i - 24, 0, w - 1))];
            const uint16_t v = g_sRGB[int(sum + 0.5)];
            out.GetRow(unsigned(y))[x] = CPixel16{v, v, v, 65535};
        }
}

double CodePsnr(const CQuorinImage16& img, const std::vector<int>& codes, int margin)
{
    const int w = int(img.m_nWidth), h = int(img.m_nHeight);
    double sum = 0;
    int n = 0;
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x) {
            const double d = g_sRGBTab[img.GetRow(unsigned(y))[x].g] - codes[size_t(y) * w + x];
            sum += d * d;
            ++n;
        }
    return 10 * std::log10(255.0 * 255.0 / std::max(sum / n, 1e-9));
}

bool Sharpen(CQuorinImage16& src, CQuorinImage16& dst, const std::vector<double>& kernel, int lumaOnly)
{
    CAntiShakeBlur shake;
    shake.m_pSrcImage = &src;
    shake.m_pDstImage = &dst;
    shake.m_bLumaOnly = lumaOnly;
    return shake.SetKernel(kernel) && shake.SharpenImage();
}

} // namespace

TEST(AntiShakeBlurTest, SpotsAreIsolatedExtremesOfTheSmallPicture)
{
    // On a 50 background: a bright single pixel (found), a dark one (found),
    // a bright pixel beside a half-bright one (a neighbour between the two
    // levels: refused) and a faint bump (too little contrast).
    CChannel8 gray;
    Gray(gray, 20, 12, 50);
    gray.GetRow(3)[3] = 200;
    gray.GetRow(8)[12] = 5;
    gray.GetRow(3)[15] = 200;
    gray.GetRow(3)[16] = 120;
    gray.GetRow(9)[4] = 58;
    CAntiShakeBlur shake;
    shake.FindSamplePoints(&gray);
    ASSERT_EQ(shake.m_rgPoints.size(), 2u);
    const SAMPLE_POINT& bright = shake.m_rgPoints[0];
    EXPECT_EQ(bright.x, 6 * 3 + 3);
    EXPECT_EQ(bright.y, 6 * 3 + 3);
    EXPECT_EQ(bright.nPolarity, 1);
    EXPECT_EQ(bright.nSpot, 200);
    EXPECT_EQ(bright.nSurround, 50);
    const SAMPLE_POINT& dark = shake.m_rgPoints[1];
    EXPECT_EQ(dark.x, 6 * 12 + 3);
    EXPECT_EQ(dark.y, 6 * 8 + 3);
    EXPECT_EQ(dark.nPolarity, 0);
    EXPECT_EQ(dark.nSpot, 5);
    EXPECT_EQ(dark.nSurround, 50);
}

TEST(AntiShakeBlurTest, RefinementPlacesSpotsAndDropsThoseNearEdges)
{
    // Half-size gray 60 x 50 of a 120 x 100 picture: a bright blob at
    // (20, 20) and another at (3, 25), within 26 full-size pixels of the
    // left edge; a third point finds no contrast around it.
    CQuorinImage16 full;
    full.Create(120, 100);
    CChannel8 gray;
    Gray(gray, 60, 50, 40);
    gray.GetRow(20)[20] = 230;
    gray.GetRow(25)[3] = 230;
    CAntiShakeBlur shake;
    shake.m_pSrcImage = &full;
    shake.m_rgPoints = {SAMPLE_POINT{45, 39, 0, 0, 1}, SAMPLE_POINT{9, 51, 0, 0, 1}, SAMPLE_POINT{81, 81, 0, 0, 1}};
    shake.RefineSamples(&gray);
    ASSERT_EQ(shake.m_rgPoints.size(), 1u);
    EXPECT_EQ(shake.m_rgPoints[0].x, 2 * 20 + 1);
    EXPECT_EQ(shake.m_rgPoints[0].y, 2 * 20 + 1);
    EXPECT_EQ(shake.m_rgPoints[0].nSpot, 230);
    EXPECT_EQ(shake.m_rgPoints[0].nSurround, 40);
}

TEST(AntiShakeBlurTest, KernelKeeps76CellsAndFollowsTheSmear)
{
    // Bright spots smeared into horizontal streaks 9 pixels long on a grainy
    // background (whose cells take enough distinct values for the bisection
    // to meet 76 exactly): the estimate keeps the 76 strongest cells, and
    // nearly all its weight lies on the streak.
    CChannel8 gray;
    std::mt19937 rng(1);
    FillChannel(gray, 200, 200, [&](int, int) { return uint8_t(40 + rng() % 41); });
    std::vector<SAMPLE_POINT> spots;
    for (int cy : {50, 100, 150})
        for (int cx : {50, 100, 150}) {
            for (int i = -4; i <= 4; ++i)
                gray.GetRow(unsigned(cy))[cx + i] = 230;
            spots.push_back(SAMPLE_POINT{cx, cy, 230, 43, 1});
        }
    CAntiShakeBlur shake;
    shake.m_rgPoints = spots;
    ASSERT_TRUE(shake.BuildMask(&gray));
    int kept = 0;
    double sum = 0, onStreak = 0, offStreakMax = 0, onStreakMin = 1;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double c = shake.m_rgKernel[size_t(y) * 48 + x];
            kept += c > 0;
            sum += c;
            if (y == 24 && x >= 20 && x <= 28) {
                onStreak += c;
                onStreakMin = std::min(onStreakMin, c);
            } else {
                offStreakMax = std::max(offStreakMax, c);
            }
        }
    EXPECT_EQ(kept, CAntiShakeBlur::kKernelCells);
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_GT(onStreak, 0.8);
    EXPECT_GT(onStreakMin, offStreakMax);
    EXPECT_EQ(*std::max_element(shake.m_Kernel.GetBuffer(), shake.m_Kernel.GetBuffer() + 48 * 48), 255);
}

TEST(AntiShakeBlurTest, StarFieldRunsFromSpotsToSharpenedPicture)
{
    // Small bright squares on a grainy dark ground, smeared sideways by 3
    // pixels: every square is found, and the kernel estimated from them is
    // wider than high.
    ScopedHelpers helpers(2);
    const int w = 600, h = 480;
    std::mt19937 rng(2);
    std::vector<uint16_t> plane(size_t(w) * h);
    for (uint16_t& v : plane)
        v = uint16_t(2500 + rng() % 1000);
    int stars = 0;
    for (int sy = 31; sy + 4 < h - 30; sy += 60)
        for (int sx = 31; sx + 4 < w - 30; sx += 60, ++stars)
            for (int y = sy; y < sy + 4; ++y)
                for (int x = sx; x < sx + 4; ++x)
                    plane[size_t(y) * w + x] = 65535;
    CQuorinImage16 src, dst;
    FillWith(src, w, h, [&](int x, int y) {
        int sum = 0;
        for (int i = -1; i <= 1; ++i)
            sum += plane[size_t(y) * w + size_t(std::clamp(x + i, 0, w - 1))];
        const uint16_t v = uint16_t(sum / 3);
        return CPixel16{v, v, v, 65535};
    });
    CAntiShakeBlur shake;
    shake.m_pSrcImage = &src;
    shake.m_pDstImage = &dst;
    ASSERT_TRUE(shake.DoAlgorithm());
    // A square may be seen by more than one small pixel; each is placed on
    // the square itself.
    std::set<std::pair<int, int>> placed;
    for (const SAMPLE_POINT& p : shake.m_rgPoints) {
        placed.insert({p.x, p.y});
        EXPECT_LE(std::abs((p.x - 31) % 60 - 2), 3) << p.x;
        EXPECT_LE(std::abs((p.y - 31) % 60 - 2), 3) << p.y;
    }
    EXPECT_EQ(int(placed.size()), stars);
    double mx = 0, my = 0, vx = 0, vy = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const double c = shake.m_rgKernel[size_t(y) * 48 + x];
                if (pass == 0) {
                    mx += c * x;
                    my += c * y;
                } else {
                    vx += c * (x - mx) * (x - mx);
                    vy += c * (y - my) * (y - my);
                }
            }
    EXPECT_GT(vx, vy);
    ASSERT_EQ(dst.m_nWidth, unsigned(w));
    EXPECT_FALSE(SameBytes(src, dst));
}

TEST(AntiShakeBlurTest, PictureWithoutSpotsFails)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillWith(src, 240, 180, [](int x, int y) {
        const uint16_t v = uint16_t(20000 + 40 * x + 30 * y);
        return CPixel16{v, v, v, 65535};
    });
    CAntiShakeBlur shake;
    shake.m_pSrcImage = &src;
    shake.m_pDstImage = &dst;
    EXPECT_FALSE(shake.DoAlgorithm());
}

TEST(AntiShakeBlurTest, KnownKernelUndoesTheBlurWhereItPassesEnough)
{
    // A ramp over 9 pixels passes stripes of period 16 at 0.72 of their
    // strength (0.851 squared, above 0.3): dividing it out restores them,
    // but for 8-bit rounding.
    ScopedHelpers helpers(2);
    const int w = 300, h = 140;
    const std::vector<int> scene = Stripes(w, h);
    CQuorinImage16 blurred, sharp;
    BlurredPicture(scene, w, h, Ramp(5), blurred);
    ASSERT_TRUE(Sharpen(blurred, sharp, Ramp(5), 1));
    const double before = CodePsnr(blurred, scene, 20);
    const double after = CodePsnr(sharp, scene, 20);
    EXPECT_LT(before, 26);
    EXPECT_GT(after, 40) << before << " dB blurred, " << after << " dB sharpened";
}

TEST(AntiShakeBlurTest, ChannelsComeBackIn256SrgbLevels)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRandom(src, 140, 150, 3);
    ASSERT_TRUE(Sharpen(src, dst, Line(5), 0));
    const std::set<uint16_t> levels(g_sRGB, g_sRGB + 256);
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
        const CPixel16& p = dst.GetBuffer()[i];
        ASSERT_TRUE(levels.count(p.b) && levels.count(p.g) && levels.count(p.r)) << i;
        ASSERT_EQ(p.a, src.GetBuffer()[i].a);
    }
}

TEST(AntiShakeBlurTest, SameBytesForAnyNumberOfHelpers)
{
    // 330 rows: four bands, the last one short.
    CQuorinImage16 src;
    FillRandom(src, 250, 330, 4);
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) { ASSERT_TRUE(Sharpen(src, out, Line(7), 1)); });
}
