// Colour-range selection without a window: the weights of single pixels
// worked out by hand, the presets on a picture of pure colours, the edges,
// a layer that covers part of the document, the preview's checkerboard and
// how a channel meets the document's selection.
#include <gtest/gtest.h>

#include <cstring>

#include "ColorRange.h"
#include "ColorSpace.h"
#include "OVDoc.h"

namespace {

CPixel16 Linear(int r, int g, int b) { return CPixel16{uint16_t(b), uint16_t(g), uint16_t(r), 65535}; }
CPixel16 Grey(int srgb) { return Linear(g_sRGB[srgb], g_sRGB[srgb], g_sRGB[srgb]); }

COLOR_RANGE_CRITERIA Preset(unsigned id)
{
    const COLOR_RANGE_PRESET* p = CColorRange::FindPreset(id);
    COLOR_RANGE_CRITERIA c;
    if (!p)
        return c;
    c.bColour = true;
    c.bMidtones = p->bMidtones;
    std::memcpy(c.rgRange, p->rgRange, sizeof(c.rgRange));
    c.nOffset = p->nOffset;
    return c;
}

// One pixel through the whole channel builder.
int WeightOf(const COLOR_RANGE_CRITERIA& c, const CPixel16& pixel)
{
    CQuorinImage16 layer;
    CChannel8 channel;
    if (!layer.Create(1, 1))
        return -1;
    layer.GetBuffer()[0] = pixel;
    if (!CColorRange::BuildChannel(c, layer, wxPoint(0, 0), wxSize(1, 1), &channel))
        return -1;
    return channel.GetBuffer()[0];
}

TEST(ColorRangeTest, SinglePixelWeights)
{
    COLOR_RANGE_CRITERIA highShadow;
    highShadow.bHighlights = highShadow.bShadows = true;
    COLOR_RANGE_CRITERIA mid;
    mid.bMidtones = true;
    COLOR_RANGE_CRITERIA none;
    COLOR_RANGE_CRITERIA edgesOnly;
    edgesOnly.bEdges = true;
    struct Case {
        const char* what;
        COLOR_RANGE_CRITERIA criteria;
        CPixel16 pixel;
        int want;
    };
    const Case cases[] = {
        {"highlights and shadows on sRGB 128 (between 100 and 160)", highShadow, Grey(128), 0},
        {"shadows below sRGB 64", highShadow, Grey(32), 255},
        {"highlights from sRGB 192", highShadow, Grey(224), 255},
        {"midtones on sRGB 128", mid, Grey(128), 255},
        {"midtones on sRGB 224", mid, Grey(224), 0},
        {"no option", none, Grey(128), 0},
        {"edges alone start at 255 (a single pixel has no inside)", edgesOnly, Grey(128), 255},
        {"green on pure green", Preset(3), Linear(0, 65535, 0), 255},
        {"green on grey: no saturation", Preset(3), Grey(128), 0},
        {"red on the complement", Preset(1), Linear(0, 65535, 65535), 0},
        // L = 100: lightness weight 100, saturation 256: 255 x 256 x 100 / 65536.
        {"red on a very dark red", Preset(1), Linear(200, 0, 0), 99},
        // L = 62767: lightness weight (65536 - 62767) / 22 = 125.
        {"yellow on a very light yellow", Preset(2), Linear(65535, 65535, 60000), 124},
        {"white has lightness weight 0", Preset(2), Linear(65535, 65535, 65535), 0},
        {"black has lightness weight 0", Preset(1), Linear(0, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeightOf(c.criteria, c.pixel), c.want) << c.what;
}

TEST(ColorRangeTest, EachColourPresetTakesItsColourAndLeavesItsComplement)
{
    // Pure colours at half lightness, each with its complement.
    struct Case {
        unsigned preset;
        CPixel16 own, complement;
    };
    const Case cases[] = {
        {1, Linear(65535, 0, 0), Linear(0, 65535, 65535)},     {2, Linear(65535, 65535, 0), Linear(0, 0, 65535)},
        {3, Linear(0, 65535, 0), Linear(65535, 0, 65535)},     {4, Linear(0, 65535, 65535), Linear(65535, 0, 0)},
        {5, Linear(0, 0, 65535), Linear(65535, 65535, 0)},     {6, Linear(65535, 0, 65535), Linear(0, 65535, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeightOf(Preset(c.preset), c.own), 255) << c.preset;
        EXPECT_EQ(WeightOf(Preset(c.preset), c.complement), 0) << c.preset;
        EXPECT_EQ(WeightOf(Preset(c.preset), Grey(128)), 0) << c.preset;
    }
    EXPECT_EQ(CColorRange::FindPreset(0), nullptr);
    EXPECT_EQ(CColorRange::FindPreset(8), nullptr);
}

TEST(ColorRangeTest, TheSkinPresetWantsSkinInTheMidtones)
{
    const COLOR_RANGE_CRITERIA skin = Preset(7);
    ASSERT_TRUE(skin.bMidtones);
    COLOR_RANGE_CRITERIA hueOnly = skin;
    hueOnly.bMidtones = false;
    const CPixel16 face = Linear(g_sRGB[224], g_sRGB[172], g_sRGB[140]);
    // Its luminance lies below sRGB 64, where the midtones give 0.
    const CPixel16 darkFace = Linear(g_sRGB[70], g_sRGB[50], g_sRGB[40]);
    EXPECT_GT(WeightOf(skin, face), 0);
    EXPECT_GT(WeightOf(hueOnly, darkFace), 0) << "the hue alone takes the dark face";
    EXPECT_EQ(WeightOf(skin, darkFace), 0) << "the midtones cut it";
    EXPECT_EQ(WeightOf(skin, Linear(0, 0, 65535)), 0);
}

// A document of 20 x 12 with a layer of 10 x 6 at (4, 3): black on its left
// half, white on its right.
class ColorRangeLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(layer.Create(10, 6));
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned x = 0; x < 10; ++x)
                layer.GetRow(y)[x] = x < 5 ? Linear(0, 0, 0) : Linear(65535, 65535, 65535);
    }
    CQuorinImage16 layer;
    const wxPoint offset{4, 3};
    const wxSize document{20, 12};
};

TEST_F(ColorRangeLayerTest, EdgesAloneFollowTheStepInsideTheLayerOnly)
{
    COLOR_RANGE_CRITERIA edges;
    edges.bEdges = true;
    CChannel8 channel;
    ASSERT_TRUE(CColorRange::BuildChannel(edges, layer, offset, document, &channel));
    ASSERT_EQ(channel.m_nWidth, 20u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const int lx = x - 4, ly = y - 3;
            int want = 0;
            // Inside the layer but off its outer rows and columns, the
            // columns either side of the step see 3 x 255 across it.
            if (lx >= 1 && lx <= 8 && ly >= 1 && ly <= 4 && (lx == 4 || lx == 5))
                want = 255;
            ASSERT_EQ(channel.GetRow(unsigned(y))[x], want) << x << "," << y;
        }

    // Highlights alone: the white half of the layer, nothing outside it.
    COLOR_RANGE_CRITERIA light;
    light.bHighlights = true;
    ASSERT_TRUE(CColorRange::BuildChannel(light, layer, offset, document, &channel));
    EXPECT_EQ(channel.GetRow(3)[9], 255);
    EXPECT_EQ(channel.GetRow(3)[8], 0);
    EXPECT_EQ(channel.GetRow(3)[14], 0) << "beyond the layer";
    EXPECT_EQ(channel.GetRow(2)[9], 0) << "above the layer";
}

TEST_F(ColorRangeLayerTest, ThePreviewLaysTheLayerOverACheckerboard)
{
    CChannel8 channel;
    ASSERT_TRUE(channel.Create(20, 12));
    std::memset(channel.GetBuffer(), 0, channel.m_nbyteSize);
    std::memset(channel.GetRow(5) + 4, 255, 10);
    std::memset(channel.GetRow(6) + 4, 128, 10);
    CQuorinImage8 preview;
    ASSERT_TRUE(CColorRange::BuildPreview(channel, layer, offset, 2, &preview));
    struct Case {
        int x, y, grey;
    };
    // Layer shown: the white half where fully selected, checker squares of
    // 240 (even) and 160 (odd) where nothing is, half of each at 128.
    const Case shown[] = {{12, 5, 255}, {5, 5, 0}, {0, 0, 240}, {8, 0, 160}, {12, 4, 160}, {2, 4, 240},
                          {12, 6, 255 + (160 - 255) * 127 / 255}, {5, 6, 0 + (240 - 0) * 127 / 255}};
    for (const Case& c : shown) {
        const CPixel8& p = preview.GetRow(unsigned(c.y))[c.x];
        EXPECT_EQ(int(p.r), c.grey) << c.x << "," << c.y;
        EXPECT_EQ(int(p.g), c.grey);
        EXPECT_EQ(int(p.a), 255);
    }
    // The mask as grey: the channel itself where the layer lies, the
    // checkerboard where there is no layer.
    ASSERT_TRUE(CColorRange::BuildPreview(channel, layer, offset, 1, &preview));
    const Case mask[] = {{12, 5, 255}, {5, 5, 255}, {5, 6, 128}, {5, 4, 0}, {0, 0, 240}, {8, 0, 160}};
    for (const Case& c : mask)
        EXPECT_EQ(int(preview.GetRow(unsigned(c.y))[c.x].b), c.grey) << c.x << "," << c.y;

    CChannel8 small;
    ASSERT_TRUE(small.Create(3, 3));
    ASSERT_TRUE(CColorRange::BuildPreview(small, layer, offset, 2, &preview)) << "the channel sets the size";
    EXPECT_EQ(preview.m_nWidth, 3u);
}

// A 4 x 1 document whose selection is 0, 128, 255, 255 and a channel of
// 255, 255, 128, 0.
struct SelectionCase {
    const char* what;
    bool haveSelection;
    int mode;
    bool within;
    uint8_t want[4];
    bool keptLast;
};

TEST(ColorRangeSelectionTest, TheChannelMeetsTheSelectionByMode)
{
    const SelectionCase cases[] = {
        {"replace", true, CColorRange::kReplace, false, {255, 255, 128, 0}, true},
        {"add", true, CColorRange::kAdd, false, {255, 255, 255, 255}, true},
        // 128 - 255 x 128 / 255, 255 - 128 x 255 / 255.
        {"subtract", true, CColorRange::kSubtract, false, {0, 0, 127, 255}, true},
        // Within: the channel becomes 0, 128, 128, 0 first; 128 - 128 x 128
        // / 255 = 64.
        {"subtract within", true, CColorRange::kSubtract, true, {0, 64, 127, 255}, true},
        {"replace within", true, CColorRange::kReplace, true, {0, 128, 128, 0}, true},
        {"replace without a selection", false, CColorRange::kReplace, true, {255, 255, 128, 0}, false},
        {"add without a selection", false, CColorRange::kAdd, false, {255, 255, 128, 0}, false},
    };
    for (const SelectionCase& c : cases) {
        COVDoc doc;
        doc.m_sizeCavas = wxSize(4, 1);
        if (c.haveSelection) {
            ASSERT_TRUE(doc.m_Channel.Create(4, 1));
            const uint8_t selection[4] = {0, 128, 255, 255};
            std::memcpy(doc.m_Channel.GetBuffer(), selection, 4);
        }
        CChannel8 channel;
        ASSERT_TRUE(channel.Create(4, 1));
        const uint8_t values[4] = {255, 255, 128, 0};
        std::memcpy(channel.GetBuffer(), values, 4);
        CColorRange::ApplyToSelection(&doc, &channel, c.mode, c.within, L"Last");
        ASSERT_TRUE(doc.m_Channel.GetBuffer()) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(doc.m_Channel.GetBuffer()[i], c.want[i]) << c.what << " at " << i;
        EXPECT_EQ(!doc.m_rgpSelMasks.empty(), c.keptLast) << c.what;
        EXPECT_TRUE(doc.m_bModified);
    }
    // Taking from nothing leaves nothing selected.
    COVDoc doc;
    doc.m_sizeCavas = wxSize(4, 1);
    CChannel8 channel;
    ASSERT_TRUE(channel.Create(4, 1));
    std::memset(channel.GetBuffer(), 255, 4);
    CColorRange::ApplyToSelection(&doc, &channel, CColorRange::kSubtract, false, L"Last");
    EXPECT_EQ(doc.m_Channel.GetBuffer(), nullptr);
}

} // namespace
