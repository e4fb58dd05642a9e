// The star light dialog opened by its command on an edit page: a shape
// chosen on its row of buttons and coloured stars chosen with the pointer
// each reach the layer exactly as the star light run directly (with the same
// grain) gives them; OK records one step that is never replayed.
#include <gtest/gtest.h>

#include <string>

#include "FilterCommandWindow.h"
#include "StarlightDlg.h"

namespace {

constexpr uint64_t kSeed = 7;

class StarlightDlgWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        // A dark photo with a few small bright spots.
        OpenPhoto(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool spot = (x % 90 >= 44 && x % 90 <= 46) && (y % 80 >= 39 && y % 80 <= 41);
            *r = spot ? 255 : 20;
            *g = spot ? 250 : 25;
            *b = spot ? 240 : 40;
        });
    }
    bool ShowsStars(CStarlightDlg& dlg) { return ShowsSeededRun<CStarlight>(dlg, dlg.Record(), kSeed); }
};

} // namespace

TEST_F(StarlightDlgWindow, AShapeAndColouredStarsPreviewAndOkRecordsAnUnrepeatableStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CStarlightDlg>(13011, [&](CStarlightDlg& shown) {
        // The first preview is asked for once the dialog is up: wait for
        // its stars on the spots, not only for an idle thread.
        if (!PumpUntil([&] { return !g_AThread->m_bRunning && !shown.IsPendingPreview()
                                    && !SamePixels(*page->GetCurLayerImage(), before); },
                       kLimitMs))
            return GiveUp(shown, "the first preview never put stars on the spots");
        EXPECT_EQ(shown.m_chooser.m_nShape, CStarlightDlg::kFirstShape);
        EXPECT_EQ(shown.m_chooser.m_panel.m_items.size(), size_t(CStarlightDlg::kShapes));
        // From here on every run draws the same grain.
        shown.m_starlight.SetSeed(kSeed);

        Click(ItemCentre(shown.m_chooser.m_panel, 1));
        if (!PumpUntil([&] { return shown.m_chooser.m_nShape == 1 && ShowsStars(shown); }, kLimitMs))
            return GiveUp(shown, "the six-ray shape never reached the layer");
        Shot("StarlightDlgWindowTest", "1-six-rays");

        ClickControl(shown, CStarlightDlg::kColourOption);
        if (!PumpUntil([&] { return shown.Record().bRainbow == 1 && ShowsStars(shown); }, kLimitMs))
            return GiveUp(shown, "the coloured stars never reached the layer");
        Shot("StarlightDlgWindowTest", "2-coloured");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the star light dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->bAutomation, 0);
    EXPECT_EQ(step->nStepID, 0);
    EXPECT_EQ(step->nParamLen, 0);
    EXPECT_EQ(std::wstring(step->szCaption), L"Star light");
}
