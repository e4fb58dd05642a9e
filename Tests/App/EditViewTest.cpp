// The edit view's mapping between the view, the picture area handed to tools
// and the document, at each zoom step, and its composition of what is
// visible.
#include <gtest/gtest.h>

#include "EditView.h"
#include "OVDoc.h"
#include "QuorinImage16.h"
#include "Tool.h"

namespace {

// A 1600 x 1000 document in a view whose picture area is 800 x 600 at
// (0, 40).
class EditViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CQuorinImage16 photo;
        ASSERT_TRUE(photo.Create(1600, 1000));
        for (unsigned y = 0; y < 1000; ++y)
            for (unsigned x = 0; x < 1600; ++x)
                photo.GetRow(y)[x] = CPixel16{uint16_t(x * 40), uint16_t(y * 60), 0, 0xFFFF};
        ASSERT_TRUE(doc.AddImageLayer(&photo, L"photo", -1));
        view.SetDocument(&doc);
        view.MoveSprite(0, 0, 820, 660);
    }
    void ShowAt(double ratio, wxPoint origin)
    {
        view.m_dRatio = ratio;
        view.CaculateRect(origin);
    }

    COVDoc doc;
    CSEditView view;
};

TEST_F(EditViewTest, ThePictureLiesCentredAtEachZoomStep)
{
    // Worked out by hand: the visible part is the area's worth of document
    // pixels pulled back inside the document, the display that times the
    // ratio (rounded), centred in the area.
    struct Case {
        double ratio;
        wxRect visible, picture;
    };
    const Case cases[] = {
        {0.1, {0, 0, 1600, 1000}, {320, 290, 160, 100}},
        {0.25, {0, 0, 1600, 1000}, {200, 215, 400, 250}},
        {0.333333333, {0, 0, 1600, 1000}, {133, 173, 533, 333}},
        {0.5, {0, 0, 1600, 1000}, {0, 90, 800, 500}},
        {0.66666666666, {0, 0, 1200, 900}, {0, 40, 800, 600}},
        {1.0, {0, 0, 800, 600}, {0, 40, 800, 600}},
        {2.0, {0, 0, 400, 300}, {0, 40, 800, 600}},
        {20.0, {0, 0, 40, 30}, {0, 40, 800, 600}},
    };
    for (const Case& c : cases) {
        ShowAt(c.ratio, wxPoint(0, 0));
        EXPECT_EQ(view.m_rcVisible, c.visible) << c.ratio;
        EXPECT_EQ(view.m_rcPicture, c.picture) << c.ratio;
        CQuorinImage8 shown;
        wxRect display;
        ASSERT_TRUE(view.CopyViewBitmap(&shown, &display)) << c.ratio;
        EXPECT_EQ(wxSize(int(shown.m_nWidth), int(shown.m_nHeight)), c.picture.GetSize()) << c.ratio;
    }
    // Every step of the zoom table maps the picture's centre back to itself.
    int steps = 0;
    for (double ratio : CZoomableView::kRatioSet) {
        ShowAt(ratio, wxPoint(0, 0));
        const wxPoint centre(view.m_rcPicture.x + view.m_rcPicture.width / 2,
                             view.m_rcPicture.y + view.m_rcPicture.height / 2);
        const wxPoint back = view.SrcToClient(view.ClientToSrc(centre, false));
        EXPECT_LE(std::abs(back.x - centre.x), std::max(1, int(ratio + 0.5))) << ratio;
        EXPECT_LE(std::abs(back.y - centre.y), std::max(1, int(ratio + 0.5))) << ratio;
        ++steps;
    }
    EXPECT_EQ(steps, CZoomableView::kRatioCount);
}

TEST_F(EditViewTest, ToolsMapPictureAreaPointsToTheDocumentAndBack)
{
    CTool tool;
    tool.m_pEditView = &view;
    struct Case {
        double ratio;
        wxPoint origin, relative, document;
    };
    const Case cases[] = {
        // 50 %: the picture starts 50 pixels into the area.
        {0.5, {0, 0}, {400, 300}, {800, 500}},
        {0.5, {0, 0}, {0, 50}, {0, 0}},
        // 200 % from (100, 50): 10 area pixels are 5 document pixels.
        {2.0, {100, 50}, {10, 5}, {105, 53}},
        {1.0, {300, 200}, {0, 0}, {300, 200}},
    };
    for (const Case& c : cases) {
        ShowAt(c.ratio, c.origin);
        EXPECT_EQ(view.m_rcVisible.GetPosition(), c.origin) << c.ratio;
        EXPECT_EQ(tool.ScreenToLogic(c.relative), c.document) << c.ratio;
    }
    // Outside the picture the mapping goes on unclamped (the half pixel
    // rounds toward zero).
    ShowAt(1.0, wxPoint(0, 0));
    EXPECT_EQ(tool.ScreenToLogic(wxPoint(-10, -20)), wxPoint(-9, -19));
    EXPECT_EQ(tool.LogicToScreen(wxPoint(250, 125)), wxPoint(250, 125));
    ShowAt(0.5, wxPoint(0, 0));
    EXPECT_EQ(tool.LogicToScreen(wxPoint(800, 500)), wxPoint(400, 300));
}

TEST_F(EditViewTest, TheComposedPictureShowsTheVisiblePart)
{
    // At 100 % from (300, 200) the picture's top-left pixel is document
    // pixel (300, 200): blue 300 x 40, green 200 x 60 in the 16-bit layer.
    ShowAt(1.0, wxPoint(300, 200));
    CQuorinImage8 shown;
    ASSERT_TRUE(view.CopyViewBitmap(&shown, nullptr));
    CQuorinImage16 reference;
    ASSERT_TRUE(reference.Create(1, 1));
    reference.GetRow(0)[0] = CPixel16{uint16_t(300 * 40), uint16_t(200 * 60), 0, 0xFFFF};
    CQuorinImage8 expected;
    ASSERT_TRUE(reference.To8Bit(&expected, 1));
    EXPECT_EQ(shown.GetRow(0)[0].b, expected.GetRow(0)[0].b);
    EXPECT_EQ(shown.GetRow(0)[0].g, expected.GetRow(0)[0].g);
    // A document without pixels gives no picture.
    doc.Free();
    view.UpdateView();
    EXPECT_FALSE(view.CopyViewBitmap(&shown, nullptr));
}

} // namespace
