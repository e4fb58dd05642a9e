// The batch print dialog on screen on an A4 paper: copies of two photos from
// the size list and typed in, packed onto sheets shown in the preview,
// paged, prepared on the algorithm thread and printed into a PDF whose pages
// pdftoppm draws back; a cancelled print is told; any change to the copies
// drops the sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "BareShellWindow.h"
#include "BatchPrintDlg.h"
#include "FlatSimpleList.h"
#include "ModalTestSupport.h"
#include "PanelClick.h"
#include "PdfPages.h"
#include "PrintTestPhotos.h"
#include "RunProgram.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = 60000;
std::vector<int> g_icons;
std::vector<wxString> g_told;
int Record(const wxString& text, int icon, int, bool)
{
    g_told.push_back(text);
    g_icons.push_back(icon);
    return MSGBOX_ID_OK;
}

std::vector<wxString> Rows(CFlatSimpleList* list)
{
    std::vector<wxString> rows;
    for (CTreeNode* node : list->m_hiddenRoot.m_childs)
        rows.emplace_back(node->GetName());
    return rows;
}

bool Enabled(CBatchPrintDlg& dlg, unsigned id)
{
    CMessageSprite* control = dlg.GetDlgItem(id);
    return control && control->m_bEnabled;
}

void SetText(CBatchPrintDlg& dlg, unsigned id, const wchar_t* text)
{
    std::wstring value = text;
    dynamic_cast<CDialogControl*>(dlg.GetDlgItem(id))->SetValue(value.data());
}

wxString Field(CBatchPrintDlg& dlg, unsigned id)
{
    wchar_t text[64] = {};
    dynamic_cast<CDialogControl*>(dlg.GetDlgItem(id))->GetValueString(text, 64, 0);
    return text;
}

void Click(CBatchPrintDlg& dlg, unsigned id)
{
    dynamic_cast<CSButton*>(dlg.GetDlgItem(id))->Click();
}

class BatchPrintDlgWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsurePngHandler();
        ASSERT_TRUE(shell.Start("BatchPrintDlgWindowTest"));
        ASSERT_TRUE(WriteWidePhoto(dir.Path() + "wide.png") && WriteTallPhoto(dir.Path() + "tall.png"));
        // 4 x 6, 6 x 4 and 5 x 7 inches; 13 x 19 does not fit A4.
        CPaperPresets presets;
        presets.Items() = {CPaperPresets::MakePreset(5, 7, "5x7"), CPaperPresets::MakePreset(4, 6, "4x6"),
                           CPaperPresets::MakePreset(6, 4, "6x4"), CPaperPresets::MakePreset(13, 19, "13x19")};
        ASSERT_TRUE(presets.Save(dir.Path() + "papersize_mac.set"));
        g_told.clear();
        g_icons.clear();
    }
    void TearDown() override { EXPECT_TRUE(shell.Close()); }

    // The dialog on A4, with both photos.
    void Prepare(CBatchPrintDlg& box)
    {
        box.m_pageSetup = [](CPrintManage& manage) {
            manage.SetPaperGeometry(wxSize(210, 297), wxSize(kPageW, kPageH), wxRect(0, 0, kPageW, kPageH));
            return true;
        };
        box.m_strPresetPath = dir.Path() + "papersize_mac.set";
        box.m_strFactoryPresetPath = dir.Path() + "none.set";
        box.SetMessageBox(Record);
        ASSERT_TRUE(box.AddPhoto((dir.Path() + "wide.png").wc_str()));
        ASSERT_TRUE(box.AddPhoto((dir.Path() + "tall.png").wc_str()));
        EXPECT_FALSE(box.AddPhoto((dir.Path() + "missing.png").wc_str()));
        ASSERT_TRUE(box.Create("IDD_DLG_BATCH_PRINT", wxRect()));
    }

    void Shot(const char* name)
    {
        PumpUntil([] { return false; }, 400);
        wxImage shot = Screenshot(shell.frame);
        ASSERT_TRUE(shot.IsOk());
        shot.SaveFile(wxString("BatchPrintDlgWindowTest-") + name + ".png", wxBITMAP_TYPE_PNG);
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    BareShellWindow shell;
    TempFolder dir;
};

// A row chosen as a click would, then a click on a panel item once the
// choice has enabled it.
::testing::AssertionResult ClickWithRows(CBatchPrintDlg& shown, int sizeRow, int copyRow, unsigned item)
{
    if (sizeRow >= -1)
        shown.m_pSizeList->SelectItem(sizeRow, true, false);
    if (copyRow >= -1)
        shown.m_pCopyList->SelectItem(copyRow, true, false);
    const bool enabled = PumpUntil(
        [&] {
            PanelItemPtr p = shown.m_Panel.GetItem(item);
            return p && p->enabled;
        },
        kLimitMs);
    if (!enabled || !ClickPanelItem(shown.m_Panel, item))
        return ::testing::AssertionFailure() << "panel item " << item << " never enabled";
    return ::testing::AssertionSuccess();
}

constexpr int kKeep = -2;

// Copies: wide 4x6, 4x6, 6x4; tall 4x6 and a typed 2 x 3.
void AddTheCopies(CBatchPrintDlg& shown)
{
    ASSERT_TRUE(ClickWithRows(shown, 1, kKeep, CBatchPrintDlg::kAddCopyAllItem));
    ASSERT_TRUE(PumpUntil([&] { return shown.GetCopyCount() == 2; }, kLimitMs)) << "a copy for each photo";
    ASSERT_TRUE(ClickWithRows(shown, kKeep, 0, CBatchPrintDlg::kAddCopyItem));
    ASSERT_TRUE(PumpUntil([&] { return shown.GetCopyCount() == 3; }, kLimitMs));
    ASSERT_TRUE(ClickWithRows(shown, 2, kKeep, CBatchPrintDlg::kAddCopyItem));
    ASSERT_TRUE(PumpUntil([&] { return shown.GetCopyCount() == 4; }, kLimitMs));
    // The typed size goes to the tall photo, selected through any of its rows.
    SetText(shown, CBatchPrintDlg::kWidthId, L"2");
    SetText(shown, CBatchPrintDlg::kHeightId, L"3");
    const int last = int(shown.m_pCopyList->m_hiddenRoot.m_childs.size()) - 1;
    ASSERT_TRUE(ClickWithRows(shown, 0, last, CBatchPrintDlg::kAddCopyItem));
    ASSERT_TRUE(PumpUntil([&] { return shown.GetCopyCount() == 5; }, kLimitMs));
}

} // namespace

TEST_F(BatchPrintDlgWindow, CopiesArePackedShownPagedAndPrintedToPdfPages)
{
    CBatchPrintDlg box;
    Prepare(box);
    const std::string pdf = (dir.Path() + "sheets.pdf").ToStdString();
    box.m_runPrint = [&](CPrintManage&) {
        return PrintToPdf(box, pdf, kPageW, kPageH) ? CPrintManage::PRINT_DONE : CPrintManage::PRINT_FAILED;
    };
    int sheetsPrinted = 0;
    ModalScript<CBatchPrintDlg> user([&](CBatchPrintDlg& shown) {
        // The custom row and the three presets that fit, smallest first.
        EXPECT_EQ(Rows(shown.m_pSizeList),
                  (std::vector<wxString>{g_App.m_StringTab.Str("dlgCustomPrintSize"), "4x6", "6x4", "5x7"}));
        EXPECT_FALSE(Enabled(shown, CDialogSprite::kIDOK)) << "nothing to print yet";
        AddTheCopies(shown);
        EXPECT_EQ(Rows(shown.m_pCopyList), (std::vector<wxString>{"wide", "4x6(2)", "6x4(1)", "tall",
                                                                  wxString::Format("%g x %g in", 2.0, 3.0), "4x6(1)"}));
        // Two 4 x 6 copies fit on A4 one above the other: four of them take
        // two sheets, the 2 x 3 copy a third.
        ASSERT_TRUE(PumpUntil([&] { return Enabled(shown, CBatchPrintDlg::kArrangeId); }, kLimitMs));
        Click(shown, CBatchPrintDlg::kArrangeId);
        ASSERT_TRUE(PumpUntil([&] { return shown.GetSheetCount() > 0; }, kLimitMs)) << "not packed";
        ASSERT_EQ(shown.GetSheetCount(), 3);
        EXPECT_EQ(shown.GetPagesInView(), 2);
        Shot("1-three-sheets");

        // A full-sheet copy for each photo: five sheets, two in view.
        ASSERT_TRUE(ClickWithRows(shown, kKeep, -1, CBatchPrintDlg::kFullSheetItem));
        ASSERT_TRUE(PumpUntil([&] { return shown.GetCopyCount() == 7; }, kLimitMs));
        // 0.01 inch less than the paper each way.
        EXPECT_EQ(Field(shown, CBatchPrintDlg::kWidthId), "8.25772");
        EXPECT_EQ(Field(shown, CBatchPrintDlg::kHeightId), "11.6829");
        EXPECT_EQ(shown.GetSheetCount(), 0) << "a new copy drops the sheets";
        EXPECT_FALSE(Enabled(shown, CDialogSprite::kIDOK));
        Click(shown, CBatchPrintDlg::kArrangeId);
        ASSERT_TRUE(PumpUntil([&] { return shown.GetSheetCount() == 5; }, kLimitMs));
        EXPECT_TRUE(Enabled(shown, CBatchPrintDlg::kNextId));
        EXPECT_FALSE(Enabled(shown, CBatchPrintDlg::kPrevId));
        for (int first = 1; first <= 3; ++first) {
            Click(shown, CBatchPrintDlg::kNextId);
            ASSERT_TRUE(PumpUntil([&] { return shown.GetFirstPage() == first; }, kLimitMs));
        }
        EXPECT_FALSE(Enabled(shown, CBatchPrintDlg::kNextId)) << "the last two sheets are in view";
        EXPECT_TRUE(Enabled(shown, CBatchPrintDlg::kPrevId));
        wchar_t text[64] = {};
        dynamic_cast<CDialogControl*>(shown.GetDlgItem(CBatchPrintDlg::kPagesTextId))->GetValueString(text, 64, 0);
        EXPECT_EQ(std::wstring(text), L"Sheets 4 to 5 of 5");
        Shot("2-last-sheets");

        Click(shown, CDialogSprite::kIDOK);
        ASSERT_TRUE(PumpUntil([&] { return shown.GetState() != CBatchPrintDlg::STATE_IDLE; }, kLimitMs));
        EXPECT_FALSE(Enabled(shown, CBatchPrintDlg::kArrangeId)) << "nothing changes while copies are prepared";
        sheetsPrinted = shown.GetSheetCount();
    });
    ASSERT_EQ(box.DoModal(), CDialogSprite::kIDOK) << "a print that went through closes with OK";
    ASSERT_TRUE(user.Ran());
    EXPECT_TRUE(g_told.empty());
    ASSERT_EQ(sheetsPrinted, 5);

    // One page a sheet.
    std::string error;
    RunProgram({"pdftoppm", "-r", "100", "-png", pdf, (dir.Path() + "page").ToStdString()}, &error);
    ASSERT_TRUE(error.empty()) << error;
    for (int page = 1; page <= 5; ++page)
        EXPECT_TRUE(wxFileExists(dir.Path() + wxString::Format("page-%d.png", page))) << page;
    EXPECT_FALSE(wxFileExists(dir.Path() + "page-6.png"));
    // The two full sheets come first (largest first): the wide photo turned
    // to the portrait sheet, then the tall one; sheet 3 holds two 4 x 6
    // copies of the wide photo, turned.
    wxImage first(dir.Path() + "page-1.png", wxBITMAP_TYPE_PNG), second(dir.Path() + "page-2.png", wxBITMAP_TYPE_PNG),
        third(dir.Path() + "page-3.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(first.IsOk() && second.IsOk() && third.IsOk());
    first.SaveFile("BatchPrintDlgWindowTest-pdf-1.png", wxBITMAP_TYPE_PNG);
    third.SaveFile("BatchPrintDlgWindowTest-pdf-3.png", wxBITMAP_TYPE_PNG);
    EXPECT_EQ(ColourAt(first, kPageW / 2, kPageH / 2), "blue");
    EXPECT_EQ(ColourAt(second, kPageW / 2, kPageH / 4), "green");
    EXPECT_EQ(ColourAt(second, kPageW / 2, kPageH * 3 / 4), "yellow");
    EXPECT_EQ(ColourAt(third, 413, 291), "blue");
    EXPECT_EQ(ColourAt(third, 413, 876), "blue");
}

TEST_F(BatchPrintDlgWindow, ACancelledPrintIsToldAndClosesAsCancelled)
{
    CBatchPrintDlg box;
    Prepare(box);
    box.m_runPrint = [](CPrintManage&) { return CPrintManage::PRINT_CANCELLED; };
    ModalScript<CBatchPrintDlg> user([&](CBatchPrintDlg& shown) {
        AddTheCopies(shown);
        Click(shown, CBatchPrintDlg::kArrangeId);
        ASSERT_TRUE(PumpUntil([&] { return shown.GetSheetCount() > 0; }, kLimitMs));
        // Removing one copy drops the sheets as well.
        ASSERT_TRUE(ClickWithRows(shown, kKeep, 1, CBatchPrintDlg::kRemoveItem));
        ASSERT_TRUE(PumpUntil([&] { return shown.GetCopyCount() == 4; }, kLimitMs));
        EXPECT_EQ(Rows(shown.m_pCopyList)[1], "4x6(1)");
        EXPECT_EQ(shown.GetSheetCount(), 0);
        EXPECT_TRUE(shown.Copies().empty()) << "no sheet keeps a pointer to a moved copy";
        Click(shown, CBatchPrintDlg::kArrangeId);
        ASSERT_TRUE(PumpUntil([&] { return shown.GetSheetCount() > 0; }, kLimitMs));
        Click(shown, CDialogSprite::kIDOK);
    });
    EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
    ASSERT_TRUE(user.Ran());
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], g_App.m_StringTab.Str("printcancelled"));
}
