// What the edit page does with a finished extraction, without a window: the
// object mask, deleting the outside, and cutting or copying the object to a
// layer of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "Channel8.h"
#include "ExtractionActions.h"
#include "MaskTestSupport.h"
#include "OVDoc.h"
#include "OVLayer.h"

namespace {

constexpr unsigned kW = 40;
constexpr unsigned kH = 30;
// The object: columns 10..24, rows 5..19, fully opaque; a soft column 25.
bool MakeResult(const CQuorinImage16& layer, CQuorinImage16& result)
{
    if (!result.DuplicateFrom(&layer))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const bool in = x >= 10 && x <= 24 && y >= 5 && y <= 19;
            result.GetRow(y)[x].a = in ? 65535 : (x == 25 && y >= 5 && y <= 19 ? 0x8000 : 0);
        }
    return true;
}

// A background and a floating layer of the canvas size, the floating one
// current.
bool MakeDocument(COVDoc& doc, CQuorinImage16& layerImage)
{
    CQuorinImage16 background;
    return MakePatternImage(background, kW, kH, 1) && MakePatternImage(layerImage, kW, kH, 2) &&
           doc.AddImageLayer(&background, L"Background", -1) && doc.AddImageLayer(&layerImage, L"Photo", -1) &&
           doc.m_rgpLayers.size() == 2 && doc.m_nCurLayer == 1;
}

} // namespace

TEST(ExtractionActionsTest, ObjectMaskIsTheHighByteOfTheAlpha)
{
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(4, 1));
    const uint16_t alpha[4] = {0, 0x00FF, 0x12FF, 65535};
    for (int i = 0; i < 4; ++i)
        image.GetRow(0)[i].a = alpha[i];
    CChannel8 mask;
    ASSERT_TRUE(CExtractionActions::StoreMask(&image, &mask));
    const uint8_t expected[4] = {0, 0, 0x12, 255};
    ASSERT_EQ(mask.m_nWidth, 4u);
    EXPECT_EQ(std::memcmp(mask.GetBuffer(), expected, 4), 0);
}

TEST(ExtractionActionsTest, DeleteOutsideKeepsTheObjectCroppedInPlace)
{
    COVDoc doc;
    CQuorinImage16 layerImage, result;
    ASSERT_TRUE(MakeDocument(doc, layerImage));
    ASSERT_TRUE(MakeResult(layerImage, result));
    ASSERT_TRUE(CExtractionActions::OnDeleteOutSide(&doc, &result));
    const COVLayer& layer = *doc.m_rgpLayers[1];
    EXPECT_EQ(layer.GetRangeRect(), wxRect(10, 5, 16, 15));
    EXPECT_EQ(layer.m_Bmp.GetRow(0)[0].r, result.GetRow(5)[10].r);
    EXPECT_EQ(layer.m_Bmp.GetRow(0)[15].a, 0x8000);
    EXPECT_TRUE(doc.m_bModified);
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u);

    // A result of another size changes nothing.
    COVDoc other;
    CQuorinImage16 otherImage, small;
    ASSERT_TRUE(MakeDocument(other, otherImage));
    ASSERT_TRUE(MakePatternImage(small, kW - 1, kH, 3));
    other.m_bModified = false;
    EXPECT_FALSE(CExtractionActions::OnDeleteOutSide(&other, &small));
    EXPECT_EQ(other.m_rgpLayers[1]->GetRangeRect(), wxRect(0, 0, int(kW), int(kH)));
    EXPECT_FALSE(other.m_bModified);
}

TEST(ExtractionActionsTest, SeparateCutsTheObjectToANewLayer)
{
    for (bool cut : {true, false}) {
        COVDoc doc;
        CQuorinImage16 layerImage, result;
        ASSERT_TRUE(MakeDocument(doc, layerImage));
        ASSERT_TRUE(MakeResult(layerImage, result));
        const wxSharedPtr<COVLayer> before = doc.GetCurLayer();
        const wxSharedPtr<COVLayer> previous = CExtractionActions::OnSplitToLayer(&doc, &result, cut, L"Object");
        ASSERT_TRUE(previous) << cut;
        EXPECT_EQ(previous.get(), before.get());
        ASSERT_EQ(doc.m_rgpLayers.size(), 3u);
        const COVLayer& added = *doc.m_rgpLayers[2];
        EXPECT_EQ(doc.m_nCurLayer, 2);
        EXPECT_STREQ(added.m_szName, L"Object");
        EXPECT_EQ(added.GetRangeRect(), wxRect(10, 5, 16, 15));
        EXPECT_EQ(added.m_Bmp.GetRow(3)[2].g, layerImage.GetRow(8)[12].g);
        // The layer it came from: the object made transparent, or untouched.
        const CQuorinImage16& source = previous->m_Bmp;
        EXPECT_EQ(source.GetRow(10)[12].a, cut ? 0 : layerImage.GetRow(10)[12].a);
        EXPECT_EQ(source.GetRow(10)[25].a, cut ? 0x7FFF : layerImage.GetRow(10)[25].a);
        EXPECT_EQ(source.GetRow(0)[0].a, cut ? 65535 : layerImage.GetRow(0)[0].a);
        EXPECT_EQ(source.GetRow(10)[12].r, layerImage.GetRow(10)[12].r) << "colours stay";
    }
}

TEST(ExtractionActionsTest, SeparateRefusesAResultOfAnotherSize)
{
    COVDoc doc;
    CQuorinImage16 layerImage, small;
    ASSERT_TRUE(MakeDocument(doc, layerImage));
    ASSERT_TRUE(MakePatternImage(small, kW, kH - 1, 4));
    EXPECT_FALSE(CExtractionActions::OnSplitToLayer(&doc, &small, true, L"Object"));
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(std::memcmp(doc.m_rgpLayers[1]->m_Bmp.GetBuffer(), layerImage.GetBuffer(), layerImage.m_nbyteSize), 0);
}
