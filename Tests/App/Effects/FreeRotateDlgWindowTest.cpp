// The rotation and barrel dialogs on an edit page: a quarter turn previewed
// exactly as the rotation run directly gives it, a guide dragged with the
// pointer stopping at the picture's edge, OK turning the document and
// recording its step; an unchanged slider closing as cancelled; the barrel
// correction under its own title; a turn whose step cannot be written put
// back with the selection kept, and OK working again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AlgorithmThread.h"
#include "BarrelDistortDlg.h"
#include "EffectDialogWindow.h"
#include "EffectDialogs.h"
#include "FreeRotateDlg.h"
#include "HisHead.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SMessageDlg.h"
#include "SliderSprite.h"

#include <wx/filename.h>

namespace {

// RecordMessage is handed to the dialog as a plain function and can capture nothing, so the texts
// collect here; SetUp empties the list before each test.
std::vector<wxString> g_messages;
// Answers OK at once instead of showing a box, so a failing step does not stop the script behind a
// second modal window.
int RecordMessage(const wxString& text, int, int, bool)
{
    g_messages.push_back(text);
    return MSGBOX_ID_OK;
}

class FreeRotateDlgWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        g_messages.clear();
        // Red changes at x = 150 and green at y = 100, so the four quarters differ: (220, 200),
        // (30, 200), (220, 40) and (30, 40) in red and green. A turn the wrong way round would
        // therefore show, and the unequal sides make a quarter turn visible in the size as well.
        OpenPhoto(300, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(x < 150 ? 220 : 30);
            *g = static_cast<unsigned char>(y < 100 ? 200 : 40);
            *b = 90;
        });
        // A selection that the turn drops.
        ASSERT_TRUE(page->m_doc.m_Channel.Create(300, 200));
        std::fill_n(page->m_doc.m_Channel.GetBuffer(), 300 * 200, uint8_t(255));
    }
};

} // namespace

TEST_F(FreeRotateDlgWindow, AQuarterTurnPreviewsAndOkTurnsTheDocument)
{
    // Serves twice: as the count to compare with, and as the index of the step that OK adds, since
    // steps are numbered from 0.
    const int stepsBefore = page->m_history.GetStepCount();
    CFreeRotateDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_FREE_ROTATE", wxRect()));
    // The script is prepared first and plays while DoModal runs below; Ran() then proves that it
    // was really played.
    ModalScript<CFreeRotateDlg> user([&](CFreeRotateDlg& shown) {
        if (!shown.m_pSlider)
            return GiveUp(shown, "no slider");
        // The slider's limits are in tenths of a degree, so 1800 is 180 degrees, while SetValue
        // takes degrees.
        EXPECT_EQ(shown.m_pSlider->GetMinimum(), -1800);
        EXPECT_EQ(shown.m_pSlider->GetMaximum(), 1800);
        shown.m_pSlider->SetValue(90.0, true);
        ROTATE_PARAM quarter;
        // The dialog computes with the same shortened pi. A more exact one would differ in the
        // eighth decimal and fail both the comparison of the previews and that of the stored
        // angle.
        quarter.dAngle = 90 * 3.1415926 / 180;
        if (!PumpUntil([&] { return ShowsDirectRun<CRotate>(shown, quarter, shown.m_dest); }, kLimitMs))
            return GiveUp(shown, "the quarter turn never reached the preview");
        EXPECT_EQ(shown.m_dest.m_nWidth, 200u);
        // The drag below takes its coordinates from this rectangle, so the test waits until it has
        // become upright like the result.
        EXPECT_TRUE(PumpUntil([&] { return shown.m_rcPicture.height > shown.m_rcPicture.width; }, kLimitMs));

        // The vertical guide dragged far right stops at the picture's edge.
        const wxRect pic = shown.m_rcPicture;
        const int middle = pic.y + pic.height / 2 + 20;
        // GetRight() is the last column inside, x + width - 1, so the pointer goes 80 past it. The
        // guide has to stop at x + width: with x = 20 and width = 100 the pointer aims at 199 and
        // the guide ends at 120.
        Drag(Screen(shown, wxPoint(shown.m_nGuideX, middle)), Screen(shown, wxPoint(pic.GetRight() + 80, middle)));
        EXPECT_EQ(shown.m_nGuideX, pic.x + pic.width);
        // Without cropping the canvas holds the whole turned picture.
        CMessageSprite* crop = shown.GetDlgItem(CFreeRotateDlg::kCrop);
        if (!crop)
            return GiveUp(shown, "no crop check box");
        // The box starts ticked, so this single click turns cropping off; the 0 in the stored
        // record below depends on it.
        Click(Screen(*crop, wxPoint(10, crop->m_rect.height / 2)));
        Shot("FreeRotateDlgWindowTest", "1-quarter-turn");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(200, 300));
    EXPECT_EQ(page->m_doc.m_Channel.GetBuffer(), nullptr) << "the selection is dropped";
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nStepID, 8);
    EXPECT_EQ(step.bAutomation, 1);
    // The record has its length in the first two bytes, the angle as a double at byte 8 and the
    // crop flag as a 32-bit integer at byte 16. Param is read as bytes, hence the copies.
    ASSERT_EQ(step.nParamLen, 24);
    double angle;
    int32_t crop;
    std::memcpy(&angle, step.Param + 8, 8);
    std::memcpy(&crop, step.Param + 16, 4);
    EXPECT_DOUBLE_EQ(angle, 90 * 3.1415926 / 180);
    EXPECT_EQ(crop, 0);
    Shot("FreeRotateDlgWindowTest", "2-turned");
}

TEST_F(FreeRotateDlgWindow, OkWithTheSliderAtZeroClosesAsCancelled)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CFreeRotateDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_FREE_ROTATE", wxRect()));
    ModalScript<CFreeRotateDlg> user([&](CFreeRotateDlg& shown) { Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK))); });
    // OK was clicked, yet the end code is that of Cancel: an angle of 0 changes nothing, so
    // neither a step nor a changed pixel may remain.
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
}

TEST_F(FreeRotateDlgWindow, TheBarrelCorrectionRecordsAWholeDocumentStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CBarrelDistortDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_FREE_ROTATE", wxRect()));
    ModalScript<CBarrelDistortDlg> user([&](CBarrelDistortDlg& shown) {
        // Both dialogs are created from the same template, so the title has to come from the
        // class. The wide strings are wrapped to compare their text and not their addresses.
        EXPECT_EQ(std::wstring(shown.m_szTitle), std::wstring(g_App.m_StringTab.Str("Correct Barrel Distort")));
        EXPECT_EQ(shown.m_pSlider->GetMinimum(), -100);
        shown.m_pSlider->SetValue(-50.0, true);
        BARREL_PARAM half;
        // The strength is the slider position over -100, so -50 gives +0.5; the sign turns round.
        half.dStrength = 0.5;
        if (!PumpUntil([&] { return ShowsDirectRun<CBarrelDistort>(shown, half, shown.m_dest); }, kLimitMs)) {
            return GiveUp(shown, "the correction never reached the preview");
        }
        Shot("FreeRotateDlgWindowTest", "3-barrel");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nType, HIS_DOCUMENT);
    EXPECT_EQ(step.nStepID, 10);
    double strength;
    std::memcpy(&strength, step.Param + 8, 8);
    EXPECT_DOUBLE_EQ(strength, 0.5);
}

TEST_F(FreeRotateDlgWindow, TheCommandOpensTheRotationOnlyOnOneLayerAndAfterAYes)
{
    std::vector<std::wstring> asked;
    int answer = MSGBOX_ID_NO;
    // Takes the place of the question box. It holds answer by reference, so changing that variable
    // later changes the reply of this same function.
    auto ask = [&](const wchar_t* key, int, int) {
        asked.push_back(key);
        return answer;
    };
    // The selection is there: a No keeps the dialog shut.
    bool opened = false;
    {
        // One script covers both calls: after the No there is no dialog to play on, so it is still
        // waiting when the Yes opens one.
        ModalScript<CFreeRotateDlg> user([&](CFreeRotateDlg& shown) {
            opened = true;
            shown.EndDialog(CDialogSprite::kIDCancel);
        });
        // True means that the command belongs to these dialogs, not that one was opened; the flip
        // at the end returns false.
        EXPECT_TRUE(CEffectDialogs::Open(*page, 10004, ask));
        EXPECT_FALSE(opened);
        ASSERT_EQ(asked, std::vector<std::wstring>{L"freecropwarning"});
        // A Yes opens it.
        answer = MSGBOX_ID_YES;
        EXPECT_TRUE(CEffectDialogs::Open(*page, 10004, ask));
        EXPECT_TRUE(opened);
    }
    // Two layers: refused with a message, no question.
    CQuorinImage16 patch;
    ASSERT_TRUE(patch.Create(20, 20));
    {
        // The layer is added under the document's lock, and the block gives the lock back before
        // Open runs.
        wxMutexLocker lock(page->m_doc.m_Lock);
        ASSERT_TRUE(page->m_doc.AddImageLayer(&patch, L"patch", -1));
    }
    asked.clear();
    opened = false;
    // No dialog should appear here. If one did, this script would note it and close it, so the
    // test would fail instead of waiting in a modal loop.
    ModalScript<CBarrelDistortDlg> user([&](CBarrelDistortDlg& shown) {
        opened = true;
        shown.EndDialog(CDialogSprite::kIDCancel);
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 10007, ask));
    EXPECT_FALSE(opened);
    // The refusal comes through the same callback as the question, and the answer is still Yes,
    // which must not open the dialog either.
    EXPECT_EQ(asked, std::vector<std::wstring>{L"freecropnolayer"});
    EXPECT_FALSE(CEffectDialogs::Open(*page, 10005, ask)) << "a flip is no dialog";
}

TEST_F(FreeRotateDlgWindow, ATurnWhoseStepCannotBeWrittenIsPutBack)
{
    const int stepsBefore = page->m_history.GetStepCount();
    // The present length of the history file becomes the limit for the first OK, which leaves no
    // room to append the turned layer.
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    CFreeRotateDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_FREE_ROTATE", wxRect()));
    dlg.SetMessageBox(&RecordMessage);
    bool limited = false;
    ModalScript<CFreeRotateDlg> user([&](CFreeRotateDlg& shown) {
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!shown.m_pSlider || !ok)
            return GiveUp(shown, "a control is missing");
        shown.m_pSlider->SetValue(90.0, true);
        // The history file cannot take the turned layer.
        limited = ClickWithHistoryFull(*ok, written, [&] { return !g_messages.empty(); });
        ASSERT_EQ(g_messages.size(), 1u) << "no message";
        EXPECT_EQ(g_messages[0], wxString(g_App.m_StringTab.Str("unexpect")));
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_TRUE(ok->m_bEnabled) << "OK may be tried again";
        // The turn has to be undone as a whole: pixels, canvas size, selection and step count are
        // each compared with their state before the click.
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "the layer stayed turned";
        EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(300, 200));
        EXPECT_NE(page->m_doc.m_Channel.GetBuffer(), nullptr) << "the selection went with a turn that did not happen";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
        Shot("FreeRotateDlgWindowTest", "4-not-written");
        // The limit applied only to the first click, so this one can write its step; the message
        // count stays at 1.
        Click(Centre(*ok));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(limited);
    EXPECT_EQ(g_messages.size(), 1u);
    const CQuorinImage16& layer = *page->GetCurLayerImage();
    // Cropping is still on in this test, so the canvas is compared with the layer's own size and
    // not with a fixed 200 x 300.
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(int(layer.m_nWidth), int(layer.m_nHeight)));
    EXPECT_LT(layer.m_nWidth, 300u) << "the second OK did not turn";
    EXPECT_EQ(page->m_doc.m_Channel.GetBuffer(), nullptr) << "the selection is dropped";
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
}
