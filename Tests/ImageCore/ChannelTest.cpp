/*
 * Checks single-plane channels: allocation, mask arithmetic, extraction from interleaved images
 * and bilinear resampling. Fill prepares constant planes for the operator and white-level tests,
 * while the ramp and in-place tests write their own samples. Expected resampling values are
 * computed with the same integer weights and shift as the resampler, so a change in rounding shows
 * up here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Channel16.h"
#include "Channel8.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

bool Fill(CChannel8& ch, unsigned w, unsigned h, uint8_t value)
{
    if (!ch.Create(w, h))
        return false;
    std::memset(ch.GetBuffer(), value, ch.m_nbyteSize);
    return true;
}

} // namespace

TEST(Channel, CreateSizes)
{
    CChannel8 c8;
    // An empty request gives the 8-bit channel one pixel, while the 16-bit channel below keeps its
    // zero width and still reports success.
    ASSERT_TRUE(c8.Create(0, 0));
    EXPECT_EQ(c8.m_nWidth, 1u);
    EXPECT_EQ(c8.m_nHeight, 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c8.GetBuffer()) % 16, 0u);
    CChannel16 c16;
    ASSERT_TRUE(c16.Create(0, 7));
    EXPECT_EQ(c16.m_nWidth, 0u);
    EXPECT_EQ(c16.m_nTotalPixel, 0u);
    // 70000 * 70000 is 4,900,000,000, more than 32 bits hold. The call must fail rather than
    // allocate the wrapped size, and the earlier 1 x 1 buffer must be gone as well.
    EXPECT_FALSE(c8.Create(70000, 70000));
    EXPECT_EQ(c8.GetBuffer(), nullptr);
}

TEST(Channel, FreeKeepsSizeFields)
{
    CChannel8 c;
    ASSERT_TRUE(c.Create(12, 5));
    // After Free the sizes are stale, so only the buffer pointer tells whether there are samples
    // to read.
    c.Free();
    EXPECT_EQ(c.GetBuffer(), nullptr);
    EXPECT_EQ(c.m_nWidth, 12u);
    EXPECT_EQ(c.m_nHeight, 5u);
}

TEST(Channel, MaskOperators)
{
    struct Case {
        uint8_t a, b;
        bool add;
        uint8_t expected;
    };
    // Adding moves a towards 255 by the share b / 255: 100 + 155 * 51 / 255 = 131. Subtracting
    // removes that share of a: 200 * 128 / 255 is 100 after truncation, which leaves 100.
    const Case cases[] = {
        {128, 255, true, 255}, {128, 0, true, 128}, {100, 51, true, 131},
        {200, 255, false, 0},  {200, 128, false, 100}, {200, 0, false, 200},
    };
    for (const Case& c : cases) {
        CChannel8 a, b;
        ASSERT_TRUE(Fill(a, 3, 2, c.a));
        ASSERT_TRUE(Fill(b, 3, 2, c.b));
        if (c.add)
            a += &b;
        else
            a -= &b;
        for (uint32_t i = 0; i < a.m_nbyteSize; ++i)
            EXPECT_EQ(a.GetBuffer()[i], c.expected) << int(c.a) << (c.add ? " + " : " - ") << int(c.b);
    }
}

TEST(Channel, OperatorOnEmptyOrMismatchedLeftCopiesRight)
{
    CChannel8 b;
    ASSERT_TRUE(Fill(b, 20, 20, 77));
    for (int op = 0; op < 2; ++op) {
        CChannel8 empty, small;
        ASSERT_TRUE(Fill(small, 10, 10, 5));
        if (op == 0) {
            empty += &b;
            small += &b;
        } else {
            // Subtracting from an empty or differently sized channel also yields a copy of b, 77
            // throughout, and not zero.
            empty -= &b;
            small -= &b;
        }
        for (CChannel8* a : {&empty, &small}) {
            ASSERT_NE(a->GetBuffer(), nullptr);
            EXPECT_EQ(a->m_nWidth, 20u);
            EXPECT_EQ(0, std::memcmp(a->GetBuffer(), b.GetBuffer(), b.m_nbyteSize));
        }
    }
}

TEST(Channel, DuplicateComponents)
{
    CQuorinImage8 img8;
    ASSERT_TRUE(img8.Create(2, 1));
    img8.GetBuffer()[0] = {1, 2, 3, 4};
    img8.GetBuffer()[1] = {5, 6, 7, 8};
    CChannel8 c8;
    // Components are numbered in memory order b, g, r, a, so 2 selects red and 3, used below,
    // selects alpha.
    ASSERT_TRUE(c8.DuplicateFrom(&img8, 2));
    EXPECT_EQ(c8.GetBuffer()[0], 3);
    EXPECT_EQ(c8.GetBuffer()[1], 7);

    CQuorinImage16 img16;
    ASSERT_TRUE(img16.Create(1, 2));
    img16.GetBuffer()[0] = {10, 20, 30, 65535};
    img16.GetBuffer()[1] = {11, 21, 31, 0};
    CChannel16 c16;
    ASSERT_TRUE(c16.DuplicateFrom(&img16, 3));
    EXPECT_EQ(c16.GetBuffer()[0], 65535);
    EXPECT_EQ(c16.GetBuffer()[1], 0);
}

TEST(ChannelFastResample, WhiteNeverStaysFullWhite)
{
    CChannel8 src, dst;
    ASSERT_TRUE(Fill(src, 2, 2, 255));
    // The two weights on an axis add up to 255 while the result is shifted by 16, so white becomes
    // 255 * 255 * 255 >> 16 = 253. An extent of -1 from the origin takes the whole source.
    ASSERT_TRUE(ChannelFastResample(&src, &dst, 3, 3, 0, 0, -1, -1));
    ASSERT_EQ(dst.m_nWidth, 3u);
    for (uint32_t i = 0; i < dst.m_nbyteSize; ++i) {
        EXPECT_GE(dst.GetBuffer()[i], 252);
        EXPECT_LE(dst.GetBuffer()[i], 253);
    }
}

TEST(ChannelFastResample, InterpolatesRampAndRefusesBadRectangle)
{
    CChannel8 src, dst;
    ASSERT_TRUE(src.Create(3, 2));
    const uint8_t ramp[] = {0, 100, 200, 0, 100, 200};
    std::memcpy(src.GetBuffer(), ramp, 6);
    ASSERT_TRUE(ChannelFastResample(&src, &dst, 5, 2, 0, 0, -1, -1));
    // Column i maps to i * 2 / 4 with weight (i * 512 / 4) % 256: 0, 128, 0, 128, 0.
    const uint8_t* row = dst.GetRow(0);
    EXPECT_EQ(row[0], (255 * 0) * 255 >> 16);
    EXPECT_EQ(row[1], ((127 * 0 + 128 * 100) * 255) >> 16);
    EXPECT_EQ(row[2], (255 * 100 * 255) >> 16);
    EXPECT_EQ(row[4], (255 * 200 * 255) >> 16);
    // The rectangle is given as origin and size: 2 + 3 = 5 lies beyond the width of 3.
    EXPECT_FALSE(ChannelFastResample(&src, &dst, 5, 2, 2, 0, 3, 2));
    // A far edge past the int range is outside too, not wrapped to inside.
    EXPECT_FALSE(ChannelFastResample(&src, &dst, 5, 2, 1, 0, INT_MAX, 2));
    EXPECT_FALSE(ChannelFastResample(&src, &dst, 5, 2, 0, INT_MAX, 3, 2));
}

TEST(ChannelFastResample, InPlaceGivesTheSameSamplesAsFromACopy)
{
    CChannel8 plane, copy, expected;
    ASSERT_TRUE(plane.Create(7, 5));
    // The factor 37 is odd, so the 35 samples all differ even after wrapping at 256, and a sample
    // taken from the wrong place cannot match by chance.
    for (uint32_t i = 0; i < plane.m_nbyteSize; ++i)
        plane.GetBuffer()[i] = uint8_t(i * 37);
    ASSERT_TRUE(copy.DuplicateFrom(&plane));
    // Larger (the plane is recreated) and same-sized (samples would feed back).
    const int sizes[][2] = {{13, 11}, {7, 5}};
    for (const auto& size : sizes) {
        CChannel8 inPlace;
        // Both sizes start from the untouched copy, since the in-place call replaces its own
        // source.
        ASSERT_TRUE(inPlace.DuplicateFrom(&copy));
        ASSERT_TRUE(ChannelFastResample(&copy, &expected, size[0], size[1], 0, 0, -1, -1));
        ASSERT_TRUE(ChannelFastResample(&inPlace, &inPlace, size[0], size[1], 0, 0, -1, -1));
        ASSERT_EQ(inPlace.m_nWidth, unsigned(size[0]));
        ASSERT_EQ(inPlace.m_nHeight, unsigned(size[1]));
        EXPECT_EQ(std::memcmp(inPlace.GetBuffer(), expected.GetBuffer(), expected.m_nbyteSize), 0) << size[0];
    }
}
