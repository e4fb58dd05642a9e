// Spot metering and white balance on an edit page, each opened by the
// page's command: nothing runs before a click; a click on the source view
// samples the photo there and the result reaches the layer exactly as the
// algorithm run directly with that sample gives it, side by side with the
// photo; OK records a plain layer step. White balance with OK and no click
// records the step on the unchanged layer. Screenshots
// PointPickWindowTest-*.png.
#include <gtest/gtest.h>

#include "AdjustDialogWindow.h"
#include "CurveBox.h"
#include "QuorinApplication.h"
#include "SpotMeteringDlg.h"
#include "WBDlg.h"

namespace {

class PointPickWindow : public AdjustDialogWindow {
protected:
    void SetUp() override
    {
        OpenPhotoWithCommands(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            // A dark warm left half, a bright cool right half.
            const bool left = x < 180;
            *r = static_cast<unsigned char>(left ? 70 + y / 8 : 150);
            *g = static_cast<unsigned char>(left ? 50 : 170 + y / 8);
            *b = static_cast<unsigned char>(left ? 30 : 210);
        });
    }
    // Clicks the source view on a picture point.
    void ClickPicture(CClickDlg& dlg, wxPoint picture)
    {
        Click(Screen(dlg.m_viewBefore, dlg.m_viewBefore.SrcToClient(picture)));
    }
    void ExpectPlainStep(int stepsBefore, const char* key)
    {
        const HIS_HEAD* step = NewStep(stepsBefore);
        ASSERT_NE(step, nullptr);
        // A layer step; the history keeps a one-layer document's whole.
        EXPECT_TRUE(step->nType == HIS_LAYER || step->nType == HIS_DOCUMENT) << int(step->nType);
        EXPECT_EQ(step->bAutomation, 0);
        EXPECT_EQ(step->nStepID, 0);
        EXPECT_EQ(step->nParamLen, 0);
        EXPECT_EQ(std::wstring(step->szCaption), std::wstring(g_App.m_StringTab.Str(key)));
    }
};

} // namespace

TEST_F(PointPickWindow, ASpotClickedInTheDarkHalfBecomesTheMidTone)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CSpotMeteringDlg>(11003, [&](CSpotMeteringDlg& shown) {
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        EXPECT_EQ(shown.GetViewMode(), CFilterDialog::kModeBefore) << "the photo alone until a result";
        Pause(300);
        EXPECT_TRUE(SamePixels(layer, before)) << "no preview before a click";
        Shot("PointPickWindowTest", "1-spot-opened");
        const wxPoint spot(90, 120);
        ClickPicture(shown, spot);
        const CPixel16 expected = GetSample(&before, spot, CClickDlg::PickRadius(16, shown.m_viewBefore.m_dRatio));
        if (!PumpUntil([&] { return shown.m_sample.a != 0
                                    && ShowsDirectRun<CSpotMetering>(shown, shown.m_sample, layer); },
                       kLimitMs))
            return GiveUp(shown, "the metered spot never reached the layer");
        EXPECT_EQ(shown.m_sample.r, expected.r) << "the disc of 16 screen pixels around the click";
        EXPECT_EQ(shown.m_sample.g, expected.g);
        EXPECT_FALSE(SamePixels(layer, before));
        EXPECT_TRUE(PumpUntil([&] { return shown.GetViewMode() == CFilterDialog::kModeSide; }, kLimitMs));
        Shot("PointPickWindowTest", "2-spot-metered");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    ExpectPlainStep(stepsBefore, "SpotMetering");
}

TEST_F(PointPickWindow, WhiteBalanceFromAClickedPixelAndOkWithoutAClick)
{
    int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CWBDlg>(12003, [&](CWBDlg& shown) {
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        Shot("PointPickWindowTest", "3-white-balance-opened");
        ClickPicture(shown, wxPoint(270, 60));
        if (!PumpUntil([&] { return shown.m_sample.a == CWhiteBalance::WB_MODE_GIVEN
                                    && ShowsDirectRun<CWhiteBalance>(shown, shown.m_sample, layer); },
                       kLimitMs))
            return GiveUp(shown, "the grey reference never reached the layer");
        EXPECT_FALSE(SamePixels(layer, before));
        Shot("PointPickWindowTest", "4-white-balance");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    ExpectPlainStep(stepsBefore, "WhiteBalance");

    ASSERT_TRUE(before.DuplicateFrom(page->GetCurLayerImage()));
    stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CWBDlg>(12003, [&](CWBDlg& shown) {
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    ExpectPlainStep(stepsBefore, "WhiteBalance");
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "no click, no change";
}
