// The image size dialog on an edit page: a width typed with the keyboard
// keeps the proportions, the method chosen from its menu narrows the dialog,
// OK resizes the document on the algorithm thread exactly as the resampler
// run directly does, and records one automatable step without the document
// pointer. Too many pixels or a side of 0 are refused before anything runs.
// A resize whose step cannot be written brings the document back and leaves
// OK to try again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AlgorithmThread.h"
#include "EffectDialogWindow.h"
#include "EditSprite.h"
#include "HisHead.h"
#include "ImageSizeDlg.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SMessageDlg.h"

#include <wx/filename.h>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// Global because the dialog is given a plain function, which cannot capture a test's locals. SetUp
// empties it, so a count in one test never includes messages from another.
std::vector<wxString> g_messages;
// Keeps the text and answers OK at once, so no box opens that the script would have to close.
int RecordMessage(const wxString& text, int, int, bool)
{
    g_messages.push_back(text);
    return MSGBOX_ID_OK;
}

class ImageSizeDlgWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        g_messages.clear();
        // Each channel climbs in steps and wraps at 256: red is 252 at x = 36 and 259 & 255 = 3 at
        // x = 37. These jumps make a different filter or a shifted sample visible in the pixel
        // comparison.
        OpenPhoto(kWidth, kHeight, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>((x * 7) & 255);
            *g = static_cast<unsigned char>((y * 5) & 255);
            *b = static_cast<unsigned char>(((x + y) * 3) & 255);
        });
    }
    void Shot(const char* name) { EffectDialogWindow::Shot("ImageSizeDlgWindowTest", name); }
};

} // namespace

// Runs the dialog once from typing to OK, then compares three results: the canvas size, the pixels
// and the stored record. The script only drives the controls; what depends on the finished resize
// is checked after DoModal has returned.
TEST_F(ImageSizeDlgWindow, ATypedWidthAndABilinearResizeRecordOneStep)
{
    // Also serves as the index of the new step, because steps count from 0 and exactly one is
    // added.
    const int stepsBefore = page->m_history.GetStepCount();
    CImageSizeDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_IMAGESIZE", wxRect()));
    dlg.SetMessageBox(&RecordMessage);
    int fullWidth = 0, compactWidth = 0;
    // The script is set up before DoModal, since that call does not return until the dialog ends.
    // Values needed afterwards, such as the two widths, are captured by reference.
    ModalScript<CImageSizeDlg> user([&](CImageSizeDlg& shown) {
        auto* width = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kWidthEdit));
        auto* height = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kHeightEdit));
        CMessageSprite* method = shown.GetDlgItem(CImageSizeDlg::kMethodButton);
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!width || !height || !method || !ok) {
            return GiveUp(shown, "a control is missing");
        }
        EXPECT_EQ(std::wstring(width->GetString()), L"480");
        EXPECT_EQ(shown.m_nMethod, CImageSizeDlg::kAdvanced);
        fullWidth = shown.m_rect.width;

        // Typing 240 into the width sets the height to 160.
        Click(Centre(*width));
        // The click on the centre may leave the caret anywhere in the text, so it goes to the end
        // first. Three backspaces then remove exactly the digits of 480.
        Key(WXK_END);
        for (int i = 0; i < 3; ++i)
            Key(WXK_BACK);
        for (wchar_t c : std::wstring(L"240"))
            Key(c);
        // The photo is 480 x 320, so the height is 240 * 320 / 480 = 160. The wait lets the dialog
        // handle the key events before the height is read.
        EXPECT_TRUE(PumpUntil([&] { return std::wstring(height->GetString()) == L"160"; }, kLimitMs))
            << "the height reads " << wxString(height->GetString());

        // The bilinear method from the menu: the compact form.
        Click(Centre(*method));
        if (!PumpUntil([&] { return shown.m_menuMethod.m_bVisible && shown.m_menuMethod.GetItemCount() == 5; }, kLimitMs)) {
            return GiveUp(shown, "the method menu never opened");
        }
        Shot("1-method-menu");
        // The item is looked up by its command number, so the test does not depend on its position
        // in the menu.
        shown.m_menuMethod.ClickMenuItem(shown.m_menuMethod.FindItem(nullptr, CImageSizeDlg::kBilinear));
        EXPECT_TRUE(PumpUntil([&] { return shown.m_nMethod == CImageSizeDlg::kBilinear; }, kLimitMs));
        // Read while the dialog is still open and the bilinear method is current; the full width
        // was taken earlier under the advanced method.
        compactWidth = shown.m_rect.width;
        Shot("2-compact");
        Click(Centre(*ok));
    });
    const int code = dlg.DoModal();
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(code, CDialogSprite::kIDOK);
    EXPECT_LT(compactWidth, fullWidth) << "the compact form hides the advanced controls";
    EXPECT_TRUE(g_messages.empty());
    ASSERT_EQ(page->m_doc.m_sizeCavas, wxSize(240, 160));

    // The reference result starts from the same untouched photo with the same method and size. A
    // difference in pixels therefore comes from the way the dialog runs the resampler.
    CImageSize direct;
    direct.m_param.nMethod = CImageSizeDlg::kBilinear;
    CQuorinImage16 expected;
    ASSERT_TRUE(direct.ResizeImage(&before, &expected, 240, 160));
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected)) << "the document run differs from the resampler's";

    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    // The assertion on the step count comes first, because this index exists only if a step was
    // added.
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nType, HIS_DOCUMENT);
    EXPECT_EQ(step.nStepID, CImageSizeDlg::kStepId);
    EXPECT_EQ(step.bAutomation, 1);
    ASSERT_EQ(step.nParamLen, 48);
    int32_t w, h, m;
    // The parameters are plain bytes, so the fields are copied out: width at 4, height at 8 and
    // method at 12.
    std::memcpy(&w, step.Param + 4, 4);
    std::memcpy(&h, step.Param + 8, 4);
    std::memcpy(&m, step.Param + 12, 4);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 160);
    EXPECT_EQ(m, CImageSizeDlg::kBilinear);
    EXPECT_TRUE(std::all_of(step.Param + 16, step.Param + 24, [](uint8_t b) { return b == 0; }))
        << "no document pointer in the stored step";
    Shot("3-resized");
}

// Tries a size just above the pixel limit and expects one message, an open dialog and an unchanged
// document. The closing checks on canvas size and step count show that the refusal left nothing
// behind.
TEST_F(ImageSizeDlgWindow, MoreThanThirtyMillionPixelsAreRefusedAndNothingRuns)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CImageSizeDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_IMAGESIZE", wxRect()));
    dlg.SetMessageBox(&RecordMessage);
    ModalScript<CImageSizeDlg> user([&](CImageSizeDlg& shown) {
        auto* width = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kWidthEdit));
        auto* height = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kHeightEdit));
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!width || !height || !ok) {
            return GiveUp(shown, "a control is missing");
        }
        // 5478 x 5477 = 30,003,006 pixels.
        shown.m_nKeepRatio = 0;
        // The ratio has to be off for this pair of sides. At 3 : 2 a width of 5478 goes with a
        // height of 3652, which is 20,005,656 pixels and below the limit.
        width->SetText(L"5478", false);
        height->SetText(L"5477", false);
        Click(Centre(*ok));
        EXPECT_TRUE(PumpUntil([&] { return !g_messages.empty(); }, kLimitMs)) << "no message";
        // An end code of 0 means that nothing has asked the dialog to close yet.
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_TRUE(ok->m_bEnabled);
        EXPECT_FALSE(g_AThread->m_bRunning);
        // DoModal returns only once the dialog is ended, so the script has to cancel it after the
        // refusal.
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], wxString(g_App.m_StringTab.Str("errmem")));
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(kWidth, kHeight));
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
}

// Makes the history write fail on the first OK and succeed on the second. In between, the canvas,
// the layer and the step count must all be back at their starting values, while the dialog stays
// open with OK enabled.
TEST_F(ImageSizeDlgWindow, AStepThatCannotBeWrittenBringsTheDocumentBack)
{
    const int stepsBefore = page->m_history.GetStepCount();
    // The file's size before the dialog runs is what the write limit is based on, so it must be
    // taken before the first OK.
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    // The layer as the history holds it, taken before the resize. The layer that comes back after
    // the failed write is compared with this copy.
    CQuorinImage16 stored;
    ASSERT_TRUE(StoredLayer(&stored));
    CImageSizeDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_IMAGESIZE", wxRect()));
    dlg.SetMessageBox(&RecordMessage);
    // Stays false if the script gives up early, so the check after DoModal also catches a run that
    // never reached the failing write.
    bool limited = false;
    ModalScript<CImageSizeDlg> user([&](CImageSizeDlg& shown) {
        auto* width = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kWidthEdit));
        auto* height = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kHeightEdit));
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!width || !height || !ok)
            return GiveUp(shown, "a control is missing");
        width->SetText(L"240", false);
        height->SetText(L"160", false);
        // The history file cannot take a whole document more.
        limited = ClickWithHistoryFull(*ok, written, [&] { return !g_messages.empty(); });
        // Must stop the script on a mismatch, because the next line reads the first message and
        // would index an empty vector.
        ASSERT_EQ(g_messages.size(), 1u) << "no message";
        EXPECT_EQ(g_messages[0], wxString(g_App.m_StringTab.Str("unexpect")));
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_TRUE(ok->m_bEnabled) << "OK may be tried again";
        EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(kWidth, kHeight)) << "the resize was kept";
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), stored)) << "the layer did not come back";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
        Shot("4-not-written");
        // Uses the sides still in the edits. The message count of 1 after DoModal shows that this
        // second attempt raised no further error.
        Click(Centre(*ok));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(limited);
    // Still the single message from the first OK.
    EXPECT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(240, 160)) << "the second OK did not resize";
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
}

// Unlike the pixel limit, this refusal does not go through the function given to SetMessageBox. It
// opens a modal box of its own, so a second script inside the first has to answer it, and
// g_messages stays empty.
TEST_F(ImageSizeDlgWindow, AWidthOfZeroIsRefusedAndNothingRuns)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CImageSizeDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_IMAGESIZE", wxRect()));
    dlg.SetMessageBox(&RecordMessage);
    std::wstring told;
    ModalScript<CImageSizeDlg> user([&](CImageSizeDlg& shown) {
        auto* width = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CImageSizeDlg::kWidthEdit));
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!width || !ok)
            return GiveUp(shown, "a control is missing");
        // The ratio is switched off so that the width of 0 is tested on its own, with the height
        // left as it was.
        shown.m_nKeepRatio = 0;
        width->SetText(L"0", false);
        // The range is told in the program's own box.
        ModalScript<CSMessageDlg> box([&](CSMessageDlg& said) {
            // The text is copied before the box ends, because it is checked only after both
            // dialogs have closed.
            told = said.m_szText;
            said.EndDialog(MSGBOX_ID_OK);
        });
        // The script for the box must already exist here, since this click is what opens the box.
        Click(Centre(*ok));
        EXPECT_TRUE(PumpUntil([&] { return box.Ran(); }, kLimitMs)) << "no word about the range";
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_FALSE(g_AThread->m_bRunning);
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    // Only the number 32768 is looked for, so the wording around it can change without breaking
    // the test.
    EXPECT_NE(told.find(L"32768"), std::wstring::npos) << told;
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(kWidth, kHeight));
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
}
