#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Channel8.h"
#include "EngineFixture.h"
#include "RotateMask.h"

namespace {

void Fill(CChannel8& mask, unsigned w, unsigned h, uint8_t v)
{
    mask.Create(w, h);
    std::memset(mask.GetBuffer(), v, mask.m_nbyteSize);
}

TEST(RotateMaskTest, NoTurnCopies)
{
    CChannel8 src, dst;
    Fill(src, 23, 17, 0);
    for (uint32_t i = 0; i < src.m_nbyteSize; ++i)
        src.GetBuffer()[i] = uint8_t(i * 37);
    ASSERT_TRUE(RotateMask(&src, &dst, 0.0));
    EXPECT_EQ(0, std::memcmp(src.GetBuffer(), dst.GetBuffer(), src.m_nbyteSize));
}

TEST(RotateMaskTest, QuarterTurnMovesADotAroundTheCentre)
{
    // Destination (x, y) reads the source at (cx - (y - cy), cy + (x - cx)):
    // a dot 6 right of the centre (10, 8) shows 6 above it.
    CChannel8 src, dst;
    Fill(src, 21, 17, 0);
    src.GetRow(8)[16] = 255;
    ASSERT_TRUE(RotateMask(&src, &dst, M_PI / 2));
    EXPECT_GE(dst.GetRow(2)[10], 254);
    int lit = 0;
    for (uint32_t i = 0; i < dst.m_nbyteSize; ++i)
        lit += dst.GetBuffer()[i] > 2;
    EXPECT_EQ(lit, 1);
}

TEST(RotateMaskTest, PositionsOutsideTakeTheEdge)
{
    // Turned by 45 degrees, the corners read beyond the mask: they take the
    // nearest edge value instead of black.
    CChannel8 src, dst;
    Fill(src, 30, 20, 200);
    ASSERT_TRUE(RotateMask(&src, &dst, M_PI / 4));
    for (uint32_t i = 0; i < dst.m_nbyteSize; ++i)
        ASSERT_GE(dst.GetBuffer()[i], 199) << i;
    EXPECT_FALSE(RotateMask(&src, &src, 1.0));
    CChannel8 empty;
    EXPECT_FALSE(RotateMask(&empty, &dst, 1.0));
}

}  // namespace
