// The tone maker on an edit page: the first preview, a divider of the share
// bar dragged with the pointer and a shadow colour picked (a cancelled
// picker first keeps it) each reach the layer exactly as the toning run
// directly gives them; OK records the 48-byte record as one step. An OK
// whose step cannot be written says so and stays open with the toning on
// the layer; Cancel then brings the photo back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "AlgorithmThread.h"
#include "EffectDialogWindow.h"
#include "HisHead.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SMessageDlg.h"
#include "ToneMakerDlg.h"

namespace {

// Channels run blue, green, red, then a fourth value. Red is 38000, far from the 15000 the shadow
// starts with, so a wait for this red cannot be met by the old colour.
const CPixel16 kSepia{9000, 20000, 38000, 65535};
int g_picks = 0;
// Stands in for the colour picker. The first call hands the colour back with a fourth channel of
// 0, which the dialog has to take as a cancel; later calls return sepia with 65535 there.
CPixel16 CancelThenSepia(CPixel16 colour)
{
    if (g_picks++ == 0)
        return CPixel16{colour.b, colour.g, colour.r, 0};
    return kSepia;
}

class ToneMakerDlgWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        // The counter outlives a test, and a leftover count would make the first pick return sepia
        // instead of cancelling.
        g_picks = 0;
        // Red climbs from 40 to 240 across and green from 30 to 230 down, while blue stays at 120,
        // so a change of the channel shares alters the picture.
        OpenPhoto(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(40 + x * 200 / 359);
            *g = static_cast<unsigned char>(30 + y * 200 / 239);
            *b = static_cast<unsigned char>(120);
        });
    }
    // Reads the record and the layer anew on each call, so a poll compares against the dialog's
    // present settings.
    bool ShowsToning(CToneMakerDlg& dlg)
    {
        return ShowsDirectRun<CToneMaker>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(ToneMakerDlgWindow, SharesAndAShadowColourPreviewAndOkRecordsTheToning)
{
    const int stepsBefore = page->m_history.GetStepCount();
    // Filled by the script just before OK and compared after DoModal has returned.
    TONE_MAKER_PARAM last;
    CToneMakerDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_TONEMAKER", wxRect()));
    dlg.m_pChooseColour = &CancelThenSepia;
    ModalScript<CToneMakerDlg> user([&](CToneMakerDlg& shown) {
        if (!PumpUntil([&] { return ShowsToning(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.Record().nGreyMix, 100);
        EXPECT_EQ(shown.Record().nAmount, 20);
        // Guards against a toning that changes nothing, which would also match its direct run.
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("ToneMakerDlgWindowTest", "1-opened");

        // The first divider dragged to the bar's left end: no red.
        const wxPoint d = CRGBBlender::Dividers(31, 60, shown.m_blender.m_rect.width);
        const int middle = shown.m_blender.m_rect.height / 2;
        Drag(Screen(shown.m_blender, wxPoint(d.x, middle)), Screen(shown.m_blender, wxPoint(-20, middle)));
        // Both halves are needed: the old toning still matches until the drag is handled, and the
        // new share alone does not prove that the layer followed.
        if (!PumpUntil([&] { return shown.Record().nRedShare == 0 && ShowsToning(shown); }, kLimitMs))
            return GiveUp(shown, "the new shares never reached the layer");
        // The first divider parts red from green. Moving it from 31 to 0 gives red's share to
        // green, 31 + 60 = 91, and leaves blue its 100 - 91 = 9.
        EXPECT_EQ(shown.Record().nGreenShare, 91);
        EXPECT_EQ(shown.Record().nBlueShare, 9);

        // The shadow colour: cancelled, then sepia.
        PanelItemPtr shadow = shown.m_colourPanel.GetItem(CToneMakerDlg::kShadowItem);
        if (!shadow)
            return GiveUp(shown, "no shadow button");
        const wxPoint at = Screen(shown.m_colourPanel, shadow->rect.GetPosition() + wxPoint(20, 20));
        Click(at);
        // The cancelled pick must have happened before the second click, which uses the same
        // point.
        EXPECT_TRUE(PumpUntil([&] { return g_picks == 1; }, kLimitMs));
        EXPECT_EQ(shown.m_colors[0].r, 15000) << "a cancelled picker keeps the colour";
        Click(at);
        if (!PumpUntil([&] { return shown.Record().clrShadow.r == kSepia.r && ShowsToning(shown); }, kLimitMs))
            return GiveUp(shown, "the shadow colour never reached the layer");
        Shot("ToneMakerDlgWindowTest", "2-shares-and-sepia");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    // Steps count from zero, so the old count is the index of the new step.
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nStepID, CToneMakerDlg::kStepId);
    EXPECT_EQ(step.bAutomation, 1);
    ASSERT_EQ(step.nParamLen, 48);
    uint8_t expected[48];
    StoreParamRecord(last, expected);
    EXPECT_EQ(std::memcmp(step.Param, expected, 48), 0);
    // Reads the red share straight from bytes 4 to 7, a check of the layout that does not lean on
    // StoreParamRecord.
    int32_t red;
    std::memcpy(&red, step.Param + 4, 4);
    EXPECT_EQ(red, 0);
}

TEST_F(ToneMakerDlgWindow, AStepThatCannotBeWrittenKeepsTheDialogOpenAndCancelBringsThePhotoBack)
{
    const int stepsBefore = page->m_history.GetStepCount();
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    // Static, so the message handler can reach it without a capture; cleared because it survives a
    // repeated run.
    static std::vector<std::wstring> said;
    said.clear();
    CToneMakerDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_TONEMAKER", wxRect()));
    dlg.SetMessageBox([](const wxString& text, int, int, bool) {
        said.push_back(text.ToStdWstring());
        return int(MSGBOX_ID_OK);
    });
    bool limited = false;
    ModalScript<CToneMakerDlg> user([&](CToneMakerDlg& shown) {
        if (!PumpUntil([&] { return ShowsToning(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        // The history file cannot take the toned layer.
        limited = ClickWithHistoryFull(*shown.GetDlgItem(CDialogSprite::kIDOK), written, [&] { return !said.empty(); });
        // Comparing the whole list also proves that the message came once.
        EXPECT_EQ(said, std::vector<std::wstring>{g_App.m_StringTab.Str("unexpect")});
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog closed";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
        EXPECT_TRUE(ShowsToning(shown)) << "the toning left the layer";
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    // Stays false if the script gave up before the OK click.
    EXPECT_TRUE(limited);
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "Cancel did not bring the photo back";
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
}
