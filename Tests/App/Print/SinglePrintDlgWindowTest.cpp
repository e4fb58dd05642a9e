// The single print dialog on screen on A4: the size fitted to the paper
// and kept in proportion while typed, the alignment in the preview and on
// the page, the page resampled to 300 pixels per inch and printed into a
// PDF; a cancelled print is told and the dialog stays open.
#include <gtest/gtest.h>

#include <string>

#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "BareShellWindow.h"
#include "ModalTestSupport.h"
#include "PdfPages.h"
#include "PrintTestPhotos.h"
#include "QuorinImage16.h"
#include "RunProgram.h"
#include "SMessageDlg.h"
#include "SinglePrintDlg.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = 60000;

std::vector<wxString> g_told;
int Record(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return MSGBOX_ID_OK;
}

wxString Field(CSinglePrintDlg& dlg, unsigned id)
{
    wchar_t text[64] = {};
    dynamic_cast<CDialogControl*>(dlg.GetDlgItem(id))->GetValueString(text, 64, 0);
    return text;
}

// Types into a field as the user would: the text, then the change report.
void Type(CSinglePrintDlg& dlg, unsigned id, const wchar_t* text)
{
    std::wstring value = text;
    CMessageSprite* field = dlg.GetDlgItem(id);
    dynamic_cast<CDialogControl*>(field)->SetValue(value.data());
    dlg.PostMessage(SMES_EDIT_CHANGED, value.size(), 0, field);
}

class SinglePrintDlgWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsurePngHandler();
        ASSERT_TRUE(shell.Start("SinglePrintDlgWindowTest"));
        // 3000 x 2000: left half red, right half blue.
        ASSERT_TRUE(source.Create(3000, 2000));
        for (unsigned y = 0; y < 2000; ++y)
            for (unsigned x = 0; x < 3000; ++x)
                source.GetBuffer()[y * 3000 + x] =
                    x < 1500 ? CPixel16{0, 0, 0xFFFF, 0xFFFF} : CPixel16{0xFFFF, 0, 0, 0xFFFF};
        g_told.clear();
    }
    void TearDown() override { EXPECT_TRUE(shell.Close()); }

    void Prepare(CSinglePrintDlg& box)
    {
        box.m_pSource = &source;
        ASSERT_TRUE(source.To8BitWithDither(&box.m_Image, 1));
        box.m_pageSetup = [](CPrintManage& manage) {
            manage.SetPaperGeometry(wxSize(210, 297), wxSize(kPageW, kPageH), wxRect(0, 0, kPageW, kPageH));
            return true;
        };
        box.SetMessageBox(Record);
        ASSERT_TRUE(box.Create("IDD_DLG_PRINT", wxRect()));
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    BareShellWindow shell;
    TempFolder dir;
    CQuorinImage16 source;
};

} // namespace

TEST_F(SinglePrintDlgWindow, SizeFollowsThePaperAndThePagePrintsAtThreeHundredPixelsPerInch)
{
    CSinglePrintDlg box;
    Prepare(box);
    const std::string pdf = (dir.Path() + "page.pdf").ToStdString();
    box.m_runPrint = [&](CPrintManage&) {
        return PrintToPdf(box, pdf, kPageW, kPageH) ? CPrintManage::PRINT_DONE : CPrintManage::PRINT_FAILED;
    };
    ModalScript<CSinglePrintDlg> user([&](CSinglePrintDlg& shown) {
        // The paper's width 8.26772 in; 2000 / 3000 of it high.
        EXPECT_NEAR(shown.GetMaxWidth(), 8.26772, 1e-4);
        EXPECT_NEAR(shown.GetMaxHeight(), 5.51181, 1e-4);
        EXPECT_EQ(Field(shown, CSinglePrintDlg::kWidthId), "8.26");
        EXPECT_EQ(Field(shown, CSinglePrintDlg::kHeightId), "5.51");
        // Wider than the paper: limited, the typed text stays.
        Type(shown, CSinglePrintDlg::kWidthId, L"20");
        ASSERT_TRUE(PumpUntil([&] { return Field(shown, CSinglePrintDlg::kHeightId) == "5.51"; }, kLimitMs));
        EXPECT_EQ(Field(shown, CSinglePrintDlg::kWidthId), "20");
        EXPECT_DOUBLE_EQ(shown.GetWidth(), 8.26);
        // Too small to count.
        Type(shown, CSinglePrintDlg::kHeightId, L"0.05");
        PumpUntil([] { return false; }, 100);
        EXPECT_DOUBLE_EQ(shown.GetHeight(), 5.51);
        // Four inches wide: 2.66 high.
        Type(shown, CSinglePrintDlg::kWidthId, L"4");
        ASSERT_TRUE(PumpUntil([&] { return Field(shown, CSinglePrintDlg::kHeightId) == "2.66"; }, kLimitMs));
        // Right and bottom: the corner on the paper's corner.
        shown.PostMessage(SMES_MENU_COMMAND, CSinglePrintDlg::kAlignHCommand + 2, 0, &shown.m_Menu);
        shown.PostMessage(SMES_MENU_COMMAND, CSinglePrintDlg::kAlignVCommand + 2, 0, &shown.m_Menu);
        ASSERT_TRUE(PumpUntil([&] { return shown.m_nAlignH == 2 && shown.m_nAlignV == 2; }, kLimitMs));
        const wxRect sheet = shown.SheetRect(), picture = shown.PictureRect(sheet);
        EXPECT_NEAR(picture.GetRight(), sheet.GetRight(), 1);
        EXPECT_NEAR(picture.GetBottom(), sheet.GetBottom(), 1);
        // On the page the printer's whole pixels per inch count: 100 across,
        // 99 down (1169 / 11.69), so the bottom falls 12 pixels short.
        const wxRect print = shown.PrintRect();
        EXPECT_NEAR(print.GetRight(), kPageW - 1, 1);
        EXPECT_NEAR(print.GetBottom(), kPageH - 1, 12);
        PumpUntil([] { return false; }, 400);
        wxImage shot = Screenshot(shell.frame);
        ASSERT_TRUE(shot.IsOk());
        shot.SaveFile("SinglePrintDlgWindowTest-right-bottom.png", wxBITMAP_TYPE_PNG);
        shown.OnBtnClicked(CDialogSprite::kIDOK);
    });
    ASSERT_EQ(box.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(g_told.empty());
    // 4 x 2.66 inches at 300 pixels per inch, from the 16-bit picture.
    EXPECT_EQ(box.m_szResampled, wxSize(1200, 798));
    std::string error;
    RunProgram({"pdftoppm", "-r", "100", "-png", pdf, (dir.Path() + "page").ToStdString()}, &error);
    ASSERT_TRUE(error.empty()) << error;
    wxImage page(dir.Path() + "page-1.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(page.IsOk());
    EXPECT_FALSE(wxFileExists(dir.Path() + "page-2.png"));
    page.SaveFile("SinglePrintDlgWindowTest-pdf.png", wxBITMAP_TYPE_PNG);
    // The picture fills (426, 894) to (826, 1157): red, then blue.
    EXPECT_EQ(ColourAt(page, 527, 1030), "red");
    EXPECT_EQ(ColourAt(page, 727, 1030), "blue");
    EXPECT_EQ(ColourAt(page, 300, 1030), "white");
    EXPECT_EQ(ColourAt(page, 527, 850), "white");
}

TEST_F(SinglePrintDlgWindow, ACancelledPrintIsToldAndTheDialogStaysOpen)
{
    CSinglePrintDlg box;
    Prepare(box);
    box.m_runPrint = [](CPrintManage&) { return CPrintManage::PRINT_CANCELLED; };
    ModalScript<CSinglePrintDlg> user([&](CSinglePrintDlg& shown) {
        shown.OnBtnClicked(CDialogSprite::kIDOK);
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        shown.EndDialog(CDialogSprite::kIDCancel);
    });
    EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], g_App.m_StringTab.Str("printcancelled"));
}
