#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "MaskDoc.h"
#include "MaskPicture.h"
#include "MaskTestSupport.h"

namespace {

// A grey document (grey survives the change of primaries, so a shown value is
// g_sRGBTab of the linear one) of width x height with three mark channels.
bool MakeGreyDoc(CMaskDoc& doc, unsigned width, unsigned height, uint16_t alpha)
{
    CQuorinImage16 source;
    if (!source.Create(width, height))
        return false;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const uint16_t v = uint16_t(1000 * x + 7000 * y);
            source.GetRow(y)[x] = CPixel16{v, v, v, alpha};
        }
    return doc.Create(&source) && doc.PrepareMask(3) && MakeFilledChannel(*doc.m_rgpChannels[0], width, height, 0) &&
           MakeFilledChannel(*doc.m_rgpChannels[1], width, height, 255);
}

} // namespace

TEST(MaskPicture, MapsFollowTheOriginAndTheRatio)
{
    CMaskPicture picture;
    ASSERT_TRUE(picture.BuildMaps(5, 4, wxPoint(2, 3), wxSize(5, 4), wxSize(7, 7), 1.0));
    const std::vector<int> columns{2, 3, 3, 4, 4, 5, 5, 6, 6, 6}; // the last x1 clamped to 6
    EXPECT_EQ(picture.GetColumns(), columns);
    const std::vector<int> rows{3, 4, 4, 5, 5, 6, 6, 6};
    EXPECT_EQ(picture.GetRows(), rows);
    ASSERT_TRUE(picture.BuildMaps(4, 2, wxPoint(0, 0), wxSize(8, 4), wxSize(8, 4), 0.5));
    EXPECT_EQ(picture.GetColumns(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(CMaskPicture::DestinationSize(wxSize(8, 4), 0.5), wxSize(4, 2));
    EXPECT_EQ(CMaskPicture::DestinationSize(wxSize(3, 3), 0.1), wxSize(1, 1));
    EXPECT_EQ(CMaskPicture::DestinationSize(wxSize(3000, 2000), 1.5), wxSize(4500, 3000));
}

TEST(MaskPicture, HalfRatioShowsTheMeanOfEachTwoByTwoBlock)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeGreyDoc(doc, 8, 6, 65535));
    CMaskPicture picture;
    ASSERT_TRUE(picture.Build(doc, CMaskPicture::kGreyChecker, 0.5, wxPoint(0, 0), wxSize(8, 6), CPixel16{}, {}));
    ASSERT_EQ(picture.m_Picture.m_nWidth, 4u);
    ASSERT_EQ(picture.m_Picture.m_nHeight, 3u);
    int checked = 0;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 4; ++j) {
            // Mean of columns 2j, 2j+1 and rows 2i, 2i+1: 1000 (2j + 0.5) + 7000 (2i + 0.5).
            const int mean = 1000 * (4 * j + 1) / 2 + 7000 * (4 * i + 1) / 2;
            const CPixel8 p = picture.m_Picture.GetRow(i)[j];
            EXPECT_EQ(p.g, g_sRGBTab[mean]) << i << "," << j;
            EXPECT_EQ(p.a, 255);
            ++checked;
        }
    EXPECT_EQ(checked, 12);
}

TEST(MaskPicture, ShowModes)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeGreyDoc(doc, 16, 16, 0)); // transparent
    // The working image changes after matting; mode 0 still shows the source.
    doc.m_Image.GetRow(0)[0] = CPixel16{65535, 65535, 65535, 65535};
    const CPixel16 background{0, 0, 65535, 0}; // red
    struct Case {
        int mode;
        CPixel8 at00, at80; // destination (0, 0) and (8, 0): light and dark squares
    } const cases[] = {
        {CMaskPicture::kSource, {240, 240, 240, 255}, {160, 160, 160, 255}},
        {CMaskPicture::kGreyChecker, {255, 255, 255, 255}, {160, 160, 160, 255}},
        {CMaskPicture::kBlackWhiteChecker, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {CMaskPicture::kAlpha, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {CMaskPicture::kBackground, {255, 255, 255, 255}, {0, 0, 255, 255}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CMaskPicture picture;
        ASSERT_TRUE(picture.Build(doc, c.mode, 1.0, wxPoint(0, 0), wxSize(16, 16), background, {}));
        const CPixel8 a = picture.m_Picture.GetRow(0)[0];
        const CPixel8 b = picture.m_Picture.GetRow(0)[8];
        EXPECT_EQ(a.b, c.at00.b);
        EXPECT_EQ(a.g, c.at00.g);
        EXPECT_EQ(a.r, c.at00.r);
        EXPECT_EQ(b.b, c.at80.b);
        EXPECT_EQ(b.g, c.at80.g);
        EXPECT_EQ(b.r, c.at80.r);
        EXPECT_EQ(b.a, 255);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    // An opaque result in mode 3 is white everywhere.
    CMaskDoc opaque;
    ASSERT_TRUE(MakeGreyDoc(opaque, 9, 9, 65535));
    CMaskPicture alpha;
    ASSERT_TRUE(alpha.Build(opaque, CMaskPicture::kAlpha, 1.0, wxPoint(0, 0), wxSize(9, 9), background, {}));
    int white = 0;
    for (unsigned i = 0; i < 81; ++i)
        white += alpha.m_Picture.GetBuffer()[i].g == 255;
    EXPECT_EQ(white, 81);
}

TEST(MaskPicture, MarksTintTheirPixels)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeGreyDoc(doc, 6, 1, 65535));
    CChannel8& inside = *doc.m_rgpChannels[0];
    CChannel8& outside = *doc.m_rgpChannels[1];
    ASSERT_TRUE(MakeFilledChannel(*doc.m_rgpChannels[2], 6, 1, 0));
    uint16_t segments[6] = {0, 0, 0, 0, 0, 0xFFFF};
    // Column: 0 surely object, 1 exactly 128 inside (background), 2 exactly
    // 127 outside (undecided), 3 background with a keep stroke, 4 undecided
    // with a drop stroke, 5 a segment border.
    const uint8_t in[6] = {129, 128, 0, 0, 0, 0};
    const uint8_t out[6] = {255, 0, 127, 0, 255, 255};
    const uint8_t stroke[6] = {0, 0, 0, 3, 1, 0};
    for (int x = 0; x < 6; ++x) {
        inside.GetRow(0)[x] = in[x];
        outside.GetRow(0)[x] = out[x];
        doc.m_rgpChannels[2]->GetRow(0)[x] = stroke[x];
    }
    MASK_DISPLAY display;
    display.trimap = true;
    display.strokes = true;
    display.segments = segments;
    CMaskPicture picture;
    ASSERT_TRUE(picture.Build(doc, CMaskPicture::kGreyChecker, 1.0, wxPoint(0, 0), wxSize(6, 1), CPixel16{}, display));
    const CPixel8* p = picture.m_Picture.GetRow(0);
    int checked = 0;
    for (int x = 0; x < 6; ++x) {
        const int v = g_sRGBTab[1000 * x];
        const int tinted = (5 * v + 255) / 6;
        const int dim = 5 * v / 6;
        SCOPED_TRACE(x);
        switch (x) {
        case 0: // green
            EXPECT_EQ(p[x].g, tinted);
            EXPECT_EQ(p[x].r, dim);
            break;
        case 1: // blue
            EXPECT_EQ(p[x].b, tinted);
            EXPECT_EQ(p[x].g, dim);
            break;
        case 2: // red
            EXPECT_EQ(p[x].r, tinted);
            EXPECT_EQ(p[x].b, dim);
            break;
        case 3: // blue tint, then the keep stroke: green lifted, the rest halved
            EXPECT_EQ(p[x].g, (dim + 255) / 2);
            EXPECT_EQ(p[x].b, tinted / 2);
            break;
        case 4: // red tint, then the drop stroke: blue lifted
            EXPECT_EQ(p[x].b, (dim + 255) / 2);
            EXPECT_EQ(p[x].r, tinted / 2);
            break;
        case 5: // a border: halved, no tint
            EXPECT_EQ(p[x].r, v / 2);
            EXPECT_EQ(p[x].g, v / 2);
            break;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST(MaskPicture, OutlineShowsEdgesOfMarksAndMoves)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeGreyDoc(doc, 12, 12, 65535));
    CChannel8& inside = *doc.m_rgpChannels[0];
    // A one-pixel-wide line and a filled 5 x 5 square.
    for (unsigned x = 1; x < 11; ++x)
        inside.GetRow(1)[x] = 255;
    for (unsigned y = 4; y < 9; ++y)
        for (unsigned x = 4; x < 9; ++x)
            inside.GetRow(y)[x] = 255;
    MASK_DISPLAY display;
    display.showInside = true;
    CMaskPicture picture;
    ASSERT_TRUE(picture.Build(doc, CMaskPicture::kGreyChecker, 1.0, wxPoint(0, 0), wxSize(12, 12), CPixel16{}, display));
    ASSERT_EQ(picture.m_Outline.m_nWidth, 12u);
    int line = 0;
    for (unsigned x = 1; x < 11; ++x)
        line += picture.m_Outline.GetRow(1)[x] == CMaskPicture::kInsideOutline;
    EXPECT_EQ(line, 10);
    int edge = 0;
    int inner = 0;
    for (unsigned y = 4; y < 9; ++y)
        for (unsigned x = 4; x < 9; ++x) {
            const bool onEdge = x == 4 || x == 8 || y == 4 || y == 8;
            (onEdge ? edge : inner) += picture.m_Outline.GetRow(y)[x] != 0;
        }
    EXPECT_EQ(edge, 16);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(picture.m_Outline.GetRow(0)[0], 0);

    // The outside marks (channel 1, 255 where the object may be) outline in 128.
    display.showInside = false;
    display.showOutside = true;
    ASSERT_TRUE(picture.Build(doc, CMaskPicture::kGreyChecker, 1.0, wxPoint(0, 0), wxSize(12, 12), CPixel16{}, display));
    EXPECT_EQ(picture.m_Outline.GetRow(0)[0], CMaskPicture::kOutsideOutline);
    EXPECT_EQ(picture.m_Outline.GetRow(5)[5], 0);
    // Neither shown: no outline map.
    display.showOutside = false;
    ASSERT_TRUE(picture.Build(doc, CMaskPicture::kGreyChecker, 1.0, wxPoint(0, 0), wxSize(12, 12), CPixel16{}, display));
    EXPECT_EQ(picture.m_Outline.GetBuffer(), nullptr);

    // Dashes of four along the diagonals: white where ((step % 4 + r + c) / 4)
    // has the parity of step / 4, else green for inside marks.
    CChannel8 outline;
    ASSERT_TRUE(MakeFilledChannel(outline, 8, 1, CMaskPicture::kInsideOutline));
    CQuorinImage8 canvas;
    ASSERT_TRUE(canvas.Create(10, 3));
    for (unsigned step : {0u, 5u}) {
        CMaskPicture::BlendOutline(&canvas, wxPoint(1, 1), outline, step);
        for (unsigned c = 0; c < 8; ++c) {
            const bool white = ((step % 4 + c) / 4) % 2 == (step / 4) % 2;
            const CPixel8 p = canvas.GetRow(1)[1 + c];
            EXPECT_EQ(p.r, white ? 255 : 0) << step << "," << c;
            EXPECT_EQ(p.g, 255) << step << "," << c;
        }
    }
}
