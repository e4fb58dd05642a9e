// The HDR dialog's settings: the defaults, the shares of shadow, mid and
// high kept at a total of 100, and the weights handed to the merge.
#include <gtest/gtest.h>

#include <random>

#include "HDRMerge.h"
#include "HDRSliders.h"

TEST(HDRSlidersTest, Defaults)
{
    struct Case {
        int photos, shadow, high, mid;
        bool midEnabled;
    } cases[] = {{2, 30, 70, 0, false}, {3, 20, 50, 30, true}};
    for (const Case& c : cases) {
        const CHDRSliders s(c.photos);
        EXPECT_EQ(s.Shadow(), c.shadow);
        EXPECT_EQ(s.High(), c.high);
        EXPECT_EQ(s.Mid(), c.mid);
        EXPECT_EQ(s.IsMidEnabled(), c.midEnabled);
        EXPECT_EQ(s.Enhance(), 25);
        EXPECT_EQ(s.Radius(), 10);
    }
}

TEST(HDRSlidersTest, MovingOneSharesTheRest)
{
    struct Case {
        int photos;
        char slider;  // s, h, m
        int value;
        int shadow, mid, high;
    } cases[] = {
        {3, 's', 40, 40, 22, 37},  // 60 * 30 / 80, 60 * 50 / 80: a total of 99
        {3, 'h', 70, 12, 18, 70},  // 30 * 30 / 50, 30 * 20 / 50
        {3, 'm', 60, 11, 60, 28},  // 50 * 40 / 70 = 28, 40 * 20 / 70 = 11
        {3, 's', 150, 100, 0, 0},  // clamped to 100
        {2, 'h', 85, 15, 0, 85},
        {2, 's', 0, 0, 0, 100},
        {2, 'm', 50, 30, 0, 70},   // mid stays off with two photos
    };
    for (const Case& c : cases) {
        CHDRSliders s(c.photos);
        if (c.slider == 's')
            s.SetShadow(c.value);
        else if (c.slider == 'h')
            s.SetHigh(c.value);
        else
            s.SetMid(c.value);
        EXPECT_EQ(s.Shadow(), c.shadow) << c.photos << c.slider << c.value;
        EXPECT_EQ(s.Mid(), c.mid) << c.photos << c.slider << c.value;
        EXPECT_EQ(s.High(), c.high) << c.photos << c.slider << c.value;
    }
}

TEST(HDRSlidersTest, Weights)
{
    HDRMERGE_PARAM param;
    CHDRSliders two(2);
    ASSERT_TRUE(two.FillParam(&param));
    EXPECT_EQ(param.nLowShare, 76);   // 30 * 256 / 100
    EXPECT_EQ(param.nHighShare, 179); // 70 * 256 / 100
    EXPECT_EQ(param.nMidShare, 0);
    EXPECT_EQ(param.nEnhance, 25);
    EXPECT_EQ(param.nBlurRadius, 10);

    CHDRSliders three(3);
    three.SetShadow(40);  // 40, 22, 37: a total of 99
    three.SetEnhance(101);
    three.SetRadius(-3);
    ASSERT_TRUE(three.FillParam(&param));
    EXPECT_EQ(param.nLowShare, 103);  // 40 * 256 / 99
    EXPECT_EQ(param.nMidShare, 56);   // 22 * 256 / 99
    EXPECT_EQ(param.nHighShare, 95);  // 37 * 256 / 99
    EXPECT_EQ(param.nEnhance, 100);
    EXPECT_EQ(param.nBlurRadius, 0);
}

TEST(HDRSlidersTest, NeverAllZero)
{
    // Shadow to 100 empties mid and high; back to 0 they share the rest
    // evenly instead of staying at 0 with nothing to divide by.
    CHDRSliders s(3);
    s.SetShadow(100);
    EXPECT_EQ(s.Mid() + s.High(), 0);
    s.SetShadow(0);
    EXPECT_EQ(s.Mid(), 50);
    EXPECT_EQ(s.High(), 50);
    HDRMERGE_PARAM param;
    ASSERT_TRUE(s.FillParam(&param));
    EXPECT_EQ(param.nLowShare, 0);
    EXPECT_EQ(param.nMidShare, 128);
    EXPECT_EQ(param.nHighShare, 128);

    s.SetMid(100);
    s.SetMid(0);
    EXPECT_EQ(s.Shadow() + s.High(), 100);
    s.SetHigh(100);
    s.SetHigh(1);
    EXPECT_EQ(s.Shadow() + s.Mid(), 99);

    // Any sequence of moves keeps the total at 99 or 100 and the weights
    // computable.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> which(0, 2), value(0, 100);
    int checked = 0;
    for (int i = 0; i < 2000; ++i) {
        const int v = value(rng);
        switch (which(rng)) {
        case 0: s.SetShadow(v); break;
        case 1: s.SetHigh(v); break;
        default: s.SetMid(v); break;
        }
        const int total = s.Shadow() + s.Mid() + s.High();
        ASSERT_GE(total, 99) << i;
        ASSERT_LE(total, 100) << i;
        ASSERT_TRUE(s.FillParam(&param));
        ++checked;
    }
    EXPECT_EQ(checked, 2000);
}
