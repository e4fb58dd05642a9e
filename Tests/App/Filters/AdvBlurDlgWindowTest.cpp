// The blur dialog opened by its command on an edit page: the first preview,
// the unit switched to percent and the radius raised with the slider's plus
// button each reach the layer exactly as the blur run directly gives them;
// OK records the radius in pixels as one step, and a step that cannot be
// written keeps the dialog open for a second OK.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <wx/filename.h>

#include "AdvBlurDlg.h"
#include "FilterCommandWindow.h"
#include "SMessageDlg.h"
#include "SButton.h"
#include "SliderSprite.h"

namespace {

class AdvBlurDlgWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        OpenPhoto(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool square = (x / 20 + y / 20) % 2 == 0;
            *r = square ? 230 : 30;
            *g = static_cast<unsigned char>(60 + y / 2);
            *b = static_cast<unsigned char>(x * 255 / 359);
        });
    }
    bool ShowsBlur(CAdvBlurDlg& dlg)
    {
        return ShowsDirectRun<CGaussBlur>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(AdvBlurDlgWindow, PercentAndALargerRadiusPreviewAndOkRecordsThePixels)
{
    const int stepsBefore = page->m_history.GetStepCount();
    double last = 0;
    ASSERT_TRUE(RunCommand<CAdvBlurDlg>(13008, [&](CAdvBlurDlg& shown) {
        if (!PumpUntil([&] { return ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_DOUBLE_EQ(shown.Record(), 0.5);
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));

        // Percent: 1 % of the 240-pixel side over 3 is 0.8 pixels.
        Click(Centre(*shown.m_pUnit));
        if (!PumpUntil([&] { return !shown.m_bPixels && shown.Record() == 0.8 && ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the percent radius never reached the layer");
        EXPECT_EQ(shown.m_pRadius->GetValue(), 1);
        Shot("AdvBlurDlgWindowTest", "1-percent");

        // One step up: 2 % is 1.6 pixels.
        Click(Centre(shown.m_pRadius->m_plus));
        if (!PumpUntil([&] { return shown.m_pRadius->GetValue() == 2 && ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the larger radius never reached the layer");
        EXPECT_DOUBLE_EQ(shown.Record(), 1.6);
        Shot("AdvBlurDlgWindowTest", "2-two-percent");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the blur dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CAdvBlurDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    ASSERT_EQ(step->nParamLen, 8);
    double stored;
    std::memcpy(&stored, step->Param, 8);
    EXPECT_DOUBLE_EQ(stored, last);
}

namespace {
std::vector<wxString> g_blurTold;
int RecordBlurMessage(const wxString& text, int, int, bool)
{
    g_blurTold.push_back(text);
    return MSGBOX_ID_OK;
}
} // namespace

TEST_F(AdvBlurDlgWindow, AStepThatCannotBeWrittenKeepsTheDialogOpenAndASecondOkRecordsIt)
{
    const int stepsBefore = page->m_history.GetStepCount();
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    g_blurTold.clear();
    bool limited = false;
    ASSERT_TRUE(RunCommand<CAdvBlurDlg>(13008, [&](CAdvBlurDlg& shown) {
        shown.SetMessageBox(&RecordBlurMessage);
        if (!PumpUntil([&] { return ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        // The history file cannot take the blurred layer.
        limited = ClickWithHistoryFull(*ok, written, [&] { return !g_blurTold.empty(); });
        ASSERT_EQ(g_blurTold.size(), 1u) << "no message";
        EXPECT_EQ(g_blurTold[0], wxString(g_App.m_StringTab.Str("unexpect")));
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
        EXPECT_TRUE(ShowsBlur(shown)) << "the result stays for a second try";
        Click(Centre(*ok));
    })) << "the blur dialog did not come and go";
    EXPECT_TRUE(limited);
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr) << "the second OK recorded nothing";
    EXPECT_EQ(step->nStepID, CAdvBlurDlg::kStepId);
}
