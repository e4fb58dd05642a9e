#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Channel16.h"
#include "Channel8.h"
#include "EngineFixture.h"
#include "QuorinImage16.h"
#include "UserAidMatting.h"

namespace {

TEST(UserAidMattingTest, GradientReferencePushesTowardTheMarks)
{
    // Below five pixels a side the blur radius (a fiftieth) is too small to
    // blur: each pixel moves by its own mark.
    const uint8_t marks[4] = {255, 200, 127, 100};
    const uint16_t colour = 30000;
    // (65535 k + v (256 - k)) >> 8 toward white, (v (256 - k)) >> 8 toward
    // black, k twice the distance from 127.
    const uint16_t expected[4] = {65535, 50266, 30000, 23671};
    CQuorinImage16 photo, reference;
    photo.Create(4, 1);
    CChannel8 mark;
    mark.Create(4, 1);
    for (unsigned x = 0; x < 4; ++x) {
        photo.GetBuffer()[x] = CPixel16{colour, colour, colour, 1234};
        mark.GetBuffer()[x] = marks[x];
    }
    ASSERT_TRUE(CUserAidMatting::PrepareGradientReference(&photo, &mark, &reference));
    for (unsigned x = 0; x < 4; ++x) {
        const CPixel16& p = reference.GetBuffer()[x];
        EXPECT_EQ(p.r, expected[x]) << int(marks[x]);
        EXPECT_EQ(p.g, expected[x]);
        EXPECT_EQ(p.b, expected[x]);
        EXPECT_EQ(p.a, 1234);  // alpha stays
    }
    // Background marks keep 2/256 of the colour.
    mark.GetBuffer()[0] = 0;
    ASSERT_TRUE(CUserAidMatting::PrepareGradientReference(&photo, &mark, &reference));
    EXPECT_EQ(reference.GetBuffer()[0].g, 234);
}

TEST(UserAidMattingTest, UndecidedMarksMoveEveryColourSlightlyTowardWhite)
{
    // 60 x 40: blurred with radius 0.8, a plane of 128 stays 128.
    CQuorinImage16 photo, reference;
    FillRandom(photo, 60, 40, 3);
    CChannel8 marks;
    marks.Create(60, 40);
    std::memset(marks.GetBuffer(), 128, marks.m_nbyteSize);
    ASSERT_TRUE(CUserAidMatting::PrepareGradientReference(&photo, &marks, &reference));
    for (uint32_t i = 0; i < photo.m_nTotalPixel; ++i) {
        const CPixel16& in = photo.GetBuffer()[i];
        const CPixel16& out = reference.GetBuffer()[i];
        ASSERT_EQ(out.r, uint16_t((65535u * 2 + in.r * 254u) / 256)) << i;
        ASSERT_EQ(out.a, in.a);
    }
    CChannel8 wrongSize;
    wrongSize.Create(59, 40);
    EXPECT_FALSE(CUserAidMatting::PrepareGradientReference(&photo, &wrongSize, &reference));
}

// A photo dark on the left and bright on the right, marked background and
// object, and an alpha with a spoiled patch across the edge.
struct Lasso {
    static constexpr unsigned W = 48, H = 32, Edge = 24;
    CQuorinImage16 photo, reference;
    CChannel8 marks, unknown;
    CChannel16 alpha;
    USERAID_PARAM param;

    Lasso()
    {
        photo.Create(W, H);
        marks.Create(W, H);
        alpha.Create(W, H);
        unknown.Create(W, H);
        for (unsigned y = 0; y < H; ++y)
            for (unsigned x = 0; x < W; ++x) {
                const uint16_t v = x < Edge ? 4000 : 50000;
                photo.GetRow(y)[x] = CPixel16{v, v, v, 65535};
                marks.GetRow(y)[x] = x < Edge ? 0 : 255;
                const bool inside = x >= 14 && x < 34 && y >= 8 && y < 24;
                unknown.GetRow(y)[x] = inside ? 0 : 255;
                alpha.GetRow(y)[x] = inside ? 30000 : (x < Edge ? 0 : 65535);
            }
        param.pRefImage = &reference;
        param.pAlpha = &alpha;
        param.pchUnknown = &unknown;
    }
};

TEST(UserAidMattingTest, LassoedPartIsSolvedAgainFromItsSurroundings)
{
    Lasso l;
    ASSERT_TRUE(CUserAidMatting::PrepareGradientReference(&l.photo, &l.marks, &l.reference));
    CUserAidMatting matting;
    matting.m_pParam = &l.param;
    ASSERT_TRUE(matting.DoAlgorithm());
    for (unsigned y = 9; y < 23; ++y) {
        EXPECT_LT(l.alpha.GetRow(y)[Lasso::Edge - 3], 6000) << y;
        EXPECT_GT(l.alpha.GetRow(y)[Lasso::Edge + 2], 59000) << y;
    }
    // Far from the lasso the alpha is what it was.
    EXPECT_EQ(l.alpha.GetRow(2)[2], 0);
    EXPECT_EQ(l.alpha.GetRow(29)[45], 65535);
}

TEST(UserAidMattingTest, NothingToSolveOrNoReference)
{
    // Everything fixed: nothing is solved, the alpha stays, the run succeeds.
    {
        Lasso l;
        std::memset(l.unknown.GetBuffer(), 255, l.unknown.m_nbyteSize);
        ASSERT_TRUE(CUserAidMatting::PrepareGradientReference(&l.photo, &l.marks, &l.reference));
        CUserAidMatting matting;
        matting.m_pParam = &l.param;
        EXPECT_TRUE(matting.DoAlgorithm());
        EXPECT_EQ(l.alpha.GetRow(16)[20], 30000);
    }
    // Without a reference the optimiser fails and the alpha stays.
    {
        Lasso l;
        l.param.pRefImage = nullptr;
        CUserAidMatting matting;
        matting.m_pParam = &l.param;
        EXPECT_FALSE(matting.DoAlgorithm());
        EXPECT_EQ(l.alpha.GetRow(16)[20], 30000);
    }
}

}  // namespace
