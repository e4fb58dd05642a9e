// Brightness/contrast and dynamic range on an edit page, each opened by the
// page's own command: every preview reaches the layer exactly as the
// algorithm run directly gives it, and OK records the dialog's step; a step
// that cannot be written keeps the dialog open.
// Screenshots BrightnessDynamicWindowTest-*.png in the working folder.
#include <gtest/gtest.h>

#include <vector>

#include <wx/filename.h>

#include "AdjustDialogWindow.h"
#include "BrightnessContrastDlg.h"
#include "EnhanceDynamicDlg.h"
#include "SMessageDlg.h"

namespace {

// Plays the user in two adjustment dialogs and compares what the layer and the history hold with
// values worked out apart from the dialog. A test notes the step count, then hands RunCommand a
// lambda that acts while the dialog is up; the checks on the history follow once it has closed.
// Previews arrive some time after a click, so the lambda polls with PumpUntil before it goes on
// and leaves through GiveUp when a wait runs out. The last test replaces the message box and
// limits the history file to reach the failure path.
class BrightnessDynamicWindow : public AdjustDialogWindow {
protected:
    void SetUp() override
    {
        // Red runs from 10 to 240 across and green from 20 to 220 down, while blue climbs to 199
        // and starts again at 0. Dark, middle and bright values are all present, so a change of
        // brightness or contrast has pixels to act on.
        OpenPhotoWithCommands(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(10 + x * 230 / 359);
            *g = static_cast<unsigned char>(20 + y * 200 / 239);
            *b = static_cast<unsigned char>((x + y) % 200);
        });
    }
};

} // namespace

TEST_F(BrightnessDynamicWindow, BrightnessAndContrastFromTheSlidersReachTheLayerAndTheStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    BRIGHTNESS_CONTRAST_PARAM last;
    ASSERT_TRUE(RunCommand<CBrightnessContrastDlg>(11004, [&](CBrightnessContrastDlg& shown) {
        // A reference, not a copy, so the waits below read the layer as it is at that moment.
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        ClickSlider(*shown.m_pBri, 0.8);
        // The sign test comes first because the layer may already match a direct run at the old
        // settings; without it the wait could end before the click has taken effect.
        if (!PumpUntil([&] { return shown.m_param.nBrightness > 0 && ShowsDirectRun<CBrightnessContrast>(
                                                                            shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the brightness never reached the layer");
        // Left of the middle gives a negative contrast. The brightness stays set, so the direct
        // run now has to match both values together.
        ClickSlider(*shown.m_pCon, 0.2);
        if (!PumpUntil([&] { return shown.m_param.nContrast < 0 && ShowsDirectRun<CBrightnessContrast>(
                                                                          shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the contrast never reached the layer");
        // Matching the direct run would also hold if the algorithm did nothing; this shows that
        // the pixels really changed.
        EXPECT_FALSE(SamePixels(layer, before));
        Shot("BrightnessDynamicWindowTest", "1-brightness-contrast");
        // Copied before OK, because the dialog is in reach only inside this lambda and the record
        // is compared after it.
        last = shown.m_param;
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CBrightnessContrastDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    EXPECT_EQ(StepRecord(*step), Stored(last));
    // A fixed length, so a change in the size of the stored record shows up here even if the
    // comparison above still agrees.
    EXPECT_EQ(StepRecord(*step).size(), 12u);
}

TEST_F(BrightnessDynamicWindow, DynamicRangeByTheCurveKeepsTheHdrSettingsAndApplyMakesTheStepManual)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CEnhanceDynamicDlg>(11008, [&](CEnhanceDynamicDlg& shown) {
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        // Nothing has been clicked yet: the dialog previews its opening settings by itself.
        if (!PumpUntil([&] { return ShowsDirectRun<CEnhanceDynamic>(shown, shown.m_param, layer); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.m_param.nMethod, ENHANCE_DYNAMIC_PARAM::METHOD_SINGLE_HDR);
        EXPECT_TRUE(shown.m_pRadius->m_bEnabled);
        Shot("BrightnessDynamicWindowTest", "2-dynamic-hdr");

        Click(Centre(*shown.GetDlgItem(CEnhanceDynamicDlg::kCurveOption)));
        if (!PumpUntil([&] { return shown.m_param.nMethod == ENHANCE_DYNAMIC_PARAM::METHOD_CURVE
                                    && ShowsDirectRun<CEnhanceDynamic>(shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the curve method never reached the layer");
        EXPECT_FALSE(shown.m_pRadius->m_bEnabled);
        EXPECT_FALSE(shown.m_pContrast->m_bEnabled);
        // Choosing the curve disables these sliders but does not reset them, so 10 and 50 stay in
        // the record.
        EXPECT_EQ(shown.m_param.nFeather, 10) << "a disabled slider still gives its value";
        EXPECT_EQ(shown.m_param.nContrast, 50);
        Shot("BrightnessDynamicWindowTest", "3-dynamic-curve");

        Click(Centre(*shown.GetDlgItem(CFilterDialog::kApplyId)));
        // OK has to wait for this: the manual step checked below depends on the result having been
        // applied first.
        if (!PumpUntil([&] { return shown.Session().IsApplied(); }, kLimitMs))
            return GiveUp(shown, "Apply did not keep the result");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->bAutomation, 0) << "a step after Apply cannot be replayed from its record";
    EXPECT_EQ(step->nStepID, 0) << "a manual step keeps no step id";
    EXPECT_TRUE(StepRecord(*step).empty()) << "nor a record";
}

namespace {
// A plain function has no place of its own to keep the texts, so they go into this shared list,
// which the test empties before use. Returning OK at once means no real box waits for a click.
std::vector<wxString> g_told;
int RecordMessage(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return MSGBOX_ID_OK;
}
} // namespace

TEST_F(BrightnessDynamicWindow, ABrightnessStepThatCannotBeWrittenKeepsTheDialogOpen)
{
    const int stepsBefore = page->m_history.GetStepCount();
    // The file's present size becomes the limit given to ClickWithHistoryFull, leaving no room for
    // a further step. An invalid size would make that limit meaningless, hence the check that
    // follows.
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    g_told.clear();
    bool limited = false;
    ASSERT_TRUE(RunCommand<CBrightnessContrastDlg>(11004, [&](CBrightnessContrastDlg& shown) {
        shown.SetMessageBox(&RecordMessage);
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        ClickSlider(*shown.m_pBri, 0.8);
        if (!PumpUntil([&] { return shown.m_param.nBrightness > 0 && ShowsDirectRun<CBrightnessContrast>(
                                                                            shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the brightness never reached the layer");
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        limited = ClickWithHistoryFull(*ok, written, [&] { return !g_told.empty(); });
        ASSERT_EQ(g_told.size(), 1u) << "no message";
        EXPECT_EQ(g_told[0], wxString(g_App.m_StringTab.Str("unexpect")));
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
        // Cancel brings the photo back.
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    })) << "the command opened no dialog, or it stayed open";
    EXPECT_TRUE(limited);
    // The preview had already changed the layer, so equality here shows that Cancel restored it
    // after the failed OK.
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
}
