/*
 * Checks the mask document through its public members, without a window or a history. The document
 * keeps two copies of the picture, one to work on and one as source, beside a list of shared
 * channels. Create fills the images, PrepareMask adds channel objects, GetMark gives out a channel
 * only once it has pixels, and Free drops the list but not the images.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "MaskDoc.h"
#include "MaskTestSupport.h"

namespace {

// Two images without pixels do not count as equal, so a failed copy cannot pass. The sizes are
// compared first, because memcmp takes its length from a alone.
bool SamePixels(const CQuorinImage16& a, const CQuorinImage16& b)
{
    return a.GetBuffer() && b.GetBuffer() && a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
           std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

} // namespace

TEST(MaskDoc, CreateCopiesTheSourceTwice)
{
    CQuorinImage16 source;
    ASSERT_TRUE(MakePatternImage(source, 37, 21, 1));
    CMaskDoc doc;
    ASSERT_TRUE(doc.Create(&source));
    EXPECT_TRUE(SamePixels(doc.m_Image, source));
    EXPECT_TRUE(SamePixels(doc.m_SrcImage, source));
    EXPECT_NE(doc.m_Image.GetBuffer(), doc.m_SrcImage.GetBuffer());
    EXPECT_NE(doc.m_Image.GetBuffer(), source.GetBuffer());
    EXPECT_EQ(doc.m_bRefresh.load(), 0);
    EXPECT_EQ(doc.m_szSrcPath[0], L'\0');
}

TEST(MaskDoc, CreateWithoutPixelsFailsAndLeavesBothImagesEmpty)
{
    CQuorinImage16 empty;
    CMaskDoc doc;
    EXPECT_FALSE(doc.Create(&empty));
    EXPECT_FALSE(doc.Create(nullptr));
    EXPECT_EQ(doc.m_Image.GetBuffer(), nullptr);
    EXPECT_EQ(doc.m_SrcImage.GetBuffer(), nullptr);
}

TEST(MaskDoc, PrepareMaskAppendsChannelsWithoutPixels)
{
    CMaskDoc doc;
    // Zero and negative counts succeed and add nothing, so the count is still 0 before three
    // channels are asked for.
    EXPECT_TRUE(doc.PrepareMask(0));
    EXPECT_TRUE(doc.PrepareMask(-2));
    EXPECT_EQ(doc.GetChannelCount(), 0);
    ASSERT_TRUE(doc.PrepareMask(3));
    ASSERT_EQ(doc.GetChannelCount(), 3);
    // A channel exists as an object but has no pixels until someone makes them.
    EXPECT_EQ(doc.GetMark(CMaskDoc::kInside), nullptr);
    ASSERT_TRUE(MakeFilledChannel(*doc.m_rgpChannels[0], 4, 4, 255));
    CChannel8* first = doc.m_rgpChannels[0].get();
    EXPECT_EQ(doc.GetMark(CMaskDoc::kInside), first);
    EXPECT_EQ(doc.GetMark(3), nullptr);
    EXPECT_EQ(doc.GetMark(-1), nullptr);

    // A second call appends behind the existing channels.
    ASSERT_TRUE(doc.PrepareMask(2));
    ASSERT_EQ(doc.GetChannelCount(), 5);
    EXPECT_EQ(doc.m_rgpChannels[0].get(), first);
    EXPECT_EQ(doc.GetMark(CMaskDoc::kInside)->GetRow(3)[3], 255);
    EXPECT_EQ(doc.GetMark(4), nullptr);
}

TEST(MaskDoc, FreeEmptiesTheChannelsAndKeepsTheImages)
{
    CQuorinImage16 source;
    ASSERT_TRUE(MakePatternImage(source, 8, 6, 2));
    CMaskDoc doc;
    ASSERT_TRUE(doc.Create(&source));
    ASSERT_TRUE(doc.PrepareMask(3));
    ASSERT_TRUE(MakeFilledChannel(*doc.m_rgpChannels[1], 8, 6, 255));
    // A tool still holding a channel keeps it alive after the document lets go.
    std::shared_ptr<CChannel8> held = doc.m_rgpChannels[1];
    doc.Free();
    EXPECT_EQ(doc.GetChannelCount(), 0);
    EXPECT_TRUE(SamePixels(doc.m_Image, source));
    EXPECT_TRUE(SamePixels(doc.m_SrcImage, source));
    // The list is empty by now, so held is what keeps these samples; row 5, column 7 is the last
    // of the 8 x 6 plane.
    ASSERT_NE(held->GetBuffer(), nullptr);
    EXPECT_EQ(held->GetRow(5)[7], 255);
}
