// Drawing a photo into a page rectangle needs the GUI toolkit's bitmaps, so
// this runs with a display (under Xvfb); a memory context stands in for the
// printer's and its picture is kept as PrintPhotoByBitmap.png.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include "PrintDialog.h"
#include "PrintManage.h"
#include "QuorinImage8.h"

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "ImageCoreTestsWindow";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxInitAllImageHandlers();
    }
    void TearDown() override { wxEntryCleanup(); }
};

const auto* const g_Display = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

class NoPages : public CPrintDialog {
public:
    bool OnPrintPage(int, wxDC*) override { return false; }
    bool HasPage(int) override { return false; }
};

// A 4 x 2 photo stretched into 200 x 100 page pixels: every photo pixel
// becomes a 50 x 50 block; the page around the rectangle stays white.
TEST(PrintWindowTest, PhotoStretchedIntoThePageRectangle)
{
    const CPixel8 colours[8] = {{0, 0, 255, 255}, {0, 255, 0, 255},   {255, 0, 0, 255},   {0, 0, 0, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}, {128, 128, 128, 255}};
    CQuorinImage8 photo;
    ASSERT_TRUE(photo.Create(4, 2));
    std::copy(colours, colours + 8, photo.GetBuffer());
    NoPages dialog;
    CPrintManage manage(&dialog);
    manage.SetPaperGeometry(wxSize(210, 297), wxSize(400, 300), wxRect(0, 0, 400, 300));
    wxBitmap page(400, 300, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        manage.PrintPhotoByBitmap(&photo, wxRect(100, 50, 200, 100), &dc);
    }
    const wxImage result = page.ConvertToImage();
    ASSERT_TRUE(result.SaveFile("PrintPhotoByBitmap.png", wxBITMAP_TYPE_PNG));
    for (int i = 0; i < 8; ++i) {
        const int x = 100 + 50 * (i % 4) + 25, y = 50 + 50 * (i / 4) + 25;
        EXPECT_EQ(result.GetRed(x, y), colours[i].r) << i;
        EXPECT_EQ(result.GetGreen(x, y), colours[i].g) << i;
        EXPECT_EQ(result.GetBlue(x, y), colours[i].b) << i;
    }
    for (const wxPoint p : {wxPoint(99, 100), wxPoint(300, 100), wxPoint(200, 49), wxPoint(200, 150)})
        EXPECT_EQ(result.GetRed(p.x, p.y) + result.GetGreen(p.x, p.y) + result.GetBlue(p.x, p.y), 765)
            << p.x << "," << p.y;
    // Nothing to draw: the page is untouched.
    CQuorinImage8 empty;
    wxMemoryDC dc(page);
    manage.PrintPhotoByBitmap(&empty, wxRect(0, 0, 10, 10), &dc);
    manage.PrintPhotoByBitmap(nullptr, wxRect(0, 0, 10, 10), &dc);
}

} // namespace
