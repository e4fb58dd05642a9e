/*
 * Checks the doubling of images, run through Enlarge, which passes no parameter record. The
 * reference result is built from its two stages, enlarging three times with CX3Enlarge and
 * averaging down to two thirds with CImageSize. The other tests compare runs with different helper
 * counts byte for byte and try calls that must be refused.
 */
#include <gtest/gtest.h>

#include "ResizeFixture.h"
#include "ImageSize.h"
#include "X2Enlarge.h"
#include "X3Enlarge.h"

namespace {

bool Enlarge(CQuorinImage16& src, CQuorinImage16& dst)
{
    C2XEnlarge x2;
    return RunOn(x2, src, dst, nullptr);
}

// A photo-like picture: gradients, a disc, fine stripes.
void Picture(CQuorinImage16& img, unsigned w, unsigned h, uint32_t seed)
{
    // Sizes the picture and supplies the noise: each component's remainder modulo 512 is added to
    // the pattern below.
    FillRandom(img, w, h, seed);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            CPixel16& p = img.GetRow(y)[x];
            // Signed arithmetic is needed, since pixels left of or above the centre give negative
            // distances.
            const int dx = int(x) - int(w) / 2, dy = int(y) - int(h) / 3;
            // The disc has radius w / 3: for w = 90 the limit is 900, radius 30. Outside it the
            // base rises from 12000 to just under 32000. The brightest sum, 45000 + 3000 + 511,
            // still fits in 16 bits.
            const int base = dx * dx + dy * dy < int(w * w / 9) ? 45000 : 12000 + int(x * 20000 / w);
            const int stripe = ((x + y / 2) / 3) % 2 ? 3000 : 0;
            p = {uint16_t(base + stripe + p.b % 512), uint16_t(base / 2 + stripe + p.g % 512),
                 uint16_t(base - 5000 + p.r % 512), 65535};
        }
}

} // namespace

TEST(X2Enlarge, OneBandIsTheWholeImageInOnePiece)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, dst, big, ref;
    Picture(src, 90, 100, 1);
    ASSERT_TRUE(Enlarge(src, dst));
    ASSERT_EQ(dst.m_nWidth, 180u);
    ASSERT_EQ(dst.m_nHeight, 200u);
    // The same stages, written out: all finishing but smoothing (grain 40,
    // deblurring 100), then the area average to two thirds (window 100,
    // sharpening 50).
    CX3Enlarge x3;
    x3.m_param.nTexture = 40;
    x3.m_param.nDeblur = 100;
    x3.m_param.bPeak = 1;
    x3.m_param.bLine = 1;
    x3.m_param.bSmooth = 0;
    // 90 x 100 becomes 270 x 300 here, and two thirds of that is the 180 x 200 asked for below.
    ASSERT_TRUE(x3.FracalX3Enlarge(&src, &big));
    CImageSize reduce;
    reduce.m_param.nWindow = 100;
    reduce.m_param.nSharpen = 50;
    ASSERT_TRUE(reduce.AverageScaleDown(&big, &ref, 180, 200));
    EXPECT_TRUE(SameBytes(ref, dst));
}

TEST(X2Enlarge, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src, first;
    // Three bands of 122 rows; grain and deblurring are on.
    Picture(src, 70, 300, 2);
    {
        ScopedHelpers h(0);
        ASSERT_TRUE(Enlarge(src, first));
    }
    for (int n : {1, 8}) {
        ScopedHelpers h(n);
        CQuorinImage16 dst;
        ASSERT_TRUE(Enlarge(src, dst));
        EXPECT_TRUE(SameBytes(first, dst)) << n << " helpers";
    }
}

TEST(X2Enlarge, RefusesWhatItCannotEnlarge)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, empty;
    FillRandom(src, 4, 4, 1);
    EXPECT_FALSE(Enlarge(src, src)) << "in place";
    EXPECT_FALSE(Enlarge(empty, src)) << "no source";
}
