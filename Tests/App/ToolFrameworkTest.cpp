// The editing tools' framework: a tool's creation, the tool management's
// list and icon strip, and the mapping between document and layer
// coordinates that the brush, move and transform tools use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Channel8.h"
#include "EditView.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "QuorinImage16.h"
#include "Tool.h"
#include "ToolManagement.h"

namespace {

// A tool of no kind, to call the framework's operations on.
class PlainTool : public CTool {};

// A layer of w x h at (x, y) whose pixel (c, r) has blue = 100 r + c + 1.
wxSharedPtr<COVLayer> MakeLayer(int x, int y, unsigned w, unsigned h)
{
    wxSharedPtr<COVLayer> layer(new COVLayer());
    layer->m_Bmp.Create(w, h);
    for (unsigned r = 0; r < h; ++r)
        for (unsigned c = 0; c < w; ++c)
            layer->m_Bmp.GetRow(r)[c] = CPixel16{uint16_t(100 * r + c + 1), 0, 0, 0xFFFF};
    layer->m_x = x;
    layer->m_y = y;
    return layer;
}

std::vector<int> Samples(const CChannel8& channel)
{
    return std::vector<int>(channel.GetBuffer(), channel.GetBuffer() + channel.m_nbyteSize);
}

std::vector<int> Blues(const CQuorinImage16& image)
{
    std::vector<int> out;
    for (unsigned i = 0; i < image.m_nTotalPixel; ++i)
        out.push_back(image.GetBuffer()[i].b);
    return out;
}

TEST(ToolFramework, ACreatedToolKeepsIdIconAndCutName)
{
    PlainTool tool;
    CQuorinImage8 empty;
    EXPECT_FALSE(tool.Create(5, nullptr, L"Crop"));
    EXPECT_FALSE(tool.Create(5, &empty, L"Crop")) << "an icon without pixels";
    EXPECT_EQ(tool.GetId(), 0u) << "nothing stored after a failure";
    EXPECT_EQ(tool.GetIcon(), nullptr);

    CQuorinImage8 icon;
    ASSERT_TRUE(icon.Create(24, 24));
    const std::wstring longName(300, L'n');
    ASSERT_TRUE(tool.Create(5, &icon, longName.c_str()));
    EXPECT_EQ(tool.GetId(), 5u);
    EXPECT_EQ(tool.GetIcon(), &icon);
    EXPECT_EQ(std::wstring(tool.GetName()), std::wstring(127, L'n'));
    ASSERT_TRUE(tool.Create(6, &icon, nullptr));
    EXPECT_EQ(std::wstring(tool.GetName()), L"");
    EXPECT_EQ(tool.GetToolType(), CPreviewObject::kToolType);
    EXPECT_FALSE(tool.InDisable());
    EXPECT_FALSE(tool.SetMouseCapture()) << "never current in a view";
}

TEST(ToolFramework, TheManagementKnowsOnlyItsToolsAndNeedsItsIconStrip)
{
    CToolManagement tools;
    PlainTool other;
    EXPECT_FALSE(tools.IsTool(nullptr));
    EXPECT_FALSE(tools.IsTool(&other)) << "a preview object that the management does not hold";
    // No resource pack is loaded here, so "toolbar.png" cannot be found.
    EXPECT_FALSE(tools.Create());
    EXPECT_TRUE(tools.GetTools().empty());
}

TEST(ToolFramework, RectanglesMapIntoTheLayerClipped)
{
    // A 100 x 50 layer at (10, 20).
    const wxSharedPtr<COVLayer> layer = MakeLayer(10, 20, 100, 50);
    struct Case {
        wxRect doc, layer;
    };
    const Case cases[] = {
        {{0, 0, 30, 30}, {0, 0, 20, 10}},
        {{15, 25, 10, 10}, {5, 5, 10, 10}},
        {{-100, -100, 1000, 1000}, {0, 0, 100, 50}},
        {{500, 500, 10, 10}, {0, 0, 0, 0}},  // wholly outside: no size
        {{100, 60, 50, 50}, {90, 40, 10, 10}},
        {{0, 0, 5, 5}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const wxRect r = CTool::MapRectToLayer(layer, c.doc);
        EXPECT_EQ(r.GetSize(), c.layer.GetSize()) << c.doc.x << "," << c.doc.y;
        if (c.layer.width > 0) {
            EXPECT_EQ(r.GetPosition(), c.layer.GetPosition()) << c.doc.x << "," << c.doc.y;
        }
    }
}

TEST(ToolFramework, MasksMapOntoALayerPartlyOutsideTheCanvas)
{
    // A 4 x 3 document mask with sample 10 y + x + 1; a 4 x 3 layer at
    // (-2, 1): its columns 0 and 1 and its row 2 lie off the mask.
    CChannel8 mask;
    ASSERT_TRUE(mask.Create(4, 3));
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 4; ++x)
            mask.GetRow(y)[x] = uint8_t(10 * y + x + 1);
    const wxSharedPtr<COVLayer> layer = MakeLayer(-2, 1, 4, 3);
    CChannel8 out;
    ASSERT_TRUE(CTool::MapMaskToLayer(layer, &out, &mask));
    ASSERT_EQ(out.m_nWidth, 4u);
    ASSERT_EQ(out.m_nHeight, 3u);
    EXPECT_EQ(Samples(out), (std::vector<int>{0, 0, 11, 12, 0, 0, 21, 22, 0, 0, 0, 0}));

    CChannel8 none;
    ASSERT_TRUE(CTool::MapMaskToLayer(layer, &out, &none));
    EXPECT_EQ(Samples(out), std::vector<int>(12, 0)) << "an empty mask maps to nothing";
}

TEST(ToolFramework, LayersMapToDocumentImagesAndBack)
{
    // A 4 x 3 canvas, its background and a 3 x 3 layer at (2, 1) that
    // reaches past the right and bottom edges.
    COVDoc doc;
    CQuorinImage16 background;
    ASSERT_TRUE(background.Create(4, 3));
    ASSERT_TRUE(doc.AddImageLayer(&background, L"bg", -1));
    const wxSharedPtr<COVLayer> layer = MakeLayer(2, 1, 3, 3);
    doc.m_rgpLayers.push_back(layer);
    CSEditView view;
    PlainTool tool;
    CQuorinImage16 mapped;
    EXPECT_FALSE(tool.CreateMappedLayerImage(layer, &mapped)) << "no view, no document";
    view.SetDocument(&doc);
    tool.m_pEditView = &view;
    EXPECT_FALSE(tool.CreateMappedLayerImage(MakeLayer(0, 0, 2, 2), &mapped)) << "a layer of no document";
    ASSERT_TRUE(tool.CreateMappedLayerImage(layer, &mapped));
    ASSERT_EQ(mapped.m_nWidth, 4u);
    ASSERT_EQ(mapped.m_nHeight, 3u);
    EXPECT_EQ(Blues(mapped), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 101, 102}));
    EXPECT_EQ(mapped.GetRow(0)[0].a, 0) << "outside the layer is transparent";

    // A fully transparent image keeps the layer's rectangle and clears it.
    CQuorinImage16 clear;
    ASSERT_TRUE(clear.Create(4, 3));
    std::fill_n(clear.GetBuffer(), clear.m_nTotalPixel, CPixel16{7, 7, 7, 0});
    ASSERT_TRUE(CTool::CopyMappedImageToLayer(layer, &clear));
    EXPECT_EQ(wxRect(layer->m_x, layer->m_y, int(layer->m_Bmp.m_nWidth), int(layer->m_Bmp.m_nHeight)),
              wxRect(2, 1, 3, 3));
    EXPECT_EQ(Blues(layer->m_Bmp), (std::vector<int>{7, 7, 0, 7, 7, 0, 0, 0, 0}))
        << "the image's samples where it covers the layer, zero past the canvas";

    // An opaque pixel at (0, 0) grows the layer to (0, 0)-(4, 3).
    clear.GetRow(0)[0] = CPixel16{9, 9, 9, 0xFFFF};
    ASSERT_TRUE(CTool::CopyMappedImageToLayer(layer, &clear));
    EXPECT_EQ(wxRect(layer->m_x, layer->m_y, int(layer->m_Bmp.m_nWidth), int(layer->m_Bmp.m_nHeight)),
              wxRect(0, 0, 5, 4));
    EXPECT_EQ(layer->m_Bmp.GetRow(0)[0].b, 9);
    EXPECT_EQ(layer->m_Bmp.GetRow(0)[0].a, 0xFFFF);
    EXPECT_EQ(layer->m_Bmp.GetRow(3)[4].a, 0) << "past the image: transparent zero";
}

} // namespace
