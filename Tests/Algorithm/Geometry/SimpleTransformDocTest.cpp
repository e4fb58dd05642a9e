/*
 * Builds one small document and runs the canvas-wide operations of CSimpleTransform on it: quarter
 * turns, flips, rectangular and four-corner crops, and canvas enlargement. The background, the
 * floating layers, the selection channel and the saved selections must move together, so the tests
 * compare either flattened pixels or lists of positions and sizes taken before and after. The
 * operations change the document in place, which is why reference copies and position lists are
 * taken first. Refused calls are checked too, for leaving the document's size or placements as
 * they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../PictureFixture.h"
#include "OVDoc.h"
#include "SimpleTransform.h"

namespace {

// A 100 x 60 document: a background, a 20 x 10 floating layer at (30, 5),
// a 17 x 9 one reaching past the right edge at (89, 40), a selection
// channel with a block at (10, 10) and one saved 6 x 4 selection at (70, 50).
void MakeDoc(COVDoc& doc)
{
    CQuorinImage16 img;
    FillRandom(img, 100, 60, 1);
    // Opaque pixels keep the black that Flat puts underneath from mixing into the background.
    for (uint32_t i = 0; i < img.m_nTotalPixel; ++i)
        img.GetBuffer()[i].a = 65535;
    ASSERT_TRUE(doc.AddImageLayer(&img, L"background", -1));
    FillWith(img, 20, 10, [](int x, int y) { return CPixel16{uint16_t(1000 * x), uint16_t(1000 * y), 50000, 65535}; });
    ASSERT_TRUE(doc.AddImageLayer(&img, L"one", -1));
    doc.m_rgpLayers[1]->m_x = 30;
    doc.m_rgpLayers[1]->m_y = 5;
    FillWith(img, 17, 9, [](int x, int y) { return CPixel16{7, uint16_t(300 * x), uint16_t(300 * y), 65535}; });
    ASSERT_TRUE(doc.AddImageLayer(&img, L"two", -1));
    // Columns 89 to 105 on a canvas whose last column is 99: 11 columns show and 6 hang over the
    // edge.
    doc.m_rgpLayers[2]->m_x = 89;
    doc.m_rgpLayers[2]->m_y = 40;
    FillChannel(doc.m_Channel, 100, 60, [](int x, int y) { return uint8_t(x >= 10 && x < 20 && y >= 10 && y < 14 ? 255 : 0); });
    wxSharedPtr<SEL_MASK> sel(new SEL_MASK);
    FillChannel(sel->mask, 6, 4, [](int x, int y) { return uint8_t(40 * x + y); });
    sel->x = 70;
    sel->y = 50;
    sel->nCanvasWidth = 100;
    sel->nCanvasHeight = 60;
    doc.m_rgpSelMasks.push_back(sel);
}

// Position on the canvas and own size of a layer or saved selection. A position can be negative
// while an overhanging layer is mirrored or turned.
struct Place {
    int x, y;
    unsigned w, h;
};

// Layers come first, then saved selections, both in document order, so equal indexes in two lists
// mean the same item as long as nothing was removed.
std::vector<Place> Places(const COVDoc& doc)
{
    std::vector<Place> out;
    for (const auto& l : doc.m_rgpLayers)
        out.push_back({l->m_x, l->m_y, l->m_Bmp.m_nWidth, l->m_Bmp.m_nHeight});
    for (const auto& s : doc.m_rgpSelMasks)
        out.push_back({s->x, s->y, s->mask.m_nWidth, s->mask.m_nHeight});
    return out;
}

bool SamePlaces(const std::vector<Place>& a, const std::vector<Place>& b)
{
    // Checked first, because the loop indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h)
            return false;
    return true;
}

// The document's layers flattened onto black.
void Flat(const COVDoc& doc, CQuorinImage16& out)
{
    ASSERT_TRUE(doc.GetFlatImage(&out, false, CPixel16{0, 0, 0, 65535}));
}

} // namespace

TEST(SimpleTransformDocTest, TurnsAndMirrorsMoveEveryLayerWithThePicture)
{
    // The flattened document turned or mirrored as an image equals the
    // flattened turned or mirrored document: every layer kept its place.
    using DocOp = bool (CSimpleTransform::*)(COVDoc*);
    using ImageOp = bool (CSimpleTransform::*)(CQuorinImage16*);
    using PlaneOp = bool (CSimpleTransform::*)(CChannel8*);
    // The operations are overloaded on document, image and plane. The type of each member pointer
    // picks the overload, so one name can fill three fields. w and h are the canvas size expected
    // afterwards.
    struct Case {
        const char* name;
        DocOp doc;
        ImageOp image;
        PlaneOp plane;
        int w, h;
    } cases[] = {
        {"right", &CSimpleTransform::RotateRight, &CSimpleTransform::RotateRight, &CSimpleTransform::RotateRight, 60, 100},
        {"left", &CSimpleTransform::RotateLeft, &CSimpleTransform::RotateLeft, &CSimpleTransform::RotateLeft, 60, 100},
        {"horizontal", &CSimpleTransform::FlipHorizon, &CSimpleTransform::FlipHorizon, &CSimpleTransform::FlipHorizon,
         100, 60},
        {"vertical", &CSimpleTransform::FlipVertical, &CSimpleTransform::FlipVertical, &CSimpleTransform::FlipVertical,
         100, 60},
    };
    for (const Case& c : cases) {
        COVDoc doc;
        MakeDoc(doc);
        CQuorinImage16 before, after;
        CChannel8 channel;
        // Channel and flattened picture are captured before the document is transformed; they then
        // go through the image and plane overloads as the reference.
        channel.DuplicateFrom(&doc.m_Channel);
        Flat(doc, before);
        CSimpleTransform t;
        ASSERT_TRUE((t.*c.doc)(&doc)) << c.name;
        ASSERT_TRUE((t.*c.image)(&before));
        ASSERT_TRUE((t.*c.plane)(&channel));
        EXPECT_EQ(doc.m_sizeCavas, wxSize(c.w, c.h)) << c.name;
        Flat(doc, after);
        EXPECT_TRUE(SameBytes(before, after)) << c.name;
        EXPECT_EQ(0, std::memcmp(channel.GetBuffer(), doc.m_Channel.GetBuffer(), channel.m_nbyteSize)) << c.name;
        EXPECT_EQ(doc.m_rgpSelMasks[0]->nCanvasWidth, c.w) << c.name;
    }
    // A quarter turn right moves the first floating layer from (30, 5) to
    // (60 - 5 - 10, 30).
    COVDoc doc;
    MakeDoc(doc);
    ASSERT_TRUE(CSimpleTransform().RotateRight(&doc));
    EXPECT_EQ(doc.m_rgpLayers[1]->m_x, 45);
    EXPECT_EQ(doc.m_rgpLayers[1]->m_y, 30);
    // A right turn takes x from the old height minus y minus the item's height, and y from the old
    // x. The selection at (70, 50), 4 rows high, lands at (6, 70).
    EXPECT_EQ(doc.m_rgpSelMasks[0]->x, 60 - 50 - 4);
    EXPECT_EQ(doc.m_rgpSelMasks[0]->y, 70);
}

TEST(SimpleTransformDocTest, FourTurnsOrTwoFlipsRestoreEveryPlace)
{
    COVDoc doc;
    MakeDoc(doc);
    // A full-canvas floating layer too: it stays at the origin throughout.
    CQuorinImage16 full;
    FillRandom(full, 100, 60, 2);
    ASSERT_TRUE(doc.AddImageLayer(&full, L"full", -1));
    // Taken after the extra layer is added, so that the sizes and counts match later on.
    const std::vector<Place> start = Places(doc);
    CSimpleTransform t;
    using DocOp = bool (CSimpleTransform::*)(COVDoc*);
    const DocOp turns[] = {&CSimpleTransform::RotateRight, &CSimpleTransform::RotateLeft};
    for (DocOp op : turns) {
        // The overhanging layer passes through a negative position: under right turns (89, 40)
        // becomes (11, 89), (-6, 11), (40, -6) and (89, 40) again. Its size must survive as well,
        // so the overhang may not be cut.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE((t.*op)(&doc));
            EXPECT_EQ(doc.m_rgpLayers[3]->m_x, 0);
            EXPECT_EQ(doc.m_rgpLayers[3]->m_y, 0);
        }
        EXPECT_TRUE(SamePlaces(Places(doc), start));
    }
    const DocOp flips[] = {&CSimpleTransform::FlipHorizon, &CSimpleTransform::FlipVertical};
    // A flip is its own inverse: mirrored across 100 columns, x = 89 with width 17 gives -6, and
    // -6 gives 89 again.
    for (DocOp op : flips) {
        ASSERT_TRUE((t.*op)(&doc));
        EXPECT_EQ(doc.m_rgpLayers[3]->m_x, 0);
        ASSERT_TRUE((t.*op)(&doc));
        EXPECT_TRUE(SamePlaces(Places(doc), start));
    }
}

TEST(SimpleTransformDocTest, CropKeepsWhatOverlapsTheRectangle)
{
    // Columns 35 to 89, rows 3 to 44: the first layer is cut to columns 35
    // to 49 and moves to (0, 2); the second overlaps by one column (89) and
    // goes; the selection block is cut away, so the channel goes too; the
    // saved selection lies outside and goes.
    COVDoc doc;
    MakeDoc(doc);
    CSimpleTransform t;
    // Width and height here are the distance to the last column and row kept, so 54 by 41 keeps 55
    // by 42 pixels.
    ASSERT_TRUE(t.Crop(&doc, wxRect(35, 3, 54, 41)));
    EXPECT_EQ(doc.m_sizeCavas, wxSize(55, 42));
    ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
    const COVLayer& one = *doc.m_rgpLayers[1];
    EXPECT_EQ(one.m_x, 0);
    EXPECT_EQ(one.m_y, 2);
    ASSERT_EQ(one.m_Bmp.m_nWidth, 15u);
    ASSERT_EQ(one.m_Bmp.m_nHeight, 10u);
    // The new first column is canvas column 35, which was column 35 - 30 = 5 of the layer.
    EXPECT_EQ(At(one.m_Bmp, 0, 0).b, 1000 * 5);
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.m_nWidth, 55u);
    EXPECT_FALSE(doc.m_Channel.GetBuffer());
    EXPECT_TRUE(doc.m_rgpSelMasks.empty());
}

TEST(SimpleTransformDocTest, CropOfTheWholeCanvasChangesNothingAndCropsThatKeepNothingFail)
{
    COVDoc doc;
    MakeDoc(doc);
    const std::vector<Place> start = Places(doc);
    CSimpleTransform t;
    ASSERT_TRUE(t.Crop(&doc, wxRect(0, 0, 99, 59)));
    // The layer over the right edge keeps its full width of 17: cropping to the whole canvas does
    // not trim it.
    EXPECT_TRUE(SamePlaces(Places(doc), start));
    EXPECT_TRUE(doc.m_Channel.GetBuffer());
    // One column of the canvas: no layer overlaps by more than a column.
    EXPECT_FALSE(t.Crop(&doc, wxRect(50, 0, 0, 59)));
    // Outside the canvas.
    EXPECT_FALSE(t.Crop(&doc, wxRect(50, 10, 50, 10)));
    // Both refusals leave the placements alone. The second rectangle would end at column 50 + 50 =
    // 100, one past the last.
    EXPECT_TRUE(SamePlaces(Places(doc), start));
    // A saved selection that stays is cut and moved like a layer.
    ASSERT_TRUE(t.Crop(&doc, wxRect(60, 30, 39, 29)));
    ASSERT_EQ(doc.m_rgpSelMasks.size(), 1u);
    // Columns 60 to 99 and rows 30 to 59 stay, so (70, 50) becomes (10, 20) on a canvas 40 wide.
    EXPECT_EQ(doc.m_rgpSelMasks[0]->x, 10);
    EXPECT_EQ(doc.m_rgpSelMasks[0]->y, 20);
    EXPECT_EQ(doc.m_rgpSelMasks[0]->nCanvasWidth, 40);
}

TEST(SimpleTransformDocTest, FourCornerCropStraightensTheLayerIntoTheCanvas)
{
    struct Case {
        int side;
        bool ok;
    } cases[] = {{5, true}, {4, false}};
    for (const Case& c : cases) {
        COVDoc doc;
        CQuorinImage16 img;
        FillRandom(img, 30, 20, 3);
        ASSERT_TRUE(doc.AddImageLayer(&img, L"only", -1));
        // A nonzero value everywhere means the channel's removal below cannot come from an empty
        // selection.
        FillChannel(doc.m_Channel, 30, 20, [](int, int) { return uint8_t(9); });
        doc.m_rgpSelMasks.push_back(wxSharedPtr<SEL_MASK>(new SEL_MASK));
        // Corners go top left, top right, bottom left, bottom right. The resulting canvas side is
        // the difference of the coordinates, 7 - 2 = 5, not the inclusive count that Crop uses.
        const wxPoint corners[4] = {{2, 2}, {2 + c.side, 2}, {2, 2 + c.side}, {2 + c.side, 2 + c.side}};
        CSimpleTransform t;
        EXPECT_EQ(t.FreeCrop(&doc, corners), c.ok) << c.side;
        if (!c.ok) {
            EXPECT_EQ(doc.m_sizeCavas, wxSize(30, 20));
            continue;
        }
        EXPECT_EQ(doc.m_sizeCavas, wxSize(c.side, c.side));
        EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.m_nWidth, unsigned(c.side));
        EXPECT_FALSE(doc.m_Channel.GetBuffer());
        EXPECT_TRUE(doc.m_rgpSelMasks.empty());
        EXPECT_TRUE(doc.m_bModified);
    }
    COVDoc empty;
    // A side of 9 exceeds the 5 accepted above, so the size is not what gets this refused.
    const wxPoint corners[4] = {{0, 0}, {9, 0}, {0, 9}, {9, 9}};
    EXPECT_FALSE(CSimpleTransform().FreeCrop(&empty, corners)) << "no layer to crop";
}

TEST(SimpleTransformDocTest, LargerCanvasPlacesThePictureAtTheOffset)
{
    const CPixel16 fill{1, 2, 3, 65535};
    for (wxPoint offset : {wxPoint(0, 0), wxPoint(5, 7)}) {
        COVDoc doc;
        MakeDoc(doc);
        CQuorinImage16 before;
        // The background itself is enlarged to the new canvas, so its old pixels must be copied
        // for the comparison.
        before.DuplicateFrom(&doc.m_rgpLayers[0]->m_Bmp);
        const std::vector<Place> start = Places(doc);
        CSimpleTransform t;
        ASSERT_TRUE(t.CavasSize(&doc, wxSize(120, 70), offset, fill));
        EXPECT_EQ(doc.m_sizeCavas, wxSize(120, 70));
        const CQuorinImage16& bg = doc.m_rgpLayers[0]->m_Bmp;
        ASSERT_EQ(bg.m_nWidth, 120u);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool inside = x >= offset.x && x < offset.x + 100 && y >= offset.y && y < offset.y + 60;
                ASSERT_TRUE(SamePixel(At(bg, x, y), inside ? At(before, x - offset.x, y - offset.y) : fill))
                    << x << "," << y;
            }
        const std::vector<Place> moved = Places(doc);
        // Starts at 1 because the background grows instead of moving. The list also holds the
        // saved selection, which must shift by the same offset.
        for (size_t i = 1; i < moved.size(); ++i) {
            EXPECT_EQ(moved[i].x, start[i].x + offset.x);
            EXPECT_EQ(moved[i].y, start[i].y + offset.y);
        }
        // The block's first pixel (10, 10) moves with the picture, to (15, 17) for the offset (5,
        // 7).
        EXPECT_EQ(doc.m_Channel.GetRow(unsigned(10 + offset.y))[10 + offset.x], 255);
        EXPECT_EQ(doc.m_Channel.m_nWidth, 120u);
        EXPECT_TRUE(doc.m_bModified);
    }
    COVDoc doc;
    MakeDoc(doc);
    CSimpleTransform t;
    EXPECT_TRUE(t.CavasSize(&doc, wxSize(100, 60), wxPoint(3, 3), fill)) << "the same size changes nothing";
    // The offset (3, 3) is ignored when the size is unchanged; otherwise x would be 33.
    EXPECT_EQ(doc.m_rgpLayers[1]->m_x, 30);
    // Being taller, 80 against 60, does not make up for being narrower.
    EXPECT_FALSE(t.CavasSize(&doc, wxSize(90, 80), wxPoint(0, 0), fill)) << "narrower";
    EXPECT_EQ(doc.m_sizeCavas, wxSize(100, 60));
}
