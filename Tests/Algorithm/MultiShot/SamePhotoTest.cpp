/*
 * Checks how CSamePhoto tells whether two photos are the same, and the two grey averages it
 * offers. The photos are tiny and synthetic, with one grey per half, so that each expected answer
 * follows from a few numbers. Some tests set photos against each other with and without the
 * size-only flag, and the last two call the averaging functions directly.
 */
#include <gtest/gtest.h>

#include "Channel8.h"
#include "QuorinImage8.h"
#include "SamePhoto.h"

namespace {

// A grey photo whose left half has grey `left` and right half `right`.
void TwoHalves(CQuorinImage8& img, unsigned w, unsigned h, uint8_t left, uint8_t right)
{
    img.Create(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const uint8_t g = x < w / 2 ? left : right;
            img.GetRow(y)[x] = CPixel8{g, g, g, 255};
        }
}

// A photo and its mirror image have the same overall mean, so only a comparison half by half can
// part them. With 100 and 108 each half differs by 8 and still passes; with 100 and 109 it differs
// by 9 and fails.
TEST(SamePhotoTest, MirrorImagePassesOnlyWithinEightLevels)
{
    struct Case {
        int left, right;
        bool same;
    } cases[] = {{100, 108, true}, {100, 109, false}, {108, 100, true}, {109, 100, false},
                 {100, 100, true}, {40, 200, false}};
    int checked = 0;
    for (const Case& c : cases) {
        CQuorinImage8 a, mirror;
        TwoHalves(a, 20, 10, uint8_t(c.left), uint8_t(c.right));
        TwoHalves(mirror, 20, 10, uint8_t(c.right), uint8_t(c.left));
        EXPECT_EQ(CSamePhoto::IsSamePhoto(&a, &mirror, false), c.same) << c.left << " | " << c.right;
        EXPECT_TRUE(CSamePhoto::IsSamePhoto(&a, &a, false)) << "a photo is itself";
        EXPECT_TRUE(CSamePhoto::IsSamePhoto(&a, &mirror, true)) << "the size test ignores the content";
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST(SamePhotoTest, TopAndBottomDecideWhenLeftAndRightAgree)
{
    // Turned by a quarter: the halves lean top against bottom.
    CQuorinImage8 a, b;
    // In both photos the left and right halves average (50 + 150) / 2 = 100, so that comparison
    // finds no difference. Only the top half, 50 against 150, gives the answer.
    a.Create(10, 20);
    b.Create(10, 20);
    for (unsigned y = 0; y < 20; ++y)
        for (unsigned x = 0; x < 10; ++x) {
            const uint8_t ga = y < 10 ? 50 : 150, gb = y < 10 ? 150 : 50;
            a.GetRow(y)[x] = CPixel8{ga, ga, ga, 255};
            b.GetRow(y)[x] = CPixel8{gb, gb, gb, 255};
        }
    EXPECT_FALSE(CSamePhoto::IsSamePhoto(&a, &b, false));
    EXPECT_TRUE(CSamePhoto::IsSamePhoto(&a, &a, false));
}

TEST(SamePhotoTest, DifferentSizesOrMissingPhotosDiffer)
{
    CQuorinImage8 a, b, empty;
    TwoHalves(a, 20, 10, 9, 9);
    // The grey is 9 in both photos, so the one extra row is all that differs.
    TwoHalves(b, 20, 11, 9, 9);
    for (bool sizeOnly : {false, true}) {
        EXPECT_FALSE(CSamePhoto::IsSamePhoto(&a, &b, sizeOnly));
        EXPECT_FALSE(CSamePhoto::IsSamePhoto(&a, &empty, sizeOnly));
        EXPECT_FALSE(CSamePhoto::IsSamePhoto(nullptr, &a, sizeOnly));
    }
}

TEST(SamePhotoTest, AverageGray)
{
    CQuorinImage8 img, empty;
    img.Create(2, 1);
    img.GetRow(0)[0] = CPixel8{10, 20, 30, 0};     // (10 + 90 + 120) / 10 = 22
    img.GetRow(0)[1] = CPixel8{255, 255, 255, 0};  // 255
    // The weights are 1, 6 and 3 tenths for b, g and r. The mean of 22 and 255 is 138.5, cut to
    // 138.
    EXPECT_EQ(CSamePhoto::GetAverageGray(&img), 138);  // 277 / 2
    EXPECT_EQ(CSamePhoto::GetAverageGray(&empty), 0) << "no division by zero";
    EXPECT_EQ(CSamePhoto::GetAverageGray(nullptr), 0);
}

TEST(SamePhotoTest, GrayOfRectangles)
{
    CChannel8 ch;
    ch.Create(4, 2);
    const uint8_t values[8] = {0, 10, 20, 30, 40, 50, 60, 71};
    // The eight values fill two rows of four, 0 10 20 30 above 40 50 60 71, which needs rows
    // without padding between them.
    std::copy(values, values + 8, ch.GetBuffer());
    struct Case {
        wxRect rect;
        int mean;
    } cases[] = {{wxRect(0, 0, 4, 2), 35},  // 281 / 8
                 {wxRect(1, 1, 3, 1), 60},  // (50 + 60 + 71) / 3
                 {wxRect(2, 0, 9, 9), 45},  // clipped to (20 + 30 + 60 + 71) / 4
                 {wxRect(0, 0, 0, 2), 0},   // empty
                 {wxRect(5, 0, 2, 2), 0}};  // outside
    int checked = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(CSamePhoto::GetGray(&ch, c.rect), c.mean) << c.rect.x << ',' << c.rect.y;
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

} // namespace
