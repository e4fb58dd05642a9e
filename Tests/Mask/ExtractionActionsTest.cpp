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
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

// The canvas is wider than it is high, so a mix-up of rows and columns shows in the checked
// rectangles.
constexpr unsigned kW = 40;
constexpr unsigned kH = 30;
// The object: columns 10..24, rows 5..19, fully opaque; a soft column 25.
bool MakeResult(const CQuorinImage16& layer, CQuorinImage16& result)
{
    // The copy brings the layer's size and colours, and only alpha is overwritten below. Pixels
    // outside the object keep their colour at alpha 0, so a crop to the object has to go by alpha.
    if (!result.DuplicateFrom(&layer))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const bool in = x >= 10 && x <= 24 && y >= 5 && y <= 19;
            // 0x8000 is about half opaque. It gives the tests one value that is neither kept whole
            // nor dropped, and it widens the object's bounds to columns 10..25.
            result.GetRow(y)[x].a = in ? 65535 : (x == 25 && y >= 5 && y <= 19 ? 0x8000 : 0);
        }
    return true;
}

// A background and a floating layer of the canvas size, the floating one
// current.
bool MakeDocument(COVDoc& doc, CQuorinImage16& layerImage)
{
    CQuorinImage16 background;
    // The chain stops at the first failure. The last two conditions pin what the tests rely on:
    // index 1 is the floating layer and it is the current one.
    return MakePatternImage(background, kW, kH, 1) && MakePatternImage(layerImage, kW, kH, 2) &&
           doc.AddImageLayer(&background, L"Background", -1) && doc.AddImageLayer(&layerImage, L"Photo", -1) &&
           doc.m_rgpLayers.size() == 2 && doc.m_nCurLayer == 1;
}

} // namespace

TEST(ExtractionActionsTest, ObjectMaskIsTheHighByteOfTheAlpha)
{
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(4, 1));
    // The middle values tell cutting off the low byte from rounding: 0x12FF lies nearer to 0x13 on
    // the 8-bit scale, yet 0x12 is expected, and 0x00FF must give 0, not 1.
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
    // The soft column belongs to the kept area: columns 10..25 make a width of 16, rows 5..19 a
    // height of 15.
    EXPECT_EQ(layer.GetRangeRect(), wxRect(10, 5, 16, 15));
    // The cropped bitmap has its own origin, so its pixel (0, 0) is column 10, row 5 of the
    // result. Column 15 in the next check is the soft column, 10 + 15 = 25.
    EXPECT_EQ(layer.m_Bmp.GetRow(0)[0].r, result.GetRow(5)[10].r);
    EXPECT_EQ(layer.m_Bmp.GetRow(0)[15].a, 0x8000);
    EXPECT_TRUE(doc.m_bModified);
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u);

    // A result of another size changes nothing.
    COVDoc other;
    CQuorinImage16 otherImage, small;
    ASSERT_TRUE(MakeDocument(other, otherImage));
    ASSERT_TRUE(MakePatternImage(small, kW - 1, kH, 3));
    // Cleared after the setup, so that the flag checked below can only come from the refused call.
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
        // Held from before the call, to show that the returned layer is the one that was current
        // and not a copy of it.
        const wxSharedPtr<COVLayer> before = doc.GetCurLayer();
        const wxSharedPtr<COVLayer> previous = CExtractionActions::OnSplitToLayer(&doc, &result, cut, L"Object");
        ASSERT_TRUE(previous) << cut;
        EXPECT_EQ(previous.get(), before.get());
        ASSERT_EQ(doc.m_rgpLayers.size(), 3u);
        const COVLayer& added = *doc.m_rgpLayers[2];
        // The new layer goes on top of its source and becomes the current one.
        EXPECT_EQ(doc.m_nCurLayer, 2);
        EXPECT_STREQ(added.m_szName, L"Object");
        EXPECT_EQ(added.GetRangeRect(), wxRect(10, 5, 16, 15));
        // Column 2, row 3 of the cropped layer is column 12, row 8 of the canvas, after adding the
        // offset (10, 5).
        EXPECT_EQ(added.m_Bmp.GetRow(3)[2].g, layerImage.GetRow(8)[12].g);
        // The layer it came from: the object made transparent, or untouched.
        const CQuorinImage16& source = previous->m_Bmp;
        // After a cut the source's alpha is the complement of the result's: 65535 - 65535 = 0 in
        // the object, 65535 - 0x8000 = 0x7FFF in the soft column, and 65535 - 0 = 65535 outside. A
        // copy leaves all three as they were.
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
    // Asked to cut, which would alter the source layer, so the size has to be checked before any
    // pixel is written. The byte comparison below would show a partial change.
    EXPECT_FALSE(CExtractionActions::OnSplitToLayer(&doc, &small, true, L"Object"));
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(std::memcmp(doc.m_rgpLayers[1]->m_Bmp.GetBuffer(), layerImage.GetBuffer(), layerImage.m_nbyteSize), 0);
}

TEST(ExtractionActionsTest, NewBackgroundIsThePictureWithTheObjectOnTop)
{
    // The folder and the picture live outside the loop, so both passes load the same file into a
    // fresh document.
    TempFolder folder;
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.Create(60, 50));
    std::fill_n(picture.GetBuffer(), picture.m_nTotalPixel, CPixel8{10, 200, 30, 255});
    const wxString path = folder.Path() + "back.png";
    ASSERT_TRUE(picture.SaveToFile(path, true));
    for (bool keepMask : {false, true}) {
        COVDoc doc;
        CQuorinImage16 layerImage, result;
        ASSERT_TRUE(MakeDocument(doc, layerImage));
        ASSERT_TRUE(MakeResult(layerImage, result));
        // 1 means the background was changed, 0 that the picture did not load, as the last part of
        // this test shows.
        ASSERT_EQ(CExtractionActions::OnChangeBack(&doc, &result, keepMask, path.wc_str(), L"Object"), 1);
        EXPECT_EQ(doc.m_sizeCavas, wxSize(60, 50)) << "the picture gives the size";
        ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
        const COVLayer& object = *doc.m_rgpLayers[1];
        EXPECT_STREQ(object.m_szName, L"Photo") << "named after the layer it came from";
        // The result, centred on the new canvas.
        EXPECT_EQ(object.GetRangeRect(), wxRect(10, 10, int(kW), int(kH)));
        if (keepMask) {
            // The mask is stored in coordinates of the new canvas, shifted by (10, 10) like the
            // layer. Column 25, row 20 is the result's opaque (15, 10), column 35 its soft column
            // 25, with 0x8000 stored as 0x80, and (2, 2) lies outside the layer.
            ASSERT_EQ(doc.m_Channel.m_nWidth, 60u);
            EXPECT_EQ(doc.m_Channel.GetRow(20)[25], 255);
            EXPECT_EQ(doc.m_Channel.GetRow(20)[35], 0x80);
            EXPECT_EQ(doc.m_Channel.GetRow(2)[2], 0);
        } else {
            EXPECT_EQ(doc.m_Channel.GetBuffer(), nullptr);
        }
    }
    COVDoc doc;
    CQuorinImage16 layerImage, result;
    ASSERT_TRUE(MakeDocument(doc, layerImage));
    ASSERT_TRUE(MakeResult(layerImage, result));
    // No file of this name was written to the folder, so loading fails before the document is
    // touched.
    EXPECT_EQ(CExtractionActions::OnChangeBack(&doc, &result, false, (folder.Path() + "none.png").wc_str(), L"O"), 0);
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u) << "a picture that does not load changes nothing";
}

TEST(ExtractionActionsTest, SmartExtendReplacesTheObjectsPlace)
{
    // Vertical stripes with a bright square (columns and rows 38..57) where
    // the object stood, which is also the object's mask.
    constexpr unsigned kSide = 96;
    CQuorinImage16 image, before;
    ASSERT_TRUE(image.Create(kSide, kSide));
    const auto object = [](unsigned v) { return v >= 38 && v <= 57; };
    for (unsigned y = 0; y < kSide; ++y)
        for (unsigned x = 0; x < kSide; ++x) {
            // Stripes are four columns wide, 30000 first and then 20000. Both lie well below the
            // object's 65535, so a brightness limit can tell backdrop from object.
            const uint16_t v = object(x) && object(y) ? 65535 : ((x / 4) % 2 ? 20000 : 30000);
            image.GetRow(y)[x] = CPixel16{v, v, v, 65535};
        }
    // SmartExtend works in place, so the comparison needs a copy taken beforehand.
    ASSERT_TRUE(before.DuplicateFrom(&image));
    CChannel8 mask;
    ASSERT_TRUE(MakeFilledChannel(mask, kSide, kSide, 0));
    for (unsigned y = 38; y <= 57; ++y)
        for (unsigned x = 38; x <= 57; ++x)
            mask.GetRow(y)[x] = 255;
    ASSERT_TRUE(CExtractionActions::SmartExtend(&image, &mask));
    int bright = 0, changedFar = 0, checked = 0;
    for (unsigned y = 0; y < kSide; ++y)
        for (unsigned x = 0; x < kSide; ++x) {
            // The object's square grown by 12 pixels on each side: 38 - 12 = 26 and 57 + 12 = 69.
            // The ring between the two squares is not compared, which leaves the fill free to
            // blend there.
            const bool near = x >= 26 && x <= 69 && y >= 26 && y <= 69;
            // The limit of 40000 lies between the lighter stripe and the object, so any pixel
            // above it inside the square counts as a remnant.
            if (object(x) && object(y))
                bright += image.GetRow(y)[x].r > 40000;
            else if (!near)
                changedFar += std::memcmp(&image.GetRow(y)[x], &before.GetRow(y)[x], sizeof(CPixel16)) != 0;
            ++checked;
        }
    EXPECT_EQ(checked, int(kSide * kSide));
    EXPECT_EQ(bright, 0) << "nothing of the object stays behind it";
    EXPECT_EQ(changedFar, 0) << "far from the object nothing changes";

    CChannel8 empty;
    ASSERT_TRUE(MakeFilledChannel(empty, kSide, kSide, 0));
    // A mask with no pixel set leaves nothing to replace, and the call reports that as false.
    EXPECT_FALSE(CExtractionActions::SmartExtend(&image, &empty));
}
