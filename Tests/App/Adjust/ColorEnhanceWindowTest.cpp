// The colour enhancement on an edit page, opened by the page's command: the
// three variants are the algorithms' own results on the reduced copy, a new
// amount computes them again, a click chooses a view, and OK puts the chosen
// variant on the full layer as one whole-document step; zooming one view
// zooms all four, and the unchanged view changes nothing. Screenshots
// ColorEnhanceWindowTest-*.png.
#include <gtest/gtest.h>

#include "AdjustDialogWindow.h"
#include "ColorEnhanceDlg.h"
#include "QuorinApplication.h"

namespace {

class ColorEnhanceWindow : public AdjustDialogWindow {
protected:
    void SetUp() override
    {
        // Wider than the previews: they work on a 1280 x 560 copy.
        OpenPhotoWithCommands(1600, 700, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(60 + x * 120 / 1599);
            *g = static_cast<unsigned char>(90 + (y % 100));
            *b = static_cast<unsigned char>(150 - y * 100 / 699);
        });
    }
    // What variant `variant` makes of `source` at the amount, run directly.
    static bool RunVariant(int variant, int amount, CQuorinImage16* source, CQuorinImage16* out)
    {
        CColorEnhanceDlg recipe;
        CAlgorithm* algorithm = recipe.Algorithm(variant);
        algorithm->m_pSrcImage = source;
        algorithm->m_pDstImage = out;
        algorithm->m_pParam = recipe.FillRecord(variant, amount);
        return algorithm->DoAlgorithm();
    }
    // Every variant's view holds its direct run at the dialog's amount.
    static bool ShowsVariants(CColorEnhanceDlg& dlg)
    {
        if (g_AThread->m_bRunning || dlg.IsPendingPreview())
            return false;
        for (int variant = 1; variant < CCompareDlg::kViews; ++variant) {
            CQuorinImage16 expected;
            if (!RunVariant(variant, dlg.Amount(), &dlg.m_images[0], &expected)
                || !SamePixels(dlg.m_images[variant], expected))
                return false;
        }
        return true;
    }
    void ClickView(CColorEnhanceDlg& dlg, int index) { Click(Centre(dlg.m_views[index])); }
};

} // namespace

TEST_F(ColorEnhanceWindow, ANewAmountAndAChosenViewReachTheFullLayerAsOneStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    int amount = -1;
    ASSERT_TRUE(RunCommand<CColorEnhanceDlg>(12005, [&](CColorEnhanceDlg& shown) {
        EXPECT_EQ(shown.m_images[0].m_nWidth, 1280u);
        EXPECT_EQ(shown.m_images[0].m_nHeight, 560u);
        if (!PumpUntil([&] { return ShowsVariants(shown); }, kLimitMs))
            return GiveUp(shown, "the three variants never showed");
        EXPECT_EQ(shown.Amount(), 50);
        Shot("ColorEnhanceWindowTest", "1-opened");

        ClickSlider(shown.m_slider, 0.9);
        if (!PumpUntil([&] { return shown.Amount() > 80 && ShowsVariants(shown); }, kLimitMs))
            return GiveUp(shown, "the new amount never reached the variants");

        ClickView(shown, 2);
        if (!PumpUntil([&] { return shown.m_nSelect == 2; }, kLimitMs))
            return GiveUp(shown, "a click did not choose the view");
        const wxRect view = shown.m_views[2].m_rect;
        EXPECT_EQ(shown.m_check.m_rect.GetPosition(), view.GetPosition() + wxPoint(30, 60));
        Shot("ColorEnhanceWindowTest", "2-richer-saturation-chosen");
        amount = shown.Amount();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nType, HIS_DOCUMENT);
    EXPECT_EQ(step->bAutomation, 0);
    EXPECT_EQ(std::wstring(step->szCaption), std::wstring(g_App.m_StringTab.Str("SaturateImprove")));
    CQuorinImage16 source, expected;
    ASSERT_TRUE(source.DuplicateFrom(&before));
    ASSERT_TRUE(RunVariant(2, amount, &source, &expected));
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected)) << "the full layer, not the copy";
}

TEST_F(ColorEnhanceWindow, TheUnchangedViewLeavesTheLayerAndTheHistory)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CColorEnhanceDlg>(12005, [&](CColorEnhanceDlg& shown) {
        if (!PumpUntil([&] { return ShowsVariants(shown); }, kLimitMs))
            return GiveUp(shown, "the three variants never showed");
        // Zooming one view zooms all four alike.
        const double fit = shown.m_views[3].m_dRatio;
        EXPECT_TRUE(shown.m_views[1].Zoom(true, wxPoint(640, 280)));
        const double zoomed = shown.m_views[1].m_dRatio;
        EXPECT_GT(zoomed, fit);
        EXPECT_TRUE(PumpUntil([&] { return shown.m_views[0].m_dRatio == zoomed && shown.m_views[2].m_dRatio == zoomed
                                           && shown.m_views[3].m_dRatio == zoomed; },
                              kLimitMs))
            << "the other views kept their zoom";
        ClickView(shown, 1);
        ClickView(shown, 0);
        if (!PumpUntil([&] { return shown.m_nSelect == 0; }, kLimitMs))
            return GiveUp(shown, "the unchanged view was not chosen again");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
}
