// The old-photo dialog opened by its command on an edit page: the layer is
// untouched until a control is touched; fading raised with the slider's
// plus button, the film tint and a dark-corner centre clicked on the small
// picture each reach the layer exactly as the effect run directly (with the
// same grain) gives them; OK records the 32-byte record as one step.
#include <gtest/gtest.h>

#include <cstring>

#include "AddNoiseDialog.h"
#include "FilterCommandWindow.h"
#include "SliderSprite.h"

namespace {

constexpr uint64_t kSeed = 11;

class AddNoiseDialogWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        OpenPhoto(320, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(90 + x / 2);
            *g = static_cast<unsigned char>(140 + y / 4);
            *b = static_cast<unsigned char>(200 - x / 3);
        });
    }
    bool ShowsAgeing(CAddNoiseDialog& dlg) { return ShowsSeededRun<CAddSomething>(dlg, dlg.Record(), kSeed); }
    // One step up on a slider of the layout.
    void Raise(CAddNoiseDialog& dlg, unsigned id)
    {
        if (auto* slider = dynamic_cast<CSliderSprite*>(dlg.GetDlgItem(id)))
            Click(Centre(slider->m_plus));
        else
            ADD_FAILURE() << "no slider " << id;
    }
};

} // namespace

TEST_F(AddNoiseDialogWindow, FadingFilmAndACornerCentrePreviewAndOkRecordsTheEffects)
{
    const int stepsBefore = page->m_history.GetStepCount();
    AGEING_PARAM last;
    ASSERT_TRUE(RunCommand<CAddNoiseDialog>(13031, [&](CAddNoiseDialog& shown) {
        shown.m_ageing.SetSeed(kSeed);
        Pause(500);
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "no preview before a control is touched";
        EXPECT_FALSE(shown.PictureRect().IsEmpty());

        Raise(shown, CAddNoiseDialog::kFadingSlider);
        if (!PumpUntil([&] { return shown.Record().nFading > 0 && ShowsAgeing(shown); }, kLimitMs))
            return GiveUp(shown, "the fading never reached the layer");
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        EXPECT_EQ(shown.Record().bFilm, 0);

        ClickControl(shown, CAddNoiseDialog::kFilmOption);
        if (!PumpUntil([&] { return shown.Record().bFilm == 1 && ShowsAgeing(shown); }, kLimitMs))
            return GiveUp(shown, "the film tint never reached the layer");

        Raise(shown, CAddNoiseDialog::kCornerSlider);
        const wxRect picture = shown.PictureRect();
        const wxPoint quarter(picture.x + picture.width / 4, picture.y + picture.height / 4);
        Click(Screen(shown, quarter));
        const wxPoint centre = CAddNoiseDialog::CentreAt(picture, quarter);
        if (!PumpUntil([&] { return shown.Record().nDarkCorner > 0 && shown.Record().nCenterX == centre.x
                                    && shown.Record().nCenterY == centre.y && ShowsAgeing(shown); },
                       kLimitMs))
            return GiveUp(shown, "the dark corners' centre never reached the layer");
        Shot("AddNoiseDialogWindowTest", "1-film-corner");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the old-photo dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CAddNoiseDialog::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    ASSERT_EQ(step->nParamLen, 32);
    uint8_t expected[32];
    StoreParamRecord(last, expected);
    EXPECT_EQ(std::memcmp(step->Param, expected, 32), 0);
}
