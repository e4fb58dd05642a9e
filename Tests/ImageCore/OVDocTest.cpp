/*
 * Checks the operations of COVDoc on small documents whose results can be worked out by hand.
 * MakeDoc adds the first layer, which becomes the fixed background and sets the canvas size;
 * AddLayer puts floating layers above it and returns a pointer to the stored one. The tests then
 * reorder, flatten, merge, copy, resize and load, or keep selections, and compare pixels,
 * positions and the current index. Many expected values depend on integer rounding, so a change of
 * rounding in COVDoc fails here. Where m_bModified matters after earlier changes, a test clears it
 * just before the step it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <random>
#include <set>

#include "ExifFixture.h"
#include "HelpPool.h"
#include "ImageCodec.h"
#include "LayerFactory.h"
#include "OVDoc.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "TempFolder.h"
#include "TiffFixture.h"

namespace {

// Gives every pixel the same value, so a test can tell from one pixel which layer it came from.
// Values are listed as b, g, r, a.
void Fill(CQuorinImage16& image, unsigned w, unsigned h, CPixel16 p)
{
    ASSERT_TRUE(image.Create(w, h));
    std::fill(image.GetBuffer(), image.GetBuffer() + image.m_nTotalPixel, p);
}

// A document with a background of w x h in one colour.
void MakeDoc(COVDoc& doc, unsigned w, unsigned h, CPixel16 p = {1000, 2000, 3000, 65535})
{
    // This image ends with the function; the document keeps its own copy of the pixels.
    CQuorinImage16 background;
    Fill(background, w, h, p);
    ASSERT_TRUE(doc.AddImageLayer(&background, L"Background", -1));
}

// Adds a floating layer at x, y.
COVLayer* AddLayer(COVDoc& doc, unsigned w, unsigned h, CPixel16 p, int x, int y)
{
    // AddImageLayer centres the new layer and makes it current; the position is overwritten
    // afterwards. The returned pointer belongs to the document and stays usable only until that
    // layer is deleted or merged away.
    CQuorinImage16 image;
    Fill(image, w, h, p);
    EXPECT_TRUE(doc.AddImageLayer(&image, L"layer", -1));
    COVLayer* layer = doc.m_rgpLayers.back().get();
    layer->m_x = x;
    layer->m_y = y;
    return layer;
}

TEST(OVDocTest, AddImageLayerPlacesAndOrders)
{
    COVDoc doc;
    MakeDoc(doc, 1000, 800);
    EXPECT_EQ(doc.m_sizeCavas, wxSize(1000, 800));
    EXPECT_FALSE(doc.m_bModified);
    EXPECT_FALSE(doc.m_rgpLayers[0]->m_bFloating);
    EXPECT_EQ(doc.m_nCurLayer, 0);
    // The cases build on each other: each adds one layer to the same document, so the last column
    // depends on the order of the rows. Centring is (canvas - layer) / 2, so a width of 100 gives
    // (1000 - 100) / 2 = 450. For 1001 it is -1 / 2, which C++ division would cut to 0 but which
    // has to come out as -1.
    const struct {
        unsigned w, h;
        int index;
        int x, y, at;
    } cases[] = {
        {100, 50, -1, 450, 375, 1},  // centred, on top
        {1001, 801, -1, -1, -1, 2},  // larger: rounded towards minus infinity
        {10, 10, 1, 495, 395, 1},    // inserted below the others
        {10, 10, 99, 495, 395, 4},   // an index beyond the list: on top
    };
    for (const auto& c : cases) {
        CQuorinImage16 image;
        Fill(image, c.w, c.h, {0, 0, 0, 65535});
        // Cleared on each round, since the previous layer has already set it.
        doc.m_bModified = false;
        ASSERT_TRUE(doc.AddImageLayer(&image, L"a name longer than the thirty-two characters of a layer", c.index));
        const COVLayer& layer = *doc.m_rgpLayers[size_t(c.at)];
        EXPECT_EQ(layer.m_Bmp.m_nWidth, c.w);
        EXPECT_EQ(layer.m_x, c.x) << c.w;
        EXPECT_EQ(layer.m_y, c.y) << c.w;
        EXPECT_TRUE(layer.m_bFloating);
        EXPECT_EQ(doc.m_nCurLayer, c.at);
        EXPECT_TRUE(doc.m_bModified);
        // The name field has room for 32 characters including the terminator, so 31 remain.
        EXPECT_EQ(std::wcslen(layer.m_szName), 31u);
    }
    // A null image is refused and adds nothing: the background and the four cases make five
    // layers.
    EXPECT_FALSE(doc.AddImageLayer(nullptr, L"x", -1));
    EXPECT_EQ(doc.m_rgpLayers.size(), 5u);
}

TEST(OVDocTest, DeleteAndSelectLayers)
{
    COVDoc doc;
    MakeDoc(doc, 20, 20);
    AddLayer(doc, 5, 5, {0, 0, 0, 65535}, 0, 0);
    AddLayer(doc, 5, 5, {0, 0, 0, 65535}, 0, 0);
    ASSERT_EQ(doc.m_nCurLayer, 2);
    // The current index must stay inside the list: with layer 2 gone it falls back to 1, the new
    // top.
    doc.DeleteLayer(2); // the current and last one
    EXPECT_EQ(doc.m_nCurLayer, 1);
    doc.DeleteLayer(7); // outside: ignored
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u);
    doc.SetCurLayer(1);
    // The current layer itself stays the same, but its index drops from 1 to 0 because a layer
    // below it went away.
    doc.DeleteLayer(0); // below the current one
    EXPECT_EQ(doc.m_nCurLayer, 0);
    doc.DeleteLayer(0); // the only one
    EXPECT_EQ(doc.m_nCurLayer, -1);
    EXPECT_FALSE(doc.GetCurLayer());

    // The emptied document is used again: its next layer becomes a background as in a new one.
    MakeDoc(doc, 20, 20);
    AddLayer(doc, 5, 5, {0, 0, 0, 65535}, 0, 0);
    doc.m_bModified = false;
    doc.SetCurLayer(1); // unchanged: not modified
    EXPECT_FALSE(doc.m_bModified);
    // Indexes outside the list are clamped: -5 selects the lowest layer, and 50 further down the
    // highest.
    doc.SetCurLayer(-5);
    EXPECT_EQ(doc.m_nCurLayer, 0);
    EXPECT_TRUE(doc.m_bModified);
    doc.SetCurLayer(50);
    EXPECT_EQ(doc.m_nCurLayer, 1);
    EXPECT_EQ(doc.GetCurLayer().get(), doc.m_rgpLayers[1].get());
    // The lookup takes the address of the layer's own bitmap; an image that belongs to no layer
    // gives -1.
    EXPECT_EQ(doc.GetLayerIndexByImage(&doc.m_rgpLayers[1]->m_Bmp), 1);
    CQuorinImage16 other;
    EXPECT_EQ(doc.GetLayerIndexByImage(&other), -1);
}

// Each colour moves by floor((blended - c) * h / 256), h = opacity x (alpha
// >> 8) / 255: full cover stops 1/256 short, in both directions.
TEST(OVDocTest, FlattenMixesEachLayer)
{
    COVDoc doc;
    MakeDoc(doc, 4, 1, {10000, 50000, 30000, 65535});
    // The layer covers columns 2 to 4 of a canvas that ends at column 3, so its last pixel must be
    // clipped, not written into memory past the row.
    COVLayer* top = AddLayer(doc, 3, 1, {50000, 10000, 30000, 65535}, 2, 0); // one pixel off the canvas
    // The background layer over a background of its own colour stays as it is.
    const CPixel16 background{10000, 50000, 30000, 1234};
    CQuorinImage16 flat;
    // The second argument leaves out hidden layers. The end of this test hides the top layer and
    // flattens both ways: with true it is missing, with false it is mixed in.
    ASSERT_TRUE(doc.GetFlatImage(&flat, true, background));
    ASSERT_EQ(flat.m_nWidth, 4u);
    EXPECT_EQ(flat.GetBuffer()[1].b, 10000);
    EXPECT_EQ(flat.GetBuffer()[2].b, 49843);      // 10000 + floor(40000 * 255 / 256)
    EXPECT_EQ(flat.GetBuffer()[2].g, 10156);      // 50000 + floor(-40000 * 255 / 256)
    EXPECT_EQ(flat.GetBuffer()[3].b, 49843);
    EXPECT_EQ(flat.GetBuffer()[2].a, 1234);       // the canvas alpha stays

    // With opacity 0 the factor h is 0, so the layer changes nothing even though it is visible.
    // Columns 1 and 2 then match, as both show only the background.
    top->m_nOpacity = 0;
    CQuorinImage16 without;
    ASSERT_TRUE(doc.GetFlatImage(&without, false, background));
    EXPECT_EQ(without.GetBuffer()[2].b, without.GetBuffer()[1].b);
    top->m_nOpacity = 255;
    top->m_bVisible = 0;
    ASSERT_TRUE(doc.GetFlatImage(&without, true, background));
    EXPECT_EQ(without.GetBuffer()[2].b, without.GetBuffer()[1].b);
    ASSERT_TRUE(doc.GetFlatImage(&without, false, background));
    EXPECT_EQ(without.GetBuffer()[2].b, 49843);
}

TEST(OVDocTest, MergeDownMixesByCoverage)
{
    COVDoc doc;
    MakeDoc(doc, 100, 100);
    COVLayer* lower = AddLayer(doc, 4, 1, {20000, 20000, 20000, 65535}, 10, 10);
    // The lower layer covers columns 10 to 13, the upper one 12 to 15. The merged bitmap spans 10
    // to 15, six pixels, and index 2 of it is the first column they share.
    COVLayer* upper = AddLayer(doc, 4, 1, {60000, 60000, 60000, 32768}, 12, 10);
    upper->m_Bmp.GetBuffer()[1].a = 0; // over the lower layer's last pixel: nothing
    lower->m_nOpacity = 200;
    wcscpy(lower->m_szName, L"lower");
    // Saved before the merge, and the merged layer is looked up in the list again, so the test
    // does not rely on which layer object survives.
    const int32_t lowerId = lower->m_nLayerID;
    ASSERT_TRUE(doc.MergeDownLayer(2));
    ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(doc.m_nCurLayer, 1);
    const COVLayer& merged = *doc.m_rgpLayers[1];
    EXPECT_EQ(merged.m_nLayerID, lowerId);
    // The opacity stays a property of the merged layer. It weighs the lower pixels only where both
    // layers mix; elsewhere their stored alpha is kept, as p[3].a shows.
    EXPECT_EQ(merged.m_nOpacity, 200);
    EXPECT_STREQ(merged.m_szName, L"lower");
    EXPECT_EQ(merged.m_x, 10);
    ASSERT_EQ(merged.m_Bmp.m_nWidth, 6u);
    const CPixel16* p = merged.m_Bmp.GetBuffer();
    EXPECT_EQ(p[0].b, 20000); // only the lower layer
    // Both: aU = 32768, aB = 200 * 65535 / 255 = 51400; A = (32767 * 51400
    // + 32768 * 65535) / 65535 = 58467; Y = 32768 * 65535 / 58467 = 36729;
    // colour = (36729 * 60000 + 28806 * 20000 + 32767) / 65535 = 42418.
    EXPECT_EQ(p[2].a, 58467);
    EXPECT_EQ(p[2].b, 42418);
    EXPECT_EQ(p[3].b, 20000); // the upper pixel is transparent: the lower one
    EXPECT_EQ(p[3].a, 65535);
    EXPECT_EQ(p[4].b, 60000); // only the upper layer, as it is
    EXPECT_EQ(p[4].a, 32768);
}

TEST(OVDocTest, MergeDownEdgeCases)
{
    COVDoc doc;
    MakeDoc(doc, 10, 10);
    // Onto the background: only the part over its bitmap stays.
    COVLayer* top = AddLayer(doc, 6, 6, {60000, 60000, 60000, 65535}, 7, 7);
    // The upper layer reaches from 7 to 12 in both directions, and the background bitmap ends at
    // 9. Growing the background would change the canvas, so the rest is cut off.
    ASSERT_TRUE(doc.MergeDownLayer(1));
    ASSERT_EQ(doc.m_rgpLayers.size(), 1u);
    const COVLayer& merged = *doc.m_rgpLayers[0];
    EXPECT_EQ(merged.m_Bmp.m_nWidth, 10u);
    EXPECT_EQ(merged.m_x, 0);
    // An opaque upper pixel replaces the lower one exactly here. Flattening the same pixel would
    // stop 1/256 short.
    EXPECT_EQ(merged.m_Bmp.GetRow(9)[9].b, 60000);
    EXPECT_EQ(merged.m_Bmp.GetRow(6)[6].b, 1000);
    (void)top;

    // A fully transparent upper layer is only deleted.
    AddLayer(doc, 4, 4, {60000, 60000, 60000, 0}, 0, 0);
    ASSERT_TRUE(doc.MergeDownLayer(1));
    EXPECT_EQ(doc.m_rgpLayers.size(), 1u);
    // An empty lower layer (not the background) is deleted instead.
    COVLayer* empty = AddLayer(doc, 4, 4, {0, 0, 0, 0}, 0, 0);
    COVLayer* visible = AddLayer(doc, 4, 4, {5, 5, 5, 65535}, 0, 0);
    // The surviving layer is the very object that was on top, now at index 1; the pointer
    // comparison would fail for a copy.
    ASSERT_TRUE(doc.MergeDownLayer(2));
    ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(doc.m_rgpLayers[1].get(), visible);
    (void)empty;
    // Indexes that name no layer above another change nothing.
    EXPECT_TRUE(doc.MergeDownLayer(0));
    EXPECT_TRUE(doc.MergeDownLayer(5));
    EXPECT_EQ(doc.m_rgpLayers.size(), 2u);
}

TEST(OVDocTest, DuplicateFromCopiesDeeply)
{
    COVDoc doc;
    MakeDoc(doc, 30, 20);
    COVLayer* layer = AddLayer(doc, 5, 5, {1, 2, 3, 65535}, 4, 4);
    ASSERT_TRUE(layer->m_Mask.Create(5, 5));
    std::memset(layer->m_Mask.GetBuffer(), 77, 25);
    ASSERT_TRUE(doc.m_Channel.Create(30, 20));
    std::memset(doc.m_Channel.GetBuffer(), 9, 600);
    wxSharedPtr<SEL_MASK> mask(new SEL_MASK);
    ASSERT_TRUE(mask->mask.Create(3, 3));
    std::memset(mask->mask.GetBuffer(), 255, 9);
    mask->x = 7;
    wcscpy(mask->szName, L"saved");
    mask->nCanvasWidth = 30;
    doc.m_rgpSelMasks.push_back(mask);
    wcscpy(doc.m_szName, L"/photos/a.jpg");
    // Set on the source to show that the copy starts unmodified whatever state the source is in.
    doc.m_bModified = true;

    COVDoc copy;
    ASSERT_TRUE(copy.DuplicateFrom(&doc));
    EXPECT_FALSE(copy.m_bModified);
    EXPECT_EQ(copy.m_sizeCavas, doc.m_sizeCavas);
    EXPECT_EQ(copy.m_nCurLayer, 1);
    EXPECT_STREQ(copy.m_szName, L"/photos/a.jpg");
    ASSERT_EQ(copy.m_rgpLayers.size(), 2u);
    const COVLayer& copied = *copy.m_rgpLayers[1];
    // A copied layer gets an id of its own, unlike a merged one, which keeps the id of the lower
    // layer.
    EXPECT_NE(copied.m_nLayerID, layer->m_nLayerID);
    EXPECT_EQ(copied.m_x, 4);
    EXPECT_EQ(copied.m_Mask.GetBuffer()[24], 77);
    // Separate buffers matter because both documents can be edited and freed independently; the
    // selection masks below are shared pointers and need the same care.
    EXPECT_NE(copied.m_Bmp.GetBuffer(), layer->m_Bmp.GetBuffer());
    EXPECT_EQ(copy.m_Channel.GetBuffer()[599], 9);
    ASSERT_EQ(copy.m_rgpSelMasks.size(), 1u);
    EXPECT_NE(copy.m_rgpSelMasks[0].get(), mask.get());
    EXPECT_EQ(copy.m_rgpSelMasks[0]->x, 7);
    EXPECT_STREQ(copy.m_rgpSelMasks[0]->szName, L"saved");
    EXPECT_EQ(copy.m_rgpSelMasks[0]->nCanvasWidth, 30);
}

// Flattening and merging split rows over the helper threads: the bytes are
// the same for any number of helpers.
TEST(OVDocTest, SameBytesForAnyHelperCount)
{
    // Builds the same document on each call: the generator has a fixed seed, and values in braces
    // are evaluated from left to right. The old helper count is put back at the end because the
    // pool is shared with the other tests.
    const auto run = [](int helpers, CQuorinImage16& flat, CQuorinImage16& merged) {
        const int previous = CHelpPool::Get().GetHelperCount();
        CHelpPool::Get().SetHelperCount(helpers);
        COVDoc doc;
        MakeDoc(doc, 400, 300);
        std::mt19937 rng(5);
        for (int l = 0; l < 3; ++l) {
            // The positions are (-10, 0), (10, 15) and (30, 30), so the layers overlap only in
            // part and the first sticks out on the left.
            COVLayer* layer = AddLayer(doc, 350, 260, {0, 0, 0, 0}, 20 * l - 10, 15 * l);
            for (uint32_t i = 0; i < layer->m_Bmp.m_nTotalPixel; ++i)
                layer->m_Bmp.GetBuffer()[i] = {uint16_t(rng()), uint16_t(rng()), uint16_t(rng()), uint16_t(rng())};
            layer->m_nBlendMode = uint8_t(l * 4 + 1);
            layer->m_nOpacity = uint8_t(100 + 50 * l);
        }
        // Flattened before merging, because merging changes the layers it works on.
        EXPECT_TRUE(doc.GetFlatImage(&flat, false, {1, 2, 3, 4}));
        EXPECT_TRUE(doc.MergeDownLayer(3));
        // Layer 3 has just gone into layer 2, which now goes into layer 1, so index 1 holds all
        // three floating layers.
        EXPECT_TRUE(doc.MergeDownLayer(2));
        // Copied out because the document ends with this call.
        merged.DuplicateFrom(&doc.m_rgpLayers[1]->m_Bmp);
        CHelpPool::Get().SetHelperCount(previous);
    };
    CQuorinImage16 flat0, merged0;
    // The run without helpers is the reference for the others.
    run(0, flat0, merged0);
    for (int helpers : {1, 8}) {
        CQuorinImage16 flat, merged;
        run(helpers, flat, merged);
        // Equal sizes are asserted first so that memcmp cannot read past the shorter buffer.
        ASSERT_EQ(flat.m_nbyteSize, flat0.m_nbyteSize);
        EXPECT_EQ(std::memcmp(flat.GetBuffer(), flat0.GetBuffer(), flat0.m_nbyteSize), 0) << helpers;
        ASSERT_EQ(merged.m_nbyteSize, merged0.m_nbyteSize);
        EXPECT_EQ(std::memcmp(merged.GetBuffer(), merged0.GetBuffer(), merged0.m_nbyteSize), 0) << helpers;
    }
}

// A nearest-pixel resizer stands in for the program's resizers.
bool NearestResize(const CQuorinImage16* source, CQuorinImage16* destination, int width, int height)
{
    if (!destination->Create(unsigned(width), unsigned(height)))
        return false;
    // Source positions are rounded down: from 21 to 11 columns, column 10 reads 10 * 21 / 11 = 19.
    // The result stays below the source size, so no row or column outside the source is read.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            destination->GetRow(unsigned(y))[x] =
                source->GetRow(unsigned(y) * source->m_nHeight / unsigned(height))[unsigned(x) * source->m_nWidth / unsigned(width)];
    return true;
}

TEST(OVDocTest, ResizeByLayer)
{
    COVDoc doc;
    MakeDoc(doc, 100, 80);
    AddLayer(doc, 21, 10, {5, 5, 5, 65535}, 31, 40);
    ASSERT_TRUE(doc.m_Channel.Create(100, 80));
    std::memset(doc.m_Channel.GetBuffer(), 200, 8000);
    wxSharedPtr<SEL_MASK> mask(new SEL_MASK);
    ASSERT_TRUE(mask->mask.Create(10, 10));
    std::memset(mask->mask.GetBuffer(), 255, 100);
    mask->x = 5;
    mask->y = 7;
    mask->nCanvasWidth = 100;
    mask->nCanvasHeight = 80;
    // The test keeps its own pointer to this mask and later reads the new size and position
    // through it, so ResizeByLayer has to change the stored object rather than replace it.
    doc.m_rgpSelMasks.push_back(mask);
    doc.m_bModified = false;

    // A failing resizer leaves the whole document as it was.
    int calls = 0;
    // Succeeds for the first layer and fails from the second call on. By then one bitmap is
    // already resized, so the document stays whole only if results are put in place after all of
    // them have succeeded.
    const auto failSecond = [&calls](const CQuorinImage16* s, CQuorinImage16* d, int w, int h) {
        return ++calls < 2 && NearestResize(s, d, w, h);
    };
    EXPECT_FALSE(doc.ResizeByLayer(50, 40, failSecond));
    EXPECT_EQ(doc.m_sizeCavas, wxSize(100, 80));
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.m_nWidth, 100u);
    EXPECT_EQ(doc.m_rgpLayers[1]->m_x, 31);
    EXPECT_FALSE(doc.m_bModified);

    std::set<int> seen;
    ASSERT_TRUE(doc.ResizeByLayer(50, 40, NearestResize, [&seen](int p) { seen.insert(p); }));
    // The progress values 80 and 90 must be among those reported; others are allowed.
    EXPECT_TRUE(seen.count(80) && seen.count(90));
    EXPECT_EQ(doc.m_sizeCavas, wxSize(50, 40));
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.m_nWidth, 50u);
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.m_nHeight, 40u);
    const COVLayer& layer = *doc.m_rgpLayers[1];
    EXPECT_EQ(layer.m_Bmp.m_nWidth, 11u); // int(21 * 0.5 + 0.5)
    // int(10 * 0.5 + 0.5) = int(5.5) = 5: a half that the formula creates from an even size is cut
    // off again.
    EXPECT_EQ(layer.m_Bmp.m_nHeight, 5u);
    EXPECT_EQ(layer.m_x, 16);             // int(31 * 0.5 + 0.5)
    EXPECT_EQ(layer.m_y, 20);
    EXPECT_EQ(doc.m_Channel.m_nWidth, 50u);
    EXPECT_NEAR(doc.m_Channel.GetBuffer()[0], 200, 3); // 255-based bilinear weights
    EXPECT_EQ(mask->mask.m_nWidth, 5u);
    // int(5 * 0.5 + 0.5) = 3, and for y int(7 * 0.5 + 0.5) = 4, the same rounding as for layers.
    EXPECT_EQ(mask->x, 3);
    EXPECT_EQ(mask->y, 4);
    EXPECT_EQ(mask->nCanvasWidth, 100); // the size it was saved on stays
    EXPECT_TRUE(doc.m_bModified);
    // The size it already has: nothing to do.
    doc.m_bModified = false;
    // The resizer has used up its one success, so true here shows that no result of it was needed.
    EXPECT_TRUE(doc.ResizeByLayer(50, 40, failSecond));
    EXPECT_FALSE(doc.m_bModified);
}

TEST(OVDocTest, ResizeByLayerCarriesLayerMasks)
{
    COVDoc doc;
    MakeDoc(doc, 100, 80);
    // The layer pointers are used again after the resize, so the layer objects must stay and only
    // their contents may change.
    COVLayer* layer = AddLayer(doc, 21, 10, {5, 5, 5, 65535}, 31, 40);
    ASSERT_TRUE(layer->m_Mask.Create(21, 10));
    for (unsigned y = 0; y < 10; ++y)
        for (unsigned x = 0; x < 21; ++x)
            layer->m_Mask.GetRow(y)[x] = x < 10 ? 0 : 250;
    // A mask that does not cover its bitmap goes by the document's factors.
    COVLayer* odd = AddLayer(doc, 8, 8, {5, 5, 5, 65535}, 0, 0);
    // Factors of the document are 0.5 both ways: int(30 * 0.5 + 0.5) = 15 and int(12 * 0.5 + 0.5)
    // = 6. The mask does not take on the size of the 8 x 8 bitmap.
    ASSERT_TRUE(odd->m_Mask.Create(30, 12));
    std::memset(odd->m_Mask.GetBuffer(), 250, 360);

    ASSERT_TRUE(doc.ResizeByLayer(50, 40, NearestResize));
    ASSERT_EQ(layer->m_Mask.m_nWidth, 11u);
    ASSERT_EQ(layer->m_Mask.m_nHeight, 5u);
    // The left of the mask stays clear, the right stays set (each column of
    // the half-size mask reads around twice its index).
    EXPECT_EQ(layer->m_Mask.GetRow(2)[0], 0);
    // Column 10 reads near column 20, well inside the part set to 250; the margin down to 240
    // leaves room for the weights of the interpolation.
    EXPECT_GE(layer->m_Mask.GetRow(2)[10], 240);
    EXPECT_EQ(odd->m_Mask.m_nWidth, 15u);
    EXPECT_EQ(odd->m_Mask.m_nHeight, 6u);
}

TEST(OVDocTest, ResizeByLayerRefusesResultsOfAnotherSize)
{
    COVDoc doc;
    MakeDoc(doc, 100, 80);
    AddLayer(doc, 21, 10, {5, 5, 5, 65535}, 31, 40);
    doc.m_bModified = false;
    // One pixel short on the floating layer.
    const auto shortOne = [](const CQuorinImage16* s, CQuorinImage16* d, int w, int h) {
        // Width 50 is the background, which comes out right. The floating layer is asked for at 11
        // x 5 and comes back 11 x 4 with a result of true, so ResizeByLayer has to check the size
        // itself.
        return NearestResize(s, d, w, w == 50 ? h : h - 1);
    };
    EXPECT_FALSE(doc.ResizeByLayer(50, 40, shortOne));
    EXPECT_EQ(doc.m_sizeCavas, wxSize(100, 80));
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.m_nWidth, 100u);
    EXPECT_EQ(doc.m_rgpLayers[1]->m_Bmp.m_nHeight, 10u);
    EXPECT_FALSE(doc.m_bModified);
}

// GoogleTest creates a new fixture object for each test, so each has its own TempFolder member.
class OVDocLoadTest : public ::testing::Test {
protected:
    TempFolder m_temp;
};

TEST_F(OVDocLoadTest, LoadFromFlatFile)
{
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.Create(8, 6));
    // The first 24 of 48 pixels, three rows, are transparent. Pixel 0 shows whether the format
    // keeps alpha, and pixel 30 is opaque either way.
    for (uint32_t i = 0; i < picture.m_nTotalPixel; ++i)
        picture.GetBuffer()[i] = {uint8_t(i * 5), 100, 200, uint8_t(i < 24 ? 0 : 255)};
    const struct {
        const char* name;
        bool keepsAlpha;
    } cases[] = {{"a.png", true}, {"b.bmp", false}, {"c.tif", false}};
    for (const auto& c : cases) {
        const wxString path = m_temp.Path() + c.name;
        ASSERT_TRUE(picture.SaveToFile(path, true)) << c.name;
        COVDoc doc;
        ASSERT_EQ(doc.LoadFromFlatFile(path.wc_str()), 1) << c.name;
        EXPECT_EQ(doc.m_sizeCavas, wxSize(8, 6));
        // The document takes the full path as its name, its layer only the file name.
        EXPECT_EQ(wxString(doc.m_szName), path);
        EXPECT_FALSE(doc.m_bModified);
        ASSERT_EQ(doc.m_rgpLayers.size(), 1u);
        const COVLayer& layer = *doc.m_rgpLayers[0];
        EXPECT_EQ(wxString(layer.m_szName), wxString(c.name));
        EXPECT_FALSE(layer.m_bFloating);
        EXPECT_EQ(layer.m_Bmp.GetBuffer()[0].a, c.keepsAlpha ? 0 : 65535) << c.name;
        // The 8-bit value 255 becomes the full 65535, not 255 * 256 = 65280, so opaque pixels stay
        // opaque.
        EXPECT_EQ(layer.m_Bmp.GetBuffer()[30].a, 65535) << c.name;
    }
}

TEST_F(OVDocLoadTest, JpegColourSpaceDecidesTheResult)
{
    // Without a colour-space tag the caller is asked (2); with sRGB, 1.
    const wxString bare = m_temp.Path() + "bare.jpg";
    const std::vector<uint8_t> plain = JpegWithExif({}, 32, 16);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(bare.fn_str(), std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), plain.size());
    COVDoc doc;
    EXPECT_EQ(doc.LoadFromFlatFile(bare.wc_str()), 2);
    ExifBuilder exif;
    exif.Short(EXIF_IFD_EXIF, 0xA001, {1});
    const std::vector<uint8_t> tagged = JpegWithExif(exif.Block(), 32, 16);
    const wxString srgb = m_temp.Path() + "srgb.jpg";
    std::ofstream(srgb.fn_str(), std::ios::binary).write(reinterpret_cast<const char*>(tagged.data()), tagged.size());
    EXPECT_EQ(doc.LoadFromFlatFile(srgb.wc_str()), 1);
    EXPECT_EQ(doc.m_sizeCavas, wxSize(32, 16));

    // A file that does not load leaves the document as it was.
    EXPECT_EQ(doc.LoadFromFlatFile((m_temp.Path() + "none.png").wc_str()), 0);
    EXPECT_EQ(doc.m_sizeCavas, wxSize(32, 16));
    // Both pictures are 32 x 16, so the size alone could not show which one is loaded; the name
    // can. The single layer shows that loading replaces the old content instead of adding to it.
    EXPECT_EQ(wxString(doc.m_szName), srgb);
    EXPECT_EQ(doc.m_rgpLayers.size(), 1u);
}

TEST_F(OVDocLoadTest, CameraRawIsDeveloped)
{
    TiffFixture fixture;
    fixture.dng = true;
    const wxString path = m_temp.Path() + "raw.dng";
    ASSERT_TRUE(WriteTiffFixture(path, fixture));
    COVDoc doc;
    ASSERT_EQ(doc.LoadFromFlatFile(path.wc_str()), 1);
    // The exact size is left open; the developed picture only has to be wider than 16 pixels and
    // opaque.
    EXPECT_GT(doc.m_sizeCavas.x, 16);
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.GetBuffer()[0].a, 65535);
}

// Chroma sampled at even positions only (each 2 x 2 cell repeating its
// top-left chroma) is rebuilt from the even neighbours; full-resolution
// chroma is left alone.
TEST(OVDocUVTest, UVSmooth)
{
    const unsigned w = 20, h = 10;
    CQuorinImage8 yuv;
    ASSERT_TRUE(yuv.Create(w, h));
    // Green changes only along x and blue only down y, in steps of two pixels, so each check below
    // looks at one direction. Red stays constant.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            yuv.GetRow(y)[x] = {uint8_t(100 + 6 * (y & ~1u)), uint8_t(90 + 4 * (x & ~1u)), uint8_t(120), 255};
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.DuplicateFrom(&yuv));
    // UVSmooth takes and returns RGB, so the made-up YUV values are converted before the call and
    // back after it. The tolerance of 2 allows for the rounding of these conversions.
    picture.ToRGB();
    COVDoc::UVSmooth(&picture);
    picture.ToYUV();
    // (3, 4) lies between the even samples at x = 2 and x = 4.
    const int u2 = 90 + 4 * 2, u4 = 90 + 4 * 4;
    // u2 = 98 and u4 = 106, so column 3 should come near 102 instead of repeating 98.
    EXPECT_NEAR(picture.GetRow(4)[3].g, (u2 + u4) / 2, 2);
    EXPECT_NEAR(picture.GetRow(4)[2].g, u2, 2);
    // (2, 5) lies between the even rows 4 and 6 of the blue byte.
    EXPECT_NEAR(picture.GetRow(5)[2].b, (100 + 24 + 100 + 36) / 2, 2);

    CQuorinImage8 busy, reference;
    ASSERT_TRUE(busy.Create(w, h));
    for (uint32_t i = 0; i < busy.m_nTotalPixel; ++i)
        busy.GetBuffer()[i] = {uint8_t(i % 2 ? 200 : 30), uint8_t(i % 3 * 60), 90, 255};
    // The reference makes the trip to YUV and back without smoothing. UVSmooth loses the same
    // rounding on the way, so its result is compared with this and not with the original pixels.
    ASSERT_TRUE(reference.DuplicateFrom(&busy));
    reference.ToYUV();
    reference.ToRGB();
    COVDoc::UVSmooth(&busy);
    EXPECT_EQ(std::memcmp(busy.GetBuffer(), reference.GetBuffer(), busy.m_nbyteSize), 0);
}

} // namespace

TEST(OVDocTest, KeepSelectionAsCropsAndReplacesByNameIgnoringCase)
{
    COVDoc doc;
    MakeDoc(doc, 200, 300);
    // Starts from a cleared channel each time, so an earlier selection leaves nothing behind. An
    // assertion in the lambda ends only the lambda; ASSERT_NO_FATAL_FAILURE around the calls
    // passes the stop on to the test.
    auto select = [&](const wxRect& r) {
        ASSERT_TRUE(doc.m_Channel.Create(200, 300));
        std::memset(doc.m_Channel.GetBuffer(), 0, doc.m_Channel.m_nbyteSize);
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memset(doc.m_Channel.GetRow(unsigned(y)) + r.x, 200, size_t(r.width));
    };
    ASSERT_NO_FATAL_FAILURE(select({100, 200, 10, 5}));
    ASSERT_TRUE(doc.KeepSelectionAs(L"Other"));
    ASSERT_TRUE(doc.KeepSelectionAs(L"Last"));
    ASSERT_EQ(doc.m_rgpSelMasks.size(), 2u);
    const SEL_MASK& last = *doc.m_rgpSelMasks[1];
    // The mask is cut down to the selected rectangle and remembers its place; the canvas size is
    // stored beside it.
    EXPECT_EQ(wxRect(last.x, last.y, int(last.mask.m_nWidth), int(last.mask.m_nHeight)), wxRect(100, 200, 10, 5));
    EXPECT_EQ(wxSize(last.nCanvasWidth, last.nCanvasHeight), wxSize(200, 300));
    // 10 x 5 = 50 pixels with the value 200: the strength of the selection is kept, not turned
    // into 0 or 255.
    EXPECT_EQ(std::count(last.mask.GetBuffer(), last.mask.GetBuffer() + last.mask.m_nbyteSize, 200), 50);

    // The same name in other letters is replaced where it stands.
    ASSERT_NO_FATAL_FAILURE(select({0, 0, 3, 4}));
    ASSERT_TRUE(doc.KeepSelectionAs(L"LAST"));
    ASSERT_EQ(doc.m_rgpSelMasks.size(), 2u);
    // Read from the list again, because the reference taken above belongs to the mask that has
    // been replaced.
    EXPECT_EQ(doc.m_rgpSelMasks[1]->mask.m_nWidth, 3u);
    EXPECT_EQ(std::wstring(doc.m_rgpSelMasks[1]->szName), L"LAST");

    // An empty selection leaves no mask of that name; without a selection
    // neither.
    std::memset(doc.m_Channel.GetBuffer(), 0, doc.m_Channel.m_nbyteSize);
    // The result is false although the list changed: the old mask "LAST" is removed and only
    // "Other" remains. A caller must not take false to mean that nothing happened.
    EXPECT_FALSE(doc.KeepSelectionAs(L"last"));
    ASSERT_EQ(doc.m_rgpSelMasks.size(), 1u);
    doc.m_Channel.Free();
    EXPECT_FALSE(doc.KeepSelectionAs(L"other"));
    EXPECT_TRUE(doc.m_rgpSelMasks.empty());
}
