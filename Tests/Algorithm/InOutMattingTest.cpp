#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ColorSpace.h"
#include "InOutMatting.h"

namespace {

const CPixel16 kRed{6000, 7000, 52000, 65535};
const CPixel16 kBlue{48000, 9000, 4000, 65535};

struct Picture {
    CQuorinImage16 photo, work;
    std::shared_ptr<CChannel8> inner = std::make_shared<CChannel8>();
    std::shared_ptr<CChannel8> outer = std::make_shared<CChannel8>();
    INOUT_PARAM param;
    unsigned w, h;

    Picture(unsigned width, unsigned height, const std::function<CPixel16(int, int)>& colour,
            const std::function<bool(int, int)>& isInner, const std::function<bool(int, int)>& isOuter)
        : w(width), h(height)
    {
        InitImageCore();
        photo.Create(w, h);
        inner->Create(w, h);
        outer->Create(w, h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                photo.GetRow(y)[x] = colour(int(x), int(y));
                inner->GetRow(y)[x] = isInner(int(x), int(y)) ? 255 : 0;
                outer->GetRow(y)[x] = isOuter(int(x), int(y)) ? 255 : 0;
            }
        work.DuplicateFrom(&photo);
        for (unsigned i = 0; i < w * h; ++i)
            work.GetBuffer()[i].a = 12345;
        param.nMode = 2;
        param.pInner = inner;
        param.pOuter = outer;
    }

    bool Run(CInOutMatting& matting)
    {
        matting.m_pSrcImage = &photo;
        matting.m_pDstImage = &work;
        matting.m_pParam = &param;
        return matting.DoAlgorithm();
    }
    uint16_t Alpha(int x, int y) const { return work.GetRow(y)[x].a; }
};

// A red disc on blue; the marks are the disc shrunk and grown by 5 pixels.
std::function<bool(int, int)> Disc(double cx, double cy, double r)
{
    return [=](int x, int y) { return std::hypot(x - cx, y - cy) <= r; };
}

}  // namespace

TEST(InOutMattingTest, BandPixelsEqualToAnEstimateAreTrustedAndTheEdgeIsSoft)
{
    // A soft edge: inside radius 12 red, outside 15 blue, a ramp between.
    const auto colour = [](int x, int y) {
        const double d = std::hypot(x - 24.0, y - 24.0);
        const double a = std::min(1.0, std::max(0.0, (15 - d) / 3));
        return CPixel16{uint16_t(a * kRed.b + (1 - a) * kBlue.b), uint16_t(a * kRed.g + (1 - a) * kBlue.g),
                        uint16_t(a * kRed.r + (1 - a) * kBlue.r), 65535};
    };
    Picture pic(48, 48, colour, Disc(24, 24, 8), Disc(24, 24, 19));
    CInOutMatting matting;
    ASSERT_TRUE(pic.Run(matting));

    const CChannel8& status = matting.GetStatus();
    const CChannel8& fixed = matting.GetFixed();
    EXPECT_EQ(status.GetRow(24)[24], 128);
    EXPECT_EQ(status.GetRow(0)[0], 64);
    EXPECT_EQ(pic.Alpha(24, 24), 65535);
    EXPECT_EQ(pic.Alpha(0, 0), 0);
    // In the band: pure red gives full alpha, pure blue none, both trusted.
    EXPECT_EQ(status.GetRow(24)[34], 0);
    EXPECT_EQ(pic.Alpha(34, 24), 65535);
    EXPECT_EQ(fixed.GetRow(24)[34], 255);
    EXPECT_EQ(status.GetRow(24)[41], 0);
    EXPECT_EQ(pic.Alpha(41, 24), 0);
    EXPECT_EQ(fixed.GetRow(24)[41], 255);
    // The ramp falls from object to backdrop.
    const uint16_t a37 = pic.Alpha(37, 24), a38 = pic.Alpha(38, 24);
    EXPECT_GT(a37, 20000);
    EXPECT_LT(a38, a37);
    EXPECT_GT(a38, 1000);
    // Every pixel of the band received an alpha (none kept the old 12345).
    for (unsigned i = 0; i < pic.w * pic.h; ++i)
        ASSERT_NE(pic.work.GetBuffer()[i].a, 12345);
}

TEST(InOutMattingTest, AllBandPixelsTrustedNeedNoRefinement)
{
    // A hard edge: every band pixel is exactly one of the two colours.
    const auto colour = [](int x, int y) { return std::hypot(x - 20.0, y - 20.0) <= 10 ? kRed : kBlue; };
    Picture pic(40, 40, colour, Disc(20, 20, 6), Disc(20, 20, 14));
    CInOutMatting matting;
    ASSERT_TRUE(pic.Run(matting));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pic.Alpha(x, y), std::hypot(x - 20.0, y - 20.0) <= 10 ? 65535 : 0) << x << "," << y;
}

TEST(InOutMattingTest, EstimatesCloserThanTwoLeaveTheBandFree)
{
    // Object and backdrop of one colour: no colour tells them apart.
    const auto colour = [](int, int) { return kRed; };
    Picture pic(32, 32, colour, Disc(16, 16, 5), Disc(16, 16, 11));
    CInOutMatting matting;
    ASSERT_TRUE(pic.Run(matting));
    const CChannel8& status = matting.GetStatus();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (status.GetRow(y)[x] == 0) {
                ASSERT_EQ(matting.GetFixed().GetRow(y)[x], 0) << x << "," << y;
            }
        }
}

TEST(InOutMattingTest, RefusesMissingOrBandlessMarks)
{
    const auto colour = [](int x, int) { return x < 10 ? kRed : kBlue; };
    {
        // Identical outlines: no band, nothing changes.
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 4));
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
        EXPECT_EQ(pic.Alpha(5, 10), 12345);
    }
    {
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 8));
        pic.param.pOuter.reset();
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
    }
    {
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 8));
        pic.param.pInner = std::make_shared<CChannel8>();  // no buffer
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
    }
    {
        // Marks of another size than the photo.
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 8));
        pic.param.pOuter->Create(19, 20);
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
    }
}

TEST(InOutMattingTest, TinyPicturesRun)
{
    // Too small for the mixed-neighbourhood test and, at width 2, for the
    // flood and hole filling interior.
    const unsigned sizes[][2] = {{2, 6}, {6, 6}, {3, 3}, {1, 4}};
    for (const auto& s : sizes) {
        const auto colour = [](int x, int) { return x == 0 ? kRed : kBlue; };
        Picture pic(s[0], s[1], colour, [](int x, int y) { return x == 0 && y == 0; },
                    [](int x, int y) { return x + y <= 2; });
        CInOutMatting matting;
        EXPECT_TRUE(pic.Run(matting)) << s[0] << "x" << s[1];
        EXPECT_EQ(pic.Alpha(0, 0), 65535);
    }
}

TEST(InOutMattingTest, ReverseCountColorUnmixesAgainstTheBackground)
{
    const CPixel16 back{1000, 2000, 3000, 65535};
    const CPixel16 s{9000, 12000, 15000, 40000};
    // Nearly transparent: the pixel's colour with the alpha.
    const CPixel16 low = CInOutMatting::ReverseCountColor(back, s, 0.04);
    EXPECT_EQ(low.r, s.r);
    EXPECT_EQ(low.a, uint16_t(std::floor(65535 * 0.04)));
    // Nearly opaque: the pixel unchanged, its alpha too.
    const CPixel16 high = CInOutMatting::ReverseCountColor(back, s, 0.96);
    EXPECT_EQ(high.a, 40000);
    // The pixel equal to the background: nothing to un-mix.
    const CPixel16 same = CInOutMatting::ReverseCountColor(back, back, 0.5);
    EXPECT_EQ(same.r, back.r);
    EXPECT_EQ(same.g, back.g);
    EXPECT_EQ(same.b, back.b);
    // Half way: F = B + 2 (S - B), d = S - B; u = 2(|d|^2 - cross) / (...).
    const CPixel16 mid = CInOutMatting::ReverseCountColor(back, s, 0.5);
    const double dr = 12000, dg = 10000, db = 8000;
    const double num = 2 * (dr * dr + dg * dg + db * db - dr * dg - dr * db - dg * db);
    const double den = s.b * (dr + dg) + s.g * (dr + db) + s.r * (dg + db) - 2 * (dr * s.r + dg * s.g + db * s.b);
    const double u = num / den;
    ASSERT_LT(u, 0);  // this pair keeps the pixel's colour
    EXPECT_EQ(mid.r, s.r);
    EXPECT_EQ(mid.a, 32767);
}
