/*
 * Runs one set of buffer tests over both the 8-bit and the 16-bit picture, then tests the string
 * copy on its own. Together the picture tests fix when Create and DuplicateFrom keep the existing
 * buffer, when they refuse, and what the size fields hold afterwards.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "QuorinMemory.h"

// The tests touch only members that both picture types share; the pixel size is taken from the
// buffer's own type.
template <class Image>
class QuorinImageTest : public ::testing::Test {};
using ImageTypes = ::testing::Types<CQuorinImage8, CQuorinImage16>;
TYPED_TEST_SUITE(QuorinImageTest, ImageTypes);

TYPED_TEST(QuorinImageTest, ZeroSidesBecomeOneAndBufferIsAligned)
{
    TypeParam img;
    ASSERT_TRUE(img.Create(0, 5));
    EXPECT_EQ(img.m_nWidth, 1u);
    EXPECT_EQ(img.m_nHeight, 5u);
    ASSERT_TRUE(img.Create(0, 0));
    EXPECT_EQ(img.m_nWidth, 1u);
    EXPECT_EQ(img.m_nHeight, 1u);
    EXPECT_EQ(img.m_nTotalPixel, 1u);
    EXPECT_EQ(img.m_nbyteSize, sizeof(*img.GetBuffer()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(img.GetBuffer()) % 16, 0u);
}

TYPED_TEST(QuorinImageTest, SameSizeKeepsBufferAndContents)
{
    TypeParam img;
    ASSERT_TRUE(img.Create(7, 3));
    // A mark in the pixels, since an equal pointer alone would not show that the contents
    // survived.
    img.GetBuffer()[5].g = 42;
    auto* before = img.GetBuffer();
    ASSERT_TRUE(img.Create(7, 3));
    EXPECT_EQ(img.GetBuffer(), before);
    EXPECT_EQ(img.GetBuffer()[5].g, 42);
}

TYPED_TEST(QuorinImageTest, DuplicateKeepsBufferWhenByteSizeMatches)
{
    TypeParam src, dst;
    ASSERT_TRUE(src.Create(200, 100));
    // 251 keeps values within a byte and does not divide the row length, so rows differ and a
    // shifted copy would show.
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i)
        src.GetBuffer()[i].r = uint16_t(i % 251);
    // Sides swapped: both hold 20000 pixels, so the buffer can stay while width and height change.
    ASSERT_TRUE(dst.Create(100, 200));
    auto* before = dst.GetBuffer();
    ASSERT_TRUE(dst.DuplicateFrom(&src));
    EXPECT_EQ(dst.GetBuffer(), before);
    EXPECT_EQ(dst.m_nWidth, 200u);
    EXPECT_EQ(dst.m_nHeight, 100u);
    EXPECT_EQ(dst.m_nTotalPixel, 20000u);
    EXPECT_EQ(0, std::memcmp(dst.GetBuffer(), src.GetBuffer(), src.m_nbyteSize));
}

TYPED_TEST(QuorinImageTest, DuplicateOfSelfNullOrEmpty)
{
    TypeParam img, empty;
    ASSERT_TRUE(img.Create(4, 4));
    auto* before = img.GetBuffer();
    EXPECT_TRUE(img.DuplicateFrom(&img));
    EXPECT_FALSE(img.DuplicateFrom(nullptr));
    // A refused source leaves the target's pixels and size as they were.
    EXPECT_FALSE(img.DuplicateFrom(&empty));
    EXPECT_EQ(img.GetBuffer(), before);
    EXPECT_EQ(img.m_nWidth, 4u);
}

TYPED_TEST(QuorinImageTest, FreeZeroesEverything)
{
    TypeParam img;
    ASSERT_TRUE(img.Create(9, 9));
    img.Free();
    EXPECT_EQ(img.GetBuffer(), nullptr);
    EXPECT_EQ(img.m_nWidth, 0u);
    EXPECT_EQ(img.m_nHeight, 0u);
    EXPECT_EQ(img.m_nbyteSize, 0u);
    EXPECT_EQ(img.m_nTotalPixel, 0u);
}

TYPED_TEST(QuorinImageTest, SizeBeyondThirtyTwoBitsIsRefused)
{
    TypeParam img;
    // Gives the picture a buffer first, so the checks below show that a refused size also releases
    // the old one.
    ASSERT_TRUE(img.Create(2, 2));
    // 65536 x 65536 wraps a 32-bit product to zero; it must be refused, not
    // allocated as a tiny buffer.
    EXPECT_FALSE(img.Create(65536, 65536));
    EXPECT_EQ(img.GetBuffer(), nullptr);
    EXPECT_EQ(img.m_nWidth, 0u);
    // 900,000,000 pixels fit in 32 bits, but at four bytes each they make 3,600,000,000, beyond
    // the signed range.
    EXPECT_FALSE(img.Create(30000, 30000));
    EXPECT_EQ(img.m_nbyteSize, 0u);
}

TEST(Sscpy, CopiesCutsAndHandlesNull)
{
    wchar_t field[32];
    const wchar_t* thirty = L"abcdefghijklmnopqrstuvwxyz0123";
    sscpy(field, 32, thirty);
    EXPECT_STREQ(field, thirty);
    // 31 characters and the terminator would just fill the field, yet the text is cut: 29
    // characters stay and two dots follow. The longest text kept whole is therefore 30.
    const wchar_t* thirtyOne = L"abcdefghijklmnopqrstuvwxyz01234";
    sscpy(field, 32, thirtyOne);
    EXPECT_STREQ(field, L"abcdefghijklmnopqrstuvwxyz012..");
    EXPECT_EQ(std::wcslen(field), 31u);
    sscpy(field, 32, nullptr);
    EXPECT_STREQ(field, L"");
}
