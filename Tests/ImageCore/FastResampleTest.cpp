/*
 * Tests the fast image reducers, the bilinear resampler and the flat Gaussian blur on small images
 * with known results. The subsampling functions create their destination and average a grid of
 * nearest samples, while FastResample writes into an image that must already have the target size.
 * Its output is checked byte by byte against ChannelFastResample, so the two must keep the same
 * rounding. Several tests pass one image as source and destination, which must give the same
 * result as separate images.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Channel8.h"
#include "ColorSpace.h"
#include "FastResample.h"
#include "GaussBlurFlat.h"
#include "ImageFill.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

bool FillFlat(CQuorinImage8& image, unsigned w, unsigned h, uint8_t value)
{
    if (!image.Create(w, h))
        return false;
    std::memset(image.GetBuffer(), value, image.m_nbyteSize);
    return true;
}

} // namespace

TEST(FastSubSampleResize, AveragesBlocksAndCopiesAtSameSize)
{
    CQuorinImage8 src;
    ASSERT_TRUE(FillRandom(src, 4, 4, 5));
    CQuorinImage8 dst;
    // Two samples per axis on a halving read each 2 x 2 block once, so every output byte is the
    // truncated mean of four. The default rectangle stands for the whole source.
    ASSERT_TRUE(FastSubSampleResize(&src, &dst, 2, 2, 2, wxRect()));
    ASSERT_EQ(dst.m_nWidth, 2u);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 2; ++bx) {
            // Indexing from b walks the four bytes of the pixel, which relies on b, g, r and a
            // lying next to each other.
            const uint8_t* out = &dst.GetRow(by)[bx].b;
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        sum += (&src.GetRow(2 * by + y)[2 * bx + x].b)[k];
                EXPECT_EQ(out[k], sum / 4) << bx << "," << by << " byte " << k;
            }
        }
    }

    CQuorinImage8 same;
    ASSERT_TRUE(FastSubSampleResize(&src, &same, 4, 4, 2, wxRect()));
    EXPECT_EQ(std::memcmp(same.GetBuffer(), src.GetBuffer(), src.m_nbyteSize), 0);
}

TEST(FastSubSampleResize, NearestSamplesOfARectangle)
{
    CQuorinImage8 src;
    ASSERT_TRUE(FillRandom(src, 10, 6, 8));
    CQuorinImage8 dst;
    // Columns 2 + i * 6 / 4 = 2, 3, 5, 6; rows 1 + j * 4 / 2 = 1, 3.
    ASSERT_TRUE(FastSubSampleResize(&src, &dst, 4, 2, 1, wxRect(2, 1, 6, 4)));
    const int cols[4] = {2, 3, 5, 6};
    const int rows[2] = {1, 3};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::memcmp(&dst.GetRow(j)[i], &src.GetRow(rows[j])[cols[i]], 4), 0) << i << "," << j;

    // Sizes below one become one; rectangles outside the source and absurd
    // sample counts are refused.
    ASSERT_TRUE(FastSubSampleResize(&src, &dst, 0, -3, 1, wxRect()));
    EXPECT_EQ(dst.m_nWidth, 1u);
    EXPECT_EQ(dst.m_nHeight, 1u);
    // Columns 5 to 10 would be needed, but the source ends at column 9.
    EXPECT_FALSE(FastSubSampleResize(&src, &dst, 4, 2, 1, wxRect(5, 0, 6, 4)));
    EXPECT_FALSE(FastSubSampleResize(&src, &dst, 4, 2, 1, wxRect(-1, 0, 6, 4)));
    EXPECT_FALSE(FastSubSampleResize(&src, &dst, 4, 2, 0, wxRect()));
    EXPECT_FALSE(FastSubSampleResize(&src, &dst, 4, 2, 5000, wxRect()));
    CQuorinImage8 empty;
    EXPECT_FALSE(FastSubSampleResize(&empty, &dst, 4, 2, 1, wxRect()));

    // Reducing an image into itself reads the original pixels.
    CQuorinImage8 copy;
    // The duplicate is reduced into itself while src stays intact to produce the reference in dst.
    ASSERT_TRUE(copy.DuplicateFrom(&src));
    ASSERT_TRUE(FastSubSampleResize(&src, &dst, 5, 3, 2, wxRect()));
    ASSERT_TRUE(FastSubSampleResize(&copy, &copy, 5, 3, 2, wxRect()));
    EXPECT_EQ(std::memcmp(copy.GetBuffer(), dst.GetBuffer(), dst.m_nbyteSize), 0);
}

TEST(FastSubSampleResize, SixteenBitAveragesInLinearLight)
{
    CQuorinImage16 src;
    ASSERT_TRUE(src.Create(2, 2));
    src.GetBuffer()[0] = {0, 0, 0, 65535};
    src.GetBuffer()[1] = {65535, 65535, 65535, 65535};
    src.GetBuffer()[2] = {0, 0, 0, 0};
    src.GetBuffer()[3] = {65535, 65535, 65535, 0};
    CQuorinImage8 dst;
    ASSERT_TRUE(FastSubSampleResize16(&src, &dst, 1, 1, 2, wxRect(), 1));
    const CPixel8 p = dst.GetBuffer()[0];
    // The mean of the linear words is 131070 / 4 = 32767 and is encoded only afterwards. Averaging
    // the encoded codes 0 and 255 instead would give 127, much darker than the table entry.
    EXPECT_EQ(p.g, g_sRGBTab[32767]);
    // Alpha does not go through the curve: 32767 >> 8 = 127.
    EXPECT_EQ(p.a, 127);

    CQuorinImage8 same, direct;
    // With no size change the result must equal the plain conversion by To8Bit.
    ASSERT_TRUE(FastSubSampleResize16(&src, &same, 2, 2, 2, wxRect(), 1));
    ASSERT_TRUE(src.To8Bit(&direct, 1));
    EXPECT_EQ(std::memcmp(same.GetBuffer(), direct.GetBuffer(), direct.m_nbyteSize), 0);
}

TEST(FastSubSampleResize, SixteenBitCopiesKeepSixteenBits)
{
    // 3 x 2 into 1 x 1 by 3 x 3 samples: the samples are columns 0, 1, 2 and
    // rows 0, 0, 1, so the first row counts twice.
    CQuorinImage16 src, dst;
    ASSERT_TRUE(src.Create(3, 2));
    // The bottom row is chosen so that both divisions leave a remainder; for green 64866.67 tells
    // truncation from rounding. The sums also exceed 16 bits, so they need a wider accumulator.
    const uint16_t values[6] = {1, 2, 3, 1000, 2000, 3003};
    for (int i = 0; i < 6; ++i)
        src.GetBuffer()[i] = {values[i], uint16_t(65535 - values[i]), 40000, 65535};
    ASSERT_TRUE(SubSampleResize16(&src, &dst, 1, 1, 3, wxRect()));
    ASSERT_EQ(dst.m_nWidth, 1u);
    const CPixel16 p = dst.GetBuffer()[0];
    EXPECT_EQ(p.b, 668);    // (2 * 6 + 6003) / 9, truncated
    EXPECT_EQ(p.g, 64866);  // (2 * 196599 + 190602) / 9, truncated
    EXPECT_EQ(p.r, 40000);
    EXPECT_EQ(p.a, 65535);
    EXPECT_FALSE(SubSampleResize16(&src, &dst, 1, 1, 0, wxRect()));
}

TEST(FastResample, EachByteFollowsTheChannelResampler)
{
    CQuorinImage8 src;
    ASSERT_TRUE(FillRandom(src, 23, 17, 9));
    struct Case {
        int width, height, x, y, rectWidth, rectHeight;
    };
    // Covers enlarging, reducing from an offset with open extents, stretching one axis while
    // shrinking the other, and a rectangle that spells out the full source.
    const Case cases[] = {{40, 31, 0, 0, -1, -1}, {9, 5, 3, 2, -1, -1}, {50, 2, 4, 4, 10, 6}, {7, 7, 0, 0, 23, 17}};
    for (const Case& c : cases) {
        CQuorinImage8 dst;
        ASSERT_TRUE(dst.Create(unsigned(c.width), unsigned(c.height)));
        ASSERT_TRUE(FastResample(&src, &dst, c.width, c.height, c.x, c.y, c.rectWidth, c.rectHeight, false));
        for (int k = 0; k < 4; ++k) {
            CChannel8 plane, expected;
            // Each component is pulled out as a plane and resampled on its own to form the
            // reference.
            ASSERT_TRUE(plane.DuplicateFrom(&src, k));
            ASSERT_TRUE(ChannelFastResample(&plane, &expected, c.width, c.height, c.x, c.y, c.rectWidth,
                                            c.rectHeight));
            for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i)
                ASSERT_EQ((&dst.GetBuffer()[i].b)[k], expected.GetBuffer()[i]) << c.width << " byte " << k;
        }
    }
}

TEST(FastResample, IntoItselfReadsTheOriginalPixels)
{
    CQuorinImage8 src, expected;
    ASSERT_TRUE(FillRandom(src, 23, 17, 4));
    ASSERT_TRUE(expected.Create(23, 17));
    ASSERT_TRUE(FastResample(&src, &expected, 23, 17, 9, 2, 10, 8, false));
    // The rectangle overlaps the rows being written. Target row 4 reads from source row 2 + 4 * 7
    // / 16 = 3, which a pass from the top has already overwritten unless the source pixels are
    // kept aside.
    ASSERT_TRUE(FastResample(&src, &src, 23, 17, 9, 2, 10, 8, false));
    EXPECT_EQ(std::memcmp(src.GetBuffer(), expected.GetBuffer(), src.m_nbyteSize), 0);
}

TEST(FastResample, WhiteAlphaOnlyAndRefusals)
{
    CQuorinImage8 src, dst;
    ASSERT_TRUE(FillFlat(src, 2, 2, 255));
    ASSERT_TRUE(FillFlat(dst, 3, 3, 7));
    // With the last argument true only alpha is written, so the colours must keep the 7 they were
    // filled with.
    ASSERT_TRUE(FastResample(&src, &dst, 3, 3, 0, 0, -1, -1, true));
    for (uint32_t i = 0; i < dst.m_nTotalPixel; ++i) {
        const CPixel8 p = dst.GetBuffer()[i];
        EXPECT_TRUE(p.a == 252 || p.a == 253) << i;
        EXPECT_TRUE(p.b == 7 && p.g == 7 && p.r == 7) << i;
    }
    ASSERT_TRUE(FastResample(&src, &dst, 3, 3, 0, 0, -1, -1, false));
    EXPECT_TRUE(dst.GetBuffer()[4].r == 252 || dst.GetBuffer()[4].r == 253);

    // The destination is never created here: it must already have the size.
    EXPECT_FALSE(FastResample(&src, &dst, 4, 3, 0, 0, -1, -1, false));
    CQuorinImage8 empty;
    EXPECT_FALSE(FastResample(&src, &empty, 3, 3, 0, 0, -1, -1, false));
    // The rectangle ends at column 1 + 2 = 3, past the source width of 2; the next call starts
    // before column 0.
    EXPECT_FALSE(FastResample(&src, &dst, 3, 3, 1, 0, 2, 2, false));
    EXPECT_FALSE(FastResample(&src, &dst, 3, 3, -1, 0, -1, -1, false));
    // Targets beyond any fixed table size work.
    CQuorinImage8 wide;
    ASSERT_TRUE(wide.Create(12000, 2));
    ASSERT_TRUE(FastResample(&src, &wide, 12000, 2, 0, 0, -1, -1, false));
    EXPECT_TRUE(wide.GetBuffer()[11999].g == 252 || wide.GetBuffer()[11999].g == 253);
}

TEST(GaussBlurFlatLevel8, HorizontalWindowKeepsInnerTaps)
{
    // One row: the vertical pass leaves it unchanged, so the horizontal pass
    // shows alone: level 1 keeps only the centre tap (817/2048); level 2 keeps
    // three taps (1129/2048) inside the row and renormalises at its ends.
    CQuorinImage8 row, out;
    ASSERT_TRUE(FillFlat(row, 9, 1, 200));
    ASSERT_TRUE(GaussBlurFlatLevel8(&row, &out, 1));
    // 200 * 817 >> 11 is 79: with a single tap the level is not restored, so a flat row gets
    // darker.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(out.GetBuffer()[i].r, 200 * 817 >> 11) << i;
    ASSERT_TRUE(GaussBlurFlatLevel8(&row, &out, 2));
    // Inside the row 200 * 1129 >> 11 gives 110, while the two end pixels lack a neighbour, are
    // renormalised and keep 200.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(out.GetBuffer()[i].g, (i == 0 || i == 8) ? 200 : 200 * 1129 >> 11) << i;

    // One column at level 2: the vertical pass uses all eight taps (their
    // rescaled sum is 2041) inside the column and renormalises near its ends.
    CQuorinImage8 column;
    ASSERT_TRUE(FillFlat(column, 1, 40, 200));
    ASSERT_TRUE(GaussBlurFlatLevel8(&column, &out, 2));
    // The taps reach seven rows either way, so rows 7 to 32 of the 40 have the full window and
    // give 200 * 2041 >> 11 = 199.
    for (uint32_t y = 0; y < 40; ++y)
        EXPECT_EQ(out.GetBuffer()[y].b, (y >= 7 && y <= 32) ? 200 * 2041 >> 11 : 200) << y;
}

TEST(GaussBlurFlatLevel8, SpreadsAPointAndRefusesLevelsBeyondTheKernel)
{
    CQuorinImage8 src, out;
    ASSERT_TRUE(FillFlat(src, 300, 5000, 0));
    src.GetRow(2500)[150] = {255, 255, 255, 255};
    ASSERT_TRUE(GaussBlurFlatLevel8(&src, &out, 2));
    EXPECT_EQ(out.m_nHeight, 5000u);
    const int centre = out.GetRow(2500)[150].g;
    EXPECT_GT(centre, 0);
    EXPECT_GT(out.GetRow(2503)[150].g, 0);
    EXPECT_LT(out.GetRow(2503)[150].g, centre);
    // At level 2 the horizontal window reaches one column to each side and the vertical one seven
    // rows, so two columns or twenty rows away the image stays black.
    EXPECT_EQ(out.GetRow(2500)[152].g, 0);
    EXPECT_EQ(out.GetRow(2520)[150].g, 0);

    // Blurring an image into itself gives the same as into another image.
    ASSERT_TRUE(GaussBlurFlatLevel8(&src, &src, 2));
    EXPECT_EQ(std::memcmp(src.GetBuffer(), out.GetBuffer(), out.m_nbyteSize), 0);

    // Levels 1 to 16 are the accepted range, and both neighbours of it are refused.
    EXPECT_TRUE(GaussBlurFlatLevel8(&src, &out, 16));
    EXPECT_FALSE(GaussBlurFlatLevel8(&src, &out, 17));
    EXPECT_FALSE(GaussBlurFlatLevel8(&src, &out, 0));
    CQuorinImage8 empty;
    EXPECT_FALSE(GaussBlurFlatLevel8(&empty, &out, 1));
}
