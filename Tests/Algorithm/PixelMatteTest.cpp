/*
 * Checks the colour arithmetic behind cutting out a subject with picked foreground and background
 * colours. DesideType stores a foreground and background pair in the object; EstimateAlpha with a
 * ratio and CountReversePixel then work against that pair, so it has to be called first. The
 * static helpers measure distances, pick list colours and spread known colours without such state.
 * MatteSelect takes a photo, a painted area and both colour lists, and writes the new alpha.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Channel8.h"
#include "ColorSpace.h"
#include "PixelMatte.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// The channels are in the order blue, green, red, alpha, so the third number is the red one.
const CPixel16 kRed = {0, 0, 60000, 65535};
const CPixel16 kBlue = {60000, 0, 0, 65535};
const CPixel16 kGreen = {0, 60000, 0, 65535};

} // namespace

TEST(PixelMatteTest, DistanceAndPairAlpha)
{
    EXPECT_EQ(CPixelMatte::PixelDistance(kRed, kRed), 0);
    // White against black: only the luma term remains, half of 255.
    EXPECT_NEAR(CPixelMatte::PixelDistance({65535, 65535, 65535, 0}, {0, 0, 0, 0}), 127.5, 0.01);

    CPixelMatte m;
    // -1 lies outside the results expected for a usable pair, so it shows whether the call wrote
    // the ratio at all.
    double ratio = -1;
    m.DesideType(kRed, {0, 0, 60010, 0});
    EXPECT_EQ(m.EstimateAlpha(kBlue, ratio), 0) << "a pair closer than 0.01";
    EXPECT_EQ(ratio, -1);

    // The first colour is the foreground: a pixel equal to it gets 1, and one equal to the second
    // gets 0.
    m.DesideType(kRed, kBlue);
    EXPECT_EQ(m.EstimateAlpha(kRed, ratio), 1.0);
    EXPECT_DOUBLE_EQ(ratio, 1.0);
    EXPECT_EQ(m.EstimateAlpha(kBlue, ratio), 0.0);
    const double mid = m.EstimateAlpha({30000, 0, 30000, 0}, ratio);
    // The test fixes only that a mixture lies strictly between the ends, not that alpha follows
    // the mixture in proportion.
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(mid, 1.0);
}

TEST(PixelMatteTest, ColourAlphaAndLines)
{
    // The flag tells which side the known colour is on. An equal pixel is fully opaque against a
    // foreground colour (false) and fully clear against a background colour (true).
    EXPECT_EQ(CPixelMatte::EstimateAlpha(kRed, kRed, false), 1.0);
    EXPECT_EQ(CPixelMatte::EstimateAlpha(kRed, kRed, true), 0.0);
    EXPECT_EQ(CPixelMatte::EstimateAlpha(kRed, kBlue, false), 0.0);
    EXPECT_EQ(CPixelMatte::EstimateAlpha(kRed, kBlue, true), 1.0);

    // A pixel equal to one of the two colours gets 0, and one far from both gets 1.
    EXPECT_EQ(CPixelMatte::EstimateAlpha_2Clr(kRed, kRed, kBlue), 0.0);
    EXPECT_EQ(CPixelMatte::EstimateAlpha_2Clr(kGreen, kRed, kBlue), 1.0);
    // Despite its name a higher result is better: 1 is a perfect fit. Two equal end colours span
    // no line, and that case gives 1 as well.
    EXPECT_EQ(CPixelMatte::GetLinearError(kRed, kRed, kRed), 1.0);
    EXPECT_DOUBLE_EQ(CPixelMatte::GetLinearError(kRed, kRed, kBlue), 1.0);
    EXPECT_LT(CPixelMatte::GetLinearError(kGreen, kRed, kBlue), 1.0);
}

TEST(PixelMatteTest, CloseColours)
{
    const CPixel16 list[] = {kBlue, {0, 0, 59000, 0}, kRed, {0, 0, 59000, 0}};
    EXPECT_EQ(CPixelMatte::GetCloseColor(kRed, list, 4), 2);
    EXPECT_EQ(CPixelMatte::GetCloseColor({0, 0, 58900, 0}, list, 4), 1) << "first of equals";
    // -1 means that no entry is near enough; an empty list gives the same answer.
    EXPECT_EQ(CPixelMatte::GetCloseColor(kGreen, list, 4), -1);
    EXPECT_EQ(CPixelMatte::GetCloseColor(kRed, list, 0), -1);
}

TEST(PixelMatteTest, ReversePixel)
{
    CPixelMatte m;
    m.DesideType(kRed, {0, 0, 0, 0});
    const CPixel16 p = {1000, 2000, 3000, 40000};
    // Near 0 the colour stays and alpha comes from the estimate: 0.01 * 65535 = 655.35, cut to
    // 655. In the same way 0.5 gives 32767 further down.
    const CPixel16 low = m.CountReversePixel(p, 0.01);
    EXPECT_EQ(low.b, 1000);
    EXPECT_EQ(low.a, 655);
    const CPixel16 high = m.CountReversePixel(p, 0.99);
    EXPECT_EQ(high.a, 40000) << "kept whole, alpha included";
    // Un-mixing away from black scales the colour up; that lies beyond p's
    // hue line here (u < 0), so the colour stays.
    const CPixel16 mid = m.CountReversePixel(p, 0.5);
    EXPECT_EQ(mid.r, 3000);
    EXPECT_EQ(mid.a, 32767);
    // A pixel equal to the background has nothing to un-mix.
    const CPixel16 same = m.CountReversePixel({0, 0, 0, 9}, 0.5);
    EXPECT_EQ(same.r, 0);
    EXPECT_EQ(same.a, 32767);
}

TEST(PixelMatteTest, ExtendColor)
{
    CQuorinImage8 map;
    ASSERT_TRUE(map.Create(20, 3));
    // Alpha 128 marks a pixel whose colour is still to be found, and 255 a known one. The loop
    // also wipes the earlier result when it is repeated below.
    for (uint32_t i = 0; i < map.m_nTotalPixel; ++i)
        map.GetBuffer()[i] = {0, 0, 0, 128};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            map.GetRow(unsigned(y))[x] = {uint8_t(10 + 10 * x), 50, 200, 255};
    ASSERT_TRUE(CPixelMatte::ExtendColor(&map));
    for (uint32_t i = 0; i < map.m_nTotalPixel; ++i)
        ASSERT_EQ(map.GetBuffer()[i].a, 255) << i;
    // The four known blues are 10, 20, 10 and 20, and 60 / 4 = 15. Filled pixels become known
    // themselves, which lets the colour reach the far corner from a 2 x 2 block.
    EXPECT_EQ(map.GetRow(2)[3].b, 15) << "integer mean of the known window";
    EXPECT_EQ(map.GetRow(2)[19].r, 200);

    // Three known pixels never fill a window of four.
    for (uint32_t i = 0; i < map.m_nTotalPixel; ++i)
        map.GetBuffer()[i] = {0, 0, 0, 128};
    map.GetRow(0)[0].a = map.GetRow(0)[1].a = map.GetRow(1)[0].a = 255;
    map.GetRow(2)[19].a = 0;
    EXPECT_FALSE(CPixelMatte::ExtendColor(&map));
}

TEST(PixelMatteTest, MatteSelectFromNearbyColours)
{
    // Left half the foreground colour, right half one close to the
    // background pick; the whole area painted at full strength except the
    // last row, painted at 0 (outside the area).
    CQuorinImage16 photo, out, prev;
    ASSERT_TRUE(photo.Create(16, 8));
    ASSERT_TRUE(prev.Create(16, 8));
    CChannel8 area;
    ASSERT_TRUE(area.Create(16, 8));
    std::memset(area.GetBuffer(), 255, area.m_nbyteSize);
    std::memset(area.GetRow(7), 0, 16);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            photo.GetRow(y)[x] = x < 8 ? kRed : kBlue;
            prev.GetRow(y)[x] = {0, 0, 0, 12345};
        }
    // out starts as a copy of prev, so a pixel that is not processed can be recognised by its
    // alpha of 12345.
    out.DuplicateFrom(&prev);
    const CPixel16 fore[] = {kRed};
    // Close to kBlue but not equal, so the right half has to be matched by nearness.
    const CPixel16 back[] = {{60500, 0, 0, 0}};
    CPixelMatte m;
    ASSERT_TRUE(m.MatteSelect(&photo, &area, fore, 1, back, 1, &out, &prev));
    EXPECT_EQ(out.GetRow(3)[2].a, 65535);
    EXPECT_EQ(out.GetRow(3)[2].r, 60000) << "a pure foreground pixel keeps its colour";
    EXPECT_EQ(out.GetRow(3)[12].a, 0);
    EXPECT_EQ(out.GetRow(7)[2].a, 12345) << "outside the area nothing changes";

    // Half strength blends with the previous alpha.
    std::memset(area.GetBuffer(), 128, 16 * 7);
    ASSERT_TRUE(m.MatteSelect(&photo, &area, fore, 1, back, 1, &out, &prev));
    // (8388480 + 1567815) / 255 = 39044. out still held 65535 from the first run, so the result
    // shows that the blend takes the old alpha from prev and not from out.
    EXPECT_EQ(out.GetRow(3)[2].a, (65535 * 128 + 127 * 12345) / 255);

    // No background match anywhere: that map is the list's mean.
    const CPixel16 farBack[] = {kGreen};
    ASSERT_TRUE(m.MatteSelect(&photo, &area, fore, 1, farBack, 1, &out, &prev));

    CChannel8 empty;
    ASSERT_TRUE(empty.Create(16, 8));
    std::memset(empty.GetBuffer(), 0, empty.m_nbyteSize);
    // An area without any painted pixel is refused, and so is an empty foreground list in the next
    // call.
    EXPECT_FALSE(m.MatteSelect(&photo, &empty, fore, 1, back, 1, &out, &prev));
    EXPECT_FALSE(m.MatteSelect(&photo, &area, fore, 0, back, 1, &out, &prev));
    CQuorinImage16 small;
    ASSERT_TRUE(small.Create(4, 4));
    EXPECT_FALSE(m.MatteSelect(&photo, &area, fore, 1, back, 1, &small, &prev)) << "sizes must agree";
}
