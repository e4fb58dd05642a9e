// The skin smoothing dialog opened by its command on an edit page: the
// picker pressed twice changes nothing and brings the view back; pressed
// and then a click on the before view takes the skin colour there and ends
// picking; the previews reach the layer exactly as the smoothing run
// directly gives them; OK records the 40-byte record as one step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FilterCommandWindow.h"
#include "SkinCleanDlg.h"

namespace {

class SkinCleanDlgWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        // A warm face-coloured disc on a blue ground, with some blotches.
        OpenPhoto(300, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool face = std::hypot(x - 150, y - 100) < 80;
            const int blotch = ((x / 7 + y / 5) % 3) * 6;
            *r = face ? static_cast<unsigned char>(215 - blotch) : 40;
            *g = face ? static_cast<unsigned char>(160 - blotch) : 70;
            *b = face ? static_cast<unsigned char>(130 - blotch) : 160;
        });
    }
    bool ShowsSmoothing(CSkinCleanDlg& dlg)
    {
        return ShowsDirectRun<CSkinClean>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(SkinCleanDlgWindow, ASkinColourPickedFromThePhotoPreviewsAndOkRecordsTheSmoothing)
{
    const int stepsBefore = page->m_history.GetStepCount();
    SKIN_CLEAN_PARAM last;
    ASSERT_TRUE(RunCommand<CSkinCleanDlg>(13002, [&](CSkinCleanDlg& shown) {
        if (!PumpUntil([&] { return ShowsSmoothing(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        const CPixel16 start = shown.m_picker.Colour();
        const int mode = shown.GetViewMode();

        // Pressed twice: nothing picked, the view as it was.
        Click(ItemCentre(shown.m_picker.m_panel, CSkinCleanDlg::kPickerItem));
        if (!PumpUntil([&] { return shown.m_picker.IsPicking() && shown.GetViewMode() == CFilterDialog::kModeBefore; },
                       kLimitMs))
            return GiveUp(shown, "picking did not start");
        EXPECT_TRUE(shown.m_viewBefore.m_bReportClicks);
        Click(ItemCentre(shown.m_picker.m_panel, CSkinCleanDlg::kPickerItem));
        if (!PumpUntil([&] { return !shown.m_picker.IsPicking(); }, kLimitMs))
            return GiveUp(shown, "picking did not end");
        EXPECT_EQ(shown.GetViewMode(), mode);
        EXPECT_FALSE(shown.m_viewBefore.m_bReportClicks);
        EXPECT_EQ(shown.m_picker.Colour().r, start.r);

        // Pressed, then the face clicked in the before view.
        Click(ItemCentre(shown.m_picker.m_panel, CSkinCleanDlg::kPickerItem));
        if (!PumpUntil([&] { return shown.m_picker.IsPicking(); }, kLimitMs))
            return GiveUp(shown, "picking did not start again");
        Shot("SkinCleanDlgWindowTest", "1-picking");
        Click(Centre(shown.m_viewBefore));
        if (!PumpUntil([&] { return !shown.m_picker.IsPicking() && shown.m_picker.Colour().r != start.r; }, kLimitMs))
            return GiveUp(shown, "no skin colour was picked");
        EXPECT_EQ(shown.GetViewMode(), mode);
        EXPECT_GT(shown.m_picker.Colour().r, shown.m_picker.Colour().g);
        EXPECT_GT(shown.m_picker.Colour().g, shown.m_picker.Colour().b);
        if (!PumpUntil([&] { return shown.Record().skinColor.r == shown.m_picker.Colour().r && ShowsSmoothing(shown); }, kLimitMs))
            return GiveUp(shown, "the picked colour never reached the layer");
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("SkinCleanDlgWindowTest", "2-picked");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the skin dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CSkinCleanDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    ASSERT_EQ(step->nParamLen, 40);
    uint8_t expected[40];
    StoreParamRecord(last, expected);
    EXPECT_EQ(std::memcmp(step->Param, expected, 40), 0);
}
