// Packed sheets printed from prepared copies: each fit mode of the print
// preparation rendered into a page image (kept as SheetPrint-mode<n>.png),
// and the sheets printed into a PDF whose pages poppler's pdftoppm draws
// back. Needs the toolkit's bitmaps, so it runs under Xvfb.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "AlgorithmThread.h"
#include "../AppWindowSupport.h"
#include "PdfPages.h"
#include "PrintCopy.h"
#include "PrintManage.h"
#include "PrintPrepare.h"
#include "PrintTestPhotos.h"
#include "RunProgram.h"
#include "SheetPacking.h"
#include "SheetPrinter.h"
#include "TempFolder.h"

namespace {

// The preparation splits its resizing into row tasks for the algorithm
// thread; without helpers this thread works them itself.
class IdleThread {
public:
    IdleThread() { g_AThread = &m_thread; }
    ~IdleThread() { g_AThread = nullptr; }

private:
    CAlgorithmThread m_thread;
};

// Two photos with three 4 x 6 copies of the wide one and one 2 x 3 copy of
// the tall one, packed onto A4 and prepared with one fit mode.
struct PrintJob {
    explicit PrintJob(int mode)
    {
        EnsurePngHandler();
        if (!WriteWidePhoto(dir.Path() + "wide.png") || !WriteTallPhoto(dir.Path() + "tall.png"))
            throw std::runtime_error("cannot write the photos");
        photos[0].rgCopies.resize(3);
        for (ONE_COPY& c : photos[0].rgCopies)
            c = ONE_COPY{-1, 4.0, 6.0, -1, wxRect(), &photos[0]};
        photos[1].rgCopies.push_back(ONE_COPY{-1, 2.0, 3.0, -1, wxRect(), &photos[1]});
        const char* names[2] = {"wide.png", "tall.png"};
        const int sizes[2][2] = {{1200, 1800}, {600, 900}};
        for (int i = 0; i < 2; ++i) {
            std::wcsncpy(photos[i].szPath, (dir.Path() + names[i]).wc_str(), SINGLE_PHOTO::kPathChars - 1);
            for (ONE_COPY& c : photos[i].rgCopies)
                copies.push_back(&c);
            PRINT_TASK task{};
            task.pszPath = photos[i].szPath;
            std::wcsncpy(task.szOutput, (dir.Path() + wxString::Format("prt%03d", i)).wc_str(), 1023);
            task.nWidth = sizes[i][0];
            task.nHeight = sizes[i][1];
            task.nFitMode = mode;
            task.nSourceIndex = i;
            prepare.m_rgPrintTasks.push_back(task);
        }
        CSheetPacking packing(2100, 2970, CPrintManage::GetInch(2100), CPrintManage::GetInch(2970));
        sheets = packing.Arrange(copies);
        manage.SetPaperGeometry(wxSize(210, 297), wxSize(kPageW, kPageH), wxRect(0, 0, kPageW, kPageH));
        printer.SetSheets(&copies, sheets);
    }

    TempFolder dir;
    SINGLE_PHOTO photos[2];
    std::vector<ONE_COPY*> copies;
    int sheets = 0;
    CPrintPrepare prepare;
    CSheetPrinter printer{manage, prepare};
    CPrintManage manage{&printer};
};

// Page `page` drawn on white into an image.
wxImage RenderPage(CSheetPrinter& printer, int page, bool& ok)
{
    wxBitmap bitmap(kPageW, kPageH, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ok = printer.OnPrintPage(page, &dc);
    }
    return bitmap.ConvertToImage();
}

// The first copy of the wide photo lies turned in the top half of sheet 0:
// dots (288, 234, 1524, 1016), page pixels (113, 92) to (713, 491).
TEST(SheetPrintWindowTest, EachFitModePrintsTheCopyAsPrepared)
{
    IdleThread thread;
    const struct {
        int mode;
        const char* left;    // 10 pixels inside the copy's left edge, middle height
        const char* top;     // middle width, 10 pixels below its top edge
        const char* middle;
    } cases[] = {
        {0, "red", "blue", "blue"},    // cut to 3:2: a sixth of red on the left
        {1, "red", "white", "blue"},   // whole photo on white bands above and below
        {2, nullptr, "blue", "blue"},  // cut where the edges are strongest
        {3, nullptr, "blue", "blue"},  // narrowed by content-aware scaling
    };
    int checked = 0;
    for (const auto& c : cases) {
        PrintJob job(c.mode);
        ASSERT_EQ(job.sheets, 2);
        ASSERT_TRUE(job.prepare.DoAlgorithm()) << "mode " << c.mode;
        bool ok = false;
        const wxImage page = RenderPage(job.printer, 0, ok);
        ASSERT_TRUE(ok) << "mode " << c.mode;
        ASSERT_TRUE(page.SaveFile(wxString::Format("SheetPrint-mode%d.png", c.mode), wxBITMAP_TYPE_PNG));
        if (c.left) {
            EXPECT_EQ(ColourAt(page, 123, 291), c.left) << "mode " << c.mode;
        }
        EXPECT_EQ(ColourAt(page, 413, 102), c.top) << "mode " << c.mode;
        EXPECT_EQ(ColourAt(page, 413, 291), c.middle) << "mode " << c.mode;
        // Outside every copy the page stays white.
        EXPECT_EQ(ColourAt(page, 50, 291), "white") << "mode " << c.mode;
        // The second copy in the bottom half.
        EXPECT_EQ(ColourAt(page, 413, 876), c.middle) << "mode " << c.mode;
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST(SheetPrintWindowTest, CopyWithoutAPreparedFileFailsItsPage)
{
    IdleThread thread;
    PrintJob job(0);
    // Nothing prepared yet: the files do not exist.
    bool ok = true;
    RenderPage(job.printer, 0, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(job.printer.HasPage(0));
    EXPECT_TRUE(job.printer.HasPage(2));
    EXPECT_FALSE(job.printer.HasPage(3));
}

TEST(SheetPrintWindowTest, SheetsPrintToPdfPages)
{
    IdleThread thread;
    PrintJob job(0);
    ASSERT_TRUE(job.prepare.DoAlgorithm());
    const std::string pdf = (job.dir.Path() + "sheets.pdf").ToStdString();
    ASSERT_TRUE(PrintToPdf(job.printer, pdf, kPageW, kPageH));
    std::string error;
    RunProgram({"pdftoppm", "-r", "100", "-png", pdf, (job.dir.Path() + "page").ToStdString()}, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(wxFileExists(job.dir.Path() + "page-1.png"));
    ASSERT_TRUE(wxFileExists(job.dir.Path() + "page-2.png"));
    EXPECT_FALSE(wxFileExists(job.dir.Path() + "page-3.png"));
    wxImage first(job.dir.Path() + "page-1.png", wxBITMAP_TYPE_PNG), second(job.dir.Path() + "page-2.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    EXPECT_TRUE(first.SaveFile("SheetPrint-pdf-1.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(second.SaveFile("SheetPrint-pdf-2.png", wxBITMAP_TYPE_PNG));
    EXPECT_NEAR(first.GetWidth(), kPageW, 1);
    EXPECT_NEAR(first.GetHeight(), kPageH, 1);
    // Sheet 0: the two 4 x 6 copies, turned, one above the other.
    EXPECT_EQ(ColourAt(first, 123, 291), "red");
    EXPECT_EQ(ColourAt(first, 413, 291), "blue");
    EXPECT_EQ(ColourAt(first, 413, 876), "blue");
    EXPECT_EQ(ColourAt(first, 50, 291), "white");
    // Sheet 1: the third 4 x 6 copy on top, the 2 x 3 copy of the tall
    // photo in the bottom half, turned counter-clockwise into its landscape
    // rectangle (56, 630) to (356, 830): green left, yellow right.
    EXPECT_EQ(ColourAt(second, 413, 291), "blue");
    EXPECT_EQ(ColourAt(second, 131, 730), "green");
    EXPECT_EQ(ColourAt(second, 281, 730), "yellow");
    EXPECT_EQ(ColourAt(second, 413, 730), "white");
}

} // namespace
