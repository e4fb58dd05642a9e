// The scheme maker and its resize question on screen: steps dropped, the
// rest saved as a scheme file and handed to the batch as a scheme, a nested
// scheme refused; the question writes the chosen fit into the step's record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <wx/evtloop.h>
#include <wx/filefn.h>

#include "AskImageSizeTypeDlg.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BareShellWindow.h"
#include "FlatSimpleList.h"
#include "ImageSize.h"
#include "MakeBatchDlg.h"
#include "ModalTestSupport.h"
#include "SButton.h"
#include "SCheckBox.h"
#include "SMessageDlg.h"
#include "TempFolder.h"

namespace {

// The tests play a user against modal dialogs hosted in a bare shell window. A ModalScript is set
// up before DoModal, which blocks while the script clicks and types. The results are checked once
// DoModal has returned. The effect of a click is waited for with PumpUntil, which keeps the event
// loop running for up to this many milliseconds. Messages land in g_told instead of on screen, and
// scheme files go below a temporary folder.
constexpr int kLimitMs = 30000;

// The parameter bytes run through seven values from fill upward, so fill 9 gives 9 to 15 and then
// 9 again. A copy that is cut short or shifted by one byte therefore fails the later memcmp.
AUTOMATION_STEP Step(const wchar_t* caption, uint16_t type, size_t length, uint8_t fill)
{
    AUTOMATION_STEP step;
    // The zeroed head also ends the caption: wcsncpy writes no terminator when the text fills all
    // the characters it may copy.
    std::memset(&step.head, 0, sizeof step.head);
    std::wcsncpy(step.head.szCaption, caption, HIS_HEAD::kCaptionLength - 1);
    step.head.nStepID = type;
    step.head.bAutomation = 1;
    step.param.assign(length, fill);
    for (size_t i = 0; i < length; ++i)
        step.param[i] = uint8_t(fill + i % 7);
    return step;
}

// Global because Record is a plain function and has no test object to write to. SetUp empties it,
// so a test sees just its own messages.
std::vector<wxString> g_told;
// Answers OK at once, so a message never opens a box that would wait for a user in the middle of a
// script.
int Record(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return MSGBOX_ID_OK;
}

// A control that is not there counts as disabled, so a false result says nothing about whether it
// exists.
bool Enabled(CDialogSprite& dlg, unsigned id)
{
    CMessageSprite* control = dlg.GetDlgItem(id);
    return control && control->m_bEnabled;
}

// The id must belong to a CDialogControl, as the cast is used without a check. Text is limited to
// the 256-character buffer.
wxString Label(CDialogSprite& dlg, unsigned id)
{
    wchar_t text[256] = {};
    dynamic_cast<CDialogControl*>(dlg.GetDlgItem(id))->GetValueString(text, 256, 0);
    return text;
}

class SchemeMakerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start("SchemeMakerWindowTest"));
        g_told.clear();
    }
    void TearDown() override { EXPECT_TRUE(shell.Close()); }

    wxGUIEventLoop loop;
    // Holds a pointer to loop and so has to be declared after it. Members are destroyed in reverse
    // order, which takes the shell down while the loop is still active.
    wxEventLoopActivator active{&loop};
    BareShellWindow shell;
    TempFolder dir;
};

} // namespace

TEST_F(SchemeMakerWindow, DropsStepsSavesTheRestAndHandsThemOnAsAScheme)
{
    CMakeBatchDlg box;
    // The second step's record is longer than a history header holds inline.
    box.m_steps = {Step(L"Brightness", CAutomationScheme::STEP_BRIGHTNESS, 20, 3),
                   Step(L"Curves", CAutomationScheme::STEP_CURVE, 2000, 9)};
    // The test does not create this folder, so loading the file later also shows that saving made
    // it.
    box.m_strFolder = dir.Path() + "Schemes";
    box.m_pMessageBox = Record;
    int asked = 0;
    // The counter is how the script learns that a click on Save has got as far as the name
    // question.
    box.m_askName = [&](wxString* name) {
        ++asked;
        *name = "mine";
        return true;
    };
    ASSERT_TRUE(box.Create("IDD_DLG_MAKEBATCH", wxRect()));
    ModalScript<CMakeBatchDlg> user([&](CMakeBatchDlg& shown) {
        auto* list = dynamic_cast<CFlatSimpleList*>(shown.GetDlgItem(CMakeBatchDlg::kListId));
        // An ASSERT in here leaves just the lambda, not the test, so the checks after DoModal
        // still run.
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->m_hiddenRoot.m_childs.size(), 2u);
        EXPECT_EQ(wxString(list->m_hiddenRoot.m_childs[1]->GetName()), "Curves");
        EXPECT_FALSE(Enabled(shown, CMakeBatchDlg::kRemoveId)) << "nothing selected";
        list->SelectItem(0, true, false);
        ASSERT_TRUE(PumpUntil([&] { return Enabled(shown, CMakeBatchDlg::kRemoveId); }, kLimitMs));
        dynamic_cast<CSButton*>(shown.GetDlgItem(CMakeBatchDlg::kRemoveId))->Click();
        ASSERT_TRUE(PumpUntil([&] { return shown.m_steps.size() == 1; }, kLimitMs));
        list->SelectItem(0, true, false);
        // There is no event to wait for when a button should stay disabled. The condition that
        // never holds pumps for 100 ms, giving a wrong enable time to show.
        PumpUntil([] { return false; }, 100);
        EXPECT_FALSE(Enabled(shown, CMakeBatchDlg::kRemoveId)) << "the last step stays";

        dynamic_cast<CSButton*>(shown.GetDlgItem(CMakeBatchDlg::kSaveId))->Click();
        ASSERT_TRUE(PumpUntil([&] { return asked == 1; }, kLimitMs));
        // Saving again under the name replaces the file without a question.
        dynamic_cast<CSButton*>(shown.GetDlgItem(CMakeBatchDlg::kSaveId))->Click();
        ASSERT_TRUE(PumpUntil([&] { return asked == 2; }, kLimitMs));
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        enter.m_keyCode = WXK_RETURN;
        shown.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
    });
    ASSERT_EQ(box.DoModal(), CDialogSprite::kIDOK);
    // Neither save raised a message, not even the second one, which found mine.ovscm already
    // there.
    EXPECT_TRUE(g_told.empty());

    CAutoSchemeSteps saved;
    ASSERT_TRUE(saved.Load((dir.Path() + "Schemes/mine.ovscm").wc_str()));
    ASSERT_EQ(saved.m_rgSteps.size(), 1u);
    EXPECT_EQ(saved.m_rgSteps[0]->type, CAutomationScheme::STEP_CURVE);
    ASSERT_EQ(saved.m_rgSteps[0]->len, 2000u);
    // The scheme is built from m_steps after the dialog has closed. Only the Curves step is left,
    // so it is now step 0 in the box, in the made scheme and in the file.
    const auto made = box.CreateScheme();
    ASSERT_EQ(made->m_rgSteps.size(), 1u);
    EXPECT_EQ(std::memcmp(made->m_rgSteps[0]->Data(), box.m_steps[0].param.data(), 2000), 0);
    EXPECT_EQ(std::memcmp(saved.m_rgSteps[0]->Data(), box.m_steps[0].param.data(), 2000), 0);
    // The scheme handed on carries the string table's temporary name, not the "mine" it was saved
    // under.
    EXPECT_EQ(wxString(made->m_szName), g_App.m_StringTab.Str("tempscheme"));
}

TEST_F(SchemeMakerWindow, ASchemePlayingAnotherSchemeIsNotSaved)
{
    CMakeBatchDlg box;
    // One step of this type is enough to make the whole list unfit for saving.
    box.m_steps = {Step(L"Gallery", CAutoSchemeSteps::kNestedScheme, 10, 1)};
    box.m_strFolder = dir.Path() + "Schemes";
    box.m_pMessageBox = Record;
    bool asked = false;
    // Assigns and returns true in one go. The name would be accepted if it were asked for, so only
    // the refusal can stop the save.
    box.m_askName = [&](wxString*) { return asked = true; };
    ASSERT_TRUE(box.Create("IDD_DLG_MAKEBATCH", wxRect()));
    ModalScript<CMakeBatchDlg> user([&](CMakeBatchDlg& shown) {
        // Called directly rather than through a click, so the refusal is over when it returns and
        // the dialog can be ended without pumping.
        shown.OnSave();
        shown.EndDialog(CDialogSprite::kIDCancel);
    });
    EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_FALSE(asked);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], g_App.m_StringTab.Str("SchemecannotcontainsScheme"));
    EXPECT_FALSE(wxDirExists(dir.Path() + "Schemes")) << "nothing was written";
}

TEST_F(SchemeMakerWindow, TheResizeQuestionWritesTheChosenFit)
{
    // The fit field keeps its default here, which the dialog has to read as no choice made.
    IMAGESIZE_PARAM p;
    p.nWidth = 4000;
    p.nHeight = 3000;
    // The dialog works on these bytes through a bare pointer, so the array must outlive both
    // dialogs below.
    unsigned char record[HIS_HEAD::kInlineParam] = {};
    std::memcpy(record, &p, sizeof p);
    CAskImageSizeTypeDlg box;
    box.m_pRecord = record;
    ASSERT_TRUE(box.Create("IDD_DLG_ASK_ISTYPE", wxRect()));
    ModalScript<CAskImageSizeTypeDlg> user([&](CAskImageSizeTypeDlg& shown) {
        EXPECT_TRUE(Label(shown, CAskImageSizeTypeDlg::kTipId).Contains("4000 x 3000"));
        EXPECT_FALSE(Enabled(shown, CDialogSprite::kIDOK)) << "nothing chosen yet";
        auto* longSide = dynamic_cast<CSCheckBox*>(shown.GetDlgItem(CAskImageSizeTypeDlg::kLongId));
        ASSERT_NE(longSide, nullptr);
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        // The press alone makes the choice; no release is sent.
        longSide->OnLButtonDown(wxPoint(5, 5), click);
        ASSERT_TRUE(PumpUntil([&] { return shown.m_nFit == CAutomationScheme::FIT_LONG_SIDE; }, kLimitMs));
        EXPECT_TRUE(Enabled(shown, CDialogSprite::kIDOK));
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        enter.m_keyCode = WXK_RETURN;
        shown.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
    });
    ASSERT_EQ(box.DoModal(), CDialogSprite::kIDOK);
    int32_t fit = 0;
    // The fit lies in the nReserved40 field as a 32-bit number. Copying it out avoids reading a
    // byte array through a pointer of another type.
    std::memcpy(&fit, record + offsetof(IMAGESIZE_PARAM, nReserved40), sizeof fit);
    EXPECT_EQ(fit, CAutomationScheme::FIT_LONG_SIDE);
    // The labels name the recorded size: the long side and the pixel count.
    CAskImageSizeTypeDlg again;
    // A fresh dialog over the same bytes can know the choice only from the record, not from the
    // first dialog's members.
    again.m_pRecord = record;
    ASSERT_TRUE(again.Create("IDD_DLG_ASK_ISTYPE", wxRect()));
    ModalScript<CAskImageSizeTypeDlg> look([&](CAskImageSizeTypeDlg& shown) {
        EXPECT_TRUE(Enabled(shown, CDialogSprite::kIDOK)) << "the stored choice counts";
        auto* longSide = dynamic_cast<CSCheckBox*>(shown.GetDlgItem(CAskImageSizeTypeDlg::kLongId));
        auto* pixels = dynamic_cast<CSCheckBox*>(shown.GetDlgItem(CAskImageSizeTypeDlg::kPixelsId));
        ASSERT_TRUE(longSide && pixels);
        EXPECT_TRUE(longSide->GetCheck());
        EXPECT_FALSE(pixels->GetCheck());
        // For 4000 x 3000 the long side is 4000 and the pixel count 4000 * 3000 = 12000000,
        // written without separators.
        EXPECT_NE(longSide->m_strLabel.find(L"4000"), std::wstring::npos) << longSide->m_strLabel;
        EXPECT_NE(pixels->m_strLabel.find(L"12000000"), std::wstring::npos) << pixels->m_strLabel;
        shown.EndDialog(CDialogSprite::kIDCancel);
    });
    EXPECT_EQ(again.DoModal(), CDialogSprite::kIDCancel);
}
